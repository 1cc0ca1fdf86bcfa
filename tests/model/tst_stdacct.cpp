/*
 * Drives TStdAcct and its kinds through load, save, delete, write-off and reactivation against a
 * real SQLite book, then compares the object, the tables and the announcements with what is
 * expected. Each test builds its own TemplateBook before touching accounts, sets up rows with the
 * helpers below or raw SQL, and reads the result back with Count or a fresh CreateByID. The hooks
 * set in init record navigation refreshes and dictionary changes in members of the test class, and
 * cleanup takes them out again. A test that checks balances must load the balance cache after
 * inserting its statements.
 */
#include "AcctName.h"
#include "AcctNotify.h"
#include "AcctObjBalance.h"
#include "BookContext.h"
#include "Clock.h"
#include "Gbk.h"
#include "KvTest.h"
#include "Prompt.h"
#include "Secrets.h"
#include "StdAcct.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

namespace {
using KvTest::Count;

using KvTest::Exec;

// Goes through the real Save, so the detail, state and relation rows come into being as in the
// program. A refused save gives 0, which callers can test with QVERIFY. The currency is set to 1
// because most kinds start with 0, and 1 is also the object that Row and CachedSum use.
int NewAcct(const QString &name, int kind = akCash, int cashAcct = 0, const QStringList &groups = {})
{
  auto a = TStdAcct::CreateByKind(kind);
  a->Name = name;
  a->CAcct = cashAcct;
  a->CurrType = 1;
  a->GroupIDs = groups;
  return a->Save() ? a->ID : 0;
}

// One statement row of a transaction, the amount in whole units that AddTrans turns into Money.
// Tests give account -1 to the side of a transaction that belongs to no account.
struct Row {
  int acct;
  qint64 amount;
  int object = 1;
};

// A transaction of the book (store ""), the archive ("Old") or the plans ("Plan").
int AddTrans(const QString &store, int acct1, int acct2, const QList<Row> &rows, const QDate &date = QDate(2024, 1, 10))
{
  TKvQuery q;
  // The store name is spliced into the table names, so one body fills TBTransaction,
  // TBOldTransaction and TBPlanTransaction with their statement tables. The rows go in by plain
  // SQL, past TStdAcct.
  q.ExecSQL(QStringLiteral("insert into TB%1Transaction (TransType,TDate,AcctNo1,AcctNo2) values (1,?,?,?)").arg(store),
            {date, acct1, acct2});
  // Taken before the loop, since the statement inserts there would replace the last insert id.
  const int id = int(q.LastInsertId());
  for (const Row &r : rows)
    q.ExecSQL(QStringLiteral("insert into TB%1Statement (TransID,AcctID,TransObjectID,Amount,Cost,TransDate) "
                             "values (?,?,?,?,0,?)").arg(store),
              {id, r.acct, r.object, Money::FromInt(r.amount), date});
  return id;
}

// EndFlag starts at 0, which lets writeOffAndReactivate see which schedules were ended. A
// planTrans of 0 means the schedule hangs on the account alone, with no planned transaction.
int AddSchedule(int acct, int planTrans)
{
  TKvQuery q;
  q.ExecSQL(QStringLiteral("insert into TBSchedule (AcctID,Type,PlanTransId,EndFlag) values (?,3,?,0)"), {acct, planTrans});
  return int(q.LastInsertId());
}

// The book context owns the cache until FreeAll in cleanup, so the reference stays good for the
// rest of the test. Reload takes in the statements stored at that moment; rows that AddTrans
// inserts later are not in it.
TAcctObjBalance &LoadedBalanceCache()
{
  auto &cache = BookContext::Install(std::make_unique<TAcctObjBalance>());
  cache.Reload();
  return cache;
}

// Gives zero both for a missing item and for an item whose sum is zero; where the difference
// matters, a test asks FindItem itself. A cache must be installed first, as the pointer is used
// unchecked.
Money CachedSum(int acct)
{
  const TAcctObjBalanceItem *item = AcctObjBalance()->FindItem(acct, 1);
  return item ? item->LastSum : Money();
}

// A kind with a table of its own, as the kinds plug into the base: the credit
// limit row, written inside the account's work.
class TLimitAcct : public TStdAcct {
public:
  TLimitAcct() : TStdAcct(akCreditCard) {}
  Money Limited;

protected:
  // A missing row is no failure: the limit then reads as zero and the load goes on. Only a query
  // that cannot be opened gives false.
  bool LoadOwnRow() override
  {
    TKvQuery q;
    if (!q.OpenSQL(QStringLiteral("select Limited from TBCreditCardAcct where AcctID=?"), {ID}))
      return false;
    Limited = q.Eof() ? Money() : q.FieldByName(QStringLiteral("Limited")).AsCurrency();
    return true;
  }
  // Needs the final ID, so for a new account it has to run after the base row was inserted.
  // Returning false makes the whole Save fail and takes the base rows back, as
  // kindRowJoinsTheAccountsWork shows.
  bool SaveOwnRow() override
  {
    TKvQuery q;
    if (q.HasRows(QStringLiteral("select * from TBCreditCardAcct where AcctID=?"), {ID}))
      return q.ExecSQL(QStringLiteral("update TBCreditCardAcct set Limited=? where AcctID=?"), {Limited, ID});
    return q.ExecSQL(QStringLiteral("insert into TBCreditCardAcct (AcctID,Limited) values (?,?)"), {ID, Limited});
  }
};
}

// Qt Test runs the private slots in the order declared, takes a slot ending in _data as the row
// source of the test named before it, and calls init and cleanup around every row, not just around
// every test.
class TestStdAcct : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void everyStatementPrepares();
  void roundTrip_data();
  void roundTrip();
  void secondSaveUpdatesInPlace();
  void bankPasswordIsNeverDropped_data();
  void bankPasswordIsNeverDropped();
  void duplicateName_data();
  void duplicateName();
  void duplicateNameOnUpdate();
  void cashAccountOfItselfIsDropped();
  void namesAreCutInGbkBytes();
  void deleteCascades();
  void writeOffAndReactivate_data();
  void writeOffAndReactivate();
  void notifier_data();
  void notifier();
  void failingStatementLeavesNothing_data();
  void failingStatementLeavesNothing();
  void kindRowJoinsTheAccountsWork();
  void smallQueries();
  void finishedIsWrittenOnlyBySetFinished();
  void balancesFromStatements();

