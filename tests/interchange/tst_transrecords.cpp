// The transaction records of the exchange file: a small book holding one transaction
// of every type is exported (transactions only) into a file that must equal the golden
// file byte for byte, and read back through the safe reader it gives the same names and values.
// Set KV_UPDATE_GOLDEN=1 to write the golden file anew (then look at its difference).

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DepositTrans.h"
#include "ErrProcess.h"
#include "Export.h"
#include "Gbk.h"
#include "GoodsTrans.h"
#include "InOut.h"
#include "InOutValue.h"
#include "KvTest.h"
#include "LoanTrans.h"
#include "RefWriter.h"
#include "SettingUT.h"
#include "StockTrans.h"
#include "TransRecordReader.h"
#include "TransRecordWriter.h"
#include "XmlSafeReader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using KvTest::Exec;

namespace {
// The date of every fixture transaction and of the fixed clock; unreadableTransactions() starts
// its period one day later to leave them all out.
const QDate Day(2024, 6, 15);
// IDs of currencies the template book must already hold, since ReferenceData() adds none.
constexpr int Rmb = 1, Usd = 2;
// The first two are categories of the template book; Lunch is added by ReferenceData() as a child
// of ExpenseCat.
constexpr int IncomeCat = 3, ExpenseCat = 4, Lunch = 900;
constexpr int Share = 500, Fund = 501, Bond = 502, Tv = 503;
// accounts: the kind's own, and a cash account in dollars and one deleted afterwards
constexpr int Cash = 1, Bank = 2, Deposit = 4, Loan = 5, House = 6, Stock = 7, BondAcct = 8, FundAcct = 9,
              Goods = 10, Forex = 11, Policy = 12, UsdCash = 13, Gone = 14;

// CAcct starts at 0; ReferenceData() links the stock account to its cash account afterwards.
void Account(int id, int kind, int currency, const QString &name)
{
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, ?, 0, ?)"),
       {id, name, kind, currency});
}

// Inserts directly by SQL everything the transactions refer to, so it has to be committed before
// SaveOne() runs.
void ReferenceData()
{
  Account(Cash, 1, Rmb, QStringLiteral("现金"));
  Account(Bank, 2, Rmb, QStringLiteral("工资卡"));
  Account(Deposit, 5, Rmb, QStringLiteral("一年定期"));
  Account(Loan, 6, Rmb, QStringLiteral("借给小王"));
  Account(House, 7, Rmb, QStringLiteral("住房"));
  Account(Stock, 8, Rmb, QStringLiteral("股票账户"));
  Account(BondAcct, 9, Rmb, QStringLiteral("国债账户"));
  Account(FundAcct, 10, Rmb, QStringLiteral("基金账户"));
  Account(Goods, 11, Rmb, QStringLiteral("家庭物品"));
  Account(Forex, 12, Usd, QStringLiteral("外汇账户"));
  Account(Policy, 13, Rmb, QStringLiteral("寿险"));
  Account(UsdCash, 1, Usd, QStringLiteral("美元现金"));
  Account(Gone, 1, Rmb, QStringLiteral("旧钱包"));
  // Gives the stock account Bank as its linked account; the stock purchase in FillInvestment()
  // names no cash account of its own.
  Exec(QStringLiteral("update TBStdAcct set CAcct=? where ID=?"), {Bank, Stock});
  // InitSum is in ten-thousandths: 100000000 is 10000, the principal that FillMoneySide()
  // withdraws again.
  Exec(QStringLiteral("insert into TBDepositAcct (AcctID, Type, Term, InitSum, BeginDate, EndDate, Yrate) "
                      "values (?, 0, 12, 100000000, '2023-06-15', '2024-06-15', 2250000)"),
       {Deposit});
  // A category with a parent, needed to check that the file defines the child directly before the
  // parent. Its description is checked as well.
  Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Description) values (?, ?, '午餐', 2, 5, '工作日')"),
       {Lunch, ExpenseCat});
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Address, Connect, Icon) values (7, 'Tom', 1, '', '', -1)"));
  // The records name a share by its code, 600036, but a fund by its short name, 华夏成长, and a bond
  // by its DebtName, so these columns feed the expected values.
  Exec(QStringLiteral("insert into TBSecurities (TransObjID, SecuName, SecuCode, SecuType, CurrType) "
                      "values (?, '招商银行', '600036', 0, 1)"),
       {Share});
  Exec(QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, SGRate, SHRate, Code, CurrType) "
                      "values (?, '华夏成长混合', '华夏成长', 0.015, 0.005, '000001', 1)"),
       {Fund});
  Exec(QStringLiteral("insert into TBDebtObject (TransObjID, DebtName, PubDate, EndDate, Rate, ParValue, PayType, "
                      "CurrType) values (?, '24国债01', '2024-03-01', '2027-03-01', 0.0238, 1000000, 0, 1)"),
       {Bond});
  // The item below refers to this type by number, while the file must give its name, 家电.
  Exec(QStringLiteral("insert into TBPracType (ID, TypeName) values (40, '家电')"));
  Exec(QStringLiteral("insert into TBPracObj (TransObjID, PracName, Type, Description, Value, InitValue, "
                      "MessureObjID) values (?, '电视机', 40, '客厅', 35000000, 40000000, 1)"),
       {Tv});
}

