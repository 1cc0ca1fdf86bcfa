/*
 * Builds and refreshes a page with a column of links on the left and three stacked panels on the
 * right: reminders, budget and goals. The constructor creates every widget first; afterwards the
 * Entry numbers tie each panel to its flag in PanelVisible and, through PanelOf, to its widget. A
 * refresh fills m_budget and m_goals from the model and feeds the table and the charts from them,
 * but skips hidden panels, so showing a panel triggers its own refresh. ArrangePanels then fixes
 * the heights that depend on the number of rows and goals. The reminder list is optional, and
 * m_remindList is tested wherever it is used.
 */
#include "PlanningCenterFm.h"

#include "Budget.h"
#include "BusinessUT.h"
#include "CenterChart.h"
#include "FinanceCenterFm.h"
#include "FinanceSummary.h"
#include "HeaderPanel.h"
#include "MainCtrl.h"
#include "PlanLinkPictures.h"
#include "PlanningServices.h"
#include "TableChartPanel.h"
#include "Themes.h"

#include "AcctObjBalance.h"
#include "Commands.h"
#include "ErrProcess.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>
#include "WindowClasses.h"

namespace {
// Shared by the title strip's labels and the tree's columns, which line up only while both use the
// same width.
constexpr int AmountColumnWidth = 130;
constexpr int BudgetRowHeight = 25;
const QColor GridLine(198, 195, 198);

QLabel *TitleLabel(const QString &text, QWidget *parent, int width)
{
  auto *l = new QLabel(text, parent);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFixedWidth(width);
  return l;
}

// A figure cell: right-aligned, red when it reads negative.
void SetAmountCell(QTreeWidgetItem *row, int column, Money amount)
{
  const QString text = FinanceSummary::FormatMoney(amount);
  row->setText(column, text);
  row->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  // The sign is read from the formatted text, so the colour agrees with what the cell shows. The
  // empty brush also clears the red left by an earlier refresh.
  row->setForeground(column, text.startsWith(u'-') ? QBrush(Qt::red) : QBrush());
}
}

// The panels and menus are built before FormCreate because overrides such as LoadPanelSettings and
// ArrangePanels use the panel pointers without a null check. The order of the addWidget calls is
// the order of the panels from top to bottom, and the final stretch keeps them pushed up.
TPlanningCenterFm::TPlanningCenterFm(QWidget *parent) : TCenterFm(parent)
{
  ClassName = QString::fromLatin1(ClassNameText);
  mpAccounts->hide();  // this center has no account tree
  BuildDesc();
  mpDesc->SetClientHeight(400);
  mpDesc->setFixedHeight(mpDesc->height());

  // The column right of "计划制订": reminders, budget, goals.
  auto *column = new QVBoxLayout;
  column->setSpacing(8);
  column->setContentsMargins(8, 0, 8, 0);
  TopRow()->setAlignment(mpDesc, Qt::AlignTop);
  TopRow()->addLayout(column, 1);
  BuildRemindHost();
  column->addWidget(pnlReminds);
  BuildBudgetPanel();
  column->addWidget(pnlBudget);
  BuildGoalPanel();
  column->addWidget(PnlGoal);
  column->addStretch(1);
  BuildMenus();
  FormCreate();
}

// FormDestroy runs while the list still exists. The pointer is not reset after the delete, so
// nothing that tests m_remindList may run after that line. Deleting the list also takes it out of
// its parent pnlReminds, so Qt does not delete it a second time.
TPlanningCenterFm::~TPlanningCenterFm()
{
  FormDestroy();
  delete m_remindList;
}