private:
  // Refreshes since init, or since the test last set it to 0 to leave out those caused by its own
  // setup.
  int m_navCalls = 0;
  // Once set it stays set until the next init, so one check at the end of a test covers all
  // refreshes before it.
  bool m_navInsideWork = false;
  // Dictionary entries in the order they were announced; m_put.last() is the latest state told to
  // listeners.
  QList<TAcctDicEntry> m_put;
  QList<int> m_removed;
};

void TestStdAcct::init()
{
  KvTest::ClearLog();
  m_navCalls = 0;
  m_navInsideWork = false;
  m_put.clear();
  m_removed.clear();
  // The hook captures this and is held outside the test object, so it must not outlive the test;
  // cleanup resets it.
  SetAcctNavRefreshHook([this] {
    ++m_navCalls;
    // The depth is looked at during the call itself. A refresh inside an open transaction would
    // show rows that a later rollback can still take away.
    if (CurrentConnection() && CurrentConnection()->TransactionDepth() > 0)
      m_navInsideWork = true;
  });
  SetAcctDictionaryHooks([this](const TAcctDicEntry &e) { m_put.append(e); }, [this](int id) { m_removed.append(id); });
}

// Qt Test calls this even when a check has failed and left the test early, so neither the exchange
// flag set by notifier nor an installed cache reaches the next row.
void TestStdAcct::cleanup()
{
  SetAcctNavRefreshHook(nullptr);
  SetAcctDictionaryHooks(nullptr, nullptr);
  SetExchangeRunning(false);
  BookContext::FreeAll();
}

void TestStdAcct::everyStatementPrepares()
{
  KvTest::TemplateBook book;
  QStringList failures;
  // The floor of 30 keeps the test from passing on nothing: if the prefix matched no statement,
  // the failure list would be empty as well.
  QVERIFY(KvTest::PrepareCatalogued(book.Connection(), &failures, {"StdAcct.h:"}) > 30);
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

void TestStdAcct::roundTrip_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("defaultName");
  QTest::addColumn<int>("defaultCurrency");
  // Ordered by kind and read with index kind - 1, so kind 1 has the first name. A new kind needs
  // its name here at the matching place, or the loop reads past the end.
  const char *names[] = {"我的现金", "我的活期", "我的信用卡", "我的个人支票", "我的定期存款", "我的借贷款账户", "我的资产",
                         "我的股票", "我的国债", "我的开放式基金", "我的物品", "我的外汇", "我的保险"};
  // Two kinds, akNMarketDebt and akOpenFund, are expected to start with currency 1, the rest with
  // 0.
  for (int kind = AcctKindFirst; kind <= AcctKindLast; ++kind)
    QTest::newRow(qPrintable(TStdAcct::AcctTypeName(kind)))
        << kind << QString::fromUtf8(names[kind - 1]) << (kind == akNMarketDebt || kind == akOpenFund ? 1 : 0);
}

void TestStdAcct::roundTrip()
{
  QFETCH(int, kind);
  QFETCH(QString, defaultName);
  QFETCH(int, defaultCurrency);
  KvTest::TemplateBook book;
  // Saved first so that the link below points to a stored account. It also accounts for the first
  // of the two dictionary entries counted later.
  const int cash = NewAcct(QStringLiteral("零钱"));

  auto a = TStdAcct::CreateByKind(kind);
  QVERIFY(a);
  QCOMPARE(a->AcctType, kind);
  QCOMPARE(a->Name, defaultName);
  QCOMPARE(a->CurrType, defaultCurrency);
  QCOMPARE(a->ID, 0);
  // The blanks around the name are deliberate: Save trims them, and the reloaded name is compared
  // with the trimmed text.
  a->Name = QStringLiteral("  账户 %1 ").arg(kind);
  a->Description = QStringLiteral("工资卡");
  a->CAcct = cash;
  a->CurrType = 2;
  a->Owner = 5;
  a->HideFlag = true;
  a->Detail.InstitutionID = 7;
  a->Detail.BankID = 3;
  a->Detail.SetAcctNo(QStringLiteral("6222 0001"));
  a->Detail.SetCardNo(QStringLiteral("4367 4200"));
  a->Detail.SetClientNo(QStringLiteral("C-19"));
  a->Detail.Rate = 2.875;
  a->Detail.SetContact(QStringLiteral("王经理"));
  a->Detail.SetTele(QStringLiteral("010-5555"));
  a->Detail.IsOnline = true;
  a->Detail.SetPassword(QStringLiteral("s3cret!"));
  a->Detail.SetNote(QStringLiteral("网银"));
  a->State.LastDownloadDate = Clock::Wall(QDate(2024, 3, 5), QTime(14, 30, 15));
  a->State.OnlineBalance = Money::FromRaw(12345678);
  a->GroupIDs = {QStringLiteral("3"), QStringLiteral("7")};
  QVERIFY(a->Save());
  QVERIFY(a->ID > cash);
  // Save turns a new object into a loaded one, which Delete and WriteOff require.
  QVERIFY(a->Loaded);

  TKvQuery q;
  // Reads the column directly, because loading through TStdAcct would hand back the plain password
  // and hide the stored form.
  const QString stored = q.GetValue(QStringLiteral("select Password from TBAcctDetail where AcctID=?"),
                                    QStringLiteral("Password"), {a->ID});
  QVERIFY(!stored.contains(QLatin1String("s3cret")));
  QVERIFY(Secrets::IsProtected(stored));

  // A second object, filled from the tables alone, so that no value can pass merely by having
  // stayed in a's memory.
  auto b = TStdAcct::CreateByID(a->ID);
  QVERIFY(b);
  QCOMPARE(b->ID, a->ID);
  QCOMPARE(b->AcctType, kind);
  QCOMPARE(b->Name, QStringLiteral("账户 %1").arg(kind));
  QCOMPARE(b->Description, a->Description);
  QCOMPARE(b->CAcct, cash);
  QCOMPARE(b->CurrType, 2);
  QCOMPARE(b->Owner, 5);
  QCOMPARE(b->HideFlag, true);
  QCOMPARE(b->IsWrittenOff(), false);
  QCOMPARE(b->GroupIDs, a->GroupIDs);
  QCOMPARE(b->Detail.InstitutionID, 7);
  QCOMPARE(b->Detail.BankID, 3);
  QCOMPARE(b->Detail.AcctNo(), a->Detail.AcctNo());
  QCOMPARE(b->Detail.CardNo(), a->Detail.CardNo());
  QCOMPARE(b->Detail.ClientNo(), a->Detail.ClientNo());
  QCOMPARE(b->Detail.Rate, 2.875);
  QCOMPARE(b->Detail.Contact(), a->Detail.Contact());
  QCOMPARE(b->Detail.Tele(), a->Detail.Tele());
  QCOMPARE(b->Detail.IsOnline, true);
  QCOMPARE(b->Detail.Password(), QStringLiteral("s3cret!"));
  QCOMPARE(b->Detail.Note(), a->Detail.Note());
  QCOMPARE(b->State.LastDownloadDate, a->State.LastDownloadDate);
  QCOMPARE(b->State.OnlineBalance, a->State.OnlineBalance);

  // The dictionary got the entry: hidden, with a linked cash account.
  QCOMPARE(m_put.size(), 2);
  const TAcctDicEntry &e = m_put.last();
  QCOMPARE(e.ID, a->ID);
  QCOMPARE(e.KindText, QString::number(kind));
  QCOMPARE(e.CurrencyText, QStringLiteral("2"));
  QCOMPARE(e.NoLinkedCash, false);
  QCOMPARE(e.Hidden, true);

  // Deleting works for every kind and leaves the other account alone.
  QVERIFY(b->Delete());
  QVERIFY(!TStdAcct::AcctExists(a->ID));
  QVERIFY(TStdAcct::AcctExists(cash));
}

