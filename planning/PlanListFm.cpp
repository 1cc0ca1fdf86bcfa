/*
 * Shows the book's plans and diary notes in one sorted grid and runs the user's actions on the
 * current line. Reload is the centre: it reads the entries, turns each into a row with PlanRow or
 * NoteRow, sorts by DateMargin, fills the grid and then sets the buttons. Grid line r and
 * m_rows[r] must stay the same entry, because CurrentRow finds the entry by line number alone.
 * UpdateActions holds the rules for what may be done to a row, and the methods that edit, delete,
 * execute, skip, stop or resume check the button's enabled state instead of repeating them. An
 * action that changed the book ends in another Reload.
 */
#include "PlanListFm.h"

#include "Clock.h"
#include "DicList.h"
#include "Diary.h"
#include "EditDiaryFm.h"
#include "KVIniFile.h"
#include "MainCtrl.h"
#include "PlanCatchUp.h"
#include "PlanDlg.h"
#include "PlanningForms.h"
#include "PrintGrid.h"
#include "Prompt.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "TransDlgFm.h"
#include "sdUtils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kListSection = QStringLiteral("TPlanListFm");
constexpr int kShowDiary = 1, kShowFinished = 2;
// Sort keys for rows without a useful day count. They lie above ordinary day counts, so past notes
// (99999) follow everything still to come, then finished plans (100000), then stopped ones
// (100001).
constexpr int kMarginFinished = 100000, kMarginStopped = 100001, kMarginPastNote = 99999;
enum Column { colIcon, colDescription, colFreq, colBegin, colEnd, colCount };

QString UnitOf(int cyc)
{
  switch (cyc) {
  case CycMonth: return QStringLiteral("月");
  case CycDay: return QStringLiteral("日");
  case CycYear: return QStringLiteral("年");
  case CycWeek: return QStringLiteral("周");
  default: return QString();
  }
}

QString FreqText(const TSchedule &plan)
{
  // A one-time plan has no interval, so its Frequency is not looked at. For the others an interval
  // below 2 drops the number: CycMonth with 1 gives "每月", CycWeek with 2 gives "每2周".
  if (plan.Cyc == CycOnce)
    return QStringLiteral("一次性");
  if (plan.Frequency < 2)
    return QStringLiteral("每") + UnitOf(plan.Cyc);
  return QStringLiteral("每") + QString::number(plan.Frequency) + UnitOf(plan.Cyc);
}

QString ListCaption() { return QStringLiteral("财务计划与日记"); }
}  // namespace

TPlanListRow PlanRow(const TSchedule &plan, const QDate &today)
{
  TPlanListRow row;
  row.ID = plan.ID;
  row.AcctID = plan.AcctID;
  row.Type = plan.Type;
  row.Description = plan.Describe;
  row.Freq = FreqText(plan);
  row.BeginDate = plan.BeginDate;
  row.EndDate = plan.GetEndDateText();
  // Finished is tested before stopped, so a plan that has used up its repeats and also carries
  // EndFlag gets status 3. UpdateActions therefore offers no resume for it.
  if (plan.ExcutedTimes >= plan.RepeatTimes) {
    row.PlanStatus = 3;
    row.NextDate = QStringLiteral(" 已结束！");
    row.DateMargin = kMarginFinished;
  } else if (plan.EndFlag) {
    row.PlanStatus = 2;
    row.NextDate = QStringLiteral("已终止");
    row.DateMargin = kMarginStopped;
  } else {
    row.PlanStatus = 1;
    const QDate next = plan.GetNextDate();
    row.NextDate = next.toString(QStringLiteral("yyyy-MM-dd"));
    // The distance counts in both directions: with today the 10th, a plan due on the 7th and one
    // due on the 13th both get 3. A plan without a valid next date sorts among the finished ones
    // but keeps status 1, so it can still be skipped or stopped.
    row.DateMargin = next.isValid() ? int(qAbs(today.daysTo(next))) : kMarginFinished;
  }
  return row;
}

TPlanListRow NoteRow(int id, const QString &text, const QDate &date, const QDate &today)
{
  TPlanListRow row;
  row.ID = id;
  row.Type = ScheduleDiary;
  row.Description = text;
  row.BeginDate = date;
  row.NextDate = date.toString(QStringLiteral("yyyy-MM-dd"));
  // A note dated today gets 0 and one for tomorrow 1, while yesterday's already gets 99999.
  // PlanStatus, Freq and EndDate keep their defaults, since a note does not recur.
  row.DateMargin = date < today ? kMarginPastNote : int(today.daysTo(date));
  return row;
}

