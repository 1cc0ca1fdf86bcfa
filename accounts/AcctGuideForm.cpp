/*
 * Gives the account wizards their frame, the control flow of a run and the writing of an account
 * with its opening balance. ExecuteGuide prepares, shows the dialog and returns the new id; in
 * between, the finish button runs CheckGuideData and then SaveGuideData, and accepts the dialog if
 * both succeed. SaveAccount wraps the account, an optional extra write and the opening balance in
 * one transaction. BookOpeningBalance picks one of three kinds of record and needs an account that
 * already has its id.
 */
#include "AcctGuideForm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "DialogForm.h"
#include "DicFill.h"
#include "ErrProcess.h"
#include "KeyDropDown.h"
#include "Gbk.h"
#include "Refusal.h"
#include "StdAcct.h"
#include "WizardBar.h"
#include "sdUtils.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <exception>

namespace {
// The strip on the left: the dialog's own colours with a stack of coins.
QPixmap LeftPicture(const QColor &base)
{
  QPixmap pm(110, 300);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient bg(0, 0, 0, pm.height());
  bg.setColorAt(0, base.lighter(150));
  bg.setColorAt(1, base.darker(110));
  p.fillRect(pm.rect(), bg);
  // The coins are drawn from the bottom up, from y = 200 to y = 144 in steps of 14, so that a
  // later one overlaps the one below.
  for (int i = 0; i < 5; ++i) {
    const QRectF coin(25, 200 - i * 14, 60, 22);
    p.setPen(QPen(QColor(160, 110, 0), 1));
    p.setBrush(QColor(245, 200, 60));
    p.drawEllipse(coin);
  }
  return pm;
}
}

TAcctGuideForm::TAcctGuideForm(QWidget *parent) : TGuideDlg(parent)
{
  imgLight = new QLabel(this);
  imgLight->setObjectName(QStringLiteral("imgLight"));
  imgLight->setPixmap(DialogFields::LightPicture());
  imgLight->hide();

  pnlLeft = new QWidget(PageArea());
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  auto *left = new QVBoxLayout(pnlLeft);
  left->setContentsMargins(0, 0, 8, 0);
  imgLeft = new QLabel(pnlLeft);
  imgLeft->setObjectName(QStringLiteral("imgLeft"));
  const QColor strip = DialogLook().ButtonColor.isValid() ? DialogLook().ButtonColor : QColor(0x8E, 0xD0, 0x7B);
  imgLeft->setPixmap(LeftPicture(strip));
  left->addWidget(imgLeft);
  left->addStretch();
  if (auto *pages = qobject_cast<QBoxLayout *>(PageArea()->layout())) {
    pages->setDirection(QBoxLayout::LeftToRight);
    pages->addWidget(pnlLeft);
  }
  WizardCtrl->OnFinishClick = [this] { WizardCtrlFinishClick(); };
}

QStackedWidget *TAcctGuideForm::AttachPages(const QList<QWidget *> &pages)
{
  auto *noteBook = new QStackedWidget(PageArea());
  noteBook->setObjectName(QStringLiteral("Notebook1"));
  // The stacked widget takes ownership of the pages, and their order here becomes the page index.
  for (QWidget *page : pages)
    noteBook->addWidget(page);
  AttachNoteBook(noteBook);
  return noteBook;
}

void TAcctGuideForm::FirstPage()
{
  if (WizardCtrl->PageIndex() > 0)
    WizardCtrl->SetPageIndex(0);
  WizardCtrl->UpdateButtons();
}

int TAcctGuideForm::ExecuteGuide(int startMode)
{
  PrepareGuide(startMode);
  exec();
  AfterClose();
  // The result of exec is not used; callers tell a cancelled run by the id that PrepareGuide left.
  return NewID();
}

void TAcctGuideForm::WizardCtrlFinishClick()
{
  if (!CheckGuideData())
    return;
  bool saved = false;
  // Otherwise a reason left by an earlier attempt could be shown for this one.
  Refusal::Clear();
  try {
    saved = SaveGuideData();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TAcctGuideForm.SaveGuideData"));
  }
  // An exception ends up here too, with saved still false; the dialog stays open so the user can
  // try again.
  if (!saved) {
    // A value the book refuses is named after the general text.
    const QString why = Refusal::Last();
    Refuse(why.isEmpty() ? SaveRefusedText() : SaveRefusedText() + u'\n' + why);
    return;
  }
  accept();
}

