/*
 * Runs a report window from its descriptor: it lays out the tool bar, the quick options and the
 * two pages, reads the settings, and builds whichever page is shown. RefreshData starts with
 * FormCreate, which loads the settings once; builds go through Rebuild, which first renews and
 * checks the dates and then calls BuildReport or BuildChart. A build reads its options from m_set,
 * so panel edits have to be stored there first. m_hasData and m_failed carry the outcome of a
 * build to the print state and the messages.
 */
#include "ReportForm.h"

#include "BusinessUT.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "KVIniFile.h"
#include "MainCtrl.h"
#include "QuickOptionPanel.h"
#include "ReportCharts.h"
#include "ReportOptionDlg.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "Themes.h"
#include "sdUtils.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QXYSeries>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPieSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int MinZoom = 10;
constexpr int MaxZoom = 500;
constexpr int ZoomStep = 2;

QToolButton *ToolButton(QWidget *parent, const QString &caption, const QString &hint = QString())
{
  auto *b = new QToolButton(parent);
  b->setText(caption);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  if (!hint.isEmpty())
    b->setToolTip(hint);
  return b;
}

// The wait cursor and a disabled 刷新 while a report builds.
struct TBusy {
  // F5 in keyPressEvent looks at this button too, so disabling it also keeps a key press from
  // starting a second build inside the first.
  explicit TBusy(QToolButton *refresh) : m_refresh(refresh)
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_refresh->setEnabled(false);
  }
  // Runs when a build ends by an exception as well, so neither the cursor nor the button stays
  // locked.
  ~TBusy()
  {
    m_refresh->setEnabled(true);
    QApplication::restoreOverrideCursor();
  }
  QToolButton *m_refresh;
};
}

// One pointer shared by all report windows, returned by reference so that a caller can set it. It
// starts as null, and UpdateCanPrint checks for that.
TMainCtrl *&TReportFormFm::Controller()
{
  static TMainCtrl *ctrl = nullptr;
  return ctrl;
}

TReportFormFm::TReportFormFm(QWidget *parent) : TChildForm(parent), m_set(std::make_unique<TReportSet>())
{
  DeferredRefresh = true;
  setFocusPolicy(Qt::StrongFocus);
  lbRPTCaption = new QLabel(PnlBorderTop);
  QFont captionFont = lbRPTCaption->font();
  captionFont.setBold(true);
  lbRPTCaption->setFont(captionFont);
  CaptionRow()->insertWidget(0, lbRPTCaption);
  RzTabControl = new QTabBar(PnlBorderTop);
  RzTabControl->addTab(QStringLiteral("报 表"));
  RzTabControl->addTab(QStringLiteral("图 形"));
  RzTabControl->setVisible(false);
  CaptionRow()->insertWidget(1, RzTabControl);
  connect(RzTabControl, &QTabBar::currentChanged, this, &TReportFormFm::TabChanged);
  BuildToolBar();

  PnSimpleCustom = new QWidget(pnlChildClientArea);
  auto *quick = new QHBoxLayout(PnSimpleCustom);
  quick->setContentsMargins(4, 2, 4, 2);
  // The stretch and 刷新 must stay the last two items of this row: AddQuickOption inserts before
  // them by count.
  quick->addStretch();
  Sprefurbish = ToolButton(PnSimpleCustom, QStringLiteral("刷新"), QStringLiteral("刷新(F5)"));
  quick->addWidget(Sprefurbish);
  connect(Sprefurbish, &QToolButton::clicked, this, &TReportFormFm::RefreshClicked);
  ClientLayout()->addWidget(PnSimpleCustom);

  PageControl = new QStackedWidget(pnlChildClientArea);
  TabSheet1 = new QWidget(PageControl);
  auto *l1 = new QVBoxLayout(TabSheet1);
  l1->setContentsMargins(0, 0, 0, 0);
  ReportView = new TReportPreview(TabSheet1);
  // Each cell is looked up by its tag in m_styles when its look is asked for, so newly loaded
  // styles take effect without a new styler. A tag without a style leaves the look untouched.
  ReportView->SetStyler([this](const TBandCell &cell, TCellLook &look) {
    if (const TReportFontEX *style = m_styles.StyleOfTag(cell.Tag))
      StyleReportCell(cell, *style, look);
  });
  l1->addWidget(ReportView);
  TabSheet2 = new QWidget(PageControl);
  m_chartLayout = new QVBoxLayout(TabSheet2);
  m_chartLayout->setContentsMargins(0, 0, 0, 0);
  PageControl->addWidget(TabSheet1);
  PageControl->addWidget(TabSheet2);
  ClientLayout()->addWidget(PageControl, 1);

  // Only sets the pace; ToggleRotation starts and stops the timer. One degree every 200 ms makes a
  // full turn in 72 seconds, and moving both angles alike keeps the pie's span.
  Timer2.setInterval(200);
  connect(&Timer2, &QTimer::timeout, this, [this] {
    if (QPieSeries *pie = GetPieSeries(); pie && pie->count() > 0) {
      pie->setPieStartAngle(pie->pieStartAngle() + 1);
      pie->setPieEndAngle(pie->pieEndAngle() + 1);
    }
  });
}

