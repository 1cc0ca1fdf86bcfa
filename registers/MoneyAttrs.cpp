/*
 * Describes the overview rows of the money accounts as data: each row names a caption and carries
 * small functions that read, write, caption or hide it for the account handed to them. The
 * functions hold no account of their own, so one table serves all the accounts. Attrs gives the
 * rows that can mostly be edited and State the read-only ones; both are built on their first call
 * and returned by reference. The helpers above them decide which kinds of account are bank or
 * online accounts and wrap the text accessors of the bank detail into rows.
 */
#include "MoneyAttrs.h"

#include "AcctKinds.h"
#include "BookExchange.h"
#include "DicFill.h"
#include "sdUtils.h"

namespace MoneyAttrs {
namespace {
// The kinds whose bank details are offered. The online kinds below are a subset without cheque
// accounts, so a cheque account gets the bank rows but not the rows that set up the online link.
constexpr quint16 BankKinds = AcctKinds({akCurrent, akCreditCard, akCheck});
constexpr quint16 OnlineKinds = AcctKinds({akCurrent, akCreditCard});

// Both tests are needed: a cheque account with IsOnline set still counts as offline here, because
// its kind is outside OnlineKinds.
bool Online(const TStdAcct &acct) { return KindInMask(OnlineKinds, acct.AcctType) && acct.Detail.IsOnline; }

// The caption of a row that names a login detail: another caption for an online account.
std::function<QString(const TStdAcct &)> LoginCaption(const QString &plain, const QString &online)
{
  // The captions are captured by value because the function lives on in a static table long after
  // the arguments are gone. The choice is made at each call, so a changed IsOnline shows in the
  // next caption asked for.
  return [plain, online](const TStdAcct &acct) { return Online(acct) ? online : plain; };
}

// A bank detail of the bank accounts.
TAcctAttr Detail(const QString &name, QString (TAcctDetail::*get)() const, void (TAcctDetail::*set)(const QString &),
                 int tag = 0)
{
  // The qualified name reaches the public five-argument function; a plain Detail would find this
  // helper itself first. Rows below call it with three or four arguments, which only this one
  // accepts.
  return MoneyAttrs::Detail(name, get, set, tag, BankKinds);
}

// Takes the row by value, so a row fresh from Detail can be given a caption within the table's
// initialiser.
TAcctAttr WithCaption(TAcctAttr attr, std::function<QString(const TStdAcct &)> caption)
{
  attr.Caption = std::move(caption);
  return attr;
}

TKeyStrings Plugins()
{
  // The list is made anew at each call. The table stores the function and not its result, so the
  // choices are read when the row's Items is called.
  TPluginList plugins;
  TKeyStrings items;
  // An index that gives no plugin is skipped, so the choices can be fewer than Count.
  for (int i = 0; i < plugins.Count(); ++i)
    if (const TPlugin *p = plugins.GetItem(i))
      items.append({p->Name, p->ID});
  return items;
}

}  // namespace

// The accessors are member pointers, captured by value and applied to the Detail of the account
// passed in. The setter hands over the text as typed; rows that need trimming, such as "备注", are
// written out in the table instead.
TAcctAttr Detail(const QString &name, QString (TAcctDetail::*get)() const, void (TAcctDetail::*set)(const QString &),
                 int tag, quint16 kinds)
{
  return {.Name = name,
          .Tag = tag,
          .Kinds = kinds,
          .Text = [get](TStdAcct &acct) { return (acct.Detail.*get)(); },
          .Set = [set](TStdAcct &acct, const TAttrValue &value) { (acct.Detail.*set)(value.Text); }};
}

const TAcctAttrTable &Attrs()
{
  static const TAcctAttrTable table{
      AcctNameAttr(QStringLiteral("账户名称"), {QStringLiteral("账户名不能为空！"), QStringLiteral("账户名称重名！")}),
      {.Name = QStringLiteral("账户说明"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return acct.Description; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text.trimmed(); }},
      {.Name = QStringLiteral("银行机构"),
       .Kind = TAttrKind::Pick,
       .Kinds = BankKinds,
       .Items = [] { return PersonChoices(4); },
       .Key = [](TStdAcct &acct) { return acct.Detail.BankID; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.BankID = value.Key; },
       .Shown = [](const TStdAcct &acct) { return !Online(acct); }},
      {.Name = QStringLiteral("账号"),
       .Kinds = BankKinds,
       .Text = [](TStdAcct &acct) { return acct.Detail.AcctNo(); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       { acct.Detail.SetAcctNo(acct.AcctType == akCheck ? value.Text.trimmed() : value.Text); },
       .Caption = LoginCaption(QStringLiteral("账号"), QStringLiteral("联网账号"))},
      {.Name = QStringLiteral("账户所有人"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(1); },
       .Key = [](TStdAcct &acct) { return acct.Owner; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }},
      {.Name = QStringLiteral("透支限额"),
       .Kind = TAttrKind::Currency,
       .Kinds = AcctKinds({akCreditCard}),
       .Text = [](TStdAcct &acct)
       {
         // The limit exists only in the credit card class. An account object of another class
         // reads as a zero amount instead of being cast wrongly.
         auto *card = dynamic_cast<TCreditCardAcct *>(&acct);
         return (card ? card->Limited : Money()).Format(2, true);
       },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         // The same check when writing: the amount is dropped for an object that is not a credit
         // card account.
         if (auto *card = dynamic_cast<TCreditCardAcct *>(&acct))
           card->Limited = value.Amount();
       }},
      {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }},
      WithCaption(Detail(QStringLiteral("卡号"), &TAcctDetail::CardNo, &TAcctDetail::SetCardNo),
                  LoginCaption(QStringLiteral("卡号"), QStringLiteral("联网所属卡号"))),
      WithCaption(Detail(QStringLiteral("客户号"), &TAcctDetail::ClientNo, &TAcctDetail::SetClientNo),
                  LoginCaption(QStringLiteral("客户号"), QStringLiteral("联网登录号"))),
      Detail(QStringLiteral("联系方式"), &TAcctDetail::Contact, &TAcctDetail::SetContact, 1),
      Detail(QStringLiteral("联系电话"), &TAcctDetail::Tele, &TAcctDetail::SetTele),
      {.Name = QStringLiteral("利率"),
       .Kind = TAttrKind::Currency,
       .Kinds = BankKinds,
       .Text = [](TStdAcct &acct) { return QString::number(acct.Detail.Rate); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       { acct.Detail.Rate = QString(value.Text).remove(u',').trimmed().toDouble(); }},
      {.Name = QStringLiteral("联网机构"),
       .Kind = TAttrKind::Pick,
       .Kinds = OnlineKinds,
       .Items = Plugins,
       .Key = [](TStdAcct &acct) { return acct.Detail.InstitutionID; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.InstitutionID = value.Key; },
       .Shown = Online},
      {.Name = QStringLiteral("是否联网账户"),
       .Kind = TAttrKind::Check,
       .Kinds = OnlineKinds,
       .Text = [](TStdAcct &acct) { return Online(acct) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.IsOnline = value.Checked(); }},
      {.Name = QStringLiteral("备注"),
       .Tag = 1,
       .Kinds = BankKinds,
       .Text = [](TStdAcct &acct) { return acct.Detail.Note(); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.SetNote(value.Text.trimmed()); }},
      {.Name = QStringLiteral("密码"),
       .Kind = TAttrKind::Masked,
       .Kinds = BankKinds,
       .Text = [](TStdAcct &acct) { return acct.Detail.Password(); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Detail.SetPassword(value.Text); }},
  };
  return table;
}

const TAcctAttrTable &State()
{
  // No row here has a setter; the values are read from the account at each fill. The date of the
  // last download is shown only where Online holds.
  static const TAcctAttrTable table{
      {.Name = QStringLiteral("最后交易日期"), .Text = [](TStdAcct &acct) { return DateTimeToCnStr(acct.LastTransDate()); }},
      {.Name = QStringLiteral("联网最后更新日期"),
       .Text = [](TStdAcct &acct) { return DateTimeToCnStr(acct.State.LastDownloadDate); },
       .Shown = Online},
      {.Name = QStringLiteral("余额"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return acct.Balance().Format(2, true); }},
  };
  return table;
}
}  // namespace MoneyAttrs
