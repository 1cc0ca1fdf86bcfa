// A look at the cash register (not a test): a book with a few months of household
// income and expenses, the register shown and saved as a picture.
//
//   register_look <picture.png> [list|menu]
//
// With "list" the category list of the new row is opened from the keyboard (the letter
// "s" typed into its cell) and the whole screen is saved while it is shown; with "menu"
// the row menu of a right click into the open date editor; with "export" the progress
// window of a long export over the register, saved a third of the way and then cancelled.
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "SettingUT.h"

#include "KeyDropDown.h"
#include "ProgressForm.h"
#include "LookStart.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

int main(int argc, char **argv)
{
  KvLook::TStart<ModelTest::Book> look(argc, argv, {.GridEdit = true});
  const QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("cash-register.png");
  RecreateDicTableList();
  struct Entry {
    int month, day, category;
    double amount;
    const char *text;
  };
  const Entry entries[] = {
      {3, 1, 3, 8500, "三月工资"},   {3, 4, 4, 1260.5, "房贷利息"},   {3, 12, 4, 86.3, "超市买菜"},
      {3, 20, 4, 320, "孩子兴趣班"}, {4, 1, 3, 8500, "四月工资"},     {4, 8, 4, 45.8, "水电费"},
      {4, 15, 4, 1260.5, "房贷利息"}, {4, 28, 4, 2150, "家电维修"},    {5, 1, 3, 8500, "五月工资"},
      {5, 3, 3, 12.37, "活期利息"},   {5, 18, 4, 699, "换季衣物"},     {5, 30, 4, 15200, "旅行团费"},
      {6, 1, 3, 8500, "六月工资"},   {6, 9, 4, 230.4, "医药费"}};
  for (const Entry &e : entries) {
    TIncExp t;
    t.SetTransDate(QDate(2024, e.month, e.day));
    t.SetAccount(ModelTest::Cash);
    t.SetCategory(e.category);
    t.SetAmount(ModelTest::M(e.amount));
    t.Description = QString::fromUtf8(e.text);
    t.Save();
  }
  TCashRegisterFm form;
  form.ObjectID = ModelTest::Cash;
  form.resize(960, 560);
  form.move(60, 20);
  form.show();
  form.RefreshData();
  QApplication::processEvents();
  bool saved = false;
  const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  if (mode == QLatin1String("menu")) {
    // The row menu over the new row's open date editor, as a right click shows it.
    form.activateWindow();
    TRegisterGridModel *m = form.GridDBQuery;
    const QModelIndex cell = m->index(m->EditRow(), m->DateColumn);
    QTimer::singleShot(800, &form, [&] {
      form.DBGrid->setFocus();
      form.DBGrid->setCurrentIndex(cell);
      form.DBGrid->edit(cell);
      if (QWidget *editor = QApplication::focusWidget())
        emit editor->customContextMenuRequested(QPoint(20, 10));
      QTimer::singleShot(600, &form, [&] {
        saved = QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
        form.GridMenu->close();
        QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(0); });
      });
    });
    QApplication::exec();
  } else if (mode == QLatin1String("list")) {
    form.activateWindow();
    TRegisterGridModel *m = form.GridDBQuery;
    const QModelIndex cell = m->index(m->EditRow(), m->CategoryColumn);
    QTimer::singleShot(800, &form, [&] {
      form.DBGrid->setFocus();
      form.DBGrid->setCurrentIndex(cell);
      form.DBGrid->edit(cell);
      QTimer::singleShot(600, &form, [&] {
        if (TDropFM *drop = TDropFM::Active()) {
          saved = QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
          drop->reject();
        }
        QTimer::singleShot(200, qApp, [] { QCoreApplication::exit(0); });
      });
      if (QWidget *editor = QApplication::focusWidget()) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
        QApplication::sendEvent(editor, &typed);
      }
    });
    QApplication::exec();
  } else if (mode == QLatin1String("export")) {
    QStandardItemModel rows(60000, 8);
    for (int r = 0; r < rows.rowCount(); ++r)
      for (int c = 0; c < rows.columnCount(); ++c)
        rows.setItem(r, c, new QStandardItem(QStringLiteral("第%1行").arg(r + 1)));
    QTableView grid;
    grid.setModel(&rows);
    QTemporaryDir out;
    TDealFm::ExportFileChooser() = [&out](QWidget *, const QString &name) { return out.filePath(name); };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TProgressForm *progress = TProgressForm::Instance();
      if (saved || !progress || !progress->CancelButton() || progress->Done() < progress->Total() / 3)
        return;
      saved = QGuiApplication::primaryScreen()->grabWindow(0).save(picture);
      progress->CancelButton()->click();
    });
    poll.start(50);
    form.activateWindow();
    form.ExportGridToExcel(&grid);
    TDealFm::ExportFileChooser() = nullptr;
  } else {
    saved = form.grab().save(picture);
  }
  FreeDicTableList();
  return saved ? 0 : 1;
}