void TestStdAcct::bankPasswordIsNeverDropped_data()
{
  QTest::addColumn<QString>("keyFile");  // what stands at the key file's place
  QTest::addColumn<QString>("password");
  QTest::addColumn<bool>("saved");
  // The saved column is the expected result of Save: false where a password is set but no usable
  // key can be had.
  QTest::newRow("damaged key file") << "damaged" << "s3cret!" << false;
  QTest::newRow("a folder in the key file's place") << "folder" << "s3cret!" << false;
  QTest::newRow("no password needs no key") << "folder" << "" << true;
}

void TestStdAcct::bankPasswordIsNeverDropped()
{
  QFETCH(QString, keyFile);
  QFETCH(QString, password);
  QFETCH(bool, saved);
  KvTest::TemplateBook book;
  // Storing a first password gives the test a protected value to compare with later and brings the
  // key file into being, which is then removed and replaced.
  const int id = NewAcct(QStringLiteral("活期"), akCurrent);
  {
    auto a = TStdAcct::CreateByID(id);
    a->Detail.SetPassword(QStringLiteral("old"));
    QVERIFY(a->Save());
  }
  const QString stored = TKvQuery().GetValue(QStringLiteral("select Password from TBAcctDetail where AcctID=?"),
                                             QStringLiteral("Password"), {id});
  QVERIFY(Secrets::IsProtected(stored));
  QVERIFY(QFile::remove(Secrets::KeyFilePath()));
  if (keyFile == u"damaged") {
    QFile f(Secrets::KeyFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Three bytes do not make a key file. The QFile goes out of scope at the end of this branch,
    // which flushes and closes it before the save looks at it.
    f.write("abc");
  } else {
    // Makes a directory at the very path of the key file, so the path exists but cannot be opened
    // as a file.
    QVERIFY(QDir().mkpath(Secrets::KeyFilePath()));
  }
  // Emptied here so that the entry counted below can only come from the load and save that follow.
  KvTest::ClearLog();
  ScriptedPrompter p;
  // The name is changed along with the password. Were the save to go on without the password, the
  // new name would be found in the table.
  auto a = TStdAcct::CreateByID(id);
  a->Name = QStringLiteral("活期存款");
  a->Detail.SetPassword(password);
  QCOMPARE(a->Save(), saved);
  if (!saved) {
    QCOMPARE(p.requests.size(), 1);
    QVERIFY(p.requests[0].text.contains(QStringLiteral("网上银行密码不能保存")));
    QCOMPARE(KvTest::LogEntryCount(), 1);
    // Nothing of the save was written: the old password and name stay.
    QCOMPARE(TKvQuery().GetValue(QStringLiteral("select Password from TBAcctDetail where AcctID=?"),
                                 QStringLiteral("Password"), {id}),
             stored);
    QCOMPARE(TStdAcct::GetAcctName(id), QStringLiteral("活期"));
  } else {
    QVERIFY(p.requests.isEmpty());
    QCOMPARE(TStdAcct::GetAcctName(id), QStringLiteral("活期存款"));
  }
  // The obstacle is removed so that a later test storing a password can get a key again. A folder
  // and a file need different calls.
  if (keyFile == u"folder")
    QVERIFY(QDir(Secrets::KeyFilePath()).removeRecursively());
  else
    QVERIFY(QFile::remove(Secrets::KeyFilePath()));
}

void TestStdAcct::secondSaveUpdatesInPlace()
{
  KvTest::TemplateBook book;
  const int id = NewAcct(QStringLiteral("活期"), akCurrent, 0, {QStringLiteral("1"), QStringLiteral("2")});
  auto a = TStdAcct::CreateByID(id);
  a->Name = QStringLiteral("活期存款");
  a->GroupIDs = {QStringLiteral("2")};
  a->Detail.SetPassword(QStringLiteral("neu"));
  QVERIFY(a->Save());
  QCOMPARE(a->ID, id);
  // Still one row in each table, so the second save updated the rows and did not insert new ones
  // beside them.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdAcct")), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctDetail where AcctID=?"), {id}), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctState where AcctID=?"), {id}), 1);
  // Count hands back the first column of the first row, so it also serves to read a single value.
  // Group 2 found here and one row counted next prove that group 1 was taken out.
  QCOMPARE(Count(QStringLiteral("select GroupID from TBAcctRelation where AcctID=?"), {id}), 2);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctRelation where AcctID=?"), {id}), 1);
  QCOMPARE(TStdAcct::GetAcctName(id), QStringLiteral("活期存款"));
  QCOMPARE(TStdAcct::CreateByID(id)->Detail.Password(), QStringLiteral("neu"));
  // A non-numeric group id is refused before anything is written.
  a->GroupIDs = {QStringLiteral("x")};
  // Changed together with the bad group so that a partly written save would show in the stored
  // name.
  a->Name = QStringLiteral("别名");
  QVERIFY(!a->Save());
  QCOMPARE(TStdAcct::GetAcctName(id), QStringLiteral("活期存款"));
}

void TestStdAcct::duplicateName_data()
{
  QTest::addColumn<QString>("existing");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("refusal");
  const QString dup = QStringLiteral("账户%1已存在！");
  QTest::newRow("same name") << "工资卡" << "工资卡" << false << dup.arg("工资卡");
  // The comparison ignores the case of Latin letters, and the refusal quotes the name as typed,
  // not as stored.
  QTest::newRow("Latin letters in other case") << "Savings" << "SAVINGS" << false << dup.arg("SAVINGS");
  QTest::newRow("blanks trimmed first") << "储蓄" << "  储蓄 " << false << dup.arg("储蓄");
  QTest::newRow("another name") << "Savings" << "Savings 2" << true << "";
  QTest::newRow("blanks only") << "储蓄" << "   " << false << "账户名称不能为空！";
  // The ideographic space U+3000 and the tab count as blanks too, so a name made of them is empty
  // after trimming.
  QTest::newRow("ideographic blanks only") << "储蓄" << "\u3000\u3000\t" << false << "账户名称不能为空！";
  QTest::newRow("empty") << "储蓄" << "" << false << "账户名称不能为空！";
  // Cut to 100 GBK bytes the typed name is the other account's.
  const QString longName = QString(99, u'a');
  // 99 letters and a two-byte character make 101 GBK bytes. A cut at 100 would split the
  // character, so it goes as a whole, and the 99 letters left equal the existing name. The check
  // for duplicates therefore has to look at the trimmed and cut name.
  QTest::newRow("another name until cut to its length")
      << longName << longName + QStringLiteral("中") << false << dup.arg(longName);
}

void TestStdAcct::duplicateName()
{
  QFETCH(QString, existing);
  QFETCH(QString, name);
  QFETCH(bool, accepted);
  QFETCH(QString, refusal);
  KvTest::TemplateBook book;
  QVERIFY(NewAcct(existing));
  // Taken after the existing account was saved, so only the save under test can move it: by one
  // when accepted, by nothing when refused.
  const int version = DataVersion();
  auto a = TStdAcct::CreateByKind(akCurrent);
  a->Name = name;
  a->Detail.SetAcctNo(QStringLiteral("1"));
  // The check the windows run before a save refuses what the save refuses, in their words.
  const TAcctNameTexts texts{QStringLiteral("empty"), QStringLiteral("taken")};
  const QString why = accepted ? QString() : refusal.startsWith(QStringLiteral("账户名称不能为空")) ? texts.Empty : texts.Taken;
  QCOMPARE(AcctNameRefusal(*a, name, texts), why);
  QCOMPARE(a->Save(), accepted);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdAcct")), accepted ? 2 : 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctDetail")), accepted ? 2 : 1);
  QCOMPARE(DataVersion(), accepted ? version + 1 : version);
  if (!accepted) {
    // A refused new account keeps ID 0 and so still counts as new.
    QCOMPARE(a->ID, 0);
    QVERIFY(KvTest::ReadLog().contains(refusal));
  }
}

