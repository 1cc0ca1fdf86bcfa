// The overview rows of the stock, fund and bond accounts: what each kind shows of the
// account, and each row written back into the book the way it was typed or picked;
// names that cannot be saved are refused with the register's words.
#include "CashTrans.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "NMarketDebtRegisterFm.h"
#include "OpenFundsRegisterFm.h"
#include "OverviewPage.h"
#include "Prompt.h"
#include "SecurityRegisterFm.h"
#include "SettingUT.h"

#include <QFile>
#include <QtTest>

using namespace ModelTest;

namespace {
// The numbers 8 and 10 are also written out in the SQL of init, so a change here has to be made
// there too.
constexpr int Stock = 8, BondAcct = 9, Funds = 10;
constexpr int Father = 41, Icbc = 43;

// "caption=text" of every row shown.
QStringList Shown(const TAttrGrid &rows)
{
  // Keeps the grid's order and leaves hidden rows out, so one list comparison checks captions,
  // texts, order and visibility together.
  QStringList out;
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.At(i).Visible)
      out << rows.At(i).Caption + u'=' + rows.At(i).Text;
  return out;
}

QString Stored(const QString &sql, int acct)
{
  TKvQuery q;
  if (!q.OpenSQL(sql, {acct}) || q.Eof())
    return QStringLiteral("<none>");
  return q.FieldByName(QStringLiteral("v")).AsString();
}

void MoveIn(int acct, double amount)
{
  // Besides the money, this transfer supplies the last trading date, 2024-05-01, that the state
  // rows are expected to show.
  TCashXfer in;
  in.SetFromAcct(Bank);
  in.SetToAcct(acct);
  in.SetCurrency(Rmb);
  in.SetAmount(M(amount));
  in.SetTransDate(QDate(2024, 5, 1));
  if (!in.Save())
    qFatal("fixture transfer not saved");
}
}  // namespace

class TestInvestAttrs : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void rowsShown_data();
  void rowsShown();
  void rowSaved_data();
  void rowSaved();

private:
  std::unique_ptr<TInvestRegisterFm> Open(int acct);
  // cleanup releases these three in the reverse of their order here, with the dictionary lists
  // freed after the prompter and before the book.
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestInvestAttrs::init()
{
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  AddAcct(Stock, 8, Rmb, QStringLiteral("股票账户"));
  AddAcct(BondAcct, 9, Rmb, QStringLiteral("国债账户"));
  AddAcct(Funds, 10, Rmb, QStringLiteral("基金账户"));
  Exec(QStringLiteral("insert into TBSecurityAcct (AcctID, code1, code2, SecuAcctType) values (?, 'SZ001', 'SH002', 1)"),
       {Stock});
  // The bond account alone is linked to a cash account. The other two stay without one and so show
  // their own names in that row.
  Exec(QStringLiteral("update TBStdAcct set Owner=?, CAcct=? where ID=?"), {Father, Bank, BondAcct});
  Exec(QStringLiteral("update TBStdAcct set Owner=? where ID in (8, 10)"), {Father});
  Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Icon) values (?, '爸爸', 0, -1), (?, '工商银行', 2, 1)"),
       {Father, Icbc});
  // The three accounts get the same details, so differences between the expected lists come from
  // the kind of account.
  for (const int acct : {Stock, BondAcct, Funds})
    Exec(QStringLiteral("insert into TBAcctDetail (AcctID, InstitutionID, AcctNo, Contact, Tele, IsOnline, Note) "
                        "values (?, ?, '6222-01', '李经理', '95588', 0, '常用')"),
         {acct, Icbc});
  // Comes after the inserts above, so that the lists are built from a book that already holds
  // these accounts and persons.
  RecreateDicTableList();
  // The bond account gets no transfer on purpose: its rows cover an empty last date and a balance
  // of 0.00.
  MoveIn(Stock, 500);
  MoveIn(Funds, 1234.5);
  m_prompter = std::make_unique<ScriptedPrompter>();
  // Removes options an earlier run may have left on disk, so that they cannot affect the forms
  // opened here.
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestInvestAttrs::cleanup()
{
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
}

