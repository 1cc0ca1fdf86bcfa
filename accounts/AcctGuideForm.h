#pragma once
// The base form of the new-account wizards. A wizard builds its pages (most take the
// basic page TAcctBasicPage and the opening page TAcctOpeningPage, adding their hints
// and rows of their kind) and hands them to AttachPages; it checks its fields when
// Finish is pressed (CheckGuideData: the first failure refuses with Refuse, which
// shows the message, moves to the page of the field and focuses it), then saves
// (SaveGuideData: the pages store into the account, SaveAccount writes it). The account
// and its opening balance are written in one database transaction: both or neither. Every
// wizard runs through the one ExecuteGuide; a wizard says only how a run starts
// (PrepareGuide) and what follows it (AfterClose). A refused save is shown to the user and the
// wizard stays open with its input; only a save that succeeded closes it.

#include "AcctServices.h"
#include "GuideDlg.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QLabel;
class QStackedWidget;
class TKVCalcuEdit;
class TKVDropDownList;
class TStdAcct;

// What a new account starts with: booked only when the amount is not 0.
struct TOpeningBalance {
  Money Amount;        // with its own sign
  QDate OpenDate;
  int PersonID = 0;
  int FundingAcct = 0;  // 0: a balance adjustment; else a transfer from this account
  // A fixed deposit's opening is always a deposit transfer (type 8), from the funding
  // account or from none.
  bool AsDeposit = false;
};

class TAcctGuideForm : public TGuideDlg, public TAcctGuideMain {
  Q_OBJECT
public:
  explicit TAcctGuideForm(QWidget *parent = nullptr);

  // TAcctGuideMain: the shell runs a wizard through ExecuteGuide.
  int Run(int option) override { return ExecuteGuide(option); }

  // Checks the fields in the wizard's fixed order; false after showing the first failure.
  virtual bool CheckGuideData() { return true; }
  // Saves the account (and its opening transaction); false when nothing was saved.
  virtual bool SaveGuideData() { return false; }
  // Runs the wizard: prepares a fresh run (PrepareGuide), shows it modally, lets it finish
  // what the user asked for besides the account (AfterClose) and answers the new
  // account's id; 0 only when the wizard was closed without saving.
  int ExecuteGuide(int startMode);
  // The defaults of a fresh run, set before the wizard is shown; startMode is what the
  // caller asked for (a page, a kind of loan), which most wizards do not read.
  virtual void PrepareGuide(int startMode = 0) = 0;
  // What a wizard does once it closed, saved or not (another wizard for a linked account).
  virtual void AfterClose() {}
  // Check, save, close. A refused save keeps the wizard open.
  void WizardCtrlFinishClick();
  using TDialogForm::Refuse;

  // Puts the hint picture into target when name is "Light" (letter case ignored).
  void LoadGuidePicture(const QString &name, QLabel *target) const;
  int NewID() const { return m_newID; }
  // The account a wizard started by another wizard links the new account to (the asset
  // of a new loan, the loan of a new asset); 0 when it runs on its own. Set it before
  // ExecuteGuide.
  void SetHandedInAcct(int acctID) { m_handedInAcct = acctID; }
  int HandedInAcct() const { return m_handedInAcct; }

  // The text of the opening transaction of an account.
  static QString OpeningText(const QString &acctName);
  // The warning shown when the book refused the new account.
  static QString SaveRefusedText();
  // Fills list with the accounts that can pay for a new account of the currency (cash,
  // bank, stocks, bonds, funds and foreign exchange without a linked cash account) after
  // the none entry; the account chosen before stays chosen when it is still listed.
  static void LoadFundingList(TKVDropDownList &list, int currency);
  // The amount an edit shows, as stored: its text is first written in its display
  // format, so what is saved is what the user sees.
  static Money AmountShown(TKVCalcuEdit &edit);

  QLabel *imgLight;  // the hint picture the pages copy
  QWidget *pnlLeft;  // the picture strip on the left
  QLabel *imgLeft;

protected:
  void SetNewID(int id) { m_newID = id; }
  // Refuse for a check that names the page: page is shown when no field is given.
  bool Refuse(const QString &message, int page, QWidget *field);
  // Puts the pages, in order, into a page book ("Notebook1") beside the picture strip
  // and lets the bar drive it; answers the book.
  QStackedWidget *AttachPages(const QList<QWidget *> &pages);
  // Goes back to the first page.
  void FirstPage();
  // Writes acct, then alsoWrite (the wizard's own rows of the saved account, such as a
  // reminder setting), then its opening transaction, in one transaction. On success
  // NewID is the account's id; on failure nothing is written and acct is unsaved again.
  bool SaveAccount(TStdAcct &acct, const TOpeningBalance &opening,
                   const std::function<bool(const TStdAcct &)> &alsoWrite = {});

private:
  int m_newID = 0;
  int m_handedInAcct = 0;
};

// Books the opening transaction of a saved account (nothing for an amount of 0):
// a balance adjustment, or a transfer from the funding account. False when the
// transaction save was refused.
bool BookOpeningBalance(const TStdAcct &acct, const TOpeningBalance &opening);
