/*
 * Shows the book's money movements over a date range as a flat list or a grouped tree, with totals
 * in the book's currency. LoadJournal is the main path: Params turns the range and the search
 * fields into one parameter list, OpenSteps or OpenDays gives the grid model its rows and sets the
 * totals, and LoadGroups fills the tree while grouping is on. m_filtered remembers whether the
 * rows shown come from a search. The search panel, the group panel and the tree are made at their
 * first use, so their pointers can be null and are tested before use.
 */
#include "WasteBookFm.h"

#include "BusinessUT.h"
#include "ChildToolButton.h"
#include "DBAccess.h"
#include "Clock.h"
#include "DateFilterMenu.h"
#include "DealFm.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "FindDlgFM.h"
#include "GridModel.h"
#include "GridView.h"
#include "IterBalance.h"
#include "JournalGroups.h"
#include "JournalList.h"
#include "KVIniFile.h"
#include "PriceMemory.h"
#include "PrintGrid.h"
#include "RegisterCommands.h"
#include "SettingUT.h"
#include "Themes.h"
#include "TransBase.h"
#include "TransDlgFm.h"
#include "TransDlgRegistry.h"
#include "sdUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QTreeView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// The options section that holds this window's date range; the constructor loads from it, and the
// preset and custom date choices are written to it.
constexpr char Section[] = "TWasteBookFm";
// What a column header dragged to the group panel carries: the column's field.
constexpr char ColumnMime[] = "application/x-korvane-journal-column";

// The journal's params narrowed to the days from..to: a run of rows is read through the
// journal's own statement over its days. Its own bounds stay when either is no day.
QVariantList ParamsOfDays(QVariantList params, const QDate &from, const QDate &to)
{
  // Positions 0 and 1 are the first and last day, as Params puts them. The list is taken by value,
  // so the caller's own range is not narrowed along with it.
  if (from.isValid() && to.isValid()) {
    params[0] = DateBoundText(from);
    params[1] = DateBoundText(to, true);
  }
  return params;
}

TGridColumn Column(const char *field, const char *caption, TGridColumnKind kind, int width)
{
  TGridColumn c = MakeColumn(QLatin1String(field), QString::fromUtf8(caption), kind, width);
  c.ReadOnly = true;
  if (kind == TGridColumnKind::Amount)
    c.Thousands = true;
  return c;
}

// A flow column: a row shows the money it moved in or out, the other cell (both on a
// transfer) empty rather than 0.00.
TGridColumn FlowColumn(const char *field, const char *caption)
{
  TGridColumn c = Column(field, caption, TGridColumnKind::Amount, 100);
  // Only the shown text is blank. DeleteCurrent reads the cell through Qt::EditRole and works with
  // the Money itself.
  c.DisplayText = [](const QVariant &stored) {
    const Money m = stored.value<Money>();
    return m.IsZero() ? QString() : m.Format(2, true);
  };
  return c;
}

// A column the window reads and the user never sees.
TGridColumn Hidden(const char *field)
{
  // CurrType is kept this way: DeleteCurrent needs the row's currency to find its rate, though the
  // user sees only the currency's name.
  TGridColumn c = Column(field, "", TGridColumnKind::Integer, 0);
  c.Visible = false;
  c.Tag = -1;
  return c;
}

// A LIKE pattern that finds the text anywhere, its wildcards taken as they stand.
QString Contains(const QString &text)
{
  QString escaped = text;
  // The backslash has to be doubled first; done last, it would also double the ones just put
  // before % and _. The text 5% becomes 5\% here and %5\%% when returned.
  escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
  return u'%' + escaped + u'%';
}

QLineEdit *TotalField(QWidget *parent, const char *name)
{
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(true);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setMaximumWidth(140);
  return edit;
}
}  // namespace