Money M(const char *text) { return Money::Parse(QString::fromLatin1(text)); }

// The kind of holding account and the object of a securities type.
void HoldingOf(int type, int &acct, int &object)
{
  // Both tests are ranges over the enum, so they depend on the order of its values: a type placed
  // between the ends joins that group, and one outside both falls through to the share in the
  // stock account.
  if (type >= TTT_NMarketBondIn && type <= TTT_NMarketInterest) {
    acct = BondAcct;
    object = Bond;
  } else if (type >= TTT_FundIn && type <= TTT_FundReInvest) {
    acct = FundAcct;
    object = Fund;
  } else {
    acct = Stock;
    object = Share;
  }
}

// Picks an account and an object that suit the type. A cash adjustment matches none of the
// branches and keeps the starting values until its account is replaced below.
void FillAdjust(TAcctBalaAdjust &t, int type)
{
  int acct = Cash, object = Rmb;
  if (type == TTT_DebtAdjust)
    acct = Loan;
  else if (type == TTT_PracInOut)
    acct = Goods, object = Tv;
  else if (type == TTT_AssetIncrement || type == TTT_AssetDevaluate)
    acct = House;
  else if (type == TTT_InsureBalaIn || type == TTT_InsureBalaOut)
    acct = Policy;
  else if (type != TTT_CashAdjust)
    HoldingOf(type, acct, object);
  t.SetAccount(acct);
  t.TransObjectID = object;
  // The cash adjustment is negative to test how the sign is written: -0.5 must appear as
  // QUANTITY=0.5 with INCDEC=-1.
  t.SetAmount(type == TTT_CashAdjust ? M("-0.5") : M("200"));
  // Uses the account that initTestCase() deletes after saving, so the export has to name a
  // placeholder instead.
  if (type == TTT_CashAdjust)
    t.SetAccount(Gone);
  // Cost is set just for the three types that bring a holding in.
  if (type == TTT_StockIn || type == TTT_NMarketBondIn || type == TTT_FundIn)
    t.SetCost(M("3000.12"));
}

