// The exporter and its dialog on a small book: which records a file holds for the
// choices of sections, account and dates; the budget amounts of older books; failures
// that must leave an earlier file as it was; a snapshot that other writers cannot
// change while the export reads it; and the dialog's checks, folder and choices.

#include "AcctObjBalance.h"
#include "Book.h"
#include "BookContext.h"
#include "BookDialogHost.h"
#include "BookExchange.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "Export.h"
#include "ExportDataFm.h"
#include "KvMessages.h"
#include "KvTest.h"
#include "ProgressForm.h"
#include "Prompt.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "XmlSafeReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <sqlite3.h>

using KvTest::Exec;

namespace {
// Fixed ids let rows written by plain SQL, transactions and expected results refer to the same
// accounts. Each account is reached by different paths, so an expected list shows which link the
// exporter followed.
constexpr int Cash = 1, Bank = 2, Purse = 4, UsdCash = 5, Broker = 6;
// Lunch is stored as a child of Dining, so a transaction on Lunch must bring both categories into
// the file.
constexpr int Salary = 901, Dining = 902, Lunch = 903;
// The clock is set to this day, so the dialog's default file name and end date do not depend on
// when the tests run.
const QDate Today(2024, 8, 1);

Money M(const char *text) { return Money::Parse(QString::fromLatin1(text)); }

// An owner or linked account of 0 means none. The bound values follow the column list, not the
// parameter order: linked goes to CAcct and comes before the currency.
void Account(int id, int kind, int currency, const QString &name, int owner = 0, int linked = 0)
{
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType, Owner) values (?, ?, ?, ?, ?, ?)"),
       {id, name, kind, linked, currency, owner});
}

// Writes the rows by SQL, without the program's own classes, inside the transaction that
// initTestCase opens. Person 8 is linked only as owner of Cash and person 7 only through the June
// salary, so the export cases can tell the two paths apart.
void Fixture()
{
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Address, Connect, Icon) values (7, 'Tom', 1, '', '', -1)"));
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Address, Connect, Icon, Birth, Sex) "
                      "values (8, '小明', 0, '', '', -1, '1990-01-01', 0)"));
  Account(Cash, 1, 1, QStringLiteral("现金"), 8);
  Account(Bank, 2, 1, QStringLiteral("工资卡"));
  Account(Purse, 1, 1, QStringLiteral("零钱包"));
  Account(UsdCash, 1, 2, QStringLiteral("美元现金"));
  // The link to Bank makes an export of Broker alone carry two accounts. Broker is also the one
  // account put into the group.
  Account(Broker, 8, 1, QStringLiteral("证券账户"), 0, Bank);
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (1, '招行')"));
  Exec(QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (?, 1)"), {Broker});
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, 0, '工资', 1, 3)"), {Salary});
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, 0, '餐饮', 2, 2)"), {Dining});
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values (?, ?, '午餐', 2, 1)"),
       {Lunch, Dining});
  // This reminder is the only fixture row that refers to UsdCash, so the account and its currency
  // can enter a reminders-only file by this path alone.
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType, ObjectID, MinValue, MaxValue) values (1, ?, 0, 10000000)"),
       {UsdCash});
  Exec(QStringLiteral("insert into TBAcctTransFee (AcctID, Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) "
                      "values (?, 1, 0.0003, 0.001, 0, 0, 5, 0, 0, 0)"),
       {Broker});
  Exec(QStringLiteral("insert into TBDiary (Content, TheDate) values ('第一次导出', '2024-06-01 08:30:00')"));
  // AcctID 0 leaves this plan without an account. It must still be exported, and it adds no
  // account or category of its own.
  Exec(QStringLiteral("insert into TBSchedule (AcctID, Describe, BeginDate, Cyc, Frequency, Type, RepeatTimes, "
                      "AheadDays, PlanTransId, AutoExecute, ExcutedTimes, EndFlag) "
                      "values (0, '交房租提醒', '2024-08-10', 1, 1, 2, 12, 3, 0, 0, 0, 0)"));
  Exec(QStringLiteral("insert into TBBudget (ID, Name, Description, CurrTypeID, BeginDate, EndDate, BudgetWay) "
                      "values (1, '年度预算', '', 1, '2024-01-01', '2024-12-31', 1)"));
  // Sums are stored in ten-thousandths: -1000000 is -100.0000, which budgetOfOlderBook expects as
  // "-100", or as "100" once negated.
  Exec(QStringLiteral("insert into TBBudgetItem (BudgetID, CategoryID, Sum1, Sum2, Sum3, Sum4, Sum5, Sum6, Sum7, "
                      "Sum8, Sum9, Sum10, Sum11, Sum12) values (1, ?, -1000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"),
       {Dining});
}