// Builds the register that belongs to the account, with the bond register for anything but Stock
// and Funds, and turns to page 1, the overview. The balances are built first, so that they include
// the transfers made in init.
std::unique_ptr<TInvestRegisterFm> TestInvestAttrs::Open(int acct)
{
  BuildAcctObjBalance();
  std::unique_ptr<TInvestRegisterFm> form;
  if (acct == Stock)
    form = std::make_unique<TSecurityRegisterFm>();
  else if (acct == Funds)
    form = std::make_unique<TOpenFundsRegisterFm>();
  else
    form = std::make_unique<TNMarketDebtRegisterFm>();
  form->ObjectID = acct;
  form->resize(1000, 700);
  form->show();
  form->RefreshData();
  form->SetPage(1);
  return form;
}

void TestInvestAttrs::rowsShown_data()
{
  QTest::addColumn<int>("acct");
  QTest::addColumn<QStringList>("attrs");
  QTest::addColumn<QStringList>("state");
  // These three blocks are the same for each kind of account. What differs is where the cash
  // account, currency and security rows come between them, and that order is part of the check.
  const QStringList bank{QStringLiteral("账号=6222-01"), QStringLiteral("金融机构=工商银行")};
  const QStringList contact{QStringLiteral("联系人=李经理"), QStringLiteral("电话=95588"),
                            QStringLiteral("账户所有人=爸爸")};
  // The fixture sets no password, so its row is expected to be visible with an empty text.
  const QStringList secret{QStringLiteral("密码="), QStringLiteral("备注=常用")};
  // A stock account names its market and its shareholder codes; no linked cash account
  // shows the account's own name.
  QTest::newRow("stocks") << Stock
                          << QStringList{QStringLiteral("账户名称=股票账户"), QStringLiteral("账户说明=")} + bank
                                 + QStringList{QStringLiteral("资金账户=股票账户"), QStringLiteral("账户币种=人民币")}
                                 + contact
                                 + QStringList{QStringLiteral("证券种类=A股证券账户"), QStringLiteral("股东代码一=SZ001"),
                                               QStringLiteral("股东代码二=SH002")}
                                 + secret
                          << QStringList{QStringLiteral("最后交易日期=2024年5月1日"),
                                         QStringLiteral("资金余额(人民币)=500.00")};
  QTest::newRow("funds") << Funds
                         << QStringList{QStringLiteral("账户名称=基金账户"), QStringLiteral("账户说明=")} + bank
                                + QStringList{QStringLiteral("资金账户=基金账户")} + contact
                                + QStringList{QStringLiteral("账户币种=人民币")} + secret
                         << QStringList{QStringLiteral("最后交易日期=2024年5月1日"),
                                        QStringLiteral("资金余额(人民币)=1,234.50")};
  // The cash account row shows the name of the linked account, 活期, instead of the account's own.
  QTest::newRow("bonds paid from the bank")
      << BondAcct
      << QStringList{QStringLiteral("账户名称=国债账户"), QStringLiteral("账户说明=")} + bank
             + QStringList{QStringLiteral("资金账户=活期")} + contact + QStringList{QStringLiteral("账户币种=人民币")}
             + secret
      << QStringList{QStringLiteral("最后交易日期="), QStringLiteral("资金余额(人民币)=0.00")};
}

void TestInvestAttrs::rowsShown()
{
  QFETCH(int, acct);
  QFETCH(QStringList, attrs);
  QFETCH(QStringList, state);
  auto form = Open(acct);
  QCOMPARE(Shown(*form->Overview->AttrGrid), attrs);
  QCOMPARE(Shown(*form->Overview->StateGrid), state);
  QVERIFY(m_prompter->requests.isEmpty());
}

