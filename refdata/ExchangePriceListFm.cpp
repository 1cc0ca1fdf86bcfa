/*
 * Lists the stored prices of a currency in a grid and lets the user add, change or delete them.
 * Adding and changing go through ExecuteExchangePriceDlg, deleting goes straight to TPrice. After
 * a successful action LoadPrices runs the query again, selects the first row and refreshes the
 * buttons, so the grid shows what is stored and not a locally patched copy. The grid itself cannot
 * be edited.
 */
#include "ExchangePriceListFm.h"

#include "DicList.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "ExchangePriceDlg.h"
#include "GridModel.h"
#include "GridView.h"
#include "Price.h"
#include "SqlCatalog.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>


TExchangePriceListFm::TExchangePriceListFm(int currency, QWidget *parent)
  : TDialogForm(parent)
  , m_currency(currency)
{
  setWindowTitle(CurrencyName(currency).trimmed() + QStringLiteral("的外汇行情"));
  PriceModel = new TKVGridModel(this);
  PriceModel->SetKeyField(QStringLiteral("ID"));
  // The date must stay the first column: EditClick and DeleteClick read it from column 0.
  TGridColumn date = MakeColumn(QStringLiteral("PriceDate"), QStringLiteral("日期"), TGridColumnKind::Date, 110);
  TGridColumn rate = MakeColumn(QStringLiteral("MessureQuant"), QStringLiteral("牌价"), TGridColumnKind::Price, 110);
  date.ReadOnly = rate.ReadOnly = true;
  PriceModel->SetColumns({date, rate});
  PriceGrid = new TKVBrowseGrid(pnlDlgClient);
  PriceGrid->setObjectName(QStringLiteral("PriceGrid"));
  PriceGrid->SetGridModel(PriceModel);
  PriceGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  PriceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btnAdd = DialogFields::Button(QStringLiteral("添加"), "btnAdd", pnlDlgClient);
  btnEdit = DialogFields::Button(QStringLiteral("修改"), "btnEdit", pnlDlgClient);
  btnDelete = DialogFields::Button(QStringLiteral("删除"), "btnDelete", pnlDlgClient);
  btnClose = DialogFields::Button(QStringLiteral("关闭"), "btnClose", pnlDlgClient);
  SetButtonKind(btnClose, TDlgButton::Cancel);
  auto *body = new QHBoxLayout;
  body->setContentsMargins(15, 15, 15, 15);
  body->addWidget(PriceGrid, 1);
  auto *buttons = new QVBoxLayout;
  for (QPushButton *b : {btnAdd, btnEdit, btnDelete, btnClose})
    buttons->addWidget(b);
  buttons->addStretch(1);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(btnEdit, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  PriceGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built anew at each request, so it takes over the buttons' current texts and
  // enabled states.
  connect(PriceGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    QMenu menu(this);
    menu.addAction(btnAdd->text(), this, [this] { AddClick(); });
    menu.addAction(btnEdit->text(), this, [this] { EditClick(); })->setEnabled(btnEdit->isEnabled());
    menu.addAction(btnDelete->text(), this, [this] { DeleteClick(); })->setEnabled(btnDelete->isEnabled());
    menu.exec(PriceGrid->viewport()->mapToGlobal(pos));
  });
  setMinimumSize(380, 280);
  LoadPrices();
}

// The model is a child of the dialog and would be deleted only by the base class destructor, so
// its reading is stopped here while it still exists.
TExchangePriceListFm::~TExchangePriceListFm() { PriceModel->StopReading(); }

void TExchangePriceListFm::LoadPrices()
{
  PriceModel->SetQuery(CurrentConnection(), QString::fromUtf8(TDicList::SQL_CurrencyPrices), {m_currency});
  // DeleteClick decides by the row count whether a price is the last one, so the rows are fetched
  // at once and not left to scrolling.
  PriceModel->FetchAll();
  // An empty result leaves no current row, and UpdateButtons then disables changing and deleting.
  if (PriceModel->rowCount() > 0)
    PriceGrid->setCurrentIndex(PriceModel->index(0, 0));
  UpdateButtons();
}

void TExchangePriceListFm::UpdateButtons()
{
  const bool row = PriceGrid->currentIndex().isValid();
  btnEdit->setEnabled(row);
  btnDelete->setEnabled(row);
}

void TExchangePriceListFm::AddClick()
{
  if (ExecuteExchangePriceDlg(m_currency, -1, QDate()))
    LoadPrices();
}

void TExchangePriceListFm::EditClick()
{
  const QModelIndex i = PriceGrid->currentIndex();
  if (!i.isValid())
    return;
  const int id = PriceModel->KeyOf(i.row()).toInt();
  // The edit role gives the date as a value, not as the text shown; the dialog needs it to find
  // the price.
  const QDate date = PriceModel->index(i.row(), 0).data(Qt::EditRole).toDate();
  if (ExecuteExchangePriceDlg(m_currency, id, date))
    LoadPrices();
}

void TExchangePriceListFm::DeleteClick()
{
  const QModelIndex i = PriceGrid->currentIndex();
  if (!i.isValid())
    return;
  // With one row left the deletion stops here, before the question; with two rows it goes on and
  // one remains.
  if (PriceModel->rowCount() <= 1) {
    Refuse(QStringLiteral("这是该货币唯一的牌价，不能删除；请用“修改”改正它。"));
    return;
  }
  if (!AskYesNo(QStringLiteral("您是否确认要删除")))
    return;
  TPrice price;
  const QDate date = PriceModel->index(i.row(), 0).data(Qt::EditRole).toDate();
  // Delete runs only on a price that was loaded, as the second call is skipped when the first
  // fails.
  if (!price.LoadAt(m_currency, 0, date) || !price.Delete()) {
    Refuse(QStringLiteral("删除失败"));
    return;
  }
  LoadPrices();
}

void ShowExchangePriceList(int currency)
{
  TExchangePriceListFm list(currency);
  list.exec();
}
