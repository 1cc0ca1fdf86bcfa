// Pick lists and fillers: which rows each offers, and that nothing the user or a file
// supplies changes their SQL.

#include "DicFill.h"
#include "DicList.h"
#include "ModelFixture.h"
#include "StdAcct.h"

using namespace ModelTest;

namespace {
// Separates the two parts of an object's name. AddSecurity stores code + Sep + code, and
// transObjects expects the dollar as 美元, Sep, USD.
const QString Sep = QString(QChar(4));

// One column of every row of the list's query.
QList<int> IntColumn(TDicList &list, const char *column)
{
  // Walks the list's own cursor through the reference and leaves it at Eof. A second column can
  // only be read after opening the list again, as registerTypes does before it reads XID.
  QList<int> values;
  for (TBaseQuery &q = list.Query(); !q.Eof(); q.Next())
    values << q.FieldByName(QString::fromLatin1(column)).AsInteger();
  return values;
}

QList<int> Keys(const TKeyListModel &model)
{
  // Keeps the model's row order, so comparing the result checks sorting as well as selection.
  QList<int> keys;
  for (const TKeyItem &item : model.Items())
    keys << item.Key;
  return keys;
}

QList<int> Keys(const TKeyStrings &strings)
{
  QList<int> keys;
  for (const TKeyItem &item : strings)
    keys << item.Key;
  return keys;
}

// cacct is a QVariant so that a test can store null as well as 0; both stand for an account
// without a linked cash account. The bound values follow the column list, so kind goes before
// cacct and currency comes last, unlike the parameter order.
void AddAcctRow(int id, int kind, int currency, const QVariant &cacct, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, ?, ?, ?)"),
       {id, name, kind, cacct, currency});
}

// Writes two rows that must share the id: the general object under type 3, then the security
// itself. The code also serves as the name, so a test needs only one text per security.
void AddSecurity(int id, const QString &code, int secuType, int currency)
{
  Exec(QStringLiteral("insert into TBStdTransObject (TransObjID, ObjectTypeID, ObjName) values (?, 3, ?)"),
       {id, code + Sep + code});
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) values (?, ?, ?, ?, ?)"),
       {id, code, code, secuType, currency});
}
} // namespace

// The tests reuse ids such as 101 and 601, so each builds its own Book and depends on it starting
// afresh. Book brings accounts 1 (Cash, kind 1), 2 (Bank, kind 2) and 3 (Forex, kind 12, in
// dollars), which many expected lists include. Where a test inserts rows and then fills
// drop-downs, RecreateDicTableList comes after the inserts and before the first load.
class TestPickLists : public QObject {
  Q_OBJECT
private slots:
  void transferTargets();
  void registerTypes_data();
  void registerTypes();
  void categoryChoicesPlain();
  void openAccts_data();
  void openAccts();
  void idListsAreParsed();
  void openCategoriesByType();
  void scheduleSearchIsLiteral();
  void dueSchedules();
  void personsByType();
  void transDatesOfEmptyBook();
  void acctDropDownKeepsExtra();
  void userCategoriesAbove100();
  void securityDropDowns();
  void transObjects();
  void idNameLists();
  void groupedAccts();
  void budgetItems();
  void depositAndOnlineRows();
  void keepHeldObjects();
  void cashTransTypes();
  void personFilterSavedInDropDown();
};

void TestPickLists::transferTargets()
{
  Book book;
  AddAcctRow(10, 2, Rmb, QVariant(), QStringLiteral("无关联"));     // CAcct null: no linked cash account
  AddAcctRow(11, 8, Rmb, 1, QStringLiteral("有关联股票"));           // linked: no transfer target
  AddAcctRow(12, 5, Rmb, 0, QStringLiteral("定期"));                // kind 5 is no target
  AddAcctRow(13, 10, Rmb, 0, QStringLiteral("基金"));
  TDicList list;
  // Opens the choices for Cash itself, so account 1 must be missing from its own targets. The
  // result mixes several sorts of row, which is why the loop below filters them.
  QVERIFY(list.OpenCategoryChoices(Cash, 1));
  QList<int> targets;
  QString text;
  // A transfer target is a row with TransType 4, CType 0 and an account id in CateID. The same
  // type also occurs with CateID 0, and that row names no account, so it is skipped.
  for (TBaseQuery &q = list.Query(); !q.Eof(); q.Next())
    if (q.FieldByName(QStringLiteral("TransType")).AsInteger() == 4 && q.FieldByName(QStringLiteral("CType")).AsInteger() == 0
        && q.FieldByName(QStringLiteral("CateID")).AsInteger() != 0) {
      targets << q.FieldByName(QStringLiteral("CateID")).AsInteger();
      if (targets.last() == Bank)
        text = q.FieldByName(QStringLiteral("CCName")).AsString();
    }
  // Only the set of targets matters here, so sorting makes the comparison independent of the
  // query's order. Of the four added accounts 10 and 13 remain: 11 has a link and 12 is of kind 5.
  std::sort(targets.begin(), targets.end());
  QCOMPARE(targets, (QList<int>{Bank, 10, 13}));  // never itself, the forex account or other currencies
  // The list text has two columns split by a comma, then a backtick and a colour.
  // userCategoriesAbove100 shows how the model turns such text into what is displayed.
  QCOMPARE(text, QStringLiteral("活期,活期转账`$00CA3C6A"));
  // An account with a linked cash account offers no transfers.
  AddAcctRow(14, 1, Rmb, Bank, QStringLiteral("关联现金"));
  QVERIFY(list.OpenCategoryChoices(14, 1));
  // XID packs the sort of choice and its id into one number: 3 * id + 1 for a transfer account, 3
  // * type + 2 for a registration type. Bank would be 3 * 2 + 1 = 7, so 7 must not occur. The
  // remainder keeps account 2 (7) apart from type 2 (8).
  QVERIFY(!IntColumn(list, "XID").contains(3 * Bank + 1));
}

