/*
 * Shows the currencies and the exchange rates between them on two tab pages that share one row of
 * buttons. Each handler looks at the page in front, takes the key of the current row, runs a
 * dialog or a model call and then reads the affected lists again through Reload. UpdateButtons
 * ties the buttons to the page and row, and has to run after a reload as well as after a selection
 * change. Page 0 is the currency list and page 1 the rate list throughout.
 */
#include "CurrListFm.h"

#include "ChildToolButton.h"
#include "Clock.h"
#include "DicList.h"
#include "CurrDlg.h"
#include "ExchangePriceListFm.h"
#include "ExchangeRateDlg.h"
#include "GridModel.h"
#include "GridView.h"
#include "Price.h"
#include "PrintGrid.h"
#include "RefListGrid.h"
#include "SqlCatalog.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Reloads a list and goes back to the row of the key that was current.
void Reload(TKVGridModel *model, TKVBrowseGrid *grid, const QString &sql, const QVariantList &params)
{
  // The key and the scroll position are taken before SetQuery replaces the rows; a row number
  // alone could point to another record afterwards.
  const QModelIndex current = grid->currentIndex();
  const QVariant key = current.isValid() ? model->KeyOf(current.row()) : QVariant();
  const int scroll = grid->verticalScrollBar() ? grid->verticalScrollBar()->value() : 0;
  model->SetQuery(CurrentConnection(), sql, params);
  // The rows are fetched completely before the search, so a key far down the list can be found.
  model->FetchAll();
  int row = key.isValid() ? model->LocateKey(key) : -1;
  // When the old key is gone, for instance after a delete, the first row becomes current; an empty
  // list gets no current row.
  if (row < 0 && model->rowCount() > 0)
    row = 0;
  if (row >= 0)
    grid->setCurrentIndex(model->index(row, 0));
  // Set last, because making a row current may scroll the grid to it.
  grid->verticalScrollBar()->setValue(scroll);
}
}  // namespace

TCurrListFm::TCurrListFm(QWidget *parent)
  : TChildForm(parent)
{
  setWindowTitle(QStringLiteral("货币与汇率"));
  btnAdd = AddChildToolButton(this, "btnAdd", QStringLiteral("新添"));
  btnEdit = AddChildToolButton(this, "btnEdit", QStringLiteral("修改"));
  btnDelete = AddChildToolButton(this, "btnDelete", QStringLiteral("删除"));
  btnSetLocal = AddChildToolButton(this, "btnSetLocal", QStringLiteral("设置本币"));
  btnOptions = AddChildToolButton(this, "btnOptions", QStringLiteral("选项"));
  btnHistory = AddChildToolButton(this, "btnHistory", QStringLiteral("牌价历史"));
  btnHowTo = AddChildToolButton(this, "btnHowTo", QStringLiteral("如何做"));
  ToolBarRow()->addStretch(1);

  OptionsMenu = new QMenu(btnOptions);
  auto *kinds = new QActionGroup(OptionsMenu);
  const struct {
    const char *caption;
    // The numbers are the kinds as the currency dialog saves them, 0 for 现钞 and 1 for 现汇; -1
    // stands for no restriction.
    int kind;
  } filters[] = {{"所有", -1}, {"现钞", 0}, {"现汇", 1}};
  for (const auto &f : filters) {
    QAction *a = OptionsMenu->addAction(QString::fromUtf8(f.caption));
    a->setCheckable(true);
    a->setChecked(f.kind == -1);
    kinds->addAction(a);
    // A copy for the lambda, which runs long after the loop has ended.
    const int kind = f.kind;
    connect(a, &QAction::triggered, this, [this, kind] { SetKindFilter(kind); });
  }
  btnOptions->setMenu(OptionsMenu);
  btnOptions->setPopupMode(QToolButton::InstantPopup);

  CurrModel = new TKVGridModel(this);
  CurrModel->SetKeyField(QStringLiteral("ID"));
  CurrModel->SetColumns({ListColumn("Local", "本币", TGridColumnKind::Text, 50),
                         ListColumn("ChineseName", "货币名称", TGridColumnKind::Text, 140),
                         ListColumn("EnglishAbbr", "英文缩写", TGridColumnKind::Text, 90),
                         ListColumn("RMBPrice", "对人民币牌价", TGridColumnKind::Price, 120)});
  RateModel = new TKVGridModel(this);
  RateModel->SetKeyField(QStringLiteral("ID"));
  // The two hidden columns carry the ids of the pair. CurrentPair looks them up by field name, so
  // editing and deleting a rate depend on them.
  RateModel->SetColumns({ListColumn("Name1", "货币", TGridColumnKind::Text, 120),
                         ListColumn("Bi", "比", TGridColumnKind::Text, 40),
                         ListColumn("Name2", "货币", TGridColumnKind::Text, 120),
                         ListColumn("Quote", "报价方式", TGridColumnKind::Text, 100),
                         ListColumn("MessureQuant", "牌价/汇率", TGridColumnKind::Price, 120),
                         HiddenColumn(QStringLiteral("ObjectID")), HiddenColumn(QStringLiteral("MessureObjectID"))});

  Pages = new QTabWidget(pnlChildClientArea);
  Pages->setObjectName(QStringLiteral("Pages"));
  CurrGrid = MakeListGrid(Pages, CurrModel, "CurrGrid");
  RateGrid = MakeListGrid(Pages, RateModel, "RateGrid");
  // The order of the two tabs fixes the page numbers that the handlers compare with.
  Pages->addTab(CurrGrid, QStringLiteral("货币"));
  Pages->addTab(RateGrid, QStringLiteral("外汇汇率"));
  ClientLayout()->addWidget(Pages);

  CurrGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is built anew for each request and copies the enabled state of the buttons, so the
  // rules stay in UpdateButtons.
  connect(CurrGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("添加..."), this, [this] { AddClick(); });
    menu.addAction(QStringLiteral("修改..."), this, [this] { EditClick(); })->setEnabled(btnEdit->isEnabled());
    menu.addAction(QStringLiteral("删除"), this, [this] { DeleteClick(); })->setEnabled(btnDelete->isEnabled());
    menu.exec(CurrGrid->viewport()->mapToGlobal(pos));
  });
  connect(btnAdd, &QToolButton::clicked, this, [this] { AddClick(); });
  connect(btnEdit, &QToolButton::clicked, this, [this] { EditClick(); });
  connect(btnDelete, &QToolButton::clicked, this, [this] { DeleteClick(); });
  connect(btnSetLocal, &QToolButton::clicked, this, [this] { SetLocalClick(); });
  connect(btnHistory, &QToolButton::clicked, this, [this] { PriceHistoryClick(); });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(Pages, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
  for (TKVBrowseGrid *grid : {CurrGrid, RateGrid}) {
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] {
      if (btnEdit->isEnabled())
        EditClick();
    });
    // Connected after the grids have received their models, since a view gets a new selection
    // model when its model is set.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
  }
  UpdateButtons();
}

