/*
 * Drives the fields that describe one sub-account and turns them into an account object, an
 * opening balance and summary lines. TGroupSubPage creates the shared widgets and handles their
 * defaults and checks, but a derived class lays them out in rows; TGroupAcctPage does so for
 * current deposits and credit cards. Prepare must run before a page is used, since it fills the
 * currency list and, from the currency set there, the funding list. Nothing is written here:
 * NewAcct and Opening only hand their results back to the caller.
 */
#include "GroupSubPage.h"

#include "AcctKinds.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "StdAcct.h"

#include <QLineEdit>

namespace {
// Joins "edt", the page's prefix and the field: "CurrChild1" and "OpenBala" give
// "edtCurrChild1OpenBala". Within TGroupSubPage the member Named() hides this function, so the
// constructor reaches it through Name.
QString Named(const char *prefix, const char *field)
{
  return QStringLiteral("edt") + QLatin1String(prefix) + QLatin1String(field);
}

// Returns the widget with its own type, so that a creation call can be wrapped and assigned in one
// expression.
template <class W> W *Name(W *w, const char *prefix, const char *field)
{
  w->setObjectName(Named(prefix, field));
  return w;
}
}  // namespace

TGroupSubPage::TGroupSubPage(const char *pageName, const QString &title, const char *fieldPrefix,
                             const TSubAcctTexts &texts, QWidget *parent)
  : TGroupedPage(pageName, title, parent)
  , m_texts(texts)
{
  using namespace DialogFields;
  // The names passed to the factory functions are replaced at once by the prefixed ones, so look
  // the widgets up by the prefixed names.
  edtName = Name(TextEdit(nullptr, "edtName", TStdAcct::NameMaxLen), fieldPrefix, "Name");
  edtCurrType = Name(KeyDropDown(nullptr, "edtCurrType"), fieldPrefix, "CurrType");
  edtCurrType->AllowNone = false;
  edtCurrType->OnAddNew = AddNewOfKind(QStringLiteral("Currency"), edtCurrType->Items());
  edtOpenDate = Name(new TKVDatetimePicker, fieldPrefix, "OpenDate");
  edtOpenBala = Name(AmountEdit(nullptr, "edtOpenBala", QStringLiteral("0.00;-0.00")), fieldPrefix, "OpenBala");
  edtCapital = Name(KeyDropDown(nullptr, "edtCapital"), fieldPrefix, "Capital");
  // The handler runs after construction, so the virtual call reaches an override of
  // CurrencyChanged in a derived page.
  edtCurrType->OnCloseUp = [this] { CurrencyChanged(); };
}

bool TGroupSubPage::Named() const { return !edtName->text().trimmed().isEmpty(); }

// The order matters: the currency list is loaded before a key is selected in it, and
// CurrencyChanged comes last because it loads the funding accounts for the key then selected.
void TGroupSubPage::Prepare(int currency)
{
  edtName->clear();
  LoadCurrencyDropDown(edtCurrType->Items());
  edtCurrType->SetKey(currency);
  edtOpenDate->setDate(Clock::Today());
  edtOpenBala->SetValue(0);
  edtCapital->SetKey(0);
  CurrencyChanged();
}

void TGroupSubPage::CurrencyChanged() { TAcctGuideForm::LoadFundingList(*edtCapital, edtCurrType->Key()); }

// Checks currency, date and amount in that order and stops at the first refusal, so the user is
// told of one problem at a time. The name is not checked here.
bool TGroupSubPage::CheckFields(TAcctGuideForm &guide)
{
  if (edtCurrType->Key() <= 0)
    return guide.Refuse(QStringLiteral("请选择币种！"), edtCurrType);
  const QDate open = edtOpenDate->date();
  // Both limits are themselves accepted; only a date outside them, or an invalid one, is refused.
  if (!open.isValid() || open < TKVDatetimePicker::MinDate() || open > TKVDatetimePicker::MaxDate())
    return guide.Refuse(QStringLiteral("请选择开户日期！"), edtOpenDate);
  // Only the success of the reading counts here; the amount itself is dropped, and Opening reads
  // the field again.
  Money amount;
  if (!DialogFields::ReadAmount(*edtOpenBala, amount))
    return guide.Refuse(QStringLiteral("开户余额太大，无法记录！"), edtOpenBala);
  return true;
}

