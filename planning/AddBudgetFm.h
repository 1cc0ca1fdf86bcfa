#pragma once
// The new budget dialog: makes a budget (name, description, currency) or changes the
// properties of one. It writes the budget row itself and answers whether a new budget
// starts with empty lines or with a copy of the lines on screen. Every refusal keeps
// the dialog open with what was typed, the message on the field, and writes nothing.

#include "DialogForm.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBudget;
class TKVDropDownList;

namespace Planning {

class TAddBudgetFm : public TDialogForm {
  Q_OBJECT
public:
  // isNew: a new budget (budget's id is set to 0 on OK); else the properties of budget.
  TAddBudgetFm(TBudget &budget, bool isNew, QWidget *parent = nullptr);

  // The checks and the save of "确定": true when the budget was saved.
  bool SaveBudget();
  // A new budget copies the lines on screen ("从当前预算表中复制").
  bool CopyLines() const;

  // Runs the dialog: 1 when the budget was saved (copyLines tells the option chosen),
  // else 0 with budget as it was.
  static int Execute(TBudget &budget, bool isNew, bool *copyLines = nullptr);

  QGroupBox *RzPanel1;
  QLineEdit *edtName;
  QLineEdit *edDescription;
  TKVDropDownList *CbCurrtype;
  QGroupBox *Panel2;
  QRadioButton *RzRadioButton1;
  QRadioButton *RzRadioButton2;
  QPushButton *btnSaveExit;
  QPushButton *btnCancel;
  QPushButton *btnHelp;

private:
  TBudget &m_budget;
  bool m_isNew;
};

}  // namespace Planning
