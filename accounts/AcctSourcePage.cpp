/*
 * Lets the user choose where an investment account's money comes from and turns the choice into
 * one of two results. With 自身 ticked, Opening carries an amount and LinkedAcct answers 0; with
 * 其它账户 ticked, LinkedAcct gives the chosen account and Opening has no amount. ShowSource keeps the
 * visible rows in step with the radio buttons. Prepare must run before each use, since it fills
 * the lists for the currency and clears what an earlier run left.
 */
#include "AcctSourcePage.h"

#include "AcctDetailDlg.h"
#include "BusinessUT.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "NewItems.h"
#include "PersonTypes.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
constexpr int AnyAcctKind = 0;
}

TAcctSourcePage::TAcctSourcePage(const Options &options, QWidget *parent)
  : TGroupedPage("Two", QStringLiteral(" 开户信息 "), parent), m_options(options)
{
  using namespace DialogFields;
  edtBank = KeyDropDown(nullptr, "edtBank");
  edtBank->OnAddNew = AddNewOfKind(QStringLiteral("Institution"), edtBank->Items());
  AddRow(options.BankCaption, edtBank);
  if (options.AcctNo) {
    edtAcctNo = TextEdit(nullptr, "edtAcctNo", 50);
    AddRow(QStringLiteral("账号"), edtAcctNo);
  }
  auto *source = new QWidget;
  auto *sourceRow = new QHBoxLayout(source);
  sourceRow->setContentsMargins(0, 0, 0, 0);
  rbSelf = new QRadioButton(QStringLiteral("自身"), source);
  rbSelf->setObjectName(QStringLiteral("rbSelf"));
  rbOther = new QRadioButton(QStringLiteral("其它账户"), source);
  rbOther->setObjectName(QStringLiteral("rbOther"));
  auto *group = new QButtonGroup(source);
  group->addButton(rbSelf);
  group->addButton(rbOther);
  sourceRow->addWidget(rbSelf);
  sourceRow->addWidget(rbOther);
  sourceRow->addStretch(1);
  AddRow(QStringLiteral("资金来源"), source);
  edtCapitalAcct = KeyDropDown(nullptr, "edtCapitalAcct");
  edtCapitalAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    // A new account of any kind; it is offered when it can pay in this currency.
    const int id = TNewItems(nullptr).NewAccountOfKind(AnyAcctKind, false);
    // The list is loaded again first because it was filled before the new account existed. An
    // account that does not appear in it afterwards, or a cancelled wizard, hands back 0, so
    // nothing unusable gets chosen.
    LoadFunding(m_currency);
    newId = id > 0 && edtCapitalAcct->Items().IndexOfKey(id) >= 0 ? id : 0;
  };
  AddRow(QStringLiteral("资金账户"), edtCapitalAcct);
  edtOpenDate = new TKVDatetimePicker;
  edtOpenDate->setObjectName(QStringLiteral("edtOpenDate"));
  AddRow(QStringLiteral("开户日期"), edtOpenDate);
  m_amountRow = new QWidget;
  auto *amountRow = new QHBoxLayout(m_amountRow);
  amountRow->setContentsMargins(0, 0, 0, 0);
  edtOpenBalance = AmountEdit(m_amountRow, "edtOpenBalance", QStringLiteral("0.00;-0.00"));
  edtOpenBalance->setText(QStringLiteral("0.00"));
  lbCurr = new QLabel(m_amountRow);
  lbCurr->setObjectName(QStringLiteral("lbCurr"));
  amountRow->addWidget(edtOpenBalance, 1);
  amountRow->addWidget(lbCurr);
  AddRow(QStringLiteral("开户余额"), m_amountRow);
  btnDetail = Button(QStringLiteral("详细资料..."), "btnDetail", this);
  AddRow(QString(), btnDetail);
  // One connection is enough: the two buttons exclude each other, so ticking either of them
  // toggles rbSelf.
  connect(rbSelf, &QRadioButton::toggled, this, [this](bool self) { ShowSource(self); });
  rbSelf->setChecked(true);
  ShowSource(true);
}