// Reading is stopped while the form is still whole; the models are its children and are deleted
// later, by the base destructor.
TCurrListFm::~TCurrListFm()
{
  CurrModel->StopReading();
  RateModel->StopReading();
}

// Asks the currency list even when the rates are in front, because PrintView prints that grid.
bool TCurrListFm::GetCanPrint() { return CurrModel->rowCount() > 0; }

int TCurrListFm::GetPage() { return Pages->currentIndex(); }

void TCurrListFm::SetPage(int page)
{
  if (page == 0 || page == 1)
    Pages->setCurrentIndex(page);
}

void TCurrListFm::RefreshData()
{
  LoadCurrencies();
  LoadRates();
  UpdateButtons();
  TChildForm::RefreshData();
}

// The base currency is looked up at each load, so a reload is enough to show a changed one. The
// kind filter is bound twice, as the second and third parameter, and the order must match the
// query.
void TCurrListFm::LoadCurrencies()
{
  Reload(CurrModel, CurrGrid, QString::fromUtf8(TDicList::SQL_CurrencyList),
         {BookBaseCurrency(), m_kindFilter, m_kindFilter});
}

void TCurrListFm::LoadRates() { Reload(RateModel, RateGrid, QString::fromUtf8(TDicList::SQL_CurrencyRateList), {}); }

// The current currency may drop out of the filtered list, and a model reset sends no
// currentChanged, so the buttons are set explicitly.
void TCurrListFm::SetKindFilter(int kind)
{
  m_kindFilter = kind;
  LoadCurrencies();
  UpdateButtons();
}

// Gives 0 without a current row; the callers rely on real ids being above 0.
int TCurrListFm::CurrentCurrency() const
{
  const QModelIndex i = CurrGrid->currentIndex();
  return i.isValid() ? CurrModel->KeyOf(i.row()).toInt() : 0;
}

// Without a current row the result is false and both arguments keep their values. The ids are read
// through EditRole, the raw value and not the displayed text.
bool TCurrListFm::CurrentPair(int &object, int &measure) const
{
  const QModelIndex i = RateGrid->currentIndex();
  if (!i.isValid())
    return false;
  auto value = [this, &i](const char *field) {
    return RateModel->index(i.row(), RateModel->ColumnOf(QLatin1String(field))).data(Qt::EditRole).toInt();
  };
  object = value("ObjectID");
  measure = value("MessureObjectID");
  return true;
}

