#pragma once
// What the exchange-transfer dialog (TCurrChgXferDlgFm) and the foreign-exchange trade
// dialog (TCurrExchangeDlgFm) share: an amount paid in one currency and one received in
// another, the rate between them quoted per 100 units (TRateLine), and the person.
// Leaving a typed amount fills the other one when it is 0 or less; the two amounts are
// saved as typed, the rate only fills an amount. The checks of the rate and the amounts
// follow the dialog's own checks of its accounts or currencies.
//
// A dialog of the family adds its own rows, then AddExchangeRows (amounts, rate line,
// person and description, in that order), and says what it chooses: the accounts or
// currencies it resets, shows, checks and fills (the *Choices functions), when an amount
// may be filled (CanFillAmount) and which currencies the rate line quotes
// (UpdateRateLine).

#include "TransDlgFm.h"

class QLabel;
class TKVCalcuEdit;
class TKVDropDownList;
class TXfer;

namespace TransDlg {

class TRateLine;

// The receiving amount for a paying amount at a factor, and back; 0 when it cannot be
// filled (factor 0 or a result beyond an amount).
Money ReceivedAt(Money paid, double factor);
Money PaidAt(Money received, double factor);

class TExchangeDlgBase : public TTransDlgFm {
  Q_OBJECT
public:
  // The captions and texts one dialog of the family gives its shared rows.
  struct TExchangeTexts {
    const char *outCaptionName;  // object name of the paying amount's caption
    QString outCaption, inCaption;
    QString between;  // the caption between the two amounts; empty: a gap
    const char *rateEmpty, *rateRefused;
  };

  void ResetForNew() override;
  bool ValidateInput() override;
  bool FillTransaction() override;
  // After a currency changed: the currencies of the rate line and the amount captions.
  virtual void UpdateRateLine() = 0;
  // Leaving an amount field fills the other one when it is 0 or less.
  void AmountOutLeft();
  void AmountInLeft();

  QLabel *LbOutCurr = nullptr;
  TKVCalcuEdit *edAmountOut = nullptr;
  QLabel *LbInCurr = nullptr;
  TKVCalcuEdit *edAmountIn = nullptr;
  TRateLine *RateLine = nullptr;
  TKVDropDownList *selPerson = nullptr;

protected:
  TExchangeDlgBase(int transType, TExchangeTexts texts, QWidget *parent);

  // Lays out the amounts, the rate line, the person and the description below the
  // dialog's own rows; answers the caption between the amounts (nullptr for a gap).
  QLabel *AddExchangeRows();
  bool ShowTransaction(TStdTransaction &trans) override;

  // The dialog's accounts or currencies: set for a new entry, shown from a stored one
  // (AcctID is its paying account), checked before the shared checks, and copied.
  virtual void ResetChoices() = 0;
  virtual void ShowChoices(const TXfer &xfer) = 0;
  virtual bool ValidateChoices() = 0;
  virtual void FillChoices(TXfer &xfer) = 0;
  // Leaving a typed amount may fill the other one.
  virtual bool CanFillAmount() const = 0;

private:
  void AmountLeft(TKVCalcuEdit *left, TKVCalcuEdit *other, bool multiply);
  bool CheckExchangeFields();

  int m_transType;
  TExchangeTexts m_texts;
  bool m_typed = false;
};

}  // namespace TransDlg