// Fills the transaction if its class is one of those tested here and otherwise leaves it
// untouched. The first matching cast wins, so a class derived from another in this chain has to be
// tested before it.
void FillMoneySide(TStdTransaction &t, int type)
{
  if (auto *r = dynamic_cast<TReconcile *>(&t)) {
    r->AcctID = Bank;
    r->TransObjectID = Rmb;
    r->SetNewBalance(M("1234.5"));
  } else if (auto *f = dynamic_cast<TInvestFee *>(&t)) {
    // Makes the record an expense fee, expected as ISFEE=True.
    f->SetFeeKind(true);
    f->SetAccount(Bank);
    f->SetAmount(M("12"));
  } else if (auto *ie = dynamic_cast<TIncExp *>(&t)) {
    ie->SetCategory(type == TTT_Inc ? IncomeCat : Lunch);
    ie->SetAccount(Cash);
    // The expense is given as a positive amount and must appear in the file as 35.8, without a
    // sign.
    ie->SetAmount(type == TTT_Inc ? M("8000") : M("35.8"));
  } else if (auto *s = dynamic_cast<TSplit *>(&t)) {
    s->SetAccount(Cash);
    // Mixed signs in one split: 100 - 20 - 30.25 leaves 49.75. The last line, -30.25, is looked up
    // again in records(), so its place matters.
    s->Items = {{IncomeCat, M("100"), {}}, {ExpenseCat, M("-20"), {}}, {Lunch, M("-30.25"), {}}};
  } else if (auto *c = dynamic_cast<TCurrExchange *>(&t)) {
    c->SetAccount(Forex);
    c->FromCurrencyID = Rmb;
    c->ToCurrencyID = Usd;
    c->SetFromAmount(M("710"));
    c->ToAmount = M("100");
    // The rate is source per target unit: 710 / 100 = 7.1. The transfer with exchange below states
    // it the other way round.
    c->Price = 7.1;
  } else if (auto *x = dynamic_cast<TXfer *>(&t)) {
    // The cash transfer pays from the account deleted later, which tests an empty OUTACCT. The
    // transfer with exchange goes from the cash account to the dollar one, and the cash deposit
    // from Bank to Deposit.
    x->SetFromAcct(type == TTT_CashXfer ? Gone : type == TTT_CurrChgXfer ? Cash : Bank);
    x->SetToAcct(type == TTT_CurrChgXfer ? UsdCash : type == TTT_LZCashDeposit ? Deposit : Bank);
    x->SetCurrency(Rmb);
    x->SetAmount(M("300"));
    // Sets the two differing sides after the common amount. Here the rate is target per source
    // unit: 100 / 710 is about 0.1408.
    if (type == TTT_CurrChgXfer) {
      x->SetFromAmount(M("710"));
      x->ToAmount = M("100");
      x->ToCurrencyID = Usd;
      x->Price = 0.1408;
    }
  } else if (auto *w = dynamic_cast<TCashwithdraw *>(&t)) {
    w->FromAcct = Deposit;
    w->ToAcct = Bank;
    w->CurrencyID = Rmb;
    w->Principal = M("10000");
    // One year's interest on the deposit: 2.25% of 10000 is 225.
    w->Interest = M("225");
  }
}

// Covers trades in shares, bonds and funds, and loans in both directions; other classes pass
// through unchanged, as in FillMoneySide().
void FillInvestment(TStdTransaction &t, int type)
{
  if (auto *s = dynamic_cast<TStockTrans *>(&t)) {
    int acct = 0, object = 0;
    HoldingOf(type, acct, object);
    s->SetAccount(acct);
    s->SecurityID = object;
    // The stock purchase leaves its cash account at 0, so the case without an explicit one is
    // exported too; the other trades name Bank.
    s->CashAcct = type == TTT_StockBuy ? 0 : Bank;
    s->Price = 12.34;
    s->SetQuantity(M("100"));
    // Price times quantity plus the total fee: 12.34 * 100 + 5.4 = 1239.4.
    s->SetMoney(M("1239.4"));
    s->TotalFee = M("5.4");
    // Differs from the total fee on purpose of the checks: stock and fund purchases write the two
    // in opposite order, and equal values would hide a swap.
    s->Commission = M("5");
  } else if (auto *l = dynamic_cast<TDebtLend *>(&t)) {
    l->LoanAcct = Loan;
    l->CashAcct = Cash;
    l->SetAmount(M("5000"));
  } else if (auto *d = dynamic_cast<TDebtwithdrawal *>(&t)) {
    // The loan account and the cash account are set the same way for repaying and collecting, so
    // the transaction type alone tells these records apart.
    d->LoanAcct = Loan;
    d->CashAcct = Cash;
    d->SetPrincipal(M("1000"));
    d->SetInterest(M("30"));
  }
}

// Covers goods, fixed assets and insurance; like the other two fillers it does nothing for a class
// it does not test for.
void FillGoods(TStdTransaction &t)
{
  if (auto *g = dynamic_cast<TPracAssetBuy *>(&t)) {
    g->GoodsAcct = Goods;
    g->CashAcct = Cash;
    g->ItemObjectID = Tv;
    // One piece at 3500, so quantity times price equals the money.
    g->SetQuantity(M("1"));
    g->SetMoney(M("3500"));
    g->Price = 3500;
  } else if (auto *e = dynamic_cast<TAssetEncash *>(&t)) {
    e->AssetAcct = House;
    e->CashAcct = Bank;
    e->SetMoney(M("500000"));
    // Money and value differ, 500000 against 450000, so a mix-up of the two would show in the
    // file.
    e->SetValue(M("450000"));
  } else if (auto *a = dynamic_cast<TAssetInvest *>(&t)) {
    a->AssetAcct = House;
    a->CashAcct = Bank;
    a->SetMoney(M("600000"));
    a->SetValue(M("600000"));
  } else if (auto *i = dynamic_cast<TInsurePayFee *>(&t)) {
    i->InsureAcct = Policy;
    i->CashAcct = Bank;
    i->SetAmount(M("2400"));
    // Set only for the benefit, which must then carry NOTAFFECTBALA=True; the other insurance
    // types of this class leave it off.
    i->NoSaving = t.TransType() == TTT_InsureGetFee;
  }
}