void TestPickLists::registerTypes_data()
{
  // A QVariant column lets the table hold a null link, which must give the same types as 0.
  QTest::addColumn<QVariant>("cacct");
  QTest::addColumn<int>("kind");
  QTest::addColumn<QList<int>>("types");
  // With a link the types 0 and 4 drop out and the securities types 11 to 19 stay. The two rows
  // below, without a link, have both back.
  QTest::newRow("stocks with link") << QVariant(Cash) << 8 << QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 19};
  QTest::newRow("stocks without link") << QVariant(0) << 8 << QList<int>{0, 4, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  QTest::newRow("stocks with null link") << QVariant() << 8 << QList<int>{0, 4, 11, 12, 13, 14, 15, 16, 17, 18, 19};
  QTest::newRow("fixed deposit") << QVariant(0) << 5 << QList<int>{8, 9, 10};
  QTest::newRow("foreign exchange") << QVariant(0) << 12 << QList<int>{0, 4, 5};
  // A kind without types gives an empty list, yet opening it still succeeds, since registerTypes
  // verifies the open for this row too.
  QTest::newRow("unknown kind") << QVariant(0) << 20 << QList<int>{};
}

void TestPickLists::registerTypes()
{
  QFETCH(QVariant, cacct);
  QFETCH(int, kind);
  QFETCH(QList<int>, types);
  Book book;
  // The stored kind is 8 in every data row, while the kind under test goes to OpenCategoryChoices.
  // The expected types therefore follow the argument and not the account's row; only the link is
  // read from the table.
  AddAcctRow(20, 8, Rmb, cacct, QStringLiteral("股票"));
  TDicList list;
  QVERIFY(list.OpenCategoryChoices(20, kind));
  QCOMPARE(IntColumn(list, "TransType"), types);
  // Opened again because IntColumn has moved the cursor to the end.
  QVERIFY(list.OpenCategoryChoices(20, kind));
  const QList<int> xids = IntColumn(list, "XID");
  // first() needs a non-empty list, so the unknown kind is left out. For the fixed deposit the
  // first type is 8, giving XID 3 * 8 + 2 = 26.
  if (!types.isEmpty())
    QCOMPARE(xids.first(), 3 * types.first() + 2);
}

void TestPickLists::categoryChoicesPlain()
{
  Book book;
  // Clears the categories that come with Book, so that the exact lists below hold only the rows
  // inserted here.
  Exec(QStringLiteral("delete from TBCategory"));
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values "
                      "(101, 0, '工资', 1, 1), (102, 0, '餐饮', 2, 5), (103, 102, '早餐', 2, 1), (104, 0, '', 2, 9)"));
  TDicList list;
  QList<QPair<QString, TTransCategory>> targets;
  // Account 0 and kind 0 ask for the categories alone, without transfers or registration types.
  // The optional third argument collects a name and a TTransCategory for each row.
  QVERIFY(list.OpenCategoryChoices(0, 0, &targets));
  // Expenses (type 2) come before income (type 1), and the higher Freq first within a type: 102
  // with 5, 103 with 1, then 101. Category 104 has the highest Freq, 9, but its empty name keeps
  // it out.
  QCOMPARE(IntColumn(list, "CateID"), (QList<int>{102, 103, 101}));
  QCOMPARE(targets.size(), 3);
  // The targets run parallel to the rows, so index 1 is category 103 in both.
  QCOMPARE(targets[1].first, QStringLiteral("早餐"));
  QCOMPARE(targets[1].second.CategoryID, 103);
  QCOMPARE(int(targets[1].second.TransType), 2);
}

void TestPickLists::openAccts_data()
{
  QTest::addColumn<int>("kinds");
  QTest::addColumn<QString>("groups");
  QTest::addColumn<bool>("finished");
  QTest::addColumn<bool>("onlyUsed");
  QTest::addColumn<bool>("hiddenAndWrittenOff");
  QTest::addColumn<QList<int>>("ids");
  // Kinds 0 and an empty group text each mean no condition. Hidden account 32 and written-off
  // account 33 are still left out, because their own flags are off.
  QTest::newRow("no condition beyond hidden and written off")
      << 0 << "" << true << false << false << QList<int>{1, 30, 2, 31, 3};
  QTest::newRow("unfinished") << 0 << "" << false << false << false << QList<int>{1, 30, 2, 3};
  // Bit n stands for kind n: 0x6 is bits 1 and 2, so Forex, kind 12, drops out.
  QTest::newRow("kinds 1 and 2") << 0x6 << "" << true << false << false << QList<int>{1, 30, 2, 31};
  // A lone minus sign asks for accounts that belong to no group. Bank (2) is in group 7 and is the
  // one that disappears.
  QTest::newRow("in no group") << 0 << "-" << true << false << false << QList<int>{1, 30, 31, 3};
  QTest::newRow("group 7") << 0 << "7" << true << false << false << QList<int>{2};
  // Account 30 is the only one that openAccts gives a statement row.
  QTest::newRow("with statement rows") << 0 << "" << true << true << false << QList<int>{30};
  // The two extra accounts take their places by name within kind 2 instead of being appended: 32
  // (藏) between 30 (阿) and 2 (活), 33 (注) after 31 (张).
  QTest::newRow("hidden and written off too")
      << 0 << "" << true << false << true << QList<int>{1, 30, 32, 2, 31, 33, 3};
}

