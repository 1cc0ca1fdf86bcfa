/*
 * Adapts the common transaction register to accounts that hold investments. The constructor
 * reshapes the footer and the overview once; after that UpdateFooterTotals is the refresh step,
 * which has LoadHoldings value the holdings into m_holdings and writes the figures from there.
 * Print, find and export first ask HoldingsShown whether the holdings table is in front and
 * otherwise hand over to TDealFm. BuildDetailPanel, AddDetailRow and FinishPie serve the derived
 * registers: the panel has to be built first, because the other two work on the tree and the pie
 * it creates.
 */
#include "InvestRegisterFm.h"

#include "AmountPanel.h"
#include "BondCalc.h"
#include "Clock.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "FindDlgFM.h"
#include "GridExport.h"
#include "MainCtrl.h"
#include "InvestAttrs.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "PieFrame.h"
#include "PrintGrid.h"
#include "TranslList.h"
#include "sdUtils.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>

QString InvestN2(Money m) { return m.Format(2, true); }
QString InvestN4(double d) { return Money::FromDouble(d).Format(4, true); }

TInvestRegisterFm::TInvestRegisterFm(int acctKind, QWidget *parent) : TDealFm(parent), m_kind(acctKind)
{
  SetCommandPages(TRegCmd::Add, {});
  SetCommandPages(TRegCmd::Cancel, {});
  // Footer of the transactions page: value of the holdings, cash, total.
  EditInc->hide();
  LbAcctType = new QLabel(pnlFooter);
  LbAcctType->setObjectName(QStringLiteral("LbAcctType"));
  pnlFooter->show();
  pnlFooter->layout()->addWidget(LbAcctType);
  lblFooterNote = new QLabel(pnlFooter);
  lblFooterNote->setObjectName(QStringLiteral("lblFooterNote"));
  lblFooterNote->setStyleSheet(QStringLiteral("color: red;"));
  // Stays hidden until UpdateFooterTotals has a note to show.
  lblFooterNote->hide();
  pnlFooter->layout()->addWidget(lblFooterNote);

  // Any kind other than akSecurity gets the fund attributes.
  Overview->SetAttrTables(acctKind == akSecurity ? InvestAttrs::StockAttrs() : InvestAttrs::FundAttrs(),
                          InvestAttrs::State());
  Overview->pnlDetail->hide();
  Overview->AttrMenu->clear();
  // The kind is captured by value because the action runs long after the constructor has returned;
  // the controller is looked up at the click, when there may be none.
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [acctKind] {
    if (Controller())
      TNewItems(Controller()).NewAccountOfType(acctKind, 1, true);
  });
}

QString TInvestRegisterFm::TotalCaption(TRegTotal total) const
{
  switch (total) {
  // No caption, as the constructor hides EditInc.
  case TRegTotal::In: return QString();
  case TRegTotal::Out: return QStringLiteral("持仓市值");
  case TRegTotal::Difference: return QStringLiteral("账户资金");
  case TRegTotal::Balance: return QStringLiteral("总计");
  }
  return QString();
}

void TInvestRegisterFm::OpenGridQuery()
{
  // 0 stands in for the currency while no account is open.
  const int currency = Account() ? Account()->CurrType : 0;
  // Kept by day: the grid reads only the rows it shows.
  OpenListByDays(TRegisterList::Invest, currency, TTranslList::SQL_InvestList);
}

void TInvestRegisterFm::UpdateFooterTotals()
{
  // The base runs first, so that the figures written below are the ones that remain.
  TDealFm::UpdateFooterTotals();
  if (!Account())
    return;
  LbAcctType->setText(QStringLiteral("账户类型：(") + CurrencyName(Account()->CurrType) + u')' + KindName());
  // When the holdings cannot be read, the account type is already updated but the figures and the
  // note below are not touched.
  if (!LoadHoldings())
    return;
  // Value, cash and their sum: holdings worth 12,000.00 with 500.00 in cash show 12,500.00 in the
  // last box.
  EditEXp->setText(InvestN2(m_holdings.ValueTotal));
  editsum->setText(InvestN2(m_holdings.Cash));
  editBaba->setText(InvestN2(m_holdings.ValueTotal + m_holdings.Cash));
  // An empty note also clears the tooltip and hides the label, so an earlier warning goes away
  // once every holding has a price.
  const QString note = UnpricedNote();
  EditEXp->setToolTip(note);
  lblFooterNote->setText(note);
  lblFooterNote->setVisible(!note.isEmpty());
}