// One transaction of type, saved; fatal when it cannot be.
void SaveOne(int type)
{
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(type);
  if (!t)
    qFatal("no class for type %d", type);
  t->SetTransDate(Day);
  // The expense gets a tab and a line break, because the file must lose the first and keep the
  // second. The other types carry their number, which makes a wrong record easy to recognise.
  t->Description = type == TTT_Exp ? QStringLiteral("午饭\t加班\r\n第二行") : QStringLiteral("类型%1").arg(type);
  // Person 7 is Tom from ReferenceData(). Having a person on two types and none on the rest covers
  // both forms.
  t->PersonID = type == TTT_Inc || type == TTT_CashAdjust ? 7 : 0;
  if (auto *adjust = dynamic_cast<TAcctBalaAdjust *>(t.get()))
    FillAdjust(*adjust, type);
  // All three fillers run for every type, and their casts decide which of them acts, so a new
  // transaction class needs a branch in one of them to get its fields.
  FillMoneySide(*t, type);
  FillInvestment(*t, type);
  FillGoods(*t);
  // Stops the whole run, since the later checks count on one transaction for each type.
  if (!t->Save())
    qFatal("fixture transaction of type %d not saved: %s", type, qPrintable(KvTest::ReadLog()));
}

// The names and values a layout carries, as text, for comparing both sides.
QString Carried(const TTransRecord &r)
{
  // The layout decides which fields are compared, so a value the file has no attribute for cannot
  // cause a difference.
  const TTransLayout *layout = TTransLayout::Of(r.TransType);
  QStringList out{InOutValue::DateText(r.Date), QString::number(r.TransType), r.PersonName, r.Description, r.FIID};
  for (const auto &a : layout->Attrs) {
    using L = TTransLayout;
    switch (a.Slot) {
    case L::Acct0: out << r.AcctName[0]; break;
    case L::Acct1: out << r.AcctName[1]; break;
    case L::Person: out << r.PersonName; break;
    // These five kinds of reference share ObjectName; the slot merely says what sort of object it
    // names.
    case L::Category: case L::Security: case L::Fund: case L::Bond: case L::Prac: out << r.ObjectName; break;
    case L::Curr0: out << r.CurrName[0] + u'/' + QString::number(r.CurrType[0]); break;
    case L::Curr1: out << r.CurrName[1] + u'/' + QString::number(r.CurrType[1]); break;
    case L::Amount0: out << r.Amount[0].ToString4(); break;
    case L::Amount1: out << r.Amount[1].ToString4(); break;
    case L::Quantity: out << r.Quantity.ToString4(); break;
    case L::Cost: out << r.Cost.ToString4(); break;
    case L::TotalFee: out << r.TotalFee.ToString4(); break;
    case L::Commission: out << r.Commission.ToString4(); break;
    // Fifteen significant digits compare the price without being upset by the last bits of a
    // double that has been through text.
    case L::Price: out << QString::number(r.Price, 'g', 15); break;
    case L::Flag: out << QString::fromLatin1(r.Flag ? "yes" : "no"); break;
    case L::Sign: out << QString::number(r.Sign); break;
    // Split lines are compared in their order, each as category=amount.
    case L::Lines:
      for (const auto &line : r.Lines)
        out << line.CategoryName + u'=' + line.Amount.ToString4();
      break;
    }
  }
  return out.join(u'|');
}

// Built from the path of this source, so KV_UPDATE_GOLDEN writes into the source tree. A relative
// __FILE__ is resolved against the working directory.
QString GoldenPath() { return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/data/transrecords.xml"); }
}