TReportFormFm::TReportFormFm(const TReportDescriptor &descriptor, QWidget *parent) : TReportFormFm(parent)
{
  // Only the address is kept, so the descriptor has to outlive the window.
  m_desc = &descriptor;
  BuildQuickOptions();
  if (ChartOnly()) {
    // Every build, 刷新 included, builds the chart.
    const QSignalBlocker hold(RzTabControl);
    // With the signal held, TabChanged does not run and nothing is built before FormCreate has
    // read the settings. The page therefore has to be switched by hand as well.
    RzTabControl->setCurrentIndex(1);
    PageControl->setCurrentWidget(TabSheet2);
  }
  if (m_quick)
    m_quick->ShowPage(ChartOnly() ? 1 : 0);
}

void TReportFormFm::BuildQuickOptions()
{
  if (m_desc->QuickOptions.isEmpty())
    return;
  m_quick = new TQuickOptionPanel(m_desc->QuickOptions, PnSimpleCustom);
  AddQuickOption(m_quick);
  connect(m_quick, &TQuickOptionPanel::Edited, this, [this](QObject *control) {
    if (!m_desc->StoreAtOnce)
      return;
    m_quick->StoreOne(control, *m_set);
    SaveSettings();
  });
  // Goes the way of a click on 刷新, so options not stored at once are stored before the build.
  connect(m_quick, &TQuickOptionPanel::RebuildAsked, this, &TReportFormFm::RefreshClicked);
}

TReportFormFm::~TReportFormFm()
{
  if (m_created && !m_set->IniFile().FileName.isEmpty())
    m_set->Save();  // a window made without a book has no settings file
}

