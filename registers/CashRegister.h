#pragma once
// The register of the money accounts (cash, current deposit, credit card, cheque):
// every transaction of the account in its currency with the running balance, incomes
// and expenses entered by dialog or, with grid editing on, typed into the grid.
#include "DealForm.h"

class QLabel;
class TMonthPiePanel;

class TCashRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TCashRegisterFm(QWidget *parent = nullptr);

  QLabel *lblAcctType = nullptr;
  QMenu *OtherMenu = nullptr;
  TMonthPiePanel *pnlPie = nullptr;

protected:
  void SetupColumns() override;
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool CanEditRow(int transType) const override { return transType == 1 || transType == 2; }
  bool ValidateGridRow(const TGridRowEdit &edit, QString &reason) override;
  qint64 SaveGridRow(const TGridRowEdit &edit, Money &amount, QString &reason) override;
  void AddByDialog() override { NewTransactionOfType(1); }
  void LoadAttributesPage() override;
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;

private:
  QString CategoryText(int row) const;
  // The category list under the row's category cell; a different pick goes into the row.
  void PickCategory(int row);
};