void TestPickLists::openAccts()
{
  QFETCH(int, kinds);
  QFETCH(QString, groups);
  QFETCH(bool, finished);
  QFETCH(bool, onlyUsed);
  QFETCH(bool, hiddenAndWrittenOff);
  QFETCH(QList<int>, ids);
  Book book;
  AddAcctRow(30, 2, Rmb, 0, QStringLiteral("阿姨的卡"));
  AddAcctRow(31, 2, Rmb, 0, QStringLiteral("张三的卡"));
  AddAcctRow(32, 2, Rmb, 0, QStringLiteral("藏起来"));
  AddAcctRow(33, 2, Rmb, 0, QStringLiteral("注销"));
  Exec(QStringLiteral("update TBStdAcct set Finished=1 where ID=31"));
  Exec(QStringLiteral("update TBStdAcct set HideFlag=1 where ID=32"));
  Exec(QStringLiteral("update TBStdAcct set WriteOff=1 where ID=33"));
  Exec(QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (2, 7)"));
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (1, 30, 0, 1, 100, '2024-01-01')"));
  // One flag of the data row drives both Hidden and WrittenOff, so accounts 32 and 33 appear or
  // vanish together.
  const QList<TAcctRow> rows = TDicList::Accts({.Kinds = quint16(kinds),
                                                .Groups = groups,
                                                .Finished = finished,
                                                .OnlyUsed = onlyUsed,
                                                .Hidden = hiddenAndWrittenOff,
                                                .WrittenOff = hiddenAndWrittenOff});
  QList<int> read;
  for (const TAcctRow &r : rows)
    read << r.ID;
  // Kind, currency, then name in GBK order (阿 藏 活 张 注).
  QCOMPARE(read, ids);
  // Each row carries its own name, kind, currency and flags.
  for (const TAcctRow &r : rows) {
    // The expected row is built from the id just read. That proves nothing about which rows came,
    // so the comparison of the ids has to stand before this loop. The defaults describe a kind 2
    // account in Rmb; Cash and Forex, which differ, are adjusted below.
    TAcctRow expected{.ID = r.ID,
                      .Name = TStdAcct::GetAcctName(r.ID),
                      .Kind = 2,
                      .CurrType = Rmb,
                      .TypeName = QStringLiteral("活期存款"),
                      .CurrName = QStringLiteral("人民币"),
                      .Hidden = r.ID == 32,
                      .WrittenOff = r.ID == 33,
                      .Finished = r.ID == 31};
    if (r.ID == Cash)
      std::tie(expected.Kind, expected.TypeName) = std::pair{1, QStringLiteral("现金")};
    if (r.ID == Forex)
      std::tie(expected.Kind, expected.TypeName, expected.CurrType, expected.CurrName) =
          std::tuple{12, QStringLiteral("外汇交易"), Usd, QStringLiteral("美元")};
    QCOMPARE(r, expected);
  }
}

void TestPickLists::idListsAreParsed()
{
  Book book;
  Exec(QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (2, 7)"));
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (7, '工资卡')"));
  // The text is taken apart at the commas and only whole numbers count. The spaces around 8 do no
  // harm, x yields nothing, and "1) or (1=1)" does not even yield its leading 1.
  QCOMPARE(ParseIdList(QStringLiteral("7, 8,x,1) or (1=1")), (QList<int>{7, 8}));
  // Ids reach a query as a JSON array, built from integers only. Negative ids such as -1 pass
  // through unchanged.
  QCOMPARE(IdListJson({7, -1}), QStringLiteral("[7,-1]"));
  TDicList list;
  // Group 7 survives the parsing and holds only account 2. If the rest of the text reached the
  // SQL, its 1=1 would bring in the other accounts.
  QVERIFY(list.OpenAccts({.Groups = QStringLiteral("7,x) or 1=1 or (0"), .Finished = true}));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{2}));
  // A text without a valid id must not be treated like an empty one. Empty means no condition,
  // whereas here a condition was asked for and matches nothing.
  QVERIFY(list.OpenAccts({.Groups = QStringLiteral("0) or (1=1"), .Finished = true}));  // no group at all: no account
  QCOMPARE(list.Query().RecordCount(), 0);
  // Takes account ids and gives their group memberships; only the 2 is a valid id here.
  QVERIFY(list.OpenGroupMembers(QStringLiteral("2,1) or (1=1")));
  QCOMPARE(IntColumn(list, "AcctID"), (QList<int>{2}));
  QCOMPARE(TDicList::GroupMembers(QStringLiteral("2")),
           (QList<TGroupMember>{{7, Bank, QStringLiteral("工资卡"), QStringLiteral("活期")}}));
  QVERIFY(list.OpenDepositAccts(QStringLiteral("x"), true, true, true));
  QCOMPARE(list.Query().RecordCount(), 0);
}

