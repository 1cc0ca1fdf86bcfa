#pragma once
// "对账": the user states the real balance of an account in one currency at a date;
// the difference to the book balance at that date is saved as a balance adjustment or
// as an income or expense. A real balance equal to the book balance shown is refused:
// there is nothing to record.

#include "BalaAdjustDlgFm.h"

class QLabel;

namespace TransDlg {

class TReconcileDlgFm : public TBalaAdjustDlgFm {
  Q_OBJECT
public:
  explicit TReconcileDlgFm(QWidget *parent = nullptr);
  void FollowAccount() override;
  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  // Reads the book balance of the account and currency at the date again and shows it.
  void ShowBookBalance();
  Money BookBalance() const { return m_bookBalance; }

  QRadioButton *RdBala;
  QRadioButton *RdIncExp;

protected:
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  Money m_bookBalance;
};

}  // namespace TransDlg
