/*
 * Checks that account kinds and account groups come back from the book database as they were
 * saved, and that refused or failing saves leave nothing half written. Each test opens its own
 * template book, works through the model objects, and checks them directly, after a fresh load, or
 * by counting rows in the tables. A hook installed before every test counts navigation refreshes
 * and notes whether one came inside an open transaction. That hook and the exchange flag are
 * global, so both are reset after every test.
 */
#include "AcctKinds.h"
#include "BookContext.h"
#include "KvTest.h"

#include <typeinfo>

namespace {
using KvTest::Exec;

using KvTest::Count;

// Saves an account in currency 1 and returns its ID, or 0 when the save is refused. Group IDs are
// passed as text, the form GroupIDs holds.
int NewAcct(const QString &name, int kind = akCash, const QStringList &groups = {})
{
  auto a = TStdAcct::CreateByKind(kind);
  a->Name = name;
  a->CurrType = 1;
  a->GroupIDs = groups;
  return a->Save() ? a->ID : 0;
}

// Names the runtime class by trying one cast after another. A dynamic_cast also matches derived
// classes, so a class derived from another in this list has to be tried before its parent. "base"
// means no cast matched.
QString ClassOf(const TStdAcct &acct)
{
  if (dynamic_cast<const TCashAcct *>(&acct)) return QStringLiteral("cash");
  if (dynamic_cast<const TCurrentAcct *>(&acct)) return QStringLiteral("current");
  if (dynamic_cast<const TCreditCardAcct *>(&acct)) return QStringLiteral("credit card");
  if (dynamic_cast<const TCheckAcct *>(&acct)) return QStringLiteral("cheque");
  if (dynamic_cast<const TNMarketDebtAcct *>(&acct)) return QStringLiteral("bond");
  if (dynamic_cast<const TOpenFundAcct *>(&acct)) return QStringLiteral("fund");
  if (dynamic_cast<const TPracAcct *>(&acct)) return QStringLiteral("goods");
  if (dynamic_cast<const TExchangeAcct *>(&acct)) return QStringLiteral("exchange");
  return QStringLiteral("base");
}
}

class TestAcctKinds : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void kindsHaveTheirClass_data();
  void kindsHaveTheirClass();
  void creditLimitRoundTrip();
  void refusedCardLeavesNoLimitRow();
  void failingLimitRowTakesTheAccountBack();
  void groupMembers();
  void deletingAGroupKeepsItsAccounts();
  void groupDetails();
  void onlineGroupInstitution_data();
  void onlineGroupInstitution();
  void groupNames();

private:
  // Refreshes since init; a test that needs a later starting point takes its own copy first.
  int m_navCalls = 0;
  // Stays true once any refresh has run while a transaction was open.
  bool m_navInsideWork = false;
};

void TestAcctKinds::init()
{
  m_navCalls = 0;
  m_navInsideWork = false;
  // The hook captures this object and asks the current connection for its depth, so it may only
  // fire while a book is open.
  SetAcctNavRefreshHook([this] {
    ++m_navCalls;
    m_navInsideWork |= CurrentConnection()->TransactionDepth() > 0;
  });
}

// Runs after a failed test too, which matters because a failing check returns from the test at
// once. The test's book is a local and is already gone when the remaining book context is freed
// here.
void TestAcctKinds::cleanup()
{
  SetAcctNavRefreshHook(nullptr);
  SetExchangeRunning(false);
  BookContext::FreeAll();
}

// The currency column is what a new account of the kind starts with: 1 for bonds and funds, 0 for
// the other kinds listed.
void TestAcctKinds::kindsHaveTheirClass_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("cls");
  QTest::addColumn<int>("currency");
  QTest::newRow("1") << int(akCash) << QStringLiteral("cash") << 0;
  QTest::newRow("2") << int(akCurrent) << QStringLiteral("current") << 0;
  QTest::newRow("3") << int(akCreditCard) << QStringLiteral("credit card") << 0;
  QTest::newRow("4") << int(akCheck) << QStringLiteral("cheque") << 0;
  QTest::newRow("9") << int(akNMarketDebt) << QStringLiteral("bond") << 1;
  QTest::newRow("10") << int(akOpenFund) << QStringLiteral("fund") << 1;
  QTest::newRow("11") << int(akPrac) << QStringLiteral("goods") << 0;
  QTest::newRow("12") << int(akExchange) << QStringLiteral("exchange") << 0;
}