void TestPickLists::openCategoriesByType()
{
  Book book;
  Exec(QStringLiteral("delete from TBCategory"));
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values "
                      "(101, 0, '工资', 1, 1), (102, 0, '餐饮', 2, 5), (103, 0, '股票', 3, 1), (104, 0, '其他', 4, 1)"));
  TDicList list;
  // The second argument set to 1 restricts the list to income and expenses, so types 3 and 4 are
  // missing although the type mask is 0.
  QVERIFY(list.OpenCategories(0, 1));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{102, 101}));
  // The mask has one bit per type, so 1 << 3 selects type 3 alone.
  QVERIFY(list.OpenCategories(1 << 3, 0));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{103}));
  // With both arguments 0 all four types appear, the highest type first.
  QVERIFY(list.OpenCategories(0, 0));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{104, 103, 102, 101}));
  // A mask whose bits match no type gives no rows. Only 0 lifts the condition.
  QVERIFY(list.OpenCategories(1 << 6, 0));  // none of the four types
  QCOMPARE(list.Query().RecordCount(), 0);
  // Mode 2 lists accounts instead of categories, so the ids are account ids.
  QVERIFY(list.OpenCategories(0, 2));  // transfer targets: accounts without a linked cash account
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{Cash, Bank, Forex}));
  // Read into rows: a sub-category indented under its parent; targets without a type.
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                      "values (105, 102, '早餐', 2, 0, 1, '每天', 1)"));
  // The parents a category may take: the other top categories.
  QCOMPARE(TDicList::ChildCategories(0, 101),
           (QList<QPair<int, QString>>{
               {102, QStringLiteral("餐饮")}, {103, QStringLiteral("股票")}, {104, QStringLiteral("其他")}}));
  // 105 follows its parent 102 and so has index 1. It is returned although its HideFlag is set;
  // the row reports that in Hidden and leaves the choice to the caller.
  const QList<TCategoryRow> expenses = TDicList::Categories(1 << 2, 0);
  QCOMPARE(expenses.size(), 2);
  QCOMPARE(expenses[1], (TCategoryRow{.ID = 105,
                                      .ParentID = 102,
                                      .CType = 2,
                                      .Freq = 0,
                                      .CName = QStringLiteral("早餐"),
                                      .CNameStr = QStringLiteral("  - 早餐"),
                                      .TypeName = QStringLiteral("支出"),
                                      .Description = QStringLiteral("每天"),
                                      .Mandatory = true,
                                      .Hidden = true}));
  // A transfer target is an account shown as a category: the parent is -1, CName stays empty, and
  // the text is the account's name with 转账 added.
  QCOMPARE(
      TDicList::Categories(0, 2).first(),
      (TCategoryRow{
          .ID = Cash, .ParentID = -1, .CNameStr = QStringLiteral("现金转账"), .TypeName = QStringLiteral("转账")}));
}

void TestPickLists::scheduleSearchIsLiteral()
{
  Book book;
  // The texts are chosen to expose wildcards: 还款50% and 还款500 differ only in the last character.
  // Plan 3 has run 5 of 5 times, so it counts as finished although its EndFlag is 0.
  Exec(QStringLiteral("insert into TBSchedule (ID, AcctID, Describe, BeginDate, Type, RepeatTimes, ExcutedTimes, EndFlag) values "
                      "(1, 0, '还款50%', '2024-01-01', 2, 5, 0, 0), (2, 0, '还款500', '2024-01-02', 2, 5, 0, 0), "
                      "(3, 0, 'a_b', '2024-01-03', 2, 5, 5, 0)"));
  Exec(QStringLiteral("insert into TBDiary (ID, Content, TheDate) values (9, '买了50%的股票', '2024-01-04')"));
  TDicList list;
  // The first flag adds diary notes, hence note 9. Taken as a wildcard, the percent sign would
  // also match plan 2, whose text contains 50.
  QVERIFY(list.OpenScheduleDiary(true, false, false, QStringLiteral("50%")));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{1, 9}));
  // The second flag lets finished plans in, which plan 3 needs. An unescaped underscore stands for
  // any character and would match all three plans.
  QVERIFY(list.OpenScheduleDiary(false, true, false, QStringLiteral("_")));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{3}));
  QVERIFY(list.OpenScheduleDiary(false, false, false, QString()));  // finished ones left out
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{1, 2}));
  // Read as schedules: the plan whole, the note as one of type 1.
  TPlanList rows;
  QVERIFY(TDicList::ReadScheduleDiary(rows, true, false, false, QStringLiteral("50%")));
  QCOMPARE(rows.size(), size_t(2));
  // These references point into objects reached through rows, so rows must stay unchanged while
  // they are in use. The size check above makes both indexes valid.
  const TSchedule &plan = *rows[0].Schedule, &note = *rows[1].Schedule;
  QCOMPARE((QList<int>{plan.ID, plan.Type, plan.RepeatTimes}), (QList<int>{1, 2, 5}));
  QCOMPARE((QList<int>{note.ID, note.Type}), (QList<int>{9, int(ScheduleDiary)}));
  QCOMPARE(note.Describe, QStringLiteral("买了50%的股票"));
  QCOMPARE(note.BeginDate, QDate(2024, 1, 4));
  // Without C++ escaping, the input is a\%_ and the result %a\\\%\_%. The backslash becomes two,
  // the percent sign and the underscore each get one in front, and a plain percent sign is put at
  // either end. The input's backslash has to be doubled before the others are added, or those
  // would be doubled as well.
  QCOMPARE(LikeContains(QStringLiteral("a\\%_")), QStringLiteral("%a\\\\\\%\\_%"));
}

