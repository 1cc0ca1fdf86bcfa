/*
 * Shows a month of day cells and, beside it, the plans and maturities of the picked day with the
 * actions on them. RefreshCalendarMonth reads the shown days from the book into the cells and into
 * m_plans and m_maturities; FillDayList builds the day list from these two without reading again,
 * so the month has to be loaded first. sdCalendar holds the picked date and RzDTPicker mirrors it,
 * each being set with its signals blocked when the other one moved. Actions that report a change
 * end in AfterChange, which reloads both views.
 */
#include "FinancialCalendarFm.h"

#include "Clock.h"
#include "DatetimePicker.h"
#include "Diary.h"
#include "EditDiaryFm.h"
#include "LunarCalendar.h"
#include "MainCtrl.h"
#include "PlanDlg.h"
#include "PlanningForms.h"
#include "Prompt.h"
#include "Remind.h"
#include "Schedule.h"
#include "Themes.h"
#include "TransDlgFm.h"
#include "sdUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The lengths given to MBCopy: the first for a note put into a cell, the second for each line of a
// cell's hint.
constexpr int kNoteChars = 1024;
constexpr int kHintChars = 80;
const QColor kGrey(128, 128, 128);
// The data each row of the day list carries: the plan's id and type, or -1 for both on a maturity,
// which has no plan behind it.
enum { RoleID = Qt::UserRole, RoleType };

QString DateText(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString CalendarCaption() { return QStringLiteral("财务日历"); }
}  // namespace

// With the next due date on the 10th, occurrences on the 10th and the 20th are red and one on the
// 3rd is grey. Once the plan is finished, the three are grey.
TScheduleLine TPlanOccurrences::LineOn(const QDate &date) const
{
  if (Type != SchedulePlan)
    return {Name, Qt::black, false};
  if (!Finished && date >= NextDate)
    return {Name, Qt::red, false};
  return {Name, kGrey, true};
}

QList<TPlanOccurrences> ReadPlanOccurrences(const QDate &from, const QDate &to)
{
  QStringList lines;
  QString ids;
  TDayList::ScheduleOccurrences(lines, ids, from, to);
  QList<TPlanOccurrences> plans;
  for (const QString &line : lines) {
    // A line has its fields parted by carriage returns: field 0 the dates and the id, 1 the type,
    // 3 the next due date, 5 the name and 6 the finished mark. A line with fewer than seven fields
    // is skipped, which keeps the indexes below in range.
    const QStringList parts = line.split(u'\r');
    if (parts.size() < 7)
      continue;
    QStringList head = parts[0].split(u',');
    TPlanOccurrences plan;
    // The id is the last item of the comma list, so a list of two dates and 17 gives ID 17 and two
    // dates. It has to be taken off before the loop, which reads what remains as dates.
    plan.ID = head.takeLast().toInt();
    for (const QString &date : head)
      plan.Dates.append(QDate::fromString(date, QStringLiteral("yyyy-MM-dd")));
    plan.Type = parts[1].toInt();
    plan.NextDate = QDate::fromString(parts[3], QStringLiteral("yyyy-MM-dd"));
    plan.Name = parts[5];
    plan.Finished = parts[6] == QLatin1String("1");
    plans.append(plan);
  }
  return plans;
}