void TestStdAcct::duplicateNameOnUpdate()
{
  KvTest::TemplateBook book;
  NewAcct(QStringLiteral("甲"));
  const int id = NewAcct(QStringLiteral("乙"));
  auto a = TStdAcct::CreateByID(id);
  a->Name = QStringLiteral("甲");
  a->Description = QStringLiteral("改");
  QVERIFY(!a->Save());
  QCOMPARE(TStdAcct::GetAcctName(id), QStringLiteral("乙"));
  // The duplicate check has to leave out the account's own row, or no stored account could be
  // saved under its present name. The description set before the refusal is still in the object
  // and is written now.
  a->Name = QStringLiteral("乙");  // its own, unchanged name
  QVERIFY(a->Save());
  QCOMPARE(TStdAcct::CreateByID(id)->Description, QStringLiteral("改"));
}

void TestStdAcct::cashAccountOfItselfIsDropped()
{
  KvTest::TemplateBook book;
  auto a = TStdAcct::CreateByID(NewAcct(QStringLiteral("股票"), akSecurity));
  // An account cannot be its own cash account. Save corrects the field in the object as well as in
  // the row, and both are checked.
  a->CAcct = a->ID;
  QVERIFY(a->Save());
  QCOMPARE(a->CAcct, 0);
  QCOMPARE(Count(QStringLiteral("select CAcct from TBStdAcct where ID=?"), {a->ID}), 0);
}

void TestStdAcct::namesAreCutInGbkBytes()
{
  KvTest::TemplateBook book;
  // 120 bytes whose 100th byte is the first half of a Chinese character.
  const QString text = QString(99, u'a') + QStringLiteral("中") + QString(19, u'b');
  QCOMPARE(Gbk::ByteLength(text), 120);
  auto a = TStdAcct::CreateByKind(akCash);
  a->Name = text;
  a->Description = text;
  QVERIFY(a->Save());
  auto b = TStdAcct::CreateByID(a->ID);
  QCOMPARE(b->Name, QString(99, u'a'));
  QCOMPARE(b->Description, QString(99, u'a'));
}