void TestPickLists::dueSchedules()
{
  Book book;
  // ID, account, begin date, cycle, times to run, times run, lead days, ended
  Exec(QStringLiteral(
      "insert into TBSchedule (ID, AcctID, Describe, BeginDate, Cyc, Frequency, Type, RepeatTimes, ExcutedTimes, "
      "AheadDays, EndFlag) values "
      "(1, 0, '过期', '2024-06-01', 0, 1, 2, 1, 0, 0, 0), "
      "(2, 0, '提前三天正好', '2024-06-18', 0, 1, 3, 1, 0, 3, 0), "
      "(3, 0, '提前两天太早', '2024-06-18', 0, 1, 2, 1, 0, 2, 0), "
      "(4, 5, '账户的计划', '2024-06-10', 0, 1, 3, 1, 0, 0, 0), "
      "(5, 0, '已终止', '2024-06-01', 0, 1, 2, 1, 0, 0, 1), "
      "(6, 0, '已执行完', '2024-06-01', 0, 1, 2, 1, 1, 0, 0), "
      "(7, 0, '每月，五月已执行', '2024-05-15', 1, 1, 3, 12, 1, 0, 0), "
      "(8, 0, '每月，下次在下月', '2024-05-16', 1, 1, 3, 12, 1, 0, 0)"));
  TPlanList due;
  // A plan is due once its next date less the lead days is reached. For 15 June, plan 2 gives 18 -
  // 3 = 15 and is in; plan 3 gives 18 - 2 = 16 and is out. The monthly plans have each run once,
  // so their next dates are one month on: 15 June for plan 7, which is in, and 16 June for plan 8,
  // which is out. Plans 5 (ended) and 6 (run 1 of 1) are skipped; plan 4 counts although it
  // belongs to an account.
  QVERIFY(TDicList().CollectDueSchedules(due, QDate(2024, 6, 15)));
  QList<int> ids;
  // The temporary TDicList is gone by now, so the collected entries must not depend on it.
  for (const TPlanEntry &e : due) {
    ids << e.Schedule->ID;
    QCOMPARE(e.Label, QStringLiteral("2"));
  }
  QCOMPARE(ids, (QList<int>{1, 2, 4, 7}));
  // The list is filled anew.
  QVERIFY(TDicList().CollectDueSchedules(due, QDate(2024, 5, 1)));
  QVERIFY(due.empty());
}

void TestPickLists::personsByType()
{
  Book book;
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Sex, Icon) values "
                      "(1, '张三', 0, 0, 5), (2, '李四', 1, 1, 5), (3, '银行', 2, 1, 7), (4, '阿姨', 0, 1, 0)"));
  TDicList list;
  // Mask 0 means every type. Rows are sorted by type, then by name in GBK order, which puts 阿姨 (4)
  // before 张三 (1).
  QVERIFY(list.OpenPersons(0));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{4, 1, 2, 3}));
  QVERIFY(list.OpenPersons(1 << 2));
  QCOMPARE(IntColumn(list, "ID"), (QList<int>{3}));
  // An institution, type 2, shows its own icon number. Person 2, of type 1, has 5 stored but gets
  // -1 further down.
  QCOMPARE(list.Query().FieldByName(QStringLiteral("TheIcon")).AsInteger(), 7);
  QCOMPARE(list.Query().FieldByName(QStringLiteral("typename")).AsString(), QStringLiteral("机构"));
  QVERIFY(list.OpenPersons(1 << 1));
  QCOMPARE(list.Query().FieldByName(QStringLiteral("TheIcon")).AsInteger(), -1);
  // Read into rows.
  Exec(QStringLiteral("update TBPerson set Birth='2015-06-17', Connect='电话', Address='北京' where ID=1"));
  // 1 << 0 selects type 0 and is not the same as mask 0, which selects everyone. Person 4 has no
  // birth date or contact data, so those fields keep their default values.
  QCOMPARE(TDicList::Persons(1 << 0), (QList<TPersonRow>{{.ID = 4,
                                                          .Name = QStringLiteral("阿姨"),
                                                          .TypeName = QStringLiteral("家庭成员"),
                                                          .SexName = QStringLiteral("女")},
                                                         {.ID = 1,
                                                          .Name = QStringLiteral("张三"),
                                                          .TypeName = QStringLiteral("家庭成员"),
                                                          .SexName = QStringLiteral("男"),
                                                          .Birth = QDate(2015, 6, 17),
                                                          .Connect = QStringLiteral("电话"),
                                                          .Address = QStringLiteral("北京")}}));
  QCOMPARE(TDicList::Persons(1 << 2).first().Logo, 7);
}

void TestPickLists::transDatesOfEmptyBook()
{
  Book book;
  // Without a single transaction the range still has usable ends: a fixed early date and today.
  QCOMPARE(TDicList::FirstTransDate(), QDate(1900, 1, 1));
  QCOMPARE(TDicList::LastTransDate(), Today());
}