// The row number is ignored, since the overview checks the attributes of the account as a whole;
// without an account the answer is false.
bool TInvestRegisterFm::ValidateAttrRow(int) { return Account() && Overview->ValidateAttrs(*Account()); }

bool TInvestRegisterFm::SaveAttrRow(int, QString &reason)
{
  if (!Account()) {
    reason = QStringLiteral("这个账户已不在账本中。");
    return false;
  }
  return Overview->SaveAttrs(*Account(), reason);
}

// ---- the holdings page's commands -------------------------------------------------------------

namespace {
// The holdings table when it is the page shown.
QTableView *HoldingsShown(QTableView *grid, const QStackedWidget *pages)
{
  // Index 2 of the page control is the holdings page. A register whose HoldingsGrid gives nullptr
  // gets nullptr here on every page, so its commands take the base's path.
  return grid && pages->currentIndex() == 2 ? grid : nullptr;
}
}  // namespace

bool TInvestRegisterFm::GetCanPrint()
{
  // On the holdings page the row count alone decides; the base is not asked.
  if (QTableView *grid = HoldingsShown(HoldingsGrid(), PageControl))
    return grid->model()->rowCount() > 0;
  return TDealFm::GetCanPrint();
}

void TInvestRegisterFm::PrintView()
{
  QTableView *grid = HoldingsShown(HoldingsGrid(), PageControl);
  if (!grid) {
    TDealFm::PrintView();
    return;
  }
  // An empty table prints nothing, in agreement with GetCanPrint.
  if (grid->model()->rowCount() > 0)
    PrintTreeList(grid, GetTitle() + QStringLiteral(" - 证券持仓"), {PrintDateNote()}, {});
}

void TInvestRegisterFm::FindOnPage()
{
  QTableView *grid = HoldingsShown(HoldingsGrid(), PageControl);
  if (!grid) {
    TDealFm::FindOnPage();
    return;
  }
  if (grid->model()->rowCount() == 0) {
    ShowMsg(QStringLiteral("这个账户目前没有持仓，没有可查找的内容。"), QString(), MB::OK | MB::ICONINFORMATION);
    return;
  }
  ShowFindDialog(grid, 0);
}

void TInvestRegisterFm::ExportPage()
{
  QTableView *grid = HoldingsShown(HoldingsGrid(), PageControl);
  if (!grid) {
    TDealFm::ExportPage();
    return;
  }
  // Gives name_持仓_yyyy-MM-dd.xlsx. Only the account name, or the title when no account is open,
  // goes through SafeFileName, because the other parts are fixed text and digits.
  ExportGridToExcel(grid, GridExport::SafeFileName(Account() ? Account()->Name : GetTitle()) + QStringLiteral("_持仓_")
                              + Clock::Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx"));
}

int TInvestRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  // The kinds are passed as a bit mask: kind 3 becomes 1 << 3 = 8. The mask has 16 bits, so m_kind
  // has to lie between 0 and 15.
  return FillAccountsOfKinds(quint16(1 << m_kind), list);
}

// The lambdas capture the object kind and the decimals by value, because the table is used after
// this call has ended.
TRegColumnTable TInvestRegisterFm::InvestColumnTable(TObjDicKind objects, int priceDecimals, int quantityDecimals)
{
  using C = TRegCol;
  // The activity: the list's text (counter account and type); its button and its digits
  // choose the type of a row typed into the grid.
  return {{.Id = C::CategoryID,
           .Show = TRegColShow::Activity,
           .Width = 150,
           .Kind = TGridColumnKind::Lookup,
           .ChoosesType = true},
          {.Id = C::TransObjectID,
           .DisplayText = [objects](const QVariant &key) {
             // A key of 0 or less means that no object is chosen and leaves the cell empty, as
             // does a missing dictionary list.
             TDicTableList *dics = DicTableList();
             return dics && key.toInt() > 0 ? dics->TransObjectTable().Table(objects).NameOf(key.toInt(), true) : QString();
           }},
          {.Id = C::CAcct,
           .DisplayText = [](const QVariant &key) {
             TDicTableList *dics = DicTableList();
             return dics && key.toInt() > 0 ? dics->AcctTable().NameOf(key.toInt()) : QString();
           }},
          {.Id = C::Price,
           .RightAlign = true,
           .DisplayText = [priceDecimals](const QVariant &v)
           { return v.isNull() ? QString() : QLocale::c().toString(v.toDouble(), 'f', priceDecimals); }},
          // Kept as an amount (ten-thousandths), shown at the register's decimals.
          {.Id = C::Quantity,
           .Kind = TGridColumnKind::Amount,
           .DisplayText = [quantityDecimals](const QVariant &v)
           { return v.isNull() ? QString() : v.value<Money>().Format(quantityDecimals, true); }},
          // Typed; no list of stored texts here.
          {.Id = C::Description, .Show = TRegColShow::ListOnly, .CellButton = false}};
}

