/*
 * Sets up the register for household goods on top of the shared value register: its attribute
 * rows, commands, columns and footer. Entries are made through dialogs opened by the commands. The
 * footer sets what the goods cost, taken from the money moved by the entries, against their worth,
 * taken from the cached counts and current rates. Revaluing an item changes only the worth, so the
 * register refreshes after that dialog is accepted.
 */
#include "PracRegisterFm.h"

#include "AcctObjBalance.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "MainCtrl.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "PracDepDlgFm.h"
#include "PriceMemory.h"
#include "RegisterColumns.h"
#include "TranslList.h"
#include "TransObject.h"
#include "WindowClasses.h"
#include "sdObject.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QTreeWidget>

namespace {
constexpr int GoodsKind = 11;

// Built once on the first call and shared by all windows of this class. The currency row has a
// Text but no Set, so this table offers no way to change it.
const TAcctAttrTable &PracAttrs()
{
  static const TAcctAttrTable table{
      AcctNameAttr(QStringLiteral("账户名称"), {QStringLiteral("账户名不能为空！"), QStringLiteral("账户名称重名！")}),
      {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }},
      {.Name = QStringLiteral("账户说明"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return acct.Description; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text.trimmed(); }},
      {.Name = QStringLiteral("账户所有人"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(1); },
       .Key = [](TStdAcct &acct) { return acct.Owner; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }},
  };
  return table;
}
}  // namespace

TPracRegisterFm::TPracRegisterFm(QWidget *parent) : TValueRegisterFm(GoodsKind, PracAttrs(), {}, parent)
{
  setWindowTitle(QStringLiteral("家居物品账户明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::PracBuy, pages, [this] { NewTransactionOfType(TTT_PracAssetBuy); }, 0);
  AddCommand(TRegCmd::PracSell, pages, [this] { NewTransactionOfType(TTT_PracAssetSell); }, 1);
  AddCommand(TRegCmd::PracCheck, pages, [this] { NewTransactionOfType(TTT_PracInOut); }, 2);
  AddCommand(TRegCmd::PracDep, pages, [this] { ShowPracDepDlgClick(); }, 3);
  // Captures no window, as the list is opened through the main controller, which may be absent.
  AddCommand(TRegCmd::PracList, pages, [] {
    if (Controller())
      Controller()->ShowChild(QString::fromLatin1(WindowClass::PracList), 0, false, 0);
  }, 4);

  // The state table passed to the base class is empty, so its panel would have no rows to show.
  Overview->pnlState->hide();
  Overview->pnlDetail->SetTitle(QStringLiteral("物品清单"));
  Overview->lblDetailObject->setText(QStringLiteral("物品名称"));
  // The item list's report comes with the balance reports: disabled until it is there.
  auto *reportMenu = new QMenu(this);
  AddReportItem(reportMenu, QStringLiteral("查看家居物品清单报表"), WindowClass::RptCheckPrac);
  Overview->pnlDetail->SetHeadPopupMenu(reportMenu);
}

QVector<TRegCol> TPracRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::TransName,   C::TransObjectID, C::PriceQuant, C::Quantity, C::Description,
          C::PersonID,  C::AMT,         C::FIID,          C::ID,         C::TransType};
}

// The two captions belong to the cost and the worth that UpdateFooterTotals writes.
QString TPracRegisterFm::TotalCaption(TRegTotal total) const
{
  switch (total) {
  case TRegTotal::Difference: return QStringLiteral("物品总成本");
  case TRegTotal::Balance: return QStringLiteral("物品总估值");
  default: return QString();  // the money totals are not shown here
  }
}