void TestPickLists::acctDropDownKeepsExtra()
{
  Book book;
  AddAcctRow(40, 2, Rmb, 0, QStringLiteral("已结清"));
  Exec(QStringLiteral("update TBStdAcct set Finished=1 where ID=40"));
  RecreateDicTableList();
  TKeyListModel dropDown;
  // Finished account 40 matches in kind and currency but is not offered by default.
  LoadAcctDropDown(AcctKindBit(1) | AcctKindBit(2), dropDown, 1, {Rmb});
  QCOMPARE(Keys(dropDown), (QList<int>{Cash, Bank}));
  // The last argument names an account to keep whatever its state, so a record that already uses
  // 40 can still show it.
  LoadAcctDropDown(AcctKindBit(1) | AcctKindBit(2), dropDown, 1, {Rmb}, 40);
  QCOMPARE(Keys(dropDown), (QList<int>{Cash, Bank, 40}));
  QVERIFY(dropDown.SavedFilter);
  // The filter text has a comma at both ends, so that a search for ",1," cannot hit 11 or 21.
  QCOMPARE(dropDown.SavedFilter->Text1, QStringLiteral(",1,"));
  TKeyStrings strings;
  LoadAcctStrings(AcctKindBit(12), strings, 3, {}, 40);
  // The extra account stays even though its kind, 2, is outside the mask for kind 12. The empty
  // currency list sets no condition, so Forex in dollars passes.
  QCOMPARE(Keys(strings), (QList<int>{Forex, 40}));
  QCOMPARE(dropDown.data(dropDown.index(0), Qt::DisplayRole).toString(), QStringLiteral("现金"));
  QCOMPARE(dropDown.data(dropDown.index(2), TKeyListModel::KeyRole).toInt(), 40);
  // Index 7 is beyond the three rows and gives key 0 instead of failing.
  QCOMPARE(dropDown.KeyAt(7), 0);
}

void TestPickLists::userCategoriesAbove100()
{
  Book book;
  Exec(QStringLiteral("delete from TBCategory"));
  // The rows surround the limit: 100 is still excluded and 101 is the first to pass. 102 is above
  // it but hidden.
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, HideFlag) values "
                      "(3, 0, '利息收入', 1, 1, 0), (100, 0, '一百', 2, 1, 0), (101, 0, '餐饮', 2, 1, 0), "
                      "(102, 0, '隐藏', 2, 1, 1)"));
  RecreateDicTableList();
  TKeyListModel dropDown;
  LoadUserCategoryDropDown(dropDown);
  QCOMPARE(Keys(dropDown), (QList<int>{101}));
  // MarkupRole returns the stored text with its colour. DisplayRole, checked next, drops
  // everything from the backtick on and shows the comma as a bar between spaces.
  QCOMPARE(dropDown.data(dropDown.index(0), TKeyListModel::MarkupRole).toString(),
           QStringLiteral("餐饮,支  出`$00426CC4"));
  QCOMPARE(dropDown.data(dropDown.index(0), Qt::DisplayRole).toString(), QStringLiteral("餐饮 | 支  出"));
}

void TestPickLists::securityDropDowns()
{
  Book book;
  AddSecurity(601, QStringLiteral("000001"), 1, 1);
  AddSecurity(602, QStringLiteral("00700"), 9, 1);
  AddSecurity(603, QStringLiteral("AAPL"), 11, 2);
  AddSecurity(604, QStringLiteral("MSFT"), 11, 4);
  RecreateDicTableList();
  TKeyListModel dropDown;
  // The mask bits are market groups and not SecuType values: bit 2 selects 602, whose type is 9.
  LoadSecuDropDown(4, dropDown);
  QCOMPARE(Keys(dropDown), (QList<int>{602}));
  // 6 is bits 1 and 2, which would admit 602, 603 and 604. Currency 2 then leaves only 603, since
  // the others have currencies 1 and 4.
  LoadSecuDropDown(6, dropDown, 2);
  QCOMPARE(Keys(dropDown), (QList<int>{603}));
  // Mask 0 means no securities, unlike persons and accounts, where 0 lifts the condition. It also
  // has to clear what the earlier loads left behind: the rows, the saved filter and the tag.
  LoadSecuDropDown(0, dropDown);
  QCOMPARE(dropDown.Count(), 0);
  QVERIFY(!dropDown.SavedFilter);
  QCOMPARE(dropDown.Tag, 0);
  LoadAllSecuDropDown(dropDown);
  QCOMPARE(dropDown.Count(), 4);
  TDicList list;
  QVERIFY(list.OpenSecuritiesByMarket(1));
  QCOMPARE(IntColumn(list, "TransObjID"), (QList<int>{601}));
  QCOMPARE(TDicList::SecuTypeName(9), QStringLiteral("香港H股"));
  // A type without a name gives a fallback text, so the caller never shows a blank.
  QCOMPARE(TDicList::SecuTypeName(12), QStringLiteral("未知股票"));
}

void TestPickLists::transObjects()
{
  Book book;
  AddSecurity(601, QStringLiteral("000001"), 9, 1);
  AddSecurity(602, QStringLiteral("000002"), 1, 1);
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) "
                      "values (1, 2, 0, 602, 100, '2024-01-01')"));
  // Securities carry their type; the currencies their name without the kind.
  QCOMPARE(TDicList::TransObjects(3, true),
           (QList<TTransObjRow>{
               {.ID = 602, .Name = QStringLiteral("000002") + Sep + QStringLiteral("000002"), .SecuType = 1}}));
  QCOMPARE(TDicList::TransObjects(3).size(), 2);
  const QList<TTransObjRow> currencies = TDicList::TransObjects(1);
  // Makes index 1 valid before it is read below.
  QVERIFY(currencies.size() > 2);
  QCOMPARE(currencies[1], (TTransObjRow{.ID = Usd,
                                        .Name = QStringLiteral("美元") + Sep + QStringLiteral("USD"),
                                        .ChineseName = QStringLiteral("美元")}));
  QVERIFY(TDicList::TransObjects(4).isEmpty());
  // The currencies of the funds, each once.
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, ShortName, Code, CurrType) values "
                      "(701, 'a', '1', 2), (702, 'b', '2', 1), (703, 'c', '3', 2)"));
  // Two of the three funds are in currency 2, which still appears once.
  QCOMPARE(TDicList::ObjectCurrencies(4),
           (QList<QPair<int, QString>>{{Usd, QStringLiteral("美元")}, {Rmb, QStringLiteral("人民币")}}));
  // Empty although both securities have a currency, so kind 3 offers no currency choice.
  QVERIFY(TDicList::ObjectCurrencies(3).isEmpty());
}

