#pragma once
// The base of the two trading-fee dialogs (the system rates and a stock account's own
// rates): the Shanghai and Shenzhen A-share grids (fee rows 1 to 4 and 5 to 8) and the
// B-share fields (rows 9 and 10), filled from the book's fee calculator, checked in a
// given order (a number of 0 or more in every shown field) and stored with at most
// eight decimals. A field the dialog does not show keeps its stored value.

#include "BondCalc.h"
#include "DialogForm.h"

#include <QList>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// One field of the dialogs: a grid cell or an edit.
struct TFeeField {
  QTableWidget *Grid = nullptr;
  int Row = 0, Column = 0;
  QLineEdit *Edit = nullptr;
  QString Text() const;
  void SetText(const QString &text) const;
};

class TFeeRatesForm : public TDialogForm {
  Q_OBJECT
public:
  explicit TFeeRatesForm(QWidget *parent = nullptr);

  // Fills every field from the rows that apply to account (0: the system rates).
  void LoadRates(int account);
  // The first field in order whose text is no number of 0 or more refuses (its page
  // shown, its cell or field focused); true when all pass.
  bool CheckFields(const QList<TFeeField> &order);
  // The rows as the shown fields give them over the rows stored for account; the
  // other fields keep their stored values; then saved. False when the save failed.
  bool StoreRates(int account, bool aShares, bool shBShares, bool szBShares);

  // The value a field's text stores: cut to eight decimals, 0 when it writes no number.
  static double StoredValue(const QString &text);

  // The cells of a grid, column by column, each row by row.
  static QList<TFeeField> GridOrder(QTableWidget *grid);
  static TFeeField Field(QLineEdit *edit) { return TFeeField{nullptr, 0, 0, edit}; }

  QTableWidget *Grid1;  // 沪市A股, rows 1 to 4: YHSL, YJFL, ZDYJ, FJF, GHF
  QTableWidget *Grid2;  // 深市A股, rows 5 to 8: YHSL, YJFL, ZDYJ, FJF
  QLineEdit *edYinHua1, *edYongJin1, *edMinYongJin1, *edJiesuan1, *edJiaoYi1;                 // row 9
  QLineEdit *edYinHua2, *edYongJin2, *edMinYongJin2, *edJiesuan2, *edJiaoYi2, *edMaxJiesuan;  // row 10
  QGroupBox *ShGroup;
  QGroupBox *SzGroup;
  QLabel *TransferNote;
  QPushButton *btnOK;
  QPushButton *btnCancel;
  QPushButton *btnHelp;

protected:
  // The layout of the buttons, for the subclasses to place.
  QHBoxLayout *ButtonRow();

private:
  QTableWidget *MakeGrid(const char *name, const QStringList &headings, int firstRow);
  QLineEdit *MakeEdit(QWidget *parent, const char *name);
  QHBoxLayout *m_buttons;
};
