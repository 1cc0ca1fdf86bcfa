#pragma once
// The check of an account name typed into a window (a new-account wizard, an
// overview page) before the account is saved: what the account's save would refuse,
// said in the window's own words.
#include <QString>

class TStdAcct;

// The name as the account's save stores it: trimmed and cut to TStdAcct::NameMaxLen
// GBK bytes.
QString SavedAcctName(const QString &typed);

// The texts of the two refusals (each window words them its own way).
struct TAcctNameTexts {
  QString Empty;  // nothing is left once the blanks are trimmed
  QString Taken;  // another account has the name as it would be saved
};

// Why typed cannot be the name of acct, in the caller's texts; empty when it can.
QString AcctNameRefusal(TStdAcct &acct, const QString &typed, const TAcctNameTexts &texts);
