#pragma once
// The code conversion of a subscribed share ("申购股上市代码转换"): the share takes its
// listed code. When no other security has that code the security is renamed; when
// another one has it, every reference (transactions, statements of the book, the plans
// and the archive, reminders) moves to that security and the subscribed one is deleted,
// all in one database transaction. Converting to the security's own code changes
// nothing.

#include "DialogForm.h"

class QLineEdit;
class QPushButton;

// The outcome of a conversion.
enum class TCodeConversion { Refused, Unchanged, Renamed, Merged };
// Converts the security to the code (trimmed and checked by the caller).
TCodeConversion ConvertSecurityCode(int security, const QString &code);

class TSecurityCodeConvertFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TSecurityCodeConvertFm(int security, QWidget *parent = nullptr);
  void btnOKClick();

  QLineEdit *edOldCode;
  QLineEdit *edNewCode;
  QPushButton *btnOK;
  QPushButton *btnCancel;

protected:
  void showEvent(QShowEvent *event) override;

private:
  int m_security;
};

// Runs the dialog: 1 when the conversion ran, else 0.
int ExecuteSecurityCodeConvertDlg(int security);
