#pragma once
// The foreign-exchange trade dialog (type 5): one currency sold for another inside one
// foreign-exchange account, at a rate quoted per 100 units (TRateLine). Selling and
// buying the same currency is allowed (the rate is then 100).

#include "TransDlgFm.h"

class QLabel;
class TKVCalcuEdit;
class TKVDropDownList;

namespace TransDlg {

class TRateLine;

inline constexpr char ForexRateRefusedText[] = "外汇牌价不能为零和负数";

class TCurrExchangeDlgFm : public TTransDlgFm {
  Q_OBJECT
public:
  explicit TCurrExchangeDlgFm(QWidget *parent = nullptr);

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  // After either currency changed: the amount captions and the rate in direction 1.
  void UpdateRateLine();
  void AmountOutLeft();
  void AmountInLeft();

  TKVDropDownList *selAcct;
  TKVDropDownList *selCurrOut;
  TKVDropDownList *selCurrIn;
  QLabel *LboutCurr;
  TKVCalcuEdit *edAmountOut;
  QLabel *LbInCurr;
  TKVCalcuEdit *edAmountIn;
  TRateLine *RateLine;
  TKVDropDownList *selPerson;

protected:
  void LoadLists(const TStdTransaction *trans) override;
  bool ShowTransaction(TStdTransaction &trans) override;
  std::unique_ptr<TStdTransaction> MakeTransaction() override;

private:
  bool BothChosen() const;
  bool m_typed = false;
};

}  // namespace TransDlg
