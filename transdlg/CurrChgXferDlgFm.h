#pragma once
// The currency-exchange transfer dialog (type 6): money paid out of an account in one
// currency and received in an account of another (TExchangeDlgBase). Each side takes
// its account's currency.

#include "ExchangeDlgBase.h"

namespace TransDlg {

inline constexpr char ChgRateRefusedText[] = "兑换牌价不能为零和负数";

class TCurrChgXferDlgFm : public TExchangeDlgBase {
  Q_OBJECT
public:
  explicit TCurrChgXferDlgFm(QWidget *parent = nullptr);

  // After either account changed: the currencies, the amount captions and the rate in
  // direction 1.
  void UpdateRateLine() override;

  TKVDropDownList *selAcctOut;
  TKVDropDownList *selAcctIn;
  QLabel *Label3;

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