// Builds the toolbar, the model, the grid and the footer, in that order where one needs the other:
// Grid and Groups both take Journal. No rows are read here; that waits for RefreshData.
TWasteBookFm::TWasteBookFm(QWidget *parent)
  : TChildForm(parent)
{
  setWindowTitle(QStringLiteral("收支流水账"));
  chkGroup = new QCheckBox(QStringLiteral("分组统计"), pnlChildToolBar);
  chkGroup->setObjectName(QStringLiteral("chkGroup"));
  ToolBarRow()->addWidget(chkGroup);
  btnNewIncExp = AddChildToolButton(this, "btnNewIncExp", QStringLiteral("新添收支"));
  btnCurrChg = AddChildToolButton(this, "btnCurrChg", QStringLiteral("货币兑换"));
  btnFind = AddChildToolButton(this, "btnFind", QStringLiteral("查找"));
  btnXfer = AddChildToolButton(this, "btnXfer", QStringLiteral("转账"));
  btnHowTo = AddChildToolButton(this, "btnHowTo", QStringLiteral("如何做"));
  btnOptions = AddChildToolButton(this, "btnOptions", QStringLiteral("选项"));
  // The registers' keys work the same commands here.
  RegCommands::GiveKey(btnNewIncExp, TRegCmd::AddIncExp);
  RegCommands::GiveKey(btnCurrChg, TRegCmd::CurrChange);
  RegCommands::GiveKey(btnFind, TRegCmd::Find);
  RegCommands::GiveKey(btnXfer, TRegCmd::Transfer);
  RegCommands::GiveKey(btnHowTo, TRegCmd::Help);
  RegCommands::GiveKey(btnOptions, TRegCmd::Options);
  chkFilter = new QCheckBox(QStringLiteral("筛选统计"), pnlChildToolBar);
  chkFilter->setObjectName(QStringLiteral("chkFilter"));
  ToolBarRow()->addWidget(chkFilter);
  ToolBarRow()->addStretch(1);
  OptionsMenu = new QMenu(btnOptions);
  btnOptions->setMenu(OptionsMenu);
  btnOptions->setPopupMode(QToolButton::InstantPopup);
  // The menu is filled each time it is about to open, so it is made from m_range as it stands
  // then. A preset is first written to the options, then turned into days counted from today, then
  // the rows are read again.
  connect(OptionsMenu, &QMenu::aboutToShow, this, [this] {
    FillDateFilterMenu(
        OptionsMenu, m_range,
        [this](TDateFilter::Sect sect) {
          TDealFm::OptionFile().WriteString(QLatin1String(Section), QStringLiteral("DateSect"), TDateFilter::SectText(sect));
          m_range.ApplyPreset(sect, Clock::Today());
          RefreshData();
        },
        [this](bool begin) { PickCustomDate(begin); });
  });

  Journal = new TKVGridModel(this);
  // With TransId as the key, KeyOf and LocateKey speak in transaction ids, which the edit and
  // delete commands rely on.
  Journal->SetKeyField(QStringLiteral("TransId"));
  // The field names are used for lookups elsewhere: DeleteCurrent finds Inc, Exp and CurrType by
  // name, and the group boxes carry the names as their data. A caption can be changed freely, a
  // field name only together with those uses.
  Journal->SetColumns({Column("TransDate", "交易日期", TGridColumnKind::Text, 90),
                       Column("AcctName", "账户", TGridColumnKind::Text, 110),
                       Column("CategoryName", "收支项目", TGridColumnKind::Text, 110),
                       Column("CurrName", "币种", TGridColumnKind::Text, 60), FlowColumn("Inc", "资金流入"),
                       FlowColumn("Exp", "资金流出"), Column("SumAmount", "金额", TGridColumnKind::Amount, 100),
                       Column("Person", "人员", TGridColumnKind::Text, 70),
                       Column("Description", "说明", TGridColumnKind::Text, 200), Hidden("CurrType")});
  Grid = new TKVBrowseGrid(pnlChildClientArea);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->SetGridModel(Journal);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Groups = new TJournalGroupModel(Journal, this);
  ClientLayout()->addWidget(Grid, 1);
  ClientLayout()->addWidget(MakeFooter());

  PopupMenu = new QMenu(this);
  GiveRowMenu(Grid);
  connect(chkGroup, &QCheckBox::toggled, this, [this](bool on) { ShowGroupPanel(on); });
  // Qt delivers a header's mouse events to its viewport, so the filter sits there and not on the
  // header itself. Grid must already exist, since eventFilter reads it for whatever event comes
  // in.
  Grid->horizontalHeader()->viewport()->installEventFilter(this);
  // NewOfType takes the transaction type as a number: 1 for an income or expense, 4 for a
  // transfer, 6 for a currency exchange.
  connect(btnNewIncExp, &QToolButton::clicked, this, [this] { NewOfType(1); });
  connect(btnXfer, &QToolButton::clicked, this, [this] { NewOfType(4); });
  connect(btnCurrChg, &QToolButton::clicked, this, [this] { NewOfType(6); });
  connect(btnFind, &QToolButton::clicked, this, [this] { ShowFindDialog(Journal, Grid); });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(chkFilter, &QCheckBox::toggled, this, [this](bool on) { ShowSearchPanel(on); });
  m_range.Load(TDealFm::OptionFile(), QLatin1String(Section), Clock::Today());
}

// Journal is a child object and is destroyed only with the Qt base classes, after this body. Its
// reading is stopped here, while the window's own members still exist.
TWasteBookFm::~TWasteBookFm() { Journal->StopReading(); }

// Builds the panel hidden and outside the layout; ShowSearchPanel puts it in its place and sets
// the Tab order. The fields have no effect on the rows until the search button is pressed.
QWidget *TWasteBookFm::MakeSearchPanel()
{
  pnlSearch = new QWidget(pnlChildClientArea);
  pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
  auto *grid = new QGridLayout(pnlSearch);
  grid->setContentsMargins(6, 4, 6, 4);
  edtKeyword = DialogFields::TextEdit(pnlSearch, "edtKeyword", 100);
  btnSearch = DialogFields::Button(QStringLiteral("开始查找"), "btnSearch", pnlSearch);
  SelAcct = DialogFields::KeyDropDown(pnlSearch, "SelAcct");
  SelPerson = DialogFields::KeyDropDown(pnlSearch, "SelPerson");
  SelCategory = DialogFields::KeyDropDown(pnlSearch, "SelCategory");
  for (TKVDropDownList *list : {SelAcct, SelPerson, SelCategory}) {
    list->DisplayNoneText = QStringLiteral("全部");
    list->setReadOnly(true);
  }
  // The numbers in the names run against the order: edAmount2 is the lower bound and edAmount1 the
  // upper one, as the labels below and SearchFilter have it.
  edAmount2 = DialogFields::AmountEdit(pnlSearch, "edAmount2");
  edAmount1 = DialogFields::AmountEdit(pnlSearch, "edAmount1");
  btnCloseSearch = new QToolButton(pnlSearch);
  btnCloseSearch->setObjectName(QStringLiteral("btnCloseSearch"));
  btnCloseSearch->setText(QStringLiteral("×"));
  btnCloseSearch->setToolTip(QStringLiteral("关闭查找面板"));
  grid->addWidget(new QLabel(QStringLiteral("关键字(对任意字段匹配)"), pnlSearch), 0, 0);
  grid->addWidget(edtKeyword, 0, 1, 1, 3);
  grid->addWidget(btnSearch, 0, 4);
  grid->addWidget(btnCloseSearch, 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("账户"), pnlSearch), 1, 0);
  grid->addWidget(SelAcct, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("人员/机构"), pnlSearch), 1, 2);
  grid->addWidget(SelPerson, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("收支项目"), pnlSearch), 2, 0);
  grid->addWidget(SelCategory, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("金额大于等于"), pnlSearch), 2, 2);
  grid->addWidget(edAmount2, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("金额小于等于"), pnlSearch), 2, 4);
  grid->addWidget(edAmount1, 2, 5);
  connect(btnSearch, &QPushButton::clicked, this, [this] { LoadJournal(true); });
  // Closing only clears the tick. Its toggled signal runs ShowSearchPanel(false), so the button
  // and the checkbox leave the search by the same path.
  connect(btnCloseSearch, &QToolButton::clicked, this, [this] { chkFilter->setChecked(false); });
  pnlSearch->hide();
  return pnlSearch;
}

