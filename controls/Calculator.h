#pragma once
// The numeric edit with a pop-up calculator: the drop button, Down or F4 open a small
// calculator that starts at the edit's value and writes its result back. A result
// that cannot be shown (division by zero, beyond the range of an amount) resets the
// edit to 0 and opens the calculator again.
#include "Money.h"

#include <QDialog>
#include <QLineEdit>

class QLabel;
class QToolButton;

// The arithmetic of the pop-up calculator, one key at a time: digits, ".", "+", "-",
// "*", "/", "%" (percent of the first operand), "=", "N" (change sign), "B" (delete the
// last digit), "C" (clear). Operators chain from left to right.
class TCalcEngine {
public:
  // The largest magnitude a result may have: what an amount of ten-thousandths holds.
  static constexpr double MaxMagnitude = 922337203685477.0;
  // Digits an entry may have.
  static constexpr int MaxDigits = 15;

  void Start(double value);
  // False for a key the calculator does not know (and nothing changes).
  bool Press(QChar key);
  // True after "=" gave a result (also after an error).
  bool ResultTaken() const { return FResultTaken; }
  bool Error() const { return FError; }
  double Value() const;
  QString Display() const { return FError ? QStringLiteral("E") : FDisplay; }
  // The number as the calculator shows it: at most 15 significant digits, no exponent,
  // no trailing zeros.
  static QString Format(double value);

private:
  void Compute();
  void SetValue(double value);
  QString FDisplay = QStringLiteral("0");
  double FAccumulator = 0;
  QChar FPending;
  bool FNewEntry = true;
  bool FError = false;
  bool FResultTaken = false;
};

// The pop-up calculator window.
class TCalcuFm : public QDialog {
  Q_OBJECT
public:
  explicit TCalcuFm(double start, QWidget *parent = nullptr);
  ~TCalcuFm() override;
  // The calculator shown now, or none.
  static TCalcuFm *Active();
  // Presses a calculator key as its button would.
  void Press(QChar key);
  bool ErrorFlag() const { return FEngine.Error(); }
  double Result() const { return FEngine.Value(); }
  QString DisplayText() const;
  QToolButton *Button(QChar key) const;

protected:
  void keyPressEvent(QKeyEvent *event) override;

private:
  TCalcEngine FEngine;
  QLabel *FDisplay;
  QList<QPair<QChar, QToolButton *>> FButtons;
};

// Formats the value as a display format of the program's forms: "0.00", "0.0000",
// "0.######" (optional decimals), "#,##0.00" (thousands separators); a second section
// after ";" is used for negative values.
QString FormatFloat(const QString &format, double value);

// The largest magnitude one entered amount may have: twelve digits before the point, so
// that totals of many entries stay well within what an amount holds. A field never cuts
// what is typed; the form refuses a larger amount with AmountTooLargeText.
inline constexpr Money MaxEntryAmount = Money::FromRaw(9999999999999900LL);  // 999,999,999,999.99
inline constexpr char AmountTooLargeText[] = "金额太大：一笔金额不能超过 999,999,999,999.99，请重新输入。";
// Whether an amount lies within MaxEntryAmount either way.
inline bool AmountInRange(Money amount) { return amount.Raw() >= -MaxEntryAmount.Raw() && amount <= MaxEntryAmount; }

class TKVCalcuEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TKVCalcuEdit(QWidget *parent = nullptr);
  QString DisplayFormat() const { return FDisplayFormat; }
  // The number shown is written in the new form at once.
  void SetDisplayFormat(const QString &format);
  bool IntegersOnly() const { return FIntegersOnly; }
  void SetIntegersOnly(bool on);
  // The number of the text, thousands separators ignored; 0 when it is none.
  double Value() const;
  void SetValue(double value);
  // Opens the calculator against the edit until a result is taken or the calculator
  // is dismissed; textChanged fires once afterwards.
  void DropDown();
  bool LastError() const { return FLastError; }
  QToolButton *DropButton() const { return FDropButton; }
  QSize sizeHint() const override;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void PlaceDropButton();
  void UpdateValidator();
  QString FDisplayFormat = QStringLiteral("0.00");
  bool FIntegersOnly = false;
  bool FSelectedByClick = false;
  bool FLastError = false;
  QToolButton *FDropButton;
};
