#pragma once
// The base of the household-goods dialogs (purchase, sale, stock-taking): the goods
// account, the price and the count of one household item, and in purchase and sale
// the money and the paying or receiving account.
//
// The amount follows price x count only after the price or the count changed: an
// amount the user typed stays until one of them changes again (AmountsDirty), and a
// save never goes ahead with an amount computed from an earlier price or count. The
// purchase and the stock-taking make a typed kind and item, and give a picked item its
// new value, in the same database transaction as the entry itself.

#include "TransDlgFm.h"

#include <memory>

class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

class TPracItemPicker;

// Household-goods accounts.
inline constexpr quint16 PracAcctKinds = 1 << 11;

class TPracDlgBase : public TTransDlgFm {
  Q_OBJECT
public:
  enum class TKind { Buy, Sell, Check };
  explicit TPracDlgBase(TKind kind, QWidget *parent = nullptr);
  ~TPracDlgBase() override;

  void ResetForNew() override;
  bool ValidateInput() override;
  bool SaveModel(TStdTransaction &trans) override;

  // amount := price x count when that is not negative; clears AmountsDirty.
  void RecalcAmounts();
  // Leaving the price or the count: the amount follows when either changed.
  void EdPriceExit();

  TKVDropDownList *SelPracAcct;
  TKVDropDownList *SelAcct = nullptr;  // paying or receiving account (purchase, sale)
  TKVCalcuEdit *EdPrice;
  TKVCalcuEdit *edQuantity;
  TKVCalcuEdit *edAmount = nullptr;  // purchase, sale
  bool AmountsDirty = false;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  // The item boxes of the purchase and the stock-taking (nullptr in the sale).
  TPracItemPicker *Picker() const { return m_picker.get(); }
  // The goods account and, for purchase and sale, the money account of a stored entry.
  virtual int GoodsAcctOf(const TStdTransaction &trans) const = 0;
  virtual int MoneyAcctOf(const TStdTransaction &) const { return 0; }
  // Puts the item made or picked into the transaction (purchase, stock-taking).
  virtual void PutItem(TStdTransaction &trans, int itemID) { Q_UNUSED(trans); Q_UNUSED(itemID); }
  // The price, count and amount of the entry (none: cleared); AmountsDirty ends cleared.
  void ShowFigures(TStdTransaction *trans);
  // An amount computed from an earlier price or count is computed again first.
  bool DerivedCurrent() override;
  // After an item was picked: its current value as the price.
  void ItemPicked(int itemID);
  Money TypedPrice() const;
  // The item check between the accounts' and the figures' checks.
  virtual bool CheckItem();
  // Layout: a heading line across the panel, a hint with its lamp, and the date row
  // moved to the next row of the panel.
  void AddHeading(const QString &text);
  void AddHintRow(const QString &text);
  void MoveDateRowHere();

  TKind m_kind;

private:
  void DeclareFigures();
  void WatchFigure(TKVCalcuEdit *edit, double &last);
  std::unique_ptr<TPracItemPicker> m_picker;
  double m_lastPrice = 0;
  double m_lastQuantity = 0;
};

}  // namespace TransDlg