QWidget *TWasteBookFm::MakeFooter()
{
  auto *footer = new QWidget(pnlChildClientArea);
  auto *row = new QHBoxLayout(footer);
  row->setContentsMargins(6, 2, 6, 2);
  // A placeholder text; RefreshData puts in the name of the book's currency.
  lbSumCurr = new QLabel(QStringLiteral("按....统计"), footer);
  lbSumCurr->setObjectName(QStringLiteral("lbSumCurr"));
  EditInc = TotalField(footer, "EditInc");
  EditEXp = TotalField(footer, "EditEXp");
  editsum = TotalField(footer, "editsum");
  row->addStretch(1);
  row->addWidget(lbSumCurr);
  row->addWidget(new QLabel(QStringLiteral("流入"), footer));
  row->addWidget(EditInc);
  row->addWidget(new QLabel(QStringLiteral("流出"), footer));
  row->addWidget(EditEXp);
  row->addWidget(new QLabel(QStringLiteral("差额"), footer));
  row->addWidget(editsum);
  return footer;
}

QWidget *TWasteBookFm::MakeGroupPanel()
{
  // Made once. SetGrouping and ShowGroupPanel both call this without asking whether the panel is
  // there.
  if (pnlGroup)
    return pnlGroup;
  // Made on its own in the window's font and then placed in the window, as the window
  // itself is made and then docked: its widgets keep that font in the window's style.
  pnlGroup = new QFrame;
  pnlGroup->setFont(font());
  pnlGroup->setObjectName(QStringLiteral("pnlGroup"));
  pnlGroup->setAcceptDrops(true);
  pnlGroup->installEventFilter(this);
  auto *row = new QHBoxLayout(pnlGroup);
  row->setContentsMargins(6, 4, 6, 4);
  cbGroup1 = new QComboBox(pnlGroup);
  cbGroup1->setObjectName(QStringLiteral("cbGroup1"));
  cbGroup2 = new QComboBox(pnlGroup);
  cbGroup2->setObjectName(QStringLiteral("cbGroup2"));
  // The first entry of each box carries no data, and that is how an unused level is told from a
  // field name.
  cbGroup1->addItem(QStringLiteral("（不分组）"));
  cbGroup2->addItem(QStringLiteral("（无）"));
  for (const TGridColumn &c : Journal->Columns())
    if (TJournalGroupModel::Groupable(c.FieldName))
      for (QComboBox *box : {cbGroup1, cbGroup2})
        box->addItem(c.Caption, c.FieldName);
  row->addWidget(new QLabel(QStringLiteral("把列标题拖到这里分组，或选择分组依据："), pnlGroup));
  row->addWidget(cbGroup1);
  row->addWidget(new QLabel(QStringLiteral("再按"), pnlGroup));
  row->addWidget(cbGroup2);
  row->addStretch(1);
  // activated comes only from the user's choice, not from setCurrentIndex, so SetGrouping can set
  // the boxes without being called again.
  for (QComboBox *box : {cbGroup1, cbGroup2})
    connect(box, &QComboBox::activated, this, [this] {
      // Empty levels are skipped, so a field chosen only in the second box moves up: (none,
      // Person) gives the list (Person), and SetGrouping then shows Person in the first box and
      // nothing in the second.
      QStringList fields;
      for (QComboBox *b : {cbGroup1, cbGroup2})
        if (!b->currentData().toString().isEmpty())
          fields << b->currentData().toString();
      SetGrouping(fields);
    });
  pnlGroup->hide();
  // Above the list, below the search panel; its boxes after the list and the search
  // fields in the Tab order.
  ClientLayout()->insertWidget(ClientLayout()->indexOf(Grid), pnlGroup);
  QWidget *previous = pnlSearch ? static_cast<QWidget *>(btnCloseSearch) : Grid;
  QWidget::setTabOrder(previous, cbGroup1);
  QWidget::setTabOrder(cbGroup1, cbGroup2);
  // A panel made after the theme was applied has missed ApplyTheme and takes its colours now.
  if (m_themed)
    ThemeGroupPanel();
  return pnlGroup;
}