void TestAcctKinds::kindsHaveTheirClass()
{
  QFETCH(int, kind);
  QFETCH(QString, cls);
  QFETCH(int, currency);
  KvTest::TemplateBook book;
  auto fresh = TStdAcct::CreateByKind(kind);
  QCOMPARE(ClassOf(*fresh), cls);
  QCOMPARE(fresh->AcctType, kind);
  QCOMPARE(fresh->CurrType, currency);
  QCOMPARE(fresh->Name, TStdAcct::DefaultAcctName(kind));
  // 2 is no kind's default here, so reading 2 back shows that it came from the stored row, and the
  // check after Clear shows that the kind's own default returns.
  fresh->CurrType = 2;
  QVERIFY(fresh->Save());
  auto back = TStdAcct::CreateByID(fresh->ID);
  QVERIFY(back);
  QCOMPARE(ClassOf(*back), cls);
  QCOMPARE(back->AcctType, kind);
  QCOMPARE(back->CurrType, 2);
  back->Clear();
  QCOMPARE(back->CurrType, currency);
}

void TestAcctKinds::creditLimitRoundTrip()
{
  KvTest::TemplateBook book;
  TCreditCardAcct card;
  card.Name = QStringLiteral("招行信用卡");
  card.Limited = Money::FromInt(5000);
  QVERIFY(card.Save());
  auto back = TStdAcct::CreateByID(card.ID);
  auto *loaded = dynamic_cast<TCreditCardAcct *>(back.get());
  QVERIFY(loaded);
  QCOMPARE(loaded->Limited, Money::FromInt(5000));
  // A raw value without trailing zeros, so that rounding on the way to the table or back would
  // show. The second save must update the card's limit row, not add another.
  loaded->Limited = Money::FromRaw(123456789);
  QVERIFY(loaded->Save());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCreditCardAcct where AcctID=?"), {card.ID}), 1);
  TCreditCardAcct again;
  QVERIFY(again.Load(card.ID));
  QCOMPARE(again.Limited, Money::FromRaw(123456789));
  again.Clear();
  QCOMPARE(again.Limited, Money());
  // A card without its row reads a limit of 0.
  Exec(QStringLiteral("delete from TBCreditCardAcct"));
  QVERIFY(again.Load(card.ID));
  QCOMPARE(again.Limited, Money());
  // Deleting must succeed even though the card's limit row is already gone.
  QVERIFY(again.Delete());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCreditCardAcct")), 0);
}