// Saves through the program's transaction class, unlike the SQL rows of Fixture. The type must
// create a TIncExp, because the cast is used directly; person 0 means none.
void IncExp(int type, const QDate &day, int acct, int category, const char *amount, const QString &text, int person = 0)
{
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
  auto *ie = dynamic_cast<TIncExp *>(t.get());
  t->SetTransDate(day);
  t->Description = text;
  t->PersonID = person;
  ie->SetAccount(acct);
  ie->SetCategory(category);
  ie->SetAmount(M(amount));
  // qFatal ends the whole run. A QVERIFY here would only return from this helper and let the tests
  // go on with an incomplete book.
  if (!t->Save())
    qFatal("fixture transaction not saved: %s", qPrintable(KvTest::ReadLog()));
}

// Saves five transactions and one plan. The tests that count TRANSLIST expect 5, so the plan's
// expense must not appear there as a transaction.
void Transactions()
{
  // 30 June and 1 July lie on either side of the first end date in sections_data, which tests that
  // the end day itself is included.
  IncExp(TTT_Inc, QDate(2024, 6, 30), Bank, Salary, "8000", QStringLiteral("六月工资"), 7);
  IncExp(TTT_Exp, QDate(2024, 7, 1), Cash, Lunch, "35", QStringLiteral("七月午饭"));
  // With the end at 30 June the lunch paid from Cash is left out, so this transfer is what brings
  // Cash, and through it its owner, into the file.
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(TTT_CashXfer);
  auto *x = dynamic_cast<TXfer *>(t.get());
  t->SetTransDate(QDate(2024, 6, 15));
  t->Description = QStringLiteral("取现");
  x->SetFromAcct(Bank);
  x->SetToAcct(Cash);
  x->SetCurrency(1);
  x->SetAmount(M("500"));
  if (!t->Save())
    qFatal("transfer not saved: %s", qPrintable(KvTest::ReadLog()));
  // The snapshot test looks this transaction up by its description, so the text must stay the same
  // as in Intruder's update and in the count after it.
  IncExp(TTT_Exp, QDate(2024, 6, 20), Purse, Dining, "20", QStringLiteral("零食"));
  TPlanTrans plan;
  plan.Type = SchedulePlan;
  plan.Describe = QStringLiteral("午饭计划");
  plan.BeginDate = QDate(2024, 8, 5);
  plan.SetCyc(CycMonth);
  plan.Frequency = 1;
  plan.RepeatTimes = 12;
  // Only the plan is saved, not this object. wholeBook then finds the account, category and amount
  // in the plan's record, so plan.Save must store them too.
  auto *planned = dynamic_cast<TIncExp *>(plan.CreateTransaction(TTT_Exp));
  planned->SetTransDate(plan.BeginDate);
  planned->SetAccount(Cash);
  planned->SetCategory(Dining);
  // Entered as a positive 30; the export writes it as -30.
  planned->SetAmount(M("30"));
  if (!plan.Save())
    qFatal("plan not saved: %s", qPrintable(KvTest::ReadLog()));
  std::unique_ptr<TStdTransaction> fee = TStdTransaction::CreateByType(TTT_InvestFee);
  auto *f = dynamic_cast<TInvestFee *>(fee.get());
  fee->SetTransDate(QDate(2024, 6, 5));
  fee->Description = QStringLiteral("账户费");
  f->SetFeeKind(true);
  f->SetAccount(Broker);
  f->SetAmount(M("10"));
  if (!fee->Save())
    qFatal("fee not saved: %s", qPrintable(KvTest::ReadLog()));
}