void TReportFormFm::BuildToolBar()
{
  QWidget *bar = pnlChildToolBar;
  sbHowTo = ToolButton(bar, QStringLiteral("如何做"));
  sbOption = ToolButton(bar, QStringLiteral("选项"));
  sbtnExportToExcel = ToolButton(bar, QStringLiteral("导出文件"));
  sbtnPrint = ToolButton(bar, QStringLiteral("打印"));
  SpPre = ToolButton(bar, QStringLiteral("上一页"));
  Spnext = ToolButton(bar, QStringLiteral("下一页"));
  SpZoomIn = ToolButton(bar, QStringLiteral("缩小"), QStringLiteral("您可以按\"-\"进行缩小"));
  SpZoomout = ToolButton(bar, QStringLiteral("放大"), QStringLiteral("您可以按\"+\"进行放大"));
  SPZoom = ToolButton(bar, QStringLiteral("缩放"));
  for (QToolButton *b : {sbHowTo, sbOption, sbtnExportToExcel, sbtnPrint, SpPre, Spnext, SpZoomIn, SpZoomout, SPZoom})
    ToolBarRow()->addWidget(b);
  ToolBarRow()->addStretch();
  // Holding a zoom button repeats it: 400 ms first, then every 100 ms.
  for (QToolButton *b : {SpZoomIn, SpZoomout}) {
    b->setAutoRepeat(true);
    b->setAutoRepeatDelay(400);
    b->setAutoRepeatInterval(100);
  }
  ProcMenu = new QMenu(this);
  const auto item = [this](const QString &caption, int tag) {
    QAction *a = ProcMenu->addAction(caption);
    a->setCheckable(true);
    // triggered comes after a checkable action has flipped its own mark, so choosing the marked
    // item again would clear it; the loop sets it back and clears the others.
    connect(a, &QAction::triggered, this, [this, a, tag] {
      for (QAction *other : ProcMenu->actions())
        other->setChecked(other == a);
      ZoomMenuChosen(tag);
    });
  };
  // The tag is the percent itself. Tags 1 to 3 below are free for the fitting modes because no
  // percent in the menu is under 10.
  for (int percent : {200, 150, 100, 75, 50, 25, 10})
    item(QStringLiteral("%1%").arg(percent), percent);
  ProcMenu->addSeparator();
  item(QStringLiteral("适合窗口(&D)"), 1);
  ProcMenu->addSeparator();
  item(QStringLiteral("显示一页(&S)"), 2);
  item(QStringLiteral("显示两页(&T)"), 3);

  connect(sbHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(sbOption, &QToolButton::clicked, this, &TReportFormFm::OptionClicked);
  connect(sbtnExportToExcel, &QToolButton::clicked, this, &TReportFormFm::ExportClicked);
  connect(sbtnPrint, &QToolButton::clicked, this, [this] {
    if (CanPrint())
      PrintView();
  });
  connect(SpPre, &QToolButton::clicked, this, [this] {
    if (ReportView->PageIndex() > 0)
      ReportView->PriorPage();
  });
  connect(Spnext, &QToolButton::clicked, this, [this] { ReportView->NextPage(); });
  connect(SpZoomIn, &QToolButton::clicked, this, [this] { SetZoomSize(m_zoom - ZoomStep); });
  connect(SpZoomout, &QToolButton::clicked, this, [this] { SetZoomSize(m_zoom + ZoomStep); });
  connect(SPZoom, &QToolButton::clicked, this, [this] {
    if (ReportView->PageCount() > 0)
      ProcMenu->popup(SPZoom->mapToGlobal(QPoint(0, SPZoom->height())));
  });
}

// ---- creation and settings --------------------------------------------------------------

void TReportFormFm::FormCreate()
{
  if (m_created)
    return;
  // Set before the reading, so a failed read is not tried again on each refresh.
  m_created = true;
  try {
    LoadReportSet();
  } catch (const std::exception &) {
    // A damaged settings file or no book: the window opens with what was set so far.
  }
  const QString kindName = ReportKindName(m_set->ReportKind);
  if (!kindName.isEmpty() && m_set->ReportTitle.trimmed().isEmpty())
    m_set->SetReportTitle(kindName);
  // A fixed caption replaces a title read from the settings file; the kind's name above only fills
  // a blank one.
  if (m_desc && !m_desc->Caption.isEmpty()) {
    m_set->SetReportTitle(m_desc->Caption);
    setWindowTitle(m_desc->Caption);
  }
  SetHasData(true);
  // The controls are filled after the loading and before FormCreated, which thus finds settings
  // and panel in agreement.
  if (m_quick)
    m_quick->ShowSettings(*m_set);
  FormCreated();
}

void TReportFormFm::SetDefaultOptions()
{
  if (!m_desc)
    return;
  TReportSet &s = ReportSet();
  const TReportScope &scope = m_desc->Scope;
  s.ReportKind = scope.ReportKind;
  s.ObjectKind = scope.ObjectKind;
  // One bit per account kind: kinds 0 and 3 would give 1 + 8 = 9. The mask is 16 bits wide, so a
  // kind must lie from 0 to 15.
  s.AcctKindSet = 0;
  for (int kind : scope.AcctKinds)
    s.AcctKindSet |= quint16(1u << kind);
  s.AcctTypeSetStr = scope.AcctTypes;
  s.DateSectIndex = scope.DateSect;
  // Called after the scope is copied so that a report can override any of it.
  if (m_desc->Defaults)
    m_desc->Defaults(s);
  HasChart = m_desc->Pages != TReportPages::ReportOnly;
}

void TReportFormFm::SaveSettings()
{
  if (!m_set->IniFile().FileName.isEmpty())
    m_set->Save();
}

void TReportFormFm::StoreQuickOptions(bool forDialog)
{
  Q_UNUSED(forDialog);
  if (!m_quick || m_desc->StoreAtOnce)
    return;
  m_quick->Store(*m_set);
  SaveSettings();
}

void TReportFormFm::LoadReportSet()
{
  TReportSet &s = *m_set;
  const TDBConnect *connect = CurrentConnection();
  const QString book = connect && connect->Connected() ? connect->DatabaseName() : QString();
  s.SectionName = ClassName;
  HasChart = false;
  s.DateSectIndex = DateSectThisMonth;
  // The defaults go in first and the stored values over them. The other way round the defaults
  // would wipe out what the file holds.
  SetDefaultOptions();
  if (!book.isEmpty()) {
    // Set even when the file does not exist yet, so that the first save has a target.
    s.IniFile().FileName = TReportSet::SettingsFileName(book);
    if (QFileInfo::exists(s.IniFile().FileName) && s.IniFile().ReadSection(s.SectionName) > 0)
      s.Load();  // an unreadable value ends the reading there; the rest keep their defaults
  }
  const QString kindName = ReportKindName(s.ReportKind);
  if (!kindName.isEmpty())
    setWindowTitle(kindName);
  if (s.ReportTitle.isEmpty())
    s.SetReportTitle(windowTitle() + QStringLiteral("表"));
  if (s.DateSectIndex < 0)
    s.DateSectIndex = DateSectAll;  // a negative preset counts as the first, "所有"
  else if (s.DateSectIndex > 12)
    s.DateSectIndex = DateSectThisMonth;  // a hand-edited preset the program does not know
  // For a preset the dates are worked out from today, whatever the file holds: a report saved with
  // this month opens with the current month. Only custom dates are taken as read.
  if (s.DateSectIndex != DateSectCustom) {
    const TDateRange range = GetDateRangePreset(s.DateSectIndex);
    s.SetBeginDate(range.Begin);
    s.SetEndDate(range.End);
  } else if (!s.BeginDate().isValid() || !s.EndDate().isValid()) {
    // Custom dates that were never read (the file stopped before them): this month's
    // take their place, so that no report runs on a missing date.
    const TDateRange month = GetDateRangePreset(DateSectThisMonth);
    if (!s.BeginDate().isValid())
      s.SetBeginDate(month.Begin);
    if (!s.EndDate().isValid())
      s.SetEndDate(month.End);
  }
  // Follows the first period, because the second may be derived from it.
  if (m_desc && m_desc->HasSecondPeriod())
    ApplySecondPreset();
}

void TReportFormFm::ApplySecondPreset()
{
  TReportSet &s = *m_set;
  if (s.DateSectIndex2 < 0)
    s.DateSectIndex2 = DateSectAll;
  else if (s.DateSectIndex2 > DateSectLastYear)
    s.DateSectIndex2 = DateSectThisMonth;
  // The cases are tried in turn: the first period a year back, a preset worked out from today, or
  // custom dates as stored. If either custom date is missing, both are replaced by this month, so
  // a stored end is not paired with a made-up one.
  TDateRange range{s.BeginDate2(), s.EndDate2()};
  if (s.DateSectIndex2 == DateSectLastYear)
    range = SamePeriodLastYear({s.BeginDate(), s.EndDate()});
  else if (s.DateSectIndex2 != DateSectCustom)
    range = GetDateRangePreset(s.DateSectIndex2);
  else if (!range.Begin.isValid() || !range.End.isValid())
    range = GetDateRangePreset(DateSectThisMonth);
  s.SetBeginDate2(range.Begin);
  s.SetEndDate2(range.End);
}

// A missing date passes, and so does a period of one day, where both dates are equal. The second
// period is checked only in a report that offers one, so leftover dates in the settings do not
// block the others.
bool TReportFormFm::PeriodsInOrder() const
{
  const TReportSet &s = *m_set;
  const auto inOrder = [](const QDate &begin, const QDate &end) {
    return !begin.isValid() || !end.isValid() || begin <= end;
  };
  return inOrder(s.BeginDate(), s.EndDate())
         && (!m_desc || !m_desc->HasSecondPeriod() || inOrder(s.BeginDate2(), s.EndDate2()));
}

QString TReportFormFm::GetTitle()
{
  return m_desc && !m_desc->Caption.isEmpty() ? m_desc->Caption : windowTitle();
}

void TReportFormFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  PnSimpleCustom->setAutoFillBackground(true);
  QPalette palette = PnSimpleCustom->palette();
  palette.setColor(QPalette::Window, Themes::ToQColor(Themes::Scheme().ReportForm.ToolbarColor));
  PnSimpleCustom->setPalette(palette);
}