// With currency 2 current, edit and history are enabled and delete is not; with currency 5 delete
// is enabled too. The local button is off for the base currency itself. On the rate page a current
// row is enough for edit and delete.
void TCurrListFm::UpdateButtons()
{
  const bool currencies = Pages->currentIndex() == 0;
  btnSetLocal->setVisible(currencies);
  btnOptions->setVisible(currencies);
  btnHistory->setVisible(currencies);
  if (currencies) {
    const int id = CurrentCurrency();
    btnEdit->setEnabled(id > 0);
    btnDelete->setEnabled(id > TCurrDlg::BuiltInCurrencies);
    btnSetLocal->setEnabled(id > 0 && id != BookBaseCurrency());
    btnHistory->setEnabled(id > 0);
  } else {
    const bool row = RateGrid->currentIndex().isValid();
    btnEdit->setEnabled(row);
    btnDelete->setEnabled(row);
  }
}

// Both dialogs return a positive id only after a save, so a plain cancel costs no reload.
void TCurrListFm::AddClick()
{
  if (Pages->currentIndex() == 0) {
    if (ShowNewCurrencyDlg() > 0)
      RefreshData();
  } else if (ExecuteNewExchangeRateDlg() > 0) {
    RefreshData();
  }
}

void TCurrListFm::EditClick()
{
  if (Pages->currentIndex() == 0) {
    const int id = CurrentCurrency();
    if (id > 0 && ExecuteEditCurrencyDlg(id) > 0)
      RefreshData();
    return;
  }
  int object = 0, measure = 0;
  if (CurrentPair(object, measure) && ExecuteEditExchangeRateDlg(object, measure) > 0)
    RefreshData();
}

void TCurrListFm::DeleteClick()
{
  if (Pages->currentIndex() == 0)
    DeleteCurrency();
  else
    DeleteRate();
}

// The checks run from the cheap ones to those that need the record, and the question comes last,
// so the user is not asked about a delete that would be refused.
void TCurrListFm::DeleteCurrency()
{
  const int id = CurrentCurrency();
  if (id <= 0)
    return;
  // Tested before the built-in rule, so that a base currency with an id of 1 to 3 gets the message
  // and not a silent return.
  if (id == BookBaseCurrency()) {
    ShowMsg(QStringLiteral("你不能删除本币！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  // The built-in currencies are never deleted, whatever the button's state.
  if (id <= TCurrDlg::BuiltInCurrencies)
    return;
  TCurrencyObj currency;
  if (!currency.Load(id)) {
    ShowMsg(QStringLiteral("删除失败！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  if (currency.IsInUse()) {
    ShowMsg(QStringLiteral("该货币已经使用，不能删除！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  if (!AskYesNo(QStringLiteral("你是否确定要删除该货币？")))
    return;
  if (!currency.Delete())
    ShowMsg(QStringLiteral("删除失败！"), QString(), MB::OK | MB::ICONWARNING);
  // The lists are read again even when the delete failed. The rates are included because their
  // rows show currency names.
  LoadCurrencies();
  LoadRates();
  UpdateButtons();
}

void TCurrListFm::DeleteRate()
{
  int object = 0, measure = 0;
  if (!CurrentPair(object, measure))
    return;
  // The grid row supplies only the pair; the rate record has to be loaded by it before it can be
  // deleted. A pair that is no longer found ends here with a message.
  TCurrencyPrice price;
  if (!price.LoadPair(object, measure)) {
    ShowMsg(QStringLiteral("加载失败！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  if (!AskYesNo(QStringLiteral("你是否确定要删除该外汇汇率？")))
    return;
  if (!price.Delete())
    ShowMsg(QStringLiteral("删除失败！"), QString(), MB::OK | MB::ICONWARNING);
  LoadRates();
  UpdateButtons();
}

void TCurrListFm::SetLocalClick()
{
  const int id = CurrentCurrency();
  if (id <= 0 || id == BookBaseCurrency())
    return;
  TBusiSetting local;
  if (!BookSetting(local).SetBaseCurrency(id)) {
    ShowMsg(QStringLiteral("设置本币失败！"), QString(), MB::OK | MB::ICONWARNING);
    return;
  }
  // The rate query takes no base currency, so only the currency list is read again.
  LoadCurrencies();
  UpdateButtons();
}

void TCurrListFm::PriceHistoryClick()
{
  const int id = CurrentCurrency();
  if (id > 0)
    ShowExchangePriceList(id);
}

void TCurrListFm::PrintView()
{
  PrintTreeList(CurrGrid, windowTitle(), {DateTimeToCnStr(Clock::Today())}, {});
}

// The grids are styled again here, after the base form has taken the theme.
void TCurrListFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  StyleListGrid(CurrGrid);
  StyleListGrid(RateGrid);
}
