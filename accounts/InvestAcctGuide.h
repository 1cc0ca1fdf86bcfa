#pragma once
// The base of the stock, treasury-bond and open-end fund wizards: the basic page, the
// opening page with the money source (TAcctSourcePage) and a summary to confirm
// ("Last"), rebuilt each time the opening page is left with Next. The funding list
// follows the currency of the account's trades; the account and its opening balance
// (only when the account funds itself) are written together.

#include "AcctGuideForm.h"
#include "AcctSourcePage.h"

#include <memory>

class QPlainTextEdit;
class QStackedWidget;
class TAcctBasicPage;

class TInvestAcctGuide : public TAcctGuideForm {
  Q_OBJECT
public:
  ~TInvestAcctGuide() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The defaults of a fresh run; the run calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;
  // The summary of page "Last", one line per field.
  QString SummaryText() const;

  TAcctBasicPage *BasicPage;
  TAcctSourcePage *SourcePage;
  QPlainTextEdit *edtResult;
  QStackedWidget *Notebook1 = nullptr;

protected:
  TInvestAcctGuide(std::unique_ptr<TStdAcct> acct, const TAcctSourcePage::Options &options, const QString &summaryTitle,
                   QWidget *parent);
  // Puts the three pages into the book; a wizard calls it after adding its own rows.
  void AttachInvestPages();
  // The currency of the account's trades, and its name.
  virtual int TradeCurrency() const;
  virtual QString TradeCurrencyName() const;
  // Refills the funding list for the trade currency and names it behind the amount.
  void FollowTradeCurrency();
  // The wizard's own defaults, checks (after the name's) and fields.
  virtual void PrepareOwn() {}
  virtual bool CheckOwn() { return true; }
  virtual void StoreOwn(TStdAcct &acct) { (void)acct; }
  // Summary lines of the wizard's own between the owner and the currency.
  virtual QStringList OwnSummaryLines() const { return {}; }
  // Summary lines of the wizard's own at the end.
  virtual QStringList OwnTailLines() const { return {}; }
  TStdAcct &Acct() const { return *m_acct; }

private:
  std::unique_ptr<TStdAcct> m_acct;
  int m_kind;
  QString m_summaryTitle;
};