TFinancialCalendarFm::TFinancialCalendarFm(QWidget *parent) : TChildForm(parent)
{
  setObjectName(QStringLiteral("FinancialCalendarFm"));
  spFinance = AddToolButton("spFinance", QStringLiteral("财务计划"));
  sbPrevMonth = AddToolButton("sbPrevMonth", QStringLiteral("< 上一月"));
  sbNote = AddToolButton("sbNote", QStringLiteral("日记"));
  sbNextMonth = AddToolButton("sbNextMonth", QStringLiteral("下一月 >"));
  RzDTPicker = new TKVDatetimePicker(pnlChildToolBar);
  RzDTPicker->setObjectName(QStringLiteral("RzDTPicker"));
  ToolBarRow()->addWidget(RzDTPicker);
  sbHowTo = AddToolButton("sbHowTo", QStringLiteral("如何做"));
  ToolBarRow()->addStretch(1);

  auto *body = new QHBoxLayout;
  auto *left = new QVBoxLayout;
  RzPanelYearMonth = new QLabel(pnlChildClientArea);
  RzPanelYearMonth->setObjectName(QStringLiteral("RzPanelYearMonth"));
  RzPanelYearMonth->setAlignment(Qt::AlignCenter);
  QFont big = RzPanelYearMonth->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  RzPanelYearMonth->setFont(big);
  sdCalendar = new TsdCalendar(pnlChildClientArea);
  sdCalendar->setObjectName(QStringLiteral("sdCalendar"));
  sdCalendar->SetStartOfWeek(0);
  sdCalendar->setMouseTracking(true);
  // The calendar's tooltip events pass through eventFilter, which answers them with CellHint.
  sdCalendar->installEventFilter(this);
  left->addWidget(RzPanelYearMonth);
  left->addWidget(sdCalendar, 1);
  body->addLayout(left, 3);
  body->addWidget(BuildDayPanel(), 1);
  ClientLayout()->addLayout(body, 1);

  connect(sdCalendar, &TsdCalendar::OnChange, this, [this] {
    {
      // The picker is set in silence so that it does not report back the date it was just given.
      // The inner braces end the block before DateChanged runs.
      const QSignalBlocker quiet(RzDTPicker);
      RzDTPicker->setDate(sdCalendar->CalendarDate());
    }
    DateChanged();
  });
  connect(sdCalendar, &TsdCalendar::OnMonthChange, this, [this] {
    RefreshCalendarMonth();
    sdCalendar->update();
  });
  connect(sdCalendar, &TsdCalendar::DoubleClicked, this, [this] { EditDiary(); });
  // The note is opened by the id the cell carries, set by RefreshCalendarMonth, so no search by
  // date is needed.
  connect(sdCalendar, &TsdCalendar::OnShowNote, this, [this](int noteID) {
    if (EditDiaryNote(noteID, sdCalendar->CalendarDate()))
      AfterChange();
  });
  connect(RzDTPicker, &QLineEdit::editingFinished, this, [this] { PickerChanged(); });
  // Enter emits both returnPressed and editingFinished; whichever comes second finds the calendar
  // already on the date and does nothing.
  connect(RzDTPicker, &QLineEdit::returnPressed, this, [this] { PickerChanged(); });
  // The calendar's pop-up menu: the diary (its default item) and the months.
  auto *miDiary = new QAction(QStringLiteral("日记"), sdCalendar);
  QFont bold = miDiary->font();
  bold.setBold(true);
  miDiary->setFont(bold);
  auto *miPrevMonth = new QAction(QStringLiteral("上一月"), sdCalendar);
  auto *miNextMonth = new QAction(QStringLiteral("下一月"), sdCalendar);
  sdCalendar->addActions({miDiary, miPrevMonth, miNextMonth});
  // With this policy Qt builds the menu from the actions added to the widget, in the order they
  // were added.
  sdCalendar->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(miDiary, &QAction::triggered, this, [this] { EditDiary(); });
  connect(miPrevMonth, &QAction::triggered, this, [this] { sdCalendar->PrevMonth(); });
  connect(miNextMonth, &QAction::triggered, this, [this] { sdCalendar->NextMonth(); });
  connect(sbPrevMonth, &QToolButton::clicked, this, [this] { sdCalendar->PrevMonth(); });
  connect(sbNextMonth, &QToolButton::clicked, this, [this] { sdCalendar->NextMonth(); });
  connect(sbNote, &QToolButton::clicked, this, [this] { EditDiary(); });
  connect(sbHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(spFinance, &QToolButton::clicked, this, [] {
    if (TMainCtrl *ctrl = PlanningController())
      ctrl->ShowChild(QString::fromLatin1(WindowClass::PlanList), 0);
  });

  sdCalendar->SetCalendarDate(Clock::Today());
  RzDTPicker->setDate(Clock::Today());
  // The month is loaded before DateChanged, whose day list is made from the plans and maturities
  // read here.
  RefreshCalendarMonth();
  DateChanged();
}

TFinancialCalendarFm::~TFinancialCalendarFm() = default;

QWidget *TFinancialCalendarFm::BuildDayPanel()
{
  auto *panel = new QWidget(pnlChildClientArea);
  panel->setObjectName(QStringLiteral("RzPanelRight"));
  auto *box = new QVBoxLayout(panel);
  box->setContentsMargins(4, 0, 0, 0);
  RzLabel = new QLabel(panel);
  RzLabel->setObjectName(QStringLiteral("RzLabel"));
  RzLabel->setWordWrap(true);
  dxTreeList = new QTreeWidget(panel);
  dxTreeList->setObjectName(QStringLiteral("dxTreeList"));
  dxTreeList->setColumnCount(1);
  dxTreeList->setHeaderHidden(true);
  dxTreeList->setRootIsDecorated(false);
  auto *buttons = new QHBoxLayout;
  RzbtnAdd = new QPushButton(QStringLiteral("添加"), panel);
  RzbtnEdit = new QPushButton(QStringLiteral("修改"), panel);
  RzbtnDelete = new QPushButton(QStringLiteral("删除"), panel);
  RzbtnExecutePlan = new QPushButton(QStringLiteral("执行"), panel);
  const char *names[] = {"RzbtnAdd", "RzbtnEdit", "RzbtnDelete", "RzbtnExecutePlan"};
  int i = 0;
  // The buttons take their names by position, so this list and names must stay in the same order
  // and of the same length.
  for (QPushButton *button : {RzbtnAdd, RzbtnEdit, RzbtnDelete, RzbtnExecutePlan}) {
    button->setObjectName(QLatin1String(names[i++]));
    buttons->addWidget(button);
  }
  box->addWidget(RzLabel);
  box->addWidget(dxTreeList, 1);
  box->addLayout(buttons);
  connect(RzbtnAdd, &QPushButton::clicked, this, [this] { AddPlan(); });
  connect(RzbtnEdit, &QPushButton::clicked, this, [this] { EditPlan(); });
  connect(RzbtnDelete, &QPushButton::clicked, this, [this] { DeletePlan(); });
  connect(RzbtnExecutePlan, &QPushButton::clicked, this, [this] { ExecutePlan(); });
  connect(dxTreeList, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  // A double click on a maturity does nothing, since EditPlan first looks whether the edit button
  // is enabled.
  connect(dxTreeList, &QTreeWidget::itemDoubleClicked, this, [this] { EditPlan(); });
  return panel;
}

void TFinancialCalendarFm::RefreshData()
{
  RefreshCalendarMonth();
  sdCalendar->update();
  DateChanged();
  TChildForm::RefreshData();
}

void TFinancialCalendarFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  const TCalendarTheme &theme = Themes::Scheme().Calendar;
  // Starts from the calendar's present colours and replaces five of them, so that the others in
  // the set stay as they are.
  TsdCalendar::TColors colors = sdCalendar->Colors();
  colors.Header = Themes::ToQColor(theme.HeaderColor);
  colors.Today = Themes::ToQColor(theme.TodayColor);
  colors.Highlight = Themes::ToQColor(theme.HighlightColor);
  colors.Cell = Themes::ToQColor(theme.CellColor);
  colors.Cell2 = Themes::ToQColor(theme.CellColor2);
  sdCalendar->SetColors(colors);
}

// Clears the cells and fills them anew from the first to the last day the calendar shows. m_plans
// and m_maturities are replaced on the way, so FillDayList should follow when the day list is to
// match.
void TFinancialCalendarFm::RefreshCalendarMonth()
{
  sdCalendar->ClearSchedules();
  const int count = sdCalendar->Count();
  if (count <= 0)
    return;
  const QDate first = sdCalendar->IndexDate(0), last = sdCalendar->IndexDate(count - 1);
  // The notes, each as the first line of its day.
  QDate previous;
  for (const TDiaryNote &note : TDayList::Diaries(QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59, 59)))) {
    const QDate date = note.TheDate.date();
    // Each note is compared with the one just before it, so a day's further notes are passed over
    // when they come in a row.
    if (date == previous)
      continue;  // one note a day: the first
    previous = date;
    // Cells are numbered by days from the first: if cell 0 is the 1st, the 15th is cell 14.
    const int index = int(first.daysTo(date));
    sdCalendar->AddCellLine(index, MBCopy(note.Content, 1, kNoteChars), Qt::black);
    sdCalendar->SetCellNoteID(index, note.ID);
  }
  // The plans' occurrences.
  m_plans = ReadPlanOccurrences(first, last);
  // Goes day by day rather than plan by plan, so that a day's lines are handed over in one call,
  // in the order of m_plans that FillDayList uses too.
  for (int index = 0; index < count; ++index) {
    const QDate date = sdCalendar->IndexDate(index);
    QList<TScheduleLine> lines;
    for (const TPlanOccurrences &plan : m_plans)
      if (plan.Dates.contains(date))
        lines.append(plan.LineOn(date));
    if (!lines.isEmpty())
      sdCalendar->SetCellLines(index, lines);
  }
  // The accounts that mature.
  m_maturities.clear();
  // Without a reminder the list stays empty and the calendar shows no maturities.
  if (TReminder *reminder = Reminder())
    reminder->ListMaturingAccts(m_maturities, first, last);
  // A line is a date, a bar and the text. section(1) takes everything after the first bar, so a
  // bar within the text survives. A date that cannot be read or lies outside the shown days is
  // skipped, as its index would match no cell.
  for (const QString &line : m_maturities) {
    const QDate date = QDate::fromString(line.section(u'|', 0, 0), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid() && date >= first && date <= last)
      sdCalendar->AddCellLine(int(first.daysTo(date)), line.section(u'|', 1), Qt::black);
  }
}