// The list comes from a registered factory, so this class knows it only as a TChildForm. Its close
// signal is therefore looked up by name in the meta-object, and the string-based connect is made
// only when the signal exists.
void TPlanningCenterFm::BuildRemindHost()
{
  pnlReminds = new QWidget(ScrollContent);
  pnlReminds->setObjectName(QStringLiteral("pnlReminds"));
  auto *remindLayout = new QVBoxLayout(pnlReminds);
  remindLayout->setContentsMargins(0, 0, 0, 0);
  // Both a missing factory and a factory that returns null leave m_remindList null. The empty host
  // panel still exists, so PanelOf stays valid for EReminds.
  if (!TFinanceCenterFm::RemindListFactory())
    return;
  m_remindList = TFinanceCenterFm::RemindListFactory()();
  if (!m_remindList)
    return;
  m_remindList->HideFrame(true);
  // The layout makes pnlReminds the parent of the list, so hiding the panel hides the list with
  // it.
  remindLayout->addWidget(m_remindList);
  // A list that offers its own close reports it here.
  if (m_remindList->metaObject()->indexOfSignal("CloseRequested()") >= 0)
    connect(m_remindList, SIGNAL(CloseRequested()), this, SLOT(RemindListClosed()));
}

// A link of "计划制订": its picture on the left, its explanation below it.
QPushButton *TPlanningCenterFm::AddDescLink(QWidget *links, QVBoxLayout *layout, const QString &caption,
                                            const QString &explanation, QLabel *&picture, QLabel *&label)
{
  auto *row = new QHBoxLayout;
  row->setSpacing(8);
  // picture and label are references to the caller's pointers and are set here. The label stays
  // blank until the theme callback in BuildDesc gives it a pixmap.
  picture = new QLabel(links);
  picture->setFixedSize(PlanLinkPictures::Size, PlanLinkPictures::Size);
  row->addWidget(picture, 0, Qt::AlignTop);
  auto *texts = new QVBoxLayout;
  texts->setSpacing(2);
  auto *button = new QPushButton(caption, links);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: #1a4f9c; font-weight: bold; }"
                                       "QPushButton:disabled { color: gray; }"));
  texts->addWidget(button);
  label = new QLabel(explanation, links);
  label->setWordWrap(true);
  label->setContentsMargins(4, 0, 0, 8);
  texts->addWidget(label);
  row->addLayout(texts, 1);
  layout->addLayout(row);
  return button;
}

