/*
 * Puts three lists behind one tool bar: an add, edit or delete click triggers that action on the
 * list CurrentList picks by tab index, so each list keeps its own rules about what may be done. In
 * the other direction, a list's DataChanged makes UpdateButtons copy the enabled state of its
 * actions onto the buttons. RefreshData loads the list of the current tab alone; switching tabs
 * while the window is visible loads the next one.
 */
#include "SecurityCodeFm.h"

#include "BookExchange.h"
#include "ChildToolButton.h"
#include "FindDlgFM.h"
#include "RefListGrid.h"
#include "NMarketBondListFm.h"
#include "OpenFundsListFm.h"
#include "SecurityForms.h"
#include "SecurityListFm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

TSecurityCodeFm::TSecurityCodeFm()
{
  setObjectName(QStringLiteral("TSecurityCodeFm"));
  btnAdd = AddChildToolButton(this, "btnAdd", QStringLiteral("添加"));
  btnEdit = AddChildToolButton(this, "btnEdit", QStringLiteral("修改"));
  btnDelete = AddChildToolButton(this, "btnDelete", QStringLiteral("删除"));
  btnPrices = AddChildToolButton(this, "btnPrices", QStringLiteral("价格维护"));
  btnFetch = AddChildToolButton(this, "btnFetch", QStringLiteral("获取价格"));
  btnOptions = AddChildToolButton(this, "btnOptions", QStringLiteral("选项"));
  btnConvert = AddChildToolButton(this, "btnConvert", QStringLiteral("代码转换"));
  btnFind = AddChildToolButton(this, "btnFind", QStringLiteral("查找"));
  btnHowTo = AddChildToolButton(this, "btnHowTo", QStringLiteral("如何做"));
  // The online update window on the page of the tab shown, alone.
  connect(btnFetch, &QToolButton::clicked, this, [this] {
    // Tab 1 (funds) asks for page 2 and the stock tab for page 1. The bond tab would also give 1,
    // but RefreshData hides the button there.
    if (BookExchange().ShowOnlineUpdate(Tabs->currentIndex() == 1 ? 2 : 1, true) > 0)
      RefreshData();
  });

  Tabs = new QTabWidget(pnlChildClientArea);
  Tabs->setObjectName(QStringLiteral("Tabs"));
  StockList = new TSecurityListFm;
  FundList = new TOpenFundsListFm;
  BondList = new TNMarketBondListFm;
  Tabs->addTab(StockList, QStringLiteral("股票"));
  Tabs->addTab(FundList, QStringLiteral("开放式基金"));
  Tabs->addTab(BondList, QStringLiteral("国债"));
  // The casts give the braced list one element type; three different pointer types would not
  // deduce.
  for (TRefListFm *list : {static_cast<TRefListFm *>(StockList), static_cast<TRefListFm *>(FundList),
                           static_cast<TRefListFm *>(BondList)}) {
    list->HideFrame(true);
    connect(list, &TRefListFm::DataChanged, this, [this] { UpdateButtons(); });
  }
  ClientLayout()->addWidget(Tabs);

  connect(btnAdd, &QToolButton::clicked, this, [this] { CurrentList()->actAdd->trigger(); });
  connect(btnEdit, &QToolButton::clicked, this, [this] { CurrentList()->actEdit->trigger(); });
  connect(btnDelete, &QToolButton::clicked, this, [this] { CurrentList()->actDelete->trigger(); });
  // Bound to the stock list rather than to CurrentList, because the conversion action belongs to
  // that list; the button is hidden on the other tabs.
  connect(btnConvert, &QToolButton::clicked, StockList->actConvert, &QAction::trigger);
  connect(btnOptions, &QToolButton::clicked, this,
          [this] { StockList->FilterMenu->popup(btnOptions->mapToGlobal(QPoint(0, btnOptions->height()))); });
  connect(btnPrices, &QToolButton::clicked, this,
          [this] { SecurityForms::OpenChild(QLatin1String(WindowClass::SecurityPrice), Tabs->currentIndex() == 1 ? 1 : 0); });
  connect(btnFind, &QToolButton::clicked, this, [this] {
    // The stock list offers its first 2 columns, the fund list 3, the bond list 4.
    const int columns = Tabs->currentIndex() + 2;
    ShowFindDialog(CurrentList()->Grid->Model(), CurrentList()->Grid, columns);
  });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  // Connected after the pages are added, so the currentChanged that Qt emits for the first page
  // does not arrive here; TabChanged is called once by hand instead.
  connect(Tabs, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
  FinishCreate();
  TabChanged();
}

TRefListFm *TSecurityCodeFm::CurrentList() const
{
  switch (Tabs->currentIndex()) {
  case 1: return FundList;
  case 2: return BondList;
  default: return StockList;
  }
}

bool TSecurityCodeFm::GetCanPrint() { return CurrentList()->GetCanPrint(); }
int TSecurityCodeFm::GetPage() { return Tabs->currentIndex(); }

// A page outside 0 to 2 is ignored and the current tab stays. A real change of tab reaches
// TabChanged through the currentChanged signal.
void TSecurityCodeFm::SetPage(int page)
{
  if (page >= 0 && page <= 2)
    Tabs->setCurrentIndex(page);
}

void TSecurityCodeFm::RefreshData()
{
  TChildForm::RefreshData();
  const int tab = Tabs->currentIndex();
  btnFetch->setText(tab == 1 ? QStringLiteral("获取净值") : QStringLiteral("获取价格"));
  btnFetch->setVisible(tab != 2);
  btnOptions->setVisible(tab == 0);
  btnConvert->setVisible(tab == 0);
  btnPrices->setVisible(tab != 2);
  CurrentList()->RefreshData();
  UpdateButtons();
}

// The find dialog was opened on the grid of the tab just left, so it is closed after the new list
// has loaded. Before the window is shown nothing is loaded.
void TSecurityCodeFm::TabChanged()
{
  btnPrices->setVisible(Tabs->currentIndex() != 2);
  if (isVisible()) {
    RefreshData();
    CloseFindDialog();
  }
}

// CanLeave is answered here with 1 and not passed on; other messages go to the base class.
void TSecurityCodeFm::KvMessage(TKvMessage &msg)
{
  if (msg.Msg() == KvMsg::CanLeave) {
    CloseFindDialog();
    msg.Result = 1;
    return;
  }
  TChildForm::KvMessage(msg);
}

void TSecurityCodeFm::UpdateButtons()
{
  TRefListFm *list = CurrentList();
  btnAdd->setEnabled(list->actAdd->isEnabled());
  btnEdit->setEnabled(list->actEdit->isEnabled());
  btnDelete->setEnabled(list->actDelete->isEnabled());
  // Reads the stock list whatever tab is shown, which matches the fixed connection of this button.
  btnConvert->setEnabled(StockList->actConvert->isEnabled());
  btnFind->setEnabled(list->Grid->RowCount() > 0);
  // The tab's list is what prints.
  SecurityForms::UpdateCanPrint();
}

void TSecurityCodeFm::PrintView() { CurrentList()->PrintView(); }