// The key of a record: its name, code, short name, currency name, watched item or
// description.
QString KeyOf(const TXmlElement &e)
{
  // The first attribute present wins, even if it is empty, so a record with both NAME and
  // DESCRIPTION is known by its NAME. Transactions are found by DESCRIPTION, reminders by ITEMNAME
  // and diary entries by CONTENT.
  for (const char *attr : {"NAME", "CODE", "SHORTNAME", "CNNAME", "ITEMNAME", "DESCRIPTION", "CONTENT"})
    if (e.Has(QString::fromLatin1(attr)))
      return e.Get(QString::fromLatin1(attr));
  return QString();
}

// Every record of the sections as "ELEMENT:key", sorted (repeats kept).
QStringList Records(const TXmlDocument &doc)
{
  QStringList out;
  // Goes exactly two levels down, sections and then their records. Nested elements, such as the
  // items of a budget, are not listed.
  for (const TXmlElement *section : doc.Root()->Children())
    for (const TXmlElement *record : section->Children())
      out << record->Name() + u':' + KeyOf(*record);
  // Sorting makes the order in the file irrelevant, but expected lists must be in the same order,
  // which is by UTF-16 code: 工 (5DE5) comes before 现 (73B0), then 证 (8BC1) and 零 (96F6). Repeats
  // stay, so a record written twice fails the comparison.
  out.sort();
  return out;
}

QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  // A file that cannot be opened gives the same empty array as an empty file; a comparison with
  // "earlier" fails in both cases.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The exchange document in file, read through the safe reader; false when it is none.
bool ReadDocument(const QString &file, TXmlDocument &doc)
{
  TXmlSafeReader reader;
  return reader.Read(ReadAll(file), QStringLiteral("INOUTDATA"), doc) == TXmlSafeReader::Ok;
}

// A progress window that tries a write of another connection at its first message.
class Intruder : public QObject {
public:
  explicit Intruder(const QString &book) : m_book(book) {}
  bool event(QEvent *e) override
  {
    // SQLite result codes are not negative, so a result below 0 means that no write was tried yet.
    // Later messages skip the attempt and keep the first answer.
    if (AsKvMessage(e) && result < 0) {
      sqlite3 *db = nullptr;
      sqlite3_open(m_book.toUtf8().constData(), &db);
      // Zero turns off waiting for a lock, so a book that is held answers SQLITE_BUSY at once.
      sqlite3_busy_timeout(db, 0);
      result = sqlite3_exec(db, "update TBTransaction set Description='改了' where Description='零食'", nullptr, nullptr,
                            nullptr);
      // Closed whatever the update returned, so this second connection holds no lock on the book
      // afterwards.
      sqlite3_close(db);
    }
    return QObject::event(e);
  }
  int result = -1;

private:
  QString m_book;
};
}

// Qt Test calls initTestCase once, then each test slot in the order declared, with init before
// every test and every data row. All tests share one book, settings object and temporary folder,
// so a test that adds a row to the book must remove it again.
class TestExport : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void sections_data();
  void sections();
  void budgetOfOlderBook_data();
  void budgetOfOlderBook();
  void failureKeepsEarlierFile();
  void snapshotHoldsOtherWriters();
  void dialogOpening();
  void dialogRefusals_data();
  void dialogRefusals();
  void dialogExport();
  void dialogProgressCountsOn();
  void wholeBook();

private:
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  // Built on the connection of m_book, so it must be destroyed first. The order of declaration
  // gives this as well as cleanupTestCase does.
  std::unique_ptr<TBook> m_bookObject;
  QTemporaryDir m_dir;
};

// The order matters: settings and fixed clock first, then the book, its plain rows, the balances,
// the saved transactions, and last the book object that the dialogs get through the host.
void TestExport::initTestCase()
{
  m_settings = std::make_unique<TSettings>();
  Clock::SetFixed(Clock::Wall(Today, QTime(10, 0)));
  m_book = std::make_unique<KvTest::TemplateBook>();
  {
    // The block ends this transaction before BuildAcctObjBalance and the saves in Transactions run
    // on the book.
    TDbTransaction work(&m_book->Connection());
    Fixture();
    QVERIFY(work.Commit());
  }
  BuildAcctObjBalance();
  Transactions();
  m_bookObject = std::make_unique<TBook>(&m_book->Connection());
  // dialogExport expects a file name without a folder to land in the folder of this path.
  m_bookObject->FileName = m_book->Path();
  BookDialogHost().Book = m_bookObject.get();
  // A dialog started through the host returns 0 at once, so no test waits for a user.
  BookDialogHost().Run = [](QDialog &) { return 0; };
}

