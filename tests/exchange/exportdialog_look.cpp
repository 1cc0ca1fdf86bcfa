// Pictures of the export dialog over a book of a few months of household data (not a
// test): run under a display with a window manager. The dialog's two pages are saved as
// <folder>/export-basic.png and export-options.png; then an export of the whole book
// runs and the screen is saved while it runs (export-running-*.png: the dialog's bar and
// the progress window moving).
//
//   KORVANE_HOME=$(mktemp -d) exportdialog_look <folder> [<days of data>]
#include "Book.h"
#include "BookDialogHost.h"
#include "DatetimePicker.h"
#include "ExportDataFm.h"
#include "HouseholdDays.h"
#include "KvTest.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
void SaveScreen(const QString &file) { QGuiApplication::primaryScreen()->grabWindow(0).save(file); }
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  TSettings settings;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(folder);
  KvTest::TemplateBook file(QStringLiteral("我的家.kv4"));
  TBook book(&file.Connection());
  book.FileName = file.Path();
  AddHouseholdDays(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 180);
  BookDialogHost().Book = &book;
  ScriptedPrompter answers;
  {
    TExportDataFm f;
    f.show();
    QTest::qWait(900);
    SaveScreen(folder + QStringLiteral("/export-basic.png"));
    f.RzPageControl1->setCurrentIndex(1);
    QTest::qWait(500);
    SaveScreen(folder + QStringLiteral("/export-options.png"));
    f.RzPageControl1->setCurrentIndex(0);
    f.edName->setText(folder + QStringLiteral("/全部.xml"));
    f.dpkBeginDate->setDate(QDate(2024, 1, 1));
    QTest::qWait(300);
    for (int i = 0; i < 3; ++i)
      QTimer::singleShot(60 + 90 * i, [=] { SaveScreen(folder + QStringLiteral("/export-running-%1.png").arg(i + 1)); });
    f.BtnOkClick();
  }
  for (const QString &text : answers.Texts())
    qInfo("%s", qPrintable(text));
  ResetBookDialogHost();
  return 0;
}
