/*
 * Exercises the book's transaction objects (currencies, household items, securities, funds and
 * bonds) through save, reload, pricing, merge and delete, and the item kinds that household items
 * refer to. Each test builds an ObjBook first, which fixes the clock and loads the price cache,
 * then acts through the object classes and checks the result in three places: the tables by SQL,
 * the caches, and the dictionary notifications. Those notifications arrive through hooks that
 * init() installs and cleanup() removes, and they collect in m_put, m_removed and m_insideWork.
 * Data-driven tests keep inputs and expected values in a matching _data slot, with <id> standing
 * for an ID known only after the save.
 */
#include "AcctObjBalance.h"
#include "BookContext.h"
#include "Clock.h"
#include "KvTest.h"
#include "PriceMemory.h"
#include "TransObject.h"

namespace {
QDate Today() { return QDate(2024, 6, 15); }
Money M(double v) { return Money::FromDouble(v); }

using KvTest::Exec;

using KvTest::Count;

// The book each test works on. Its base is built before this constructor runs, so the SQL here
// already has a database, and the destructor body runs before the base is torn down. Account 8 is
// the one AddStatement posts to and the merge test looks up.
class ObjBook : public KvTest::TemplateBook {
public:
  ObjBook()
  {
    // Fixed before anything is saved, so defaults taken from the clock equal Today(); roundTrip
    // relies on this for a bond's PubDate.
    Clock::SetFixed(Clock::Wall(Today(), QTime(10, 0)));
    Exec(QStringLiteral("insert into TBStdAcct (ID,Name,AcctType,CurrType) values (8,'股票',8,1)"));
    // Quotes are cleared on entry and on exit, so one test's quotes cannot show up in the next.
    // This has to come before Load(), or the cache could start with rows the table no longer has.
    Exec(QStringLiteral("delete from TBSecuPrice"));
    prices = &BookContext::Ensure<TPriceMemory>();
    prices->Load();
  }
  ~ObjBook()
  {
    Exec(QStringLiteral("delete from TBSecuPrice"));
    BookContext::FreeAll();
  }
  // Points at the cache held by BookContext, not owned here; it is not to be used once FreeAll()
  // has run.
  TPriceMemory *prices;
};

// Returns the new object's ID, or 0 when the save fails, so callers check for a positive value.
// With the defaults, type 2 and currency 0, the stored currency comes out as 1, as the Shanghai
// stock row of securityTypes shows.
int NewSecurity(const QString &code, int type = 2, int currency = 0)
{
  TSecuritiesObj s;
  s.SecuCode = code;
  s.SecuName = QStringLiteral("股票") + code;
  s.SecuType = type;
  s.CurrType = currency;
  return s.Save() ? s.ID : 0;
}

// Same contract as NewSecurity: 0 means the save failed. The fund's currency stays at the class
// default.
int NewFund(const QString &code)
{
  TOpenFundObj f;
  f.Code = code;
  f.ShortName = QStringLiteral("基金") + code;
  return f.Save() ? f.ID : 0;
}

// The table name is spliced in with arg() because SQL placeholders can bind values but not
// identifiers. The three statement tables share these columns, which lets the merge test use one
// helper for all of them.
void AddStatement(const QString &table, int object)
{
  Exec(QStringLiteral("insert into %1 (TransID,AcctID,TransObjectID,Amount,TransDate) values (1,8,?,10000,?)")
           .arg(table),
       {object, Today()});
}
}

class TestTransObjects : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void roundTrip_data();
  void roundTrip();
  void exchangeVariantName_data();
  void exchangeVariantName();
  void securityTypes_data();
  void securityTypes();
  void objectCurrency();
  void inUseBlocksDelete_data();
  void inUseBlocksDelete();
  void deleteRemovesRowsPricesAndEntries();
  void mergeMovesEveryUse();
  void mergeRefusesMismatches();
  void failedSaveWritesNothing();
  void textsAtTheirLimits();
  void lookups();
  void itemKinds();

private:
  // Entries published by saves, in order; tests read last() for the latest save and size() to
  // detect extra or missing notifications.
  QList<TObjDicEntry> m_put;
  // Kind and ID of each published removal, in order; it must stay empty when a delete is refused.
  QList<QPair<TObjDicKind, int>> m_removed;
  // Becomes true if an entry was ever published while a transaction was open.
  bool m_insideWork = false;
};

