#pragma once
// The base of the current-deposit and credit-card wizards: the basic page (name,
// description, owner, currency) and the bank page (online state, bank or online bank,
// number, opening, funding account) that both start with, the currency that refills
// the funding list, the details button, the fresh run's defaults and the checks of those
// two pages in their order. A wizard adds its own pages after them and its own checks
// after CheckBankFields.

#include "AcctBankPage.h"
#include "AcctGuideForm.h"

#include <QList>
#include <memory>

class QStackedWidget;
class TAcctBasicPage;

class TBankAcctGuide : public TAcctGuideForm {
  Q_OBJECT
public:
  ~TBankAcctGuide() override;

  // The defaults of a fresh run; the run calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;

  TAcctBasicPage *BasicPage;
  TAcctBankPage *BankPage;
  QStackedWidget *Notebook1 = nullptr;

protected:
  TBankAcctGuide(std::unique_ptr<TStdAcct> acct, const char *bankPageName, TAcctBankPage::Options options,
                 QWidget *parent);
  // Puts the basic page, the bank page and then pages into the book.
  void AttachBankPages(const QList<QWidget *> &pages);
  // Name, currency, online bank and online number, in this order, in the wizard's words.
  bool CheckBankFields(const QString &nameEmpty, const QString &acctNoEmpty);
  // Copies both pages into the account.
  void StoreBankFields();
  // The wizard's own defaults, after those of both pages.
  virtual void PrepareOwn() {}
  TStdAcct &Acct() const { return *m_acct; }

private:
  std::unique_ptr<TStdAcct> m_acct;
  int m_kind;
};