void TReportFormFm::SetHasData(bool on)
{
  m_hasData = on;
  UpdateCanPrint();
}

void TReportFormFm::UpdateCanPrint()
{
  if (TMainCtrl *ctrl = Controller())
    ctrl->UpdateCanPrint();
}

bool TReportFormFm::GetCanPrint()
{
  // False on the chart page whatever the data; on the report page the outcome of the last build
  // decides.
  return RzTabControl->currentIndex() == 1 && HasChart ? false : m_hasData;
}

int TReportFormFm::GetPage()
{
  return HasChart ? RzTabControl->currentIndex() : 0;
}

void TReportFormFm::SetPage(int page)
{
  if (ChartOnly())
    page = 1;  // it has only its chart page, whatever page it is opened on
  TChildForm::SetPage(page);
  if (HasChart && (page == 0 || page == 1))
    RzTabControl->setCurrentIndex(page);
}

// ---- building ---------------------------------------------------------------------------

void TReportFormFm::RefreshData()
{
  FormCreate();
  // Assumed until the build says otherwise: ShowReport, BuildFailed and a refused period set it
  // anew.
  SetHasData(true);
  // setCurrentIndex emits currentChanged only when the index changes. With the chart tab already
  // current, TabChanged is called directly, or nothing would be built.
  if (ChartOnly()) {
    RzTabControl->setVisible(false);
    lbRPTCaption->setText(GetTitle());
    // The hidden tab bar says which page is shown: the chart page, with its tool buttons.
    if (RzTabControl->currentIndex() == 1)
      TabChanged(1);  // builds the chart again
    else
      RzTabControl->setCurrentIndex(1);
    TChildForm::RefreshData();
    return;
  }
  RzTabControl->setVisible(HasChart);
  lbRPTCaption->setText(windowTitle());
  Rebuild();
  UpdateCanPrint();
  TChildForm::RefreshData();
  // The stored zoom is applied as read; only the buttons and the menu check the range.
  const TKVIniFile *ini = Settings() ? &Settings()->IniFile() : nullptr;
  m_zoom = ini ? ini->ReadInteger(QString::fromLatin1(ZoomSection), ClassName, DefaultZoom) : DefaultZoom;
  ReportView->SetZoom(m_zoom);
}