// Qt Test calls this before each test and each data row, all on the same object, so what the
// previous row recorded has to be dropped here.
void TestTransObjects::init()
{
  m_put.clear();
  m_removed.clear();
  m_insideWork = false;
  SetTransObjDictionaryHooks(
      [this](const TObjDicEntry &e) {
        m_put.append(e);
        // Or-ing keeps a violation on record: a later entry published at depth 0 does not clear
        // it.
        m_insideWork |= CurrentConnection()->TransactionDepth() > 0;
      },
      [this](TObjDicKind kind, int id) { m_removed.append({kind, id}); });
}

// The hooks capture this object, so they are unset after each row and no save outside a test can
// reach it.
void TestTransObjects::cleanup()
{
  SetTransObjDictionaryHooks(nullptr, nullptr);
}

// Each kind saved, read back through the factory, saved again in place: the stored
// name, the text shown and the dictionary entry.
void TestTransObjects::roundTrip_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("objName");
  QTest::addColumn<QString>("display");
  QTest::addColumn<QString>("entry");  // "text1/text2"
  QTest::addColumn<QString>("price");  // the book price: "measure:quant->quant"
  // Character 4 separates the parts of a stored name. The display text replaces it: a security
  // shows a bar, a currency joins the two parts directly.
  const QString sep(QChar(4));
  // The price reads as one unit of the object being worth 0.2000 of object 1, from the RMBPrice of
  // 0.2 set in roundTrip.
  QTest::newRow("currency") << int(okCurrency) << QStringLiteral("泰铢") + sep + QStringLiteral("THB")
                            << QStringLiteral("泰铢THB") << QStringLiteral("<id>/") << QStringLiteral("1:1.0000->0.2000");
  // Value 300 in currency 2 gives the price "2:1.0000->300.0000"; the InitValue of 450.5 must not
  // appear in it.
  QTest::newRow("household item") << int(okPrac) << QStringLiteral("电视") << QStringLiteral("电视")
                                  << QStringLiteral("2/") << QStringLiteral("2:1.0000->300.0000");
  // An empty price means that saving a security writes no row to TBStdPrice; the same holds for
  // the fund below.
  QTest::newRow("security") << int(okSecurity) << QStringLiteral("600001") + sep + QStringLiteral("浦发银行")
                            << QStringLiteral("600001|浦发银行") << QStringLiteral("1/1") << QString();
  QTest::newRow("fund") << int(okFund) << QStringLiteral("华夏成长") << QStringLiteral("000001|华夏成长")
                        << QStringLiteral("2/") << QString();
  // A bond is priced per 100 units, so its face value of 100 gives 100.0000->100.0000.
  QTest::newRow("bond") << int(okBond) << QStringLiteral("2024国债01") << QStringLiteral("2024国债01")
                        << QStringLiteral("1/") << QStringLiteral("1:100.0000->100.0000");
}

