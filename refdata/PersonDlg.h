#pragma once
// "人员与机构": adds and edits one person or institution of the book: a family member
// (with birth date and sex), another contact, or an institution (with its logo). One
// run can add several entries ("保存并新添"); the caller gets the last id saved. A
// name that another entry of any type already has (blanks around it not counting) is
// refused, and so is a save the book refuses: the dialog stays open with the input.

#include "DialogForm.h"

#include <QPixmap>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TKVDatetimePicker;

namespace RefData {

// The institution logos the dialog offers and the list shows, by index.
inline constexpr int LogoCount = 8;
QPixmap InstitutionLogo(int index);

class TPersonDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TPersonDlg(QWidget *parent = nullptr);

  // A new entry of the type (0 family member, 1 other contact, 2 institution; any other
  // code counts as 0): the id of the last entry saved during the run, 0 when none.
  static int NewPerson(int personType);
  // An entry in the dialog: the last saved id when the dialog ended with a save (or a
  // "取消并退出" after one), else -1.
  static int EditPerson(int id);

  // Shows birth date and sex for a family member, the logo for an institution.
  void ApplyTypeLayout();
  bool LoadPerson(int id);
  void Blank();
  // The checks, in order; false when one refused.
  bool CheckInput();
  // The id saved, -1 when the book refused it.
  int SavePerson();
  void SaveNewClick();
  void SaveExitClick();
  void CancelClick();

  int EditID = 0;
  int LastSavedID = 0;
  bool Saved = false;

  QLineEdit *edName;
  QComboBox *cbType;
  QLineEdit *edConnect;
  QLineEdit *edAddress;
  QLabel *lblDate;
  TKVDatetimePicker *dpkDate;
  QLabel *lblSex;
  QRadioButton *RdMale;
  QRadioButton *RdFeMale;
  QLabel *RzLabelIcon;
  QComboBox *RzICBIcon;
  QPushButton *btnSaveNew;
  QPushButton *btnSaveExit;
  QPushButton *btnCancel;
  QPushButton *btnHelp;
};

}  // namespace RefData
