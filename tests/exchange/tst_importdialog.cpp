// The import dialog on a small book: its first opening, the checks of its inputs, a
// file it cannot import (the book and the saved choices left as they were), the
// importer's question answered No, and a good import with its refreshes.

#include "AcctObjBalance.h"
#include "Book.h"
#include "BookContext.h"
#include "BookDialogHost.h"
#include "Clock.h"
#include "Import.h"
#include "ImportDataFm.h"
#include "KvTest.h"
#include "ProgressForm.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

#include <sys/stat.h>

using KvTest::Count;

namespace {
// firstOpening() and todaysExportWhateverItsCase() spell this day out in the file names they
// expect (2024年8月1日), so a change here must be made there too.
const QDate Today(2024, 8, 1);

// A file that cannot be written ends the whole run through qFatal, because a failed QVERIFY in a
// helper would merely return to its caller. The bytes reach the disk when f is destroyed on
// return, so callers can open the file at once.
void Write(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

// Its one person, Tom, is the marker of an import: the tests count the rows named Tom in TBPerson
// to see whether anything was written.
const QByteArray GoodFile =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<INOUTDATA VERSION=\"1.1\"><PERSONS>"
                   "<PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS></INOUTDATA>")
        .toUtf8();

// Answers as queued and notes, for each question, whether a progress window was on the
// screen when it was asked.
class WatchingPrompter : public ScriptedPrompter {
public:
  int Ask(const PromptRequest &request) override
  {
    // Noted before the base class answers, so the entry describes the screen at the moment of
    // asking. Instance() is tested first because it may be null.
    ProgressShown << (TProgressForm::Instance() && TProgressForm::Instance()->isVisible());
    return ScriptedPrompter::Ask(request);
  }
  QList<bool> ProgressShown;
};
}

// Qt Test runs the slots in the order they are declared, and the tests share one book.
// goodImportRefreshes() leaves Tom in it, so the tests that expect no Tom, refusals() and
// declinedQuestion(), must stay above it.
class TestImportDialog : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();
  void firstOpening();
  void todaysExportWhateverItsCase();
  void refusals_data();
  void refusals();
  void failedImportKeepsBookAndChoices();
  void declinedQuestion();
  void goodImportRefreshes();
  void skippedRecordsAreCounted();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  // Holds the address of m_book's connection, so it must be released before m_book. Both
  // cleanupTestCase() and the declaration order see to that.
  std::unique_ptr<TBook> m_bookObject;
  QTemporaryDir m_dir;
};

void TestImportDialog::initTestCase()
{
  m_settings = std::make_unique<TSettings>();
  // The dialog proposes a file name made from the date, so the clock is fixed before a dialog is
  // built.
  Clock::SetFixed(Clock::Wall(Today, QTime(10, 0)));
  m_book = std::make_unique<KvTest::TemplateBook>();
  BuildAcctObjBalance();
  m_bookObject = std::make_unique<TBook>(&m_book->Connection());
  m_bookObject->FileName = m_book->Path();
  // The host gets a bare pointer and the fixture stays the owner, which is why cleanupTestCase()
  // resets the host before it frees the book.
  BookDialogHost().Book = m_bookObject.get();
}

// Runs before each test and each data row. Without it the Fund box that goodImportRefreshes()
// saves as unticked would come back in later dialogs.
void TestImportDialog::init() { m_settings->IniFile().EraseSection(QStringLiteral("TImportDataFm")); }

void TestImportDialog::cleanupTestCase()
{
  ResetBookDialogHost();
  m_bookObject.reset();
  m_book.reset();
  BookContext::FreeAll();
}

void TestImportDialog::firstOpening()
{
  TImportDataFm form;
  for (int s = 0; s < TInOut::SectionCount; ++s)
    QVERIFY2(form.SectionBox(s)->isChecked(), qPrintable(TInOut::SectionKey(s)));
  QCOMPARE(form.edName->text(), QDir(Settings()->DataDir()).filePath(QStringLiteral("2024年8月1日.XML")));
  // isHidden() is not just the opposite of isVisible(): a child of a window not yet shown is
  // invisible without being hidden, so testing isVisible() here would prove nothing.
  QVERIFY(form.P->isHidden());
}

