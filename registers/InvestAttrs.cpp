/*
 * Builds the attribute tables behind an investment account's overview. Each row is a set of
 * callbacks that receive the account on each call, so one static table serves every account and
 * holds no account's data. Small builder functions make the rows, and the stock and fund tables
 * arrange them; a separate table gives the state rows. Setters write only into the account object
 * passed in, and nothing here saves it.
 */
#include "InvestAttrs.h"

#include "AcctObjBalance.h"
#include "BookExchange.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "InvestAccts.h"
#include "MoneyAttrs.h"
#include "sdUtils.h"

#include <algorithm>

namespace InvestAttrs {
namespace {
// Masks of account kinds for the Kinds field of a row; a row built without one leaves that field
// at its default.
constexpr quint16 Stocks = AcctKinds({akSecurity});
constexpr quint16 Investments = AcctKinds({akSecurity, akNMarketDebt, akOpenFund});
// The kinds whose money can pay for a trade.
constexpr quint16 PayingKinds =
    AcctKinds({akCash, akCurrent, akCreditCard, akCheck, akSecurity, akNMarketDebt, akOpenFund, akExchange});

// Casting the pointer, not the reference, gives null for an account that is not a stock account
// instead of throwing, so callers must test the result.
TSecurityAcct *Stock(TStdAcct &acct) { return dynamic_cast<TSecurityAcct *>(&acct); }

TAcctAttr Detail(const QString &name, QString (TAcctDetail::*get)() const, void (TAcctDetail::*set)(const QString &),
                 int tag = 0)
{
  return MoneyAttrs::Detail(name, get, set, tag, Investments);
}

// A shareholder code of a stock account (the account cuts it to its limit on saving).
TAcctAttr Code(const QString &name, QString TSecurityAcct::*code)
{
  // The member pointer captured here lets one builder serve both code rows. For an account of
  // another class the text is empty and a set does nothing.
  return {.Name = name,
          .Kinds = Stocks,
          .Text = [code](TStdAcct &acct) { return Stock(acct) ? Stock(acct)->*code : QString(); },
          .Set = [code](TStdAcct &acct, const TAttrValue &value)
          {
            if (TSecurityAcct *stock = Stock(acct))
              stock->*code = value.Text.trimmed();
          }};
}

// Every row once; the tables list them in their kind's order.
TAcctAttr Name()
{
  return AcctNameAttr(QStringLiteral("账户名称"),
                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("账户名称不能与已有账户重名！")});
}

TAcctAttr Description()
{
  return {.Name = QStringLiteral("账户说明"),
          .Tag = 1,
          .Text = [](TStdAcct &acct) { return acct.Description; },
          .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text.trimmed(); }};
}

TAcctAttr AcctNo() { return Detail(QStringLiteral("账号"), &TAcctDetail::AcctNo, &TAcctDetail::SetAcctNo); }

TAcctAttr Institution()
{
  return {.Name = QStringLiteral("金融机构"),
          .Kind = TAttrKind::Pick,
          .Kinds = Investments,
          .Items = [] { return PersonChoices(4); },
          .Key = [](TStdAcct &acct) { return acct.Detail.InstitutionID; },
          .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.InstitutionID = value.Key; }};
}

TAcctAttr CashAcct()
{
  // Key 0 means the account pays from its own cash. The choices come through AcctItems, not Items,
  // because they depend on the account's currency and present link.
  return {.Name = QStringLiteral("资金账户"),
          .Kind = TAttrKind::Pick,
          .Kinds = Investments,
          .Key = [](TStdAcct &acct) { return acct.CAcct; },
          .AcctItems = CashAccounts,
          .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.CAcct = value.Key; }};
}

TAcctAttr Currency()
{
  // There is no Set here: CurrType also decides which balance CashOf adds up and which accounts
  // CashAccounts offers.
  return {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }};
}

TAcctAttr Contact() { return Detail(QStringLiteral("联系人"), &TAcctDetail::Contact, &TAcctDetail::SetContact, 1); }
TAcctAttr Tele() { return Detail(QStringLiteral("电话"), &TAcctDetail::Tele, &TAcctDetail::SetTele); }

TAcctAttr Owner()
{
  return {.Name = QStringLiteral("账户所有人"),
          .Kind = TAttrKind::Pick,
          .Items = [] { return PersonChoices(1); },
          .Key = [](TStdAcct &acct) { return acct.Owner; },
          .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }};
}

