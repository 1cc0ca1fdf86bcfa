/*
 * Builds the two tables of overview rows for a fixed deposit: its terms and bank details, and its
 * state. Each row is a bundle of functions that read, check or store one field of the account,
 * with a Shown function where the row depends on the deposit kind. The rows share nothing but the
 * account, so the order in which they are stored matters. Date, tax and rate come before the term,
 * whose setter works out the amount at maturity, and the reminder comes before the automatic
 * renewal, which is kept only while the reminder is on.
 */
#include "DepositAttrs.h"

#include "AcctKinds.h"
#include "BookExchange.h"
#include "DepositAcct.h"
#include "DicFill.h"
#include "sdUtils.h"

#include <QLocale>

namespace DepositAttrs {
namespace {
constexpr quint16 Deposits = AcctKinds({akFixedDeposit});
// The latest day a deposit may mature on. The checks step back from it by the term instead of
// adding the term to a typed date, so they never work with a day beyond it.
const QDate LastDay(9999, 12, 31);

// Null for an account of another class. The rows below use the result without a test, so each row
// that calls this carries the Deposits kind mask; a new one needs it too.
TFixedDepositAcct *Deposit(TStdAcct &acct) { return dynamic_cast<TFixedDepositAcct *>(&acct); }
const TFixedDepositAcct *Deposit(const TStdAcct &acct) { return dynamic_cast<const TFixedDepositAcct *>(&acct); }
// The -1 for an account that is no fixed deposit is in none of the kind lists below and has an
// empty name in KindName, so callers need no null test.
int KindOf(const TStdAcct &acct)
{
  const TFixedDepositAcct *d = Deposit(acct);
  return d ? d->DepositKind : -1;
}

QString Bool(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
QString Date(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Gives an invalid date for text in another form or for a day that does not exist, such as
// 2024-02-30; the setters then leave the stored date as it is.
QDate ParseDate(const QString &text) { return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")); }

// Rows shown for the deposit kinds given.
std::function<bool(const TStdAcct &)> ForKinds(std::initializer_list<int> kinds)
{
  // Copied into a QList because the array behind an initializer_list ends with the call, while the
  // returned function lives on in the table.
  const QList<int> list(kinds);
  return [list](const TStdAcct &acct) { return list.contains(KindOf(acct)); };
}
// The codes follow KindName's order. Only 2, 定活两便, is left out: it has no fixed term, so no
// maturity date or amount to show. The table copies these functions when it is first built, so
// Attrs() must not be called while globals are still being constructed.
const auto Termed = ForKinds({0, 1, 3, 4, 5});
// The kinds with a monthly movement: paid in for 1 and 5, drawn out for 4.
const auto Instalments = ForKinds({1, 4, 5});

// Makes the row of one text field of the account's details. Only the member pointers are captured,
// no account, so one static table serves every deposit.
TAcctAttr Detail(const QString &name, QString (TAcctDetail::*get)() const, void (TAcctDetail::*set)(const QString &),
                 int tag = 0)
{
  return {.Name = name,
          .Tag = tag,
          .Kinds = Deposits,
          .Text = [get](TStdAcct &acct) { return (acct.Detail.*get)(); },
          .Set = [set](TStdAcct &acct, const TAttrValue &value) { (acct.Detail.*set)(value.Text); }};
}

// The rate typed: a number from 0 (a typed -1 is no rate).
bool ParseRate(const QString &text, double &rate)
{
  // Read in the C locale, so the decimal point does not depend on the system's settings; commas
  // are dropped as thousands marks, and 1,200.5 reads as 1200.5. The rate is written even when the
  // answer is false, so use it only after true.
  bool ok = false;
  rate = QLocale::c().toDouble(QString(text).remove(u',').trimmed(), &ok);
  return ok && rate >= 0;
}

bool ParseTerm(const QString &text, int &term)
{
  // Accepts any whole number, zero and negatives included; the range is left to the term row's
  // check. Text such as 1.5 fails.
  bool ok = false;
  term = text.trimmed().toInt(&ok);
  return ok;
}

// The amount at maturity of the deposit as it now stands.
void RecomputeEndAmount(TFixedDepositAcct &d)
{
  // For 整存零取 the amount held is one month's withdrawal, so the principal is that times the term:
  // 500 a month over 12 months makes 6000. The other kinds pass their amount as it is, a monthly
  // payment included, together with the kind.
  const Money principal = d.DepositKind == dkInstalmentOut ? d.InitSum * d.Term : d.InitSum;
  d.EndAmount = TFixedDepositAcct::CalcEndAmount(d.DepositKind, d.TaxDeduct, d.BeginDate, principal.ToDouble(),
                                                 d.Term, d.GetYearRate());
}
}  // namespace

QString KindName(int kind)
{
  static const char *const names[] = {"整存整取", "零存整取", "定活两便", "存本取息", "整存零取", "教育储蓄"};
  // The code is the position in the array, so the range is tested before indexing; a further name
  // needs the upper bound raised as well.
  return kind >= 0 && kind <= 5 ? QString::fromUtf8(names[kind]) : QString();
}

const TAcctAttrTable &Attrs()
{
  static const TAcctAttrTable table{
      AcctNameAttr(QStringLiteral("账户名称"), {QStringLiteral("账户名不能为空"), QStringLiteral("账户名不能重复！")}),
      {.Name = QStringLiteral("账户说明"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return acct.Description; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text; }},
      {.Name = QStringLiteral("账户所有人"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(1, QStringLiteral("无")); },
       .Key = [](TStdAcct &acct) { return acct.Owner; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }},
      {.Name = QStringLiteral("初始存入金额"),
       .Kind = TAttrKind::Currency,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Deposit(acct)->InitSum.Format(2, true); },
       .Caption = [](const TStdAcct &acct)
       {
         // One stored amount has three meanings by kind: a month's withdrawal, a month's payment
         // or the whole deposit.
         const int kind = KindOf(acct);
         if (kind == dkInstalmentOut)
           return QStringLiteral("月取金额");
         return kind == dkInstalmentIn || kind == dkEducation ? QStringLiteral("月存金额") : QStringLiteral("存款金额");
       }},
      {.Name = QStringLiteral("到期金额"),
       .Kind = TAttrKind::Currency,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Deposit(acct)->EndAmount.Format(2, true); },
       .Shown = Termed},
      {.Name = QStringLiteral("起存日期"),
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Date(Deposit(acct)->BeginDate); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         // The amount at maturity is not touched here; the term's setter works it out later from
         // the new date.
         if (const QDate d = ParseDate(value.Text); d.isValid())
           Deposit(acct)->BeginDate = d;
       },
       .Check = [](TStdAcct &acct, const TAttrValue &value)
       {
         const QDate d = ParseDate(value.Text);
         // With a term of 12 months the latest start is 9998-12-31. The term is the one the
         // account holds now, and a negative one counts as 0 so that it cannot push the limit past
         // the last day.
         if (!d.isValid() || d > LastDay.addMonths(-qMax(0, Deposit(acct)->Term)))
           return QStringLiteral("到期日期已超出允许范围，请重新输入起存日期！");
         return QString();
       }},
      {.Name = QStringLiteral("到期日期"),
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Date(Deposit(acct)->EndDate); },
       .Shown = Termed},
      {.Name = QStringLiteral("是否扣税"),
       .Kind = TAttrKind::Check,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Bool(Deposit(acct)->TaxDeduct); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       { Deposit(acct)->TaxDeduct = value.Checked(); },
       .Shown = ForKinds({0, 1, 2, 3, 4})},
      {.Name = QStringLiteral("年利率(%)"),
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return QString::number(Deposit(acct)->GetYearRate(), 'g', 10); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         double rate = 0;
         if (ParseRate(value.Text, rate))
           Deposit(acct)->SetYearRate(rate);
       },
       .Check = [](TStdAcct &, const TAttrValue &value)
       {
         // The same reading as in the setter, so whatever passes here is also stored. A rate of 0
         // passes, empty text does not.
         double rate = 0;
         return ParseRate(value.Text, rate) ? QString() : QStringLiteral("请检查输入的年利率");
       },
       .Shown = Termed},
      Detail(QStringLiteral("银行账号"), &TAcctDetail::AcctNo, &TAcctDetail::SetAcctNo),
      Detail(QStringLiteral("卡号"), &TAcctDetail::CardNo, &TAcctDetail::SetCardNo),
      Detail(QStringLiteral("客户号"), &TAcctDetail::ClientNo, &TAcctDetail::SetClientNo),
      Detail(QStringLiteral("联系方式"), &TAcctDetail::Contact, &TAcctDetail::SetContact, 1),
      {.Name = QStringLiteral("银行"),
       .Kind = TAttrKind::Pick,
       .Kinds = Deposits,
       .Items = [] { return PersonChoices(4); },
       .Key = [](TStdAcct &acct) { return acct.Detail.BankID; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.BankID = value.Key; }},
      Detail(QStringLiteral("联系电话"), &TAcctDetail::Tele, &TAcctDetail::SetTele),
      {.Name = QStringLiteral("定期类型"), .Kinds = Deposits, .Text = [](TStdAcct &acct) { return KindName(KindOf(acct)); }},
      {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }},
      {.Name = QStringLiteral("存期(月)"),
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return QString::number(Deposit(acct)->Term); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         // The term is saved after the date, tax and rate rows: the amount at maturity
         // follows from all of them.
         TFixedDepositAcct *d = Deposit(acct);
         int term = 0;
         if (ParseTerm(value.Text, term))
           d->Term = term;
         // Done even when the term was not readable and stays as it was, since the date, tax or
         // rate may have changed.
         RecomputeEndAmount(*d);
       },
       .Check = [](TStdAcct &acct, const TAttrValue &value)
       {
         int term = 0;
         if (!ParseTerm(value.Text, term))
           return QStringLiteral("请在存期中输入整数");
         if (term <= 0)
           return QStringLiteral("存期应大于0月");
         // The counterpart of the start date's check, against the stored start date: 12 months are
         // refused for a start after 9998-12-31. The term is known to be positive by now, so the
         // step goes backwards.
         if (Deposit(acct)->BeginDate > LastDay.addMonths(-term))
           return QStringLiteral("到期日期已超出允许范围，请重新输入存期！");
         return QString();
       },
       .Shown = Termed},
      {.Name = QStringLiteral("密码"),
       .Kind = TAttrKind::Masked,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return acct.Detail.Password(); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.SetPassword(value.Text); }},
      {.Name = QStringLiteral("备注"),
       .Tag = 1,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return acct.Detail.Note(); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.SetNote(value.Text); }},
      {.Name = QStringLiteral("是否到期提醒"),
       .Kind = TAttrKind::Check,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Bool(Deposit(acct)->IsRemindOn()); },
       // Saved with every row, shown or not: a deposit without term is never reminded
       // of, whatever its stored flag, and so never renewed (the next row).
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         TFixedDepositAcct *d = Deposit(acct);
         d->SetRemind(value.Checked() && d->DepositKind != dkNoTerm);
       },
       .Shown = Termed},
      {.Name = QStringLiteral("到期自动续存"),
       .Kind = TAttrKind::Check,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Bool(Deposit(acct)->AutoMature); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         TFixedDepositAcct *d = Deposit(acct);
         // Asks the deposit for the reminder as just stored by the row above, not for what that
         // row shows, so renewal cannot stay on without a reminder. This row must stay below it.
         d->SetAutoMature(value.Checked() && d->IsRemindOn());
       },
       .Shown = Termed},
      {.Name = QStringLiteral("月存提醒起始日"),
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Date(Deposit(acct)->PlanStart); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         // A deposit without this day shows empty text, which is no valid date when it comes back,
         // so nothing is stored for it.
         if (const QDate d = ParseDate(value.Text); d.isValid())
           Deposit(acct)->PlanStart = d;
       },
       .Shown = Instalments,
       .Caption = [](const TStdAcct &acct)
       { return KindOf(acct) == dkInstalmentOut ? QStringLiteral("月取提醒起始日") : QStringLiteral("月存提醒起始日"); }},
  };
  return table;
}

// The finished row has an Id, so it can be found without going by its caption, and a Write that
// passes on the result of SetFinished. The balance row needs no deposit field and so has no kind
// mask.
const TAcctAttrTable &State()
{
  static const TAcctAttrTable table{
      // Written at once when the row is edited.
      {.Id = AttrId(TDepositAttr::Finished),
       .Name = QStringLiteral("是否到期"),
       .Kind = TAttrKind::Check,
       .Kinds = Deposits,
       .Text = [](TStdAcct &acct) { return Bool(acct.IsFinished()); },
       .Write = [](TStdAcct &acct, const TAttrValue &value) { return acct.SetFinished(value.Checked()); },
       .Shown = Termed},
      {.Name = QStringLiteral("余额"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return acct.Balance().Format(2, true); }},
  };
  return table;
}
}  // namespace DepositAttrs