void TReportFormFm::FollowBookSpan()
{
  // "所有" reaches the book's last transaction as it is now, not as it was when the
  // window was made: a transaction saved since then is counted.
  TReportSet &s = *m_set;
  bool moved = false;
  if (s.DateSectIndex == DateSectAll) {
    const TDateRange range = GetDateRangePreset(DateSectAll);
    moved = range.Begin != s.BeginDate() || range.End != s.EndDate();
    s.SetBeginDate(range.Begin);
    s.SetEndDate(range.End);
  }
  if (m_desc && m_desc->HasSecondPeriod() && s.DateSectIndex2 == DateSectAll) {
    const TDateRange range = GetDateRangePreset(DateSectAll);
    moved = moved || range.Begin != s.BeginDate2() || range.End != s.EndDate2();
    s.SetBeginDate2(range.Begin);
    s.SetEndDate2(range.End);
  }
  // Limited to dates that moved: ShowSettings writes over the bound controls and would drop edits
  // not yet stored.
  if (moved && m_quick)
    m_quick->ShowSettings(s);
}

void TReportFormFm::Rebuild()
{
  // Cleared first so that an earlier failure does not silence the no-records message of this
  // build.
  m_failed = false;
  FollowBookSpan();
  if (!PeriodsInOrder()) {
    // Refused before any query: nothing of an earlier build stays shown.
    m_failed = true;
    ReportView->Clear();
    if (HasChart)
      ClearCharts();
    SetHasData(false);
    ShowMsg(QStringLiteral("结束日期不能早于开始日期，请重新选择统计期间。"), QString(), MB::ICONWARNING);
    return;
  }
  // Only the page in view is built. The other one is built when TabChanged switches to it.
  if (HasChart && RzTabControl->currentIndex() == 1)
    BuildChart();
  else
    BuildReport();
}

void TReportFormFm::ClearCharts()
{
  // Empties the data and keeps the charts and their axes, so the views stay in place for the next
  // build. Category names are cleared too, or the old groups would still be labelled.
  for (QChartView *view : TabSheet2->findChildren<QChartView *>()) {
    QChart *chart = view->chart();
    if (!chart)
      continue;
    for (QAbstractSeries *series : chart->series()) {
      if (auto *pie = qobject_cast<QPieSeries *>(series))
        pie->clear();
      else if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
        bars->clear();
      else if (auto *xy = qobject_cast<QXYSeries *>(series))
        xy->clear();
    }
    for (QAbstractAxis *axis : chart->axes())
      if (auto *names = qobject_cast<QBarCategoryAxis *>(axis))
        names->clear();
  }
}

void TReportFormFm::BuildReport()
{
  m_styles.LoadWhenChanged();
  ReportView->Clear();
  if (isVisible())
    ReportView->setFocus();
}

std::shared_ptr<TBandReport> TReportFormFm::NewReport()
{
  auto report = std::make_shared<TBandReport>();
  report->Title = m_set->GetReportTitle();
  report->MadeOn = Clock::Today();
  report->PageHead = QStringLiteral("统计日期：%1 至 %2")
                         .arg(m_set->BeginDate().toString(QStringLiteral("yyyy-MM-dd")),
                              m_set->EndDate().toString(QStringLiteral("yyyy-MM-dd")));
  return report;
}

std::shared_ptr<TBandReport> TReportFormFm::NewWrittenReport()
{
  std::shared_ptr<TBandReport> report = NewReport();
  report->PageHead = FromToLine();
  report->GrandTotal = false;
  if (m_desc)
    report->Columns = ColumnsFor(m_desc->Columns, *m_set);
  return report;
}