TPlanListFm::TPlanListFm(QWidget *parent) : TChildForm(parent)
{
  setObjectName(QStringLiteral("PlanListFm"));
  btnAddPlan = AddToolButton("btnAddPlan", QStringLiteral("新添计划"));
  btnAddDiary = AddToolButton("btnAddDiary", QStringLiteral("新添日记"));
  btnEdit = AddToolButton("btnEdit", QStringLiteral("修改"));
  btnDel = AddToolButton("btnDel", QStringLiteral("删除"));
  btnExecute = AddToolButton("btnExecute", QStringLiteral("执行"));
  btnCancel = AddToolButton("btnCancel", QStringLiteral("跳过"));
  btnEnd = AddToolButton("btnEnd", QStringLiteral("终止"));
  btnResume = AddToolButton("btnResume", QStringLiteral("恢复"));
  btnCalendar = AddToolButton("btnCalendar", QStringLiteral("财务日历"));
  btnSearch = AddToolButton("btnSearch", QStringLiteral("查找"));
  // The button's checked state is the switch for searching: toggling it shows or hides the panel,
  // and Reload applies the keyword only while it is checked.
  btnSearch->setCheckable(true);
  btnHowTo = AddToolButton("btnHowTo", QStringLiteral("如何做"));
  ToolBarRow()->addStretch(1);

  ClientLayout()->addWidget(BuildSearchPanel());
  DBGrid = new QTableWidget(0, colCount, pnlChildClientArea);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  DBGrid->setHorizontalHeaderLabels({QString(), QStringLiteral("说明"), QStringLiteral("发生频率"),
                                     QStringLiteral("开始日期"), QStringLiteral("结束日期")});
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid->verticalHeader()->hide();
  DBGrid->horizontalHeader()->setSectionResizeMode(colDescription, QHeaderView::Stretch);
  DBGrid->setColumnWidth(colIcon, 48);
  DBGrid->setColumnWidth(colFreq, 90);
  DBGrid->setColumnWidth(colBegin, 100);
  DBGrid->setColumnWidth(colEnd, 100);
  ClientLayout()->addWidget(DBGrid, 1);
  auto *bottom = new QHBoxLayout;
  chkShowDiary = new QCheckBox(QStringLiteral("显示日记"), pnlChildClientArea);
  chkShowDiary->setObjectName(QStringLiteral("chkShowDiary"));
  chkShowFinished = new QCheckBox(QStringLiteral("显示已结束计划"), pnlChildClientArea);
  chkShowFinished->setObjectName(QStringLiteral("chkShowFinished"));
  bottom->addWidget(chkShowDiary);
  bottom->addWidget(chkShowFinished);
  bottom->addStretch(1);
  ClientLayout()->addLayout(bottom);

  // The boxes are set before their toggled signals are connected further down. In the other order,
  // restoring them would start a Reload from the constructor, and the first would store the
  // options before the second box was restored. Without settings, or without a stored value, both
  // boxes start checked.
  const int options =
    Settings() ? Settings()->IniFile().ReadInteger(kListSection, QStringLiteral("Options"), 3) : kShowDiary | kShowFinished;
  chkShowDiary->setChecked(options & kShowDiary);
  chkShowFinished->setChecked(options & kShowFinished);

  connect(btnAddPlan, &QToolButton::clicked, this, [this] { AddPlan(); });
  connect(btnAddDiary, &QToolButton::clicked, this, [this] { AddDiary(); });
  connect(btnEdit, &QToolButton::clicked, this, [this] { EditCurrent(); });
  connect(btnDel, &QToolButton::clicked, this, [this] { DeleteCurrent(); });
  connect(btnExecute, &QToolButton::clicked, this, [this] { ExecuteCurrent(); });
  connect(btnCancel, &QToolButton::clicked, this, [this] { SkipCurrent(); });
  connect(btnEnd, &QToolButton::clicked, this, [this] { SetCurrentEnded(true); });
  connect(btnResume, &QToolButton::clicked, this, [this] { SetCurrentEnded(false); });
  connect(btnCalendar, &QToolButton::clicked, this, [this] { OpenCalendar(); });
  connect(btnSearch, &QToolButton::toggled, this, [this](bool on) { ShowSearch(on); });
  connect(btnHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  for (QCheckBox *box : {chkShowDiary, chkShowFinished})
    connect(box, &QCheckBox::toggled, this, [this] { Reload(); });
  connect(DBGrid, &QTableWidget::currentCellChanged, this, [this] { UpdateActions(); });
  // A double click bypasses the edit button, so its state is asked here; a plan that belongs to an
  // account does not open this way.
  connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this] {
    if (btnEdit->isEnabled())
      EditCurrent();
  });
  // No rows are loaded yet and m_opened is still false, so this disables adding and the row
  // actions until a Reload has succeeded.
  UpdateActions();
}

