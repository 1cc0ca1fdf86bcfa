// Times the income and expense journal window on a generated book, as the user waits for
// it:
//
//   kv_bench_journal [--dir <folder>] [--runs <n>] [N]      N defaults to 1000000
//
// The book (kv-household-<N>.kv4 in the folder, default $TMPDIR/korvane-bench, the one
// kv_genbook writes) is generated when missing. It is opened as the program opens it at
// its start: by the program's main window, whose start page (the home page) is shown and
// painted. The journal's dates are set to the last full calendar year as the user sets
// them (its options menu's own begin and end, kept in the settings). Then, each run, the
// journal (TWasteBookFm) is opened as the program's commands open it: the main window's
// controller makes and refreshes it and docks it into the client panel (1200 x 800),
// until its first screen is painted; the search panel narrows it
// to account 1's expenses of 100 or more ("开始查找"); it is grouped by category
// with the filter still on; the search panel is closed (the whole year read again, still
// grouped); it is grouped by account; each step painted. Last, the plain list
// is scrolled to its first row, its middle and back to its end, and the largest group of
// the grouping by account is opened and scrolled to its end, each painted; the rows the
// list and the group read are counted; the window is closed (back to the home page).
//
// The figure is the processor time of the first opening in a process (the fastest of
// fresh processes). The same is given, in the log, for the journal made as a top-level
// window of its own (1200 x 800) after a home page shown on its own, in fresh processes
// of their own: the window system's picture of a new top-level window is paid then,
// which the program never pays for a child window.
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "GridModel.h"
#include "GridView.h"
#include "JournalGroups.h"
#include "KeyDropDown.h"
#include "Calculator.h"
#include "FinanceCenterFm.h"
#include "SettingUT.h"
#include "WasteBookFm.h"
#include "CenterForms.h"
#include "DateFilter.h"
#include "DealFm.h"
#include "RegisterForms.h"
#include "RemindListFm.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>
#include <QTreeView>

using namespace BenchRegister;

