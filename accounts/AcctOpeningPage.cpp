/*
 * Builds the date and amount rows, resets them for a fresh run and packs what they show into a
 * TOpeningBalance.
 */
#include "AcctOpeningPage.h"

#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"

TAcctOpeningPage::TAcctOpeningPage(QWidget *parent) : TGroupedPage("P2", QStringLiteral(" 开户信息 "), parent)
{
  edtOpenDate = new TKVDatetimePicker;
  edtOpenDate->setObjectName(QStringLiteral("edtOpenDate"));
  edtOpenBalance = DialogFields::AmountEdit(nullptr, "edtOpenBalance", QStringLiteral("0.00;-0.00"));
  edtOpenBalance->setText(QStringLiteral("0.00"));
  AddRow(QStringLiteral("开户日期"), edtOpenDate);
  AddRow(QStringLiteral("开户金额"), edtOpenBalance);
}

void TAcctOpeningPage::Prepare()
{
  edtOpenDate->setDate(Clock::Today());
  edtOpenBalance->SetValue(0);
}

TOpeningBalance TAcctOpeningPage::Opening(int personID)
{
  // Not a no-op: it rewrites the text in the 0.00 format, so a typed 12.346 shows as 12.35 before
  // the amount is read below.
  edtOpenBalance->SetValue(edtOpenBalance->Value());
  TOpeningBalance opening;
  opening.Amount = Money::FromDouble(edtOpenBalance->Value());
  opening.OpenDate = edtOpenDate->date();
  opening.PersonID = personID;
  return opening;
}