// Works from the data already loaded; a move to a day outside the shown month needs
// RefreshCalendarMonth first.
void TFinancialCalendarFm::DateChanged()
{
  const QDate date = sdCalendar->CalendarDate();
  RzPanelYearMonth->setText(QStringLiteral("%1 年 %2 月").arg(date.year()).arg(date.month()));
  RzLabel->setText(DateTimeToCnStr(date) + QStringLiteral("的财务计划"));
  FillDayList();
}

void TFinancialCalendarFm::PickerChanged()
{
  const QDate date = RzDTPicker->date();
  // An unfinished date is ignored, and an unchanged one saves reading the month again.
  if (!RzDTPicker->HasValidDate() || date == sdCalendar->CalendarDate())
    return;
  {
    // With the calendar silent its OnChange and OnMonthChange handlers do not run; the calls below
    // do their work once, in the order they need, even when the month stays the same.
    const QSignalBlocker quiet(sdCalendar);
    sdCalendar->SetCalendarDate(date);
  }
  RefreshCalendarMonth();
  sdCalendar->update();
  DateChanged();
}

void TFinancialCalendarFm::FillDayList()
{
  // Clearing the list and choosing a row would each run UpdateButtons on a half-built list; it is
  // called once at the end instead.
  const QSignalBlocker quiet(dxTreeList);
  dxTreeList->clear();
  const QDate date = sdCalendar->CalendarDate();
  auto add = [this](const QString &text, int id, int type) {
    // The item adds itself to the tree given as its parent, and the tree owns it.
    auto *item = new QTreeWidgetItem(dxTreeList, {text});
    item->setData(0, RoleID, id);
    item->setData(0, RoleType, type);
  };
  for (const TPlanOccurrences &plan : m_plans)
    if (plan.Dates.contains(date))
      add(plan.Name, plan.ID, plan.Type);
  // The bar belongs to the prefix, so cutting off its length leaves just the text: a line of date,
  // bar and "A" is listed as "A".
  const QString day = DateText(date) + u'|';
  for (const QString &line : m_maturities)
    if (line.startsWith(day))
      add(line.mid(day.size()), -1, -1);
  // The first row is chosen after each rebuild, whichever row was current before.
  if (dxTreeList->topLevelItemCount() > 0)
    dxTreeList->setCurrentItem(dxTreeList->topLevelItem(0));
  UpdateButtons();
}