// The name is taken by a cash account, so the card's refusal shows that account names are unique
// across kinds. The card keeps ID 0 and no limit row is written.
void TestAcctKinds::refusedCardLeavesNoLimitRow()
{
  KvTest::TemplateBook book;
  NewAcct(QStringLiteral("信用卡"));
  TCreditCardAcct card;
  card.Name = QStringLiteral("信用卡");
  card.Limited = Money::FromInt(5000);
  QVERIFY(!card.Save());
  QCOMPARE(card.ID, 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCreditCardAcct")), 0);
}

void TestAcctKinds::failingLimitRowTakesTheAccountBack()
{
  KvTest::TemplateBook book;
  // Makes the insert of the limit row fail in the middle of the save. The account and its limit
  // are saved as one unit, so the account row must be absent too, the ID must be 0, and no refresh
  // may be sent for an account that does not exist.
  Exec(QStringLiteral("create temp trigger NoLimits before insert on TBCreditCardAcct "
                      "begin select raise(abort, 'disk full'); end"));
  TCreditCardAcct card;
  card.Name = QStringLiteral("信用卡");
  QVERIFY(!card.Save());
  QCOMPARE(card.ID, 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdAcct")), 0);
  QCOMPARE(m_navCalls, 0);
  Exec(QStringLiteral("drop trigger NoLimits"));
}

void TestAcctKinds::groupMembers()
{
  KvTest::TemplateBook book;
  TStdGroup group;
  group.Name = QStringLiteral("一卡通");
  QVERIFY(group.Save());
  QVERIFY(group.ID > 0);
  QCOMPARE(m_navCalls, 1);
  // The refresh has to come after the commit, not from inside the save's transaction.
  QVERIFY(!m_navInsideWork);
  const QString g = QString::number(group.ID);
  const int c = NewAcct(QStringLiteral("丙"), akCurrent, {g});
  const int a = NewAcct(QStringLiteral("甲"), akCash, {g});
  const int b = NewAcct(QStringLiteral("乙"), akCreditCard, {g});
  NewAcct(QStringLiteral("丁"));
  TStdGroup back;
  QVERIFY(back.Load(group.ID));
  QCOMPARE(back.Name, QStringLiteral("一卡通"));
  // Only the expected list is sorted: Load itself must return the members in ascending ID. The
  // fourth account has no group and must not appear.
  QList<int> expected{a, b, c};
  std::sort(expected.begin(), expected.end());
  QCOMPARE(back.MemberIDs, expected);
  QVERIFY(!back.Load(group.ID + 1));
  QVERIFY(!back.Load(0));
}

void TestAcctKinds::deletingAGroupKeepsItsAccounts()
{
  KvTest::TemplateBook book;
  TStdGroup group;
  group.Name = QStringLiteral("一卡通");
  group.Detail.SetAcctNo(QStringLiteral("6225"));
  QVERIFY(group.Save());
  // Money is stored in ten-thousandths, so 10000 reads back as 1 below.
  Exec(QStringLiteral("insert into TBAcctState (GroupID,OnlineBalance) values (?,10000)"), {group.ID});
  const QString g = QString::number(group.ID);
  const int a = NewAcct(QStringLiteral("甲"), akCash, {g});
  // This account is in a second group as well; deleting the first must remove only that one
  // membership and leave "99".
  const int b = NewAcct(QStringLiteral("乙"), akCurrent, {g, QStringLiteral("99")});
  Exec(QStringLiteral("insert into TBTransaction (TransType,AcctNo1,AcctNo2) values (1,?,?)"), {a, b});
  TStdGroup loaded;
  QVERIFY(loaded.Load(group.ID));
  QCOMPARE(loaded.State.OnlineBalance, Money::FromInt(1));
  // Taken after all the setup, so that only the deletion can account for a higher version.
  const int version = DataVersion();
  QVERIFY(loaded.Delete());
  QCOMPARE(loaded.ID, -1);
  QVERIFY(DataVersion() > version);
  // Each entry is a table name with its condition, completed into a count query; the entry is also
  // the message when rows are left.
  for (const char *table : {"TBAcctGroup where ID=?", "TBAcctDetail where GroupID=?", "TBAcctState where GroupID=?",
                            "TBAcctRelation where GroupID=?"})
    QVERIFY2(Count(QStringLiteral("select count(*) from ") + QLatin1String(table), {group.ID}) == 0, table);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdAcct")), 2);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBTransaction")), 1);
  auto acct = TStdAcct::CreateByID(b);
  QCOMPARE(acct->GroupIDs, QStringList{QStringLiteral("99")});
  // A group never saved has nothing to delete.
  TStdGroup fresh;
  QVERIFY(fresh.Delete());
}

void TestAcctKinds::groupDetails()
{
  KvTest::TemplateBook book;
  TStdGroup group;
  group.Name = QStringLiteral("  工行一卡通  ");
  group.Detail.SetAcctNo(QStringLiteral("6222"));
  group.Detail.SetCardNo(QStringLiteral("9558"));
  group.Detail.SetClientNo(QStringLiteral("C1"));
  group.Detail.SetContact(QStringLiteral("张三"));
  group.Detail.SetTele(QStringLiteral("95588"));
  group.Detail.SetPassword(QStringLiteral("s3cret"));
  group.Detail.SetNote(QStringLiteral("工资卡"));
  // Rates are kept to four decimals: 0.123456 comes back as 0.1235.
  group.Detail.Rate = 0.123456;
  group.Detail.BankID = 3;
  QVERIFY(group.Save());
  QCOMPARE(group.Name, QStringLiteral("工行一卡通"));
  // The password is never stored as typed.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctDetail where Password like '%s3cret%'")), 0);
  TStdGroup back;
  QVERIFY(back.Load(group.ID));
  QCOMPARE(back.Detail.AcctNo(), QStringLiteral("6222"));
  QCOMPARE(back.Detail.CardNo(), QStringLiteral("9558"));
  QCOMPARE(back.Detail.ClientNo(), QStringLiteral("C1"));
  QCOMPARE(back.Detail.Contact(), QStringLiteral("张三"));
  QCOMPARE(back.Detail.Tele(), QStringLiteral("95588"));
  QCOMPARE(back.Detail.Password(), QStringLiteral("s3cret"));
  QCOMPARE(back.Detail.Note(), QStringLiteral("工资卡"));
  QCOMPARE(back.Detail.Rate, 0.1235);
  QCOMPARE(back.Detail.BankID, 3);
  QVERIFY(!back.Detail.IsOnline);
  back.Detail.SetNote(QStringLiteral("房贷卡"));
  QVERIFY(back.Save());
  // The second save updates the existing rows, so the group still has one detail row and one group
  // row.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctDetail where GroupID=?"), {group.ID}), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBAcctGroup")), 1);
  // The name is cut at 50 bytes without splitting a character.
  back.Name = QString(26, QChar(0x4E00));
  QVERIFY(back.Save());
  // A Chinese character counts as two bytes here: 26 make 52, one character too many, and 25 make
  // exactly 50.
  QCOMPARE(back.Name, QString(25, QChar(0x4E00)));
  // An export or import in progress: the navigation page is left alone.
  const int calls = m_navCalls;
  // Left on at the end of the test; cleanup switches it off.
  SetExchangeRunning(true);
  QVERIFY(back.Save());
  QCOMPARE(m_navCalls, calls);
}