// The host holds a plain pointer to the book object, so it is reset first. The book object goes
// next, before the book whose connection it uses.
void TestExport::cleanupTestCase()
{
  ResetBookDialogHost();
  m_bookObject.reset();
  m_book.reset();
  BookContext::FreeAll();
}

// The dialog keeps its choices in this section. Erasing it before each test lets dialogOpening
// find every box ticked, while the dialogs opened within dialogExport still share what the earlier
// ones stored.
void TestExport::init() { m_settings->IniFile().EraseSection(QStringLiteral("TExportDataFm")); }

// What a file holds for the choices: every record named once, nothing else.
void TestExport::sections_data()
{
  QTest::addColumn<int>("sections");
  QTest::addColumn<int>("account");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QStringList>("records");
  // Sections is a mask with one bit per section number, and sections() narrows it to 16 bits, so
  // section numbers must stay below 16.
  const auto bit = [](int s) { return 1 << s; };
  // Only transactions are asked for, yet the group comes along with Broker and 小明 with Cash. 午餐 is
  // missing because its only transaction is a day too late.
  QTest::newRow("transactions only: what they name, each once; the end date included, the day after not")
      << bit(TInOut::TransInfo) << 0 << QDate(2024, 6, 30)
      << QStringList{"ACCOUNT:工资卡", "ACCOUNT:现金", "ACCOUNT:证券账户", "ACCOUNT:零钱包", "ACCTGROUP:招行",
                     "CATEGORY:工资", "CATEGORY:餐饮", "CURRENCY:人民币", "PERSON:Tom", "PERSON:小明",
                     "TRANS:六月工资", "TRANS:取现", "TRANS:账户费", "TRANS:零食"};
  // One more day adds exactly two records, 午餐 and 七月午饭. The parent 餐饮 was already there through 零食
  // and must not be repeated.
  QTest::newRow("a later end takes the next day's transaction with its category and parent")
      << bit(TInOut::TransInfo) << 0 << QDate(2024, 7, 1)
      << QStringList{"ACCOUNT:工资卡", "ACCOUNT:现金", "ACCOUNT:证券账户", "ACCOUNT:零钱包", "ACCTGROUP:招行",
                     "CATEGORY:午餐", "CATEGORY:工资", "CATEGORY:餐饮", "CURRENCY:人民币", "PERSON:Tom",
                     "PERSON:小明", "TRANS:七月午饭", "TRANS:六月工资", "TRANS:取现", "TRANS:账户费", "TRANS:零食"};
  // The linked account 工资卡 is written as an account only: its salary and its transfer stay out,
  // and so do the persons.
  QTest::newRow("one account: it, its linked cash account, its group, its transactions")
      << (bit(TInOut::AcctInfo) | bit(TInOut::TransInfo)) << Broker << QDate(2024, 12, 31)
      << QStringList{"ACCOUNT:工资卡", "ACCOUNT:证券账户", "ACCTGROUP:招行", "CURRENCY:人民币", "TRANS:账户费"};
  // 现金, its owner 小明 and 餐饮 all come from 午饭计划, since the rent reminder has no account.
  QTest::newRow("plans and diary: the household's plans with what they name")
      << bit(TInOut::PlanDiary) << 0 << QDate(2024, 12, 31)
      << QStringList{"ACCOUNT:现金", "CATEGORY:餐饮", "CURRENCY:人民币", "DIARY:第一次导出", "PERSON:小明",
                     "PLAN:交房租提醒", "PLAN:午饭计划"};
  QTest::newRow("a reminder writes its account with the accounts off")
      << bit(TInOut::RemindSet) << 0 << QDate(2024, 12, 31)
      << QStringList{"ACCOUNT:美元现金", "CURRENCY:美元", "REMINDITEM:美元现金"};
}

