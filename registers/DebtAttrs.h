#pragma once
// The overview rows of a loan account: the parties, the terms and the plan of
// repayment, captioned by the loan's direction (money lent or borrowed) and its mode;
// the rows of the plan show only for a loan repaid in instalments. The loan's terms are
// written through its own setters, one edited row at a time, and the loan may refuse
// them; the parties and texts are assigned and saved with the account.
#include "AcctAttrTable.h"

class TDebtAcct;

// The rows the loan register looks for.
enum class TLoanAttr { None, Corpus, Times, AheadDays, PayFreq, PayMode, BeginDate, Rate, RemainTimes, InterestLeft };

namespace DebtAttrs {
const TAcctAttrTable &Attrs();
const TAcctAttrTable &State();
// Money lent (a remaining principal of 0 or more) or borrowed.
bool IsLent(const TDebtAcct &loan);
// The names of the pay modes, 0 "不定" to 2 "等额本金".
QString ModeName(int mode);
// A whole number typed into a row; fallback when it is none.
int NumberOf(const QString &text, int fallback);
// The principal typed into "初始本金", signed as the loan's (none: false).
bool TypedCorpus(const TDebtAcct &loan, const QString &text, Money &corpus);
}  // namespace DebtAttrs