bool TInvestRegisterFm::LoadHoldings()
{
  // m_holdings is left as it was, so a caller has to look at the result before using its figures.
  if (!Account())
    return false;
  return m_holdings.Load(AcctID(), Account()->CurrType, FeeCalc());
}

// To be called once per register, since another call would build a second panel and point the
// members at it. The tree, the note, the pie and the menu are created with the panel as parent and
// live as long as it does; the panel itself goes to the overview in the last step.
void TInvestRegisterFm::BuildDetailPanel(const QString &title, const QStringList &headers,
                                         const QList<QPair<QString, const char *>> &reports)
{
  mpAccountDetail = new TAmountPanel;
  mpAccountDetail->setObjectName(QStringLiteral("mpAccountDetail"));
  mpAccountDetail->SetTitle(title);
  auto *box = new QVBoxLayout(mpAccountDetail);
  // The panel keeps the room of its header itself.
  box->setContentsMargins(1, 0, 1, 1);
  dxTreeList = new QTreeWidget(mpAccountDetail);
  dxTreeList->setObjectName(QStringLiteral("dxTreeList"));
  dxTreeList->setRootIsDecorated(false);
  dxTreeList->setHeaderLabels(headers);
  dxTreeList->header()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Column 0 holds the name, so it is the exception to the right alignment just set for the
  // headers.
  dxTreeList->headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
  // The figures keep their widths; the last one does not run to the panel's edge.
  dxTreeList->header()->setStretchLastSection(false);
  dxTreeList->setColumnWidth(0, 180);
  Pie = new TPieFrame(mpAccountDetail);
  Pie->setMinimumHeight(180);
  lblDetailNote = new QLabel(mpAccountDetail);
  lblDetailNote->setObjectName(QStringLiteral("lblDetailNote"));
  // With a stretch of 1 the tree takes the spare height, while the note and the pie get only what
  // they need.
  box->addWidget(dxTreeList, 1);
  box->addWidget(lblDetailNote);
  box->addWidget(Pie);
  pmAccountDetail = new QMenu(mpAccountDetail);
  for (const auto &[caption, className] : reports) {
    // Only the pointer is captured, so the class name must outlive the menu, as a string literal
    // does.
    QAction *item = pmAccountDetail->addAction(caption, this, [className = className] {
      if (Controller())
        Controller()->ShowChild(QString::fromLatin1(className), 0, false, 0);
    });
    // The object name carries the window class to the handler below, which looks it up at every
    // opening of the menu; a report registered later is therefore enabled without rebuilding the
    // menu.
    item->setObjectName(QString::fromLatin1(className));
  }
  connect(pmAccountDetail, &QMenu::aboutToShow, this, [this] {
    // A report that is not installed yet is shown disabled.
    for (QAction *item : pmAccountDetail->actions())
      item->setEnabled(bool(ChildForms::Find(item->objectName())));
  });
  mpAccountDetail->SetHeadPopupMenu(pmAccountDetail);
  Overview->AddPanel(mpAccountDetail, 460);
}

QTreeWidgetItem *TInvestRegisterFm::AddDetailRow(const QStringList &texts, std::initializer_list<int> redColumns)
{
  // Constructing the item with the tree as parent appends it, and the tree then owns it.
  auto *item = new QTreeWidgetItem(dxTreeList, texts);
  for (int c = 1; c < texts.size(); ++c)
    item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  // The sign is read from the finished text: "-12.50" turns red, "12.50" keeps its colour. Column
  // numbers beyond the texts are ignored.
  for (const int c : redColumns)
    if (c < texts.size() && texts[c].startsWith(u'-'))
      item->setForeground(c, Qt::red);
  return item;
}

// Call this after the slices have been added, as their count decides whether the pie is visible at
// all.
void TInvestRegisterFm::FinishPie()
{
  Pie->PieTitle.clear();
  Pie->DrawPieItems();
  Pie->setVisible(Pie->ItemCount() > 0);
}

