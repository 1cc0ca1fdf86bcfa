#pragma once
// The base of the calculators (loan, savings, income tax, target price): numeric edits
// that drop every key but digits, backspace and the characters a field allows, the
// option group that chooses what is computed, the field that shows "计算得出" until a
// result is computed, and the "计算" and "关闭" buttons. The calculators compute nothing
// of their own: the formulas are those of the model (FinCalc.h); a value the model
// refuses is shown in a warning box and leaves the fields as they were.

#include "DialogForm.h"

#include <QStringList>
#include <functional>

class QButtonGroup;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TCalcDialog : public TDialogForm {
  Q_OBJECT
public:
  // What a computed field shows until it is computed.
  static QString Computed() { return QStringLiteral("计算得出"); }

  // "计算": the checks, each refusing with its message and the focus on its field, then
  // the result; false when a check refused or nothing was computed.
  virtual bool Calculate() = 0;
  // The index of the chosen option of the option group.
  int Option() const;
  void SetOption(int option);

  QGroupBox *RdoCalcOption = nullptr;
  QPushButton *BtnCalc;
  QPushButton *BtnClose;

  // A number written with up to four decimals and no trailing zeros.
  static QString UpToFourDecimals(double value);

protected:
  TCalcDialog(const QString &caption, QWidget *parent);

  // An edit named name under label in form, at most maxLength characters; it takes
  // digits, backspace, Enter and the characters of extra, and drops other keys.
  QLineEdit *AddEdit(QFormLayout *form, const QString &label, const char *name, int maxLength, const QString &extra);
  // The option group " 计算选项 " with one radio button per item, the first chosen.
  QGroupBox *AddOptions(const QString &title, const QStringList &items, const char *name);
  // A plain button of the dialog named name.
  QPushButton *AddButton(const QString &caption, const char *name);
  // Lays out the fields above the buttons "计算" and "关闭" (and extra buttons before them).
  void FinishLayout(QWidget *fields, QWidget *options, const QList<QPushButton *> &extra = {});
  // The option group's choice changed (a click or SetOption).
  virtual void OptionChanged() {}
  // Runs fn whenever the user types into edit (every key but Enter).
  static void OnTyped(QLineEdit *edit, const std::function<void()> &fn);
  // Makes edit the computed field (read only, "计算得出") or an input showing text.
  static void SetComputed(QLineEdit *edit, bool computed, const QString &text);
  // The number typed into edit; false when the text is not one.
  static bool NumberOf(const QLineEdit *edit, double &value);
  // Runs a model computation; a value it refuses is shown and answers false.
  bool Compute(const std::function<void()> &fn);
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QButtonGroup *m_options = nullptr;
};