void TAcctGuideForm::LoadGuidePicture(const QString &name, QLabel *target) const
{
  if (target && name.compare(QStringLiteral("Light"), Qt::CaseInsensitive) == 0)
    target->setPixmap(imgLight->pixmap());
}

QString TAcctGuideForm::OpeningText(const QString &acctName)
{
  return QStringLiteral("新开户[") + acctName + u']';
}

QString TAcctGuideForm::SaveRefusedText()
{
  return QStringLiteral("账户未能保存，账户和开户金额都没有写入账本。请检查后再试。");
}

void TAcctGuideForm::LoadFundingList(TKVDropDownList &list, int currency)
{
  constexpr quint16 fundingKinds = 0x171E;
  constexpr int withoutLinkedCash = 1;
  const int chosen = list.Key();
  LoadAcctDropDown(fundingKinds, list.Items(), withoutLinkedCash, {currency});
  list.InsertNoneEntry();
  // The choice survives a change of currency if that account is still listed; if not, the key
  // falls back to 0 and not to an id without an entry.
  list.SetKey(list.Items().IndexOfKey(chosen) >= 0 ? chosen : 0);
}

Money TAcctGuideForm::AmountShown(TKVCalcuEdit &edit)
{
  edit.SetValue(edit.Value());
  return DialogFields::AmountOf(edit);
}

bool TAcctGuideForm::Refuse(const QString &message, int page, QWidget *field)
{
  // The page is turned here just for a message without a field.
  if (!field && page >= 0 && page != WizardCtrl->PageIndex())
    WizardCtrl->SetPageIndex(page);
  return Refuse(message, field);
}

bool TAcctGuideForm::SaveAccount(TStdAcct &acct, const TOpeningBalance &opening,
                                 const std::function<bool(const TStdAcct &)> &alsoWrite)
{
  TKvQuery q;
  bool ok = false;
  try {
    ok = WriteInTransaction(q, false, [&] {
      // The order matters: alsoWrite and the opening balance both get an account that has been
      // saved, and the first false stops the rest.
      return acct.Save() && (!alsoWrite || alsoWrite(acct)) && BookOpeningBalance(acct, opening);
    });
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TAcctGuideForm.SaveAccount"));
    ok = false;
  }
  if (!ok) {
    // The account's rows were rolled back with the rest: it is a new account again.
    acct.ID = 0;
    acct.Loaded = false;
    return false;
  }
  SetNewID(acct.ID);
  return true;
}

bool BookOpeningBalance(const TStdAcct &acct, const TOpeningBalance &opening)
{
  // Rounded before the zero test, so 0.00004 becomes 0 and succeeds with nothing written.
  const Money amount = opening.Amount.Rounded(4);
  if (amount.IsZero())
    return true;
  if (opening.AsDeposit) {
    TFixedLZDeposit deposit;
    deposit.SetFromAcct(qMax(0, opening.FundingAcct));
    deposit.SetToAcct(acct.ID);
    deposit.SetCurrency(acct.CurrType);
    deposit.SetAmount(amount);
    deposit.SetTransDate(opening.OpenDate);
    deposit.PersonID = opening.PersonID;
    deposit.Description = TAcctGuideForm::OpeningText(acct.Name);
    return deposit.Save();
  }
  // With a funding account the opening is a transfer out of it; without one the balance is entered
  // as an adjustment on the new account alone.
  if (opening.FundingAcct > 0) {
    TCashXfer xfer;
    xfer.SetFromAcct(opening.FundingAcct);
    xfer.SetToAcct(acct.ID);
    xfer.SetCurrency(acct.CurrType);
    xfer.SetAmount(amount);
    xfer.SetTransDate(opening.OpenDate);
    xfer.PersonID = opening.PersonID;
    xfer.Description = TAcctGuideForm::OpeningText(acct.Name);
    return xfer.Save();
  }
  TCashAdjust adjust;
  adjust.SetAccount(acct.ID);
  adjust.SetDirection(1);
  adjust.SetAmount(amount);
  // This record takes the currency through TransObjectID, where the other two use SetCurrency.
  adjust.TransObjectID = acct.CurrType;
  adjust.SetTransDate(opening.OpenDate);
  adjust.PersonID = opening.PersonID;
  adjust.Description = TAcctGuideForm::OpeningText(acct.Name);
  return adjust.Save();
}