TAcctAttr Market()
{
  return {.Name = QStringLiteral("证券种类"),
          .Kinds = Stocks,
          .Text = [](TStdAcct &acct) { return Stock(acct) ? MarketName(Stock(acct)->SecuAcctType) : QString(); }};
}

TAcctAttr Password()
{
  // The text is passed on untrimmed, unlike the description and the codes, so spaces typed in a
  // password are kept.
  return {.Name = QStringLiteral("密码"),
          .Kind = TAttrKind::Masked,
          .Kinds = Investments,
          .Text = [](TStdAcct &acct) { return acct.Detail.Password(); },
          .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.SetPassword(value.Text); }};
}

TAcctAttr Note() { return Detail(QStringLiteral("备注"), &TAcctDetail::Note, &TAcctDetail::SetNote, 1); }

// The cash kept in the account: the balance of its own currency.
Money CashOf(const TStdAcct &acct)
{
  // Holdings share the cache with cash, so only items whose object is the account's currency
  // count. Without a cache or a matching item the result is zero.
  Money cash;
  if (TAcctObjBalance *cache = AcctObjBalance())
    for (TAcctObjBalanceItem *item : cache->ItemsOfAcct(acct.ID))
      if (item->TransObjID == acct.CurrType)
        cash += item->LastSum;
  return cash;
}
}  // namespace

QString MarketName(int market)
{
  static const char *const names[] = {"A股证券账户", "沪B股证券账户", "深B股证券账户", "H股", "NASDAQ", "其它"};
  // The range test guards the array index: market 2 reads names[1], while 0 or 7 gives an empty
  // string.
  return market >= smAShares && market <= smOther ? QString::fromUtf8(names[market - 1]) : QString();
}

TKeyStrings CashAccounts(TStdAcct &acct)
{
  TKeyStrings items{{acct.Name, 0}};
  TKeyStrings others;
  LoadAcctStrings(PayingKinds, others, 1, {acct.CurrType});
  // The account already stands first under key 0, so its own ID is skipped. For account 7, loaded
  // keys 3, 7 and 9 give 0, 3, 9.
  for (const TKeyItem &item : others)
    if (item.Key != acct.ID)
      items.append(item);
  // A linked account the filters left out, say 12, is added last so the present choice still has
  // an entry. CAcct 0 matches the first item and adds nothing.
  const bool listed = std::any_of(items.cbegin(), items.cend(), [&acct](const TKeyItem &i) { return i.Key == acct.CAcct; });
  TDicTableList *dics = DicTableList();
  if (acct.CAcct > 0 && !listed && dics)
    items.append({dics->AcctTable().NameOf(acct.CAcct), acct.CAcct});
  return items;
}

const TAcctAttrTable &StockAttrs()
{
  static const TAcctAttrTable table{Name(),
                                    Description(),
                                    AcctNo(),
                                    Institution(),
                                    CashAcct(),
                                    Currency(),
                                    Contact(),
                                    Tele(),
                                    Owner(),
                                    Market(),
                                    Code(QStringLiteral("股东代码一"), &TSecurityAcct::Code1),
                                    Code(QStringLiteral("股东代码二"), &TSecurityAcct::Code2),
                                    Password(),
                                    Note()};
  return table;
}

const TAcctAttrTable &FundAttrs()
{
  // Leaves out the market and the shareholder codes, whose callbacks need a TSecurityAcct.
  static const TAcctAttrTable table{Name(),    Description(), AcctNo(),   Institution(), CashAcct(), Contact(),
                                    Tele(),    Owner(),       Currency(), Password(),    Note()};
  return table;
}

const TAcctAttrTable &State()
{
  // Both texts are worked out from the account at each call, and the caption too, since it names
  // the account's currency.
  static const TAcctAttrTable table{
      {.Name = QStringLiteral("最后交易日期"), .Text = [](TStdAcct &acct) { return DateTimeToCnStr(acct.LastTransDate()); }},
      {.Name = QStringLiteral("资金余额"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return CashOf(acct).Format(2, true); },
       .Caption = [](const TStdAcct &acct) { return QStringLiteral("资金余额(") + CurrencyName(acct.CurrType) + u')'; }},
  };
  return table;
}
}  // namespace InvestAttrs