void TWasteBookFm::GiveRowMenu(QAbstractItemView *view)
{
  // The list and the groups share the row menu and the double click.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
    // The one menu serves both views and is built anew at each request, so its items fit the row
    // that is current at that moment.
    PopupMenu->clear();
    // While the search is ticked all three commands are greyed; without a current transaction only
    // adding remains.
    const bool rows = CurrentTransId() > 0, free = !chkFilter->isChecked();
    PopupMenu->addAction(QStringLiteral("添加"), this, [this] { NewOfType(1); })->setEnabled(free);
    PopupMenu->addAction(QStringLiteral("修改"), this, [this] { EditCurrent(); })->setEnabled(rows && free);
    PopupMenu->addAction(QStringLiteral("删除"), this, [this] { DeleteCurrent(); })->setEnabled(rows && free);
    PopupMenu->exec(view->viewport()->mapToGlobal(pos));
  });
  // A double click does not pass through the menu's enabled states, so EditCurrent checks the
  // search tick and the id itself.
  connect(view, &QAbstractItemView::doubleClicked, this, [this] { EditCurrent(); });
}

// Needs the group panel to exist, because the tree follows cbGroup2 in the Tab order. SetGrouping
// makes the panel first, and LoadGroups is reached only when a grouping is set, which takes the
// panel's boxes.
QTreeView *TWasteBookFm::MakeGroupTree()
{
  if (GroupTree)
    return GroupTree;
  GroupTree = new QTreeView(pnlChildClientArea);
  GroupTree->setObjectName(QStringLiteral("GroupTree"));
  GroupTree->setModel(Groups);
  // Rows are read as the tree shows them: every row is one line high.
  GroupTree->setUniformRowHeights(true);
  GroupTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  GroupTree->setSelectionMode(QAbstractItemView::SingleSelection);
  GroupTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GroupTree->setAllColumnsShowFocus(true);
  // Lets a group's heading run across all columns instead of being cut at the first one's width.
  // It looks only at the direct children of parent.
  const auto spanGroups = [this](const QModelIndex &parent) {
    for (int r = 0; r < Groups->rowCount(parent); ++r)
      if (Groups->KindOf(Groups->index(r, 0, parent)) == TJournalGroupModel::Kind::Group)
        GroupTree->setFirstColumnSpanned(r, parent, true);
  };
  // A model reset makes the view forget its spans, so the top level is spanned again after each
  // one. The connection comes after setModel, so this runs once the view's own reset is done.
  // Deeper levels get theirs when their parent is expanded.
  connect(Groups, &QAbstractItemModel::modelReset, GroupTree, [spanGroups] { spanGroups(QModelIndex()); });
  connect(GroupTree, &QTreeView::expanded, GroupTree, spanGroups);
  GroupTree->hide();
  // In the list's place, after the grouping in the Tab order, in the list's colours.
  ClientLayout()->insertWidget(ClientLayout()->indexOf(Grid) + 1, GroupTree, 1);
  QWidget::setTabOrder(cbGroup2, GroupTree);
  GiveRowMenu(GroupTree);
  if (m_themed)
    SetViewColors(GroupTree, GroupTree->header(), ThemeGridColors());
  return GroupTree;
}

// Handles both ends of dragging a column to the group panel: the header's viewport, where a pull
// upwards starts the drag, and the panel, which takes it. All else goes on to the base class.
bool TWasteBookFm::eventFilter(QObject *watched, QEvent *event)
{
  QHeaderView *header = Grid->horizontalHeader();
  const QEvent::Type type = event->type();
  const bool mouseEvent =
      type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
  // With the panel hidden there is nowhere to drop a column, and the header keeps its usual mouse
  // behaviour.
  if (mouseEvent && watched == header->viewport() && pnlGroup && pnlGroup->isVisible()) {
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The logical index stays with the model's column even when headers have been moved, so it
    // fits Journal->Columns(). A press beside the last header gives -1, which starts no drag.
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
      m_dragSection = header->logicalIndexAt(mouse->position().toPoint());
    else if (event->type() == QEvent::MouseButtonRelease)
      m_dragSection = -1;
    // A header pulled up out of the header row goes to the group panel above it.
    else if (event->type() == QEvent::MouseMove && m_dragSection >= 0 && mouse->position().y() < -4) {
      // y is counted downwards from the header's top edge: -4 is still not far enough, -5 starts
      // the drag.
      const QString field = Journal->Columns().value(m_dragSection).FieldName;
      // Forgotten before the drag starts, so further moves cannot start a second one. A column
      // that cannot be grouped by also ends here, until the next press.
      m_dragSection = -1;
      if (TJournalGroupModel::Groupable(field)) {
        // The drag takes over the mouse and the header would not see the button let go, leaving it
        // in the middle of a move or resize. A made-up release ends that first; it passes through
        // this filter too, which merely sets m_dragSection to -1 again.
        QMouseEvent release(QEvent::MouseButtonRelease, mouse->position(), mouse->globalPosition(), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &release);
        auto *drag = new QDrag(header);
        auto *mime = new QMimeData;
        mime->setData(QLatin1String(ColumnMime), field.toUtf8());
        drag->setMimeData(mime);
        // Returns only when the drag is over, so the panel's drop, and the SetGrouping it calls,
        // run inside this call.
        drag->exec(Qt::MoveAction);
        return true;
      }
    }
  }
  if (watched == pnlGroup && (event->type() == QEvent::DragEnter || event->type() == QEvent::Drop)) {
    // QDragEnterEvent derives from QDropEvent, so one cast serves both kinds of event.
    auto *drop = static_cast<QDropEvent *>(event);
    // A drag from elsewhere has no data of this type and yields an empty field. Only a field that
    // Groupable accepts is taken further.
    const QString field = QString::fromUtf8(drop->mimeData()->data(QLatin1String(ColumnMime)));
    if (!TJournalGroupModel::Groupable(field))
      return false;
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
      // The first level, then the second; a column already grouped by stays where it is.
      QStringList fields = Grouping();
      // With two levels in use the second gives way: grouped by A and B, dropping C gives A and C.
      // Dropping B again changes nothing.
      if (!fields.contains(field)) {
        if (fields.size() >= 2)
          fields.removeLast();
        fields << field;
      }
      SetGrouping(fields);
    }
    return true;
  }
  return TChildForm::eventFilter(watched, event);
}