void TPlanningCenterFm::BuildDesc()
{
  mpDesc->SetTitle(QStringLiteral("计划制订"));
  // Only the four links: no new-account button, no shortcut buttons, no customise link.
  for (QPushButton *b : mpDesc->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
    b->hide();
  PnlDescBottom->hide();
  PnlDesc->hide();
  // The link buttons become children of this widget, not direct children of mpDesc, and are
  // created after the loop above, so they are not hidden with the panel's own buttons.
  auto *links = new QWidget(mpDesc);
  auto *layout = new QVBoxLayout(links);
  layout->setContentsMargins(12, 10, 8, 8);
  layout->setSpacing(4);
  const auto link = [links, layout](const QString &caption, const QString &explanation, QLabel *&picture,
                                    QLabel *&label) {
    return AddDescLink(links, layout, caption, explanation, picture, label);
  };
  // These four calls set img1 to img4, which the theme callback below dereferences, so they have
  // to come before it is registered.
  RzURLLabel2 = link(QStringLiteral("制订财务计划"), QStringLiteral("在财务日历上安排收支计划、记事和账户到期。"), img1, lbl1);
  RzURLLabel3 = link(QStringLiteral("制订收支预算"), QStringLiteral("为各收支项目逐月制订预算，控制日常开支。"), img2, lbl2);
  RzURLLabel4 = link(QStringLiteral("制订理财目标"), QStringLiteral("设定储蓄、资产或证券市值目标，跟踪实现进度。"), img3, lbl3);
  RzURLLabel5 = link(QStringLiteral("设置理财提醒"), QStringLiteral("设置余额、价格和预算等提醒，重要事情不再遗忘。"), img4, lbl4);
  // The pictures take the colour of the panel headers of the current theme.
  Themes::FollowTheme(links, [this] {
    const QColor color = Themes::ToQColor(Themes::Scheme().ChildForm.PanelHeaderColor);
    // The order matters: the list index plus one is the picture number, so img1 gets 1 (Calendar)
    // and img4 gets 4 (Remind).
    const QList<QLabel *> pictures{img1, img2, img3, img4};
    for (int i = 0; i < pictures.size(); ++i)
      pictures[i]->setPixmap(PlanLinkPictures::Draw(i + 1, color));
  });
  layout->addStretch(1);
  // The cast is unchecked and relies on mpDesc having a QVBoxLayout.
  static_cast<QVBoxLayout *>(mpDesc->layout())->addWidget(links, 1);
  connect(RzURLLabel2, &QPushButton::clicked, this, [] { OpenWindow(WindowClass::FinancialCalendar); });
  connect(RzURLLabel3, &QPushButton::clicked, this, [] { OpenWindow(WindowClass::Budget); });
  connect(RzURLLabel4, &QPushButton::clicked, this, [] { PlanningServices::ShowGoalSetDialog(); });
  // 5 is no kind of the dialog's list: its default selection.
  connect(RzURLLabel5, &QPushButton::clicked, this, [this] { ShowRemindSettings(5); });
  // A link whose window or dialog is not there yet is greyed, as its menu command is.
  const auto available = [](const char *name) {
    const TCommand *command = Commands::Find(QString::fromLatin1(name));
    // A name for which no command is found counts as unavailable too. The answer is read once,
    // while the page is built, and the links keep that state afterwards.
    return command && Commands::Available(*command);
  };
  RzURLLabel2->setEnabled(available("FinancialCalendar"));
  RzURLLabel3->setEnabled(available("Budget"));
  RzURLLabel4->setEnabled(available("_Goal"));
  RzURLLabel5->setEnabled(available("_RemindSet"));
}

// Builds the panel from two parts, a table (title strip plus tree) and a chart, which the panel's
// menu can show or hide separately. The tree has to exist before the strip's labels, because their
// texts are copied from its hidden header.
void TPlanningCenterFm::BuildBudgetPanel()
{
  // "本月日常收支预算": the month's budget against what was booked, as a table and bars.
  pnlBudget = MakePanel<TTableChartPanel>(QStringLiteral("pnlBudget"), QStringLiteral("本月日常收支预算"), PanelMenu,
                                          [this] { SetPanelShown(EBudget, false); });
  pnlBudget->Body()->setSpacing(0);
  Label1 = new QLabel(QStringLiteral("没有预算提醒"), pnlBudget);
  Label1->setContentsMargins(8, 4, 8, 4);
  pnlBudget->Body()->addWidget(Label1);
  pnlBudgetGrid = new QWidget(pnlBudget);
  auto *grid = new QVBoxLayout(pnlBudgetGrid);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  pnlBudgetTitle = MakeStrip(pnlBudgetGrid, 24, QMargins());
  BudgetTreeList = MakeBudgetTree(pnlBudgetGrid);
  auto *title = static_cast<QHBoxLayout *>(pnlBudgetTitle->layout());
  title->setSpacing(0);
  // The strip carries the tree's own captions: the item's on the left, each amount's
  // right-aligned over its column, 2 pixels in like the cells.
  const QTreeWidgetItem *captions = BudgetTreeList->headerItem();
  auto *lbItem = new QLabel(captions->text(0), pnlBudgetTitle);
  lbItem->setObjectName(QStringLiteral("lbItem"));
  lbItem->setContentsMargins(2, 0, 0, 0);
  // The item label takes the stretch, as column 0 of the tree does, so the three fixed amount
  // labels end up over the fixed columns.
  title->addWidget(lbItem, 1);
  lbBSum = TitleLabel(captions->text(1), pnlBudgetTitle, AmountColumnWidth);
  lbASum = TitleLabel(captions->text(2), pnlBudgetTitle, AmountColumnWidth);
  lbDif = TitleLabel(captions->text(3), pnlBudgetTitle, AmountColumnWidth);
  for (QLabel *l : {lbBSum, lbASum, lbDif}) {
    l->setContentsMargins(0, 0, 2, 0);
    title->addWidget(l);
  }
  grid->addWidget(pnlBudgetTitle);
  grid->addWidget(BudgetTreeList);
  pnlBudget->SetTable(pnlBudgetGrid);
  Chart1 = new TCenterChart(pnlBudget);
  Chart1->setObjectName(QStringLiteral("Chart1"));
  Chart1->setFixedHeight(240);
  pnlBudget->SetChart(Chart1);
  BuildBudgetMenu();
}

// Creates the table with its two permanent rows. RefreshBudget only rewrites their cells and
// addresses them by index, 0 for income and 1 for expense, so the rows must keep this order. Both
// scroll bars are off because ArrangePanels makes the tree exactly as high as its rows.
QTreeWidget *TPlanningCenterFm::MakeBudgetTree(QWidget *parent)
{
  auto *tree = new QTreeWidget(parent);
  tree->setObjectName(QStringLiteral("BudgetTreeList"));
  tree->setColumnCount(4);
  tree->setHeaderLabels(
      {QStringLiteral("项目"), QStringLiteral("预算金额"), QStringLiteral("实际发生金额"), QStringLiteral("相差数")});
  tree->setHeaderHidden(true);  // the title strip carries the captions
  tree->setRootIsDecorated(false);
  tree->setIndentation(0);
  tree->setSelectionMode(QAbstractItemView::NoSelection);
  tree->setFocusPolicy(Qt::NoFocus);
  tree->setFrameShape(QFrame::NoFrame);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->header()->setStretchLastSection(false);
  tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int c = 1; c <= 3; ++c) {
    tree->header()->setSectionResizeMode(c, QHeaderView::Fixed);
    tree->setColumnWidth(c, AmountColumnWidth);
  }
  // The item height excludes the border: 24 pixels plus the 1 pixel line gives the 25 of
  // BudgetRowHeight, from which ArrangePanels computes the height of the tree.
  tree->setStyleSheet(QStringLiteral("QTreeWidget::item { height: %1px; border-bottom: 1px solid %2; "
                                     "padding-left: 2px; padding-right: 2px; }")
                          .arg(BudgetRowHeight - 1)
                          .arg(GridLine.name()));
  for (const char *caption : {"收入", "支出"}) {
    // Constructing the item with the tree as parent appends it and gives the tree ownership. The
    // amounts stay at zero until the first refresh.
    auto *row = new QTreeWidgetItem(tree);
    row->setText(0, QString::fromUtf8(caption));
    for (int c = 1; c <= 3; ++c)
      SetAmountCell(row, c, Money());
  }
  return tree;
}

