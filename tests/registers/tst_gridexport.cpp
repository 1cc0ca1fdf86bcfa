// A register's grid written into a workbook and read back from the file: what the grid
// shows, numbers as numbers, hidden columns left out, any number of columns, and a
// failed export that leaves an older file as it was.

#include "CashRegisterFm.h"
#include "GridExport.h"
#include "GridModel.h"
#include "KvTest.h"
#include "ProgressForm.h"
#include "RegisterFixture.h"
#include "SheetReader.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace ModelTest;
using namespace RegisterTest;
using namespace SheetTest;

class TestGridExport : public RegisterCase {
  Q_OBJECT
private slots:
  void init() { InitBook(); }
  void cleanup()
  {
    TDealFm::ExportFileChooser() = nullptr;
    DropBook();
  }
  void registerExportsWhatItShows_data();
  void registerExportsWhatItShows();
  void emptyAndWideGrids_data();
  void emptyAndWideGrids();
  void longRegisterExportsEveryRow();
  void failedExportKeepsOldFile();
  void cancelledExportKeepsOldFile();
  void proposedFileName_data();
  void proposedFileName();
};

void TestGridExport::registerExportsWhatItShows_data()
{
  QTest::addColumn<QString>("hideCaption");  // a column hidden before the export
  QTest::newRow("all columns") << QString();
  QTest::newRow("category hidden") << QStringLiteral("收支项目");
}

void TestGridExport::registerExportsWhatItShows()
{
  QFETCH(QString, hideCaption);
  m_settings->SetAllowGridEdit(false);
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = Cash;
  form->resize(900, 500);
  form->RefreshData();
  form->show();
  QTableView *grid = form->DBGrid;
  QAbstractItemModel *model = grid->model();
  int hidden = -1;
  for (int c = 0; c < model->columnCount(); ++c)
    if (model->headerData(c, Qt::Horizontal).toString().trimmed() == hideCaption)
      hidden = c;
  if (!hideCaption.isEmpty()) {
    QVERIFY(hidden >= 0);
    grid->setColumnHidden(hidden, true);
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("现金.xlsx"));
  QString proposed;
  TDealFm::ExportFileChooser() = [&](QWidget *, const QString &name) {
    proposed = name;
    return file;
  };
  form->CommandButton(TRegCmd::Export)->click();
  QCOMPARE(m_prompter->requests.size(), 0);
  QCOMPARE(proposed, QStringLiteral("现金_2024-06-15.xlsx"));

  // What the grid shows, column for column, hidden ones left out.
  QStringList header, captions;
  QList<int> shown;
  for (int v = 0; v < model->columnCount(); ++v) {
    const int c = grid->horizontalHeader()->logicalIndex(v);
    if (!grid->isColumnHidden(c)) {
      shown << c;
      captions << model->headerData(c, Qt::Horizontal).toString().trimmed();
    }
  }
  const TSheet sheet = ReadSheet(file);
  QCOMPARE(RowText(sheet, 1), captions.join(u'|'));
  QVERIFY(!captions.contains(hideCaption) || hideCaption.isEmpty());
  QCOMPARE(model->rowCount(), 3);
  const QString all = RowText(sheet, 2) + u'|' + RowText(sheet, 3) + u'|' + RowText(sheet, 4);
  // Category names, not keys; amounts as numbers; dates written out.
  if (hideCaption.isEmpty())
    QVERIFY2(all.contains(QStringLiteral("利息收入")), qPrintable(all));
  QVERIFY2(all.contains(QStringLiteral("2024年1月1日")), qPrintable(all));
  QVERIFY2(all.contains(QStringLiteral("#100")), qPrintable(all));
  QVERIFY2(all.contains(QStringLiteral("#30")), qPrintable(all));
  QVERIFY(RowText(sheet, 5).isEmpty());
}

void TestGridExport::emptyAndWideGrids_data()
{
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("lastHeader");  // cell reference of the last header cell
  QTest::newRow("empty grid: header only") << 3 << 0 << "C1";
  QTest::newRow("more than 26 columns") << 30 << 2 << "AD1";
}