void TestExport::sections()
{
  QFETCH(int, sections);
  QFETCH(int, account);
  QFETCH(QDate, end);
  QFETCH(QStringList, records);
  TExport exporter;
  exporter.Sections = quint16(sections);
  exporter.AccountFilter = account;
  exporter.BeginDate = QDate(2024, 1, 1);
  exporter.EndDate = end;
  const QString file = m_dir.filePath(QStringLiteral("sections.xml"));
  // The null pointer means that no window receives progress. 0 is success; the failure test below
  // gets -2.
  QCOMPARE(exporter.ExportToFile(file, nullptr), 0);
  TXmlDocument doc;
  QVERIFY(ReadDocument(file, doc));
  QCOMPARE(Records(doc), records);
}

// Books before 4.06 kept an expense budget negative: the file carries it positive. Their
// transactions are all read.
void TestExport::budgetOfOlderBook_data()
{
  QTest::addColumn<QString>("version");
  QTest::addColumn<QString>("january");
  // The stored value is the same in both rows, -100. Only the version given to the exporter
  // decides whether its sign is turned.
  QTest::newRow("4.05 negated") << "4.05" << "100";
  QTest::newRow("4.50 as stored") << "4.50" << "-100";
}

void TestExport::budgetOfOlderBook()
{
  QFETCH(QString, version);
  QFETCH(QString, january);
  TExport exporter;
  exporter.SetSection(TInOut::Budget, true);
  exporter.SetSection(TInOut::TransInfo, true);
  // BeginDate keeps its default here, which must let all five transactions through for the count
  // at the end.
  exporter.EndDate = QDate(2024, 12, 31);
  exporter.SetSourceBookVersion(version);
  const QString file = m_dir.filePath(QStringLiteral("budget.xml"));
  QCOMPARE(exporter.ExportToFile(file, nullptr), 0);
  TXmlDocument doc;
  QVERIFY(ReadDocument(file, doc));
  const TXmlElement *item = doc.Root()->Child(QStringLiteral("BUDGETS"))->Children().first()->Children().first();
  QCOMPARE(item->Get(QStringLiteral("CATEGORYNAME")), QStringLiteral("餐饮"));
  QCOMPARE(item->Get(QStringLiteral("SUM1")), january);
  // An empty month must stay "0" when the sign is turned, not become "-0".
  QCOMPARE(item->Get(QStringLiteral("SUM2")), QStringLiteral("0"));
  // the transactions of an older book are read through its own load
  QCOMPARE(doc.Root()->Child(QStringLiteral("TRANSLIST"))->ChildCount(), 5);
}

// A folder that does not exist, and a transaction that cannot be read, fail the export
// (naming the transaction); the exchange flag is cleared and an earlier file stays.
void TestExport::failureKeepsEarlierFile()
{
  TExport missing;
  missing.SelectAllSections();
  QCOMPARE(missing.ExportToFile(m_dir.filePath(QStringLiteral("nowhere/x.xml")), nullptr), -2);
  QVERIFY(!TInOut::InOutRunning());

  const QString file = m_dir.filePath(QStringLiteral("earlier.xml"));
  {
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("earlier");
  }
  // Written by SQL because the row must be one that the transaction classes cannot load. Its date
  // lies inside the exported range, so the export does meet it.
  Exec(QStringLiteral("insert into TBTransaction (ID, TransType, TDate, AcctNo1, AcctNo2) values (9001, 60, '2024-06-16', 0, 0)"));
  TExport exporter;
  exporter.SetSection(TInOut::TransInfo, true);
  exporter.BeginDate = QDate(2024, 1, 1);
  exporter.EndDate = QDate(2024, 12, 31);
  // The result is kept and the row deleted before any check, because a failing QCOMPARE leaves the
  // function and the row would then break the later exports.
  const int result = exporter.ExportToFile(file, nullptr);
  Exec(QStringLiteral("delete from TBTransaction where ID=9001"));
  QCOMPARE(result, -2);
  QVERIFY2(exporter.ErrorText().contains(QStringLiteral("9001")), qPrintable(exporter.ErrorText()));
  QVERIFY(!TInOut::InOutRunning());
  QCOMPARE(ReadAll(file), QByteArray("earlier"));
}

