#pragma once
// The pages of one sub-account of an account-group wizard. Every sub-account has a name,
// a currency, an open date, an opening balance and the account that pays it in; a page
// knows how to check its own fields, make the account it describes and write its
// section of the summary. TGroupAcctPage is the page of a current-deposit or credit-card
// sub-account; the fixed-deposit page is TGroupDepositPage.
//
// The wizard names the sub-accounts' fields after the page ("edtBaseChildName",
// "edtCurrChild1OpenBala" ...) and gives each page its texts: the heading of its summary
// section and the refusals of its name (none for a page the user may leave unnamed).

#include "AcctGuideForm.h"
#include "GroupedPage.h"

#include <QStringList>
#include <memory>

class QLineEdit;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
class TStdAcct;

struct TSubAcctTexts {
  // Next words the refusals as Finish does unless told otherwise.
  TSubAcctTexts(const QString &heading, const QString &empty, const QString &taken, const QString &nextEmpty = {},
                const QString &nextTaken = {})
    : Heading(heading)
    , Empty(empty)
    , Taken(taken)
    , NextEmpty(nextEmpty.isEmpty() ? empty : nextEmpty)
    , NextTaken(nextTaken.isEmpty() ? taken : nextTaken)
  {
  }
  QString Heading;  // of the summary section: "活期子账户1信息"
  QString Empty;    // a blank name; empty: the sub-account is optional
  QString Taken;    // a name another account has, or another sub-account of the run
  // The same refusals when Next leaves the page (where the wizard words them otherwise).
  QString NextEmpty;
  QString NextTaken;
};

class TGroupSubPage : public TGroupedPage {
  Q_OBJECT
public:
  TGroupSubPage(const char *pageName, const QString &title, const char *fieldPrefix, const TSubAcctTexts &texts,
                QWidget *parent = nullptr);

  const TSubAcctTexts &Texts() const { return m_texts; }
  bool Optional() const { return m_texts.Empty.isEmpty(); }
  bool Named() const;
  // Whether the run writes this sub-account: always when it is not optional.
  bool Wanted() const { return !Optional() || Named(); }

  // A fresh sub-account in currency: blank name, today, 0, no funding account.
  virtual void Prepare(int currency);
  // The currency was changed (by the user or by the card): the funding list follows.
  virtual void CurrencyChanged();
  // The page's own fields beyond the name; refuses through guide and answers false at the
  // first that cannot be saved.
  virtual bool CheckFields(TAcctGuideForm &guide);
  // A new account of the page's kind holding the page's fields (name, currency and what
  // the kind adds); the wizard adds owner, bank and group.
  virtual std::unique_ptr<TStdAcct> NewAcct() = 0;
  virtual TOpeningBalance Opening(int personID);
  // The summary lines of the sub-account, heading first.
  virtual QStringList Section() const;

  QLineEdit *edtName;
  TKVDropDownList *edtCurrType;
  TKVDatetimePicker *edtOpenDate;
  TKVCalcuEdit *edtOpenBala;
  TKVDropDownList *edtCapital;

protected:
  // An amount field's value as the summary shows it: two decimals.
  static QString AmountText(const TKVCalcuEdit &edit);
  // The lines from the name to the funding account, with extra lines before the opening balance.
  QStringList CommonLines(const QStringList &extraBeforeBalance = {}) const;

private:
  TSubAcctTexts m_texts;
};

// A current-deposit sub-account, or a credit card with its overdraft limit.
class TGroupAcctPage : public TGroupSubPage {
  Q_OBJECT
public:
  TGroupAcctPage(const char *pageName, const QString &title, const char *fieldPrefix, const TSubAcctTexts &texts,
                 bool creditCard, QWidget *parent = nullptr);

  void Prepare(int currency) override;
  bool CheckFields(TAcctGuideForm &guide) override;
  std::unique_ptr<TStdAcct> NewAcct() override;
  QStringList Section() const override;

  TKVCalcuEdit *edtLimitation = nullptr;  // credit cards only
};
