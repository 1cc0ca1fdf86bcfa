/*
 * Runs the four-page wizard that adds a credit-card account and, if asked, a reminder point below
 * its overdraft limit. ExecuteGuide resets the pages through PrepareGuide, shows the dialog and
 * returns the new id. The basic and bank pages fill and store their own fields, while the limit,
 * the reminder and the summary are handled here. CheckGuideData tests the widgets; SaveGuideData
 * then moves them into m_acct and passes SaveAccount a callback that writes the reminder for the
 * saved account.
 */
#include "NewCreditCardAcct.h"

#include "AcctBankPage.h"
#include "AcctBasicPage.h"
#include "AcctName.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "GroupedPage.h"
#include "KeyDropDown.h"
#include "Remind.h"
#include "WizardBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// Positions in the list given to AttachPages, used when a check names the page of a field. The
// summary page comes fourth and needs no constant, as no check points to it.
constexpr int PageBasic = 0;
constexpr int PageBank = 1;
constexpr int PageLimit = 2;
// The reminder kind that SaveGuideData switches on.
constexpr int RemindCardOverdraft = 2;
}

TNewCreditCardAcct::TNewCreditCardAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(std::make_unique<TCreditCardAcct>())
{
  setObjectName(QStringLiteral("NewCreditCardAcct"));
  setWindowTitle(QStringLiteral("新建信用卡账户"));
  BasicPage = new TAcctBasicPage;
  BasicPage->setObjectName(QStringLiteral("One"));
  BankPage = new TAcctBankPage("Two", {true, true, false});
  BankPage->AddHint(QStringLiteral("此处的开户日期和余额并不一定等于您在银行实际开户的日期和余额，而是指您准备从哪一天"
                                   "开始对这个账户的收支账目进行管理，那一天的账户余额是多少。"));
  auto *limit = new TGroupedPage("Three", QStringLiteral(" 透支限额 "));
  LimitPage = limit;
  edtLimitation = DialogFields::AmountEdit(nullptr, "edtLimitation", QStringLiteral("0.00;-0.00"));
  ckbLimitRemind = new QCheckBox(QStringLiteral("透支限额提醒"));
  ckbLimitRemind->setObjectName(QStringLiteral("ckbLimitRemind"));
  edtLimitRemind = DialogFields::AmountEdit(nullptr, "edtLimitRemind", QStringLiteral("0.00;-0.00"));
  // Has to match the unticked box by hand: toggled fires only on a change, so PrepareGuide
  // unticking a box that is already clear would not disable the field.
  edtLimitRemind->setEnabled(false);
  limit->AddRow(QStringLiteral("透支限额"), edtLimitation);
  limit->AddRow(QString(), ckbLimitRemind);
  limit->AddRow(QStringLiteral("透支限额提醒点"), edtLimitRemind);
  limit->AddHint(QStringLiteral("请输入您的信用卡透支限额。如果您需要在透支时提醒您，请选择透支限额提醒，并在透支限额"
                                "提醒点中设置超出提醒的金额。"));
  connect(ckbLimitRemind, &QCheckBox::toggled, edtLimitRemind, &QWidget::setEnabled);
  auto *last = new TGroupedPage("Last", QStringLiteral(" 确认信息 "));
  edtResult = new QPlainTextEdit;
  edtResult->setObjectName(QStringLiteral("edtResult"));
  edtResult->setReadOnly(true);
  edtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  last->AddRow(QStringLiteral("请确认信息是否正确"), edtResult);
  // The order here fixes the page numbers; moving a page means changing the constants at the top
  // as well.
  Notebook1 = AttachPages({BasicPage, BankPage, limit, last});
  // The funding choices depend on the currency, which is picked on another page, so each closing
  // of that list loads them again for the key now selected.
  BasicPage->edtCurrType->OnCloseUp = [this] { BankPage->LoadFunding(BasicPage->edtCurrType->Key()); };
  connect(BankPage->btnDetail, &QPushButton::clicked, this,
          [this] { BankPage->EditDetail(m_acct->Detail, BasicPage->edtAcctName->text()); });
  // The summary is made when Next is pressed on the limit page, so going back, changing a field
  // and coming forward again rebuilds it.
  WizardCtrl->OnNextClick = [this](bool &) {
    if (WizardCtrl->PageIndex() == PageLimit)
      edtResult->setPlainText(SummaryText());
  };
  resize(600, 460);
}

TNewCreditCardAcct::~TNewCreditCardAcct() = default;

