// The diary dialog: what an empty, a blank or a cleared page does to the day's note,
// pages saved by moving the date, and a note the book refuses.
#include "BookServices.h"
#include "ColorEdit.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "EditDiaryFm.h"
#include "KVIniFile.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace ModelTest;

namespace {
const QDate March5(2024, 3, 5), March6(2024, 3, 6);

// Writes through the TDiary model, not the dialog, so a case starts from a note the dialog had no
// part in. A failed save aborts the run, because a case that went on without its note would test a
// different situation from the one it names.
int AddNote(const QDate &date, const QString &text)
{
  TDiary note;
  note.TheDate = QDateTime(date, QTime(0, 0));
  note.Content = text;
  if (!note.Save())
    qFatal("fixture note not saved");
  return note.ID;
}

// Looks the note up by its day and reads it afresh from the book. The marker text for a missing
// note keeps "no row" apart from "a row with empty content", so a cleared page that left an empty
// note behind would fail its case.
QString NoteOf(const QDate &date)
{
  const int id = FindDiaryId(date);
  if (id <= 0)
    return QStringLiteral("<none>");
  TDiary note;
  note.Load(id);
  return note.Content;
}

// Counts the notes of all days, which catches a second note for the same day or one saved under a
// wrong date; NoteOf alone would miss both.
int Notes() { return Count(QStringLiteral("TBDiary")); }
}  // namespace

class TestDiaryDlg : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The book contexts are released while the settings object still exists.
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Qt Test calls this before each test function and before each row of a data-driven one.
  void init() { RegisterBookServices(); }

  void pageOnOk_data();
  void pageOnOk();
  void movingTheDateSavesThePage();
  void refusedNoteKeepsTheText();
  void colourAndPlaceKept();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestDiaryDlg::pageOnOk_data()
{
  QTest::addColumn<QString>("stored");  // the day's note before, empty for none
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("after");
  QTest::addColumn<bool>("changed");
  QTest::addColumn<int>("notes");
  QTest::newRow("empty page, no note: nothing") << "" << "" << "<none>" << false << 0;
  // A page of nothing but spaces, tabs and line breaks counts as empty.
  QTest::newRow("blank page, no note: nothing") << "" << "  \n\t " << "<none>" << false << 0;
  // The leading space and the closing line break must come back unchanged: blanks decide whether
  // there is a note at all, but they are not trimmed from one that is kept.
  QTest::newRow("new text: a note") << "" << " 买菜\n" << " 买菜\n" << true << 1;
  QTest::newRow("note cleared: deleted") << "旧的" << "" << "<none>" << true << 0;
  QTest::newRow("note blanked: deleted") << "旧的" << "   " << "<none>" << true << 0;
  QTest::newRow("note rewritten") << "旧的" << "新的" << "新的" << true << 1;
}