// Depends on the row count alone, which is why LoadJournal ends with CanPrintChanged.
bool TWasteBookFm::GetCanPrint() { return Journal->rowCount() > 0; }

// Sets the range only: nothing is read and nothing is written to the options. The rows follow at
// the next RefreshData, which reads m_range.
void TWasteBookFm::SetDateRange(const QDate &begin, const QDate &end)
{
  m_range.Kind = TDateFilter::Custom;
  m_range.Begin = begin;
  m_range.End = end;
}

// Reads the range without the search fields, so a search result on show is replaced by all rows of
// the range.
void TWasteBookFm::RefreshData()
{
  TChildForm::RefreshData();
  lbSumCurr->setText(QStringLiteral("按%1合计").arg(BookBaseCurrencyName().trimmed()));
  LoadJournal(false);
}

TJournalFilter TWasteBookFm::SearchFilter() const
{
  TJournalFilter f;
  // Without a panel there was never a search, and the default filter is returned.
  if (!pnlSearch)
    return f;
  f.Keyword = edtKeyword->text().trimmed();
  // A key of zero or below stands for no choice and becomes 0.
  f.AcctID = qMax(0, SelAcct->Key());
  f.PersonID = qMax(0, SelPerson->Key());
  f.Category = SelCategory->Key() > 0 ? SelCategory->text().trimmed() : QString();
  // Whether a bound was typed is kept apart from its value, so a typed 0 is a real bound while an
  // empty field is none.
  f.HasMin = !edAmount2->text().trimmed().isEmpty();
  f.HasMax = !edAmount1->text().trimmed().isEmpty();
  f.Min = DialogFields::AmountOf(*edAmount2);
  f.Max = DialogFields::AmountOf(*edAmount1);
  return f;
}

// The positions matter. The same list goes to the row, group and day statements, ParamsOfDays
// overwrites 0 and 1, and OpenSteps reads the filter flag at 2. A new value inserted in front of
// these would break them.
QVariantList TWasteBookFm::Params(const TJournalFilter *filter) const
{
  QVariantList p{DateBoundText(m_range.Begin), DateBoundText(m_range.End, true)};
  TJournalFilter none;
  // Without a filter the remaining values come from an empty one, so the list has the same length
  // either way.
  const TJournalFilter &f = filter ? *filter : none;
  // A keyword that is a number also finds the rows of that amount, an income or an
  // expense alike.
  Money number;
  // Thousands separators are dropped for the number test alone: 1,234.50 is tried as 1234.50,
  // while the text pattern keeps the comma as typed.
  QString numeric = f.Keyword;
  numeric.remove(u',');
  const bool isNumber = !numeric.isEmpty() && Money::TryParse(numeric, number);
  // The amount goes in without its sign, as Money's raw integer, so the keywords 50 and -50 give
  // the same one. The flag before it tells whether the keyword was a number at all.
  p << (filter ? 1 : 0) << (f.Keyword.isEmpty() ? QString() : Contains(f.Keyword)) << (isNumber ? 1 : 0)
    << qlonglong(number.Abs().Raw()) << f.AcctID << f.PersonID << f.Category << (f.HasMin ? 1 : 0) << qlonglong(f.Min.Raw())
    << (f.HasMax ? 1 : 0) << qlonglong(f.Max.Raw());
  return p;
}

void TWasteBookFm::LoadJournal(bool filtered)
{
  // Kept for later: SetGrouping and DeleteCurrent read again with the same choice, and
  // ShowSearchPanel uses it to see whether leaving the search needs a reload.
  m_filtered = filtered;
  const TJournalFilter filter = SearchFilter();
  const QVariantList params = Params(filtered ? &filter : nullptr);
  OpenSteps(params);
  // The newest rows are at the end: the grid starts there.
  if (Journal->rowCount() > 0)
    Grid->setCurrentIndex(Journal->index(Journal->rowCount() - 1, 0));
  // The flat list is loaded in either case, since it also sets the totals; the tree is filled on
  // top of it, from the same params.
  if (Grouped())
    LoadGroups(params);
  CanPrintChanged();
}