void TestTransObjects::roundTrip()
{
  QFETCH(int, kind);
  QFETCH(QString, objName);
  QFETCH(QString, display);
  QFETCH(QString, entry);
  QFETCH(QString, price);
  ObjBook book;
  auto obj = TStdTransObject::CreateByKind(kind);
  QVERIFY(obj);
  if (auto *c = dynamic_cast<TCurrencyObj *>(obj.get())) {
    // The surrounding blanks are deliberate: the expected stored name has none, so the save has to
    // trim them.
    c->ChineseName = QStringLiteral(" 泰铢 ");
    c->EnglishAbbr = QStringLiteral("THB");
    c->RMBPrice = M(0.2);
  } else if (auto *p = dynamic_cast<TPracObject *>(obj.get())) {
    p->PracName = QStringLiteral("电视");
    p->Description = QStringLiteral("客厅");
    p->SetPracType(2);
    p->SetMeasureCurrency(2);
    p->Value = M(300);
    p->InitValue = M(450.5);
  } else if (auto *s = dynamic_cast<TSecuritiesObj *>(obj.get())) {
    s->SecuCode = QStringLiteral("600001");
    s->SecuName = QStringLiteral("浦发银行");
    s->SecuType = 2;
  } else if (auto *f = dynamic_cast<TOpenFundObj *>(obj.get())) {
    f->Code = QStringLiteral("000001");
    f->ShortName = QStringLiteral("华夏成长");
    f->FullName = QStringLiteral("华夏成长混合");
    f->SGRate = 0.015;
    f->SHRate = 0.005;
    f->CurrType = 2;
  } else if (auto *b = dynamic_cast<TNMarketBondObject *>(obj.get())) {
    b->DebtName = QStringLiteral("2024国债01");
    b->EndDate = QDate(2027, 3, 1);
    b->Rate = 2.38;
    b->PayCost1 = M(1.19);
    b->ParValue = M(100);
    b->TaxFlag = true;
  }
  QVERIFY(obj->Save());
  // Entries must be published outside any open transaction, so a listener is never told of a row
  // that could still be rolled back.
  QVERIFY(!m_insideWork);
  const int id = obj->ID;
  // New objects get IDs above 10. failedSaveWritesNothing uses the same boundary when it counts
  // prices outside 1 to 10.
  QVERIFY(id > 10);
  QCOMPARE(obj->ObjName, objName);

  auto back = TStdTransObject::CreateByID(id);
  QVERIFY(back);
  QCOMPARE(back->ObjectType, kind);
  QCOMPARE(back->ObjName, objName);
  QCOMPARE(back->GetDisplayName(), display);
  QCOMPARE(TStdTransObject::GetObjName(id), objName);
  if (auto *p = dynamic_cast<TPracObject *>(back.get())) {
    QCOMPARE(p->PracTypeName, QStringLiteral("家用电器"));
    QCOMPARE(p->CurrName, QStringLiteral("美元"));
    QCOMPARE(p->InitValue, M(450.5));
  } else if (auto *f = dynamic_cast<TOpenFundObj *>(back.get())) {
    QCOMPARE(f->SGRate, 0.015);
    QCOMPARE(f->FullName, QStringLiteral("华夏成长混合"));
  } else if (auto *b = dynamic_cast<TNMarketBondObject *>(back.get())) {
    QCOMPARE(b->EndDate, QDate(2027, 3, 1));
    // The test never sets PubDate; the value comes from the fixed clock.
    QCOMPARE(b->PubDate, Today());
    QVERIFY(b->TaxFlag);
    QCOMPARE(b->PayCost1, M(1.19));
  } else if (auto *c = dynamic_cast<TCurrencyObj *>(back.get())) {
    QCOMPARE(c->ChineseName, QStringLiteral("泰铢"));
    QCOMPARE(c->RMBPrice, M(0.2));
    // A currency's row in TBCurrency carries the object's ID in both of its ID columns.
    QCOMPARE(Count(QStringLiteral("select count(*) from TBCurrency where ID=? and TransObjID=?"), {id, id}), 1);
  }

  // One save gives exactly one entry, and reading the object back adds none.
  QCOMPARE(m_put.size(), 1);
  const TObjDicEntry &e = m_put.first();
  QCOMPARE(e.ID, id);
  QCOMPARE(e.Text, objName);
  // The currency's first text is its own ID, so the placeholder is filled in here: saved under 25,
  // "<id>/" becomes "25/".
  QCOMPARE(e.Text1 + u'/' + e.Text2, QString(entry).replace(QStringLiteral("<id>"), QString::number(id)));

  // The book price the save wrote, in the table and in the cache.
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select * from TBStdPrice where ObjectID=?"), {id});
  QString written;
  // Without a row the string stays null and matches the empty price expected for securities and
  // funds.
  if (!q.Eof())
    written = QStringLiteral("%1:%2->%3")
                  .arg(q.FieldByName(QStringLiteral("MessureObjectID")).AsInteger())
                  .arg(q.FieldByName(QStringLiteral("ObjectQuant")).AsCurrency().Format(4),
                       q.FieldByName(QStringLiteral("MessureQuant")).AsCurrency().Format(4));
  QCOMPARE(written, price);
  // Holds for unpriced objects too: the cache has to know a currency for each saved object,
  // whether or not a price was written.
  QCOMPARE(book.prices->ObjectCurrency(id) > 0, true);

  // A second save updates in place.
  QVERIFY(back->Save());
  QCOMPARE(back->ID, id);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdTransObject where TransObjID=?"), {id}), 1);
  QCOMPARE(m_put.size(), 2);
  // The second save publishes again, and the entry must be identical because nothing was changed
  // in between.
  QCOMPARE(m_put.last(), m_put.first());
}

