#pragma once
// The foreign-exchange trade dialog (type 5): one currency sold for another inside one
// foreign-exchange account (TExchangeDlgBase). Selling and buying the same currency is
// allowed (the rate is then 100). Selling more of a currency than the account holds
// asks first.

#include "ExchangeDlgBase.h"

namespace TransDlg {

inline constexpr char ForexRateRefusedText[] = "外汇牌价不能为零和负数";

class TCurrExchangeDlgFm : public TExchangeDlgBase {
  Q_OBJECT
public:
  explicit TCurrExchangeDlgFm(QWidget *parent = nullptr);

  // After either currency changed: the amount captions and the rate in direction 1.
  void UpdateRateLine() override;
  bool ValidateInput() override;

  TKVDropDownList *selAcct;
  TKVDropDownList *selCurrOut;
  TKVDropDownList *selCurrIn;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;
  void ResetChoices() override;
  void ShowChoices(const TXfer &xfer) override;
  bool ValidateChoices() override;
  void FillChoices(TXfer &xfer) override;
  bool CanFillAmount() const override;
};

}  // namespace TransDlg
