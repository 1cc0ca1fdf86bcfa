/*
 * Sets up the register of major-asset accounts on top of the shared value register. Two static
 * tables describe the overview page, one for the account's attributes and one for state values
 * taken from the balance cache, and the constructor hands them to the base before it adds the four
 * asset commands. In the footer, the value change and the money flow are kept with their signs but
 * shown without them; the captions tell the direction instead.
 */
#include "AssetRegisterFm.h"

#include "AcctAttrTable.h"
#include "AcctObjBalance.h"
#include "DicFill.h"
#include "InvestAccts.h"
#include "OverviewPage.h"
#include "RegisterColumns.h"
#include "TranslList.h"
#include "WindowClasses.h"
#include "sdObject.h"
#include "sdUtils.h"

#include <QLabel>
#include <QMenu>

namespace {
constexpr int AssetKind = akAsset;

// Null when the account is not an asset account, so the row functions below test the result and
// fall back to an empty text, zero or no change.
TAssetAcct *AssetOf(TStdAcct &acct) { return dynamic_cast<TAssetAcct *>(&acct); }

// The open loan accounts after "<无>", which unlinks the asset.
TKeyStrings LoanAccounts()
{
  // Key 0 is also what an asset without a loan answers as its DebtAcctID, so such an asset shows
  // "<无>", and picking "<无>" stores 0.
  TKeyStrings items;
  LoadAcctStrings(AcctKindBit(akDebt), items, 3, {});
  items.prepend({QStringLiteral("<无>"), 0});
  return items;
}

QString Amount(const Money &m) { return m.Format(2, true); }

// Zero when there is no balance cache or no valid account id, so a page can be filled without
// either. With allDates false the balance stops at today; with true it takes in later entries.
Money CachedBalance(int acctID, bool allDates)
{
  TAcctObjBalance *cache = AcctObjBalance();
  return cache && acctID > 0 ? cache->GetAcctBalance(acctID, allDates) : Money();
}

const TAcctAttrTable &AssetAttrs()
{
  // Built once, on the first call, and shared by later forms. The row functions must therefore
  // work from the account they are passed and keep nothing of a single form.
  static const TAcctAttrTable table{
      AcctNameAttr(QStringLiteral("账户名称"), {QStringLiteral("账户名称不能为空!"), QStringLiteral("账户名称已经存在!")}),
      {.Name = QStringLiteral("账户说明"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return acct.Description; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text.trimmed(); }},
      {.Name = QStringLiteral("资产名称"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return AssetOf(acct) ? AssetOf(acct)->AssetName : QString(); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         if (TAssetAcct *asset = AssetOf(acct))
           asset->AssetName = value.Text;
       },
       .Check = [](TStdAcct &, const TAttrValue &value)
       { return value.Text.trimmed().isEmpty() ? QStringLiteral("资产名称不能为空") : QString(); }},
      {.Name = QStringLiteral("估计金额"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return Amount(AssetOf(acct) ? AssetOf(acct)->AssetValue : Money()); },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         // An amount that cannot be read arrives here as zero, since Amount() answers zero for it
         // and this row has no Check.
         if (TAssetAcct *asset = AssetOf(acct))
           asset->AssetValue = value.Amount();
       }},
      {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }},
      {.Name = QStringLiteral("账户所有人"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(1); },
       .Key = [](TStdAcct &acct) { return acct.Owner; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }},
      {.Name = QStringLiteral("债务账户"),
       .Kind = TAttrKind::Pick,
       .Items = LoanAccounts,
       .Key = [](TStdAcct &acct) { return AssetOf(acct) ? AssetOf(acct)->DebtAcctID : 0; },
       .Set = [](TStdAcct &acct, const TAttrValue &value)
       {
         if (TAssetAcct *asset = AssetOf(acct))
           asset->DebtAcctID = value.Key;
       }},
      {.Name = QStringLiteral("剩余本金"),
       .Text = [](TStdAcct &acct)
       {
         // The loan is read from the account, not from the pick row above, so a newly picked loan
         // counts here once it has been set on the account and the row is filled again.
         const int loan = AssetOf(acct) ? AssetOf(acct)->DebtAcctID : 0;
         return Amount(loan > 0 ? CachedBalance(loan, false) : Money());
       }},
  };
  return table;
}