void TestTransObjects::exchangeVariantName_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("cashOrBill");
  QTest::addColumn<QString>("stored");
  QTest::newRow("cash") << QStringLiteral("泰铢") << 0 << QStringLiteral("泰铢");
  QTest::newRow("exchange variant") << QStringLiteral("泰铢") << 1 << QStringLiteral("泰铢(汇)");
  // A name that already contains the mark, with or without brackets, gets no second one, so
  // repeated saves leave it stable.
  QTest::newRow("already says so") << QStringLiteral("泰铢汇") << 1 << QStringLiteral("泰铢汇");
  QTest::newRow("saved again") << QStringLiteral("泰铢(汇)") << 1 << QStringLiteral("泰铢(汇)");
  // The suffix stays within the 20 bytes of the name.
  QTest::newRow("long name") << QStringLiteral("一二三四五六七八九十") << 1 << QStringLiteral("一二三四五六七八(汇)");
}

void TestTransObjects::exchangeVariantName()
{
  QFETCH(QString, name);
  QFETCH(int, cashOrBill);
  QFETCH(QString, stored);
  ObjBook book;
  TCurrencyObj c;
  c.ChineseName = name;
  c.EnglishAbbr = QStringLiteral("THB");
  c.CashOrBill = cashOrBill;
  QVERIFY(c.Save());
  QCOMPARE(CurrencyChineseName(c.ID), stored);
  QCOMPARE(c.ObjName, stored + QChar(4) + QStringLiteral("THB"));
  TCurrencyObj other;
  // The lookup takes the name as typed: with cashOrBill 1, "泰铢" has to find the row stored as
  // "泰铢(汇)".
  QVERIFY(other.NameExists(name, cashOrBill));
  // The two variants are separate names, so the same text is still free for the other one.
  QCOMPARE(other.NameExists(name, 1 - cashOrBill), false);
  QVERIFY(other.AbbrExists(QStringLiteral("thb"), cashOrBill));
  // An object does not count itself as a duplicate, otherwise it could not be saved again under
  // its own name.
  QVERIFY(!c.NameExists(name, cashOrBill));
}

// Insert and update store the same currency, and the dictionary entry of a save is
// the one the dictionary's loader derives from the stored row.
void TestTransObjects::securityTypes_data()
{
  QTest::addColumn<int>("type");
  // "own" is the CurrType put into the object before the save; "currency" is what must end up
  // stored.
  QTest::addColumn<int>("own");
  QTest::addColumn<int>("currency");
  QTest::addColumn<int>("group");
  QTest::addColumn<QString>("priceQuant");
  // The type decides here: own currency 2 is overridden and 1 is stored. The H share row does the
  // same, turning 1 into 3.
  QTest::newRow("0 index") << 0 << 2 << 1 << 0 << QStringLiteral("1.0000");
  QTest::newRow("2 Shanghai stock") << 2 << 0 << 1 << 1 << QStringLiteral("1.0000");
  // Bonds are quoted per 100 units, so the price record holds 100 as the object quantity.
  QTest::newRow("3 Shenzhen bond") << 3 << 0 << 1 << 1 << QStringLiteral("100.0000");
  QTest::newRow("7 Shenzhen B") << 7 << 0 << 3 << 3 << QStringLiteral("1.0000");
  QTest::newRow("8 Shanghai B") << 8 << 0 << 2 << 2 << QStringLiteral("1.0000");
  QTest::newRow("9 H share") << 9 << 1 << 3 << 4 << QStringLiteral("1.0000");
  QTest::newRow("10 NASDAQ") << 10 << 0 << 2 << 5 << QStringLiteral("1.0000");
  // Type 11 is the case where the object's own currency counts: 4 is kept, and in the next row 0
  // falls back to 1.
  QTest::newRow("11 other, own currency") << 11 << 4 << 4 << 6 << QStringLiteral("1.0000");
  QTest::newRow("11 other, no currency") << 11 << 0 << 1 << 6 << QStringLiteral("1.0000");
}

