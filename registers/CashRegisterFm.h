#pragma once
// The register of the money accounts (cash, current deposit, credit card, cheque):
// every transaction of the account in its currency with the running balance, incomes
// and expenses entered by dialog or, with grid editing on, typed into the grid.
#include "DealFm.h"

class QLabel;
class TMonthPiePanel;

class TCashRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TCashRegisterFm(QWidget *parent = nullptr);

  QLabel *lblAcctType = nullptr;
  QMenu *OtherMenu = nullptr;
  TMonthPiePanel *pnlPie = nullptr;
  QMenu *ChangeTypeMenu = nullptr;
  // "活动类型改为": opens the row's transaction in the dialog of the type; the dialog's
  // answer, -1 when none opened.
  int ChangeTransType(int type);

protected:
  QVector<TRegCol> GridColumns() const override;
  QString TotalCaption(TRegTotal total) const override;
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool CanEditRow(int transType) const override { return transType == 1 || transType == 2; }
  bool ValidateGridRow(const TGridRowEdit &edit, QString &reason) override;
  qint64 SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason) override;
  QVector<TRegCol> InitGridColumnInfo() const override { return {TRegCol::Inc, TRegCol::Exp}; }
  bool CellButtonClick(const QModelIndex &cell, QChar search) override;
  int TabColumn(const QModelIndex &cell) override;
  void AddByDialog() override { NewTransactionOfType(1); }
  void LoadAttributesPage() override;
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;

private:
  // The category list under the row's category cell; a different pick goes into the row
  // with the type it gives (income or expense).
  void PickCategory(int row, QChar search = QChar());
  // The stored descriptions under the description cell.
  void PickDescription(int row, QChar search = QChar());
  void BuildChangeTypeMenu();
};