void TPlanningCenterFm::BuildBudgetMenu()
{
  pnlBudget->SetChartItemText(QStringLiteral("显示图表"));
  miShowGrid = pnlBudget->ShowTableItem();
  mishowchart = pnlBudget->ShowChartItem();
  // Hiding both parts closes the panel (no hint); it opens again with both.
  connect(pnlBudget, &TTableChartPanel::PartToggled, this, [this] {
    // This has to be read before ShowPartsIfNone, which turns the parts on again and would make
    // the answer true every time.
    const bool any = !pnlBudget->NoPartShown();
    pnlBudget->ShowPartsIfNone();
    // The flag and the widget are set directly, not through SetPanelShown, so the figures are not
    // recalculated here.
    PanelVisible[EBudget] = any;
    pnlBudget->setVisible(any);
    ArrangePanels();
  });
  pmBudget = pnlBudget->Menu();
  pmBudget->addSeparator();
  pmBudget->addAction(QStringLiteral("制定收支预算"), this, [] { OpenWindow(WindowClass::Budget); });
  pmBudget->addAction(QStringLiteral("设置预算提醒"), this, [this] { ShowRemindSettings(4); });
  pmBudget->addAction(QStringLiteral("查看预算收支对比表"), this, [] { OpenWindow(WindowClass::RptBudget); });
}