void TestTransObjects::securityTypes()
{
  QFETCH(int, type);
  QFETCH(int, own);
  QFETCH(int, currency);
  QFETCH(int, group);
  QFETCH(QString, priceQuant);
  ObjBook book;
  const QString expectedEntry = QStringLiteral("%1/%2").arg(currency).arg(group);
  auto storedCurrency = [](int id) {
    // Count serves here to fetch a single integer; the result is the CurrType value itself, not a
    // number of rows.
    return Count(QStringLiteral("select CurrType from TBSecurities where TransObjID=?"), {id});
  };
  // Inserted with the type...
  const int id = NewSecurity(QStringLiteral("S1"), type, own);
  QVERIFY(id > 0);
  QCOMPARE(storedCurrency(id), currency);
  QCOMPARE(m_put.last().Text1 + u'/' + m_put.last().Text2, expectedEntry);
  QCOMPARE(SecurityMarketOf(type, storedCurrency(id)).Group, group);
  // ...and updated to it from another type.
  const int other = NewSecurity(QStringLiteral("S2"), 1);
  auto s = TStdTransObject::CreateByID(other);
  auto *sec = static_cast<TSecuritiesObj *>(s.get());
  sec->SecuType = type;
  sec->CurrType = own;
  QVERIFY(sec->Save());
  QCOMPARE(storedCurrency(other), currency);
  QCOMPARE(m_put.last().Text1 + u'/' + m_put.last().Text2, expectedEntry);
  QCOMPARE(TStdTransObject::GetObjCurrency(other).ID, currency);

  // Its price records are of the type's class, in its currency.
  QVERIFY(sec->AddPrice(M(12.5), Today()) > 0);
  TPrice p;
  QVERIFY(p.LoadAt(other, plSecurity, Today()));
  QCOMPARE(p.MessureObjectID, currency);
  QCOMPARE(p.ObjectQuant.Format(4), priceQuant);
  QCOMPARE(sec->GetPriceAt(Today()), M(12.5));
  // A record handed in is cleared and used.
  TBondprice reused;
  // A leftover value that must not survive: the price read back below is 13, not 99.
  reused.MessureQuant = M(99);
  QVERIFY(sec->AddPrice(M(13), Today(), &reused) > 0);
  QCOMPARE(reused.ObjectID, other);
  QCOMPARE(reused.MessureObjectID, currency);
  // The quantity is 100 for each type tested, stocks included, because the record handed in is a
  // TBondprice. GetPriceAt still returns the 13 that was passed.
  QCOMPARE(reused.ObjectQuant, M(100));
  // A second price on the same day takes the place of the 12.5 stored before.
  QCOMPARE(sec->GetPriceAt(Today()), M(13));
  QCOMPARE(Count(QStringLiteral("select CurrType from TBSecuPrice where SecuCode='S2'")), currency);
}

// Checks that an object's currency is found for each way it can be held: an item's measure
// currency, a security's own or type-given currency, and a currency that is its own.
void TestTransObjects::objectCurrency()
{
  ObjBook book;
  TPracObject item;
  item.PracName = QStringLiteral("相机");
  item.SetMeasureCurrency(2);
  QVERIFY(item.Save());
  QCOMPARE(TStdTransObject::GetObjCurrency(item.ID),
           (TStdTransObject::TObjCurrency{2, QStringLiteral("美元")}));
  const int other = NewSecurity(QStringLiteral("X1"), 11, 2);
  QCOMPARE(TStdTransObject::GetObjCurrency(other).ID, 2);
  const int bShare = NewSecurity(QStringLiteral("900901"), 8);
  QCOMPARE(TStdTransObject::GetObjCurrency(bShare), (TStdTransObject::TObjCurrency{2, QStringLiteral("美元")}));
  QCOMPARE(TStdTransObject::GetObjCurrency(3), (TStdTransObject::TObjCurrency{3, QStringLiteral("港元")}));
  // An unknown ID gives a default-constructed result rather than an error.
  QCOMPARE(TStdTransObject::GetObjCurrency(999), TStdTransObject::TObjCurrency{});
  // The price cache knows where an unpriced fund is kept.
  TOpenFundObj fund;
  fund.Code = QStringLiteral("F9");
  fund.CurrType = 3;
  QVERIFY(fund.Save());
  QCOMPARE(book.prices->ObjectCurrency(fund.ID), 3);
  // The fund has no price row, yet a rate to object 1 is still available. It is a double, hence
  // the tolerance.
  QVERIFY(qAbs(book.prices->GetRate(fund.ID, 1) - 0.91) < 1e-9);
}