void TestGridExport::emptyAndWideGrids()
{
  QFETCH(int, columns);
  QFETCH(int, rows);
  QFETCH(QString, lastHeader);
  QStandardItemModel model(rows, columns);
  for (int c = 0; c < columns; ++c) {
    model.setHorizontalHeaderItem(c, new QStandardItem(QStringLiteral(" 列%1 ").arg(c + 1)));
    for (int r = 0; r < rows; ++r)
      model.setItem(r, c, new QStandardItem(QStringLiteral("家用%1-%2").arg(r).arg(c)));
  }
  QTableView grid;
  grid.setModel(&model);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("宽表.xlsx"));
  QCOMPARE(GridExport::WriteGridToWorkbook(grid, file), 0);
  const TSheet sheet = ReadSheet(file);
  QCOMPARE(sheet.value(QStringLiteral("A1")).Text, QStringLiteral("列1"));
  QCOMPARE(sheet.value(lastHeader).Text, QStringLiteral("列%1").arg(columns));
  QCOMPARE(sheet.size(), columns * (rows + 1));
  if (rows > 0)
    QCOMPARE(sheet.value(QStringLiteral("AD3")).Text, QStringLiteral("家用1-29"));
}

namespace {
// The sheet of the cash register's export; rowsReadFirst reads every row of the grid
// one at a time before the export (as scrolling through it does).
TSheet ExportedCashRegister(const QString &file, bool rowsReadFirst, int &rows)
{
  TCashRegisterFm form;
  form.ObjectID = ModelTest::Cash;
  form.resize(900, 500);
  form.show();
  form.RefreshData();
  QAbstractItemModel *model = form.DBGrid->model();
  rows = model->rowCount();
  for (int r = 0; rowsReadFirst && r < rows; ++r)
    for (int c = 0; c < model->columnCount(); ++c)
      model->data(model->index(r, c));
  if (GridExport::WriteGridToWorkbook(*form.DBGrid, file) != GridExport::Written)
    return {};
  return ReadSheet(file);
}
}  // namespace

// A register of more rows than the export reads at a time, several a day, with amounts
// in thousands on both sides: every cell is what the grid shows, the same whether the
// rows were read before the export or by it; amounts are the numbers their texts say
// and dates are written out.
void TestGridExport::longRegisterExportsEveryRow()
{
  {
    TDbTransaction work(CurrentConnection());
    for (int i = 0; i < 4400; ++i)
      AddIncExp(Cash, D(6, 14).addDays(-i / 4), (i % 3 == 0 ? 1 : -1) * (1234.56 + i * 17.03));
    QVERIFY(work.Commit());
  }
  QTemporaryDir dir;
  int rows = 0, rowsToo = 0;
  const TSheet byExport = ExportedCashRegister(dir.filePath(QStringLiteral("a.xlsx")), false, rows);
  const TSheet byGrid = ExportedCashRegister(dir.filePath(QStringLiteral("b.xlsx")), true, rowsToo);
  QCOMPARE(rows, 4403);
  QCOMPARE(rowsToo, rows);
  QVERIFY(byExport.size() > 3 * rows);
  QVERIFY(byExport == byGrid);

  // Each cell against what the grid shows.
  TCashRegisterFm form;
  form.ObjectID = Cash;
  form.RefreshData();
  const QTableView *grid = form.DBGrid;
  QAbstractItemModel *model = grid->model();
  QList<int> shownColumns;
  for (int v = 0; v < model->columnCount(); ++v)
    if (const int c = grid->horizontalHeader()->logicalIndex(v); !grid->isColumnHidden(c))
      shownColumns << c;
  int numbers = 0, dates = 0, thousands = 0;
  for (int k = 0; k < shownColumns.size(); ++k) {
    const int c = shownColumns[k];
    const QString column = QString(QChar(u'A' + k));
    QCOMPARE(byExport.value(column + u'1').Text, model->headerData(c, Qt::Horizontal).toString().trimmed());
    for (int r = 0; r < rows; ++r) {
      const QString shown = model->data(model->index(r, c)).toString().trimmed();
      const TCell cell = byExport.value(column + QString::number(r + 2));
      if (cell.Number) {
        ++numbers;
        thousands += shown.contains(u',');
        QCOMPARE(cell.Text.toDouble(), QString(shown).remove(u',').toDouble());
      } else if (const QDate day = QDate::fromString(shown, QStringLiteral("yyyy-MM-dd")); day.isValid()) {
        ++dates;
        QCOMPARE(cell.Text, day.toString(QStringLiteral("yyyy'年'M'月'd'日'")));
      } else {
        QCOMPARE(cell.Text, shown);
      }
    }
  }
  QCOMPARE(numbers, 2 * rows);  // the amount and the balance of each row
  QCOMPARE(dates, rows);
  QVERIFY(thousands > rows);
}

