/*
 * Refuses a typed account name that is empty or taken, judged in its trimmed and cut form, not as
 * typed.
 */
#include "AcctName.h"

#include "StdAcct.h"
#include "Gbk.h"

QString SavedAcctName(const QString &typed) { return MBCopy(typed.trimmed(), 1, TStdAcct::NameMaxLen); }

QString AcctNameRefusal(TStdAcct &acct, const QString &typed, const TAcctNameTexts &texts)
{
  const QString name = SavedAcctName(typed);
  if (name.isEmpty())
    return texts.Empty;
  if (acct.NameExists(name))
    return texts.Taken;
  return {};
}
