#pragma once
// "取款": principal and interest taken out of a fixed deposit, into a money or an
// investment account or into none. A new withdrawal proposes its figures from the
// deposit (ProposeWithdrawal); saving it also stores the amount at maturity shown into
// the deposit account, in the same database transaction as the withdrawal itself. A
// principal above what the deposit holds is refused.

#include "FixDepDlgBase.h"
#include "Money.h"

#include <QDate>
#include <memory>

class TFixedDepositAcct;

namespace TransDlg {

struct TWithdrawalProposal {
  Money Principal;  // the deposit's balance
  Money Interest;   // never below 0
  Money EndAmount;  // the deposit's amount at maturity
};

// What a withdrawal on date from the deposit proposes: on or after the end date the
// interest is the amount at maturity less the balance; before it, the simple interest
// (after tax) on the initial sum at the current-deposit rate for the whole months held.
TWithdrawalProposal ProposeWithdrawal(const TFixedDepositAcct &deposit, Money balance, const QDate &date);

class TCashWithDrawDlgFm : public TFixDepDlgBase {
  Q_OBJECT
public:
  explicit TCashWithDrawDlgFm(QWidget *parent = nullptr);
  ~TCashWithDrawDlgFm() override;

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  bool SaveModel(TStdTransaction &trans) override;
  // The proposal for the chosen deposit and date (a new withdrawal only).
  void ProposeDefaults();

  TKVDropDownList *selFixedAcct;
  TKVDropDownList *selCashInAcct;
  TKVCalcuEdit *edAmount;    // 本金
  TKVCalcuEdit *EdInterest;  // 利息
  TKVCalcuEdit *edSum;       // 到期金额

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  std::unique_ptr<TFixedDepositAcct> m_deposit;
};

}  // namespace TransDlg