void TestAcctKinds::onlineGroupInstitution_data()
{
  QTest::addColumn<int>("bank");
  QTest::addColumn<bool>("online");
  QTest::addColumn<QString>("institution");  // name of the person chosen, or empty
  QTest::newRow("bank 3 is icon 5") << 3 << true << QStringLiteral("交通银行");
  QTest::newRow("bank 1 is icon 1") << 1 << true << QStringLiteral("工商银行");
  QTest::newRow("bank 2, icon 2, no such person") << 2 << true << QString();
  QTest::newRow("bank 7 is none") << 7 << true << QString();
  QTest::newRow("not online: kept") << 3 << false << QStringLiteral("kept");
}

// Saving an online group picks its institution by the bank's icon, replacing the earlier choice,
// 11, even when nobody matches. Bank 3 maps to icon 5, which persons 13 and 14 share, and 13 is
// expected. A group that is not online keeps 11.
void TestAcctKinds::onlineGroupInstitution()
{
  QFETCH(int, bank);
  QFETCH(bool, online);
  QFETCH(QString, institution);
  KvTest::TemplateBook book;
  Exec(QStringLiteral("delete from TBPerson"));
  // Person 11 has icon -1, so a bank without an icon that was looked up as -1 would find "kept"
  // instead of nobody.
  Exec(QStringLiteral("insert into TBPerson (ID,Name,Type,Icon) values (11,'kept',2,-1),(12,'工商银行',2,1),"
                      "(13,'交通银行',2,5),(14,'交行分行',2,5)"));
  TStdGroup group;
  group.Name = QStringLiteral("网银");
  group.Detail.BankID = bank;
  group.Detail.IsOnline = online;
  group.Detail.InstitutionID = 11;
  QVERIFY(group.Save());
  TStdGroup back;
  QVERIFY(back.Load(group.ID));
  TKvQuery q;
  const QString name = q.GetValue(QStringLiteral("select Name from TBPerson where ID=?"), QStringLiteral("Name"),
                                   {back.Detail.InstitutionID});
  QCOMPARE(name, institution);
  QCOMPARE(back.Detail.IsOnline, online);
}

void TestAcctKinds::groupNames()
{
  KvTest::TemplateBook book;
  TStdGroup group;
  group.Name = QStringLiteral("Family");
  QVERIFY(group.Save());
  TStdGroup other;
  // The name is compared without surrounding spaces or case. An underscore must not act as an SQL
  // wildcard, and a group does not count itself as a duplicate.
  QVERIFY(other.NameExists(QStringLiteral(" family ")));
  QVERIFY(!other.NameExists(QStringLiteral("Famil_")));
  QVERIFY(!group.NameExists(QStringLiteral("Family")));
  // Saving does not refuse a duplicate: callers ask first.
  other.Name = QStringLiteral("Family");
  QVERIFY(other.Save());
}

KV_TEST_MAIN(TestAcctKinds)
#include "tst_acctkinds.moc"