// While the export reads, another connection cannot change the book, so the file is one
// state of it.
void TestExport::snapshotHoldsOtherWriters()
{
  Intruder intruder(m_book->Path());
  TExport exporter;
  exporter.SetSection(TInOut::TransInfo, true);
  exporter.BeginDate = QDate(2024, 1, 1);
  exporter.EndDate = QDate(2024, 12, 31);
  QCOMPARE(exporter.ExportToFile(m_dir.filePath(QStringLiteral("snapshot.xml")), &intruder), 0);
  // This also proves that the attempt took place: without any progress message the result would
  // still be -1.
  QCOMPARE(intruder.result, SQLITE_BUSY);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBTransaction where Description='零食'")), 1);
}

void TestExport::dialogOpening()
{
  TExportDataFm form;
  for (int s = 0; s < TInOut::SectionCount; ++s)
    QVERIFY2(form.SectionBox(s)->isChecked(), qPrintable(TInOut::SectionKey(s)));
  // Month and day have no leading zeros: 1 August 2024 gives 2024年8月1日.xml.
  QCOMPARE(form.edName->text(), Settings()->DataDir() + QStringLiteral("2024年8月1日.xml"));
  QCOMPARE(form.cbAccount->itemText(0), QStringLiteral("<所有账户>"));
  // Index 0 is the entry for all accounts and findText returns -1 when nothing matches, so a real
  // account must be above 0.
  QVERIFY(form.cbAccount->findText(QStringLiteral("证券账户")) > 0);
  QCOMPARE(form.dpkBeginDate->date(), QDate(2024, 1, 1));
  QCOMPARE(form.dpkEndDate->date(), Today);
  // The form is never shown, so isVisible would be false for every child; isHidden tells that the
  // bar itself was hidden.
  QVERIFY(form.P->isHidden());
}

// Bad input shows its message on the page of its field, keeps the dialog open with what
// was typed and leaves an earlier file as it was.
void TestExport::dialogRefusals_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QDate>("begin");
  QTest::addColumn<bool>("noSections");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("page");  // the page shown with the message
  // The same path that dialogRefusals fills with "earlier" before each row, so these rows aim at a
  // file that exists.
  const QString target = m_dir.filePath(QStringLiteral("refused.xml"));
  QTest::newRow("empty file name") << "  " << QDate(2024, 1, 1) << false << "请输入导出文件名！" << 0;
  // The end date stays at its default, 1 August, so a begin of 1 September is after it.
  QTest::newRow("end before begin") << target << QDate(2024, 9, 1) << false
                                    << "请输入正确的时间段，结束日期不能小于开始日期！" << 0;
  QTest::newRow("only the hidden exchange-rate box") << target << QDate(2024, 1, 1) << true << "请至少选择一种导出数据！" << 1;
  // Linux does not let folders be created under /proc, so making the path fails whatever rights
  // the user has.
  QTest::newRow("a folder that cannot be made") << "/proc/kv-no/refused.xml" << QDate(2024, 1, 1) << false
                                                << "不能创建输入的路径，请重新输入！" << 0;
  const QString folder = m_dir.filePath(QStringLiteral("folder.xml"));
  // Made here because the data function runs before the rows do; the name then belongs to a folder
  // and cannot be opened for writing.
  QVERIFY(QDir().mkpath(folder));
  QTest::newRow("a folder of that name") << folder << QDate(2024, 1, 1) << false
                                         << "错误编号：00901\r\r创建导出文件出现错误，请重新输入导出文件名！" << 0;
}

void TestExport::dialogRefusals()
{
  QFETCH(QString, name);
  QFETCH(QDate, begin);
  QFETCH(bool, noSections);
  QFETCH(QString, message);
  QFETCH(int, page);
  const QString earlier = m_dir.filePath(QStringLiteral("refused.xml"));
  {
    QFile f(earlier);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("earlier");
  }
  ScriptedPrompter answers;
  TExportDataFm form;
  // Starts on the other page, 1 for page 0 and 0 for page 1, so the later check proves that the
  // dialog switched to the page of the bad field.
  form.RzPageControl1->setCurrentIndex(1 - page);
  form.edName->setText(name);
  form.dpkBeginDate->setDate(begin);
  if (noSections)
    for (int s = 0; s < TInOut::SectionCount; ++s)
      form.SectionBox(s)->setChecked(s == TInOut::ExchangePrice);
  QVERIFY(!form.BtnOkClick());
  // Exactly one message may appear. Rows that name the existing file must therefore be refused
  // before the question about overwriting is asked.
  QCOMPARE(answers.Texts(), QStringList{message});
  QCOMPARE(form.RzPageControl1->currentIndex(), page);
  QCOMPARE(form.edName->text(), name);
  QVERIFY(form.result() != QDialog::Accepted);
  QCOMPARE(ReadAll(earlier), QByteArray("earlier"));
}