void TestStdAcct::deleteCascades()
{
  KvTest::TemplateBook book;
  const int a = NewAcct(QStringLiteral("信用卡A"), akCreditCard, 0, {QStringLiteral("1")});
  const int b = NewAcct(QStringLiteral("现金B"), akCash, 0, {QStringLiteral("1")});
  const int c = NewAcct(QStringLiteral("信用卡C"), akCreditCard);
  // The credit card kind writes its limit row itself.
  Exec(QStringLiteral("update TBCreditCardAcct set Limited=AcctID where AcctID in (?,?)"), {a, c});
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCreditCardAcct")), 2);
  // Account a shares t1 with b and t3 with c. The transaction between these two belongs to b alone
  // and must survive; the planned and archived ones follow the same pattern.
  const int t1 = AddTrans(QString(), a, b, {{a, -100}, {b, 100}});
  AddTrans(QString(), b, 0, {{b, -30}, {-1, 30}});
  const int t3 = AddTrans(QString(), c, a, {{c, -50}, {a, 50}});
  const int p1 = AddTrans(QStringLiteral("Plan"), b, a, {{b, -10}, {a, 10}});
  const int p2 = AddTrans(QStringLiteral("Plan"), b, 0, {{b, -5}, {-1, 5}});
  // The first schedule is a's own. The second is b's, but its plan p1 moves money to a, so it has
  // to go with that plan. The third has nothing to do with a and stays.
  AddSchedule(a, 0);
  AddSchedule(b, p1);
  const int s3 = AddSchedule(b, p2);
  AddTrans(QStringLiteral("Old"), a, b, {{a, -7}, {b, 7}});
  AddTrans(QStringLiteral("Old"), b, 0, {{b, -3}, {-1, 3}});
  Exec(QStringLiteral("insert into TBAcctTransFee (AcctID) values (?),(?)"), {a, b});
  // Kinds 1 and 2 name accounts; 3 and 4 name securities and funds, whose id may equal a.
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType,ObjectID) values (1,?),(2,?),(3,?),(4,?),(1,?)"),
       {a, a, a, a, b});
  // Loaded once all statements are in: b has 100 - 30 = 70 and c has -50.
  auto &cache = LoadedBalanceCache();
  QCOMPARE(CachedSum(b), Money::FromInt(70));
  QCOMPARE(CachedSum(c), Money::FromInt(-50));
  const int version = DataVersion();

  auto acct = TStdAcct::CreateByID(a);
  QVERIFY(acct->Delete());
  // A successful delete clears the loaded state, so the second call is refused and adds nothing to
  // the counts checked at the end.
  QVERIFY(!acct->Delete());  // no longer loaded

  const QList<QPair<const char *, int>> left = {
      {"select count(*) from TBStdAcct where ID=?", 0},
      {"select count(*) from TBAcctDetail where AcctID=?", 0},
      {"select count(*) from TBAcctState where AcctID=?", 0},
      {"select count(*) from TBCreditCardAcct where AcctID=?", 0},
      {"select count(*) from TBAcctRelation where AcctID=?", 0},
      {"select count(*) from TBSchedule where AcctID=?", 0},
      {"select count(*) from TBAcctTransFee where AcctID=?", 0},
      {"select count(*) from TBRemindSetting where ObjectID=? and RemindType in (1,2)", 0},
      {"select count(*) from TBRemindSetting where ObjectID=?", 2},
      {"select count(*) from TBStatement where AcctID=?", 0},
      {"select count(*) from TBPlanStatement where AcctID=?", 0},
      {"select count(*) from TBOldStatement where AcctID=?", 0},
  };
  // What is left of a itself. Four of the five reminders carry its id; those of kinds 1 and 2 go
  // and the other two stay, which gives the one expected 2. The SQL text is the failure message,
  // so a mismatch names its table.
  for (const auto &[sql, expected] : left)
    QVERIFY2(Count(QString::fromLatin1(sql), {a}) == expected, sql);
  // Whole transactions go, the other accounts' rows of them included; nothing else.
  const QList<QPair<const char *, int>> whole = {
      {"select count(*) from TBStdAcct", 2},
      {"select count(*) from TBTransaction", 1},
      {"select count(*) from TBStatement", 2},
      {"select count(*) from TBPlanTransaction", 1},
      {"select count(*) from TBPlanStatement", 2},
      {"select count(*) from TBOldTransaction", 1},
      {"select count(*) from TBOldStatement", 2},
      {"select count(*) from TBSchedule", 1},
      {"select count(*) from TBCreditCardAcct", 1},
      {"select count(*) from TBAcctRelation", 1},
      {"select count(*) from TBAcctTransFee", 1},
      {"select count(*) from TBAcctDetail", 2},
      {"select count(*) from TBAcctState", 2},
      {"select count(*) from TBRemindSetting", 3},
  };
  // Totals over all accounts. In each store only b's own transaction with its two rows is left.
  // Three reminders remain: kinds 3 and 4 with a's id, and the one for b.
  for (const auto &[sql, expected] : whole)
    QVERIFY2(Count(QString::fromLatin1(sql)) == expected, sql);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStatement where TransID in (?,?)"), {t1, t3}), 0);
  QCOMPARE(Count(QStringLiteral("select ID from TBSchedule")), s3);

  // The cache follows: a's items go, b and c lose the transfers.
  QCOMPARE(cache.ItemsOfAcct(a).size(), 0);
  // 70 less the 100 that came from a with t1.
  QCOMPARE(CachedSum(b), Money::FromInt(-30));
  // t3 was the only transaction of c, so its item is removed and not kept with a zero sum.
  // CachedSum could not tell the two apart.
  QVERIFY(!cache.FindItem(c, 1));
  // One step for the whole delete, however many tables it clears.
  QCOMPARE(DataVersion(), version + 1);
  QCOMPARE(m_removed, QList<int>{a});
  QCOMPARE(m_navCalls, 4);  // three saves and the delete
  QVERIFY(!m_navInsideWork);
}