// One book and one export serve all tests: initTestCase() fills the members below and the tests
// compare against them. A test that adds rows to the book has to remove them again.
class TestTransRecords : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void cleanupTestCase();
  void golden();
  void readBack();
  void records_data();
  void records();
  void onDemandReferences();
  void unreadableTransactions();

private:
  // The record of transaction type in the golden document.
  const TXmlElement *TransOf(int type) const;

  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<KvTest::TemplateBook> m_book;
  // The exported file exactly as written, still encoded; golden() compares it and readBack()
  // streams it.
  QByteArray m_bytes;
  // The same bytes parsed into a whole document, searched by records() and onDemandReferences().
  TInOut m_read;
  // One record for each transaction type, in order of ID, as expected from reading the file.
  QList<TTransRecord> m_written;
};

// The steps build on one another: reference data, balances, transactions, removal of an account,
// export, and then the expected records from the same book.
void TestTransRecords::initTestCase()
{
  m_settings = std::make_unique<TSettings>();
  // The golden file is compared byte for byte, so nothing may depend on the day the test runs.
  Clock::SetFixed(Clock::Wall(Day, QTime(10, 0)));
  m_book = std::make_unique<KvTest::TemplateBook>();
  {
    // The inner block ends this database transaction before the fixture's own saves begin.
    TDbTransaction work(&m_book->Connection());
    ReferenceData();
    QVERIFY(work.Commit());
  }
  // Run once the accounts are in place, because they were inserted directly by SQL, and before any
  // transaction is saved.
  BuildAcctObjBalance();
  // Goes through the type numbers from 0 without a gap, so CreateByType() must know each one below
  // TransTypeCount.
  for (int type = 0; type < TransTypeCount; ++type)
    SaveOne(type);
  // the paying account of the transfer and the account of the adjustment are deleted
  Exec(QStringLiteral("update TBStatement set AcctID=0 where AcctID=?"), {Gone});
  // The references are set to 0 before the account is deleted, so no row is left pointing at it.
  // Only the deletion after saving gives records whose account is gone; they could not have been
  // entered that way.
  Exec(QStringLiteral("update TBTransaction set AcctNo1=0 where AcctNo1=?"), {Gone});
  Exec(QStringLiteral("update TBTransaction set AcctNo2=0 where AcctNo2=?"), {Gone});
  Exec(QStringLiteral("delete from TBStdAcct where ID=?"), {Gone});

  // the file as the exporter writes it
  TExport exporter;
  exporter.SetSection(TInOut::TransInfo, true);  // every record named is written on demand
  // A period wide enough to take in everything, so the dates leave no transaction out.
  exporter.BeginDate = QDate(2000, 1, 1);
  exporter.EndDate = QDate(2100, 1, 1);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("out.xml"));
  QCOMPARE(exporter.ExportToFile(file, nullptr), 0);
  QFile written(file);
  QVERIFY(written.open(QIODevice::ReadOnly));
  // The bytes must be kept here, because the temporary directory and its file go when this
  // function returns.
  m_bytes = written.readAll();

  // the same records as values, names resolved, for comparing with what is read
  TInOut scratch;
  // Works on a document of its own, so resolving names here adds nothing to the one read back into
  // m_read. Names have to be loaded before the writer uses them.
  TRefWriter scratchRefs(scratch);
  QVERIFY(scratchRefs.LoadNames());
  TTransRecordWriter values(scratch, scratchRefs);
  TKvQuery q;
  // Ordering by ID makes m_written line up with the records in the file, which readBack() compares
  // by position.
  QVERIFY(q.OpenSQL(QStringLiteral("select ID, TransType from TBTransaction order by ID")));
  for (q.First(); !q.Eof(); q.Next()) {
    TTransRecord rec;
    QVERIFY(values.Load(q.FieldByName(QStringLiteral("ID")).AsInteger(),
                        q.FieldByName(QStringLiteral("TransType")).AsInteger(), rec));
    // This element is thrown away; what counts is the record as it stands after Write().
    TXmlElement trans(QStringLiteral("TRANS"));
    values.Write(rec, trans);
    // The file holds the filtered text, so the expected one is filtered too: the expense's tab
    // would otherwise count as a difference in readBack().
    rec.Description = InOutValue::FilterText(rec.Description);
    m_written.append(rec);
  }
  // Catches a type that was saved twice or lost before the other tests compare by position.
  QCOMPARE(m_written.size(), TransTypeCount);

  TXmlSafeReader reader;
  QCOMPARE(reader.Read(m_bytes, QStringLiteral("INOUTDATA"), m_read.Document()), TXmlSafeReader::Ok);
}