// A name without a folder goes into the book's folder; an existing file answered No
// stays; after an export the choices are kept, after a failed one the earlier ones.
void TestExport::dialogExport()
{
  const QString inBookFolder = QFileInfo(m_book->Path()).absolutePath() + QStringLiteral("/导出.xml");
  {
    ScriptedPrompter answers;
    TExportDataFm form;
    form.edName->setText(QStringLiteral("导出.xml"));
    for (int s = 0; s < TInOut::SectionCount; ++s)
      form.SectionBox(s)->setChecked(s == TInOut::TransInfo);
    QVERIFY(form.BtnOkClick());
    QCOMPARE(answers.Texts(), QStringList{QStringLiteral("导出成功")});
    QVERIFY(ReadAll(inBookFolder).contains("TRANSLIST"));
  }
  {
    ScriptedPrompter answers;
    // The answer to the overwrite question, queued before the click that asks it.
    answers.Queue(ID::NO);
    TExportDataFm form;
    // A new dialog shows the choices that the successful export above stored.
    for (int s = 0; s < TInOut::SectionCount; ++s)
      QCOMPARE(form.SectionBox(s)->isChecked(), s == TInOut::TransInfo);
    const QByteArray before = ReadAll(inBookFolder);
    form.edName->setText(inBookFolder);
    // A change made in a run that is then declined; it must not be among the stored choices.
    form.SectionBox(TInOut::Person)->setChecked(true);
    QVERIFY(!form.BtnOkClick());
    QCOMPARE(answers.Texts(), QStringList{QStringLiteral("文件已经存在，是否覆盖？")});
    QCOMPARE(ReadAll(inBookFolder), before);
  }
  {
    ScriptedPrompter answers;
    TExportDataFm form;
    form.SectionBox(TInOut::Person)->setChecked(true);
    // A name not used before, so no overwrite question comes and the failure is the only message.
    form.edName->setText(m_dir.filePath(QStringLiteral("bad.xml")));
    Exec(QStringLiteral("insert into TBTransaction (ID, TransType, TDate, AcctNo1, AcctNo2) values (9002, 60, '2024-06-16', 0, 0)"));
    // True although the export fails: unlike the refusals, a failed export does not keep the
    // dialog open.
    QVERIFY(form.BtnOkClick());
    Exec(QStringLiteral("delete from TBTransaction where ID=9002"));
    QCOMPARE(answers.Texts().size(), 1);
    QVERIFY2(answers.Texts().first().contains(QStringLiteral("导出失败！")), qPrintable(answers.Texts().first()));
    QVERIFY(answers.Texts().first().contains(QStringLiteral("9002")));
  }
  TExportDataFm again;
  // Person was ticked in both the declined and the failed run, so finding it clear shows that
  // neither of them replaced the choices of the first export.
  QVERIFY(!again.SectionBox(TInOut::Person)->isChecked());
  QVERIFY(again.SectionBox(TInOut::TransInfo)->isChecked());
  // This file lies in the book's folder, not in m_dir, so it has to be removed here.
  QFile::remove(inBookFolder);
}

