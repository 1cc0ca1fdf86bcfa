#pragma once
// What the entry dialogs of a stock account share: the stock account, the optional
// cash account, the security and the person lists with their add-new entries, how the
// security list follows the chosen account (the securities of the account's market,
// or those the account holds), the reset for a new entry and the fill from a stored
// one, the checks of account, currency and security, and the confirmation when more
// is taken out than the account holds.
//
// TStockTradeDlgBase adds the price, quantity and amount of a trade and the rule of
// derived amounts: a change of price or quantity marks the amounts dirty, leaving the
// field recomputes them, and a save never goes ahead with amounts computed from an
// earlier price or quantity (it recomputes first, or refuses when it cannot).

#include "TransDlgFm.h"
#include "sdObject.h"

#include <functional>

class TKVCalcuEdit;
class TKVDropDownList;
class TStockTrans;

namespace TransDlg {

// The display formats of the trade fields: prices three decimals, shares whole units.
inline constexpr char StockPriceFormat[] = "0.000";
inline constexpr char StockQuantityFormat[] = "0";

// What differs between the dialogs of the investment account kinds: the accounts
// offered, the captions of the account and object rows and the refusals when none is
// chosen.
struct TInvestDlgKind {
  int AcctKind;
  const char *AcctCaption;
  const char *CodeCaption;
  const char *NoAcct;
  const char *NoCode;
  int UnitDecimals;  // the places a holding is counted to
};
inline constexpr TInvestDlgKind StockDlgKind{8, "证券账户", "证券代码", "请选择一个证券账户", "请选择证券代码", 0};

class TStockDlgBase : public TTransDlgFm {
  Q_OBJECT
public:
  // Which securities the security list offers.
  enum class TCodeList { Market, Held };

  TStockDlgBase(int transType, TCodeList codeList, bool withFundAcct, bool codeAddNew, QWidget *parent = nullptr);
  ~TStockDlgBase() override;

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;

  // Refills the security list for the chosen account and chooses the model object's
  // security again; then refills the cash-account list.
  void ReloadAccountLists();
  int TransType() const { return m_type; }

  TKVDropDownList *selInvestAcct;
  TKVDropDownList *selFundAcct = nullptr;
  TKVDropDownList *selCode;
  TKVDropDownList *selPerson;

protected:
  // The rows of account, cash account and security; a dialog adds its own rows after
  // them, then AddPersonRow and AddDescriptionRow.
  void AddAccountRows();
  void AddPersonRow();

  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

  // The dialog's own fields: the declared ones (DeclareField), and what a dialog adds.
  virtual void ShowAmounts(TStdTransaction &trans) { ShowFields(trans); }
  virtual void ClearAmounts() { ClearFields(); }
  virtual bool ValidateAmounts() { return CheckFields(); }
  virtual void FillAmounts(TStdTransaction &trans) { FillFields(trans); }
  // Runs after the account list closed on another account.
  virtual void AccountChanged() { ReloadAccountLists(); }
  // The account kind of the dialog, its captions and refusals.
  virtual const TInvestDlgKind &Kind() const { return StockDlgKind; }
  // Refills the object list for the chosen account and chooses the model's object.
  virtual void ReloadCodeList();
  // The object a stored entry keeps in a list of held objects while its account is
  // chosen; 0 for a new entry or another account.
  int KeptSecurity() const;

  // The value of a field's text at the given number of decimals.
  static double ValueAt(const TKVCalcuEdit &edit, int decimals);
  // Declares edit as the whole units an entry moves in or out (of a transfer or a trade):
  // "请输入数量" when empty, "数量不能为零和负数" when not above 0.
  void DeclareUnitsMoved(TKVCalcuEdit *edit, const char *caption);

  // Runs changed when the value of edit, at decimals, differs from the one before: a
  // text that only shows the same value in the field's format is no change.
  void OnValueChange(TKVCalcuEdit *edit, int decimals, std::function<void()> changed);

  // What the model object holds (also for a stored transfer in or out).
  int ModelAccount() const;
  int ModelSecurity() const;
  // A dialog whose type takes units out: the units typed and their field. Taking out
  // more than the chosen account holds of the chosen object asks before the save.
  virtual Money UnitsOut() const { return Money(); }
  virtual QWidget *UnitsField() const { return nullptr; }

private:
  void ReloadFundAccts();
  void AddNewSecurity(int &newId, bool &show);
  int m_type;
  TCodeList m_codeList;
  bool m_codeAddNew;
  bool m_editing = false;
  int m_storedAcct = 0;
  int m_storedSecurity = 0;
};

class TStockTradeDlgBase : public TStockDlgBase {
  Q_OBJECT
public:
  // quantityDecimals: the places the quantity is kept to (0 whole units; face values 2).
  TStockTradeDlgBase(int transType, TCodeList codeList, bool codeAddNew, QWidget *parent = nullptr,
                     int quantityDecimals = 0);

  bool ValidateInput() override;

  // Set by every change of price or quantity (and of what the dialog binds to it),
  // cleared after a recomputation.
  bool AmountsDirty = false;

  TKVCalcuEdit *edPrice;
  TKVCalcuEdit *edQuantity;
  TKVCalcuEdit *edCashSum;

  // The price and quantity as their fields show them once left.
  double PriceOf() const;
  Money QuantityOf() const;
  Money UnitsOut() const override { return QuantityOf(); }
  QWidget *UnitsField() const override;

protected:
  // Declare the trade's fields in the order they are checked: the price (three
  // decimals) and the quantity, both above 0, then the amount "金额" that follows them
  // (empty: none, an empty amount reads 0).
  void DeclarePrice(const char *caption, const char *empty, const char *refused);
  void DeclareQuantity(const char *caption, const char *empty, const char *refused);
  void DeclareCashSum(const char *empty, const char *refused, TFieldRule rule);
  // Those of a stock trade: price, "数量/总面值" and the amount.
  void DeclareStockTrade(const char *priceCaption, const char *amountEmpty, const char *amountRefused,
                         TFieldRule rule);
  void ShowAmounts(TStdTransaction &trans) override;
  void ClearAmounts() override;
  // Recomputes the derived amounts from price and quantity: true when done or when
  // nothing is to be computed, false when the computation failed (fields unchanged).
  // Here: amount := price x quantity / PriceUnit, written when not negative.
  virtual bool RecalcAmounts();
  virtual int PriceUnit() const { return 1; }
  // Runs RecalcAmounts while AmountsDirty is set and clears the flag when it worked.
  void edPriceExit();
  // Marks the amounts dirty on a change the user or the code made.
  void edPriceChange();
  // A save whose amounts follow an earlier price or quantity recomputes first.
  bool DerivedCurrent() override;
  // A fee typed by hand moves the amount by the difference to feeOnEnter (ten-
  // thousandths): up on a purchase, down on a sale, only while the amounts are dirty and
  // the result stays above 0. True when the amount was moved.
  bool MoveAmountByFee(const TKVCalcuEdit &fee, qint64 feeOnEnter, bool sale);

  bool m_priceDirty = false;  // price or quantity changed since the last recomputation
  int m_quantityDecimals = 0;
};

}  // namespace TransDlg
