/*
 * Exercises the editors, lists and main window for securities, open funds and bonds, from typing
 * an entry to what is stored, listed, found, printed or deleted. Most tests build a fresh RefBook,
 * add objects, drive a dialog or window as a user would, then query the tables directly, so a
 * wrong display cannot hide a wrong record. Messages go to a scripted prompter, and online update,
 * help and printing go to hooks. Those hooks are global and some capture locals, so a test has to
 * reset them before it ends. Object kinds are 3 for a security, 4 for a fund and 5 for a bond.
 */
#include "BookExchange.h"
#include "AccountsFixture.h"
#include "AcctServices.h"
#include "Calculator.h"
#include "ChildForm.h"
#include "DatetimePicker.h"
#include "DlgDriver.h"
#include "EditNMarketBondFm.h"
#include "EditOpenFundFm.h"
#include "EditSecurityFm.h"
#include "FindDlgFM.h"
#include "KeyDropDown.h"
#include "NMarketBondListFm.h"
#include "OpenFundsListFm.h"
#include "PrintGrid.h"
#include "RefListGrid.h"
#include "SecurityCodeConvertFm.h"
#include "SecurityCodeFm.h"
#include "SecurityForms.h"
#include "SecurityListFm.h"
#include "SettingUT.h"
#include "ShellFakes.h"
#include "WindowClasses.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace AccountsTest;

namespace {
// The text a list shows in the current row's column of that caption.
QString Shown(TRefListGrid *grid, const QString &caption)
{
  // The column is looked up by its header text, so tests don't depend on column order. The cell
  // comes from the current row, so callers first move there with LocateKey or a search.
  QAbstractItemModel *m = grid->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == caption)
      return m->data(m->index(grid->currentIndex().row(), c)).toString();
  // A distinct text keeps a missing column from passing as an empty cell.
  return QStringLiteral("<no column>");
}

// Answers the first field of the first row. No row gives "-", which keeps a missing record apart
// from a record whose field is empty, as with a bond saved without a coupon day.
QString Value(const QString &sql, const QVariantList &params = {})
{
  TKvQuery q;
  q.OpenSQL(sql, params);
  return q.Eof() ? QStringLiteral("-") : q.Field(0).AsString();
}

// Saves a bond running from 2020 to 2025 and answers its id. The maturity must be later than the
// issue day.
int AddBond(const QString &name)
{
  TNMarketBondObject b;
  b.DebtName = name;
  b.PubDate = QDate(2020, 1, 1);
  b.EndDate = QDate(2025, 1, 1);
  if (!b.Save())
    qFatal("cannot save the fixture bond");
  // The dictionary lists are rebuilt after the save, when the bond is already in the book.
  RecreateDicTableList();
  return b.ID;
}
}  // namespace

class TestSecurities : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void init() { RegisterBookServices(); }
  void cleanupTestCase()
  {
    // The book contexts go first, while the settings they were used with still exist.
    BookContext::FreeAll();
    m_settings.reset();
  }
  void handOvers();
  void fundEditor_data();
  void fundEditor();
  void bondEditor_data();
  void bondEditor();
  void saveAndAddAnother_data();
  void saveAndAddAnother();
  void inUseKept_data();
  void inUseKept();
  void codeConversion_data();
  void codeConversion();
  void securitiesWindow();
  void findInLists_data();
  void findInLists();
  void printsEachList_data();
  void printsEachList();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestSecurities::handOvers()
{
  RefBook book;
  // Both registries are emptied first, so the checks below can only succeed through what Register
  // itself puts in.
  ChildForms::Clear();
  AcctServices() = TAcctServiceTable();
  SecurityForms::Register();
  QVERIFY(WindowClasses::CanOpen(QLatin1String(WindowClass::SecurityCode)));
  QVERIFY(WindowClasses::CanOpen(QLatin1String(WindowClass::SecurityPrice)));
  QVERIFY(AcctServices().ShowFeeRatesDialog);
  // The add-new entries of the drop-downs reach the editors themselves.
  QStringList opened;
  auto note = [&opened](QDialog &d) { opened << QLatin1String(d.metaObject()->className()) + u':' + d.windowTitle(); };
  auto cancel = [](QDialog &d) { d.reject(); };
  // The handler has to be in place before the call, because a modal dialog blocks until it is
  // closed. It notes class and title, then cancels, and a cancelled editor answers 0, meaning no
  // new object.
  WhenModal<QDialog>(note, cancel);
  QCOMPARE(AcctService::ExecuteOpenFundDlg(-1), 0);
  WhenModal<QDialog>(note, cancel);
  QCOMPARE(AcctService::ExecuteNMarketBondDlg(-1), 0);
  WhenModal<QDialog>(note, cancel);
  // The argument 2 preselects the type, and the title follows it with "添加股票".
  QCOMPARE(AcctService::ExecuteAddSecurityDlg(2), 0);
  QCOMPARE(opened, (QStringList{"TEditOpenFundFm:添加开放式基金", "TEditNMarketBondFm:添加国债", "TEditSecurityFm:添加股票"}));
  // The service table is emptied again so that later tests don't find these dialogs registered.
  AcctServices() = TAcctServiceTable();
}

