#pragma once
// "提前还贷": an early repayment of a loan repaid in instalments. The dialog proposes
// the loan's new figures for the way chosen (same number of payments with a smaller
// instalment, same instalment with fewer payments, or everything at once); saving
// records the repayment (a collection for money lent) and reschedules the loan in the
// same database transaction.

#include "TransDlgFm.h"

#include <memory>

class QComboBox;
class TDebtAcct;
class TKVCalcuEdit;
class TKVDropDownList;

class TDebtPayAheadDlgFm : public TransDlg::TTransDlgFm {
  Q_OBJECT
public:
  explicit TDebtPayAheadDlgFm(QWidget *parent = nullptr);
  ~TDebtPayAheadDlgFm() override;

  // The id of the saved repayment, 0 when cancelled or when the loan cannot be loaded.
  static int ShowPayAhead(int acctID);
  // Loads the loan and proposes its figures; false when it cannot be loaded.
  bool LoadLoan(int acctID);

  bool ValidateInput() override;
  bool FillTransaction() override;
  bool SaveModel(TStdTransaction &trans) override;
  // Recomputes the remaining principal, payments and instalment for the chosen way.
  void Recalculate();

  TKVDropDownList *SelAcct;
  TKVDropDownList *selPerson;
  TKVCalcuEdit *edCorpus;
  TKVCalcuEdit *edInterest;
  TKVCalcuEdit *edRemainSum;
  QLabel *lbPayMode;
  QComboBox *cbAheadType;
  TKVCalcuEdit *edRemainTimes;
  QLabel *lbPaySum;
  TKVCalcuEdit *edPaySum;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  std::unique_ptr<TDebtAcct> m_loan;
  bool m_recalculating = false;
};
