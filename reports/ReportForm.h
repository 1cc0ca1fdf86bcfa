#pragma once
// The base of every report window: a docked child window with a report page (the
// preview of a laid-out report) and, for a report that has one, a chart page. It owns
// the report's settings, loaded from the book's report settings file when the window
// is made and saved when it goes; offers the options dialog; builds the report through
// the virtual operations below; pages, zooms (10 to 500 %, kept per report class),
// prints (also to PDF) and exports the report as an HTML table that spreadsheet
// programs open; and paints the report cells in the program-wide text styles.
//
// A report window is a row of the report table (ReportForms.cpp, ReportDescriptor.h):
// its class, caption, scope and default options, its quick options, its pages and
// columns. The base sets the defaults from the row, makes the quick-option panel, keeps it
// and the settings in step (stored as they change or when the report is rebuilt, as the
// row says), shows each option with its page, and runs a chart-only window on its chart.
// The report's class adds only its own rules:
//   - BuildReport calls the base, reads its rows through the model and hands a
//     TBandReport to ShowReport (or calls BuildFailed when the query failed);
//   - BuildChart (when it has a chart) fills ChartLayout() with Qt Charts;
//   - the quick options it reads itself it finds by name (QuickOptions()).
// A window made without a row sets its defaults in SetDefaultOptions and is registered
// with RegisterReport<TMyReportFm>(className).

#include "BandReport.h"
#include "ChildForm.h"
#include "ReportDescriptor.h"
#include "ReportPreview.h"
#include "ReportSet.h"

#include <QTimer>
#include <memory>

class QChart;
class QChartView;
class QLabel;
class QMenu;
class QPieSeries;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;
class TMainCtrl;
class TQuickOptionPanel;

class TReportFormFm : public TChildForm {
  Q_OBJECT
public:
  // The message a report window posts to itself when shown; its handler reports an
  // empty result.
  static constexpr int EmptyCheckMsg = 0x6FA;
  static constexpr int DefaultZoom = 98;
  static constexpr char ZoomSection[] = "ReportZoom";

  explicit TReportFormFm(QWidget *parent = nullptr);
  // A window of the report that descriptor describes (which outlives the window).
  explicit TReportFormFm(const TReportDescriptor &descriptor, QWidget *parent = nullptr);
  ~TReportFormFm() override;

  // The second step of creation, run by the factory once the class name is known:
  // loads the settings (any failure leaves what was read before it) and sets the
  // caption and title.
  void FormCreate();

  TReportSet &ReportSet() { return *m_set; }
  const TReportSet &ReportSet() const { return *m_set; }
  bool HasData() const { return m_hasData; }
  void SetHasData(bool on);
  // The last build failed (an error was shown): no empty-result warning then.
  bool BuildFailedFlag() const { return m_failed; }
  bool HasChart = false;
  // The preview zoom in percent; values outside 10-500 are ignored. An accepted value
  // is kept in the program ini per report class.
  int ZoomSize() const { return m_zoom; }
  void SetZoomSize(int percent);
  // The zoom-menu choices: 1 fit width, 2 one page, 3 two pages, else that percent.
  void ZoomMenuChosen(int tag);

  bool GetCanPrint() override;
  int GetPage() override;
  void SetPage(int page) override;
  void RefreshData() override;
  void PrintView() override;
  QString GetTitle() override;
  // The inherited theming, and the quick-option panel in the theme's report tool-bar colour.
  void ApplyTheme(int kind) override;

  // 刷新, 选项, the tab control.
  void RefreshClicked();
  void OptionClicked();
  void TabChanged(int index);
  // Builds the chart or the report by the selected tab.
  void Rebuild();

  // The proposed export file name: title + "_" + today + ".xls".
  QString ProposedExportName();
  // Writes the shown report as an HTML table to fileName; false (after an error box)
  // when it could not be written.
  bool ExportTo(const QString &fileName);
  // Prints every page of the shown report as an A4 PDF file, at the printer resolution dpi.
  bool PrintToPdf(const QString &fileName, int dpi = 1200);

  // Begin and end of a date preset on today; any index but 0-10 and 12 gives this month.
  static TDateRange GetDateRangePreset(int index);
  // "0" for zero; else the value with places decimals (at most 5; -1 for none), with or
  // without thousands separators.
  static QString FormatNumber(int places, bool thousands, double value);
  // "0" for zero; else the value to the cent without trailing zeros or separators.
  static QString FormatAmount(double value);

  // The pie that the rotation turns, and the bar chart; none by default.
  virtual QPieSeries *GetPieSeries() { return nullptr; }
  virtual QChart *GetBarChart() { return nullptr; }

  // Where the main window's print button is updated; the program sets it at start.
  static TMainCtrl *&Controller();