QString TReportFormFm::FromToLine() const
{
  return QStringLiteral("从%1到%2").arg(m_set->BeginDate().toString(QStringLiteral("yyyy-MM-dd")),
                                       m_set->EndDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TReportFormFm::ShowReport(std::shared_ptr<TBandReport> report)
{
  // An empty report is still laid out and shown, while a null one passes no layout. Both count as
  // no data.
  const bool rows = report && !report->Rows.isEmpty();
  ReportView->ShowLayout(report ? std::make_shared<TBandLayout>(report) : nullptr);
  SetHasData(rows);
}

void TReportFormFm::BuildFailed(const QString &reason)
{
  // Tells RunBuild and KvMessage that the user has already seen an error, so no message about
  // missing records follows it.
  m_failed = true;
  ReportView->Clear();
  SetHasData(false);
  ShowErrorMsg(QStringLiteral("报表数据读取失败，请稍后重试。\n%1").arg(reason), QString());
}

void TReportFormFm::RunBuild(bool fromOptions)
{
  SetHasData(true);
  {
    // The inner block ends before the message below, so the cursor and 刷新 are back to normal when
    // the box opens.
    TBusy busy(Sprefurbish);
    if (fromOptions) {
      // The dialog changed m_set directly, so the panel is brought in line before the build.
      if (m_quick)
        m_quick->ShowSettings(*m_set);
      OptionsChanged();
    }
    Rebuild();
  }
  if (!m_hasData && !m_failed)
    ShowMsg(QStringLiteral("本次查询没有记录！"), QString(), MB::ICONWARNING);
}

void TReportFormFm::RefreshClicked()
{
  // Stored first, since the build reads m_set and not the controls.
  StoreQuickOptions(false);
  RunBuild(false);
}

void TReportFormFm::OptionClicked()
{
  // The dialog works on m_set, so edits waiting in the panel go in first. On cancel nothing is
  // rebuilt, but those edits stay stored.
  StoreQuickOptions(true);
  if (ExecuteReportOptionDlg(*m_set, this) == QDialog::Accepted)
    RunBuild(true);
}

void TReportFormFm::TabChanged(int index)
{
  // Disabled for the whole switch so that a second tab change cannot start while this build is
  // running.
  RzTabControl->setEnabled(false);
  PageControl->setCurrentWidget(index == 1 ? TabSheet2 : TabSheet1);
  if (m_quick)
    m_quick->ShowPage(index);
  UpdateTabButtons();
  UpdateCanPrint();
  Rebuild();
  RzTabControl->setEnabled(true);
}

void TReportFormFm::UpdateTabButtons()
{
  const bool report = !(HasChart && RzTabControl->currentIndex() == 1);
  for (QToolButton *b : {SPZoom, SpZoomIn, SpZoomout, Spnext, SpPre, sbtnExportToExcel, sbtnPrint})
    b->setVisible(report);
}

// ---- cells ------------------------------------------------------------------------------

void TReportFormFm::StyleReportCell(const TBandCell &cell, const TReportFontEX &style, TCellLook &look)
{
  QString text = cell.Text;
  text.remove(u',');
  bool number = false;
  const double value = text.trimmed().toDouble(&number);
  look.Back = ReportColor(style.BackColor);
  look.Font = (number && value < 0) || cell.Negative ? QColor(Qt::red) : ReportColor(style.FontColor);
  look.Bold = style.Bolded;
}

// ---- zoom, paging, keys -----------------------------------------------------------------

void TReportFormFm::SetZoomSize(int percent)
{
  // A percent out of range is ignored, not clamped: at 10 the zoom-out button asks for 8 and the
  // zoom stays at 10, with nothing written to the settings.
  if (percent < MinZoom || percent > MaxZoom)
    return;
  m_zoom = percent;
  ReportView->SetZoom(percent);
  if (TSettings *settings = Settings())
    settings->IniFile().WriteInteger(QString::fromLatin1(ZoomSection), ClassName, percent);
}

void TReportFormFm::ZoomMenuChosen(int tag)
{
  if (ReportView->PageIndex() <= 0)
    ReportView->GoToPage(0);
  switch (tag) {
  case 1: ReportView->SetZoomMode(TReportPreview::TZoomMode::FitWidth); break;
  case 2: ReportView->SetZoomMode(TReportPreview::TZoomMode::OnePage); break;
  case 3: ReportView->SetZoomMode(TReportPreview::TZoomMode::TwoPages); break;
  default: ReportView->SetZoom(tag); break;
  }
  // SetZoomSize sets a plain percent and would end a fitting mode, so the mode is noted before and
  // put back after. The percent it produced is still stored as the zoom.
  const TReportPreview::TZoomMode mode = ReportView->ZoomMode();
  SetZoomSize(ReportView->Zoom());
  if (mode != TReportPreview::TZoomMode::Percent)
    ReportView->SetZoomMode(mode);  // the fitting mode stays while its percent is kept
}

void TReportFormFm::keyPressEvent(QKeyEvent *event)
{
  const bool report = PageControl->currentWidget() == TabSheet1;
  QScrollBar *v = ReportView->verticalScrollBar();
  QScrollBar *h = ReportView->horizontalScrollBar();
  // Plus and minus count only from the number pad. Minus takes its last step at 50, giving 48,
  // while the tool button goes on down to 10.
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  switch (event->key()) {
  case Qt::Key_F5:
    if (Sprefurbish->isEnabled())
      RefreshClicked();
    return;
  case Qt::Key_PageUp: if (report) v->setValue(v->value() - v->pageStep()); return;
  case Qt::Key_PageDown: if (report) v->setValue(v->value() + v->pageStep()); return;
  case Qt::Key_Up: if (report) v->setValue(v->value() - v->singleStep()); return;
  case Qt::Key_Down: if (report) v->setValue(v->value() + v->singleStep()); return;
  case Qt::Key_Left: if (report) h->setValue(h->value() - h->singleStep()); return;
  case Qt::Key_Right: if (report) h->setValue(h->value() + h->singleStep()); return;
  case Qt::Key_Home: if (report) h->setValue(h->minimum()); return;
  case Qt::Key_End: if (report) h->setValue(h->maximum()); return;
  case Qt::Key_Plus:
    if (report && keypad && ReportView->Zoom() <= MaxZoom)
      SetZoomSize(m_zoom + ZoomStep);
    return;
  case Qt::Key_Minus:
    if (report && keypad && ReportView->Zoom() >= 50)
      SetZoomSize(m_zoom - ZoomStep);
    return;
  default: TChildForm::keyPressEvent(event);
  }
}

// ---- messages ---------------------------------------------------------------------------

void TReportFormFm::showEvent(QShowEvent *event)
{
  TChildForm::showEvent(event);
  // The check goes through a message to KvMessage in place of a box opened inside the show event.
  PostKvMessage(this, EmptyCheckMsg);
}

void TReportFormFm::closeEvent(QCloseEvent *event)
{
  TChildForm::closeEvent(event);
  Timer2.stop();
}

void TReportFormFm::KvMessage(TKvMessage &msg)
{
  if (msg.Msg() == EmptyCheckMsg) {
    if (!m_hasData && !m_failed)
      ShowMsg(QStringLiteral("本次查询没有记录！"), QString(), MB::ICONWARNING);
    return;
  }
  if (msg.Msg() == KvMsg::DeferredRefresh) {
    // A report keeps its last build until it is refreshed, unless its row says otherwise.
    if (m_desc && m_desc->RebuildsWhenBookChanged)
      RefreshData();
    return;
  }
  TChildForm::KvMessage(msg);
}

void TReportFormFm::ToggleRotation()
{
  if (Timer2.isActive())
    Timer2.stop();
  else
    Timer2.start();
}

// With just the stretch and 刷新 in the row, count() is 2 and the widget goes to 0; the next one
// finds 3 and goes to 1. Options thus stand in the order they are added.
void TReportFormFm::AddQuickOption(QWidget *widget)
{
  auto *row = static_cast<QHBoxLayout *>(PnSimpleCustom->layout());
  row->insertWidget(row->count() - 2, widget);  // before the stretch and 刷新
}

void TReportFormFm::HookChartView(QChartView *view, bool rotates)
{
  view->setMouseTracking(true);
  if (rotates) {
    // Mouse events of a chart view arrive at its viewport, so the filter sits there and
    // eventFilter compares viewports, not views.
    m_rotatingViews << view->viewport();
    view->viewport()->installEventFilter(this);
  }
}

bool TReportFormFm::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress) {
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    auto *viewport = qobject_cast<QWidget *>(watched);
    // A right press on a rotating pie ends here; a left press is still passed on after the toggle.
    if (button == Qt::RightButton && m_rotatingViews.contains(viewport)) {
      ToggleRotation();
      return true;
    }
    if (button == Qt::LeftButton && m_barAndPie.size() == 2)
      for (QChartView *view : std::as_const(m_barAndPie))
        if (view->viewport() == viewport)
          ToggleChartFill(view);
  }
  return TChildForm::eventFilter(watched, event);
}

