#pragma once
// "保险缴费": the premium plan of an insurance policy, opened from the insurance
// register's overview. A planned payment needs an amount and a paying account; a
// reminder only or no plan need neither. OK saves the plan; the dialog closes only
// when the save went through.

#include "DialogForm.h"

class QLabel;
class QPushButton;
class TInsureAcct;
class TPremiumPlanPanel;

class TInsureAcctPlanDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TInsureAcctPlanDlg(TInsureAcct &acct, QWidget *parent = nullptr);

  // Shows the account's stored plan.
  void LoadPlan();
  // "确定": checks and saves the plan; false (the dialog stays) when refused or not saved.
  bool SavePlan();

  QLabel *lblAcctName;
  TPremiumPlanPanel *PlanPanel;
  QPushButton *btnOK;
  QPushButton *btnCancel;

private:
  TInsureAcct &m_acct;
};

// The dialog on a policy: true when it was closed with "确定" and the plan saved.
bool ShowInsureAcctPlanDlg(TInsureAcct *acct);
