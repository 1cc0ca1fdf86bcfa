/*
 * Drives two dialogs over stored entry descriptions, one that adds or edits a description and one
 * that lists and deletes them, and compares the prompts, the results and the rows left in
 * TBMemoTemp. A test fills a fresh book with AddMemo, queues its answers, and arms WhenModal
 * before the call that blocks in the dialog. The callback types and clicks, then the closer
 * cancels whatever is still open. Names() reads the table back at the end, so a refused change
 * must leave no trace there.
 */
#include "BookServices.h"
#include "Category.h"
#include "DicFill.h"
#include "DlgDriver.h"
#include "IncExpCapionDlgFm.h"
#include "IncExpCapionEditDlgFm.h"
#include "IncExpCaption.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace TransDlg;
using namespace ModelTest;

namespace {
int AddMemo(const QString &name)
{
  Exec(QStringLiteral("insert into TBMemoTemp (Name, IsSys, IsHiden) values (?, 0, 0)"), {name});
  TKvQuery q;
  // The highest ID is that of the row just inserted, as long as new rows take rising IDs and
  // nothing else writes in between.
  return q.GetValue(QStringLiteral("select max(ID) as n from TBMemoTemp"), QStringLiteral("n")).toInt();
}

QStringList Names()
{
  TKeyStrings names;
  LoadMemoTemplates(names);
  QStringList out;
  for (const TKeyItem &i : names)
    out << i.Text;
  return out;
}

// Closers for WhenModal: they press Cancel, so a dialog that refused its input cannot keep the
// test blocked.
void CloseEdit(TIncExpCapionDlgFm &dlg) { QTest::mouseClick(dlg.RzBtnCancel, Qt::LeftButton); }
void CloseList(TIncExpCapionEditDlgFm &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); }

void FailOn(const char *event)
{
  // The abort makes SQLite undo the statement, so the dialog meets a real database error. Being a
  // temp trigger, it belongs to this connection and is not stored in the book file.
  Exec(QStringLiteral("create temp trigger kv_memo_fail before %1 on main.TBMemoTemp begin "
                      "select raise(abort, 'injected'); end")
           .arg(QLatin1String(event)));
}
}  // namespace

class TestIncExpCaption : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void init() { RegisterBookServices(); }
  void cleanupTestCase()
  {
    // The book contexts are freed first, while the settings object still exists.
    BookContext::FreeAll();
    m_settings.reset();
  }
  void editDialog_data();
  void editDialog();
  void listDelete_data();
  void listDelete();
  void addForDropDown();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestIncExpCaption::editDialog_data()
{
  QTest::addColumn<int>("which");      // 0 a new description, 1 the stored "房租"
  QTest::addColumn<QString>("typed");
  // Replies queued for the yes/no question; rows that only lead to a message queue none.
  QTest::addColumn<QList<int>>("answers");
  QTest::addColumn<QString>("failOn");  // an event the book refuses, or empty
  QTest::addColumn<bool>("saved");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<QStringList>("names");
  const QString blank = QStringLiteral("请输入说明主题名称！");
  const QString twice = QStringLiteral("已有相同名称的说明主题存在，请重新输入说明主题名称！");
  const QString ask = QStringLiteral("您是否真的要修改此说明？");
  const QString refused = QStringLiteral("说明没有保存：账本拒绝了这次修改。");
  QTest::newRow("new, trimmed") << 0 << "  话费 " << QList<int>{} << "" << true << QStringList{}
                                << QStringList{"房租", "水费", "话费"};
  QTest::newRow("blanks only") << 0 << "   " << QList<int>{} << "" << false << QStringList{blank}
                               << QStringList{"房租", "水费"};
  // The leading blank matters: the name has to be trimmed before it is compared, or " 水费" would
  // pass as a new name.
  QTest::newRow("another row's name") << 0 << " 水费" << QList<int>{} << "" << false << QStringList{twice}
                                      << QStringList{"房租", "水费"};
  // Saving a row under its own name must not count as a duplicate, so the check has to leave out
  // the row being edited.
  QTest::newRow("own name, asked, yes") << 1 << "" << QList<int>{ID::YES} << "" << true << QStringList{ask}
                                        << QStringList{"房租", "水费"};
  QTest::newRow("renamed, asked, no") << 1 << "x" << QList<int>{ID::NO} << "" << false << QStringList{ask}
                                      << QStringList{"房租", "水费"};
  QTest::newRow("insert refused") << 0 << "话费" << QList<int>{} << "insert" << false << QStringList{refused}
                                  << QStringList{"房租", "水费"};
  // The question comes before the write, hence the order of the two messages.
  QTest::newRow("update refused") << 1 << "租金" << QList<int>{ID::YES} << "update" << false
                                  << QStringList{ask, refused} << QStringList{"房租", "水费"};
}

