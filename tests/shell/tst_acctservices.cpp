/*
 * Checks that the AcctService functions forward to the callbacks held in AcctServices(), and
 * answer like a cancelled dialog while the table is empty. Fifteen entries share one data-driven
 * test, whose rows are indexes into a list of filler and caller pairs; caption editing and the
 * guide factory have tests of their own, because one passes references and the other returns an
 * object. The table is shared by the whole process, so it is emptied after each row and every test
 * counts on finding it empty.
 */
#include "AcctServices.h"
#include "KvTest.h"

#include <QApplication>
#include <QtTest>
#include <functional>

namespace {
// One entry of the table: how a test fills it (the filler answers 40 + its argument and
// records the argument) and how the shell calls it (with argument 7, or 7 and 0).
struct TEntry {
  const char *name;
  std::function<void(int &seen)> fill;
  std::function<int()> call;
};

const QList<TEntry> &Entries()
{
  auto &t = AcctServices();
  // Built once and kept for the whole run. The fillers hold a reference to the table itself, which
  // stays good because cleanup assigns a new value to the table and does not replace the object.
  static const QList<TEntry> entries = {
    {"ShowNewAcctTypeDlg", [&t](int &s) { t.ShowNewAcctTypeDlg = [&s](int a) { s = a; return 40 + a; }; },
     [] { return AcctService::ShowNewAcctTypeDlg(7); }},
    {"ExecuteAccountGroupDlg", [&t](int &s) { t.ExecuteAccountGroupDlg = [&s](int a) { s = a; return 40 + a; }; },
     [] { return AcctService::ExecuteAccountGroupDlg(7); }},
    {"ShowNewCurrencyDlg", [&t](int &s) { t.ShowNewCurrencyDlg = [&s] { s = 7; return 47; }; },
     [] { return AcctService::ShowNewCurrencyDlg(); }},
    {"ShowNewPracDlg", [&t](int &s) { t.ShowNewPracDlg = [&s] { s = 7; return 47; }; },
     [] { return AcctService::ShowNewPracDlg(); }},
    {"ShowNewPracTypeDlg", [&t](int &s) { t.ShowNewPracTypeDlg = [&s] { s = 7; return 47; }; },
     [] { return AcctService::ShowNewPracTypeDlg(); }},
    {"NewPerson", [&t](int &s) { t.NewPerson = [&s](int a) { s = a; return 40 + a; }; },
     [] { return AcctService::NewPerson(7); }},
    {"ExecuteCategoryDlg", [&t](int &s) { t.ExecuteCategoryDlg = [&s](int a) { s = a; return 40 + a; }; },
     [] { return AcctService::ExecuteCategoryDlg(7); }},
    {"ExecuteCategoryDlgPreset",
     [&t](int &s) { t.ExecuteCategoryDlgPreset = [&s](int a, int p) { s = a + p; return 40 + a + p; }; },
     [] { return AcctService::ExecuteCategoryDlgPreset(7, 0); }},
    {"ExecuteOpenFundDlg", [&t](int &s) { t.ExecuteOpenFundDlg = [&s](int a) { s = a; return 40 + a; }; },
     [] { return AcctService::ExecuteOpenFundDlg(7); }},
    {"ExecuteNMarketBondDlg", [&t](int &s) { t.ExecuteNMarketBondDlg = [&s](int a) { s = a; return 40 + a; }; },
     [] { return AcctService::ExecuteNMarketBondDlg(7); }},
    {"ExecuteAddSecurityDlg", [&t](int &s) { t.ExecuteAddSecurityDlg = [&s](int a) { s = a; return 40 + a; }; },
     [] { return AcctService::ExecuteAddSecurityDlg(7); }},
    {"ShowFeeRatesDialog", [&t](int &s) { t.ShowFeeRatesDialog = [&s](QWidget *) { s = 7; }; },
     [] { AcctService::ShowFeeRatesDialog(nullptr); return 0; }},
    {"ShowIncExpCaptionList", [&t](int &s) { t.ShowIncExpCaptionList = [&s] { s = 7; }; },
     [] { AcctService::ShowIncExpCaptionList(); return 0; }},
    {"ShowSavingRates", [&t](int &s) { t.ShowSavingRates = [&s] { s = 7; }; },
     [] { AcctService::ShowSavingRates(); return 0; }},
    {"ShowNewOnlineBankAcct", [&t](int &s) { t.ShowNewOnlineBankAcct = [&s](int a) { s = a; return true; }; },
     [] { return int(AcctService::ShowNewOnlineBankAcct(7)); }},
  };
  return entries;
}

class TFakeGuide : public TAcctGuideMain {
public:
  explicit TFakeGuide(int kind) : m_kind(kind) {}
  // Mixes both numbers into one answer, so a test sees that the right kind was made and that the
  // option arrived: kind 13 with option -2 gives 1298.
  int Run(int option) override { return m_kind * 100 + option; }

private:
  int m_kind;
};
}

