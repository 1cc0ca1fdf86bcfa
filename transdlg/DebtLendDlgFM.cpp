/*
 * Runs the entry dialog for money lent or borrowed, with the transaction type given to the
 * constructor picking both the texts and the transaction class. ShowTransaction copies a stored
 * entry and its linked reminder into the widgets, and FillTransaction copies the widgets back into
 * Transaction. On saving, SaveModel first calls WriteReminder, which creates, updates or deletes
 * the schedule and sets the entry's ItemID to match, and then saves the entry. m_scheduleShown
 * says whether a reminder is wanted, so hiding the panel of an entry that has one deletes it at
 * the next save.
 */
#include "DebtLendDlgFM.h"

#include "BusinessUT.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "KeyDropDown.h"
#include "LoanTrans.h"
#include "Refusal.h"
#include "Schedule.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace TransDlg {

using namespace DialogFields;

namespace {
// UTF-8 texts of one direction; Reminder takes the loan name, person, loan date and amount as %1
// to %4, in that order.
struct TLendTexts {
  const char *Caption, *Amount, *NoAmount, *BadAmount, *Reminder;
};
const TLendTexts &LendTextsOf(int transType)
{
  static const TLendTexts lend{"借出款项", "借出金额", "请输入借出金额", "借出金额不能为零和负数",
                               "应收[%1]%2借款，借款日期%3 本金%4元"};
  static const TLendTexts borrow{"借入款项", "借入金额", "请输入借入金额", "借入金额不能为零和负数",
                                 "应还[%1]%2借款，借款日期%3 本金%4元"};
  return transType == TTT_DebtBorrow ? borrow : lend;
}

// The layout among the descendants of root that holds widget.
QBoxLayout *LayoutHolding(QLayout *root, QWidget *widget)
{
  // Items that are widgets or spacers answer a null layout(), so this check ends the recursion for
  // them.
  if (!root)
    return nullptr;
  // indexOf sees direct items only, hence the descent below. A grid that holds the widget answers
  // nullptr, as the caller needs a box layout to insert by index.
  if (root->indexOf(widget) >= 0)
    return qobject_cast<QBoxLayout *>(root);
  for (int i = 0; i < root->count(); ++i)
    if (QBoxLayout *found = LayoutHolding(root->itemAt(i)->layout(), widget))
      return found;
  return nullptr;
}
}  // namespace

TDebtLendDlgFM::TDebtLendDlgFM(QWidget *parent)
  : TDebtLendDlgFM(TTT_DebtLend, parent)
{
}

TDebtLendDlgFM::TDebtLendDlgFM(int transType, QWidget *parent)
  : TDebtDlgFm(parent)
  , m_type(transType)
{
  const TLendTexts &texts = LendTextsOf(transType);
  setWindowTitle(QString::fromUtf8(texts.Caption));
  edAmount = AmountEdit(RzPanel1, "edAmount");
  edAmount->setMaxLength(12);
  DeclareField({.Edit = edAmount, .Caption = texts.Amount, .Empty = texts.NoAmount, .Refused = texts.BadAmount,
                .AsTyped = true, .Get = MoneyOf(&TDebtLend::GetAmount), .Set = MoneyInto(&TDebtLend::SetAmount)});
  AddAccountRows();
  AddFieldRows({edAmount});
  AddDescriptionRow();

  // The reminder panel under the input fields, hidden at first.
  PnlSchedule = new QWidget(RzPanel1);
  PnlSchedule->setObjectName(QStringLiteral("PnlSchedule"));
  auto *grid = new QGridLayout(PnlSchedule);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  dpkDate = new TKVDatetimePicker(PnlSchedule);
  dpkDate->setObjectName(QStringLiteral("dpkDate"));
  dpkDate->setDate(Clock::Today());
  Rd1 = new QRadioButton(QStringLiteral("一次性"), PnlSchedule);
  Rd2 = new QRadioButton(QStringLiteral("每"), PnlSchedule);
  Rd1->setObjectName(QStringLiteral("Rd1"));
  Rd2->setObjectName(QStringLiteral("Rd2"));
  Rd1->setChecked(true);
  edFreq = new QLineEdit(QStringLiteral("1"), PnlSchedule);
  edFreq->setObjectName(QStringLiteral("edFreq"));
  edFreq->setMaxLength(4);
  edFreq->setValidator(new QIntValidator(0, 9999, edFreq));
  edFreq->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edFreq->setMaximumWidth(60);
  // Entering the frequency chooses "每".
  edFreq->installEventFilter(this);
  connect(edFreq, &QLineEdit::textEdited, this, [this] { Rd2->setChecked(true); });
  auto *freq = new QHBoxLayout;
  freq->addWidget(Rd1);
  freq->addWidget(Rd2);
  freq->addWidget(edFreq);
  freq->addWidget(new QLabel(QStringLiteral("个月"), PnlSchedule));
  freq->addStretch(1);
  grid->addWidget(new QLabel(QStringLiteral("开始日期"), PnlSchedule), 0, 0);
  grid->addWidget(dpkDate, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("发生频率"), PnlSchedule), 1, 0);
  grid->addLayout(freq, 1, 1);
  grid->setColumnStretch(1, 1);
  // rowCount() is read before the panel is added, so the panel lands in a new row below the others
  // and spans both columns.
  InputLayout()->addWidget(PnlSchedule, InputLayout()->rowCount(), 0, 1, 2);
  PnlSchedule->hide();

  // "提醒设置" stands between "保存并退出" and "取消".
  btnSchedule = Button(QStringLiteral("提醒设置"), "btnSchedule", pnlDlgClient);
  if (QBoxLayout *column = LayoutHolding(ClientLayout(), btnCancel))
    column->insertWidget(column->indexOf(btnCancel), btnSchedule);
  connect(btnSchedule, &QPushButton::clicked, this, [this] { btnScheduleClick(); });
}

