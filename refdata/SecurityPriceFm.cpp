/*
 * Keeps two price tabs of the same build, Stocks and Funds, each with its own grid, day, held box
 * and object choice. A tab is either in day mode or in object mode; the side controls set
 * ObjectMode and LoadTab turns it into one of two queries. The actions are shared by both tabs and
 * act on Current, so TabChanged rewrites their captions and UpdateCommands their enabled state.
 * Prices are changed by dialogs or by the quoted object itself, after which the tab is loaded
 * again.
 */
#include "SecurityPriceFm.h"

#include "SecurityForms.h"
#include "BookExchange.h"
#include "CleanPriceFm.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "DicList.h"
#include "EditSecurityPriceFm.h"
#include "KeyDropDown.h"
#include "PrintGrid.h"
#include "RefListGrid.h"
#include "SecurityPriceHistoryFm.h"
#include "SettingUT.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char PriceIniSection[] = "TSecurityPriceFm";
constexpr char ShowAllSecurity[] = "ShowAllSecurity";
constexpr char ShowAllOpenFund[] = "ShowAllOpenFund";

// Answers true when there are no settings or the key is absent, so a first start lists every
// object.
bool ReadShowAll(const char *key)
{
  return Settings() ? Settings()->IniFile().ReadBool(QLatin1String(PriceIniSection), QLatin1String(key), true) : true;
}
void WriteShowAll(const char *key, bool value)
{
  if (Settings())
    Settings()->IniFile().WriteBool(QLatin1String(PriceIniSection), QLatin1String(key), value);
}
}  // namespace