// The bar's done parts count on when a section sets a new total, in the dialog and in the
// progress window.
void TestExport::dialogProgressCountsOn()
{
  TExportDataFm form;
  ShowProgress(1, 0);
  // Messages go to the dialog alone; the checks on the progress window show that the counts reach
  // it as well.
  const auto send = [&form](int msg, int w) { SendKvMessage(&form, msg, w); };
  send(KvMsg::ImportTotal, 3);
  for (int i = 0; i < 3; ++i)
    send(KvMsg::ImportStep, 0);
  send(KvMsg::ImportTotal, 2);  // a section shorter than what is done
  send(KvMsg::ImportStep, 0);
  send(KvMsg::ImportStep, 0);
  send(KvMsg::ImportTotal, 10);
  send(KvMsg::ImportStep, 0);
  // A total of 0 changes nothing. The steps add up as 3, then 5, then 6, and the last real total,
  // 10, remains.
  send(KvMsg::ImportTotal, 0);
  QCOMPARE(form.ProgressDone(), 6);
  QCOMPARE(form.ProgressTotal(), 10);
  QCOMPARE(form.P->value(), 6);
  // the progress window shows the same
  QVERIFY(TProgressForm::Instance());
  QCOMPARE(TProgressForm::Instance()->Done(), 6);
  QCOMPARE(TProgressForm::Instance()->Total(), 10);
  // The window is a single shared instance, so it is closed before the next test runs.
  CloseProgress();
}

// The whole book as the rebuild of an old book asks for it: every section, each parent
// category before its children, the full person list without icons of persons.
void TestExport::wholeBook()
{
  // Only the file and the version are set; the request's defaults must stand for every section and
  // the full range of dates.
  TExportRequest request;
  request.file = m_dir.filePath(QStringLiteral("rebuild.xml"));
  request.sourceVersion = QStringLiteral("4.50");
  // Cleared first, so that the check after the export sees only what this export logged.
  KvTest::ClearLog();
  QCOMPARE(ExportBookToFile(request), 0);
  QCOMPARE(KvTest::ReadLog(), QString());  // nothing refused inside the snapshot
  TXmlDocument doc;
  QVERIFY(ReadDocument(request.file, doc));
  for (const char *section : {"ACCTLIST", "TRANSLIST", "PERSONS", "CURRENCYS", "CATEGORYLIST", "BUDGETS", "REMINDSET"})
    QVERIFY2(doc.Root()->Child(QString::fromLatin1(section)), section);
  QCOMPARE(doc.Root()->Child(QStringLiteral("TRANSLIST"))->ChildCount(), 5);
  // the account's own fee rates follow the book's default ones
  const QList<TXmlElement *> fees = doc.Root()->Child(QStringLiteral("TRANSFEES"))->Children();
  QCOMPARE(fees.last()->Get(QStringLiteral("NAME")), QStringLiteral("证券账户"));
  QCOMPARE(fees.last()->Children().first()->Get(QStringLiteral("YJFL")), QStringLiteral("0.0003"));
  QCOMPARE(fees.first()->Get(QStringLiteral("NAME")), QString());
  // a planned expense carries its amount negative
  const TXmlElement *plan = doc.Root()->Child(QStringLiteral("PLANS"))->Children().last();
  QCOMPARE(plan->Get(QStringLiteral("NAME")), QStringLiteral("午饭计划"));
  QCOMPARE(plan->Get(QStringLiteral("ACCTNAME")), QStringLiteral("现金"));
  QCOMPARE(plan->Get(QStringLiteral("CategoryName")), QStringLiteral("餐饮"));
  QCOMPARE(plan->Get(QStringLiteral("Amount")), QStringLiteral("-30"));
  QCOMPARE(plan->Get(QStringLiteral("TransType")), QStringLiteral("2"));
  QStringList seen;
  for (const TXmlElement *c : doc.Root()->Child(QStringLiteral("CATEGORYLIST"))->Children()) {
    const QString parent = c->Get(QStringLiteral("FNAME"));
    // A top category has an empty FNAME. Any other must find its parent's name among those already
    // read, as 午餐 must find 餐饮.
    QVERIFY2(parent.isEmpty() || seen.contains(parent), qPrintable(c->Get(QStringLiteral("NAME"))));
    seen << c->Get(QStringLiteral("NAME"));
  }
  // Makes sure that the loop above really met a child category and did not pass on top categories
  // alone.
  QVERIFY(seen.contains(QStringLiteral("午餐")));
  for (const TXmlElement *p : doc.Root()->Child(QStringLiteral("PERSONS"))->Children())
    if (p->Get(QStringLiteral("TYPE")) != u"2")
      QCOMPARE(p->Get(QStringLiteral("THEICON")), QStringLiteral("-1"));
}

// The tests create widgets, which need a QApplication and not just a core application.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestExport>(argc, argv);
}
#include "tst_export.moc"
