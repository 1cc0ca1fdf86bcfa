#pragma once
// The currency-exchange transfer dialog (type 6): money paid out of an account in one
// currency and received in an account of another, at a rate quoted per 100 units
// (TRateLine). Each side takes its account's currency; the two amounts are saved as
// typed, the rate only fills an amount left at 0.

#include "TransDlgFm.h"

class QLabel;
class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

class TRateLine;

inline constexpr char ChgRateRefusedText[] = "兑换牌价不能为零和负数";

// The receiving amount for a paying amount at a factor, and back; 0 when it cannot be
// filled (factor 0 or a result beyond an amount).
Money ReceivedAt(Money paid, double factor);
Money PaidAt(Money received, double factor);

class TCurrChgXferDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TCurrChgXferDlgFm(QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  // After either account changed: the currencies, the amount captions and the rate in
  // direction 1.
  void UpdateRateLine();
  // Leaving an amount field fills the other one when it is 0 or less.
  void AmountOutLeft();
  void AmountInLeft();

  TKVDropDownList *selAcctOut;
  TKVDropDownList *selAcctIn;
  QLabel *LbOutCurr;
  TKVCalcuEdit *edAmountOut;
  QLabel *Label3;
  QLabel *LbInCurr;
  TKVCalcuEdit *edAmountIn;
  TRateLine *RateLine;
  TKVDropDownList *selPerson;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  bool m_typed = false;
};

// The checks of the rate and the two amounts the exchange dialogs share, in their
// order; rateRefused is the dialog's own text for a rate of 0 or less.
bool CheckExchangeFields(TTransDlgFm &dlg, TRateLine &rate, const char *rateEmpty, const char *rateRefused,
                         TKVCalcuEdit *out, TKVCalcuEdit *in);
// Fills the other amount after leaving one (see TCurrChgXferDlgFm::AmountOutLeft).
void CompleteAmount(TKVCalcuEdit *left, TKVCalcuEdit *other, double factor, bool multiply);

}  // namespace TransDlg