TOpeningBalance TGroupSubPage::Opening(int personID)
{
  edtOpenBala->SetValue(edtOpenBala->Value());
  TOpeningBalance opening;
  opening.Amount = Money::FromDouble(edtOpenBala->Value());
  opening.OpenDate = edtOpenDate->date();
  opening.PersonID = personID;
  // A negative key is stored as 0, the same key Prepare sets for no funding account: -1 becomes 0,
  // while 25 stays 25.
  opening.FundingAcct = qMax(0, edtCapital->Key());
  return opening;
}

QString TGroupSubPage::AmountText(const TKVCalcuEdit &edit) { return DialogFields::AmountOf(edit).Format(2); }

// The funding line is left out when no account is chosen. The spaces in the currency caption pad
// it towards the width of the four-character captions.
QStringList TGroupSubPage::CommonLines(const QStringList &extraBeforeBalance) const
{
  QStringList lines{QStringLiteral("账户名称：") + edtName->text(), QStringLiteral("币种    ：") + edtCurrType->text(),
                    QStringLiteral("开户日期：") + edtOpenDate->text()};
  lines << extraBeforeBalance;
  lines << QStringLiteral("开户余额：") + AmountText(*edtOpenBala);
  if (edtCapital->Key() > 0)
    lines << QStringLiteral("资金来源：") + edtCapital->text();
  return lines;
}

QStringList TGroupSubPage::Section() const { return QStringList{m_texts.Heading} + CommonLines(); }

// ---- current deposit and credit card -----------------------------------------------------

TGroupAcctPage::TGroupAcctPage(const char *pageName, const QString &title, const char *fieldPrefix,
                               const TSubAcctTexts &texts, bool creditCard, QWidget *parent)
  : TGroupSubPage(pageName, title, fieldPrefix, texts, parent)
{
  AddRow(QStringLiteral("账户名称"), edtName);
  AddRow(QStringLiteral("币种"), edtCurrType);
  AddRow(QStringLiteral("开户日期"), edtOpenDate);
  AddRow(QStringLiteral("开户余额"), edtOpenBala);
  AddRow(QStringLiteral("资金来源账户"), edtCapital);
  // edtLimitation stays null for a current deposit. The other methods test this pointer to tell
  // the two kinds apart, so it must be created for credit cards only.
  if (creditCard) {
    edtLimitation = DialogFields::AmountEdit(nullptr, "edtLimitation", QStringLiteral("0.00;-0.00"));
    edtLimitation->setObjectName(QStringLiteral("edt") + QLatin1String(fieldPrefix) + QStringLiteral("Limitation"));
    AddRow(QStringLiteral("透支限额"), edtLimitation);
  }
}

void TGroupAcctPage::Prepare(int currency)
{
  TGroupSubPage::Prepare(currency);
  if (edtLimitation)
    edtLimitation->SetValue(0);
}

// The common fields come first, so a missing currency is reported before a bad limit. A limit of 0
// passes; -5 is refused.
bool TGroupAcctPage::CheckFields(TAcctGuideForm &guide)
{
  if (!TGroupSubPage::CheckFields(guide))
    return false;
  if (edtLimitation && TAcctGuideForm::AmountShown(*edtLimitation) < Money())
    return guide.Refuse(QStringLiteral("信用卡限额不能小于0"), edtLimitation);
  return true;
}

// The caller owns the returned account, which has not been saved.
std::unique_ptr<TStdAcct> TGroupAcctPage::NewAcct()
{
  std::unique_ptr<TStdAcct> acct;
  if (edtLimitation) {
    // The limit belongs to the card type, so it is set through a TCreditCardAcct pointer before
    // ownership moves to the base pointer.
    auto card = std::make_unique<TCreditCardAcct>();
    card->Limited = TAcctGuideForm::AmountShown(*edtLimitation);
    acct = std::move(card);
  } else {
    acct = std::make_unique<TCurrentAcct>();
  }
  acct->Name = edtName->text();
  acct->CurrType = edtCurrType->Key();
  return acct;
}

// Extends the base section, so the limit follows the balance and any funding line.
QStringList TGroupAcctPage::Section() const
{
  QStringList lines = TGroupSubPage::Section();
  if (edtLimitation)
    lines << QStringLiteral("透支限额：") + AmountText(*edtLimitation);
  return lines;
}