int TFinancialCalendarFm::RowID() const
{
  const QTreeWidgetItem *item = dxTreeList->currentItem();
  return item ? item->data(0, RoleID).toInt() : -1;
}

int TFinancialCalendarFm::RowType() const
{
  const QTreeWidgetItem *item = dxTreeList->currentItem();
  return item ? item->data(0, RoleType).toInt() : -1;
}

void TFinancialCalendarFm::UpdateButtons()
{
  // Both no row and a maturity give -1 and leave the three buttons disabled. EditPlan, DeletePlan
  // and ExecutePlan rely on this state as their own test, so it has to be brought up to date
  // whenever the current row changes.
  const bool plan = RowID() > 0;
  RzbtnEdit->setEnabled(plan);
  RzbtnDelete->setEnabled(plan);
  RzbtnExecutePlan->setEnabled(plan && RowType() == SchedulePlan);
}

// The picked date has not moved, so the captions stay and the list alone is rebuilt after the
// month.
void TFinancialCalendarFm::AfterChange()
{
  RefreshCalendarMonth();
  sdCalendar->update();
  FillDayList();
}

void TFinancialCalendarFm::AddPlan()
{
  if (TPlanDlg::NewPlanOnDate(sdCalendar->CalendarDate()) > 0)
    AfterChange();
}

