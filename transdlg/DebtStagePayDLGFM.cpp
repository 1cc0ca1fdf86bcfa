/*
 * Adds to the repayment dialog a proposal taken from the chosen loan. ResetForNew and closing the
 * loan list both run ProposeNextInstalment, which loads the loan into m_loan and overwrites the
 * amounts, the money account and, when the loan has a next pay date, the date.
 */
#include "DebtStagePayDLGFM.h"

#include "Calculator.h"
#include "DatetimePicker.h"
#include "KeyDropDown.h"
#include "LoanAcct.h"

#include <cmath>

namespace TransDlg {

TDebtStagePayDLGFM::TDebtStagePayDLGFM(QWidget *parent)
  : TDebtStagePayDLGFM(TTT_DebtStagePay, parent)
{
}

TDebtStagePayDLGFM::TDebtStagePayDLGFM(int transType, QWidget *parent)
  : TDebtPayDlgFm(transType, parent)
  , m_loan(std::make_unique<TDebtAcct>())
{
  SelDebtAcct->OnCloseUp = [this] { ProposeNextInstalment(); };
}

// Defined here, where TDebtAcct is complete, as unique_ptr needs the full type to delete it.
TDebtStagePayDLGFM::~TDebtStagePayDLGFM() = default;

void TDebtStagePayDLGFM::ResetForNew()
{
  TDebtPayDlgFm::ResetForNew();
  ProposeNextInstalment();
}

void TDebtStagePayDLGFM::ProposeNextInstalment()
{
  // The amounts are cleared first, so a loan that cannot be loaded leaves no figures of the
  // previous one.
  edAmount->SetValue(0);
  edInterest->SetValue(0);
  const int loanID = SelDebtAcct->Key();
  if (loanID <= 0 || !m_loan->Load(loanID))
    return;
  SelAcct->SetKey(m_loan->CAcct);
  const QDate next = m_loan->NextPayDate();
  if (next.isValid())
    edTransDate->setDate(next);
  const TSchedulePayment payment = m_loan->NextInstalment();
  // Shown to the cent, as the instalment's amounts are entered.
  edAmount->SetValue(std::round(payment.Principal * 100) / 100);
  // An interest of 12.3456 becomes 1234.56, rounds to 1235 and shows as 12.35.
  edInterest->SetValue(std::round(payment.Interest * 100) / 100);
}

}  // namespace TransDlg