void TestTransRecords::cleanupTestCase()
{
  m_book.reset();
  BookContext::FreeAll();
}

void TestTransRecords::golden()
{
  // Writing comes before comparing, so a run with the variable set compares the file with itself.
  // The block closes the file, which completes the write before it is opened again.
  if (qEnvironmentVariableIsSet("KV_UPDATE_GOLDEN")) {
    QFile out(GoldenPath());
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(m_bytes);
  }
  QFile file(GoldenPath());
  QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(GoldenPath()));
  const QByteArray golden = file.readAll();
  // Compares line by line so that a failure shows the first differing line, decoded from GBK for
  // reading. Carriage returns stay on the split lines, so a change in line ends is found as well.
  if (golden != m_bytes) {
    const QList<QByteArray> a = golden.split('\n'), b = m_bytes.split('\n');
    for (int i = 0; i < qMin(a.size(), b.size()); ++i)
      QVERIFY2(a[i] == b[i], qPrintable(QStringLiteral("line %1:\n golden %2\n now    %3")
                                            .arg(i + 1).arg(Gbk::Decode(a[i]), Gbk::Decode(b[i]))));
    // Reached when all common lines agree; the difference is then in the number of lines, at the
    // end of the longer file.
    QCOMPARE(b.size(), a.size());
  }
}

// Read back through the streaming reader, every record gives the names and values written.
void TestTransRecords::readBack()
{
  // The buffer works on m_bytes itself without a copy, so it is opened for reading only.
  QBuffer buffer(&m_bytes);
  buffer.open(QIODevice::ReadOnly);
  TXmlDocument doc;
  TXmlSafeReader reader;
  QList<TTransRecord> read;
  QCOMPARE(reader.Read(buffer, QStringLiteral("INOUTDATA"), doc, QStringLiteral("TRANSLIST"),
                       [&read](const TXmlElement &trans) {
                         TTransRecord rec;
                         if (!TTransRecordReader::Read(trans, rec))
                           return false;
                         // The record's values are kept rather than the element, which is just
                         // lent to the callback. Returning false above reports a record that could
                         // not be read.
                         read.append(rec);
                         return true;
                       }),
           TXmlSafeReader::Ok);
  // Checked before the loop, as a failure here returns and keeps the index within both lists.
  QCOMPARE(read.size(), m_written.size());
  for (int i = 0; i < read.size(); ++i)
    QCOMPARE(Carried(read[i]), Carried(m_written[i]));
}

// Returns the first match, which is enough because the fixture has one transaction of each type;
// null when there is none.
const TXmlElement *TestTransRecords::TransOf(int type) const
{
  const TXmlElement *list = m_read.Document().Root()->Child(QStringLiteral("TRANSLIST"));
  for (const TXmlElement *t : list->Children())
    if (t->Get(QStringLiteral("TRANSTYPE")) == QString::number(type))
      return t;
  return nullptr;
}