void TReportFormFm::AddBarAndPieViews(QChartView *&bar, QChartView *&pie)
{
  auto *charts = new QHBoxLayout;
  bar = NewChartView(TabSheet2, charts);
  pie = NewChartView(TabSheet2, charts);
  HookChartView(bar, false);
  HookChartView(pie, true);
  m_barAndPie = {bar, pie};
  bar->viewport()->installEventFilter(this);  // the pie's is watched for its rotation already
  m_chartLayout->addLayout(charts, 1);
}

void TReportFormFm::ToggleChartFill(QChartView *clicked)
{
  // The other view goes, and the clicked one takes its room in the row; the chart's own
  // buttons and notes above stay.
  QChartView *other = clicked == m_barAndPie.value(0) ? m_barAndPie.value(1) : m_barAndPie.value(0);
  // The other view flips between hidden and shown, so a second click on the same chart brings the
  // pair back.
  other->setVisible(other->isHidden());
}

void TReportFormFm::HintChart(QChartView *view)
{
  // The connections belong to the series of the chart now in the view. After ReplaceChart the new
  // chart has none, so this has to be called again.
  QChart *chart = view ? view->chart() : nullptr;
  if (!chart)
    return;
  const auto hand = [view](bool over) {
    if (over)
      view->viewport()->setCursor(Qt::PointingHandCursor);
    else
      view->viewport()->unsetCursor();
  };
  for (QAbstractSeries *series : chart->series()) {
    if (auto *pie = qobject_cast<QPieSeries *>(series))
      connect(pie, &QPieSeries::hovered, view, [hand](QPieSlice *, bool over) { hand(over); });
    else if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
      connect(bars, &QAbstractBarSeries::hovered, view, [hand](bool over, int, QBarSet *) { hand(over); });
    else if (auto *xy = qobject_cast<QXYSeries *>(series))
      connect(xy, &QXYSeries::hovered, view, [hand](const QPointF &, bool over) { hand(over); });
  }
}