void TDebtLendDlgFM::ShowSchedulePanel(bool shown)
{
  // The flag is kept apart from isVisible(), which is false while the dialog itself is not on
  // screen. The window region is renewed after adjustSize, so that it follows the new size.
  m_scheduleShown = shown;
  PnlSchedule->setVisible(shown);
  adjustSize();
  UpdateWindowRegion();
}

bool TDebtLendDlgFM::eventFilter(QObject *watched, QEvent *event)
{
  // Focus alone selects the monthly choice, before anything is typed; the event still goes on to
  // the base class.
  if (watched == edFreq && event->type() == QEvent::FocusIn)
    Rd2->setChecked(true);
  return TDebtDlgFm::eventFilter(watched, event);
}

void TDebtLendDlgFM::btnScheduleClick() { ShowSchedulePanel(!m_scheduleShown); }

void TDebtLendDlgFM::LoadLists(const TStdTransaction *trans)
{
  const auto *lend = dynamic_cast<const TDebtLend *>(trans);
  LoadAccountLists(lend ? lend->LoanAcct : 0, lend ? lend->CashAcct : 0);
}

bool TDebtLendDlgFM::ShowTransaction(TStdTransaction &trans)
{
  auto *lend = dynamic_cast<TDebtLend *>(&trans);
  // TDebtBorrow passes the cast too, so the type comparison is what keeps a borrowed entry out of
  // the lending dialog.
  if (!lend || trans.TransType() != m_type)
    return false;
  AcctID = lend->LoanAcct;
  SelDebtAcct->SetKey(lend->LoanAcct);
  SelAcct->SetKey(lend->CashAcct);
  selPerson->SetKey(lend->PersonID);
  ShowFields(trans);
  dpkDate->setDate(Clock::Today());
  edFreq->setText(QStringLiteral("1"));
  TSchedule reminder;
  // A link whose schedule cannot be loaded counts as no reminder, and the panel is hidden.
  const bool shown = lend->ItemID > 0 && reminder.Load(lend->ItemID);
  if (shown) {
    dpkDate->setDate(reminder.BeginDate);
    if (reminder.Cyc == CycOnce) {
      Rd1->setChecked(true);
    } else {
      Rd2->setChecked(true);
      edFreq->setText(QString::number(reminder.Frequency > 0 ? reminder.Frequency : 1));
    }
  }
  ShowSchedulePanel(shown);
  return true;
}

std::unique_ptr<TStdTransaction> TDebtLendDlgFM::MakeTransaction()
{
  if (m_type == TTT_DebtBorrow)
    return std::make_unique<TDebtBorrow>(Mode);
  return std::make_unique<TDebtLend>(Mode);
}