// Gives Journal its rows by walking the whole result once for keys, days and sums. The full rows
// are read later, by runs, through the functions handed to SetKeyedRows.
void TWasteBookFm::OpenSteps(const QVariantList &params)
{
  // Position 2 is the filter flag. An unfiltered journal is first tried by days; when OpenDays
  // declines, and for each search, the rows are walked here.
  if (params.value(2).toInt() == 0 && OpenDays(params))
    return;
  // Each row is kept as its key and day alone; its reference is made when it is asked for.
  struct TStep {
    qint64 id;
    qint32 day;
  };
  QVector<TStep> steps;
  QHash<int, std::pair<Money, Money>> flows;  // money in and out per account currency
  int lastCurrency = 0;
  std::pair<Money, Money> *flow = nullptr;  // the last row's currency's (most rows share one)
  TJournalList::ForEachStep(CurrentConnection(), params,
                            [&](qint64 transId, qint32 day, int currency, const Money &inc, const Money &exp) {
                              steps.append(TStep{transId, day});
                              // flows[currency] may insert an entry and move the others, which
                              // would leave an old pointer dangling. It runs only when the
                              // currency changes, and flow is taken anew at that very moment.
                              if (!flow || currency != lastCurrency) {
                                flow = &flows[currency];
                                lastCurrency = currency;
                              }
                              flow->first += inc;
                              flow->second += exp;
                            });
  SetTotals(flows);
  // A run of rows is read over the days from its first row's to its last one's.
  const QString sql = QString::fromUtf8(TJournalList::SQL_Journal);
  // Taken before the call below, where steps is moved into the lambda. Arguments are evaluated in
  // no fixed order, so asking for the size there could find the vector already empty.
  const int count = int(steps.size());
  Journal->SetKeyedRows(
      CurrentConnection(), sql, params, count,
      [steps = std::move(steps)](int i) {
        return TGridRowRef{QVariant(qlonglong(steps[i].id)), QVariant(int(steps[i].day))};
      },
      [sql, params](const TGridRowRef &first, const TGridRowRef &last) {
        // Seek is the day given with each row above. A run whose first row is on 3 May and last on
        // 7 May is read with the same statement and params, narrowed to 3 to 7 May.
        return TGridWindow{sql, ParamsOfDays(params, DateOfDay(first.Seek.toInt()), DateOfDay(last.Seek.toInt()))};
      });
}

// Opens an unfiltered journal from its days. False means nothing was touched, neither the rows nor
// the totals, and OpenSteps goes on in its own way.
bool TWasteBookFm::OpenDays(const QVariantList &params)
{
  // The rows are known by their places alone: a run of them is read as the whole days
  // that hold it, whose rows come in the places' order.
  TDBConnect *connect = CurrentConnection();
  // Both functions below use the day table long after this method has returned, so they share its
  // ownership.
  auto days = std::make_shared<TJournalList::TDays>();
  if (!TJournalList::ReadDays(connect, params, *days))
    return false;
  SetTotals(days->Flows);
  const QString sql = QString::fromUtf8(TJournalList::SQL_Journal);
  // No function for a row's key and day is given here, hence the empty braces: Seek then carries
  // the row's place, not a day as in OpenSteps. The last function finds the place of a transaction
  // from its key.
  Journal->SetKeyedRows(
      connect, sql, params, days->Places.Count(), {},
      [sql, params, days](const TGridRowRef &first, const TGridRowRef &last) {
        // Places are turned back into whole days. From and To go along with the window because
        // those days can hold rows outside the run that was asked for.
        const TDayPlaces::TRun run = days->Places.RunOf(first.Seek.toInt(), last.Seek.toInt());
        return TGridWindow{sql, ParamsOfDays(params, run.FirstDay, run.LastDay), run.From, run.To};
      },
      [connect, days](const QVariant &key) { return TJournalList::PlaceOf(connect, days->Places, key.toLongLong()); });
  return true;
}

void TWasteBookFm::SetTotals(const QHash<int, std::pair<Money, Money>> &flows)
{
  // Each account currency's money in and out at its rate to the book's currency.
  m_inc = m_exp = Money();
  const int base = BookBaseCurrency();
  for (auto f = flows.cbegin(); f != flows.cend(); ++f) {
    // Each currency is converted once, after its rows have been summed, so rounding happens per
    // currency and not per row. An inflow of 100.00 at a rate of 7.1 adds 710.00 to m_inc.
    const double rate = GetRate(f.key(), base);
    m_inc += Money::FromDouble(f.value().first.ToDouble() * rate);
    m_exp += Money::FromDouble(f.value().second.ToDouble() * rate);
  }
  ShowTotals();
}

void TWasteBookFm::LoadGroups(const QVariantList &params)
{
  MakeGroupTree();
  Groups->SetGrouping(CurrentConnection(), QString::fromUtf8(TJournalList::SQL_Rows), params, Grouping());
  // The tree has the list's columns in the same order and copies their widths and hidden state at
  // each load.
  for (int c = 0; c < Journal->columnCount(); ++c) {
    GroupTree->setColumnHidden(c, Grid->isColumnHidden(c));
    GroupTree->setColumnWidth(c, Grid->columnWidth(c));
  }
  // The rows are indented once per level: the first column is that much wider.
  GroupTree->setColumnWidth(0, Grid->columnWidth(0) + GroupTree->indentation() * int(Grouping().size()));
}

// The tick alone only shows the panel; the tree takes over once a field has been chosen as well.
bool TWasteBookFm::Grouped() const { return chkGroup->isChecked() && !Grouping().isEmpty(); }

QStringList TWasteBookFm::Grouping() const
{
  QStringList fields;
  if (!pnlGroup)
    return fields;
  // The order of the boxes is the order of the levels. The same field in both boxes counts once
  // and gives a single level.
  for (QComboBox *box : {cbGroup1, cbGroup2})
    if (!box->currentData().toString().isEmpty() && !fields.contains(box->currentData().toString()))
      fields << box->currentData().toString();
  return fields;
}