void TestStdAcct::writeOffAndReactivate_data()
{
  QTest::addColumn<bool>("hideFlag");
  QTest::newRow("shown") << false;
  QTest::newRow("hidden by its flag") << true;
}

void TestStdAcct::writeOffAndReactivate()
{
  QFETCH(bool, hideFlag);
  KvTest::TemplateBook book;
  const int a = NewAcct(QStringLiteral("A"));
  const int b = NewAcct(QStringLiteral("B"));
  AddTrans(QString(), a, b, {{a, -100}, {b, 100}});
  const int p1 = AddTrans(QStringLiteral("Plan"), b, a, {{b, -10}, {a, 10}});
  const int p2 = AddTrans(QStringLiteral("Plan"), b, 0, {{b, -5}, {-1, 5}});
  const int s1 = AddSchedule(a, 0);
  const int s2 = AddSchedule(b, p1);
  const int s3 = AddSchedule(b, p2);
  AddTrans(QStringLiteral("Old"), a, b, {{a, -7}, {b, 7}});
  Exec(QStringLiteral("insert into TBAcctTransFee (AcctID) values (?),(?)"), {a, b});
  auto acct = TStdAcct::CreateByID(a);
  // Set in the object and not saved by the test. Writing off announces the account as hidden
  // whatever this flag says; reactivating goes back to the flag.
  acct->HideFlag = hideFlag;
  // Drops the entries of the two saves above, leaving only those of WriteOff and Reactivate to
  // count.
  m_put.clear();

  QVERIFY(acct->WriteOff());
  QVERIFY(acct->IsWrittenOff());
  QCOMPARE(Count(QStringLiteral("select WriteOff from TBStdAcct where ID=?"), {a}), 1);
  // s1 belongs to a, and s2 is b's but runs plan p1, which touches a. Both are ended; s3 runs
  // without a and goes on.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBSchedule where EndFlag=1 and ID in (?,?)"), {s1, s2}), 2);
  QCOMPARE(Count(QStringLiteral("select EndFlag from TBSchedule where ID=?"), {s3}), 0);
  // The archived transaction goes whole, b's row of it included, whereas the current and planned
  // ones are kept.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBOldStatement")), 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBOldTransaction")), 0);
  // Reads the account of the first fee row, which was a's before the write-off and is b's now.
  QCOMPARE(Count(QStringLiteral("select AcctID from TBAcctTransFee")), b);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStatement")), 2);  // transactions stay
  QCOMPARE(Count(QStringLiteral("select count(*) from TBPlanStatement")), 4);
  QCOMPARE(m_put.size(), 1);
  QCOMPARE(m_put.last().Hidden, true);

  QVERIFY(acct->Reactivate());
  QVERIFY(!acct->IsWrittenOff());
  QCOMPARE(Count(QStringLiteral("select WriteOff from TBStdAcct where ID=?"), {a}), 0);
  QCOMPARE(Count(QStringLiteral("select EndFlag from TBSchedule where ID=?"), {s1}), 1);  // stays ended
  QCOMPARE(m_put.size(), 2);
  QCOMPARE(m_put.last().Hidden, hideFlag);
  QCOMPARE(m_put.last().ID, a);
}

void TestStdAcct::notifier_data()
{
  QTest::addColumn<QString>("operation");
  QTest::addColumn<bool>("exchange");
  // Each operation gets two rows, with and without a running exchange.
  for (const char *op : {"save", "delete", "write-off"}) {
    QTest::addRow("%s", op) << QString::fromLatin1(op) << false;
    QTest::addRow("%s while exchanging", op) << QString::fromLatin1(op) << true;
  }
}

void TestStdAcct::notifier()
{
  QFETCH(QString, operation);
  QFETCH(bool, exchange);
  KvTest::TemplateBook book;
  const int id = NewAcct(QStringLiteral("现金"));
  AddTrans(QString(), id, 0, {{id, 5}, {-1, -5}});
  auto acct = TStdAcct::CreateByID(id);
  // The save in NewAcct has already caused a refresh, so counting starts anew here.
  m_navCalls = 0;
  const int version = DataVersion();
  // Switched on only after the setup, so it covers the operation under test alone.
  SetExchangeRunning(exchange);
  bool ok = false;
  if (operation == QLatin1String("save"))
    ok = acct->Save();
  else if (operation == QLatin1String("delete"))
    ok = acct->Delete();
  else
    ok = acct->WriteOff();
  QVERIFY(ok);
  // A running exchange holds back the refresh of the navigation, but the data version still moves,
  // as checked below.
  QCOMPARE(m_navCalls, exchange ? 0 : 1);
  QVERIFY(!m_navInsideWork);
  QCOMPARE(DataVersion(), version + 1);
  QCOMPARE(TStdAcct::AcctExists(id), operation != QLatin1String("delete"));
}

void TestStdAcct::failingStatementLeavesNothing_data()
{
  QTest::addColumn<QString>("operation");
  QTest::addColumn<QString>("trigger");
  // The trigger column is the head of a SQL trigger. It names a statement that comes after others
  // of the same operation, so there is already something written that has to be taken back.
  QTest::newRow("new account, last row refused") << "save new" << "before insert on TBAcctRelation";
  QTest::newRow("update, state row refused") << "save" << "before update on TBAcctState";
  QTest::newRow("delete, last step refused") << "delete" << "before delete on TBRemindSetting";
  QTest::newRow("write-off, fee rates refused") << "write-off" << "before delete on TBAcctTransFee";
  QTest::newRow("reactivation refused") << "reactivate" << "before update on TBAcctDetail";
}