void TPlanningCenterFm::BuildGoalPanel()
{
  // "理财目标实现进度图": the progress of every savings goal.
  PnlGoal = MakePanel(QStringLiteral("PnlGoal"), QStringLiteral("理财目标实现进度图"), PanelMenu,
                      [this] { SetPanelShown(EGoal, false); });
  QVBoxLayout *layout = PanelBody(PnlGoal);
  layout->setSpacing(0);
  // The chart is given m_goals once, here. RefreshGoals later refills that same list and only asks
  // for a repaint.
  PnlGoalChart = new TGoalChartPanel(m_goals, PnlGoal);
  PnlGoalChart->setObjectName(QStringLiteral("PnlGoalChart"));
  layout->addWidget(PnlGoalChart);
  PnlGoalBottom = MakeStrip(PnlGoal, 24, QMargins(8, 0, 8, 0));
  auto *bottom = static_cast<QHBoxLayout *>(PnlGoalBottom->layout());
  bottom->addWidget(new QLabel(QStringLiteral("目标值以系统本币计"), PnlGoalBottom));
  bottom->addStretch(1);
  bottom->addWidget(new QLabel(QStringLiteral("金额"), PnlGoalBottom));
  layout->addWidget(PnlGoalBottom);
  pmGoal = PnlGoal->OperateMenu();
  pmGoal->addAction(QStringLiteral("制定理财目标"), this, [] { PlanningServices::ShowGoalSetDialog(); });
}

void TPlanningCenterFm::BuildMenus()
{
  miReminds = AddCustomItem(QStringLiteral("近期事务列表"), [this] { TogglePanel(EReminds); });
  miBudget = AddCustomItem(QStringLiteral("本月收支预算"), [this] { TogglePanel(EBudget); });
  miGoal = AddCustomItem(QStringLiteral("理财目标实现进度图"), [this] { TogglePanel(EGoal); });
  miReminds->setVisible(m_remindList != nullptr);
  // The check marks are set each time the menu opens, because panels can also be closed by their
  // own buttons or by the budget parts. isHidden reports only an explicit hide, so the marks do
  // not depend on whether the page itself is on screen.
  connect(CustomMenu, &QMenu::aboutToShow, this, [this] {
    miReminds->setChecked(!pnlReminds->isHidden());
    miBudget->setChecked(!pnlBudget->isHidden());
    miGoal->setChecked(!PnlGoal->isHidden());
  });

  const QList<QPair<const char *, const char *>> topics = {
      {"如何定制首页和各中心界面？", "web\\z30.htm"},
      {"如何让系统提醒我们处理重要事情？", "web\\z26.htm"},
      {"如何在预算表中制订债权债务额和投资收益？", "web\\z37.htm"},
      {"如何理解理财目标实现进度图的进度百分比？", "web\\z50.htm"}};
  AddHelpTopics(topics);
}

// Gives every entry a flag that starts as shown; the list must have EntryCount elements because
// the Entry values index it directly.
void TPlanningCenterFm::InitPanelLists()
{
  TCenterFm::InitPanelLists();
  PanelVisible = QList<bool>(EntryCount, true);
}

// The one mapping from an Entry to its widget. Other numbers give null, which the callers do not
// test, so they must pass a valid Entry.
QWidget *TPlanningCenterFm::PanelOf(int entry) const
{
  switch (entry) {
  case EDesc: return mpDesc;
  case EReminds: return pnlReminds;
  case EGoal: return PnlGoal;
  case EBudget: return pnlBudget;
  case EBudgetGrid: return pnlBudgetGrid;
  case EChart: return Chart1;
  default: return nullptr;
  }
}