  QLabel *lbRPTCaption;
  QTabBar *RzTabControl;
  QToolButton *sbHowTo, *sbOption, *sbtnExportToExcel, *sbtnPrint, *Spnext, *SpPre, *SpZoomIn, *SpZoomout, *SPZoom;
  QWidget *PnSimpleCustom;
  QToolButton *Sprefurbish;
  QStackedWidget *PageControl;
  QWidget *TabSheet1, *TabSheet2;
  TReportPreview *ReportView;
  QMenu *ProcMenu;
  QTimer Timer2;  // turns the pie chart

  // The row the window was made from; null for a window made without one.
  const TReportDescriptor *Descriptor() const { return m_desc; }
  // The quick options made from the row; null without any.
  TQuickOptionPanel *QuickOptions() const { return m_quick; }

protected:
  // Sets the report's kind, flags, default choices and HasChart: the base from the row.
  virtual void SetDefaultOptions();
  // Writes the settings file (none for a window made without a book).
  void SaveSettings();
  // Paints one cell in its style: background, font colour (red for a negative number)
  // and weight. An override calls the base first.
  virtual void StyleReportCell(const TBandCell &cell, const TReportFontEX &style, TCellLook &look);
  // The base clears the preview and reloads the text styles; an override calls it
  // first, then builds.
  virtual void BuildReport();
  virtual void BuildChart() {}
  // Empties every chart of the chart page (a refused build shows none of an earlier one);
  // an override calls the base and clears what it shows beside its charts.
  virtual void ClearCharts();
  virtual void OptionsChanged() {}
  // The report's own creation, once its settings are loaded: its quick options take them.
  virtual void FormCreated() {}
  // Quick options kept only when the report is rebuilt: stored (and saved) first by 刷新
  // and by 选项 (forDialog). The base stores the row's options that wait for it.
  virtual void StoreQuickOptions(bool forDialog);

  // A new report with the title and the period line of the settings.
  std::shared_ptr<TBandReport> NewReport();
  // A new report whose rows the window writes itself (with their looks): the title, the
  // period line "从<begin>到<end>", the row's columns for the settings, no grand total.
  std::shared_ptr<TBandReport> NewWrittenReport();
  // The period line "从<begin>到<end>" of the settings' dates.
  QString FromToLine() const;
  // Shows a built report; HasData follows whether it has rows.
  void ShowReport(std::shared_ptr<TBandReport> report);
  // The report's query failed: the reason in an error box, an empty page, and no
  // "nothing found" warning.
  void BuildFailed(const QString &reason);
  // Puts a report's quick options into the option panel, left of 刷新.
  void AddQuickOption(QWidget *widget);
  // Where a report places its chart.
  QVBoxLayout *ChartLayout() const { return m_chartLayout; }
  // Right click on a chart: switches the pie rotation on or off.
  void ToggleRotation();
  // A chart view of the report: a right click on it switches the pie rotation (when
  // rotates), and the mouse shows a hand over a slice, bar or point. Called once per
  // view; the chart it shows may change from build to build (HintChart then).
  void HookChartView(QChartView *view, bool rotates);
  // A bar chart view and a pie chart view (whose right click turns the pie) side by side,
  // below what the chart page holds so far. A click on either lets it fill the chart
  // page alone; the next click shows both again.
  void AddBarAndPieViews(QChartView *&bar, QChartView *&pie);
  // The click on the bar or pie view: it fills the chart row, or both show again.
  void ToggleChartFill(QChartView *clicked);
  // The hand cursor over the data points of the view's current chart.
  void HintChart(QChartView *view);

  void KvMessage(TKvMessage &msg) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  bool ChartOnly() const { return m_desc && m_desc->Pages == TReportPages::ChartOnly; }
  void BuildQuickOptions();
  void LoadReportSet();
  // The second period's dates from its preset: "去年同期" from the first period, the
  // custom preset keeps them, the others on today.
  void ApplySecondPreset();
  // The dates of a period on the preset "所有" taken again from the book.
  void FollowBookSpan();
  // Whether no period of the settings ends before it begins.
  bool PeriodsInOrder() const;
  void BuildToolBar();
  void UpdateTabButtons();
  void UpdateCanPrint();
  void ExportClicked();
  void RunBuild(bool fromOptions);
  const TReportDescriptor *m_desc = nullptr;
  TQuickOptionPanel *m_quick = nullptr;
  std::unique_ptr<TReportSet> m_set;
  TReportTypeSet m_styles;
  QVBoxLayout *m_chartLayout;
  QList<QWidget *> m_rotatingViews;  // viewports whose right click turns the pie
  QList<QChartView *> m_barAndPie;   // the views that fill the chart page in turn
  bool m_hasData = true;
  bool m_failed = false;
  bool m_created = false;
  int m_zoom = DefaultZoom;
};

// Registers a report class: its factory makes the window and runs FormCreate.
template <class T> void RegisterReport(const char *className)
{
  ChildForms::Register(QString::fromLatin1(className), [name = QString::fromLatin1(className)] {
    auto *form = new T;
    form->ClassName = name;
    form->FormCreate();
    return form;
  });
}