// What a user would notice in a file: the element of each kind, its attributes in the
// order written, and the values of the cases that were wrong before.
void TestTransRecords::records_data()
{
  // Types are given as plain numbers because that is what TRANSTYPE holds in the file.
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("element");
  QTest::addColumn<QString>("attributes");  // names in order, "=value" where it matters
  // A deleted account leads to a placeholder name here, whereas the transfer below leaves its
  // OUTACCT empty.
  QTest::newRow("adjustment on a deleted account") << 0 << "CASHADJUST"
      << "ACCTNAME=已注销1类型,PERSON=Tom,QUANTITY=0.5,INCDEC=-1,CURRNAME=人民币,CURRTYPE=0";
  QTest::newRow("expense given positive") << 2 << "INCEXP" << "ACCTNAME=现金,CATEGORY=午餐,AMOUNT=35.8";
  QTest::newRow("split of three lines") << 3 << "SPLIT" << "ACCT=现金";
  QTest::newRow("transfer from a deleted account") << 4 << "CASHXFER"
      << "OUTACCT=,INACCT=工资卡,CURRNAME=人民币,CURRTYPE=0,AMOUNT=300";
  // This row and the fund purchase carry the same fees, 5.4 and 5, and differ in which comes
  // first.
  QTest::newRow("stock purchase: total fee first") << 13 << "STOCKBUY"
      << "INVESTACCTNAME=股票账户,BONDNAME=600036,PRICE=12.34,QUANTITY=100,CASHSUM,TOTALFEE=5.4,COMMISSION=5,FUNDACCTNAME";
  QTest::newRow("fund purchase: commission first") << 29 << "FUNDBUY"
      << "INVESTACCTNAME=基金账户,BONDNAME=华夏成长,PRICE=12.34,QUANTITY,CASHSUM,COMMISSION=5,TOTALFEE=5.4,FUNDACCTNAME";
  // Four types share the element DEBTWITHDRAW, so a reader has to tell them apart by the TRANSTYPE
  // of the enclosing TRANS.
  QTest::newRow("loan repayment") << 35 << "DEBTWITHDRAW" << "DEBTACCT=借给小王,FUNDACCT=现金,CORPUS=1000,INTEREST=30";
  QTest::newRow("loan collection") << 36 << "DEBTWITHDRAW" << "DEBTACCT,FUNDACCT,CORPUS=1000,INTEREST=30";
  QTest::newRow("instalment paid") << 37 << "DEBTWITHDRAW" << "DEBTACCT,FUNDACCT,CORPUS,INTEREST";
  QTest::newRow("instalment collected") << 38 << "DEBTWITHDRAW" << "DEBTACCT,FUNDACCT,CORPUS,INTEREST";
  QTest::newRow("benefit") << 48 << "INSUREGETFEE" << "INSUREACCTNAME=寿险,FUNDACCTNAME=工资卡,AMOUNT=2400,NOTAFFECTBALA=True";
  QTest::newRow("fee") << 52 << "INVESTFEE" << "ACCTNAME=工资卡,ISFEE=True,AMOUNT";
}

void TestTransRecords::records()
{
  QFETCH(int, type);
  QFETCH(QString, element);
  QFETCH(QString, attributes);
  const TXmlElement *trans = TransOf(type);
  QVERIFY(trans);
  // A split has its lines inside the SPLIT element, so it too has a single child at this level.
  QCOMPARE(trans->ChildCount(), 1);
  const TXmlElement *child = trans->Children().first();
  QCOMPARE(child->Name(), element);
  QStringList names;
  for (const auto &a : child->Attributes())
    names << a.first;
  QStringList expected;
  // An item with "=" has its value checked, even an empty one: "OUTACCT=" demands an empty text,
  // while "QUANTITY" demands just the attribute.
  for (const QString &item : attributes.split(u',')) {
    const QString name = item.section(u'=', 0, 0);
    expected << name;
    if (item.contains(u'='))
      QCOMPARE(child->Get(name), item.section(u'=', 1));
  }
  // Compares the full lists, so an extra attribute or a changed order fails as well as a missing
  // one.
  QCOMPARE(names, expected);
  if (type == TTT_Split) {
    QCOMPARE(child->Children(QStringLiteral("INCEXP")).size(), 3);
    QCOMPARE(child->Children().last()->Get(QStringLiteral("AMOUNT")), QStringLiteral("-30.25"));
  }
  if (type == TTT_Exp)  // the tab is gone, the line break stays
    QCOMPARE(trans->Get(QStringLiteral("DESCRIPTION")), QStringLiteral("午饭加班\r\n第二行"));
}