bool TDebtLendDlgFM::ValidateAmounts()
{
  if (!CheckFields())
    return false;
  // A hidden panel writes no reminder, so its date and frequency are not checked.
  if (!m_scheduleShown)
    return true;
  if (!dpkDate->date().isValid() || dpkDate->date() < TKVDatetimePicker::MinDate()
      || dpkDate->date() > TKVDatetimePicker::MaxDate())
    return Refuse(QString::fromUtf8(DateRefusedText), dpkDate);
  if (Rd2->isChecked()) {
    bool ok = false;
    const int freq = edFreq->text().toInt(&ok);
    // The field's validator admits 0, and an empty text fails toInt; both are refused here.
    if (!ok || freq <= 0 || freq >= 10000)
      return Refuse(QStringLiteral("请输入正确的频率"), edFreq);
  }
  return true;
}

bool TDebtLendDlgFM::FillTransaction()
{
  auto &lend = dynamic_cast<TDebtLend &>(*Transaction);
  // Kept before WriteReminder changes ItemID, for AfterSave to put back. A money account or person
  // key below 0 is stored as 0.
  m_itemBefore = lend.ItemID;
  lend.LoanAcct = SelDebtAcct->Key();
  lend.CashAcct = qMax(0, SelAcct->Key());
  FillFields(lend);
  lend.PersonID = qMax(0, selPerson->Key());
  AcctID = lend.LoanAcct;
  return true;
}

bool TDebtLendDlgFM::SaveModel(TStdTransaction &trans)
{
  // The reminder and the entry that links it are written together or not at all.
  TKvQuery q;
  // The reminder goes first because a new one gets its ID on saving and the entry must carry it; a
  // failure there skips trans.Save().
  return WriteInTransaction(q, false, [&] { return WriteReminder() && trans.Save(); });
}

bool TDebtLendDlgFM::WriteReminder()
{
  auto &lend = dynamic_cast<TDebtLend &>(*Transaction);
  TSchedule reminder;
  if (!m_scheduleShown) {
    if (lend.ItemID <= 0)
      return true;
    // A schedule that no longer loads needs no deleting, and just the link is cleared. When Delete
    // fails, a reason already in Refusal::Last is kept, and the general text is used if there is
    // none.
    if (reminder.Load(lend.ItemID) && !reminder.Delete())
      return Refusal::Last().isEmpty() ? Refusal::Refuse(QStringLiteral("提醒没有删除。")) : false;
    lend.ItemID = 0;
    return true;
  }
  // Without a loadable schedule a new one is started with ID 0; otherwise the loaded one is
  // changed and keeps its ID.
  if (lend.ItemID <= 0 || !reminder.Load(lend.ItemID)) {
    reminder.Clear();
    reminder.ID = 0;
  }
  const QString loanName = SelDebtAcct->Key() > 0 ? SelDebtAcct->TextOfKey(SelDebtAcct->Key()) : QString();
  const QString personName = selPerson->Key() > 0 ? selPerson->TextOfKey(selPerson->Key()) : QString();
  // The arguments go in with one arg() call, so a %2 inside a loan name is not replaced in turn.
  reminder.Describe = QString::fromUtf8(LendTextsOf(m_type).Reminder)
                          .arg(loanName, personName, edTransDate->date().toString(QStringLiteral("yyyy年M月d日")),
                               AmountOf(*edAmount).Format(2));
  reminder.BeginDate = dpkDate->date();
  if (Rd1->isChecked()) {
    reminder.SetCyc(CycOnce);
  } else {
    reminder.SetCyc(CycMonth);
    reminder.RepeatTimes = 9999;
    reminder.Frequency = edFreq->text().toInt();
  }
  reminder.AheadDays = 3;
  if (!reminder.Save())
    return Refusal::Last().isEmpty() ? Refusal::Refuse(QStringLiteral("提醒没有保存。")) : false;
  lend.ItemID = reminder.ID;
  return true;
}

// For an entry linked to schedule 7 and saved with the panel hidden, WriteReminder sets ItemID to
// 0; if the save is undone, it becomes 7 again.
void TDebtLendDlgFM::AfterSave(bool saved)
{
  // A save undone also undoes the reminder's row: the entry keeps the link it had.
  if (!saved && Transaction)
    Transaction->ItemID = m_itemBefore;
}

}  // namespace TransDlg