// What keeps an object in use; each use alone blocks the delete.
void TestTransObjects::inUseBlocksDelete_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("use");  // a statement with <id> for the object's ID
  QTest::newRow("currency: base currency of the book")
      << int(okCurrency) << QStringLiteral("update TBsystem set NameValue='<id>' where ID=1");
  QTest::newRow("currency: an account") << int(okCurrency)
                                        << QStringLiteral("insert into TBStdAcct (Name,AcctType,CurrType) values ('x',1,<id>)");
  QTest::newRow("currency: a budget") << int(okCurrency) << QStringLiteral("insert into TBBudget (CurrTypeID) values (<id>)");
  // TransObjID 0 ties the row to no real object, so the currency column is the only thing that can
  // hold the currency in use.
  QTest::newRow("currency: a fund") << int(okCurrency) << QStringLiteral("insert into TBOpenFund (TransObjID,CurrType) values (0,<id>)");
  QTest::newRow("currency: an item's value") << int(okCurrency)
                                             << QStringLiteral("insert into TBPracObj (TransObjID,MessureObjID) values (0,<id>)");
  QTest::newRow("currency: an archived statement")
      << int(okCurrency) << QStringLiteral("insert into TBOldStatement (TransID,AcctID,TransObjectID) values (1,1,<id>)");
  QTest::newRow("item: a statement") << int(okPrac) << QStringLiteral("insert into TBStatement (TransID,AcctID,TransObjectID) values (1,1,<id>)");
  QTest::newRow("item: a planned statement")
      << int(okPrac) << QStringLiteral("insert into TBPlanStatement (TransID,AcctID,TransObjectID) values (1,1,<id>)");
  // The reminder type must fit the object kind: 3 goes with securities, 4 with funds and 5 with
  // bonds.
  QTest::newRow("security: a reminder") << int(okSecurity)
                                        << QStringLiteral("insert into TBRemindSetting (RemindType,ObjectID) values (3,<id>)");
  QTest::newRow("fund: a reminder") << int(okFund) << QStringLiteral("insert into TBRemindSetting (RemindType,ObjectID) values (4,<id>)");
  QTest::newRow("bond: a reminder") << int(okBond) << QStringLiteral("insert into TBRemindSetting (RemindType,ObjectID) values (5,<id>)");
}

void TestTransObjects::inUseBlocksDelete()
{
  QFETCH(int, kind);
  QFETCH(QString, use);
  ObjBook book;
  auto obj = TStdTransObject::CreateByKind(kind);
  if (auto *c = dynamic_cast<TCurrencyObj *>(obj.get()))
    c->ChineseName = QStringLiteral("泰铢");
  QVERIFY(obj->Save());
  // Checked before the row's statement runs, so the later true can only come from that one use.
  QVERIFY(!obj->IsInUse());
  Exec(QString(use).replace(QStringLiteral("<id>"), QString::number(obj->ID)));
  QVERIFY(obj->IsInUse());
  // A refused delete has to leave the object row in place and publish no removal.
  QVERIFY(!obj->Delete());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdTransObject where TransObjID=?"), {obj->ID}), 1);
  QVERIFY(m_removed.isEmpty());
}

void TestTransObjects::deleteRemovesRowsPricesAndEntries()
{
  ObjBook book;
  TCurrencyObj c;
  c.ChineseName = QStringLiteral("泰铢");
  c.RMBPrice = M(0.2);
  QVERIFY(c.Save());
  // A reminder of another kind does not keep a fund.
  const int fund = NewFund(QStringLiteral("F1"));
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType,ObjectID) values (3,?)"), {fund});
  // IndexOf takes the object and its measure object; a result of 0 or more proves that the price
  // was cached, so the -1 after the delete means something.
  QVERIFY(book.prices->IndexOf(c.ID, 1) >= 0);
  QVERIFY(c.Delete());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBCurrency where TransObjID=?"), {c.ID}), 0);
  // Prices go on both sides: those of the currency and those of other objects measured in it.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdPrice where ObjectID=? or MessureObjectID=?"), {c.ID, c.ID}),
           0);
  QCOMPARE(book.prices->IndexOf(c.ID, 1), -1);
  QCOMPARE(m_removed.last(), (QPair<TObjDicKind, int>{TObjDicKind::Currency, c.ID}));

  auto f = TStdTransObject::CreateByID(fund);
  QVERIFY(f->Delete());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBOpenFund")), 0);
  QVERIFY(!TStdTransObject::CreateByID(fund));
  QCOMPARE(m_removed.last(), (QPair<TObjDicKind, int>{TObjDicKind::Fund, fund}));
}

