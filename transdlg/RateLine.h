#pragma once
// The exchange rate of the currency dialogs, quoted per 100 units: "每100 <A> 兑换
// [rate] <B>" says how many units of B one gets for 100 units of A. Direction 1 quotes
// the paying currency (A) against the receiving one (B); direction 2 the other way
// round. The conversion factor is always receiving units per paying unit, and the
// stored price keeps the direction in its sign (negative for direction 2).
//
// TRateLine is the row of the transfer and trade dialogs that shows the quote: a
// caption, the first currency (a click flips the direction), the rate and the second
// currency.

#include <QString>
#include <QWidget>

class QLabel;
class TKVCalcuEdit;

namespace TransDlg {

namespace RateQuote {
// Receiving units per paying unit for a rate shown in a direction; 0 at rate 0.
double Factor(double rate, int direction);
// The transaction's Price for a rate shown in a direction.
double StoredPrice(double rate, int direction);
// The rate a stored Price shows, and the direction it is shown in.
double ShownRate(double price, int &direction);
// The rate the book's price cache gives a pair in a direction (100 for one currency),
// to four decimals.
double DefaultRate(int payCurrency, int recvCurrency, int direction);
}  // namespace RateQuote

class TRateLine : public QWidget {
  Q_OBJECT
public:
  explicit TRateLine(const QString &caption, QWidget *parent = nullptr);

  // Takes the two currencies (0 or an empty name: not chosen), shows them in direction 1
  // and, when both are chosen, the default rate of that direction.
  void SetCurrencies(int payID, const QString &payName, int recvID, const QString &recvName);
  // Shows a stored Price: its rate, in direction 2 when it is negative.
  void ShowStored(double price);
  // Swaps the two names and the direction and takes the new direction's default rate
  // (when both currencies are known); nothing when no second name is shown or both
  // names are the same. The focus goes to the rate.
  void Flip();

  int Direction() const { return m_direction; }
  double Rate() const;
  double Factor() const { return RateQuote::Factor(Rate(), m_direction); }
  double StoredPrice() const { return RateQuote::StoredPrice(Rate(), m_direction); }
  // Both currency names are shown.
  bool Quoted() const;

  QLabel *Label6;
  QLabel *LbCurr1;
  TKVCalcuEdit *edRate;
  QLabel *LbCurr2;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ShowNames();
  int m_direction = 1;
  int m_payID = 0, m_recvID = 0;
  QString m_payName, m_recvName;
};

}  // namespace TransDlg