// Sets the boxes, the tick and the visible view to match fields, then fills or empties the groups.
// The panel's boxes, the header drop and the switching off all end here.
void TWasteBookFm::SetGrouping(const QStringList &fields)
{
  if (!pnlGroup && fields.isEmpty())
    return;  // never grouped
  MakeGroupPanel();
  const QList<QComboBox *> boxes{cbGroup1, cbGroup2};
  // A level beyond the list gives an empty name. When findData has no match it returns -1, which
  // qMax turns into 0, the entry for no grouping.
  for (int i = 0; i < boxes.size(); ++i)
    boxes[i]->setCurrentIndex(qMax(0, boxes[i]->findData(fields.value(i))));
  // Ticking emits toggled, which runs ShowGroupPanel(true) and brings up the panel. That does not
  // call SetGrouping, so there is no loop.
  if (!fields.isEmpty() && !chkGroup->isChecked())
    chkGroup->setChecked(true);
  // Read only after the boxes and the tick are set, since it is worked out from both.
  const bool grouped = Grouped();
  if (grouped)
    MakeGroupTree();
  // One of the two views is visible at a time, by the same condition that CurrentTransId uses to
  // choose where the current row comes from.
  Grid->setVisible(!grouped);
  if (GroupTree)
    GroupTree->setVisible(grouped);
  if (grouped) {
    // The search fields count only if the list on show is a search result, so that both views keep
    // to the same kind of reading.
    const TJournalFilter filter = SearchFilter();
    LoadGroups(Params(m_filtered ? &filter : nullptr));
  } else {
    Groups->Clear();
  }
}

void TWasteBookFm::ShowGroupPanel(bool on)
{
  // For a direct call, not one from the checkbox: setChecked comes back in here through toggled,
  // finds the tick already right, and the steps below can run twice without harm.
  if (chkGroup->isChecked() != on)
    chkGroup->setChecked(on);
  if (on)
    MakeGroupPanel();
  if (pnlGroup)
    pnlGroup->setVisible(on);
  // Puts the boxes back to no grouping and the list back on show, so the next tick starts
  // ungrouped. With no fields given, SetGrouping does not set the tick again.
  if (!on)
    SetGrouping({});
}

// Gives the transaction under the cursor of whichever view is in use. In the flat list 0 means
// there is no current row; callers take anything not above 0 as nothing to act on.
int TWasteBookFm::CurrentTransId() const
{
  if (Grouped() && GroupTree)
    return Groups->TransIdOf(GroupTree->currentIndex());
  const QModelIndex i = Grid->currentIndex();
  return i.isValid() && Journal->rowCount() > 0 ? Journal->KeyOf(i.row()).toInt() : 0;
}

void TWasteBookFm::ShowTotals()
{
  EditInc->setText(m_inc.Format(2, true));
  EditEXp->setText(m_exp.Format(2, true));
  const Money sum = m_inc - m_exp;
  editsum->setText(sum.Format(2, true));
  QPalette p = editsum->palette();
  // The other colour is set as well, taken from the window, or the field would stay red after the
  // difference rose again. An inflow of 300.00 against an outflow of 500.00 shows -200.00 in red.
  p.setColor(QPalette::Text, sum < Money() ? Qt::red : palette().color(QPalette::Text));
  editsum->setPalette(p);
}

void TWasteBookFm::ResetSearchPanel()
{
  // Each list is filled first, then given its entry for no choice, and then set to key 0, which
  // SearchFilter reads as no limit.
  LoadPersonDropDown(0, SelPerson->Items());
  SelPerson->InsertNoneEntry();
  SelPerson->SetKey(0);
  // Categories by name: the user's visible ones and the names of the other types.
  LoadUserCategoryDropDown(SelCategory->Items());
  TKeyStrings types;
  LoadOtherTransTypes(types);
  for (const TKeyItem &type : types)
    SelCategory->PutItem(type.Text, -1000 - type.Key);
  SelCategory->InsertNoneEntry();
  SelCategory->SetKey(0);
  LoadAcctDropDown(0x3FFE, SelAcct->Items());
  SelAcct->InsertNoneEntry();
  SelAcct->SetKey(0);
  edtKeyword->clear();
  edAmount1->clear();
  edAmount2->clear();
}

void TWasteBookFm::ShowSearchPanel(bool on)
{
  // Adding and the find dialog are off while the search panel is open, as the row menu's commands
  // are.
  for (QWidget *w : {static_cast<QWidget *>(btnNewIncExp), static_cast<QWidget *>(btnXfer),
                     static_cast<QWidget *>(btnCurrChg), static_cast<QWidget *>(btnFind)})
    w->setEnabled(!on);
  if (chkFilter->isChecked() != on)
    chkFilter->setChecked(on);
  if (on) {
    // The panel goes above the group panel when there is one, otherwise right above the list.
    // MakeGroupPanel inserts itself directly before the list, so the order is the same whichever
    // is made first.
    if (!pnlSearch) {
      ClientLayout()->insertWidget(ClientLayout()->indexOf(pnlGroup ? pnlGroup : static_cast<QWidget *>(Grid)),
                                   MakeSearchPanel());
      // The fields take their place in the Tab order: after the list, before the grouping.
      QWidget *previous = Grid;
      for (QWidget *field : std::initializer_list<QWidget *>{edtKeyword, btnSearch, SelAcct, SelPerson, SelCategory,
                                                             edAmount2, edAmount1, btnCloseSearch}) {
        QWidget::setTabOrder(previous, field);
        previous = field;
      }
    }
    // Each opening starts with empty fields and fresh lists, so accounts or persons added since
    // then appear. The rows on show do not change yet.
    ResetSearchPanel();
    pnlSearch->show();
    edtKeyword->setFocus();
    return;
  }
  if (pnlSearch)
    pnlSearch->hide();
  // If no search was run, the list already holds the whole range and needs no reading.
  if (m_filtered)
    LoadJournal(false);
}

