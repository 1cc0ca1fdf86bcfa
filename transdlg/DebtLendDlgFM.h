#pragma once
// The dialog of money lent out (type 33), the base of the dialog of money borrowed:
// the amount and an optional repayment reminder ("提醒设置"), a schedule written in the
// same database transaction as the entry and linked to it through its ItemID.

#include "DebtDlgFm.h"

class QRadioButton;
class QSpinBox;
class TKVCalcuEdit;

namespace TransDlg {

class TDebtLendDlgFM : public TDebtDlgFm {
  Q_OBJECT
public:
  explicit TDebtLendDlgFM(QWidget *parent = nullptr);

  bool FillTransaction() override;
  bool SaveModel(TStdTransaction &trans) override;
  void AfterSave(bool saved) override;
  // Shows the reminder panel when it is hidden, hides it when it is shown.
  void btnScheduleClick();
  bool ScheduleShown() const { return m_scheduleShown; }

  TKVCalcuEdit *edAmount;
  QPushButton *btnSchedule;
  QWidget *PnlSchedule;
  TKVDatetimePicker *dpkDate;
  QRadioButton *Rd1;
  QRadioButton *Rd2;
  QLineEdit *edFreq;

protected:
  TDebtLendDlgFM(int transType, QWidget *parent);
  bool eventFilter(QObject *watched, QEvent *event) override;
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
  bool ValidateAmounts() override;

private:
  void ShowSchedulePanel(bool shown);
  // Writes the reminder of the entry (or deletes the one it no longer wants) inside the
  // save's database transaction; false (with the reason in Refusal::Last) when the
  // write failed.
  bool WriteReminder();
  int m_type;
  bool m_scheduleShown = false;
  int m_itemBefore = 0;
};

}  // namespace TransDlg