void TFinancialCalendarFm::EditPlan()
{
  if (RzbtnEdit->isEnabled() && TPlanDlg::EditPlan(RowID()) > 0)
    AfterChange();
}

void TFinancialCalendarFm::DeletePlan()
{
  // The edit button stands in for the delete button here: UpdateButtons enables the two by the
  // same condition.
  if (!RzbtnEdit->isEnabled())
    return;
  // A plan with a planned transaction is asked about as a plan and deleted as a TPlanTrans; other
  // types are asked about as a reminder and deleted as a TSchedule.
  const bool withTrans = RowType() == SchedulePlan;
  const QString question = withTrans ? QStringLiteral("您是否真的要删除此计划？") : QStringLiteral("您是否真的要删除此提醒？");
  if (Prompt::Ask({question, CalendarCaption(), MB::YESNO | MB::ICONQUESTION}) != ID::YES)
    return;
  std::unique_ptr<TSchedule> plan = withTrans ? std::make_unique<TPlanTrans>() : std::make_unique<TSchedule>();
  // A plan that can no longer be loaded is reported like a failed deletion, and the views are not
  // reloaded.
  if (plan->Load(RowID()) && plan->Delete())
    AfterChange();
  else
    ShowMsg(QStringLiteral("删除失败！"), CalendarCaption(), MB::ICONWARNING);
}

void TFinancialCalendarFm::ExecutePlan()
{
  if (RzbtnExecutePlan->isEnabled() && TransDlg::TTransDlgFm::ExecutePlannedTransaction(RowID()) > 0)
    AfterChange();
}

void TFinancialCalendarFm::EditDiary()
{
  if (EditDiaryOfDate(sdCalendar->CalendarDate()))
    AfterChange();
}

QString TFinancialCalendarFm::CellHint(int column, int row) const
{
  const QDate date = sdCalendar->CellDate(column, row);
  if (!date.isValid())
    return QString();
  QStringList lines{DateTimeToCnStr(date), CnCalendar::WeekdayName(date)};
  CnCalendar::TLunarDate lunar;
  // When the date cannot be converted, the lunar line is left out and the rest of the hint stands.
  if (CnCalendar::DateToLunar(date, lunar))
    lines << QStringLiteral("农历") + CnCalendar::LunarYearName(lunar.Year)
               + CnCalendar::LunarMonthName(lunar.Month, true) + CnCalendar::LunarDayName(lunar.Day);
  QStringList extra;
  for (const TScheduleLine &line : sdCalendar->GetCellLines(column, row))
    extra << MBCopy(line.Text, 1, kHintChars);
  const QString note = sdCalendar->GetCellNote(column, row).trimmed();
  // simplified() turns the note's line breaks into spaces, so that even a long note takes one line
  // of the hint.
  if (!note.isEmpty())
    extra << MBCopy(note.simplified(), 1, kHintChars);
  // The empty string makes a blank line between the date and the day's entries; a day without
  // entries ends after the date lines.
  if (!extra.isEmpty())
    lines << QString() << extra;
  return lines.join(u'\n');
}

bool TFinancialCalendarFm::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == sdCalendar && event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    int column = -1, row = -1;
    // Row 0 gets no hint and hides one still showing, as does a point outside the cells. The
    // event's position is relative to the calendar, which is what CellAtPoint is given.
    if (sdCalendar->CellAtPoint(help->pos(), column, row) && row > 0)
      QToolTip::showText(help->globalPos(), CellHint(column, row), sdCalendar);
    else
      QToolTip::hideText();
    // True ends the event here, so the calendar's own tooltip handling does not run after ours.
    return true;
  }
  return TChildForm::eventFilter(watched, event);
}