class TestAcctServices : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls this after each data row, not just after each function. It also drops callbacks
  // that still refer to a local variable of the test that has just returned.
  void cleanup() { AcctServices() = TAcctServiceTable(); }
  void entries_data();
  void entries();
  void editCaptionPassesBothWays();
  void guides_data();
  void guides();
};

void TestAcctServices::entries_data()
{
  QTest::addColumn<int>("entry");
  QTest::addColumn<int>("filledAnswer");
  // Matched to Entries() by position, so a new entry needs its answer at the same place. The first
  // eleven give 40 + 7 = 47, the three without a result give the 0 their caller returns, and the
  // last gives true as 1.
  const QList<int> answers = {47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 47, 0, 0, 0, 1};
  for (int i = 0; i < Entries().size(); ++i)
    QTest::newRow(Entries()[i].name) << i << answers[i];
}

void TestAcctServices::entries()
{
  QFETCH(int, entry);
  QFETCH(int, filledAnswer);
  const TEntry &e = Entries()[entry];
  // Not installed: the answer of a cancelled dialog.
  QCOMPARE(e.call(), 0);
  int seen = 0;
  e.fill(seen);
  QCOMPARE(e.call(), filledAnswer);
  // Where an argument is passed on, this shows that it arrived unchanged. The fillers without a
  // number to pass write the 7 themselves, so for them it shows only that the callback ran.
  QCOMPARE(seen, 7);
}

void TestAcctServices::editCaptionPassesBothWays()
{
  int id = -1;
  QString text = QStringLiteral("午餐");
  // With nothing installed the answer is false, and the id and text given by the caller stay as
  // they were.
  QVERIFY(!AcctService::EditIncExpCaption(id, text));
  QCOMPARE(id, -1);
  AcctServices().EditIncExpCaption = [](int &i, QString &t) {
    i = 12;
    // Appends instead of assigning, so the expected 午餐费 proves both directions: the old text came
    // in and the new one went out.
    t += QStringLiteral("费");
    return true;
  };
  QVERIFY(AcctService::EditIncExpCaption(id, text));
  QCOMPARE(id, 12);
  QCOMPARE(text, QStringLiteral("午餐费"));
}

void TestAcctServices::guides_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<bool>("made");
  // The rows lie on both sides of the accepted range: 1 and 17 are made, 0, 18 and -1 are not.
  QTest::newRow("0") << 0 << false;
  QTest::newRow("cash") << 1 << true;
  QTest::newRow("insurance") << 13 << true;
  QTest::newRow("dual-currency credit card") << 17 << true;
  QTest::newRow("18") << 18 << false;
  QTest::newRow("-1") << -1 << false;
}

void TestAcctServices::guides()
{
  QFETCH(int, kind);
  QFETCH(bool, made);
  QVERIFY(!TAcctGuideMain::CreateAcctGuide(kind));  // none installed
  // This callback makes a guide for any number, so a null result for 0, 18 or -1 can only come
  // from the range check in CreateAcctGuide.
  AcctServices().CreateAcctGuide = [](int k) -> std::unique_ptr<TAcctGuideMain> { return std::make_unique<TFakeGuide>(k); };
  auto guide = TAcctGuideMain::CreateAcctGuide(kind);
  QCOMPARE(bool(guide), made);
  if (guide)
    QCOMPARE(guide->Run(-2), kind * 100 - 2);
  QCOMPARE(TAcctGuideMain().Run(1), 0);  // the base wizard saves nothing
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestAcctServices>(argc, argv);
}

#include "tst_acctservices.moc"