// ---- printing and export ----------------------------------------------------------------

void TReportFormFm::PrintView()
{
  TChildForm::PrintView();
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    ShowMsg(QStringLiteral("打印机没有正确安装，系统将无法打印！"), QString(), MB::ICONWARNING);
    return;
  }
  // Nothing built, or a layout of no pages, ends quietly before the print dialog opens.
  std::shared_ptr<TBandLayout> layout = ReportView->Layout();
  if (!layout || layout->PageCount() == 0)
    return;
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted && !PrintBandLayout(*layout, printer, ReportView->Styler()))
    ShowErrorMsg(QStringLiteral("打印失败！"), QString());
}

bool TReportFormFm::PrintToPdf(const QString &fileName, int dpi)
{
  std::shared_ptr<TBandLayout> layout = ReportView->Layout();
  if (!layout)
    return false;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(dpi);
  printer.setOutputFileName(fileName);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  return PrintBandLayout(*layout, printer, ReportView->Styler());
}

QString TReportFormFm::ProposedExportName()
{
  return GetTitle() + u'_' + Clock::Today().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xls");
}

bool TReportFormFm::ExportTo(const QString &fileName)
{
  std::shared_ptr<TBandLayout> layout = ReportView->Layout();
  QString error;
  // The report behind the layout is exported, not its pages. When no reason comes back, the
  // message names the file instead.
  if (!layout || !ExportBandReportHtml(layout->Report(), fileName, &error)) {
    ShowErrorMsg(QStringLiteral("导出文件失败：%1").arg(error.isEmpty() ? fileName : error), QString());
    return false;
  }
  return true;
}

void TReportFormFm::ExportClicked()
{
  if (!CanPrint())
    return;
  QFileDialog dialog(this, QStringLiteral("导出文件"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("xls"));
  dialog.setNameFilter(QStringLiteral("Excel文件(*.xls)"));
  dialog.selectFile(ProposedExportName());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    ExportTo(dialog.selectedFiles().constFirst());
}

// ---- presets and numbers ----------------------------------------------------------------

TDateRange TReportFormFm::GetDateRangePreset(int index)
{
  const QDate today = Clock::Today();
  // An index without a range falls back to this month, so callers need not check the outcome.
  if (std::optional<TDateRange> range = BookDateSectRange(index, today))
    return *range;
  return *DateSectRange(DateSectThisMonth, today);
}

QString TReportFormFm::FormatNumber(int places, bool thousands, double value)
{
  // 1234567.891 with 2 places gives 1,234,567.89, or 1234567.89 without thousands. The C locale
  // keeps point and comma the same whatever the system's language, and it leaves grouping out
  // unless its options are reset. places is held between 0 and 5, so 7 counts as 5 and -1 as 0;
  // zero is a bare 0 without decimals.
  if (value == 0)
    return QStringLiteral("0");
  places = std::min(places, 5);
  QLocale c = QLocale::c();
  if (!thousands)
    c.setNumberOptions(QLocale::OmitGroupSeparator);
  else
    c.setNumberOptions(QLocale::DefaultNumberOptions);
  return c.toString(value, 'f', std::max(places, 0));
}

QString TReportFormFm::FormatAmount(double value)
{
  if (value == 0)
    return QStringLiteral("0");
  // Rounds to two decimals first, then prints up to 15 significant digits without trailing zeros:
  // 1234.567 gives 1234.57 and 12.50 gives 12.5.
  return QString::number(std::round(value * 100) / 100, 'g', 15);
}