// Applies the loaded flags to the widgets. The loop starts after EDesc because the link panel is
// shown whatever its flag says.
void TPlanningCenterFm::LoadPanelSettings()
{
  TCenterFm::LoadPanelSettings();
  mpDesc->show();
  for (int e = EReminds; e < EntryCount; ++e)
    PanelOf(e)->setVisible(PanelVisible[e]);
  // Without a reminder list the panel has nothing to show; its flag is kept.
  if (!m_remindList)
    pnlReminds->hide();
}

// Reads the state back from the widgets before the base class saves the flags. isHidden is false
// for a child whose parent alone is hidden, so closing the budget panel does not also record its
// table and chart as closed. Without a reminder list the panel is hidden by force, and reading it
// would overwrite a stored true with false, so that entry is skipped.
void TPlanningCenterFm::SavePanelSettings()
{
  for (int e = EDesc; e < EntryCount; ++e)
    if (e != EReminds || m_remindList)
      PanelVisible[e] = !PanelOf(e)->isHidden();
  TCenterFm::SavePanelSettings();
}

void TPlanningCenterFm::FillMoreMenu()
{
  TCenterFm::FillMoreMenu();
  // Relies on the base class having just added its closing entry, which is the last action; only
  // the page it opens is changed. An empty menu is left alone.
  if (QAction *more = PopupHelp->actions().isEmpty() ? nullptr : PopupHelp->actions().last())
    more->setData(QStringLiteral("web\\k09.htm"));
}

// Records the wish in PanelVisible first, so a missing reminder list keeps the panel hidden
// without losing the flag. The widget is made visible before the refresh because the refresh
// methods return at once for a hidden panel. ArrangePanels comes last, since new goals change the
// height of the chart.
void TPlanningCenterFm::SetPanelShown(int entry, bool shown)
{
  PanelVisible[entry] = shown;
  if (entry == EReminds && !m_remindList)
    shown = false;
  PanelOf(entry)->setVisible(shown);
  if (shown) {
    if (entry == EReminds)
      RefreshReminds();
    else if (entry == EBudget)
      Guarded([this] { RefreshBudget(); });
    else if (entry == EGoal)
      RefreshGoals();
  }
  ArrangePanels();
}

// Entries other than these three are ignored. The current hidden state is passed as the new shown
// state, which reverses it.
void TPlanningCenterFm::TogglePanel(int entry)
{
  if (entry == EReminds || entry == EBudget || entry == EGoal)
    SetPanelShown(entry, PanelOf(entry)->isHidden());
}

void TPlanningCenterFm::RemindListClosed()
{
  // The hint comes before the panel goes. TogglePanel reverses the state, so this closes the panel
  // only while it is shown.
  PanelBeforeClose(nullptr);
  TogglePanel(EReminds);
}

void TPlanningCenterFm::ShowRemindSettings(int kind)
{
  // The list is reloaded only when the dialog returns true.
  if (PlanningServices::ShowRemindSetDialog(kind))
    RefreshReminds();
}

// Without an open book it stops after the base refresh and the panels keep their present contents.
// Otherwise ArrangePanels must follow RefreshGoals, because the chart's height is computed from
// the size of m_goals.
void TPlanningCenterFm::RefreshData()
{
  TCenterFm::RefreshData();
  if (!AcctObjBalance())
    return;  // no book open
  Guarded([this] { RefreshBudget(); });
  RefreshGoals();
  RefreshReminds();
  ArrangePanels();
}

void TPlanningCenterFm::RefreshReminds()
{
  if (!pnlReminds->isHidden() && m_remindList)
    m_remindList->RefreshData();
}

