#pragma once
// The dialog of one planned instalment paid on a loan (type 37), the base of the
// instalment collected (type 38): a new entry proposes the loan's next instalment (its
// pay date, principal, interest and the loan's linked cash account), and so does
// choosing another loan.

#include "DebtPayDlgFm.h"

#include <memory>

class TDebtAcct;

namespace TransDlg {

class TDebtStagePayDLGFM : public TDebtPayDlgFm {
  Q_OBJECT
public:
  explicit TDebtStagePayDLGFM(QWidget *parent = nullptr);
  ~TDebtStagePayDLGFM() override;

  void ResetForNew() override;
  // Proposes the next instalment of the loan chosen in the loan list.
  void ProposeNextInstalment();

protected:
  TDebtStagePayDLGFM(int transType, QWidget *parent);

private:
  std::unique_ptr<TDebtAcct> m_loan;
};

}  // namespace TransDlg
