#pragma once
// The register of household-goods accounts: the items bought, sold and counted, each
// row with its item, unit price, change of count and money. Nothing is typed into its
// grid: every entry goes through the goods dialogs. The overview lists the items held
// ("物品清单"); the footer shows what the goods cost and what they are worth, over the
// whole account whatever the date filter.
#include "ValueRegisterFm.h"

class TPracRegisterFm : public TValueRegisterFm {
  Q_OBJECT
public:
  explicit TPracRegisterFm(QWidget *parent = nullptr);

  // The money spent less the money received on the account's entries (0 when it
  // cannot be read).
  static Money GoodsCost(int acctID);
  // The count of every item held (over all dates) at its current value, in the
  // account's currency.
  static Money GoodsValue(int acctID, int currency);
  // "物品折旧": on the transactions page the current row's item, on the overview none;
  // elsewhere, and on an empty transactions page, nothing.
  void ShowPracDepDlgClick();

protected:
  QVector<TRegCol> GridColumns() const override;
  TRegColumnTable ColumnTable() const override;
  void OpenGridQuery() override;
  void UpdateFooterTotals() override;
  void AddByDialog() override;
  void LayoutDetailPanel() override;
  QString TotalCaption(TRegTotal total) const override;
};