void TestSecurities::fundEditor_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("fee");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("stored");  // SGRate stored
  QTest::addColumn<QString>("listed");
  QTest::addColumn<QString>("reshown");
  QTest::newRow("fee 1.5") << "华夏成长" << "000001" << "1.5" << "" << "" << "0.015" << "1.5" << "1.50";
  QTest::newRow("fee 0") << "华夏成长" << "000001" << "0" << "" << "" << "0.0" << "0" << "0.00";
  // Unreadable text is not refused: it is saved as a fee of 0, with no message.
  QTest::newRow("unreadable fee counts as 0") << "华夏成长" << "000001" << "abc" << "" << "" << "0.0" << "0" << "0.00";
  QTest::newRow("blank name") << "  " << "000001" << "1" << "请输入基金名称！" << "edName" << "-" << "" << "";
  QTest::newRow("another fund's name") << "易方达平稳" << "000001" << "1" << "已有相同名称的基金存在，请重新输入基金名称！"
                                       << "edName" << "-" << "" << "";
  QTest::newRow("blank code") << "华夏成长" << " " << "1" << "请输入基金代码！" << "edCode" << "-" << "" << "";
  QTest::newRow("another fund's code") << "华夏成长" << "110001" << "1" << "已有相同代码的基金存在，请重新输入基金代码！"
                                       << "edCode" << "-" << "" << "";
  // This refusal comes from the book's own rule rather than a field check, yet the editor must
  // still put the focus on the purchase fee.
  QTest::newRow("negative fee refused by the book") << "华夏成长" << "000001" << "-1" << "基金的申购费率和赎回费率必须在0到100%之间"
                                                    << "edSGRate" << "-" << "" << "";
}

void TestSecurities::fundEditor()
{
  QFETCH(QString, name);
  QFETCH(QString, code);
  QFETCH(QString, fee);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(QString, stored);
  RefBook book;
  // This fund owns the name and the code that the duplicate rows type again.
  AddFund(QStringLiteral("110001"), QStringLiteral("易方达平稳"));
  ScriptedPrompter prompter;
  TEditOpenFundFm dlg(-1);
  dlg.show();
  QCOMPARE(dlg.edSGRate->text(), QStringLiteral("0.00"));
  dlg.edName->setText(name);
  dlg.edCode->setText(code);
  dlg.edSGRate->setText(fee);
  dlg.btnOKClick();
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(dlg.isVisible(), !message.isEmpty());
  if (!focus.isEmpty())
    QCOMPARE(dlg.focusWidget()->objectName(), focus);
  // The query looks for code 000001, so in the row that types 110001 the older fund cannot be
  // mistaken for a new record.
  QCOMPARE(Value(QStringLiteral("select cast(SGRate as text) from TBOpenFund where Code='000001'")), stored);
  // A refused entry has no saved id, so there is nothing to list or to open again.
  if (!message.isEmpty())
    return;
  TOpenFundsListFm list;
  list.RefreshData();
  // LocateKey also makes the row current, which Shown relies on.
  QVERIFY(list.Grid->LocateKey(dlg.SavedID));
  // QTEST compares with the data column of that name itself, which is why "listed" and "reshown"
  // are not fetched at the top.
  QTEST(Shown(list.Grid, QStringLiteral("申购费率(%)")), "listed");
  TEditOpenFundFm again(dlg.SavedID);
  QCOMPARE(again.windowTitle(), QStringLiteral("修改开放式基金"));
  QTEST(again.edSGRate->text(), "reshown");
}

