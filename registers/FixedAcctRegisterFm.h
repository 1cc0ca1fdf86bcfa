#pragma once
// The register of fixed-deposit accounts, "定期账户明细": the deposits, withdrawals,
// interest and maturities of the account with the running balance. Nothing is typed
// into its grid (whatever the grid-entry setting says): every transaction goes through
// the deposit, withdrawal and maturity dialogs. The overview page shows and edits the
// deposit's terms by its deposit kind.
#include "DealFm.h"

class QLabel;

class TFixedAcctRegisterFm : public TDealFm {
  Q_OBJECT
public:
  explicit TFixedAcctRegisterFm(QWidget *parent = nullptr);

  QLabel *lblAcctType = nullptr;

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  QString TotalCaption(TRegTotal total) const override;
  // The person and the description are kept in the list, not shown.
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool AllowsGridEntry() const override { return false; }
  void AddByDialog() override { NewTransactionOfType(8); }
  void LoadAttributesPage() override;
  void LayoutDetailPanel() override;
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;

private:
  void StateEdited(int row);
};