// Runs the budget check into m_budget, adds up its lines as income and expense, and writes the
// totals to both the table and the chart. The lines stay in m_budget for BudgetRecords.
void TPlanningCenterFm::RefreshBudget()
{
  if (pnlBudget->isHidden())
    return;
  // The open book's reminder object runs the check; without one (no reminder service)
  // a reminder object of our own does the same.
  std::optional<TReminder> own;
  // own is constructed only when there is no shared reminder, and is destroyed when this method
  // returns; the pointer must not be kept.
  TReminder *reminder = Reminder();
  if (!reminder)
    reminder = &own.emplace();
  QString currency;
  reminder->BudgetCheck(m_budget, &currency);
  const int budgetID = TBusiSetting().GetCurBudgetID();
  // The budget's currency only when there is a budget with lines for this month.
  const bool budgeted = budgetID > 0 && TBudget::Exists(budgetID) && !m_budget.isEmpty() && !currency.isEmpty();
  pnlBudget->SetTitle(budgeted ? QStringLiteral("本月收支预算(%1)").arg(currency) : QStringLiteral("本月日常收支预算"));
  Money budget[2], actual[2];  // income, expense
  for (const TRemindEntry &line : m_budget) {
    // ObjectID 1 goes to index 0 (income) and 2 to index 1 (expense). Lines with another ID are
    // left out of the totals but still count as budget lines for the title and Label1.
    const int side = line.Record.ObjectID == 1 ? 0 : line.Record.ObjectID == 2 ? 1 : -1;
    if (side < 0)
      continue;
    budget[side] += line.Record.MaxValue;
    actual[side] += line.Record.CurrentValue;
  }
  // With no lines the label appears above the table, which still shows both rows, with zero
  // totals.
  Label1->setVisible(m_budget.isEmpty());
  TChartData chart;
  chart.TextAxis = true;
  chart.Series = {{QStringLiteral("预算收支"), {}}, {QStringLiteral("实际收支"), {}}};
  for (int side = 0; side < 2; ++side) {
    QTreeWidgetItem *row = BudgetTreeList->topLevelItem(side);
    SetAmountCell(row, 1, budget[side]);
    SetAmountCell(row, 2, actual[side]);
    // Actual minus budget on both sides: income of 2500 against 3000 gives -500 in red, while
    // spending 3500 against 3000 gives 500 in the normal colour.
    SetAmountCell(row, 3, actual[side] - budget[side]);
    chart.Series[0].Points.append({row->text(0), budget[side].ToDouble()});
    chart.Series[1].Points.append({row->text(0), actual[side].ToDouble()});
  }
  Chart1->Show(chart, TCenterChart::Bars);
}

void TPlanningCenterFm::RefreshGoals()
{
  if (PnlGoal->isHidden())
    return;
  TGoalMeasure measure;
  measure.GetAllGoalResults(m_goals);
  // Repaints only; a changed number of goals needs ArrangePanels afterwards, which both callers
  // run.
  PnlGoalChart->update();
}

void TPlanningCenterFm::ArrangePanels()
{
  TCenterFm::ArrangePanels();
  mpDesc->setFixedWidth(240);
  // At least 50 pixels, so the chart keeps some height when there are no goals.
  PnlGoalChart->setFixedHeight(qMax(50, TGoalChartPanel::GoalHeight * int(m_goals.size())));
  // Two rows of 25 pixels make 50, which leaves nothing to scroll.
  BudgetTreeList->setFixedHeight(BudgetRowHeight * BudgetTreeList->topLevelItemCount());
}

void TPlanningCenterFm::resizeEvent(QResizeEvent *event)
{
  TCenterFm::resizeEvent(event);
  ArrangePanels();
}

void TPlanningCenterFm::ApplyTheme(int kind)
{
  TCenterFm::ApplyTheme(kind);
  // The embedded list is a form with its own ApplyTheme, so the theme is passed on to it
  // explicitly.
  if (m_remindList)
    m_remindList->ApplyTheme(kind);
}
