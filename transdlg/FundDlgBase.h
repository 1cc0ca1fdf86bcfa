#pragma once
// What the entry dialogs of an open-end fund account share with the stock dialogs:
// the fund account in place of the stock account, the funds of the account's currency
// (or those the account holds) in place of the securities. Units are kept with two
// decimals, the net asset value (NAV) and the fee rate in percent with four.
//
// TFundTradeDlgBase adds the NAV, the fee rate, the units and the amount of a
// subscription, a redemption or a reinvested dividend, one of them derived from the
// others, with the rule of derived amounts of the stock trades: a change of what the
// derived figure follows marks it dirty, leaving the field computes it again, and a
// save never goes ahead with a figure computed from earlier inputs.

#include "StockDlgBase.h"

class QRadioButton;

namespace TransDlg {

inline constexpr char NavFormat[] = "0.0000";
inline constexpr char UnitsFormat[] = "0.00";
inline constexpr TInvestDlgKind FundDlgKind{10, "基金账户", "基金名称", "请选择一个基金账户", "请选择一种基金", 2};

class TFundDlgBase : public TStockDlgBase {
  Q_OBJECT
public:
  TFundDlgBase(int transType, TCodeList codeList, bool withFundAcct, bool codeAddNew, QWidget *parent = nullptr);

protected:
  const TInvestDlgKind &Kind() const override { return FundDlgKind; }
  void ReloadCodeList() override;
  // A number field with at most 12 characters in the given display format.
  TKVCalcuEdit *NumberEdit(const char *name, const char *format);
  // The row of the choice between income (RdProfit, checked) and a lower cost (RdCost).
  void AddCostChoice(QRadioButton *&rdCost, const char *costText, QRadioButton *&rdProfit, const char *profitText,
                     bool costFirst);

private:
  TCodeList m_list;
  bool m_addNew;
};

class TFundTradeDlgBase : public TFundDlgBase {
  Q_OBJECT
public:
  // withRate: the dialog has the fee-rate field (subscription, redemption).
  TFundTradeDlgBase(int transType, TCodeList codeList, bool codeAddNew, bool withRate, QWidget *parent = nullptr);

  // Set by a change of what the derived figure follows, cleared after it was computed.
  bool AmountsDirty = false;

  TKVCalcuEdit *edPrice;
  TKVCalcuEdit *edFee = nullptr;
  TKVCalcuEdit *edQuantity;
  TKVCalcuEdit *edAmount;

  double NavOf() const { return ValueAt(*edPrice, 4); }
  double RateOf() const { return edFee ? ValueAt(*edFee, 4) : 0; }
  Money UnitsOf() const { return Money::FromDouble(ValueAt(*edQuantity, 2)); }
  Money AmountOfField() const { return Money::FromDouble(ValueAt(*edAmount, 2)); }
  Money UnitsOut() const override { return UnitsOf(); }
  QWidget *UnitsField() const override;

  // Declare the trade's fields in the order they are checked: the NAV, the fee rate
  // (in percent, 0 to 100), the units and the amount; derived: computed from the others.
  void DeclareNav();
  void DeclareRate(const char *caption);
  void DeclareUnits(const char *caption, const char *empty, const char *refused, bool derived);
  void DeclareAmount(const char *caption, const char *empty, const char *refused, bool derived);

  // Computes the derived figure: true when done or when nothing is to be computed,
  // false when the computation failed (fields unchanged, the flag stays set).
  virtual bool RecalcAmounts() = 0;
  // Runs RecalcAmounts while AmountsDirty is set.
  void edPriceExit();

protected:
  // Marks the derived figure dirty when one of fields changes its value.
  void DeriveFrom(std::initializer_list<TKVCalcuEdit *> fields);
  void AccountChanged() override;
  // The fund's own rate in percent into the rate field when a fund is chosen.
  void SelBondCodeCloseUp();
  void ShowAmounts(TStdTransaction &trans) override;
  void ClearAmounts() override;
  void FillAmounts(TStdTransaction &trans) override;
  // A save whose derived figure follows earlier inputs computes it first; refuses when
  // it cannot.
  bool DerivedCurrent() override;
  // The rate the last computation used, in percent (the fund's own when none was typed).
  double m_usedRate = 0;

private:
  bool m_inputsChanged = false;
};

}  // namespace TransDlg