void TestGridExport::failedExportKeepsOldFile()
{
  QStandardItemModel model(1, 1);
  model.setItem(0, 0, new QStandardItem(QStringLiteral("新")));
  QTableView grid;
  grid.setModel(&model);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("旧.xlsx"));
  QCOMPARE(GridExport::WriteGridToWorkbook(grid, file), 0);
  const QByteArray before = [&] {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  // A folder that does not exist: nothing is written, the user is told.
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = Cash;
  form->RefreshData();
  TDealFm::ExportFileChooser() = [&](QWidget *, const QString &) { return dir.filePath(QStringLiteral("无/旧.xlsx")); };
  QVERIFY(!form->ExportGridToExcel(&grid));
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_prompter->requests.first().text.contains(QStringLiteral("导出失败！")));
  QFile f(file);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), before);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
  // Cancelling the save dialog writes nothing and says nothing.
  TDealFm::ExportFileChooser() = [](QWidget *, const QString &) { return QString(); };
  QVERIFY(!form->ExportGridToExcel(&grid));
  QCOMPARE(m_prompter->requests.size(), 1);
}

// "取消" on the export's progress window stops the export: the file of an earlier export
// stays as it was, no temporary file is left, and nothing is reported as failed.
void TestGridExport::cancelledExportKeepsOldFile()
{
  QStandardItemModel model(2000, 3);
  for (int r = 0; r < model.rowCount(); ++r)
    for (int c = 0; c < model.columnCount(); ++c)
      model.setItem(r, c, new QStandardItem(QStringLiteral("行%1").arg(r)));
  QTableView grid;
  grid.setModel(&model);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("旧.xlsx"));
  {
    QFile old(file);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("earlier export");
  }
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = Cash;
  form->RefreshData();
  TDealFm::ExportFileChooser() = [&](QWidget *, const QString &) { return file; };
  bool offered = false;
  QTimer::singleShot(0, [&offered] {
    TProgressForm *progress = TProgressForm::Instance();
    if (!progress || !progress->CancelButton())
      return;
    offered = progress->CancelButton()->isVisible();
    QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
  });
  QVERIFY(!form->ExportGridToExcel(&grid));
  QVERIFY(offered);
  QVERIFY(!TProgressForm::Instance());
  QCOMPARE(m_prompter->requests.size(), 0);
  QFile f(file);
  QVERIFY(f.open(QIODevice::ReadOnly));
  QCOMPARE(f.readAll(), QByteArray("earlier export"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("旧.xlsx")});
  // The next export is not cancelled by the last one's click.
  QCOMPARE(GridExport::WriteGridToWorkbook(grid, file, [](int, int) { return !ProgressCancelled(); }),
           GridExport::Written);
  QCOMPARE(ReadSheet(file).value(QStringLiteral("A2001")).Text, QStringLiteral("行1999"));
}

void TestGridExport::proposedFileName_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("safe");
  QTest::newRow("plain") << "工资卡" << "工资卡";
  QTest::newRow("separators and wildcards") << "招行/储蓄:卡*?" << "招行_储蓄_卡__";
  QTest::newRow("quotes and pipes") << "\"家\"<用>|" << "_家__用__";
  QTest::newRow("leading dots and blanks") << " ..隐藏 " << "隐藏";
  QTest::newRow("nothing left") << " / " << "_";
  QTest::newRow("empty") << "" << "导出记录";
}

void TestGridExport::proposedFileName()
{
  QFETCH(QString, name);
  QFETCH(QString, safe);
  QCOMPARE(GridExport::SafeFileName(name), safe);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestGridExport>(argc, argv);
}
#include "tst_gridexport.moc"