// The export writes ".xml": the dialog finds that file of the day.
void TestImportDialog::todaysExportWhateverItsCase()
{
  const QString exported = QDir(Settings()->DataDir()).filePath(QStringLiteral("2024年8月1日.xml"));
  QDir().mkpath(Settings()->DataDir());
  Write(exported, GoodFile);
  TImportDataFm form;
  QCOMPARE(form.edName->text(), exported);
  // Left in place, this file would decide the name that dialogs of later tests propose.
  QFile::remove(exported);
}

void TestImportDialog::refusals_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("noSections");
  QTest::addColumn<QString>("message");
  QTest::newRow("empty file name") << "  " << false << "请输入导入文件路径和文件名！";
  QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("没有.xml")) << false << "您输入的数据文件不存在！";
  // Neither is opened: a pipe would keep the dialog waiting for a writer for ever.
  const QString pipe = m_dir.filePath(QStringLiteral("pipe.xml"));
  // mkfifo fails when the path already exists, so a pipe left by an earlier call is accepted as it
  // is.
  QVERIFY(QFile::exists(pipe) || mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
  QTest::newRow("a named pipe") << pipe << false << "您输入的不是普通的数据文件（而是文件夹、管道或设备），不能导入！";
  QTest::newRow("a folder") << m_dir.path() << false
                            << "您输入的不是普通的数据文件（而是文件夹、管道或设备），不能导入！";
  // The file named here is a good one that refusals() writes first, so the choice of sections is
  // the sole ground for refusal.
  QTest::newRow("only the hidden exchange-rate box")
      << m_dir.filePath(QStringLiteral("good.xml")) << true << "请至少选择一种导入数据！";
}

void TestImportDialog::refusals()
{
  QFETCH(QString, name);
  QFETCH(bool, noSections);
  QFETCH(QString, message);
  Write(m_dir.filePath(QStringLiteral("good.xml")), GoodFile);
  // The form is never handed the prompter. It has to exist before the click and collects the
  // messages put up while it lives.
  ScriptedPrompter answers;
  TImportDataFm form;
  form.edName->setText(name);
  if (noSections)
    for (int s = 0; s < TInOut::SectionCount; ++s)
      form.SectionBox(s)->setChecked(s == TInOut::ExchangePrice);
  // False means the inputs were refused before an import began. An import that was tried and
  // failed returns true, as failedImportKeepsBookAndChoices() expects.
  QVERIFY(!form.BtnOkClick());
  QCOMPARE(answers.Texts(), QStringList{message});
  QCOMPARE(form.edName->text(), name);
  QVERIFY(form.result() != QDialog::Accepted);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBPerson where Name='Tom'")), 0);
}