// For a refusal, stored holds the value from before the edit, which must still be in the book
// afterwards.
void TestInvestAttrs::rowSaved_data()
{
  QTest::addColumn<int>("acct");
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("typed");  // for a pick row: the choice's text
  QTest::addColumn<QString>("query");
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("refusal");
  const QString code1 = QStringLiteral("select code1 as v from TBSecurityAcct where AcctID=?");
  const QString code2 = QStringLiteral("select code2 as v from TBSecurityAcct where AcctID=?");
  const QString cacct = QStringLiteral("select CAcct as v from TBStdAcct where ID=?");
  const QString name = QStringLiteral("select Name as v from TBStdAcct where ID=?");
  const QString acctNo = QStringLiteral("select AcctNo as v from TBAcctDetail where AcctID=?");
  // Typed with a blank on either side, stored without them; the leading zeros have to survive.
  QTest::newRow("first shareholder code") << Stock << "股东代码一" << " 0012345678 " << code1 << "0012345678" << "";
  QTest::newRow("second shareholder code") << Stock << "股东代码二" << "A987654321" << code2 << "A987654321" << "";
  // Twelve characters are typed and the first ten are kept. Chinese characters show that the limit
  // counts characters, not bytes.
  QTest::newRow("shareholder code cut to its limit")
      << Stock << "股东代码二" << "一二三四五六七八九十甲乙" << code2 << "一二三四五六七八九十" << "";
  // The user picks a name, but the id of that account is stored, here 2.
  QTest::newRow("cash account chosen") << Funds << "资金账户" << "活期" << cacct << "2" << "";
  // Picking the account's own name means that there is no separate cash account, stored as 0. The
  // bond account starts out linked to the bank, so the change can be seen.
  QTest::newRow("own name: no cash account") << BondAcct << "资金账户" << "国债账户" << cacct << "0" << "";
  QTest::newRow("account number") << Funds << "账号" << "6222-99" << acctNo << "6222-99" << "";
  // Three blanks count as an empty name.
  QTest::newRow("empty name refused") << Stock << "账户名称" << "   " << name << "股票账户" << "账户名称不能为空！";
  QTest::newRow("name of another account refused")
      << BondAcct << "账户名称" << "现金" << name << "国债账户" << "账户名称不能与已有账户重名！";
}

void TestInvestAttrs::rowSaved()
{
  QFETCH(int, acct);
  QFETCH(QString, row);
  QFETCH(QString, typed);
  QFETCH(QString, query);
  QFETCH(QString, stored);
  QFETCH(QString, refusal);
  auto form = Open(acct);
  TAttrGrid *attrs = form->Overview->AttrGrid;
  const int r = attrs->Row(row);
  QVERIFY(r >= 0 && attrs->At(r).Visible);
  // Makes sure that the choice is offered at all, and lists the choices if it is not, before the
  // text is written into the row.
  if (attrs->At(r).Kind == TAttrKind::Pick) {
    QStringList choices;
    for (const TKeyItem &item : attrs->At(r).Items)
      choices << item.Text;
    QVERIFY2(choices.contains(typed), qPrintable(choices.join(u',')));
  }
  // The grid takes the text even where the name will be refused; the refusal comes with the
  // attempt to save it.
  QVERIFY(attrs->Model()->setData(attrs->Model()->index(r, 1), typed));
  // Polls while the event loop runs, so a save that is made after the edit returns is waited for.
  // For a refusal the old value matches at once, and the waiting is done on the message below.
  QTRY_COMPARE(Stored(query, acct), stored);
  if (refusal.isEmpty()) {
    QVERIFY(m_prompter->requests.isEmpty());
    QVERIFY(!form->Overview->Pending());
  } else {
    QTRY_COMPARE(m_prompter->Texts(), QStringList{refusal});
    // A refused edit stays pending rather than being dropped, while a saved one leaves nothing
    // pending.
    QVERIFY(form->Overview->Pending());
  }
}

QTEST_MAIN(TestInvestAttrs)
#include "tst_investattrs.moc"