// Reads the widgets and not m_acct, which does not receive the entries until SaveGuideData. The
// bank line depends on the account being online: the chosen online bank, or else the bank of the
// other field.
QString TNewCreditCardAcct::SummaryText() const
{
  const bool online = BankPage->IsOnline();
  QStringList lines{QStringLiteral("信用卡账户信息"),
                    QStringLiteral("账户名称：") + BasicPage->edtAcctName->text(),
                    QStringLiteral("说    明：") + BasicPage->edtDescription->text(),
                    QStringLiteral("所 有 人：") + BasicPage->edtOwner->text(),
                    QStringLiteral("币    种：") + BasicPage->edtCurrType->text(),
                    QStringLiteral("联网账户：") + (online ? QStringLiteral("是") : QStringLiteral("否")),
                    online ? QStringLiteral("联网银行：") + BankPage->edtOnlineBank->currentText()
                           : QStringLiteral("开户银行：") + BankPage->edtBank->text(),
                    QStringLiteral("账    号：") + BankPage->edtAcctNo->text(),
                    QStringLiteral("开户日期：") + BankPage->edtOpenDate->text(),
                    QStringLiteral("开户余额：") + BankPage->edtOpenBalance->text(),
                    QStringLiteral("资金账户：") + BankPage->edtCapitalAcct->text(),
                    QStringLiteral("透支限额：") + edtLimitation->text(),
                    QStringLiteral("透支限额提醒：") + (ckbLimitRemind->isChecked() ? QStringLiteral("是") : QStringLiteral("否"))};
  // The point gets a line only when the reminder is on, so the text has 14 lines with it and 13
  // without.
  if (ckbLimitRemind->isChecked())
    lines << QStringLiteral("透支限额提醒点：") + edtLimitRemind->text();
  return lines.join(u'\n');
}

void TNewCreditCardAcct::PrepareGuide()
{
  SetNewID(0);
  FirstPage();
  // The account is emptied first and its type set afterwards, so the type holds whatever Clear
  // does to it. Both pages and the limit field then start from this account.
  m_acct->Clear();
  m_acct->AcctType = akCreditCard;
  BasicPage->Prepare(*m_acct);
  // Comes after the basic page is prepared, because it needs the currency key selected there.
  BankPage->Prepare(m_acct->Detail, BasicPage->edtCurrType->Key());
  edtLimitation->SetValue(m_acct->Limited.ToDouble());
  ckbLimitRemind->setChecked(false);
  edtLimitRemind->SetValue(0);
  edtResult->clear();
  BasicPage->edtAcctName->setFocus();
}

int TNewCreditCardAcct::ExecuteGuide(int)
{
  PrepareGuide();
  exec();
  return NewID();
}

// Goes through the pages in order and stops at the first refusal. Later tests lean on earlier
// ones: the reminder point is compared with a limit already known not to be negative.
bool TNewCreditCardAcct::CheckGuideData()
{
  const QString why = AcctNameRefusal(*m_acct, BasicPage->edtAcctName->text(),
                                      {QStringLiteral("账户名称不能为空 "), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageBasic, BasicPage->edtAcctName);
  if (BasicPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), PageBasic, BasicPage->edtCurrType);
  // An index below 0 means that no bank is chosen. The bank and the account number are required
  // for online accounts only, and a number made of spaces counts as empty.
  if (BankPage->IsOnline() && BankPage->edtOnlineBank->currentIndex() < 0)
    return Refuse(QStringLiteral("请选择联网银行！"), PageBank, BankPage->edtOnlineBank);
  if (BankPage->IsOnline() && BankPage->edtAcctNo->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入联网账号！"), PageBank, BankPage->edtAcctNo);
  const Money limitation = AmountShown(*edtLimitation);
  if (limitation < Money())
    return Refuse(QStringLiteral("信用卡限额不能小于0"), PageLimit, edtLimitation);
  // Both ends are allowed: with a limit of 5000, points of 0 and 5000 pass and 5000.01 is refused,
  // while a limit of 0 leaves 0 as the only point. With the box clear the point is not tested, as
  // it will not be stored.
  if (ckbLimitRemind->isChecked()) {
    const Money point = AmountShown(*edtLimitRemind);
    if (point < Money() || point > limitation)
      return Refuse(QStringLiteral("信用卡限额提醒点不能小于0或大于信用卡限额"), PageLimit, edtLimitRemind);
  }
  return true;
}

bool TNewCreditCardAcct::SaveGuideData()
{
  // Must come before the Opening call below, which takes the owner from m_acct.
  BasicPage->Store(*m_acct);
  BankPage->StoreDetail(m_acct->Detail);
  m_acct->Limited = AmountShown(*edtLimitation);
  // The reminder's values are read before saving and captured by copy, so the callback does not
  // touch the widgets.
  const bool remind = ckbLimitRemind->isChecked();
  const Money point = AmountShown(*edtLimitRemind).Rounded(4);
  // The reminder point is filed under the account's id, so it is written from this callback, which
  // receives the saved account. With the reminder off it reports success and changes no settings;
  // the overdraft kind is not switched off.
  return SaveAccount(*m_acct, BankPage->Opening(m_acct->Owner), [remind, point](const TStdAcct &acct) {
    if (!remind)
      return true;
    // The settings are rows of the book: the open book's reminder object writes them, or
    // one made for the purpose when the book has none.
    std::unique_ptr<TReminder> local;
    // The local pointer is declared outside the if so that a reminder made here lives until both
    // settings are written; one that was already there is only borrowed.
    TReminder *reminder = Reminder();
    if (!reminder) {
      local = std::make_unique<TReminder>();
      reminder = local.get();
    }
    // If the point cannot be stored, the kind is not switched on, and a failure of either call
    // makes the callback return false.
    return reminder->SetCardReminderPoint(acct.ID, point) && reminder->SetKindEnabled(RemindCardOverdraft, true);
  });
}