void TestImportDialog::failedImportKeepsBookAndChoices()
{
  const QString file = m_dir.filePath(QStringLiteral("bad.xml"));
  // Well-formed XML with the wrong root element: it passes the dialog's own checks and fails in
  // the importer.
  Write(file, "<?xml version=\"1.0\"?><BOOK><PERSONS/></BOOK>");
  const QByteArray before = [this] {
    QFile f(m_book->Path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ScriptedPrompter answers;
  TImportDataFm form;
  form.edName->setText(file);
  // A choice that differs from the default, so that the second dialog below would show it unticked
  // had the failed import saved it.
  form.SectionBox(TInOut::Budget)->setChecked(false);
  QVERIFY(form.BtnOkClick());
  QCOMPARE(answers.Texts().size(), 1);
  QVERIFY2(answers.Texts().first().contains(QStringLiteral("导入失败！")) &&
               answers.Texts().first().contains(QStringLiteral("01001")),
           qPrintable(answers.Texts().first()));
  QCOMPARE(form.result(), int(QDialog::Rejected));
  QFile f(m_book->Path());
  QVERIFY(f.open(QIODevice::ReadOnly));
  // Comparing the whole file byte for byte also catches a write that leaves the same rows behind.
  QCOMPARE(f.readAll(), before);
  TImportDataFm again;
  QVERIFY(again.SectionBox(TInOut::Budget)->isChecked());
}

void TestImportDialog::declinedQuestion()
{
  const QString file = m_dir.filePath(QStringLiteral("replace.xml"));
  // ADDTRANSTYPE="2" is what makes the importer ask before it deletes transactions.
  Write(file, QStringLiteral("<INOUTDATA ADDTRANSTYPE=\"2\"><PERSONS><PERSON NAME=\"Tom\" TYPE=\"1\"/></PERSONS>"
                             "</INOUTDATA>")
                  .toUtf8());
  WatchingPrompter answers;
  answers.Queue(ID::NO);
  TImportDataFm form;
  form.edName->setText(file);
  QVERIFY(form.BtnOkClick());
  QCOMPARE(answers.Texts(),
           QStringList{QStringLiteral("您导入的数据将会删除指定时间段内的交易数据!\r您是否确定导入？")});
  // the question is not under the progress window
  QCOMPARE(answers.ProgressShown, QList<bool>{false});
  QCOMPARE(form.result(), int(QDialog::Rejected));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBPerson where Name='Tom'")), 0);
}

// After a good import the current window is refreshed, the account navigation rebuilt,
// and the choices kept.
void TestImportDialog::goodImportRefreshes()
{
  const QString file = m_dir.filePath(QStringLiteral("good.xml"));
  Write(file, GoodFile);
  TBookDialogHost &host = BookDialogHost();
  int refreshed = 0, rebuilt = 0;
  host.RefreshCurrent = [&refreshed] { ++refreshed; };
  host.RebuildAcctNav = [&rebuilt] { ++rebuilt; };
  QStringList texts;
  // Stands in for showing the dialog: it fills in the form and clicks OK, then returns the result
  // to ShowImportDataDialog() as a real run would. The cast holds because that function passes a
  // TImportDataFm.
  host.Run = [&](QDialog &d) {
    auto &form = static_cast<TImportDataFm &>(d);
    form.edName->setText(file);
    form.SectionBox(TInOut::Fund)->setChecked(false);
    ScriptedPrompter answers;
    form.BtnOkClick();
    // Copied out because the prompter ends with this call, while the check comes after
    // ShowImportDataDialog() has returned.
    texts = answers.Texts();
    return d.result();
  };
  ShowImportDataDialog(nullptr);
  host.Run = nullptr;
  QCOMPARE(texts, QStringList{QStringLiteral("导入成功")});
  QCOMPARE(refreshed, 1);
  QCOMPARE(rebuilt, 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBPerson where Name='Tom'")), 1);
  TImportDataFm again;
  QVERIFY(!again.SectionBox(TInOut::Fund)->isChecked());
  // The callbacks set above refer to local counters and must not outlive this test. Empty
  // functions replace them, so a later call still finds something to call.
  host.RefreshCurrent = [] {};
  host.RebuildAcctNav = [] {};
}

// The records an import leaves out are counted in its closing message, not only in the
// log.
void TestImportDialog::skippedRecordsAreCounted()
{
  const QString file = m_dir.filePath(QStringLiteral("skips.xml"));
  // Of the three persons, Anna is imported, while the blank name and TYPE="7" are left out, which
  // gives the 2 in the expected message.
  Write(file, QStringLiteral("<INOUTDATA VERSION=\"1.1\"><PERSONS><PERSON NAME=\"Anna\" TYPE=\"1\"/>"
                             "<PERSON NAME=\" \" TYPE=\"1\"/><PERSON NAME=\"Bob\" TYPE=\"7\"/></PERSONS></INOUTDATA>")
                  .toUtf8());
  ScriptedPrompter answers;
  TImportDataFm form;
  form.edName->setText(file);
  QVERIFY(form.BtnOkClick());
  QCOMPARE(answers.Texts(), QStringList{QStringLiteral("导入成功\n有2条记录无法读取或保存，没有导入（原因见日志）")});
  QCOMPARE(Count(QStringLiteral("select count(*) from TBPerson where Name='Anna'")), 1);
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestImportDialog>(argc, argv);
}
#include "tst_importdialog.moc"