const TAcctAttrTable &AssetState()
{
  // These rows have neither Set nor Write, which makes them read only; their texts are worked out
  // each time the page is filled.
  static const TAcctAttrTable table{
      {.Name = QStringLiteral("当前余额"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return Amount(CachedBalance(acct.ID, false)); },
       .Shown = [](const TStdAcct &) { return false; }},
      {.Name = QStringLiteral("最后交易日期"), .Text = [](TStdAcct &acct) { return DateTimeToCnStr(acct.LastTransDate()); }},
      {.Name = QStringLiteral("账面现值"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return Amount(CachedBalance(acct.ID, true)); }},
  };
  return table;
}
}  // namespace

TAssetRegisterFm::TAssetRegisterFm(QWidget *parent) : TValueRegisterFm(AssetKind, AssetAttrs(), AssetState(), parent)
{
  setWindowTitle(QStringLiteral("重大资产账户明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::AssetInvest, pages, [this] { NewTransactionOfType(TTT_AssetInvest); }, 0);
  AddCommand(TRegCmd::AssetEncash, pages, [this] { NewTransactionOfType(TTT_AssetEncash); }, 1);
  AddCommand(TRegCmd::AssetIncrement, pages, [this] { NewTransactionOfType(TTT_AssetIncrement); }, 2);
  AddCommand(TRegCmd::AssetDevaluate, pages, [this] { NewTransactionOfType(TTT_AssetDevaluate); }, 3);
  Overview->pnlDetail->hide();
  Overview->StateMenu->clear();
  // The asset report comes with the balance reports: disabled until it is there.
  AddReportItem(Overview->StateMenu, QStringLiteral("查看重大资产报表"), WindowClass::RptBignessAsset);
}

QVector<TRegCol> TAssetRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::TransName, C::Inc, C::Decr, C::AMT, C::Description, C::PersonID, C::Bala,
          C::FIID,      C::ID,        C::TransType};
}

TRegColumnTable TAssetRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  return {{.Id = C::TransName, .Show = TRegColShow::Activity},
          {.Id = C::Inc, .Caption = QStringLiteral("资产增加")},
          {.Id = C::Decr, .Caption = QStringLiteral("资产减少")},
          {.Id = C::AMT, .Caption = QStringLiteral("发生金额")},
          {.Id = C::Bala, .Caption = QStringLiteral("剩余价值")},
          {.Id = C::Description, .Show = TRegColShow::ListOnly},
          {.Id = C::PersonID, .Show = TRegColShow::ListOnly}};
}

QString TAssetRegisterFm::TotalCaption(TRegTotal total) const
{
  // Zero falls on the second caption of each pair: a period without any change reads as an
  // increase of 0, and one without money flow as a recovery of 0.
  switch (total) {
  case TRegTotal::Difference:
    return m_valueTotal < Money() ? QStringLiteral("本期资产价值减少总额") : QStringLiteral("本期资产价值增加总额");
  case TRegTotal::Balance:
    return m_moneyTotal < Money() ? QStringLiteral("本期资金投入总额") : QStringLiteral("本期资金回收总额");
  default: return QString();  // the income and expense totals are not shown here
  }
}

void TAssetRegisterFm::OpenGridQuery()
{
  OpenListWithBalance(TRegisterList::Asset, 0, TTranslList::SQL_AssetList);
}

void TAssetRegisterFm::UpdateFooterTotals()
{
  // The base runs first, so that the hiding and the texts below have the last word over what it
  // puts into the footer.
  TDealFm::UpdateFooterTotals();
  EditInc->hide();
  EditEXp->hide();
  // With 100,000 added and 120,000 taken off, the value total is -20,000: the field shows 20,000
  // and TotalCaption answers "本期资产价值减少总额".
  m_valueTotal = RunningBalance().InTotal - RunningBalance().OutTotal;
  // The money flow is asked for separately, over the dates of the current filter, because a change
  // in value need not move money.
  m_moneyTotal = TTranslList::MoneyMoved(AcctID(), DateFilter().Begin, DateFilter().End);
  editsum->setText(Amount(m_valueTotal.Abs()));
  editBaba->setText(Amount(m_moneyTotal.Abs()));
  // Comes after both totals are set, since TotalCaption chooses its words by their signs.
  ShowCaptions();
  ShowAcctType(QStringLiteral("重大资产"));
}

void TAssetRegisterFm::AddByDialog() { NewTransactionOfType(TTT_AssetInvest); }

void TAssetRegisterFm::LayoutDetailPanel()
{
  TDealFm::LayoutDetailPanel();
  // Hidden again after the base's layout, so that the panel the constructor hid stays out of
  // sight.
  Overview->pnlDetail->hide();
}