TPlanListFm::~TPlanListFm() = default;

QWidget *TPlanListFm::BuildSearchPanel()
{
  pnlSearch = new QWidget(pnlChildClientArea);
  pnlSearch->setObjectName(QStringLiteral("pnlSearch"));
  auto *row = new QHBoxLayout(pnlSearch);
  row->setContentsMargins(4, 4, 4, 4);
  edtKeyword = new QLineEdit(pnlSearch);
  edtKeyword->setObjectName(QStringLiteral("edtKeyword"));
  edtKeyword->setMaxLength(255);
  auto *find = new QPushButton(QStringLiteral("开始查找"), pnlSearch);
  find->setObjectName(QStringLiteral("btnFind"));
  auto *close = new QToolButton(pnlSearch);
  close->setObjectName(QStringLiteral("sbCloseSearchPanel"));
  close->setText(QStringLiteral("×"));
  close->setToolTip(QStringLiteral("关闭查找面板"));
  close->setAutoRaise(true);
  lblInfo = new QLabel(pnlSearch);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));
  row->addWidget(new QLabel(QStringLiteral("请输入您要查找的关键字："), pnlSearch));
  row->addWidget(edtKeyword, 1);
  row->addWidget(find);
  row->addWidget(lblInfo);
  row->addWidget(close);
  // The explicit hide matters: ShowSearch compares the wanted state with isHidden, which would be
  // false for a child that was merely not shown yet.
  pnlSearch->hide();
  connect(find, &QPushButton::clicked, this, [this] { Find(); });
  connect(edtKeyword, &QLineEdit::returnPressed, this, [this] { Find(); });
  // Closing goes through the search button, so the button, the panel and the filter change
  // together: the toggled signal calls ShowSearch(false), which reloads without the keyword.
  connect(close, &QToolButton::clicked, this, [this] { btnSearch->setChecked(false); });
  return pnlSearch;
}

bool TPlanListFm::GetCanPrint() { return !m_rows.empty(); }

void TPlanListFm::RefreshData()
{
  Reload();
  TChildForm::RefreshData();
}

void TPlanListFm::PrintView() { PrintTreeList(DBGrid, GetTitle(), {PrintDateNote()}, {}); }

bool TPlanListFm::Reload()
{
  const TPlanListRow *current = CurrentRow();
  // ID and type are copied out because current points into m_rows, which is cleared just below.
  // Both are needed to find the row again, since a note and a plan are told apart by type, not by
  // number.
  const int keepID = current ? current->ID : 0, keepType = current ? current->Type : 0;
  const QDate today = Clock::Today();
  m_rows.clear();
  TPlanList plans;
  // m_keyword survives closing the panel but filters only while the search button is checked. The
  // result is kept in m_opened, which UpdateActions needs before it allows plans or notes to be
  // added.
  m_opened = TDicList::ReadScheduleDiary(plans, chkShowDiary->isChecked(), chkShowFinished->isChecked(), true,
                                         btnSearch->isChecked() ? m_keyword : QString());
  for (const TPlanEntry &entry : plans) {
    const TSchedule &plan = *entry.Schedule;
    if (plan.Type == ScheduleDiary)
      m_rows.push_back(NoteRow(plan.ID, plan.Describe, plan.BeginDate, today));
    else
      m_rows.push_back(PlanRow(plan, today));
  }
  // The stable sort leaves rows with equal margins in the order they were read, which matters for
  // the finished and stopped plans and the past notes, where whole groups share one key. Sorting
  // must come before FillGrid, or grid lines and m_rows would disagree.
  std::stable_sort(m_rows.begin(), m_rows.end(),
                   [](const TPlanListRow &a, const TPlanListRow &b) { return a.DateMargin < b.DateMargin; });
  FillGrid();
  // FillGrid has put the cursor on the first line; this moves it back to the former row. If that
  // row was deleted or filtered out, the first line stays current.
  if (keepID > 0)
    SelectID(keepID, keepType);
  StoreOptions();
  UpdateActions();
  return m_opened;
}