// A coupon day is optional, but month and day must be given together and form a real date. The
// maturity must be strictly later than the issue day.
void TestSecurities::bondEditor_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("month");
  QTest::addColumn<QString>("day");
  QTest::addColumn<QDate>("pub");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("stored");  // PayDate1 stored, "-" for no bond
  QTest::addColumn<QString>("listed");
  const QDate pub(2021, 3, 1), end(2026, 3, 1);
  const QString badDay = QStringLiteral("请输入有效的付息日期（月和日）！");
  // Only month and day are entered, and they are stored in the year 2003. That is no leap year, so
  // 29 February is accepted and becomes 2003-02-28, while 30 February is refused.
  QTest::newRow("29 February") << "21国债01" << "2" << "29" << pub << end << "" << "" << "2003-02-28" << "2月28日";
  QTest::newRow("with leading zeros") << "21国债01" << "03" << "01" << pub << end << "" << "" << "2003-03-01" << "3月1日";
  // With both fields empty the bond is saved without a coupon day. The expected value is therefore
  // an empty text and not "-".
  QTest::newRow("no coupon day") << "21国债01" << "" << "" << pub << end << "" << "" << "" << "";
  QTest::newRow("30 February") << "21国债01" << "2" << "30" << pub << end << badDay << "edMonth1" << "-" << "";
  QTest::newRow("month only") << "21国债01" << "6" << "" << pub << end << badDay << "edMonth1" << "-" << "";
  QTest::newRow("month 13") << "21国债01" << "13" << "1" << pub << end << badDay << "edMonth1" << "-" << "";
  // Equal dates are refused as well, so the comparison must not be loosened to "not before".
  QTest::newRow("maturity on the issue day") << "21国债01" << "" << "" << pub << pub << "到期日期必须晚于发行日期！"
                                             << "dtEndDate" << "-" << "";
  QTest::newRow("maturity before issue") << "21国债01" << "" << "" << end << pub << "到期日期必须晚于发行日期！"
                                         << "dtEndDate" << "-" << "";
  QTest::newRow("blank name") << " " << "" << "" << pub << end << "请输入债券名称！" << "edName" << "-" << "";
  QTest::newRow("another bond's name") << "20国债05" << "" << "" << pub << end
                                       << "已有相同名称的债券存在，请重新输入债券名称！" << "edName" << "-" << "";
}

void TestSecurities::bondEditor()
{
  QFETCH(QString, name);
  QFETCH(QString, month);
  QFETCH(QString, day);
  QFETCH(QDate, pub);
  QFETCH(QDate, end);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(QString, stored);
  RefBook book;
  // The row with another bond's name collides with this one.
  AddBond(QStringLiteral("20国债05"));
  ScriptedPrompter prompter;
  TEditNMarketBondFm dlg(-1);
  dlg.show();
  QCOMPARE(dlg.edParValue->text(), QStringLiteral("100.00"));
  dlg.edName->setText(name);
  dlg.edMonth1->setText(month);
  dlg.edDay1->setText(day);
  dlg.dtPubDate->setDate(pub);
  dlg.dtEndDate->setDate(end);
  dlg.edRate->setText(QStringLiteral("2.5"));
  dlg.btnOKClick();
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(dlg.isVisible(), !message.isEmpty());
  if (!focus.isEmpty())
    QCOMPARE(dlg.focusWidget()->objectName(), focus);
  // A null coupon day is turned into an empty text, so "-" is left to mean that no such bond was
  // saved.
  QCOMPARE(Value(QStringLiteral("select coalesce(PayDate1,'') from TBDebtObject where DebtName='21国债01'")), stored);
  if (!message.isEmpty())
    return;
  // The rate follows the same rule as the fund fees: 2.5 percent typed is 0.025 stored.
  QCOMPARE(Value(QStringLiteral("select cast(Rate as text) from TBDebtObject where DebtName='21国债01'")),
           QStringLiteral("0.025"));
  TNMarketBondListFm list;
  list.RefreshData();
  QVERIFY(list.Grid->LocateKey(dlg.SavedID));
  QTEST(Shown(list.Grid, QStringLiteral("付息日1")), "listed");
}