void TestPickLists::idNameLists()
{
  Book book;
  Exec(QStringLiteral("delete from TBBudget"));
  Exec(QStringLiteral("insert into TBBudget (ID, Name) values (4, ' 家庭年度 '), (2, '旅行')"));
  // Sorted by id, not in the order of insertion, and the spaces around the name of budget 4 are
  // trimmed.
  QCOMPARE(TDicList::Budgets(),
           (QList<QPair<int, QString>>{{2, QStringLiteral("旅行")}, {4, QStringLiteral("家庭年度")}}));
  const QList<QPair<int, QString>> kinds = TDicList::AcctTypes();
  // 13 kinds plus the entry for all accounts, which has key -1 and comes first.
  QCOMPARE(kinds.size(), 14);
  QCOMPARE(kinds.first(), (QPair<int, QString>{-1, QStringLiteral("<所有账户>")}));
  QCOMPARE(kinds[1], (QPair<int, QString>{1, QStringLiteral("现金")}));
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (7, '工资卡')"));
  // Two fixed entries precede the real groups: -1 for all accounts and 0 for accounts without a
  // group. A real group therefore needs a positive id.
  QCOMPARE(TDicList::AcctGroups(),
           (QList<QPair<int, QString>>{
               {-1, QStringLiteral("<所有账户>")}, {0, QStringLiteral("<无账户组>")}, {7, QStringLiteral("工资卡")}}));
}

void TestPickLists::groupedAccts()
{
  Book book;
  Exec(QStringLiteral("insert into TBAcctGroup (ID, Name) values (7, '工资卡')"));
  Exec(QStringLiteral("insert into TBAcctRelation (AcctID, GroupID) values (2, 7)"));
  // By account group: accounts in none first (-1), names in GBK order.
  QCOMPARE(TDicList::GroupedAccts(true),
           (QList<TGroupedAcctRow>{{Forex, QStringLiteral("外汇"), -1, QString()},
                                   {Cash, QStringLiteral("现金"), -1, QString()},
                                   {Bank, QStringLiteral("活期"), 7, QStringLiteral("工资卡")}}));
  // By kind class.
  QList<TGroupedAcctRow> byClass = TDicList::GroupedAccts(false);
  // Sorted by id because this part checks only which class each account gets. Kind 12, for
  // instance, falls into class 3.
  std::sort(byClass.begin(), byClass.end(), [](const auto &a, const auto &b) { return a.ID < b.ID; });
  QCOMPARE(byClass, (QList<TGroupedAcctRow>{{Cash, QStringLiteral("现金"), 1, QStringLiteral("现金")},
                                            {Bank, QStringLiteral("活期"), 2, QStringLiteral("银行存款")},
                                            {Forex, QStringLiteral("外汇"), 3, QStringLiteral("投资")}}));
}

void TestPickLists::budgetItems()
{
  Book book;
  Exec(QStringLiteral("delete from TBCategory"));
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq) values "
                      "(101, 0, '工资', 1, 1), (102, 0, '餐饮', 2, 5), (103, 102, '早餐', 2, 1)"));
  // The amount in budget 4 is there to be ignored: category 101 must still show 0 when budget 3 is
  // read.
  Exec(QStringLiteral(
           "insert into TBBudgetItem (BudgetID, CategoryID, Sum1, Sum12) values (3, 103, ?, ?), (4, 101, ?, 0)"),
       {M(300), M(-12.5), M(9)});
  // The columns Sum1 to Sum12 map to Sums[0] to Sums[11], so Sum12 is index 11. Months not set
  // here are expected to be 0.
  TBudgetItemRow breakfast{.ID = 103, .ParentID = 102, .CType = 2, .CName = QStringLiteral("早餐")};
  breakfast.Sums[0] = M(300);
  breakfast.Sums[11] = M(-12.5);
  // Expenses first, then by frequency; the categories without a line of the budget at 0.
  QCOMPARE(TDicList::BudgetItems(3), (QList<TBudgetItemRow>{{.ID = 102, .CType = 2, .CName = QStringLiteral("餐饮")},
                                                            breakfast,
                                                            {.ID = 101, .CType = 1, .CName = QStringLiteral("工资")}}));
}

