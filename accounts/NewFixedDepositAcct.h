#pragma once
// The wizard of a new fixed-deposit account, "新建定期账户": the first page picks one of
// the six deposit types; Next shows the data page of the type (lump sum, instalments or
// 定活两便), whose Next reads as Finish. While the user types, the page computes the end
// date, looks up the rate of the book's rate table and computes the maturity sum (and
// the current balance of the instalment types). Finish checks the page, computes the
// figures once more from what the page shows, and writes the account, its schedules
// and the opening deposit transfer in one database transaction.
//
// A term with no rate in the table leaves the rate field empty ("no rate known") and
// the maturity sum empty; the user types the rate, and Finish refuses without one.

#include "AcctGuideForm.h"

#include <QDate>
#include <memory>
#include <optional>

class QLineEdit;
class QRadioButton;
class QWidget;
class TFixedDepositAcct;
class TFixedDepositPage;

class TNewFixedDepositAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TNewFixedDepositAcct(QWidget *parent = nullptr);
  ~TNewFixedDepositAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The defaults of a fresh run; the run calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;

  // A start date a term of months may start on: after 1900-01-01 and no later than
  // 9999-12-31 moved back by the months.
  static bool StartDateAcceptable(const QDate &start, int months);
  // The yearly rate in percent of the longest rate period not above the months of the
  // deposit type's rate table in the currency; none when the table has no such row.
  static std::optional<double> LookupRatePercent(int months, int depositType, int currency);
  // A yearly rate in percent as the rate fields show it: up to six decimals, no
  // trailing zeros.
  static QString RateText(double percent);
  // The rate in percent a rate field holds; none when it is empty or no number.
  static std::optional<double> RateOfField(const QLineEdit &edit);
  // Why the rate a field holds cannot be kept (the book's rule); empty when it can or
  // when the field holds no number.
  static QString RateFieldRefusal(const QLineEdit &edit);
  // Has the rate field refuse a rate the book cannot keep as soon as it is left: the
  // book's message, the typed text kept, the focus back on the field.
  static void GuardRateField(QLineEdit &edit);
  // The money already in an instalment deposit on today.
  static Money InstalmentBalance(int depositType, Money monthly, int months, const QDate &start, const QDate &end,
                                 const QDate &today);

  // The ticked deposit type (0-5) and the page it is entered on.
  int TickedType() const;
  TFixedDepositPage *PageOfType(int depositType) const;

  QRadioButton *rbZCZQ, *rbCbqx, *rbLCZQ, *rbZclq, *rbDhlb, *rbJycx;
  TFixedDepositPage *zczq, *lczq, *dhlb;
  QWidget *Sel;

private:
  void NextFromSel(bool &allowChange);
  void BackToSel(bool &allowChange);
  void PrepareTypePage(int depositType);
  // End date and rate (when the term, unit, start or currency changed), then the sums.
  // False when the start date was refused.
  bool RefreshTerms(TFixedDepositPage *page, QWidget *sender);
  void RefreshSums(TFixedDepositPage *page);
  void ApplyRemindRule(TFixedDepositPage *page);
  void LoadFundingList(TFixedDepositPage *page);
  void LoadGroupLists();
  std::optional<double> RateShown(const TFixedDepositPage *page) const;
  void ConnectPage(TFixedDepositPage *page);

  std::unique_ptr<TFixedDepositAcct> m_acct;
  int m_type = 0;
  bool m_refreshing = false;
};
