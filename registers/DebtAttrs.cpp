/*
 * Defines two tables of rows through which a loan account is shown and edited, one for its terms
 * and one for its present state. Each row is a bundle of small functions: Text or Key reads the
 * loan, Set or Write puts an edited value back, Check answers with a refusal message or an empty
 * string, and Shown and Caption adapt the row to the loan. The rows receive a plain account and
 * reach the loan's fields through a cast. Where a row has both Check and Write, the two parse the
 * text alike, so they judge the same value.
 */
#include "DebtAttrs.h"

#include "AcctObjBalance.h"
#include "BookExchange.h"
#include "Clock.h"
#include "DicFill.h"
#include "LoanAcct.h"
#include "sdUtils.h"

#include <QLocale>

namespace DebtAttrs {
namespace {
// Marks the rows that read loan fields. The description, owner and currency rows go without it
// because they use only members of TStdAcct.
constexpr quint16 Loans = AcctKinds({akDebt});

// The static_cast tests nothing at run time, so the account passed in has to be a loan; a row that
// calls this must carry the Loans mask.
TDebtAcct &Loan(TStdAcct &acct) { return static_cast<TDebtAcct &>(acct); }
const TDebtAcct &Loan(const TStdAcct &acct) { return static_cast<const TDebtAcct &>(acct); }
// A loan with no pay mode has no instalments: rows about them use this as Shown, and some Check
// functions use it to skip their test.
bool Planned(const TStdAcct &acct) { return Loan(acct).PayMode != TLoanCalc::pmNone; }


// The entry for "none" is put in front with key 0, so choosing it stores 0 in the loan's field.
// Code that follows such a link tests for an id above 0 first.
TKeyStrings Accounts(quint16 kinds, int kept)
{
  TKeyStrings items;
  LoadAcctStrings(kinds, items, 3, {}, kept);
  items.prepend({QStringLiteral("<无>"), 0});
  return items;
}

// A party of the loan chosen from a pick list: the row's key, read and written.
TAcctAttr Party(const QString &name, quint16 kindsOrPersons, bool accounts, int TDebtAcct::*field)
{
  TAcctAttr row{.Name = name, .Kind = TAttrKind::Pick, .Kinds = Loans};
  // The lambdas capture by value because they run long after Party has returned. The pointer to
  // member lets one function serve the creditor, the guarantor, the asset account and the cash
  // account.
  row.Key = [field](TStdAcct &acct) { return Loan(acct).*field; };
  row.Set = [field](TStdAcct &acct, const TAttrValue &value) { Loan(acct).*field = value.Key; };
  // The list is built on each call, not once with the table, so it can follow changes in the book.
  // The flag decides whether the mask is read as account kinds or as person types.
  row.Items = [kindsOrPersons, accounts]
  { return accounts ? Accounts(kindsOrPersons, 0) : PersonChoices(kindsOrPersons, QStringLiteral("<无>")); };
  return row;
}

QString N2(Money m) { return m.Format(2, true); }
QString Day(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
}  // namespace

// The sign of the remaining principal is the loan's direction: 500 is money lent, -500 money
// borrowed.
bool IsLent(const TDebtAcct &loan) { return loan.RemainSum >= Money(); }

QString ModeName(int mode)
{
  // The position in the array is the stored mode, so the order must stay as it is. A mode outside
  // 0 to 2 gives an empty string instead of reading past the end.
  static const char *const names[] = {"不定", "等额本息", "等额本金"};
  return mode >= 0 && mode <= 2 ? QString::fromUtf8(names[mode]) : QString();
}

// Text that is empty, has a decimal point or does not fit an int yields the fallback: " 12 " gives
// 12, while "12.5" and "" give the fallback.
int NumberOf(const QString &text, int fallback)
{
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

// Thousands separators are removed before parsing. With a loan principal of -10,000, typing
// "12,000" gives -12,000; with a principal of 0 there is no direction to keep, so the sign stays
// as typed. False means the text was no amount.
bool TypedCorpus(const TDebtAcct &loan, const QString &text, Money &corpus)
{
  if (!Money::TryParse(QString(text).remove(u',').trimmed(), corpus))
    return false;
  // The row shows the principal without its sign: what is typed keeps the loan's
  // direction, so that editing the amount never turns a debt into a claim.
  if (loan.CorpusSum < Money())
    corpus = -corpus.Abs();
  else if (loan.CorpusSum > Money())
    corpus = corpus.Abs();
  return true;
}

// The table is built on the first call and shared by later ones, so its lambdas hold nothing of a
// particular account; the account comes in as an argument each time.
const TAcctAttrTable &Attrs()
{
  static const TAcctAttrTable table{
      AcctNameAttr(QStringLiteral("账户名称"), {QStringLiteral("账户名不能为空！"), QStringLiteral("账户名称重名！")}),
      {.Name = QStringLiteral("账户说明"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return acct.Description; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text.trimmed(); }},
      [] {
        // A lambda run on the spot adjusts the finished row, because Party sets a fixed name and
        // this caption has to follow the loan's direction.
        TAcctAttr row = Party(QStringLiteral("借自"), 7, false, &TDebtAcct::Creditor);
        row.Caption = [](const TStdAcct &acct) { return IsLent(Loan(acct)) ? QStringLiteral("借给") : QStringLiteral("借自"); };
        return row;
      }(),
      Party(QStringLiteral("担保人"), 7, false, &TDebtAcct::Cautionern),
      {.Name = QStringLiteral("账户所有人"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(1, QStringLiteral("<无>")); },
       .Key = [](TStdAcct &acct) { return acct.Owner; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }},
      {.Id = AttrId(TLoanAttr::Corpus),
       .Name = QStringLiteral("初始本金"),
       .Kind = TAttrKind::Currency,
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return Loan(acct).CorpusSum.Abs().Format(2); },
       .Write = [](TStdAcct &acct, const TAttrValue &value)
       {
         // The && keeps SetCorpusSum from being called with an amount that did not parse; an
         // unreadable text and a refusal by the loan both come back as false.
         Money corpus;
         return TypedCorpus(Loan(acct), value.Text, corpus) && Loan(acct).SetCorpusSum(corpus);
       },
       .Check = [](TStdAcct &acct, const TAttrValue &value)
       {
         const TDebtAcct &loan = Loan(acct);
         Money corpus;
         // Without a plan the text passes here unread, and an unreadable amount is then turned
         // down by Write.
         if (!Planned(acct))
           return QString();
         if (!TypedCorpus(loan, value.Text, corpus))
           return QStringLiteral("请输入正确的初始本金！");
         // The difference is the principal already repaid: 10,000 with 7,000 left means 3,000, so
         // 2,500 is refused and 3,000 passes. Absolute values make the same test hold for a debt
         // of -10,000 with -7,000 left.
         return corpus.Abs() < (loan.CorpusSum - loan.RemainSum).Abs() ? QStringLiteral("账户初始本金小于已付本金！")
                                                                        : QString();
       }},
      {.Name = QStringLiteral("每期还款金额"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return QStringLiteral("￥") + Loan(acct).GetPaySum().Abs().Format(2); },
       .Shown = Planned,
       .Caption = [](const TStdAcct &acct)
       {
         // With equal principal the interest share changes from payment to payment, so only the
         // principal part is a fixed amount and the caption says so.
         return Loan(acct).PayMode == TLoanCalc::pmEqualPrincipal ? QStringLiteral("每期还款本金")
                                                                    : QStringLiteral("每期还款金额");
       }},
      {.Id = AttrId(TLoanAttr::Times),
       .Name = QStringLiteral("借贷期数"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return QString::number(Loan(acct).Times); },
       .Write = [](TStdAcct &acct, const TAttrValue &value)
       {
         // The setter takes the total and the remaining count together so that the two stay in
         // step. Typing 36 with 10 stage payments made passes 36 and 26.
         const int total = NumberOf(value.Text, 0);
         return Loan(acct).SetTimesRemain(total, total - Loan(acct).StagePaymentCount());
       },
       .Check = [](TStdAcct &acct, const TAttrValue &value)
       {
         if (!Planned(acct))
           return QString();
         // A total equal to the payments already made is accepted and leaves 0 to pay.
         return NumberOf(value.Text, 0) < Loan(acct).StagePaymentCount() ? QStringLiteral("借贷期数不能小于已付期次！")
                                                                         : QString();
       },
       .Shown = Planned},
      {.Name = QStringLiteral("借入借出"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return IsLent(Loan(acct)) ? QStringLiteral("借出") : QStringLiteral("借入"); }},
      {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }},
      {.Id = AttrId(TLoanAttr::PayFreq),
       .Name = QStringLiteral("还款频率(月)"),
       .Kind = TAttrKind::Pick,
       .Kinds = Loans,
       .Items = [] { return TKeyStrings{{QStringLiteral("1"), 1}, {QStringLiteral("3"), 3}, {QStringLiteral("12"), 12}}; },
       .Key = [](TStdAcct &acct) { return Loan(acct).PayFreq; },
       .Write = [](TStdAcct &acct, const TAttrValue &value) { return Loan(acct).SetPayFreq(value.Key); },
       .Shown = Planned},
      {.Id = AttrId(TLoanAttr::PayMode),
       .Name = QStringLiteral("还款方式"),
       .Kind = TAttrKind::Pick,
       .Kinds = Loans,
       .Items = [] { return TKeyStrings{{ModeName(0), 0}, {ModeName(1), 1}, {ModeName(2), 2}}; },
       .Key = [](TStdAcct &acct) { return Loan(acct).PayMode; },
       .Write = [](TStdAcct &acct, const TAttrValue &value)
       { return Loan(acct).SetPayMode(value.Text == ModeName(0) ? 0 : value.Key); },
       .WriteAfterSave = true},
      {.Id = AttrId(TLoanAttr::BeginDate),
       .Name = QStringLiteral("借贷发生日"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return Day(Loan(acct).BeginDate); },
       .Write = [](TStdAcct &acct, const TAttrValue &value)
       { return Loan(acct).SetBeginDate(QDate::fromString(value.Text.trimmed(), QStringLiteral("yyyy-MM-dd"))); },
       .WriteAfterSave = true,
       .Check = [](TStdAcct &, const TAttrValue &value)
       {
         // A day that does not exist, such as 2024-02-30, gives an invalid date and is refused.
         // The pattern is the one Day writes, so an untouched row parses again.
         return QDate::fromString(value.Text.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid()
                    ? QString()
                    : QStringLiteral("请输入正确的借贷发生日（年-月-日）！");
       }},
      Party(QStringLiteral("资产账户"), AcctKinds({akAsset}), true, &TDebtAcct::AssetAcctID),
      {.Id = AttrId(TLoanAttr::Rate),
       .Name = QStringLiteral("当前年利率(%)"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct)
       { return QLocale::c().toString(Loan(acct).RateAt(Clock::Today()) * 100, 'f', 4); }},
      [] {
        TAcctAttr row = Party(QStringLiteral("还款资金账户"), AcctKinds({akCash, akCurrent, akCreditCard, akCheck}), true,
                              &TDebtAcct::CAcct);
        // Money lent comes back into this account and money borrowed is repaid from it, hence the
        // two captions.
        row.Caption = [](const TStdAcct &acct)
        { return IsLent(Loan(acct)) ? QStringLiteral("收款资金账户") : QStringLiteral("还款资金账户"); };
        row.Shown = Planned;
        return row;
      }(),
      {.Name = QStringLiteral("资产估值"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct)
       {
         // Both a missing balance cache and a loan without an asset account give an amount of 0,
         // so the cache is never used through a null pointer.
         TAcctObjBalance *cache = AcctObjBalance();
         const int asset = Loan(acct).AssetAcctID;
         return N2(asset > 0 && cache ? cache->GetAcctBalance(asset, false) : Money());
       },
       .Shown = [](const TStdAcct &acct) { return Loan(acct).AssetAcctID > 0; }},
      {.Id = AttrId(TLoanAttr::AheadDays),
       .Name = QStringLiteral("提前提醒天数"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return QString::number(Loan(acct).AheadDays); },
       .Write = [](TStdAcct &acct, const TAttrValue &value) { return Loan(acct).SetAheadDays(NumberOf(value.Text, 3)); },
       .Check = [](TStdAcct &acct, const TAttrValue &value)
       {
         // Text that is no number counts as 3 here and in Write, so it is accepted and handed on
         // as 3 days; a readable negative number is refused when the loan has a plan.
         return Planned(acct) && NumberOf(value.Text, 3) < 0 ? QStringLiteral("提前提醒天数不能小于0！") : QString();
       },
       .Shown = Planned},
  };
  return table;
}

// These rows show computed figures, and the remaining count is the only one with a Write.
const TAcctAttrTable &State()
{
  static const TAcctAttrTable table{
      {.Id = AttrId(TLoanAttr::RemainTimes),
       .Name = QStringLiteral("剩余期次"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return QString::number(Loan(acct).RemainTimes); },
       .Write = [](TStdAcct &acct, const TAttrValue &value)
       {
         // The reverse of the total's row: typing 5 with 10 stage payments made passes a total of
         // 15 and 5 remaining.
         const int due = NumberOf(value.Text, 0);
         return Loan(acct).SetTimesRemain(due + Loan(acct).StagePaymentCount(), due);
       },
       .Shown = Planned},
      {.Name = QStringLiteral("账户本金"),
       .Kind = TAttrKind::Currency,
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return N2(Loan(acct).GetRemainSum()); }},
      // Filled by the register from the schedule it builds.
      {.Id = AttrId(TLoanAttr::InterestLeft), .Name = QStringLiteral("剩余利息"), .Kind = TAttrKind::Currency, .Kinds = Loans, .Shown = Planned},
      {.Name = QStringLiteral("已付期次"),
       .Kinds = Loans,
       .Text = [](TStdAcct &acct) { return QString::number(Loan(acct).StagePaymentCount()); },
       .Shown = Planned},
      // Interest paid on money borrowed, received on money lent; each counted positive.
      {.Name = QStringLiteral("已付利息"),
       .Kind = TAttrKind::Currency,
       .Kinds = Loans,
       .Text = [](TStdAcct &acct)
       {
         TDebtAcct &loan = Loan(acct);
         // The sign is turned for money lent, so a total of -120 on such a loan shows as 120
         // received.
         const Money total = loan.InterestTotal();
         return N2(IsLent(loan) ? -total : total);
       },
       .Shown = Planned,
       .Caption = [](const TStdAcct &acct)
       { return IsLent(Loan(acct)) ? QStringLiteral("已收利息") : QStringLiteral("已付利息"); }},
  };
  return table;
}
}  // namespace DebtAttrs
