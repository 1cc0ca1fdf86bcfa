// Pictures of the import dialog over a book of a few months of household data (not a
// test): run under a display with a window manager. The book is exported into a file
// that replaces a period (as a statement does); the dialog is saved as
// <folder>/import-dialog.png, the question it asks before replacing as
// import-question.png (answered No, so nothing is imported), and then an import that
// runs as import-running-*.png.
//
//   KORVANE_HOME=$(mktemp -d) importdialog_look <folder> [<days of data>]
#include "Book.h"
#include "BookDialogHost.h"
#include "Export.h"
#include "HouseholdDays.h"
#include "ImportDataFm.h"
#include "KvTest.h"
#include "MessageBoxPrompter.h"
#include "QtChinese.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {
void SaveImportScreen(const QString &file) { QGuiApplication::primaryScreen()->grabWindow(0).save(file); }

// Saves the screen once the question is up, then answers it with Escape (No).
void AnswerQuestion(const QString &file)
{
  QTimer::singleShot(900, [file] {
    SaveImportScreen(file);
    if (QWidget *box = QApplication::activeModalWidget())
      QTest::keyClick(box, Qt::Key_Escape);
  });
}
}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QtChinese::Install();  // the message boxes' buttons as the program shows them
  TSettings settings;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QDir().mkpath(folder);
  KvTest::TemplateBook file(QStringLiteral("我的家.kv4"));
  TBook book(&file.Connection());
  book.FileName = file.Path();
  AddHouseholdDays(argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 180);
  BookDialogHost().Book = &book;
  MessageBoxPrompter prompter;
  Prompt::Install(&prompter);
  const QString replacing = folder + QStringLiteral("/替换.xml");
  {
    TExport exporter;
    exporter.SelectAllSections();
    exporter.AddTransType = 2;
    exporter.BeginDate = QDate(2024, 3, 1);
    exporter.EndDate = QDate(2024, 3, 31);
    if (exporter.ExportToFile(replacing, nullptr) != 0)
      qFatal("export failed: %s", qPrintable(exporter.ErrorText()));
  }
  {
    TImportDataFm f;
    f.show();
    QTest::qWait(900);
    SaveImportScreen(folder + QStringLiteral("/import-dialog.png"));
    f.edName->setText(replacing);
    AnswerQuestion(folder + QStringLiteral("/import-question.png"));
    f.BtnOkClick();
  }
  {
    TExport exporter;
    exporter.SelectAllSections();
    exporter.BeginDate = QDate(2024, 1, 1);
    exporter.EndDate = QDate(2024, 12, 31);
    exporter.ExportToFile(folder + QStringLiteral("/全部.xml"), nullptr);
    TImportDataFm f;
    f.show();
    f.edName->setText(folder + QStringLiteral("/全部.xml"));
    QTest::qWait(300);
    for (int i = 0; i < 3; ++i)
      QTimer::singleShot(60 + 120 * i,
                         [=] { SaveImportScreen(folder + QStringLiteral("/import-running-%1.png").arg(i + 1)); });
    // the message of the end is answered at once
    QTimer::singleShot(2500, [] {
      if (QWidget *box = QApplication::activeModalWidget())
        QTest::keyClick(box, Qt::Key_Return);
    });
    f.BtnOkClick();
  }
  Prompt::Install(nullptr);
  ResetBookDialogHost();
  return 0;
}