void TWasteBookFm::NewOfType(int transType)
{
  TransDlgs::NewTransaction(transType, 0, 0, 0);
  // DataStamp is compared with the book's version once the dialog call returns, so a cancelled
  // dialog that changed nothing causes no reload.
  if (DataVersion() != DataStamp)
    RefreshData();
}

void TWasteBookFm::EditCurrent()
{
  if (chkFilter->isChecked())
    return;
  // Read before the dialog opens and kept, because a reload afterwards moves the current row to
  // the end.
  const int id = CurrentTransId();
  if (id <= 0)
    return;
  TransDlg::TTransDlgFm::EditTransaction(id, 0);
  if (DataVersion() != DataStamp) {
    RefreshData();
    // The edited row is looked up by its id, since a changed date may have moved it. If it is no
    // longer in the list, for instance because it now lies outside the range, the cursor stays on
    // the last row.
    const int row = Journal->LocateKey(id);
    if (row >= 0)
      Grid->setCurrentIndex(Journal->index(row, 0));
  }
}

// True only when the transaction is gone from the book. One that cannot be loaded gives false
// without a message; a refused delete tells the user first.
bool TWasteBookFm::DeleteTransaction(int id)
{
  std::unique_ptr<TStdTransaction> trans = TStdTransaction::LoadTransaction(id, 0);
  if (!trans)
    return false;
  if (!trans->Delete()) {
    ShowMsg(QStringLiteral("删除失败：账本拒绝了这次删除（原因已记入错误日志）。"), QString(), MB::OK | MB::ICONWARNING);
    return false;
  }
  return true;
}

void TWasteBookFm::DeleteCurrent()
{
  const int id = CurrentTransId();
  if (id <= 0)
    return;
  // The question comes only when the setting asks for it; otherwise the delete goes ahead at once.
  if (Settings()->DelConf && !AskYesNo(QStringLiteral("您确定删除此记录吗？")))
    return;
  // In the tree a deleted row would leave its group's sum behind, so everything is read again,
  // with the search fields if they were in use.
  if (Grouped()) {
    // The groups, their sums and the totals are read again without the row.
    if (DeleteTransaction(id))
      LoadJournal(m_filtered);
    return;
  }
  const int row = Grid->currentIndex().row();
  // The cells have to be read before the delete and before RemoveLoadedRow, after which this row
  // number belongs to another transaction.
  auto cell = [this, row](const char *field) {
    return Journal->index(row, Journal->ColumnOf(QLatin1String(field))).data(Qt::EditRole);
  };
  // What the row counted, in the base currency; a refused delete leaves the row and the
  // totals as they were.
  const double rate = GetRate(cell("CurrType").toInt(), BookBaseCurrency());
  const Money d = Money::FromDouble((cell("Inc").value<Money>() - cell("Exp").value<Money>()).ToDouble() * rate);
  if (!DeleteTransaction(id))
    return;
  if (d > Money())
    m_inc -= d;
  else
    m_exp -= d.Abs();
  Journal->RemoveLoadedRow(row);
  ShowTotals();
  // The cursor goes to the row that moved up into the gap, or to the new last one: deleting row 9
  // of ten leaves nine rows, and qMin(9, 8) gives 8.
  if (Journal->rowCount() > 0)
    Grid->setCurrentIndex(Journal->index(qMin(row, Journal->rowCount() - 1), 0));
}

void TWasteBookFm::PickCustomDate(bool begin)
{
  QDate date;
  // False means no date was chosen, and the range and the rows stay as they were.
  if (!PickCustomFilterDate(btnOptions, m_range, begin, date))
    return;
  if (begin)
    m_range.SetCustomBegin(date, TDealFm::OptionFile(), QLatin1String(Section));
  else
    m_range.SetCustomEnd(date, TDealFm::OptionFile(), QLatin1String(Section));
  RefreshData();
}

void TWasteBookFm::PrintView()
{
  // The flat list is printed even while the groups are on show: it is only hidden then and still
  // holds its rows.
  PrintTreeList(Grid, windowTitle(), {DateTimeToCnStr(Clock::Today())}, {});
}

// Colours the views that exist now and sets m_themed for the rest: MakeGroupPanel and
// MakeGroupTree look at it when they build theirs later.
void TWasteBookFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  StyleBrowseGrid(Grid);
  // The grouped view wears the grid's colours (once it is made, when the rows are first
  // grouped).
  m_themed = true;
  if (GroupTree)
    SetViewColors(GroupTree, GroupTree->header(), ThemeGridColors());
  if (pnlGroup)
    ThemeGroupPanel();
}

// Needs pnlGroup; both callers make sure it is there.
void TWasteBookFm::ThemeGroupPanel()
{
  // The group panel in the scheme's panel colour with black text.
  QPalette palette = pnlGroup->palette();
  palette.setColor(QPalette::Window, Themes::ToQColor(Themes::Scheme().ChildForm.PanelColor));
  palette.setColor(QPalette::WindowText, Qt::black);
  pnlGroup->setPalette(palette);
  // A plain child widget does not paint its own background, so without this the panel colour would
  // not show.
  pnlGroup->setAutoFillBackground(true);
}