TSecurityPriceFm::TSecurityPriceFm()
{
  setObjectName(QStringLiteral("TSecurityPriceFm"));

  btnClean = AddToolButton("btnClean", QStringLiteral("价格整理"));
  btnFetch = AddToolButton("btnFetch", QStringLiteral("获取价格"));
  btnCodes = AddToolButton("btnCodes", QStringLiteral("代码维护"));
  btnEdit = AddToolButton("btnEdit", QStringLiteral("修改"));
  btnDelete = AddToolButton("btnDelete", QStringLiteral("删除"));
  btnAdd = AddToolButton("btnAdd", QStringLiteral("添加"));

  // The actions must exist before BuildTab runs, since it puts them into the row menus and
  // connects row activation to actEdit.
  actAdd = new QAction(QStringLiteral("添加"), this);
  actEdit = new QAction(QStringLiteral("修改"), this);
  actDelete = new QAction(QStringLiteral("删除"), this);
  actHistory = new QAction(QStringLiteral("价格历史"), this);
  connect(actAdd, &QAction::triggered, this, [this] { AddClick(); });
  connect(actEdit, &QAction::triggered, this, [this] { EditClick(); });
  connect(actDelete, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(actHistory, &QAction::triggered, this, [this] { HistoryClick(); });
  connect(btnAdd, &QToolButton::clicked, actAdd, &QAction::trigger);
  connect(btnEdit, &QToolButton::clicked, actEdit, &QAction::trigger);
  connect(btnDelete, &QToolButton::clicked, actDelete, &QAction::trigger);
  connect(btnClean, &QToolButton::clicked, this, [this] { CleanClick(); });
  // The online update window on the page of the tab shown, alone.
  connect(btnFetch, &QToolButton::clicked, this, [this] {
    // The update window gets page 2 for funds and 1 for stocks, whereas the code window below
    // takes tab indexes, 1 and 0.
    if (BookExchange().ShowOnlineUpdate(OnFunds() ? 2 : 1, true) > 0)
      RefreshData();
  });
  connect(btnCodes, &QToolButton::clicked, this,
          [this] { SecurityForms::OpenChild(QLatin1String(WindowClass::SecurityCode), OnFunds() ? 1 : 0); });

  Tabs = new QTabWidget(pnlChildClientArea);
  Tabs->setObjectName(QStringLiteral("Tabs"));
  BuildTab(Stocks, false);
  BuildTab(Funds, true);
  Tabs->addTab(Stocks.Page, QStringLiteral("股票收盘价"));
  Tabs->addTab(Funds.Page, QStringLiteral("开放式基金净值"));
  ClientLayout()->addWidget(Tabs);
  connect(Tabs, &QTabWidget::currentChanged, this, [this] { TabChanged(); });
  FinishCreate();
  TabChanged();
}

// Fills one tab and wires its controls. The given tab must be the member Stocks or Funds, because
// the handlers keep its address for the life of the window and LoadTab recognises the fund tab by
// that address.
void TSecurityPriceFm::BuildTab(TPriceTab &tab, bool funds)
{
  tab.Page = new QWidget(Tabs);
  tab.Grid = new TRefListGrid(QStringLiteral("TransObjID"), tab.Page);
  tab.Grid->setObjectName(funds ? QStringLiteral("FundGrid") : QStringLiteral("StockGrid"));
  if (funds)
    tab.Grid->SetColumns({HiddenColumn(QStringLiteral("TransObjID")),
                          RefColumn(QStringLiteral("Code"), QStringLiteral("基金代码")),
                          RefColumn(QStringLiteral("ShortName"), QStringLiteral("基金名称"), TGridColumnKind::Text, 140),
                          RefColumn(QStringLiteral("PriceDate"), QStringLiteral("日期"), TGridColumnKind::Date),
                          RefColumn(QStringLiteral("MessureQuant"), QStringLiteral("净值"), TGridColumnKind::Price, 110)});
  else
    tab.Grid->SetColumns({HiddenColumn(QStringLiteral("TransObjID")), HiddenColumn(QStringLiteral("SecuType")),
                          RefColumn(QStringLiteral("SecuCode"), QStringLiteral("证券代码")),
                          RefColumn(QStringLiteral("SecuName"), QStringLiteral("证券名称"), TGridColumnKind::Text, 140),
                          RefColumn(QStringLiteral("PriceDate"), QStringLiteral("日期"), TGridColumnKind::Date),
                          RefColumn(QStringLiteral("MessureQuant"), QStringLiteral("价格"), TGridColumnKind::Price, 110)});
  StyleListGrid(tab.Grid);
  tab.Grid->SetRowMenu({actAdd, actEdit, actDelete, nullptr, actHistory}, {actEdit, actDelete, actHistory});

  auto *side = new QWidget(tab.Page);
  side->setFixedWidth(190);
  tab.Date = new TKVDatetimePicker(side);
  tab.Date->setObjectName(funds ? QStringLiteral("dtFundDate") : QStringLiteral("dtStockDate"));
  // Set before textChanged is connected, so the initial day does not run the handler.
  tab.Date->setDate(Clock::Today());
  tab.Held = new QCheckBox(funds ? QStringLiteral("只显示持仓基金净值") : QStringLiteral("只显示持仓证券收盘价"), side);
  // The setting says "show all" while the box says "held only", so the value is inverted here and
  // again when it is written: a stored true leaves the box unchecked.
  tab.Held->setChecked(!ReadShowAll(funds ? ShowAllOpenFund : ShowAllSecurity));
  tab.Object = DialogFields::KeyDropDown(side, funds ? "cbFund" : "cbSecurity");
  tab.Object->setReadOnly(true);
  if (funds)
    LoadAllFundsDropDown(tab.Object->Items());
  else
    LoadAllSecuDropDown(tab.Object->Items());
  auto *sideLayout = new QVBoxLayout(side);
  sideLayout->addWidget(new QLabel(funds ? QStringLiteral("指定日期的基金净值") : QStringLiteral("指定日期的证券收盘价"), side));
  sideLayout->addWidget(tab.Date);
  sideLayout->addWidget(tab.Held);
  sideLayout->addSpacing(16);
  sideLayout->addWidget(new QLabel(funds ? QStringLiteral("指定基金代码，显示所有\n日期净值")
                                         : QStringLiteral("指定证券代码，显示所有\n日期收盘价"),
                                   side));
  sideLayout->addWidget(tab.Object);
  sideLayout->addStretch(1);
  auto *row = new QHBoxLayout(tab.Page);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(tab.Grid, 1);
  row->addWidget(side);

  // A pointer copied into the lambdas, which outlives this call; it points at a member of the
  // window.
  TPriceTab *t = &tab;
  tab.Object->OnCloseUp = [this, t] {
    // A positive key switches to the prices of that object; a key of 0 returns to the day's list.
    t->ObjectMode = t->Object->Key() > 0;
    // Clearing the box here must not count as the user's choice. The setting is written only by
    // the clicked handler, which setChecked does not run, so the stored preference survives object
    // mode.
    const QSignalBlocker block(t->Held);
    if (t->ObjectMode)
      t->Held->setChecked(false);
    // The held filter has no part in the object query, so the box is disabled as long as that mode
    // lasts.
    t->Held->setEnabled(!t->ObjectMode);
    if (isVisible())
      LoadTab(*t);
  };
  connect(tab.Date, &QLineEdit::textChanged, this, [this, t] {
    // The signal comes with each edit of the text; a half-typed day is skipped and the list stays
    // as it was.
    if (!t->Date->HasValidDate())
      return;
    // A valid day ends object mode even if the drop-down still shows an object.
    t->ObjectMode = false;
    t->Held->setEnabled(true);
    if (isVisible())
      LoadTab(*t);
  });
  // Connected to clicked and not to toggled, so only the user's own click stores the setting and
  // reloads.
  connect(tab.Held, &QCheckBox::clicked, this, [this, t, funds] {
    WriteShowAll(funds ? ShowAllOpenFund : ShowAllSecurity, !t->Held->isChecked());
    LoadTab(*t);
  });
  // Either grid may send this, but UpdateCommands looks at the current tab alone, so a row change
  // in the hidden grid cannot enable the wrong commands.
  connect(tab.Grid, &TRefListGrid::CurrentRowChanged, this, [this] { UpdateCommands(); });
  connect(tab.Grid, &TRefListGrid::RowActivated, actEdit, &QAction::trigger);
}

bool TSecurityPriceFm::OnFunds() const { return Tabs->currentIndex() == 1; }
TSecurityPriceFm::TPriceTab &TSecurityPriceFm::Current() { return OnFunds() ? Funds : Stocks; }

bool TSecurityPriceFm::GetCanPrint() { return Current().Grid->RowCount() > 0; }
int TSecurityPriceFm::GetPage() { return Tabs->currentIndex(); }

// Pages other than 0 and 1 are ignored and the current tab stays.
void TSecurityPriceFm::SetPage(int page)
{
  if (page == 0 || page == 1)
    Tabs->setCurrentIndex(page);
}

void TSecurityPriceFm::RefreshData()
{
  TChildForm::RefreshData();
  LoadTab(Current());
}

// Object mode asks by the chosen key and ignores day and held box. Day mode passes the day, the
// "all" flag and the list of held objects.
void TSecurityPriceFm::LoadTab(TPriceTab &tab)
{
  const bool funds = &tab == &Funds;
  if (tab.ObjectMode)
    tab.Grid->Open(funds ? TDicList::SQL_FundQuotes : TDicList::SQL_SecuQuotes, {tab.Object->Key()});
  else {
    const bool all = !tab.Held->isChecked();
    // With "all" set the holdings are not looked up and an empty list is passed. The flag goes
    // along as well, so an empty list under "held only" still differs from no restriction.
    const QString held = all ? QStringLiteral("[]") : IdListJson(HeldObjectsOfKind(funds ? 10 : 8));
    tab.Grid->Open(funds ? TDicList::SQL_FundPricesOnDate : TDicList::SQL_SecuPricesOnDate,
                   {tab.Date->date(), all, held});
  }
  UpdateCommands();
}

void TSecurityPriceFm::TabChanged()
{
  const bool funds = OnFunds();
  actHistory->setText(funds ? QStringLiteral("净值历史") : QStringLiteral("价格历史"));
  btnFetch->setText(funds ? QStringLiteral("获取净值") : QStringLiteral("获取价格"));
  const QString what = funds ? QStringLiteral("开放式基金净值") : QStringLiteral("股票价格");
  // Both grids share the same four actions, so the captions are set per grid menu; each switch
  // writes the current tab's wording into both.
  for (TPriceTab *tab : {&Stocks, &Funds}) {
    tab->Grid->SetMenuCaption(actAdd, QStringLiteral("添加") + what);
    tab->Grid->SetMenuCaption(actEdit, QStringLiteral("修改") + what);
    tab->Grid->SetMenuCaption(actDelete, QStringLiteral("删除") + what);
    tab->Grid->SetMenuCaption(actHistory, actHistory->text());
  }
  // The call from the constructor comes before the window is shown and only sets captions and
  // commands.
  if (isVisible())
    LoadTab(Current());
  UpdateCommands();
}

// Adding stays possible without a current row; the other three commands need one. The buttons are
// set separately, as they are tied to the actions only by their clicks.
void TSecurityPriceFm::UpdateCommands()
{
  const bool row = Current().Grid->CurrentKey() > 0;
  for (QAction *a : {actEdit, actDelete, actHistory})
    a->setEnabled(row);
  btnEdit->setEnabled(row);
  btnDelete->setEnabled(row);
}

void TSecurityPriceFm::AddClick()
{
  TPriceTab &tab = Current();
  const int kind = OnFunds() ? pkFund : pkSecurity;
  // No object is given (-1 and an empty name); the picked day is handed over as the date. The
  // second argument is 0 for adding and 1 for changing.
  if (ExecutePriceDlg(-1, 0, QString(), tab.Date->date(), PriceWord(kind), kind) > 0)
    LoadTab(tab);
}

void TSecurityPriceFm::EditClick()
{
  TPriceTab &tab = Current();
  const int object = tab.Grid->CurrentKey();
  if (object <= 0)
    return;
  const int kind = OnFunds() ? pkFund : pkSecurity;
  const QString name = tab.Grid->CurrentValue(OnFunds() ? QStringLiteral("ShortName") : QStringLiteral("SecuName")).toString();
  // The day comes from the row and not from the date picker: in object mode the rows are different
  // days of one object.
  const QDate date = DatePartOfText(tab.Grid->CurrentValue(QStringLiteral("PriceDate")).toString());
  if (ExecutePriceDlg(object, 1, name, date, PriceWord(kind), kind) > 0)
    LoadTab(tab);
}

void TSecurityPriceFm::DeleteClick()
{
  TPriceTab &tab = Current();
  const int object = tab.Grid->CurrentKey();
  if (object <= 0)
    return;
  if (!AskYesNo(OnFunds() ? QStringLiteral("您是否真的要删除此基金净值？") : QStringLiteral("您是否真的要删除此证券价格？")))
    return;
  const QDate date = DatePartOfText(tab.Grid->CurrentValue(QStringLiteral("PriceDate")).toString());
  // The object is built from its key and must be a TQuotedObject. If none was created or it is of
  // another kind, the cast gives null and the message for a refused change appears.
  std::unique_ptr<TStdTransObject> o = TStdTransObject::CreateByID(object);
  auto *quoted = dynamic_cast<TQuotedObject *>(o.get());
  if (!quoted || quoted->DeletePriceAt(date) <= 0)
    ShowMsg(QStringLiteral("价格没有删除：账本拒绝了这次修改。"), QString(), MB::ICONWARNING);
  // Loaded again after a refusal too, so the grid shows what is stored.
  LoadTab(tab);
}

void TSecurityPriceFm::HistoryClick()
{
  TPriceTab &tab = Current();
  const int object = tab.Grid->CurrentKey();
  if (object <= 0)
    return;
  const int kind = OnFunds() ? pkFund : pkSecurity;
  ShowPriceHistory(object, kind, PriceWord(kind));
  // The history dialog can add, change and delete prices but reports nothing back, so the tab is
  // always reloaded.
  LoadTab(tab);
}

void TSecurityPriceFm::CleanClick()
{
  if (ExecuteCleanPriceDlg() > 0)
    RefreshData();
}

void TSecurityPriceFm::PrintView()
{
  // The heading is the caption of the current tab and the date line is today's, not the day picked
  // in the tab.
  PrintTreeList(Current().Grid, Tabs->tabText(Tabs->currentIndex()), {DateTimeToCnStr(Clock::Today())}, {});
}
