#pragma once
// "财务计划": creates and edits a financial plan, a named schedule that recurs from a
// start date (or happens once), reminds a number of days ahead and may carry a planned
// transaction (an income or expense, a transfer or a fund purchase) that the program
// enters, automatically when the plan says so, when it falls due. A finished plan is
// shown read-only. A save that the book refuses keeps the dialog open with what was
// typed and the reason; a plan that cannot be read is reported and never shown with
// defaults that a save would write over it.

#include "DialogForm.h"

#include <QDate>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
class TPlanTrans;
class TSchedule;
class TStdTransaction;

class TPlanDlg : public TDialogForm {
  Q_OBJECT
public:
  // The kinds of planned transaction, as the radio buttons and pages order them.
  enum TPlanKind : int { pkNone = 0, pkIncExp = 1, pkXfer = 2, pkFund = 3 };

  explicit TPlanDlg(QWidget *parent = nullptr);
  ~TPlanDlg() override;

  // The entry routines: the new plan's id (-1 when cancelled), the edited plan's id (0
  // when cancelled or when the plan cannot be read).
  static int NewPlan();
  static int NewPlanOnDate(const QDate &start);
  static int EditPlan(int planID);

  // Fills the pick lists and shows a new plan starting on start.
  void ResetForNew(const QDate &start);
  // Shows the stored plan; false (logged and told) when it cannot be read.
  bool LoadPlan(int planID);
  // "确定": checks, asks where needed and saves; false keeps the dialog open.
  bool SavePlan();

  int Kind() const;
  void SetKind(int kind);
  bool Saved() const { return m_saved; }
  int SavedPlanID() const { return m_savedID; }

  QLineEdit *edName;
  TKVDatetimePicker *dpkDate;
  QRadioButton *Rd1;
  QRadioButton *Rd2;
  QLineEdit *edFreq;
  QComboBox *cbFreq;
  QLineEdit *edTimes;
  QSpinBox *edAttention;
  QGroupBox *gbSchedule;
  QGroupBox *gbTrans;
  QRadioButton *RdNo;
  QRadioButton *RdIncExp;
  QRadioButton *RdXfer;
  QRadioButton *RdFund;
  QCheckBox *chkAutoExecute;
  QTabWidget *PageInc;
  TKVDropDownList *SelTrans;
  TKVDropDownList *SelAcct;
  TKVDropDownList *SelPerson;
  TKVCalcuEdit *edAmount;
  TKVDropDownList *SelOutAcct;
  TKVDropDownList *SelInAcct;
  TKVDropDownList *SelPersonXfer;
  TKVCalcuEdit *edAmountXfer;
  TKVDropDownList *SelFundAccount;
  TKVDropDownList *SelFund;
  TKVDropDownList *SelFinAccount;
  TKVCalcuEdit *edAmtFund;
  QPushButton *btnHelp;
  QPushButton *btnSave;
  QPushButton *btnClose;

private:
  QWidget *BuildSchedulePanel();
  QWidget *BuildTransPanel();
  QWidget *BuildIncExpPage();
  QWidget *BuildXferPage();
  QWidget *BuildFundPage();
  void LoadLists();
  void WireAddNew();
  // The page, the automatic check box and the page control follow the radio buttons.
  void ApplyEnabling();
  void FundAccountChosen();
  void ShowCommon(const TSchedule &plan);
  void ShowTransaction(const TStdTransaction &trans);
  void ShowReadOnly();
  // The checks in the order the user meets them; the first that fails refuses.
  bool ValidateInput();
  bool ValidateTransaction();
  void FillCommon(TSchedule &plan) const;
  // Builds the planned transaction of the chosen kind into plan.
  void FillTransaction(TPlanTrans &plan) const;
  // Writes the plan: its id, 0 or less when the book refused (Refusal::Last says why).
  int WritePlan();

  int m_planID = -1;
  int m_savedID = -1;
  bool m_saved = false;
  QButtonGroup *m_kinds;
};