void TPlanListFm::FillGrid()
{
  // Blocks currentCellChanged while the grid is half filled. UpdateActions is therefore not called
  // from here, and Reload has to call it afterwards.
  const QSignalBlocker quiet(DBGrid);
  DBGrid->setRowCount(int(m_rows.size()));
  for (int r = 0; r < int(m_rows.size()); ++r) {
    const TPlanListRow &row = m_rows[size_t(r)];
    // simplified() turns line breaks and runs of spaces in a description into single spaces, so a
    // note of several lines fits one grid line. The order of the cells must follow the Column
    // enum.
    const QString cells[colCount] = {row.Type == ScheduleDiary ? QStringLiteral("日记") : QStringLiteral("计划"),
                                     row.Description.simplified(), row.Freq,
                                     row.BeginDate.toString(QStringLiteral("yyyy-MM-dd")), row.EndDate};
    for (int c = 0; c < colCount; ++c)
      DBGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  if (!m_rows.empty())
    DBGrid->setCurrentCell(0, colDescription);
}

const TPlanListRow *TPlanListFm::CurrentRow() const
{
  const int r = DBGrid->currentRow();
  // The pointer is valid only until the next Reload, which rebuilds m_rows. An empty grid has
  // current row -1 and gives nullptr.
  return r >= 0 && r < int(m_rows.size()) ? &m_rows[size_t(r)] : nullptr;
}

// When nothing matches, the current line is left alone; AddPlan and Reload rely on that.
void TPlanListFm::SelectID(int id, int type)
{
  for (int r = 0; r < int(m_rows.size()); ++r)
    if (m_rows[size_t(r)].ID == id && m_rows[size_t(r)].Type == type) {
      DBGrid->setCurrentCell(r, colDescription);
      return;
    }
}

void TPlanListFm::UpdateActions()
{
  const TPlanListRow *row = CurrentRow();
  btnAddPlan->setEnabled(m_opened);
  // Adding a note also needs the notes to be shown; otherwise the new one would not appear in the
  // list.
  btnAddDiary->setEnabled(m_opened && chkShowDiary->isChecked());
  // plan is false when there is no row, so the conditions below that begin with it never
  // dereference a null row.
  const bool plan = row && row->Type != ScheduleDiary;
  // Notes are always editable, plans only with an AcctID of 0 or less. A running plan with AcctID
  // 7 can be skipped and stopped, but not edited or deleted.
  const bool own = row && (!plan || row->AcctID <= 0);
  btnEdit->setEnabled(own);
  btnDel->setEnabled(own);
  btnCancel->setEnabled(plan && row->PlanStatus == 1);
  btnEnd->setEnabled(plan && row->PlanStatus == 1);
  btnResume->setEnabled(plan && row->PlanStatus == 2);
  // Executing needs a planned transaction, so a plan that only reminds (ScheduleRemind) can be
  // skipped or stopped but not executed.
  btnExecute->setEnabled(plan && row->Type == SchedulePlan && row->PlanStatus == 1);
}

void TPlanListFm::StoreOptions()
{
  if (Settings())
    Settings()->IniFile().WriteInteger(kListSection, QStringLiteral("Options"),
                                       (chkShowDiary->isChecked() ? kShowDiary : 0)
                                         | (chkShowFinished->isChecked() ? kShowFinished : 0));
}

void TPlanListFm::AddPlan()
{
  const int id = TPlanDlg::NewPlan();
  if (id >= 0) {
    Reload();
    // NewPlan returns only the id, not whether the plan carries a transaction, so both plan types
    // are tried; the call that finds no match changes nothing.
    SelectID(id, SchedulePlan);
    SelectID(id, ScheduleRemind);
  }
}

void TPlanListFm::AddDiary()
{
  if (btnAddDiary->isEnabled() && EditDiaryOfDate(Clock::Today()))
    Reload();
}

void TPlanListFm::EditCurrent()
{
  const TPlanListRow *row = CurrentRow();
  if (!row || !btnEdit->isEnabled())
    return;
  // The two editors report differently: the note editor returns whether something changed,
  // EditPlan returns the plan's id or 0 when cancelled or unreadable.
  const bool changed =
    row->Type == ScheduleDiary ? EditDiaryNote(row->ID, row->BeginDate) : TPlanDlg::EditPlan(row->ID) > 0;
  if (changed)
    Reload();
}

void TPlanListFm::DeleteCurrent()
{
  const TPlanListRow *row = CurrentRow();
  if (!row || !btnDel->isEnabled())
    return;
  const QString what = row->Type == ScheduleDiary ? QStringLiteral("日记") : QStringLiteral("计划");
  if (Prompt::Ask({QStringLiteral("您是否确定要删除该%1？").arg(what), ListCaption(), MB::YESNO | MB::ICONQUESTION})
      != ID::YES)
    return;
  // The entry is loaded through the class that belongs to its type and deleted only if that load
  // succeeded. A failure at either step gives the same message and leaves the list as it is.
  bool deleted = false;
  if (row->Type == ScheduleDiary) {
    TDiary note;
    deleted = note.Load(row->ID) && note.Delete();
  } else if (row->Type == SchedulePlan) {
    TPlanTrans plan;
    deleted = plan.Load(row->ID) && plan.Delete();
  } else {
    TSchedule plan;
    deleted = plan.Load(row->ID) && plan.Delete();
  }
  if (!deleted) {
    ShowMsg(QStringLiteral("删除失败！"), ListCaption(), MB::ICONWARNING);
    return;
  }
  Reload();
}

void TPlanListFm::ExecuteCurrent()
{
  const TPlanListRow *row = CurrentRow();
  // Only a result of 1 counts as executed; with any other the list is not read again.
  if (row && btnExecute->isEnabled() && TransDlg::TTransDlgFm::ExecutePlannedTransaction(row->ID) == 1)
    Reload();
}

void TPlanListFm::SkipCurrent()
{
  const TPlanListRow *row = CurrentRow();
  if (!row || !btnCancel->isEnabled())
    return;
  SkipPlanOccurrence(row->ID, ListCaption());
  Reload();
}

void TPlanListFm::SetCurrentEnded(bool ended)
{
  const TPlanListRow *row = CurrentRow();
  if (!row || !(ended ? btnEnd : btnResume)->isEnabled())
    return;
  // As in DeleteCurrent, the class follows the row's type. The stored plan is loaded first and
  // only EndFlag is changed, so Save does not write the other fields from a blank object.
  std::unique_ptr<TSchedule> plan = row->Type == SchedulePlan ? std::make_unique<TPlanTrans>()
                                                                : std::make_unique<TSchedule>();
  bool saved = plan->Load(row->ID);
  if (saved) {
    plan->EndFlag = ended;
    saved = plan->Save();
  }
  if (!saved)
    ShowMsg(QStringLiteral("计划没有保存到账本（写入失败），请检查后再试。"), ListCaption(), MB::ICONWARNING);
  // Reloads after a failed save too, so the row shows what the book holds and not what was asked
  // for.
  Reload();
}

void TPlanListFm::OpenCalendar()
{
  // Without a controller nothing opens.
  if (TMainCtrl *ctrl = PlanningController())
    ctrl->ShowChild(QString::fromLatin1(WindowClass::FinancialCalendar), 0);
}

void TPlanListFm::ShowSearch(bool on)
{
  // Stops a repeated call from reloading for nothing. isHidden is used because isVisible would
  // also be false while the window itself is not on screen.
  if (on == !pnlSearch->isHidden())
    return;
  pnlSearch->setVisible(on);
  if (on) {
    edtKeyword->setFocus();
    lblInfo->setVisible(!m_keyword.isEmpty());
    lblInfo->setText(QStringLiteral("以下为包含关键字\"%1\"的记录").arg(edtKeyword->text()));
  }
  Reload();
}

void TPlanListFm::Find()
{
  // The keyword is stored before the button is checked, because checking it runs ShowSearch and a
  // Reload at once, and that Reload already filters by m_keyword.
  m_keyword = edtKeyword->text().trimmed();
  edtKeyword->setText(m_keyword);
  if (!btnSearch->isChecked())
    btnSearch->setChecked(true);
  lblInfo->setVisible(!m_keyword.isEmpty());
  lblInfo->setText(QStringLiteral("以下为包含关键字\"%1\"的记录").arg(m_keyword));
  Reload();
  if (m_rows.empty())
    ShowMsg(QStringLiteral("对不起，没有找到满足条件的记录！"), ListCaption(), MB::ICONWARNING);
}