void TestPickLists::depositAndOnlineRows()
{
  Book book;
  AddAcctRow(40, 5, Usd, 0, QStringLiteral("一年定期"));
  Exec(QStringLiteral("update TBStdAcct set HideFlag=1, Finished=1 where ID=40"));
  Exec(QStringLiteral("insert into TBDepositAcct (AcctID, Type, Term, EndAmount, BeginDate, EndDate) "
                      "values (40, 1, 12, ?, '2024-01-05', '2025-01-05')"),
       {M(1050)});
  // The account is both hidden and finished, so it appears only because the flags admit it.
  // Turning off just the first one, as done below, empties the list.
  QCOMPARE(TDicList::DepositAccts(QString(), true, true, false),
           (QList<TDepositRow>{{.ID = 40,
                                .Name = QStringLiteral("一年定期"),
                                .TypeName = QStringLiteral("零存整取"),
                                .TermText = QStringLiteral("12月"),
                                .BeginDate = QDate(2024, 1, 5),
                                .EndDate = QDate(2025, 1, 5),
                                .EndAmount = M(1050),
                                .CurrType = Usd,
                                .CurrName = QStringLiteral("美元"),
                                .Hidden = true,
                                .Finished = true}}));
  QVERIFY(TDicList::DepositAccts(QString(), false, true, false).isEmpty());
  Exec(QStringLiteral("insert into TBAcctDetail (AcctID, BankID, ClientNo, AcctNo, IsOnline) values "
                      "(2, 7, 'c1', '6222', 1), (1, 3, 'c0', '100', 1)"));
  Exec(QStringLiteral("insert into TBAcctState (AcctID, LastDownloadDate) values (2, '2024-03-01 08:30:00')"));
  // Cash has no row in TBAcctState and must still be listed, with LastDownload left unset. The
  // stored time is read as UTC; taken as local time it would be a different moment in most time
  // zones. Bank was inserted first, yet Cash comes first.
  QCOMPARE(TDicList::OnlineAccts(),
           (QList<TOnlineAcctRow>{{.ID = Cash,
                                   .Name = QStringLiteral("现金"),
                                   .Kind = 1,
                                   .BankID = 3,
                                   .ClientNo = QStringLiteral("c0"),
                                   .AcctNo = QStringLiteral("100")},
                                  {.ID = Bank,
                                   .Name = QStringLiteral("活期"),
                                   .Kind = 2,
                                   .BankID = 7,
                                   .ClientNo = QStringLiteral("c1"),
                                   .AcctNo = QStringLiteral("6222"),
                                   .LastDownload = QDateTime(QDate(2024, 3, 1), QTime(8, 30), Qt::UTC)}}));
}

void TestPickLists::keepHeldObjects()
{
  Book book;
  AddSecurity(601, QStringLiteral("000001"), 1, 1);
  AddSecurity(602, QStringLiteral("000002"), 1, 1);
  AddSecurity(605, QStringLiteral("000005"), 1, 1);
  AddAcctRow(50, 8, Rmb, 0, QStringLiteral("股票"));
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, CategoryID, TransObjectID, Amount, TransDate) values "
                      "(1, 50, 0, 601, 1000000, '2024-01-01'), (2, 50, 0, 602, 1000000, '2024-01-01'), "
                      "(3, 50, 0, 602, -1000000, '2024-02-01')"));
  // The held lists depend on balances built from the statements, so this must follow the inserts
  // and precede the loads. For 602 the amounts 1000000 and -1000000 cancel out, so it is no longer
  // held.
  BuildAcctObjBalance();
  RecreateDicTableList();
  TKeyListModel dropDown;
  LoadHeldSecuDropDown(1, dropDown, 605, 50);
  QCOMPARE(Keys(dropDown), (QList<int>{601, 605}));  // 602 sold out; 605 chosen already
  TDicList list;
  // Takes no chosen security, so 605, which was never bought, is missing here.
  QVERIFY(list.OpenHeldSecurities());
  QCOMPARE(IntColumn(list, "TransObjID"), (QList<int>{601}));
}

void TestPickLists::cashTransTypes()
{
  Book book;
  // The old entry shows that LoadCashTransTypes clears the list first. LoadOtherTransTypes, tested
  // below, appends and leaves the existing entry in front.
  TKeyStrings strings{{QStringLiteral("old"), 99}};
  LoadCashTransTypes(strings);
  const QList<int> keys = Keys(strings);
  QVERIFY(!keys.contains(99));
  QVERIFY(keys.contains(1) && keys.contains(4));
  // These types must not be offered for cash. The number goes into the message because the failing
  // line alone would not tell which one was found.
  for (int held : {11, 12, 15, 20, 21, 27, 28, 41, 44, 45, 49, 50, 51})
    QVERIFY2(!keys.contains(held), qPrintable(QString::number(held)));
  TKeyStrings other{{QStringLiteral("kept"), 99}};
  LoadOtherTransTypes(other);
  QCOMPARE(other.first().Key, 99);
  QVERIFY(!Keys(other).contains(1) && !Keys(other).contains(2));
  TKeyStrings kinds;
  TDicList::GetInsureKinds(kinds, 2);
  QCOMPARE(Keys(kinds), (QList<int>{7, 8}));
}

void TestPickLists::personFilterSavedInDropDown()
{
  Book book;
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type) values (1, '张三', 0), (2, '李四', 1), (3, '银行', 2)"));
  RecreateDicTableList();
  TKeyListModel dropDown;
  LoadPersonDropDown(4, dropDown);  // institutions
  QCOMPARE(Keys(dropDown), (QList<int>{3}));
  TKeyStrings all;
  // The person table's filter is shared by all lists filled from it, so this call changes what the
  // table shows after dropDown was loaded.
  LoadPersonStrings(0, all);  // sets the shared filter off
  QCOMPARE(Keys(all), (QList<int>{1, 2, 3}));
  QCOMPARE(all[2].Text, QStringLiteral("银行"));
  // Filling the drop-down again gives its own selection back.
  FillDropDown(DicTableList()->PersonTable(), dropDown);
  // The drop-down applies the filter saved in it at loading. With the table's current filter, it
  // would now hold all three persons.
  QCOMPARE(Keys(dropDown), (QList<int>{3}));
  // For a drop-down that has a saved filter, 0 means keep it. In LoadPersonStrings above, 0 means
  // everyone.
  LoadPersonDropDown(0, dropDown);  // no bits: the saved filter applies
  QCOMPARE(Keys(dropDown), (QList<int>{3}));
}

KV_TEST_MAIN(TestPickLists)
#include "tst_picklists.moc"
