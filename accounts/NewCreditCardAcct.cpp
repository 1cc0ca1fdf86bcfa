/*
 * Adds an overdraft limit page and a read-only confirmation page to the bank account wizard it
 * derives from. The base holds the account object and the name, bank and opening fields; this
 * class fills, checks and stores the limit and the optional reminder point. The confirmation text
 * is built when the limit page is left, while checking and saving read the input fields and not
 * that text. The reminder is written from a callback given to SaveAccount, because it needs the
 * saved account's ID.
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
constexpr int PageLimit = 2;
// The reminder kind that SaveGuideData switches on when a reminder is wanted.
constexpr int RemindCardOverdraft = 2;
}

TNewCreditCardAcct::TNewCreditCardAcct(QWidget *parent)
  : TBankAcctGuide(std::make_unique<TCreditCardAcct>(), "Two", {true, true, false}, parent)
{
  setObjectName(QStringLiteral("NewCreditCardAcct"));
  setWindowTitle(QStringLiteral("新建信用卡账户"));
  BasicPage->setObjectName(QStringLiteral("One"));
  auto *limit = new TGroupedPage("Three", QStringLiteral(" 透支限额 "));
  LimitPage = limit;
  edtLimitation = DialogFields::AmountEdit(nullptr, "edtLimitation", QStringLiteral("0.00;-0.00"));
  ckbLimitRemind = new QCheckBox(QStringLiteral("透支限额提醒"));
  ckbLimitRemind->setObjectName(QStringLiteral("ckbLimitRemind"));
  edtLimitRemind = DialogFields::AmountEdit(nullptr, "edtLimitRemind", QStringLiteral("0.00;-0.00"));
  // Matches the unticked box: toggled is emitted only on a change, so the connection below does
  // not set the first state.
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
  AttachBankPages({limit, last});
  // PageLimit is the page before the summary, so going back, changing a field and coming forward
  // again rebuilds the text.
  WizardCtrl->OnNextClick = [this](bool &) {
    if (WizardCtrl->PageIndex() == PageLimit)
      edtResult->setPlainText(SummaryText());
  };
  resize(600, 460);
}

QString TNewCreditCardAcct::SummaryText() const
{
  // Decides which bank is listed, the online one or the chosen institution; the other is left out.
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
  if (ckbLimitRemind->isChecked())
    lines << QStringLiteral("透支限额提醒点：") + edtLimitRemind->text();
  return lines.join(u'\n');
}

void TNewCreditCardAcct::PrepareOwn()
{
  // The cast holds because the constructor hands the base a TCreditCardAcct.
  edtLimitation->SetValue(static_cast<TCreditCardAcct &>(Acct()).Limited.ToDouble());
  ckbLimitRemind->setChecked(false);
  edtLimitRemind->SetValue(0);
  edtResult->clear();
}

bool TNewCreditCardAcct::CheckGuideData()
{
  if (!CheckBankFields(QStringLiteral("账户名称不能为空 "), QStringLiteral("请输入联网账号！")))
    return false;
  const Money limitation = AmountShown(*edtLimitation);
  if (limitation < Money())
    return Refuse(QStringLiteral("信用卡限额不能小于0"), PageLimit, edtLimitation);
  if (ckbLimitRemind->isChecked()) {
    const Money point = AmountShown(*edtLimitRemind);
    // Both ends are allowed: with a limit of 5000, points of 0 and 5000 pass and 5000.01 is
    // refused. An unticked reminder leaves the point untested.
    if (point < Money() || point > limitation)
      return Refuse(QStringLiteral("信用卡限额提醒点不能小于0或大于信用卡限额"), PageLimit, edtLimitRemind);
  }
  return true;
}

bool TNewCreditCardAcct::SaveGuideData()
{
  // Runs before card.Owner is read below for the opening.
  StoreBankFields();
  auto &card = static_cast<TCreditCardAcct &>(Acct());
  card.Limited = AmountShown(*edtLimitation);
  const bool remind = ckbLimitRemind->isChecked();
  const Money point = AmountShown(*edtLimitRemind).Rounded(4);
  // The callback holds remind and point by value, so it works on the figures read here. The point
  // is stored under acct.ID, which is why it waits for the account to be saved.
  return SaveAccount(card, BankPage->Opening(card.Owner), [remind, point](const TStdAcct &acct) {
    if (!remind)
      return true;
    // The settings are rows of the book: the open book's reminder object writes them, or
    // one made for the purpose when the book has none.
    std::unique_ptr<TReminder> local;
    TReminder *reminder = Reminder();
    if (!reminder) {
      local = std::make_unique<TReminder>();
      reminder = local.get();
    }
    // If the point cannot be stored, the kind is not switched on and the callback reports failure.
    return reminder->SetCardReminderPoint(acct.ID, point) && reminder->SetKindEnabled(RemindCardOverdraft, true);
  });
}
