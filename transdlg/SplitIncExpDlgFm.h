#pragma once
// "分拆收支": one payment of an account split over several categories, each line an
// income or an expense with its own description. The grid has 30 lines and grows to
// hold a stored split with more, so that none of its lines is lost. The total counts
// exactly the lines that will be saved; a line with an amount but no category is
// pointed out and refused, never dropped.

#include "TransDlgFm.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TCategory;
class TKVDropDownList;
class TKVTreeCloumDropDownList;

namespace TransDlg {

class TSplitIncExpDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TSplitIncExpDlgFm(QWidget *parent = nullptr);
  ~TSplitIncExpDlgFm() override;

  static constexpr int GridLines = 30;
  enum Column { ColSequ, ColCateId, ColInc, ColExp, ColDesp };

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  void AfterSave(bool saved) override;
  void ApplyTheme() override;

  // Empties the grid to its 30 numbered lines (more when rows asks for more).
  void ResetGrid(int rows = GridLines);
  // The category of a line (0: none); the cell shows its name.
  void SetRowCategory(int row, int category);
  int RowCategory(int row) const;
  // Types an amount into a cell as the user does: the sign and the other column follow.
  void SetAmountText(int row, int column, const QString &text);
  // The signed amount of a line: the income, else minus the expense.
  Money RowAmount(int row) const;
  // The total of the lines that will be saved.
  Money Total() const;
  void ShowTotal();
  // Opens the category list over the line's category cell.
  void PickCategory(int row);

  TKVDropDownList *SelAcct;
  TKVDropDownList *SelPerson;
  QTableWidget *dxTreeList;
  QLabel *Label1;
  QLineEdit *EditTotal;
  QPushButton *BtnClear;
  TKVTreeCloumDropDownList *SelCate;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  // The amount of a cell; false for a text that is no amount (empty counts as 0).
  bool CellAmount(int row, int column, Money &amount) const;
  void AmountEdited(int row, int column);
  void ShowTotalCaption();
  QString CategoryText(int category) const;
  std::unique_ptr<TCategory> m_category;
  QList<int> m_used;  // the categories of the lines last saved
  bool m_filling = false;
};

}  // namespace TransDlg