void TAcctSourcePage::AddOwnRow(const QString &caption, QWidget *field)
{
  // Relies on the details button being the last row. With 7 rows the index is 6, so the new row
  // takes that place and the button moves down; several added rows keep the order of their calls.
  Form()->insertRow(Form()->rowCount() - 1, caption, field);
}

void TAcctSourcePage::ShowSource(bool self)
{
  // The account itself holds the money: it starts with an opening balance and has no
  // linked account.
  if (self)
    edtCapitalAcct->SetKey(0);
  // Hiding the whole form row takes its caption away together with the field.
  Form()->setRowVisible(edtCapitalAcct, !self);
  Form()->setRowVisible(edtOpenDate, self);
  Form()->setRowVisible(m_amountRow, self);
}

void TAcctSourcePage::Prepare(const TAcctDetail &detail, int currency)
{
  LoadPersonDropDown(PersonTypes::Institutions, edtBank->Items());
  edtBank->InsertNoneEntry();
  edtBank->SetKey(detail.InstitutionID);
  if (edtAcctNo)
    edtAcctNo->setText(detail.AcctNo());
  // LoadFundingList keeps the account chosen before, so without this reset a choice from the last
  // run could carry over into the fresh one.
  edtCapitalAcct->SetKey(0);
  LoadFunding(currency);
  rbSelf->setChecked(true);
  // setChecked emits toggled only on a change; the direct call sets the rows even when 自身 was
  // already ticked.
  ShowSource(true);
  edtOpenDate->setDate(Clock::Today());
  edtOpenBalance->SetValue(0);
}

void TAcctSourcePage::LoadFunding(int currency)
{
  // Remembered for the add-new handler, which reloads the list without being told a currency.
  m_currency = currency;
  TAcctGuideForm::LoadFundingList(*edtCapitalAcct, currency);
}

void TAcctSourcePage::ShowCurrencyName(const QString &name) { lbCurr->setText(name); }

bool TAcctSourcePage::SelfFunded() const { return rbSelf->isChecked(); }

int TAcctSourcePage::LinkedAcct() const
{
  // The key test leaves out the none entry: with 其它账户 ticked, key 12 gives 12 and key 0 gives 0.
  return !SelfFunded() && edtCapitalAcct->Key() > 0 ? edtCapitalAcct->Key() : 0;
}

void TAcctSourcePage::StoreDetail(TAcctDetail &detail) const
{
  detail.InstitutionID = edtBank->Key();
  if (edtAcctNo)
    detail.SetAcctNo(edtAcctNo->text());
}

void TAcctSourcePage::EditDetail(TAcctDetail &detail, const QString &name)
{
  // The fields go into detail first, so the dialog opens with what was just typed. Afterwards both
  // fields are filled from detail again, whatever way the dialog was closed.
  StoreDetail(detail);
  ShowAcctDetailDlg(name, detail, QStringLiteral("账户"));
  edtBank->SetKey(detail.InstitutionID);
  if (edtAcctNo)
    edtAcctNo->setText(detail.AcctNo());
}

TOpeningBalance TAcctSourcePage::Opening(int personID)
{
  TOpeningBalance opening;
  opening.OpenDate = edtOpenDate->date();
  opening.PersonID = personID;
  // An amount typed before switching to 其它账户 stays in the hidden field, so it must not be read
  // here. The empty amount then makes the save book no opening transaction.
  if (SelfFunded())
    opening.Amount = TAcctGuideForm::AmountShown(*edtOpenBalance);
  return opening;
}

QStringList TAcctSourcePage::SourceLines() const
{
  if (SelfFunded())
    return {QStringLiteral("资金来源：") + rbSelf->text(), QStringLiteral("开户日期：") + edtOpenDate->text(),
            QStringLiteral("开户余额：") + edtOpenBalance->text()};
  return {QStringLiteral("资金来源：") + rbOther->text(), QStringLiteral("资金账户：") + edtCapitalAcct->text()};
}

QStringList TAcctSourcePage::BankLines() const
{
  QStringList lines{m_options.BankCaption + QStringLiteral("：") + edtBank->text()};
  if (edtAcctNo)
    lines << QStringLiteral("账    号：") + edtAcctNo->text();
  return lines;
}