void TestDiaryDlg::pageOnOk()
{
  QFETCH(QString, stored);
  QFETCH(QString, typed);
  Book book;
  // The id -1 opens the page for a day that has no note yet; the date then says where a new one
  // belongs.
  const int id = stored.isEmpty() ? -1 : AddNote(March5, stored);
  TEditDiaryFm dlg;
  dlg.ShowNote(id, March5);
  dlg.show();
  // Checked before typing, so that the later result is known to come from replacing the stored
  // text and not from a page that never loaded it.
  QCOMPARE(dlg.RzMemo->toPlainText(), stored);
  dlg.RzMemo->setPlainText(typed);
  QTest::mouseClick(dlg.RzBtnSave, Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QTEST(NoteOf(March5), "after");
  QTEST(dlg.Changed(), "changed");
  QTEST(Notes(), "notes");
}

void TestDiaryDlg::movingTheDateSavesThePage()
{
  Book book;
  AddNote(March6, QStringLiteral("六号"));
  TEditDiaryFm dlg;
  dlg.ShowNote(FindDiaryId(March5), March5);
  dlg.show();
  dlg.RzMemo->setPlainText(QStringLiteral("五号的事"));
  // Moving the date stores the page of the 5th and loads that of the 6th. The cancel further down
  // therefore drops only the second edit: the 5th keeps its new text, the 6th its old one, and
  // Changed() stays true because of the first.
  dlg.RzDTEDate->setDate(March6);
  QCOMPARE(dlg.RzMemo->toPlainText(), QStringLiteral("六号"));
  dlg.RzMemo->setPlainText(QStringLiteral("六号改了"));
  QTest::mouseClick(dlg.RzBtnCancel, Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QVERIFY(dlg.Changed());
  QCOMPARE(NoteOf(March5), QStringLiteral("五号的事"));
  QCOMPARE(NoteOf(March6), QStringLiteral("六号"));
}

void TestDiaryDlg::refusedNoteKeepsTheText()
{
  Book book;
  ScriptedPrompter prompter;
  // From here to DropTrigger the diary table refuses the note. The trigger is dropped before the
  // checks, as a failing check returns from the test at once.
  Trigger(QStringLiteral("TBDiary"));
  TEditDiaryFm dlg;
  dlg.ShowNote(-1, March5);
  dlg.show();
  dlg.RzMemo->setPlainText(QStringLiteral("写不进去"));
  QTest::mouseClick(dlg.RzBtnSave, Qt::LeftButton);
  DropTrigger();
  QVERIFY(dlg.isVisible());
  QCOMPARE(dlg.RzMemo->toPlainText(), QStringLiteral("写不进去"));
  QCOMPARE(prompter.requests.size(), 1);
  QVERIFY(prompter.requests[0].text.startsWith(QStringLiteral("日记没有保存到账本")));
  QCOMPARE(Notes(), 0);
  QVERIFY(!dlg.Changed());
}

// The memo's colour, the size and the place come from the settings and go back to
// them; a size beyond the screen is held to it.
void TestDiaryDlg::colourAndPlaceKept()
{
  Book book;
  TKVIniFile &ini = m_settings->IniFile();
  const QString section = QStringLiteral("TEditDiaryFm");
  ini.WriteString(section, QStringLiteral("Color"), QStringLiteral("#ffe0c0"));
  // The width is far beyond a screen and has to be cut down, while the height of 350 fits and must
  // be taken as it is.
  ini.WriteInteger(section, QStringLiteral("Width"), 99999);
  ini.WriteInteger(section, QStringLiteral("Height"), 350);
  ini.WriteInteger(section, QStringLiteral("Left"), 10);
  ini.WriteInteger(section, QStringLiteral("Top"), 20);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  {
    // The inner scope destroys the dialog before the settings are read back. It is never shown or
    // closed here, so the saving cannot depend on a close event.
    TEditDiaryFm dlg;
    QCOMPARE(dlg.RzMemo->palette().color(QPalette::Base), QColor(0xff, 0xe0, 0xc0));
    // isVisibleTo asks whether the chooser would show if the dialog did. Plain isVisible would be
    // false for every child of a dialog that is not shown and would prove nothing.
    QVERIFY(!dlg.RzColorEdit->isVisibleTo(&dlg));  // the chooser is not shown
    QCOMPARE(dlg.height(), 350);
    QVERIFY(screen.contains(QRect(dlg.pos(), dlg.size())));  // on the screen, wholly
    // A colour set in the chooser has to reach the memo at once, without a save or a reopening.
    dlg.RzColorEdit->SetColor(TKVColorEdit::FromQColor(QColor(0xc0, 0xff, 0xe0)));
    QCOMPARE(dlg.RzMemo->palette().color(QPalette::Base), QColor(0xc0, 0xff, 0xe0));
    dlg.resize(450, 320);
    dlg.move(30, 40);
  }
  QCOMPARE(ini.ReadString(section, QStringLiteral("Color"), QString()), QStringLiteral("#c0ffe0"));
  QCOMPARE(ini.ReadInteger(section, QStringLiteral("Left"), 0), 30);
  QCOMPARE(ini.ReadInteger(section, QStringLiteral("Top"), 0), 40);
  TEditDiaryFm again;
  QCOMPARE(again.size(), QSize(450, 320));
  QCOMPARE(again.pos(), QPoint(30, 40));
  QCOMPARE(again.RzMemo->palette().color(QPalette::Base), QColor(0xc0, 0xff, 0xe0));
}

// The Q_OBJECT class is defined in this .cpp and not in a header, so its meta-object code is
// included at the end, after the full class definition.
QTEST_MAIN(TestDiaryDlg)
#include "tst_diarydlg.moc"
