#pragma once
// What the entry dialogs of a treasury-bond account share: the bond account and the
// bond lists (the bonds of the account's currency, or those the account holds), and,
// for the trades, clean price and accrued interest per 100 of face value, the face
// value, the fee and the amount that follows from them.
//
// The trades keep the rule of derived amounts of the stock dialogs: a change of price,
// interest or face value marks the amounts dirty, leaving the field recomputes them,
// and a save never goes ahead with an amount computed from an earlier input.

#include "StockDlgBase.h"

namespace TransDlg {

inline constexpr TInvestDlgKind BondDlgKind{9, "债券账户", "债券名称", "请选择一个债券账户", "请选择一种债券", 2};

// Fills the bond list for a bond account: the bonds of its currency, or those it holds
// (keeping kept); empty without an account. The add-new entry (a new bond) is offered
// when addNew and an account is chosen; the bond chosen is chosen again.
void ReloadBondList(TKVDropDownList &list, int acct, bool held, int kept, bool addNew);

// Bonds brought in or taken out and the interest on them.
class TNMarketBondDlgBase : public TStockDlgBase {
  Q_OBJECT
public:
  using TStockDlgBase::TStockDlgBase;

protected:
  const TInvestDlgKind &Kind() const override { return BondDlgKind; }
  void ReloadCodeList() override;
};

class TNMarketBondTradeDlgBase : public TStockTradeDlgBase {
  Q_OBJECT
public:
  enum TField { NoField = 0, Interest = 1, Fee = 2 };

  // fields: which of accrued interest and fee the dialog has.
  TNMarketBondTradeDlgBase(int transType, TCodeList codeList, int fields, QWidget *parent = nullptr);

  TKVCalcuEdit *edInterest = nullptr;
  TKVCalcuEdit *edFee = nullptr;
  // The fee in ten-thousandths when its field got the focus.
  qint64 FeeOnEnter = 0;

  void edFeeEnter();
  void edFeeExit();

protected:
  const TInvestDlgKind &Kind() const override { return BondDlgKind; }
  void ReloadCodeList() override;
  // Declares the fields and lays out the rows in their order: accounts, bond, price,
  // interest, face value, fee, amount, person, description. The refusals of the price
  // say "全价" while the trades label the field "净价"; they stand as the users know them.
  void AddBondRows(const char *priceCaption);
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool RecalcAmounts() override;
  void FillAmounts(TStdTransaction &trans) override;

private:
  bool IsSale() const;
};

}  // namespace TransDlg