namespace {
struct TJournalRun {
  double open = 0, openCpu = 0, filter = 0, groupFiltered = 0, unfilter = 0, groupAll = 0, top = 0, middle = 0, end = 0, group = 0;
  int rows = 0, filtered = 0, groups = 0, read = 0, groupRows = 0, groupRead = 0;
};

void Click(QAbstractButton *button)
{
  button->click();
  QApplication::processEvents();
}

// The journal opened on the year as a top-level window of its own.
struct TTopLevelJournal {
  explicit TTopLevelJournal(int year)
  {
    form.resize(1200, 800);
    form.SetDateRange(QDate(year, 1, 1), QDate(year, 12, 31));
    form.show();
    form.RefreshData();
    Paint(&form);
  }
  TWasteBookFm form;
};

// Sets the journal's dates to the year as the user does in its options menu: a custom
// begin, then a custom end, kept in the settings the window starts from.
void ChooseYear(int year)
{
  const QString section = QString::fromLatin1(WindowClass::WasteBook);
  TDateFilter range;
  range.Load(TDealFm::OptionFile(), section, QDate::currentDate());
  range.SetCustomBegin(QDate(year, 1, 1), TDealFm::OptionFile(), section);
  range.SetCustomEnd(QDate(year, 12, 31), TDealFm::OptionFile(), section);
}

// One opening of the journal and the steps after it: open gives the window opened and
// painted (nullptr when it did not open), close closes it.
TJournalRun TimeJournal(const std::function<TWasteBookFm *()> &open, const std::function<void()> &close)
{
  TJournalRun run;
  QElapsedTimer t;
  t.start();
  const double cpu = CpuMs();
  TWasteBookFm *opened = open();
  run.open = Ms(t);
  run.openCpu = CpuMs() - cpu;
  if (!opened)
    return run;
  TWasteBookFm &form = *opened;
  run.rows = form.Journal->rowCount();

  // Account 1's expenses of 100 or more (the generator spreads the transactions over
  // accounts 1-50).
  t.restart();
  form.chkFilter->setChecked(true);
  form.SelAcct->SetKey(1);
  form.edAmount1->setText(QStringLiteral("-100"));
  Click(form.btnSearch);
  Paint(&form);
  run.filter = Ms(t);
  run.filtered = form.Journal->rowCount();

  t.restart();
  form.chkGroup->setChecked(true);
  form.SetGrouping({QStringLiteral("CategoryName")});
  Paint(&form);
  run.groupFiltered = Ms(t);

  // The search panel closed: the year whole again, in its groups.
  t.restart();
  form.chkFilter->setChecked(false);
  Paint(&form);
  run.unfilter = Ms(t);

  t.restart();
  form.SetGrouping({QStringLiteral("AcctName")});
  Paint(&form);
  run.groupAll = Ms(t);
  run.groups = form.Groups->rowCount();

  // The largest account's group, opened and scrolled to its end.
  QModelIndex largest;
  for (int r = 0; r < form.Groups->rowCount(); ++r) {
    const QModelIndex g = form.Groups->index(r, 0);
    if (!largest.isValid() || form.Groups->rowCount(g) > form.Groups->rowCount(largest))
      largest = g;
  }
  t.restart();
  form.GroupTree->expand(largest);
  form.GroupTree->scrollTo(form.Groups->index(form.Groups->rowCount(largest) - 1, 0, largest));
  Paint(form.GroupTree);
  run.group = Ms(t);
  run.groupRows = form.Groups->rowCount(largest) - 1;
  run.groupRead = form.Groups->RowsRead(largest);

  form.SetGrouping({});
  Paint(&form);
  TimeScrolls(form.Grid, run.top, run.middle, run.end);
  run.read = form.Journal->LoadedRows();
  close();
  return run;
}

QString Med(const QList<TJournalRun> &runs, double TJournalRun::*field)
{
  QList<double> v;
  for (const TJournalRun &r : runs)
    v.append(r.*field);
  return BenchOpen::MedianRange(v);
}
}  // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTextStream out(stdout);
  QStringList args = app.arguments().mid(1);
  // The first opening is once per process: its figure is the fastest of kProcesses.
  if (!args.removeAll(QStringLiteral("--child"))) {
    constexpr int kProcesses = 5;
    args.removeAll(QStringLiteral("--top-level"));
    const QHash<QString, QList<double>> top = BenchOpen::ValuesOfFreshProcesses(
        kProcesses, args + QStringList{QStringLiteral("--child"), QStringLiteral("--top-level")}, out);
    const QHash<QString, QList<double>> v =
        BenchOpen::ValuesOfFreshProcesses(kProcesses, args + QStringList{QStringLiteral("--child")}, out);
    if (v.value(QStringLiteral("cpu")).size() != kProcesses || top.value(QStringLiteral("cpu")).size() != kProcesses)
      return 1;
    const double floor = BenchOpen::Fastest(v.value(QStringLiteral("floor")));
    const double topCpu = BenchOpen::Fastest(top.value(QStringLiteral("cpu")));
    out << "first opening as a top-level window of its own, processor time in " << kProcesses
        << " processes: " << BenchOpen::MedianRange(top.value(QStringLiteral("cpu"))) << " ("
        << QString::number(topCpu / floor, 'f', 1) << " x the floor)" << Qt::endl;
    out << "first opening docked in the main window, processor time in " << kProcesses
        << " processes: " << BenchOpen::MedianRange(v.value(QStringLiteral("cpu"))) << Qt::endl;
    out << FigureLine(QStringLiteral("income and expense journal, a year, first opening"),
                      qsizetype(BenchOpen::Median(v.value(QStringLiteral("rows")))),
                      BenchOpen::Fastest(v.value(QStringLiteral("cpu"))), floor)
        << Qt::endl;
    return 0;
  }
  const bool topLevel = args.removeAll(QStringLiteral("--top-level")) > 0;
  int runs = 5;
  const int at = int(args.indexOf(QStringLiteral("--runs")));
  if (at >= 0 && at + 1 < args.size()) {
    runs = std::max(2, args[at + 1].toInt());
    args.remove(at, 2);
  }
  int n = 0;
  const QString path = BenchOpen::GeneratedBook(args, QStringLiteral("kv_bench_journal"), QStringLiteral("kv-household"),
                                                1000000, BenchBook::TShape::Everyday, out, n);
  if (path.isEmpty())
    return 2;
  const int year = QDate::currentDate().year() - 1;
  BenchOpen::TOpenBook book;
  TProgramWindow main;
  std::function<TWasteBookFm *()> open;
  std::function<void()> close;
  std::unique_ptr<TTopLevelJournal> journal;
  if (topLevel) {
    if (!book.Open(path, out))
      return 1;
    // The program shows its home page before the user can open a window: the journal
    // opens in a process whose fonts and style are in use already.
    {
      TFinanceCenterFm page;
      page.resize(1000, 900);
      page.show();
      page.RefreshData();
      Paint(&page);
    }
    open = [&] {
      journal = std::make_unique<TTopLevelJournal>(year);
      return &journal->form;
    };
    close = [&] { journal.reset(); };
  } else {
    RegisterRegisterForms();
    RegisterCenters();
    TFinanceCenterFm::RemindListFactory() = [] { return NewRemindListPanel(); };
    if (!main.Open(book.Book(), path, QSize(1200, 800), out))
      return 1;
    ChooseYear(year);
    open = [&] { return qobject_cast<TWasteBookFm *>(main.ShowChild(QString::fromLatin1(WindowClass::WasteBook), 0)); };
    close = [&] { main.CloseCurrent(); };
  }
  QList<TJournalRun> list;
  for (int i = 0; i < runs; ++i)
    list.append(TimeJournal(open, close));
  const TJournalRun &first = list.first();
  if (first.rows == 0) {
    out << "error: the journal did not open or showed no rows" << Qt::endl;
    return 1;
  }
  const QList<TJournalRun> later = list.mid(1);
  out << "book " << path << ", year " << year << ", " << runs << " runs (the first apart, then the median (min, max) "
      << "of the later ones), ms, " << (topLevel ? "top-level window" : "docked in the main window") << Qt::endl;
  out << "rows " << first.rows << ", filtered " << first.filtered << ", account groups " << first.groups << Qt::endl;
  out << "first opening " << QString::number(first.open, 'f', 1) << " (cpu " << QString::number(first.openCpu, 'f', 1)
      << "); later openings " << Med(later, &TJournalRun::open) << ", cpu " << Med(later, &TJournalRun::openCpu) << Qt::endl;
  out << "search (one account, expenses of 100 or more) " << Med(list, &TJournalRun::filter) << Qt::endl;
  out << "grouped by category, filtered " << Med(list, &TJournalRun::groupFiltered) << Qt::endl;
  out << "search panel closed (the year and its category groups read again) " << Med(list, &TJournalRun::unfilter)
      << Qt::endl;
  out << "grouped by account " << Med(list, &TJournalRun::groupAll) << Qt::endl;
  out << "largest group (" << first.groupRows << " rows) opened and scrolled to its end " << Med(list, &TJournalRun::group)
      << ", rows read " << first.groupRead << Qt::endl;
  out << "list: scroll to top " << Med(list, &TJournalRun::top) << ", to the middle " << Med(list, &TJournalRun::middle)
      << ", back to the end " << Med(list, &TJournalRun::end) << ", rows read " << first.read << Qt::endl;
  // The floor: the year's rows with their keys, accounts and amounts in the journal's order.
  const double floor = FloorMs(QStringLiteral("select ID, TDate, AcctNo1, AcctNo2, Sum1, Sum2 from TBTransaction "
                                              "where TDate >= ?1 and TDate < ?2 order by TDate, ID"),
                               {QDate(year, 1, 1).toString(Qt::ISODate), QDate(year + 1, 1, 1).toString(Qt::ISODate)});
  out << BenchOpen::ValueLine(QStringLiteral("cpu"), first.openCpu) << Qt::endl;
  out << BenchOpen::ValueLine(QStringLiteral("rows"), first.rows) << Qt::endl;
  out << BenchOpen::ValueLine(QStringLiteral("floor"), floor) << Qt::endl;
  return 0;
}