void TestStdAcct::failingStatementLeavesNothing()
{
  QFETCH(QString, operation);
  QFETCH(QString, trigger);
  KvTest::TemplateBook book;
  // The group, the fee row and the reminder are needed by the triggers: SQLite fires them per row,
  // so a delete that matches no row would pass and the operation would succeed.
  const int id = NewAcct(QStringLiteral("旧名"), akCash, 0, {QStringLiteral("4")});
  AddTrans(QString(), id, 0, {{id, 5}, {-1, -5}});
  const int schedule = AddSchedule(id, 0);
  Exec(QStringLiteral("insert into TBAcctTransFee (AcctID) values (?)"), {id});
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType,ObjectID) values (1,?)"), {id});
  // Done before the object is created below, so that it loads as written off.
  if (operation == QLatin1String("reactivate"))
    Exec(QStringLiteral("update TBStdAcct set WriteOff=1 where ID=?"), {id});
  auto &cache = LoadedBalanceCache();
  // Created after the setup, which would otherwise be refused itself, as the relation insert of
  // NewAcct would be. In SQLite, abort undoes only the failing statement and leaves the
  // transaction open, so the earlier statements vanish only if the account code rolls back.
  Exec(QStringLiteral("create trigger refuse %1 begin select raise(abort, 'refused'); end").arg(trigger));
  const int version = DataVersion();
  m_navCalls = 0;
  m_put.clear();

  auto acct = TStdAcct::CreateByID(id);
  bool ok = true;
  if (operation == QLatin1String("save new")) {
    acct = TStdAcct::CreateByKind(akCurrent);
    acct->Name = QStringLiteral("新账户");
    acct->GroupIDs = {QStringLiteral("4")};
    ok = acct->Save();
    // The id given by the insert must be taken back with the row, or the next Save would try to
    // update an account that does not exist.
    QCOMPARE(acct->ID, 0);
    QVERIFY(!acct->Loaded);
  } else if (operation == QLatin1String("save")) {
    acct->Name = QStringLiteral("新名");
    ok = acct->Save();
    QCOMPARE(acct->ID, id);
  } else if (operation == QLatin1String("delete")) {
    ok = acct->Delete();
    // The row is still there, so the object stays loaded and the delete can be tried again.
    QVERIFY(acct->Loaded);
  } else if (operation == QLatin1String("write-off")) {
    ok = acct->WriteOff();
    // The flag in the object has to follow the rollback, here and in the reactivation below, or
    // object and row would disagree.
    QVERIFY(!acct->IsWrittenOff());
  } else {
    ok = acct->Reactivate();
    QVERIFY(acct->IsWrittenOff());
  }
  QVERIFY(!ok);
  QVERIFY(KvTest::ReadLog().contains(QLatin1String("refused")));

  // The book is as it was.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdAcct")), 1);
  QCOMPARE(TStdAcct::GetAcctName(id), QStringLiteral("旧名"));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctDetail")), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctState")), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctRelation where AcctID=?"), {id}), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStatement where AcctID=?"), {id}), 1);
  QCOMPARE(Count(QStringLiteral("select EndFlag from TBSchedule where ID=?"), {schedule}), 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctTransFee")), 1);
  // The reactivation case started from a written-off account, so there 1 is the unchanged value.
  QCOMPARE(Count(QStringLiteral("select WriteOff from TBStdAcct where ID=?"), {id}),
           operation == QLatin1String("reactivate") ? 1 : 0);
  // Nobody heard of a change.
  QCOMPARE(DataVersion(), version);
  QCOMPARE(m_navCalls, 0);
  QVERIFY(m_put.isEmpty());
  QVERIFY(m_removed.isEmpty());
  // Only the account's own row has an item in the cache; the row of account -1 gets none, hence
  // the count of 1.
  QCOMPARE(CachedSum(id), Money::FromInt(5));
  QCOMPARE(cache.Count(), 1);
}

void TestStdAcct::kindRowJoinsTheAccountsWork()
{
  KvTest::TemplateBook book;
  NewAcct(QStringLiteral("卡"));
  TLimitAcct card;
  card.Name = QStringLiteral("卡");  // refused for its name: its own row is not written either
  card.Limited = Money::FromInt(5000);
  QVERIFY(!card.Save());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCreditCardAcct")), 0);

  // The same object can be saved after a refusal, once its name is free.
  card.Name = QStringLiteral("信用卡");
  QVERIFY(card.Save());
  TLimitAcct loaded;
  QVERIFY(loaded.Load(card.ID));
  QCOMPARE(loaded.Limited, Money::FromInt(5000));

  // The kind's row failing undoes the base rows too.
  Exec(QStringLiteral("create trigger refuse before update on TBCreditCardAcct begin select raise(abort, 'x'); end"));
  // The row of the card exists already, so SaveOwnRow takes its update branch, which is the one
  // the trigger refuses.
  loaded.Name = QStringLiteral("新卡");
  QVERIFY(!loaded.Save());
  QCOMPARE(TStdAcct::GetAcctName(card.ID), QStringLiteral("信用卡"));
  // The base delete also clears the kind's row.
  QVERIFY(loaded.Delete());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCreditCardAcct")), 0);
}

void TestStdAcct::smallQueries()
{
  KvTest::TemplateBook book;
  const int id = NewAcct(QStringLiteral("外汇"), akExchange);
  // Set behind the object's back to a value other than the 1 from NewAcct, so that GetAcctCurrency
  // is seen to read the row.
  Exec(QStringLiteral("update TBStdAcct set CurrType=3 where ID=?"), {id});
  QVERIFY(TStdAcct::AcctExists(id));
  // The book holds a single account, so the next id is certain to be unused. Missing accounts give
  // an empty name and currency 0.
  QVERIFY(!TStdAcct::AcctExists(id + 1));
  QCOMPARE(TStdAcct::GetAcctName(id), QStringLiteral("外汇"));
  QCOMPARE(TStdAcct::GetAcctName(id + 1), QString());
  QCOMPARE(TStdAcct::GetAcctCurrency(id), 3);
  QCOMPARE(TStdAcct::GetAcctCurrency(id + 1), 0);
  QCOMPARE(TStdAcct::AcctTypeName(akExchange), QStringLiteral("外汇交易账户"));
  QCOMPARE(TStdAcct::AcctTypeName(0), QString());
  // 0 and 14 lie just outside the kinds on either side; they get an empty name here and a null
  // object from CreateByKind.
  QCOMPARE(TStdAcct::AcctTypeName(14), QString());
  QVERIFY(!TStdAcct::CreateByKind(0));
  QVERIFY(!TStdAcct::CreateByKind(14));
  QVERIFY(!TStdAcct::CreateByID(id + 1));
  TStdAcct plain;
  QVERIFY(!plain.Load(id + 1));
  // An object that was never loaded refuses both operations.
  QVERIFY(!plain.Delete());
  QVERIFY(!plain.WriteOff());
  // The id alone is enough for GetAcctType, which finds the kind in the stored row although
  // nothing was loaded.
  plain.ID = id;
  QCOMPARE(plain.GetAcctType(), int(akExchange));
  // The base class takes the stored kind and saves it unchanged.
  TStdAcct base;
  QVERIFY(base.Load(id));
  QCOMPARE(base.AcctType, int(akExchange));
  QVERIFY(base.Save());
  QCOMPARE(Count(QStringLiteral("select AcctType from TBStdAcct where ID=?"), {id}), int(akExchange));
  QVERIFY(KindInMask(AcctKindBit(akSecurity) | AcctKindBit(akOpenFund), akOpenFund));
  QVERIFY(!KindInMask(1792, akExchange));
}