void TestTransObjects::mergeMovesEveryUse()
{
  ObjBook book;
  const int oldID = NewSecurity(QStringLiteral("732001"));
  const int newID = NewSecurity(QStringLiteral("600001"));
  // Both asset columns name the old object, so a merge that updated only one of them would fail
  // the check for newID in both.
  Exec(QStringLiteral("insert into TBTransaction (ID,TransType,AcctNo1,AssetID1,AssetID2) values (1,20,8,?,?)"),
       {oldID, oldID});
  AddStatement(QStringLiteral("TBStatement"), oldID);
  AddStatement(QStringLiteral("TBPlanStatement"), oldID);
  AddStatement(QStringLiteral("TBOldStatement"), oldID);
  Exec(QStringLiteral("insert into TBRemindSetting (RemindType,ObjectID) values (3,?)"), {oldID});
  // The balance cache is installed and filled after the statements exist and before the merge. It
  // therefore holds account 8 with the old object, and the merge has to move that to the new one.
  auto &balances = BookContext::Install(std::make_unique<TAcctObjBalance>());
  QVERIFY(balances.Reload());
  // Taken just before the merge, which must raise it.
  const int version = DataVersion();

  QVERIFY(TStdTransObject::ReplaceObject(oldID, newID));
  QVERIFY(DataVersion() > version);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBTransaction where AssetID1=? and AssetID2=?"), {newID, newID}), 1);
  for (const char *table : {"TBStatement", "TBPlanStatement", "TBOldStatement"})
    QCOMPARE(Count(QStringLiteral("select count(*) from %1 where TransObjectID=?").arg(QLatin1String(table)), {newID}), 1);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBRemindSetting where ObjectID=?"), {newID}), 1);
  QVERIFY(!balances.FindItem(8, oldID));
  QVERIFY(balances.FindItem(8, newID));
  // The old object is free to go.
  auto old = TStdTransObject::CreateByID(oldID);
  QVERIFY(old->Delete());
}

// Three refusals: objects of different kinds, an object merged into itself, and a target that does
// not exist. The statement must still name the share afterwards.
void TestTransObjects::mergeRefusesMismatches()
{
  ObjBook book;
  const int share = NewSecurity(QStringLiteral("600001"));
  const int fund = NewFund(QStringLiteral("F1"));
  AddStatement(QStringLiteral("TBStatement"), share);
  QVERIFY(!TStdTransObject::ReplaceObject(share, fund));
  QVERIFY(!TStdTransObject::ReplaceObject(share, share));
  QVERIFY(!TStdTransObject::ReplaceObject(share, 9999));
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStatement where TransObjectID=?"), {share}), 1);
}

void TestTransObjects::failedSaveWritesNothing()
{
  ObjBook book;
  // The trigger makes the insert into the bond's own table fail. The general object row must not
  // remain either, the ID must stay 0, and no entry may be published.
  Exec(QStringLiteral("create temp trigger NoBonds before insert on TBDebtObject "
                      "begin select raise(abort, 'disk full'); end"));
  TNMarketBondObject b;
  b.DebtName = QStringLiteral("国债");
  b.ParValue = M(100);
  QVERIFY(!b.Save());
  QCOMPARE(b.ID, 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdTransObject where ObjectTypeID=5")), 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdPrice where ObjectID not between 1 and 10")), 0);
  QVERIFY(m_put.isEmpty());
  // The quote of a security is written last: its failure takes the security back.
  Exec(QStringLiteral("drop trigger NoBonds"));
  // The trigger leaves NewSecurity working, since saving a security writes no quote; only AddPrice
  // reaches this table.
  Exec(QStringLiteral("create temp trigger NoQuotes before insert on link.TBSecuPrice "
                      "begin select raise(abort, 'disk full'); end"));
  const int id = NewSecurity(QStringLiteral("600001"));
  QVERIFY(id > 0);
  auto s = TStdTransObject::CreateByID(id);
  // 0 signals failure. The standard price row and the cached price must both be absent, or the
  // cache would disagree with the tables.
  QCOMPARE(static_cast<TQuotedObject *>(s.get())->AddPrice(M(10), Today()), 0);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBStdPrice where ObjectID=?"), {id}), 0);
  QCOMPARE(book.prices->IndexOf(id, 1), -1);
  Exec(QStringLiteral("drop trigger NoQuotes"));
}