// Pressing "保存并新添" repeatedly must write one row per accepted entry. A refused press writes
// nothing and adds one message, so two presses with the same name end with one row.
void TestSecurities::saveAndAddAnother_data()
{
  QTest::addColumn<int>("kind");           // 4 fund, 5 bond
  QTest::addColumn<QStringList>("names");  // typed before each press of "保存并新添"
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<int>("saved");  // rows written
  const QString fundTwice = QStringLiteral("已有相同名称的基金存在，请重新输入基金名称！");
  const QString bondTwice = QStringLiteral("已有相同名称的债券存在，请重新输入债券名称！");
  QTest::newRow("two funds") << 4 << QStringList{"华夏成长", "嘉实增长"} << QStringList() << 2;
  QTest::newRow("two bonds") << 5 << QStringList{"21国债01", "21国债02"} << QStringList() << 2;
  QTest::newRow("a fund's name again: refused, kept") << 4 << QStringList{"华夏成长", "华夏成长"}
                                                      << QStringList{fundTwice} << 1;
  QTest::newRow("a bond's name again: refused, kept") << 5 << QStringList{"21国债01", "21国债01"}
                                                      << QStringList{bondTwice} << 1;
  QTest::newRow("nothing saved: cancelled") << 4 << QStringList{" "} << QStringList{"请输入基金名称！"} << 0;
}