void TestStdAcct::finishedIsWrittenOnlyBySetFinished()
{
  KvTest::TemplateBook book;
  auto a = TStdAcct::CreateByKind(akFixedDeposit);
  a->Finished = true;  // a new account stores it
  QVERIFY(a->Save());
  auto b = TStdAcct::CreateByID(a->ID);
  QVERIFY(b->IsFinished());
  // Written through b while a still holds true in its field, so the next check can tell a read of
  // the row from a read of the field.
  QVERIFY(b->SetFinished(false));
  QVERIFY(!a->IsFinished());  // read from the row
  a->Finished = true;         // a save of a stored account leaves it alone
  QVERIFY(a->Save());
  QCOMPARE(Count(QStringLiteral("select Finished from TBStdAcct where ID=?"), {a->ID}), 0);
  QVERIFY(!TStdAcct::CreateByID(a->ID)->IsFinished());
}

void TestStdAcct::balancesFromStatements()
{
  KvTest::TemplateBook book;
  const int cash = NewAcct(QStringLiteral("资金"));
  const int stock = NewAcct(QStringLiteral("股票"), akSecurity, cash);
  const int loan = NewAcct(QStringLiteral("贷款"), akDebt, cash);
  auto s = TStdAcct::CreateByID(stock);
  // Without statements the date is null and the balance zero, not an error.
  QCOMPARE(s->LastTransDate(), QDate());
  QCOMPARE(s->CashBalanceBefore(QDate(2024, 2, 2)), Money());

  // A purchase: 100 leave the cash account in currency 1 while the stock account receives 10 of
  // object 5.
  const int t1 = AddTrans(QString(), stock, cash, {{cash, -100}, {stock, 10, 5}}, QDate(2024, 1, 10));
  const int t2 = AddTrans(QString(), cash, 0, {{cash, 30}, {-1, -30}}, QDate(2024, 2, 1));
  // The 999 are in object 2 and must stay out of each sum in currency 1.
  AddTrans(QString(), cash, 0, {{cash, 20}, {cash, 999, 2}}, QDate(2024, 2, 2));
  AddTrans(QString(), loan, 0, {{loan, 40}}, QDate(2024, 1, 20));
  // Counts the account's own rows only; the linked cash account has later ones.
  QCOMPARE(s->LastTransDate(), QDate(2024, 1, 10));
  QCOMPARE(TStdAcct::CreateByID(cash)->LastTransDate(), QDate(2024, 2, 2));
  // Before the day, on the linked cash account, in the account currency only.
  QCOMPARE(s->CashBalanceBefore(QDate(2024, 2, 2)), Money::FromInt(-70));
  // One day later they do: -70 + 20 = -50. Having no linked account, the cash account uses its own
  // rows.
  QCOMPARE(TStdAcct::CreateByID(cash)->CashBalanceBefore(QDate(2024, 2, 3)), Money::FromInt(-50));

  TKvQuery q;
  // The last day belongs to the range, so t2 of 1 February is in. The rows come from the linked
  // cash account, and the stock row in object 5 is not among them.
  QVERIFY(s->OpenDailyBalances(q, 1, QDate(2024, 1, 1), QDate(2024, 2, 1)));
  QCOMPARE(q.RecordCount(), 2);
  QCOMPARE(q.FieldByName(QStringLiteral("TransID")).AsInteger(), t1);
  QCOMPARE(q.FieldByName(QStringLiteral("IterBala")).AsCurrency(), Money::FromInt(-100));
  // An amount is split by its sign: -100 gives 0 in inc and a positive 100 in Exp, while the 30 of
  // t2 show up in inc.
  QCOMPARE(q.FieldByName(QStringLiteral("inc")).AsCurrency(), Money());
  QCOMPARE(q.FieldByName(QStringLiteral("Exp")).AsCurrency(), Money::FromInt(100));
  q.Next();
  QCOMPARE(q.FieldByName(QStringLiteral("TransID")).AsInteger(), t2);
  QCOMPARE(q.FieldByName(QStringLiteral("inc")).AsCurrency(), Money::FromInt(30));
  // A loan's rows alone, although it names a cash account.
  QVERIFY(TStdAcct::CreateByID(loan)->OpenDailyBalances(q, 1, QDate(2024, 1, 1), QDate(2024, 12, 31)));
  QCOMPARE(q.RecordCount(), 1);
  QCOMPARE(q.FieldByName(QStringLiteral("IterBala")).AsCurrency(), Money::FromInt(40));

  auto debt = TStdAcct::CreateByID(loan);
  // The balance comes from the cache and not from the statements, so it is zero until a cache is
  // installed, although the loan's row of 40 is stored.
  QCOMPARE(debt->Balance(), Money());  // no cache
  LoadedBalanceCache();
  QCOMPARE(debt->Balance(), Money::FromInt(40));
}

// The class with Q_OBJECT is defined in this source file, so the output of moc has to be included
// after it.
KV_TEST_MAIN(TestStdAcct)
#include "tst_stdacct.moc"
