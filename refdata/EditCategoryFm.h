#pragma once
// The category editor: adds or changes one income or expense category of the two-level
// tree. A first-level category is an income or an expense; a sub-category takes its
// parent's type. Built-in categories (id below 100) keep their type and place. The
// checks refuse with the message on the field and write nothing; a save the book
// refuses is told and the editor stays open with the input.

#include "DialogForm.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TCategory;
class TKVDropDownList;

namespace RefData {

class TEditCategoryFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TEditCategoryFm(QWidget *parent = nullptr);
  ~TEditCategoryFm() override;

  // Primes the editor for a category (id 0 or less: a new one).
  void LoadCategory(int id);
  // The checks and the save of "确定": true when the category was saved.
  bool SaveCategory();
  // A parent was picked (or a radio button clicked): the fixed flag follows the parent.
  void ParentChosen();

  QLineEdit *RzEditName;
  QLineEdit *RzEditDesc;
  QCheckBox *RzCheckBoxFixed;
  QRadioButton *RdIncome;
  QRadioButton *RdExpense;
  QRadioButton *RdChild;
  TKVDropDownList *SelCategory;
  QPushButton *btnOk;
  QPushButton *btnCancel;
  QPushButton *btnHelp;

private:
  std::unique_ptr<TCategory> m_category;
  std::unique_ptr<TCategory> m_parent;
};

// Runs the editor: the id of the saved category, 0 when cancelled.
int ExecuteCategoryDlg(int categoryID);
// The same; notify 0 posts no refresh to the current window when the editor closes.
int ExecuteCategoryDlgPreset(int categoryID, int notify);

}  // namespace RefData