void TestTransObjects::textsAtTheirLimits()
{
  ObjBook book;
  TSecuritiesObj s;
  // Blanks are trimmed before the cut to eight characters. Cutting first would keep the two
  // leading blanks and leave only "123456".
  s.SecuCode = QStringLiteral("  123456789 ");
  // Eleven Chinese characters are 22 bytes, and the limit keeps the first ten.
  s.SecuName = QStringLiteral("一二三四五六七八九十甲");
  QVERIFY(s.Save());
  auto back = TStdTransObject::CreateByID(s.ID);
  auto *sec = static_cast<TSecuritiesObj *>(back.get());
  QCOMPARE(sec->SecuCode, QStringLiteral("12345678"));
  QCOMPARE(sec->SecuName, QStringLiteral("一二三四五六七八九十"));
  // Only the types 0-11 are stored.
  for (int type : {-1, 12}) {
    TSecuritiesObj bad;
    bad.SecuCode = QStringLiteral("BAD");
    bad.SecuType = type;
    QVERIFY(!bad.Save());
    QCOMPARE(bad.ID, 0);
  }
  QCOMPARE(TSecuritiesObj::FindByCode(QStringLiteral("BAD")), 0);
  TPracType kind;
  kind.TypeName = QStringLiteral("一二三四五六七八九十甲");
  QVERIFY(kind.Save());
  // Read from the object that was saved, so the cut text is written back into it as well as
  // stored.
  QCOMPARE(kind.TypeName, QStringLiteral("一二三四五六七八九十"));
}

void TestTransObjects::lookups()
{
  ObjBook book;
  const int share = NewSecurity(QStringLiteral("600001"));
  QCOMPARE(TSecuritiesObj::FindByCode(QStringLiteral("600001")), share);
  QCOMPARE(TSecuritiesObj::FindByCode(QStringLiteral("600002")), 0);
  TSecuritiesObj fresh;
  QVERIFY(fresh.CodeExists(QStringLiteral("600001")));
  auto self = TStdTransObject::CreateByID(share);
  // Loaded from its row, the security ignores itself, while the fresh object above sees the code
  // as taken.
  QVERIFY(!static_cast<TSecuritiesObj *>(self.get())->CodeExists(QStringLiteral("600001")));

  TNMarketBondObject bond;
  // Quotation marks in a name must survive both the save and the lookup.
  bond.DebtName = QStringLiteral("国债\"甲\"");
  bond.ParValue = M(100);
  QVERIFY(bond.Save());
  TNMarketBondObject other;
  QVERIFY(other.NameExists(QStringLiteral("国债\"甲\"")));
  // The percent sign is compared literally, not used as a wildcard, so it does not match the bond
  // above.
  QVERIFY(!other.NameExists(QStringLiteral("国债%")));
  // An unsaved bond has no price, which reads as zero money.
  QCOMPARE(other.GetPriceAt(Today()), Money());
  QCOMPARE(bond.GetPriceAt(Today()), M(100));  // the face value, saved with the bond
  // No price exists for the day before, so nothing is deleted and the result is 0.
  QCOMPARE(bond.DeletePriceAt(Today().addDays(-1)), 0);
  QVERIFY(!TStdTransObject::CreateByID(9999));
  QVERIFY(TStdTransObject::GetObjName(9999).isEmpty());
}

void TestTransObjects::itemKinds()
{
  ObjBook book;
  TPracType kind;
  kind.TypeName = QStringLiteral("乐器");
  QVERIFY(kind.Save());
  // An item kind's entry carries its ID as first text and leaves the second empty.
  QCOMPARE(m_put.last(), (TObjDicEntry{TObjDicKind::PracType, QStringLiteral("乐器"), kind.ID,
                                       QString::number(kind.ID), QString()}));
  TPracType other;
  QVERIFY(other.NameExists(QStringLiteral("乐器")));
  QVERIFY(!kind.NameExists(QStringLiteral("乐器")));
  QVERIFY(!kind.IsInUse());

  // An asset account of the kind keeps it, as an item of the kind does.
  Exec(QStringLiteral("insert into TBAssetAcct (AcctID,AssetType) values (50,?)"), {kind.ID});
  QVERIFY(!kind.Delete());
  // Removes the first use, so the refusal further down can only be due to the piano.
  Exec(QStringLiteral("delete from TBAssetAcct"));
  TPracObject piano;
  piano.PracName = QStringLiteral("钢琴");
  piano.SetPracType(kind.ID);
  QVERIFY(piano.Save());
  QVERIFY(!kind.Delete());
  QVERIFY(piano.Delete());
  // Works only after the piano is gone; both uses have been lifted by now.
  QVERIFY(kind.Delete());
  QCOMPARE(m_removed.last(), (QPair<TObjDicKind, int>{TObjDicKind::PracType, kind.ID}));
  TPracType gone;
  QVERIFY(!gone.Load(kind.ID));
}

// Supplies the program's entry point. The moc file has to be included below because the Q_OBJECT
// class is defined in a source file, not in a header.
KV_TEST_MAIN(TestTransObjects)
#include "tst_transobjects.moc"