// Adjusts only some of the columns named in GridColumns. An object key of 0 or less shows as a
// blank name, and the quantity, stored as a raw Money number, is shown without decimals.
TRegColumnTable TPracRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  return {{.Id = C::TransName, .Show = TRegColShow::Activity},
          {.Id = C::TransObjectID,
           .Caption = QStringLiteral("物品名称"),
           .Width = 160,
           .DisplayText = [](const QVariant &key)
           { return key.toInt() > 0 ? TStdTransObject::GetObjName(key.toInt()) : QString(); }},
          {.Id = C::Quantity,
           .Caption = QStringLiteral("数量增减"),
           .DisplayText = [](const QVariant &raw) { return Money::FromRaw(raw.toLongLong()).Format(0, true); }},
          {.Id = C::PersonID, .Show = TRegColShow::ListOnly},
          {.Id = C::Description, .Show = TRegColShow::ListOnly}};
}

void TPracRegisterFm::OpenGridQuery()
{
  // Kept by day: the grid reads only the rows it shows.
  OpenListByDays(TRegisterList::Prac, 0, TTranslList::SQL_PracList);
}

// The sign is turned because money paid out counts as negative: goods bought for 500 and partly
// sold for 200 moved -300, which gives a cost of 300.
Money TPracRegisterFm::GoodsCost(int acctID) { return -TTranslList::MoneyMoved(acctID); }

// Uses the same test for a held item as the revaluation dialog: a valid object, a count other than
// zero and a name. Three pieces at 200 and two at 50 give 600 + 100 = 700. Without a balance cache
// the result is zero.
Money TPracRegisterFm::GoodsValue(int acctID, int currency)
{
  Money total;
  TAcctObjBalance *cache = AcctObjBalance();
  if (!cache)
    return total;
  for (TAcctObjBalanceItem *item : cache->ItemsOfAcct(acctID)) {
    if (item->TransObjID <= 0 || item->LastSum.IsZero() || item->GetObjName().isEmpty())
      continue;
    // The try stands inside the loop so that an overflow leaves out just the one item and the sum
    // goes on with the next.
    try {
      const Money value = item->LastSum.MulDouble(GetRate(item->TransObjID, currency));
      if (Money::CanAdd(total, value))
        total += value;
    } catch (const EMoneyOverflow &) {
    }
  }
  return total;
}

void TPracRegisterFm::UpdateFooterTotals()
{
  // The base class goes first, because the lines below overwrite or hide fields of the footer.
  TDealFm::UpdateFooterTotals();
  EditInc->hide();
  EditEXp->hide();
  if (!Account())
    return;
  const Money cost = GoodsCost(AcctID()), value = GoodsValue(AcctID(), Account()->CurrType);
  editsum->setText(cost.Format(2, true));
  // Cost turns negative, and red, once sales have brought in more than was spent. The empty style
  // clears the red left by an earlier account or refresh.
  editsum->setStyleSheet(cost.Raw() < 0 ? QStringLiteral("color: red") : QString());
  editBaba->setText(value.Format(2, true));
  editBaba->setStyleSheet(value.Raw() < 0 ? QStringLiteral("color: red") : QString());
  ShowAcctType(QStringLiteral("家居物品"));
}

void TPracRegisterFm::AddByDialog() { NewTransactionOfType(TTT_PracAssetBuy); }

void TPracRegisterFm::LayoutDetailPanel()
{
  TDealFm::LayoutDetailPanel();
  // Hidden again after the base layout has run, so that the empty state panel stays out of sight.
  Overview->pnlState->hide();
}

// An entry without an item gives 0, which the dialog treats like -1: it opens with none chosen.
// The same happens for an item no longer held.
void TPracRegisterFm::ShowPracDepDlgClick()
{
  int item = -1;
  if (GetPage() == 0) {
    const QModelIndex current = DBGrid->currentIndex();
    if (GridDBQuery->rowCount() == 0 || !current.isValid())
      return;
    item = GetColumnValue(current.row(), TRegCol::TransObjectID).toInt();
  } else if (GetPage() != 1) {
    return;
  }
  // True means that a new value was saved, so a cancelled dialog costs no reload.
  if (ShowPracDepDlg(item, AcctID()))
    RefreshData();
}