void TestSecurities::saveAndAddAnother()
{
  QFETCH(int, kind);
  QFETCH(QStringList, names);
  QFETCH(QStringList, messages);
  QFETCH(int, saved);
  RefBook book;
  RecreateDicTableList();  // the currencies the editors offer
  const QString table = kind == 4 ? QStringLiteral("TBOpenFund") : QStringLiteral("TBDebtObject");
  // Counting beforehand lets the test compare the growth of the table, whatever rows the book
  // starts with.
  const int before = KvTest::Count(QStringLiteral("select count(*) from ") + table);
  ScriptedPrompter prompter;
  std::unique_ptr<TDialogForm> dlg;
  // These pointers only give access to the fields of the concrete editor. The dialog is owned by
  // dlg, and exactly one of the two is set.
  TEditOpenFundFm *fund = nullptr;
  TEditNMarketBondFm *bond = nullptr;
  if (kind == 4)
    dlg.reset(fund = new TEditOpenFundFm(-1));
  else
    dlg.reset(bond = new TEditNMarketBondFm(-1));
  dlg->show();
  QLineEdit *name = fund ? fund->edName : bond->edName;
  int lastSaved = 0;
  for (int i = 0; i < names.size(); ++i) {
    name->setText(names[i]);
    // The codes run 000000, 000001 and so on, so in the repeated-name row only the name can cause
    // the refusal.
    if (fund)
      fund->edCode->setText(QStringLiteral("00000%1").arg(i));
    else {
      // The dates are entered anew on each turn, since a successful save prepares the form for a
      // new bond.
      bond->dtPubDate->setDate(QDate(2021, 3, 1));
      bond->dtEndDate->setDate(QDate(2026, 3, 1));
    }
    // A refusal is recognised by a new message during the click, so the count must be taken just
    // before it.
    const int count = prompter.requests.size();
    QTest::mouseClick(fund ? fund->btnSaveNew : bond->btnSaveNew, Qt::LeftButton);
    const bool refused = prompter.requests.size() > count;
    QVERIFY(dlg->isVisible());
    // A save clears the fields for the next new entry; a refusal keeps what was typed.
    QCOMPARE(name->text(), refused ? names[i] : QString());
    QCOMPARE(dlg->windowTitle(), kind == 4 ? QStringLiteral("添加开放式基金") : QStringLiteral("添加国债"));
    // SavedID is noted after accepted saves only; a later refusal must not change what the dialog
    // finally answers.
    if (!refused)
      lastSaved = dlg->SavedID;
  }
  QCOMPARE(prompter.Texts(), messages);
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from ") + table), before + saved);
  // "取消并退出" answers the last entry saved, or nothing.
  QTest::mouseClick(fund ? fund->btnCancel : bond->btnCancel, Qt::LeftButton);
  // Cancelling doesn't undo earlier saves. With one fund saved and its repeat refused, the dialog
  // still ends as accepted with the first fund's id; with nothing saved it is rejected and the id
  // is 0.
  QCOMPARE(dlg->result(), saved > 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
  QCOMPARE(dlg->SavedID, lastSaved);
  QCOMPARE(lastSaved > 0, saved > 0);
}

// An object in use is refused outright with one message. An unused one brings a confirmation
// question instead, and the queued yes then deletes it.
void TestSecurities::inUseKept_data()
{
  QTest::addColumn<int>("kind");  // 3 security, 4 fund, 5 bond
  QTest::addColumn<bool>("used");
  QTest::addColumn<QStringList>("messages");
  QTest::addColumn<bool>("kept");
  QTest::newRow("security in use") << 3 << true << QStringList{"您不能删除已经使用的证券！"} << true;
  QTest::newRow("fund in use") << 4 << true << QStringList{"您不能删除已经使用的开放式基金！"} << true;
  QTest::newRow("bond in use") << 5 << true << QStringList{"您不能删除已经使用的国债！"} << true;
  QTest::newRow("security unused") << 3 << false << QStringList{"您是否真的要删除此证券？"} << false;
  QTest::newRow("fund unused") << 4 << false << QStringList{"您是否真的要删除此开放式基金？"} << false;
  QTest::newRow("bond unused") << 5 << false << QStringList{"您是否真的要删除此国债？"} << false;
}

void TestSecurities::inUseKept()
{
  QFETCH(int, kind);
  QFETCH(bool, used);
  QFETCH(QStringList, messages);
  QFETCH(bool, kept);
  RefBook book;
  const int id = kind == 3 ? AddSecurity(QStringLiteral("600000"), QStringLiteral("浦发银行"))
                 : kind == 4 ? AddFund(QStringLiteral("110001"), QStringLiteral("易方达平稳"))
                             : AddBond(QStringLiteral("20国债05"));
  // A trade is what makes the object count as used, both for deletion and for the locked fields
  // checked below.
  if (used)
    Trade(id);
  std::unique_ptr<TRefListFm> list;
  if (kind == 3) {
    // The security list is held by its own type first, because SetFilter is called on that type.
    // Filter 0 lists all securities, so a filter remembered from before can't hide the row.
    auto stocks = std::make_unique<TSecurityListFm>();
    stocks->SetFilter(0);
    list = std::move(stocks);
  }
  else if (kind == 4)
    list = std::make_unique<TOpenFundsListFm>();
  else
    list = std::make_unique<TNMarketBondListFm>();
  list->RefreshData();
  // The delete action works on the current row, so the object has to be located first.
  QVERIFY(list->Grid->LocateKey(id));
  ScriptedPrompter prompter;
  // The answer must be queued before the trigger, since the question is asked and answered during
  // that call.
  prompter.Queue(ID::YES);
  list->actDelete->trigger();
  QCOMPARE(prompter.Texts(), messages);
  // The three kinds share this table, so one query by id tells for each of them whether the object
  // is gone.
  QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBStdTransObject where TransObjID=?"), {id}), kept ? 1 : 0);
  if (!used)
    return;
  // An object in use keeps its currency (and a security its type).
  if (kind == 4) {
    TEditOpenFundFm dlg(id);
    QVERIFY(!dlg.cbCurrency->isEnabled());
  } else if (kind == 5) {
    TEditNMarketBondFm dlg(id);
    QVERIFY(!dlg.cbCurrency->isEnabled());
  } else {
    TEditSecurityFm dlg(id, 0);
    QVERIFY(!dlg.cbType->isEnabled());
  }
}

// Each row converts the subscribed share 780036. A free code renames it, while a code that already
// exists merges it into that security. Refused codes leave both securities as they were.
void TestSecurities::codeConversion_data()
{
  QTest::addColumn<QString>("code");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("codes");  // the securities' codes afterwards
  QTest::addColumn<int>("tradesOfListed");  // statement rows naming 600036 afterwards
  const QString bad = QStringLiteral("请输入由4至8位字母和数字构成的合法代码！");
  QTest::newRow("free code renames") << "600999" << "" << "600036,600999" << 0;
  // The merge leaves only 600036, and the two trades made under 780036 now belong to it.
  QTest::newRow("another's code merges") << "600036" << "" << "600036" << 2;
  QTest::newRow("own code changes nothing") << "780036" << "" << "600036,780036" << 0;
  // The minus sign sorts before digits, so the new code comes first in the expected list.
  QTest::newRow("single-byte signs pass") << "60-0.9" << "" << "60-0.9,600036" << 0;
  // Five characters is an acceptable length, so it is the Chinese character that gets this code
  // refused.
  QTest::newRow("Chinese character") << "6000中" << bad << "600036,780036" << 0;
  QTest::newRow("three characters") << "600" << bad << "600036,780036" << 0;
  // Blank input has its own message and is not reported as a malformed code.
  QTest::newRow("blank") << "  " << "请输入上市后代码！" << "600036,780036" << 0;
}

void TestSecurities::codeConversion()
{
  QFETCH(QString, code);
  QFETCH(QString, message);
  RefBook book;
  AddSecurity(QStringLiteral("600036"), QStringLiteral("招商银行"));
  const int subscribed = AddSecurity(QStringLiteral("780036"), QStringLiteral("招行申购"));
  // Two trades are booked on the subscribed share and none on 600036, so the count of 2 after a
  // merge can only come from moved rows.
  Trade(subscribed);
  Trade(subscribed);
  // A plan still naming the subscribed share moves with it.
  Exec(QStringLiteral("insert into TBPlanStatement (TransID, AcctID, TransObjectID, Amount) values (1, 1, ?, 0)"),
       {subscribed});
  ScriptedPrompter prompter;
  TSecurityCodeConvertFm dlg(subscribed);
  dlg.show();
  QCOMPARE(dlg.edOldCode->text(), QStringLiteral("780036"));
  dlg.edNewCode->setText(code);
  dlg.btnOKClick();
  QCOMPARE(prompter.Texts(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(dlg.isVisible(), !message.isEmpty());
  TKvQuery q;
  // Sorting gives the joined codes a fixed order to compare with.
  q.OpenSQL(QStringLiteral("select SecuCode from TBSecurities order by SecuCode"));
  QStringList codes;
  for (; !q.Eof(); q.Next())
    codes << q.Field(0).AsString();
  QTEST(codes.join(u','), "codes");
  // The id is looked up by code, so this counts the trades of whatever security now carries
  // 600036. That is 0 unless the shares were merged.
  QTEST(KvTest::Count(QStringLiteral("select count(*) from TBStatement where TransObjectID=(select TransObjID from "
                                     "TBSecurities where SecuCode='600036')")),
        "tradesOfListed");
  // Only the merge gives up the old id. After a rename the share keeps its id, and the plan may go
  // on naming it.
  if (code == QStringLiteral("600036"))
    QCOMPARE(KvTest::Count(QStringLiteral("select count(*) from TBPlanStatement where TransObjectID=?"), {subscribed}), 0);
}

void TestSecurities::securitiesWindow()
{
  RefBook book;
  AddSecurity(QStringLiteral("000001"), QStringLiteral("平安银行"));
  TSecurityCodeFm window;
  window.show();
  window.SetPage(0);
  window.RefreshData();
  // isHidden reports the button's own state, not that of its parents, so the checks show what the
  // page switch did. Page 0 holds securities, 1 funds and 2 bonds.
  QVERIFY(!window.btnPrices->isHidden());
  QVERIFY(!window.btnOptions->isHidden());
  window.SetPage(2);
  QVERIFY(window.btnPrices->isHidden());
  QVERIFY(window.btnConvert->isHidden());
  window.SetPage(1);
  QVERIFY(!window.btnPrices->isHidden());
  QCOMPARE(window.btnFetch->text(), QStringLiteral("获取净值"));
  // "获取净值" opens the online update window on its fund page alone.
  QList<QPair<int, bool>> opened;
  // The hook only notes its arguments, and its result 0 reports that no records were updated.
  BookExchange().ShowOnlineUpdate = [&opened](int page, bool hide) {
    opened.append({page, hide});
    return 0;
  };
  QTest::mouseClick(window.btnFetch, Qt::LeftButton);
  window.SetPage(0);
  window.RefreshData();
  QTest::mouseClick(window.btnFetch, Qt::LeftButton);
  ResetBookExchange();
  // The fund tab was clicked first, hence page 2 before page 1.
  QCOMPARE(opened, (QList<QPair<int, bool>>{{2, true}, {1, true}}));
  // "如何做" opens the help topic of the window's class.
  QString topic;
  SetChildHelpHandler([&topic](const QString &t) { topic = t; });
  QTest::mouseClick(window.btnHowTo, Qt::LeftButton);
  // The handler refers to the local topic, so it is removed as soon as the click is done.
  SetChildHelpHandler(nullptr);
  QCOMPARE(topic, QStringLiteral("TSecurityCodeFm"));
  // Adding under all securities starts at 深市股票, under a filter at its type.
  window.StockList->SetFilter(0);
  // Filter 0 means all types and is no type an entry could have, so a new security starts at type
  // 1. Filter 2 is itself a type and is passed on unchanged.
  QCOMPARE(window.StockList->PresetType(), 1);
  TEditSecurityFm all(-1, window.StockList->PresetType());
  QCOMPARE(all.cbType->currentText(), QStringLiteral("深市股票"));
  window.StockList->SetFilter(2);
  TEditSecurityFm filtered(-1, window.StockList->PresetType());
  QCOMPARE(filtered.cbType->currentText(), QStringLiteral("沪市股票"));
  QCOMPARE(window.StockList->lbTitle->text(), QStringLiteral("股票列表(沪市股票)"));
  // Edit and delete wait for a current row.
  window.SetPage(0);
  // The book's only security doesn't match filter 8, which gives an empty list without deleting
  // anything.
  window.StockList->SetFilter(8);
  QCOMPARE(window.StockList->Grid->RowCount(), 0);
  QVERIFY(!window.btnEdit->isEnabled());
  QVERIFY(!window.btnDelete->isEnabled());
}

// Each row searches with the beginning of a name, such as "招商" for "招商银行", so a partial match must
// be enough.
void TestSecurities::findInLists_data()
{
  QTest::addColumn<int>("tab");
  QTest::addColumn<QStringList>("columns");  // what "查找项目" offers
  QTest::addColumn<QString>("text");         // searched in "名称"
  QTest::addColumn<QString>("found");        // the name of the row found
  QTest::newRow("stocks: code and name") << 0 << QStringList{"代码", "名称"} << "招商" << "招商银行";
  QTest::newRow("funds: code, name, currency") << 1 << QStringList{"代码", "名称", "币种"} << "华夏" << "华夏成长";
  QTest::newRow("bonds: name, currency and dates")
      << 2 << QStringList{"名称", "币种", "发行日", "到期日"} << "21国债" << "21国债07";
}

void TestSecurities::findInLists()
{
  QFETCH(int, tab);
  QFETCH(QString, text);
  RefBook book;
  // There are two objects per list, so the search has to tell them apart rather than stop at the
  // only row.
  AddSecurity(QStringLiteral("000001"), QStringLiteral("平安银行"));
  AddSecurity(QStringLiteral("600036"), QStringLiteral("招商银行"));
  AddFund(QStringLiteral("110001"), QStringLiteral("易方达平稳"));
  AddFund(QStringLiteral("000001"), QStringLiteral("华夏成长"));
  AddBond(QStringLiteral("20国债05"));
  AddBond(QStringLiteral("21国债07"));
  TSecurityCodeFm window;
  window.StockList->SetFilter(0);  // the filter is kept from one run to the next
  window.show();
  window.SetPage(tab);
  window.RefreshData();
  QVERIFY(window.btnFind->isEnabled());
  QTest::mouseClick(window.btnFind, Qt::LeftButton);
  // The find dialog is a single shared instance, and the test also uses it to tell whether the
  // dialog is open.
  TFindDlgFM *dlg = TFindDlgFM::Instance();
  QVERIFY(dlg);
  QStringList offered;
  for (int i = 0; i < dlg->ComboBox1->count(); ++i)
    offered << dlg->ComboBox1->itemText(i);
  QTEST(offered, "columns");
  // The index is set from code rather than picked by a user, so ColumnChosen is called explicitly,
  // before the search text is entered.
  dlg->ComboBox1->setCurrentIndex(offered.indexOf(QStringLiteral("名称")));
  dlg->ColumnChosen();
  dlg->Edit1->setText(text);
  QVERIFY(dlg->FindNext());
  // A hit moves the list's current row, and that is the row Shown reads.
  QTEST(Shown(window.CurrentList()->Grid, QStringLiteral("名称")), "found");
  // Another tab closes the dialog; so does leaving the window.
  window.SetPage((tab + 1) % 3);
  QVERIFY(!TFindDlgFM::Instance());
  QTest::mouseClick(window.btnFind, Qt::LeftButton);
  QVERIFY(TFindDlgFM::Instance());
  // The answer 1 lets the window be left, and asking is enough to close the dialog.
  QCOMPARE(SendKvMessage(&window, KvMsg::CanLeave), qintptr(1));
  QVERIFY(!TFindDlgFM::Instance());
  // A list without rows has nothing to search.
  window.SetPage(0);
  window.StockList->SetFilter(8);
  QVERIFY(!window.btnFind->isEnabled());
}

// Each tab gets one row of its own, so the printed table can be checked by a row count of 1 and a
// name.
void TestSecurities::printsEachList_data()
{
  QTest::addColumn<int>("tab");
  QTest::addColumn<QString>("name");  // of a row printed
  QTest::newRow("stocks") << 0 << "招商银行";
  QTest::newRow("funds") << 1 << "华夏成长";
  QTest::newRow("bonds") << 2 << "21国债07";
}

// "打印" in the securities window prints the list of the current tab, its shown columns
// and its rows; the main window's print button follows the tab's list.
void TestSecurities::printsEachList()
{
  QFETCH(int, tab);
  QFETCH(QString, name);
  RefBook book;
  AddSecurity(QStringLiteral("600036"), QStringLiteral("招商银行"));
  // Funds and bonds are added only for their own tab. The list used further down as the empty one
  // then really has no rows.
  if (tab == 1)
    AddFund(QStringLiteral("000001"), QStringLiteral("华夏成长"));
  if (tab == 2)
    AddBond(QStringLiteral("21国债07"));
  TFakeMainWindow main;
  TFakeViewBar bar;
  TMainCtrl ctrl(&main, &bar, main.Panel, &main);
  main.Ctrl = &ctrl;
  SecurityForms::Register();
  SecurityForms::SetController(&ctrl);
  // The guard also runs when a failed check returns early. It is declared after the controller, so
  // it is destroyed first and unhooks the controller while that still exists.
  auto unhook = qScopeGuard([] {
    SecurityForms::SetController(nullptr);
    GridPrinting::SetPrinterLister(nullptr);
    GridPrinting::SetPrintDialog(nullptr);
  });
  main.resize(1000, 700);
  main.show();
  // The last argument asks for the starting tab; GetPage below confirms that the window opened
  // there.
  QVERIFY(ctrl.ShowChild(QLatin1String(WindowClass::SecurityCode), 0, false, tab));
  auto *window = qobject_cast<TSecurityCodeFm *>(ctrl.Current.data());
  QVERIFY(window);
  window->StockList->SetFilter(0);  // the filter is kept from one run to the next
  QCOMPARE(window->GetPage(), tab);
  QVERIFY(main.CanPrint);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("list.pdf"));
  // A made-up printer name lets printing go ahead on a machine without printers.
  GridPrinting::SetPrinterLister([] { return QStringList{QStringLiteral("pdf")}; });
  // This takes the place of the print dialog: it sends the output to a PDF file and answers true,
  // as if the user had accepted.
  GridPrinting::SetPrintDialog([file](QPrinter &printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
  });
  window->PrintView();
  // The file's size only proves that something was printed; its content is checked through the
  // print table below.
  QVERIFY(QFileInfo(file).size() > 0);
  // What went to the page: the columns the list shows, none of its hidden ones.
  TRefListGrid *grid = window->CurrentList()->Grid;
  QStringList shown;
  for (int c = 0; c < grid->model()->columnCount(); ++c)
    if (!grid->isColumnHidden(c))
      shown << grid->model()->headerData(c, Qt::Horizontal).toString();
  // The print table is built from the same grid, so its captions must match the visible columns in
  // number and order.
  const TPrintTable printed = PrintTableOf(grid);
  QCOMPARE(printed.Captions, shown);
  QCOMPARE(printed.Rows.size(), 1);
  QVERIFY2(printed.Rows.first().contains(name), qPrintable(printed.Rows.first().join(u'|')));

  // A tab whose list is empty has nothing to print.
  window->SetPage(tab == 1 ? 2 : 1);
  QVERIFY(!main.CanPrint);
  window->SetPage(tab);
  // Coming back must enable printing again, so the button follows each change of tab and not just
  // the first.
  QVERIFY(main.CanPrint);
}

int main(int argc, char **argv)
{
  // A QApplication is required here, since the tests show windows and click their buttons.
  return KvTest::RunTests<QApplication, TestSecurities>(argc, argv);
}

#include "tst_securities.moc"