// Every name a record uses has its defining element, each once: a category before its
// parent, the kind-1 placeholder, the securities and items of the records.
void TestTransRecords::onDemandReferences()
{
  // The lookups below pass false as their last argument and rely on getting null for a name that
  // is not there, as the check on 旧钱包 shows.
  TInOut &io = m_read;
  for (const TTransRecord &r : m_written) {
    // An empty name stands for an account that is gone or not used, and has no element to look
    // for.
    for (const QString &acct : r.AcctName)
      if (!acct.isEmpty())
        QVERIFY2(io.FindAccountNode(acct, false), qPrintable(acct));
    if (!r.PersonName.isEmpty())
      QVERIFY(io.FindPersonNode(r.PersonName, false));
  }
  // Stands in for the deleted cash account that the adjustment used; WRITEOFF marks it as closed.
  const TXmlElement *placeholder = io.FindAccountNode(QStringLiteral("已注销1类型"), false);
  QVERIFY(placeholder);
  QCOMPARE(placeholder->Get(QStringLiteral("WRITEOFF")), QStringLiteral("True"));
  // The real name of the deleted account must not turn up in the file.
  QVERIFY(!io.FindAccountNode(QStringLiteral("旧钱包"), false));

  const QList<TXmlElement *> categories = io.FindSection(QStringLiteral("CATEGORYLIST"), false)->Children();
  QStringList names;
  for (const TXmlElement *c : categories)
    names << c->Get(QStringLiteral("NAME"));
  // Has to precede the next check: for a missing name indexOf() gives -1, and -1 + 1 = 0 would
  // match a parent in first place.
  QVERIFY(names.indexOf(QStringLiteral("午餐")) >= 0);
  QCOMPARE(names.indexOf(QStringLiteral("午餐")) + 1, names.indexOf(QStringLiteral("利息支出")));
  // This category is used by a split line and also as the parent of 午餐, so it could be written
  // twice if elements were not shared.
  QCOMPARE(names.count(QStringLiteral("利息支出")), 1);
  QCOMPARE(io.FindCategoryNode(QStringLiteral("午餐"), false)->Get(QStringLiteral("FNAME")), QStringLiteral("利息支出"));
  QCOMPARE(TInOut::DescriptionOf(*io.FindCategoryNode(QStringLiteral("午餐"), false)), QStringLiteral("工作日"));

  QVERIFY(io.FindSecurityNode(QStringLiteral("600036"), false));
  QVERIFY(io.FindOpenFundNode(QStringLiteral("华夏成长"), false));
  QVERIFY(io.FindDebtObjectNode(QStringLiteral("24国债01"), false));
  QCOMPARE(io.FindPracNode(QStringLiteral("电视机"), false)->Get(QStringLiteral("TYPE")), QStringLiteral("家电"));
  QVERIFY(io.FindCurrencyNode(QStringLiteral("美元"), 0, false));
}

// A transaction of an unknown type, and one that cannot be read, leave an empty TRANS
// (the first with a line in the log), which a reader skips; the others are written.
void TestTransRecords::unreadableTransactions()
{
  // The first row has a type that no class handles, the second a known type with an impossible
  // month, so the two fail for different reasons.
  Exec(QStringLiteral("insert into TBTransaction (ID, TransType, TDate, AcctNo1, AcctNo2) values (9001, 60, '2024-06-16', 0, 0)"));
  Exec(QStringLiteral("insert into TBTransaction (ID, TransType, TDate, AcctNo1, AcctNo2) values (9002, 1, '2024-13-45', 0, 0)"));
  // Emptied so that the message found below must come from this write.
  KvTest::ClearLog();
  TInOut io;
  TRefWriter refs(io);
  QVERIFY(refs.LoadNames());
  TTransRecordWriter writer(io, refs);
  // The period begins the day after the fixture's transactions, so the count of 2 covers just the
  // two rows added above.
  QVERIFY(writer.WriteTransList(QDate(2024, 6, 16), QDate(2100, 1, 1)));
  QCOMPARE(io.Document().StreamedRecords(), qint64(2));
  QVERIFY(KvTest::ReadLog().contains(QStringLiteral("不支持的数据格式TransType")));
  const QByteArray bytes = io.Document().ToBytes();
  QCOMPARE(bytes.count("<TRANS/>"), 2);

  TXmlDocument doc;
  TXmlSafeReader reader;
  int empty = 0;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QCOMPARE(reader.Read(buffer, QStringLiteral("INOUTDATA"), doc, QStringLiteral("TRANSLIST"),
                       [&empty](const TXmlElement &trans) {
                         TTransRecord rec;
                         // An empty TRANS must read successfully and be marked Empty; a failed
                         // read is not counted. The callback goes on regardless, so both are seen.
                         empty += TTransRecordReader::Read(trans, rec) && rec.Empty ? 1 : 0;
                         return true;
                       }),
           TXmlSafeReader::Ok);
  QCOMPARE(empty, 2);
  // Restores the shared book to one transaction for each type.
  Exec(QStringLiteral("delete from TBTransaction where ID in (9001, 9002)"));
}

KV_TEST_MAIN(TestTransRecords)
#include "tst_transrecords.moc"