void TestIncExpCaption::editDialog()
{
  QFETCH(int, which);
  QFETCH(QString, typed);
  QFETCH(QList<int>, answers);
  QFETCH(QString, failOn);
  QFETCH(bool, saved);
  QFETCH(QStringList, messages);
  QFETCH(QStringList, names);
  KvTest::TemplateBook book;
  const int rent = AddMemo(QStringLiteral("房租"));
  AddMemo(QStringLiteral("水费"));
  if (!failOn.isEmpty())
    FailOn(failOn.toLatin1().constData());
  ScriptedPrompter prompter;
  for (int a : answers)
    prompter.Queue(a);
  bool openAfterRefusal = false;
  QString caption;
  // Results are carried out in locals and compared later, because a failing QCOMPARE inside the
  // callback would return from the lambda alone and let the test go on.
  WhenModal<TIncExpCapionDlgFm>(
      [&](TIncExpCapionDlgFm &dlg) {
        caption = dlg.windowTitle();
        TypeText(dlg.RzEditName, typed);
        QTest::mouseClick(dlg.RzBtnSave, Qt::LeftButton);
        openAfterRefusal = dlg.isVisible();
      },
      CloseEdit);
  // An id of -1 asks for a new description; a stored ID opens that row for editing.
  int id = which == 0 ? -1 : rent;
  QString text;
  QCOMPARE(IncExpCaptions::EditIncExpCaption(id, text), saved);
  QCOMPARE(caption, which == 0 ? QStringLiteral("新增备选收支说明") : QStringLiteral("编辑备选收支说明"));
  QCOMPARE(prompter.Texts(), messages);
  QCOMPARE(openAfterRefusal, !saved);
  // Two rows end in a save: the new one hands back the trimmed 话费, the unchanged one 房租.
  if (saved)
    QCOMPARE(text, names.contains(QStringLiteral("话费")) ? QStringLiteral("话费") : QStringLiteral("房租"));
  QCOMPARE(Names(), names);
}

void TestIncExpCaption::listDelete_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("refused");
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QStringList>("stored");
  QTest::newRow("yes") << int(ID::YES) << false << QStringList{"水费"} << QStringList{"水费"};
  QTest::newRow("no") << int(ID::NO) << false << QStringList{"房租", "水费"} << QStringList{"房租", "水费"};
  QTest::newRow("refused") << int(ID::YES) << true << QStringList{"房租", "水费"} << QStringList{"房租", "水费"};
}

void TestIncExpCaption::listDelete()
{
  QFETCH(int, answer);
  QFETCH(bool, refused);
  QFETCH(QStringList, shown);
  QFETCH(QStringList, stored);
  KvTest::TemplateBook book;
  AddMemo(QStringLiteral("房租"));
  AddMemo(QStringLiteral("水费"));
  if (refused)
    FailOn("delete");
  ScriptedPrompter prompter;
  prompter.Queue(answer);
  QStringList items;
  WhenModal<TIncExpCapionEditDlgFm>(
      [&](TIncExpCapionEditDlgFm &dlg) {
        // Row 0 is 房租, the first one added, so a confirmed delete leaves 水费.
        dlg.RzlbName->setCurrentRow(0);
        QTest::mouseClick(dlg.btndel, Qt::LeftButton);
        for (int i = 0; i < dlg.RzlbName->count(); ++i)
          items << dlg.RzlbName->item(i)->text();
      },
      CloseList);
  QVERIFY(!IncExpCaptions::ShowIncExpCaptionList());  // 关闭 ends with Cancel
  QCOMPARE(items, shown);
  QCOMPARE(Names(), stored);
  // A refused delete raises a second prompt after the question, and the list must still show both
  // names.
  QCOMPARE(prompter.requests.size(), refused ? 2 : 1);
}

void TestIncExpCaption::addForDropDown()
{
  KvTest::TemplateBook book;
  AddMemo(QStringLiteral("房租"));
  TKeyListModel list;
  // Key 99 is in the list but not in the book, which shows whether the list was reloaded.
  list.AddOrReplace(QStringLiteral("旧的"), 99);
  // Cancelled: id -1 and the list as it was.
  WhenModal<TIncExpCapionDlgFm>([](TIncExpCapionDlgFm &) {}, CloseEdit);
  // Starts at 0 so that the -1 below can only come from the call.
  int id = 0;
  QVERIFY(!IncExpCaptions::AddIncExpCaption(id, list));
  QCOMPARE(id, -1);
  QCOMPARE(list.Count(), 1);
  // Saved: the new id and the list reloaded from the book.
  WhenModal<TIncExpCapionDlgFm>(
      [](TIncExpCapionDlgFm &dlg) {
        TypeText(dlg.RzEditName, QStringLiteral("物业费"));
        QTest::mouseClick(dlg.RzBtnSave, Qt::LeftButton);
      },
      CloseEdit);
  QVERIFY(IncExpCaptions::AddIncExpCaption(id, list));
  QVERIFY(id > 0);
  // The book now holds 房租 and 物业费. Had the stale entry survived the reload, the count would be 3.
  QCOMPARE(list.Count(), 2);
  QCOMPARE(list.Item(list.IndexOfKey(id)).Text, QStringLiteral("物业费"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestIncExpCaption>(argc, argv);
}
#include "tst_incexpcaption.moc"
