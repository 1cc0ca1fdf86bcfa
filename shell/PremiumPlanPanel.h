#pragma once
// The fields of an insurance policy's premium plan, shared by the insurance wizard's
// premium page and the plan dialog of the insurance register: how often ("缴费频率"),
// how much ("缴费金额"), from which money account ("缴费账户") and what kind of plan
// (a planned payment from the account, a reminder only, or nothing). The plan kind
// follows what the user does: typing an amount or choosing an account makes it a
// planned payment; changing the frequency while "不提醒" is chosen makes it a planned
// payment when an amount or an account is there, else a reminder.

#include "InvestAccts.h"

#include <QString>
#include <QWidget>
#include <array>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QRadioButton;
class TKVCalcuEdit;
class TKVDropDownList;

class TPremiumPlanPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPremiumPlanPanel(QWidget *parent = nullptr);

  // Fills the paying-account list (open cash, current, credit-card and cheque
  // accounts after "<无>"), keeping the account chosen when it is still listed.
  void LoadAccounts();
  void ShowPlan(const TPremiumPlan &plan);
  // The plan as the fields show it (the amount as shown, in its display format).
  TPremiumPlan Plan() const;
  int Kind() const;
  void SetKind(int kind);
  // Why the plan cannot be saved (a planned payment needs an amount and an account),
  // with the field to focus; empty when it can.
  QString Refusal(QWidget *&field) const;

  QComboBox *cbPlanFreq;
  TKVCalcuEdit *edtPlanAmount;
  TKVDropDownList *edtPlanAcct;
  QGroupBox *rdgRemindType;
  std::array<QRadioButton *, 3> rbRemindType{};

private:
  void FrequencyChanged();
  QButtonGroup *m_kinds;
};
