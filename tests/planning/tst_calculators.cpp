// The calculators as a user drives them: the loan calculator and its schedule, the two
// savings calculators, the income tax calculator and the target price calculator, with
// figures worked out by hand; bad input that stops with its message and leaves the
// result alone; and the entries that open them.
#include "BookServices.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "LoanCalcFm.h"
#include "LoanScheduleFm.h"
#include "ModelFixture.h"
#include "PlanningForms.h"
#include "PlanningServices.h"
#include "Prompt.h"
#include "SavingCalcFm.h"
#include "SecuPriceCalcFm.h"
#include "TransObject.h"
#include "SettingUT.h"
#include "TaxCalcFm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
// Replaces a field's text the way a user types it.
void Type(QLineEdit *edit, const QString &text)
{
  // Focus comes first so that the keys act as they would for a user, and selecting everything lets
  // one Backspace empty the field.
  edit->setFocus();
  edit->selectAll();
  // The Backspace is a step of its own because typing an empty text sends no keys. Rows such as
  // "rate empty" rely on the field being really empty afterwards.
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// The schedule "还款表" shows, as rows of its cells joined by " ".
QStringList ScheduleOf(TLoanCalcFm &calc, int option = TLoanScheduleFm::roEqualPayments)
{
  // Filled by the callback below while the schedule is open. If no schedule opens, the list stays
  // empty, which loanRefusals uses as its proof that nothing was shown.
  QStringList rows;
  // The handler has to be in place before PaySchedule, because the dialog is read and closed from
  // inside that call. The first callback reads, the second dismisses.
  WhenModal<TLoanScheduleFm>(
      [&rows, option](TLoanScheduleFm &dlg) {
        // The repayment kind is chosen before the grid is read, so the rows belong to that option.
        dlg.SetOption(option);
        for (int r = 0; r < dlg.StringGrid1->rowCount(); ++r) {
          QStringList cells;
          // A cell without an item counts as an empty string, so the columns keep their places.
          // That is why the heading row begins with two spaces: its first two cells are empty.
          for (int c = 0; c < dlg.StringGrid1->columnCount(); ++c)
            cells << (dlg.StringGrid1->item(r, c) ? dlg.StringGrid1->item(r, c)->text() : QString());
          rows << cells.join(u' ');
        }
        // The three totals follow the grid rows as one last entry, joined by "|" to tell them from
        // a row. The result therefore has one entry more than the grid has rows.
        rows << dlg.lblPrincipal->text() + u'|' + dlg.lblInterest->text() + u'|' + dlg.lblTotal->text();
      },
      [](TLoanScheduleFm &dlg) { dlg.reject(); });
  calc.PaySchedule();
  return rows;
}

// Sets the fee columns to zero so that the expected prices follow from cost, quantity and yield
// alone. It writes to the open book, so a Book must exist first.
void NoFees()
{
  Exec(QStringLiteral("update link.TbTransFee set YJFL=0,YHSL=0,JSFL=0,JYGF=0,ZDYJ=0,GHF=0,FJF=0,JSFSX=0"));
}

// Saves a security of the given type and returns its ID, or 0 when the save fails. The ID is read
// only after Save has succeeded.
int NewSecurity(const QString &code, int type)
{
  TSecuritiesObj s;
  s.SecuCode = code;
  s.SecuName = QStringLiteral("证券") + code;
  s.SecuType = type;
  return s.Save() ? s.ID : 0;
}
}  // namespace

// Each test function builds its own dialogs, and a Book where it needs one. Only the settings
// object is shared, from initTestCase to cleanupTestCase.
class TestCalculators : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { m_settings = std::make_unique<TSettings>(); }
  void cleanupTestCase()
  {
    // The objects held for the book are released while the settings still exist; the settings go
    // last.
    BookContext::FreeAll();
    m_settings.reset();
  }
  // Qt Test runs this before each test function and again before each data row, so every row
  // starts with the services registered.
  void init() { RegisterBookServices(); }

  void loanSolves_data();
  void loanSolves();
  void loanSchedule_data();
  void loanSchedule();
  void loanRefusals_data();
  void loanRefusals();
  void savings_data();
  void savings();
  void savingsRateOfTerm();
  void incomeTax_data();
  void incomeTax();
  void targetPrice_data();
  void targetPrice();
  void entriesOpenTheCalculators();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestCalculators::loanSolves_data()
{
  // The option names the field to solve: 0 the amount, 1 the payment, 2 the rate. The column of
  // that field is left empty in the row.
  QTest::addColumn<int>("option");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("term");
  QTest::addColumn<QString>("payment");
  QTest::addColumn<QString>("expected");  // the solved field
  // 100000 x 0.005 x 1.005^12 / (1.005^12 - 1) = 8606.64..., rounded up to the cent.
  QTest::newRow("payment") << 1 << "100000.00"
                           << "6"
                           << "12"
                           << ""
                           << "8606.65";
  // With a rate of 0 the annuity formula would become 0 / 0, as 1^12 - 1 is 0. This row holds the
  // separate case: 120000 / 12 = 10000.
  QTest::newRow("payment at rate 0: amount / N") << 1 << "120000"
                                                 << "0"
                                                 << "12"
                                                 << ""
                                                 << "10000.00";
  // 8606.65 x (1.005^12 - 1) / (0.005 x 1.005^12) = 100000.0817...: the payment was
  // rounded up by 0.007.
  QTest::newRow("amount back") << 0 << ""
                               << "6"
                               << "12"
                               << "8606.65"
                               << "100000.08";
  // The payment was rounded up, so the rate that gives it lies just above 6 %.
  QTest::newRow("rate back") << 2 << "100000.00"
                             << ""
                             << "12"
                             << "8606.65"
                             << "6.0002";
}

void TestCalculators::loanSolves()
{
  QFETCH(int, option);
  QFETCH(QString, amount);
  QFETCH(QString, rate);
  QFETCH(QString, term);
  QFETCH(QString, payment);
  QFETCH(QString, expected);
  TLoanCalcFm calc;
  calc.SetOption(option);
  // The order must match the option numbers, since the option is the index: 0 gives edLoanSum, 1
  // edPaySum and 2 edRate.
  QLineEdit *solved[] = {calc.edLoanSum, calc.edPaySum, calc.edRate};
  // Before any calculation the solved field shows the placeholder and takes no typing.
  QCOMPARE(solved[option]->text(), TCalcDialog::Computed());
  QVERIFY(solved[option]->isReadOnly());
  // An empty text marks the field being solved, which is read-only, so it is skipped and only the
  // three inputs are typed.
  for (auto [edit, text] :
       {std::pair{calc.edLoanSum, amount}, {calc.edRate, rate}, {calc.EdTerm, term}, {calc.edPaySum, payment}})
    if (!text.isEmpty())
      Type(edit, text);
  // Collects the messages the calculation raises. A successful run must leave it empty.
  ScriptedPrompter prompter;
  QVERIFY(calc.Calculate());
  QCOMPARE(prompter.Texts(), QStringList());
  QCOMPARE(solved[option]->text(), expected);
  // Typing into an input marks the result as not computed yet.
  QTest::keyClick(calc.EdTerm, Qt::Key_0);
  QCOMPARE(solved[option]->text(), TCalcDialog::Computed());
}

void TestCalculators::loanSchedule_data()
{
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("term");
  // The index chosen in RzCbPayRate: the rows use 0 for monthly and 1 for quarterly payments.
  QTest::addColumn<int>("frequency");
  QTest::addColumn<int>("option");
  // The number of payment rows expected, which may differ from the typed term when that is capped
  // or paid quarterly.
  QTest::addColumn<int>("periods");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("last");
  // In the first row the total is twelve times the unrounded payment: 8606.643 x 12 = 103279.716,
  // shown as 103279.72. It is not the sum of the rounded rows.
  QTest::addColumn<QString>("totals");
  // The principal part is rounded to the cent and the interest is what the payment
  // 8606.65 leaves; the last row takes what is left of the loan.
  QTest::newRow("equal payments: the last row takes the balance")
      << "100000"
      << "6"
      << "12" << 0 << 0 << 12 << "1 8106.64 500.01 8606.65 91893.36"
      << "12 8563.82 42.82 8606.64 0.00"
      << "本金 100000.00|利息 3279.72|总付款项 103279.72";
  // Each month repays 1200 / 3 = 400, and interest is 1 % of what is still owed: 12, 8 and 4,
  // together 24.
  QTest::newRow("equal principal") << "1200"
                                   << "12"
                                   << "3" << 0 << 1 << 3 << "1 400.00 12.00 412.00 800.00"
                                   << "3 400.00 4.00 404.00 0.00"
                                   << "本金 1200.00|利息 24.00|总付款项 1224.00";
  // 1000 / 3 is rounded to 333.33. Two such payments leave 333.34, which the last row takes so
  // that the balance ends at exactly 0.00.
  QTest::newRow("rate 0: amount / N and no interest") << "1000"
                                                      << "0"
                                                      << "3" << 0 << 0 << 3 << "1 333.33 0.00 333.33 666.67"
                                                      << "3 333.34 0.00 333.34 0.00"
                                                      << "本金 1000.00|利息 0.00|总付款项 1000.00";
  // 600000 / 600 = 1000 a month. If all 1000 months were used, the first payment would be 600.00
  // instead.
  QTest::newRow("1000 months are taken as 600") << "600000"
                                                << "0"
                                                << "1000" << 0 << 0 << 600 << "1 1000.00 0.00 1000.00 599000.00"
                                                << "600 1000.00 0.00 1000.00 0.00"
                                                << "本金 600000.00|利息 0.00|总付款项 600000.00";
  // 121 / 3 is 40.33, and the started quarter counts as a whole one, giving 41 payments of 41000 /
  // 41 = 1000. With 40 periods they would be 1025.
  QTest::newRow("121 months quarterly: 41 periods") << "41000"
                                                    << "0"
                                                    << "121" << 1 << 0 << 41 << "1 1000.00 0.00 1000.00 40000.00"
                                                    << "41 1000.00 0.00 1000.00 0.00"
                                                    << "本金 41000.00|利息 0.00|总付款项 41000.00";
}

void TestCalculators::loanSchedule()
{
  QFETCH(QString, amount);
  QFETCH(QString, rate);
  QFETCH(QString, term);
  QFETCH(int, frequency);
  QFETCH(int, option);
  QFETCH(int, periods);
  QFETCH(QString, first);
  QFETCH(QString, last);
  QFETCH(QString, totals);
  TLoanCalcFm calc;
  Type(calc.edLoanSum, amount);
  Type(calc.edRate, rate);
  Type(calc.EdTerm, term);
  calc.RzCbPayRate->setCurrentIndex(frequency);
  const QStringList rows = ScheduleOf(calc, option);
  // The heading row and the totals entry come on top of the payment rows.
  QCOMPARE(rows.size(), periods + 2);
  // The heading shows the rate with two decimals and the amount with ".00" appended to the typed
  // text, so amounts in the data rows must be whole numbers without decimals.
  QCOMPARE(rows[0], QStringLiteral("  年利率%1%  ").arg(rate.toDouble(), 0, 'f', 2) + QString(amount).append(".00"));
  // Entry 0 is the heading, so payment n sits at index n and the last payment at index periods.
  QCOMPARE(rows[1], first);
  QCOMPARE(rows[periods], last);
  QCOMPARE(rows.last(), totals);
}

void TestCalculators::loanRefusals_data()
{
  // The object name of the field to spoil. It must match the name set in the dialog, because the
  // test looks the field up by it.
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  // The upper limit of the range 0-100 is exceeded by half a percent.
  QTest::newRow("rate above 100") << "edRate"
                                  << "100.5"
                                  << "请在年利率输入0-100的数。";
  // An empty rate is refused and not read as 0, although a typed 0 is a valid rate in the other
  // tests.
  QTest::newRow("rate empty") << "edRate"
                              << ""
                              << "请在年利率输入0-100的数。";
  QTest::newRow("term 0") << "EdTerm"
                          << "0"
                          << "请在贷款期限输入一个正整数。";
  QTest::newRow("term empty") << "EdTerm"
                              << ""
                              << "请在贷款期限输入一个正整数。";
  // With the dot dropped the field stays empty, so the message is the same as for an empty term.
  QTest::newRow("term not whole: the dot is dropped") << "EdTerm"
                                                      << "."
                                                      << "请在贷款期限输入一个正整数。";
  // The -5 replaces the valid 1000 typed at the start of the test, so here the amount itself is
  // the bad input.
  QTest::newRow("negative amount") << "edLoanSum"
                                   << "-5"
                                   << "请在贷款总额输入一个正数。";
}

void TestCalculators::loanRefusals()
{
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  TLoanCalcFm calc;
  // The dialog is put on screen because the test later checks which field holds the focus.
  calc.show();
  // A valid amount first, so that in the rate and term rows the amount is not what stops the
  // calculation.
  Type(calc.edLoanSum, QStringLiteral("1000"));
  // findChild returns null for an unknown name, and Type would then dereference it. A renamed
  // field needs the same change in the data rows.
  auto *edit = calc.findChild<QLineEdit *>(field);
  Type(edit, typed);
  ScriptedPrompter prompter;
  QVERIFY(!calc.Calculate());
  // Exactly one message: the check stops at the bad field and does not go on to report others.
  QCOMPARE(prompter.Texts(), QStringList{message});
  QCOMPARE(calc.edPaySum->text(), TCalcDialog::Computed());
  QCOMPARE(calc.focusWidget(), edit);
  // Neither does "还款表" show a schedule.
  QVERIFY(ScheduleOf(calc).isEmpty());
}

void TestCalculators::savings_data()
{
  QTest::addColumn<bool>("monthly");
  // 0 works out the total from the deposit, 1 the deposit from the wanted total.
  QTest::addColumn<int>("option");
  // The term in months, matched against the item data of Cterm and not against its visible text.
  QTest::addColumn<int>("months");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<bool>("tax");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("result");
  // 10000 + 10000 x 0.0225 x 0.8 when the whole term lies after the tax began.
  QTest::newRow("lump sum, taxed") << false << 0 << 12 << "2.25" << true << "10000.00"
                                   << "10180";
  // The same deposit without the tax keeps the full interest: 10000 x 0.0225 = 225.
  QTest::newRow("lump sum, untaxed") << false << 0 << 12 << "2.25" << false << "10000.00"
                                     << "10225";
  // The reverse of the row above: 10225 / 1.0225 = 10000.
  QTest::newRow("lump sum for a total") << false << 1 << 12 << "2.25" << false << "10225"
                                        << "10000";
  // 1200 + 0.02 x 100 x 78 / 12.
  QTest::newRow("monthly, untaxed") << true << 0 << 12 << "2" << false << "100.00"
                                    << "1213";
  // One unit a month grows to 12 + 0.02 x 78 / 12 = 12.13, so 1213 / 12.13 = 100. The 78 is 12 +
  // 11 + ... + 1, the months each deposit earns interest.
  QTest::newRow("monthly for a total") << true << 1 << 12 << "2" << false << "1213"
                                       << "100";
}

void TestCalculators::savings()
{
  QFETCH(bool, monthly);
  QFETCH(int, option);
  QFETCH(int, months);
  QFETCH(QString, rate);
  QFETCH(bool, tax);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  Book book;
  std::unique_ptr<TSavingCalcBase> calc;
  // Both calculators are driven through their common base, so the steps below are the same for
  // either.
  if (monthly)
    calc = std::make_unique<TMonthSavingFm>();
  else
    calc = std::make_unique<TSavingCalcFm>();
  // A fixed start date keeps the taxed row independent of the day the test runs.
  calc->etDate->setDate(QDate(2005, 3, 1));
  calc->Cterm->setCurrentIndex(calc->Cterm->findData(months));
  calc->SetOption(option);
  // The rate is typed after the term is chosen, because choosing a term fills in the stored rate
  // (see savingsRateOfTerm) and would overwrite it.
  Type(calc->edRate, rate);
  // The box is clicked only when its state differs from the wanted one, as a click toggles it.
  if (calc->CBtax->isChecked() != tax)
    calc->CBtax->click();
  // The option swaps the roles of the two amount fields: one is typed into, the other receives the
  // result.
  QLineEdit *input = option == 0 ? calc->edOpen : calc->edEnd;
  QLineEdit *output = option == 0 ? calc->edEnd : calc->edOpen;
  Type(input, typed);
  ScriptedPrompter prompter;
  QVERIFY(calc->Calculate());
  QCOMPARE(prompter.Texts(), QStringList());
  QCOMPARE(output->text(), result);
  // One more digit in the rate makes the result stale, so the field must go back to the
  // placeholder.
  QTest::keyClick(calc->edRate, Qt::Key_5);
  QCOMPARE(output->text(), TCalcDialog::Computed());
  // A negative amount stops with the field's message.
  Type(input, QStringLiteral("-1"));
  QVERIFY(!calc->Calculate());
  // The same prompter was checked to be empty after the successful run, so the single message
  // comes from the refusal.
  QCOMPARE(prompter.Texts().size(), 1);
  // The message names the field as the dialog labels it. The total has one label in both
  // calculators, while the deposit is called differently in the monthly one.
  QVERIFY(prompter.Texts()[0].contains(
      input == calc->edEnd ? QStringLiteral("到期本息总额")
                           : (monthly ? QStringLiteral("每月零存金额") : QStringLiteral("初期存入金额"))));
  QCOMPARE(output->text(), TCalcDialog::Computed());
}

void TestCalculators::savingsRateOfTerm()
{
  Book book;
  // Stored rates are percent x 10000; the lump sum of one year has one, two years none.
  Exec(QStringLiteral("delete from HBRate where CurrType=1 and DepoType in (20, 40)"));
  // 32500 / 10000 = 3.25 %, stored under type 40, which the lump sum calculator reads. Type 20 in
  // the next insert is read by the monthly one.
  Exec(QStringLiteral("insert into HBRate (ARate, CurrType, DepoType, DepoTime) values (32500, 1, 40, 12)"));
  Exec(QStringLiteral("insert into HBRate (ARate, CurrType, DepoType, DepoTime) values (19800, 1, 20, 36)"));
  TSavingCalcFm lump;
  lump.Cterm->setCurrentIndex(lump.Cterm->findData(12));
  QCOMPARE(lump.edRate->text(), QStringLiteral("3.25"));
  // No stored rate for two years: the field must drop to 0.00 and not keep the 3.25 of the term
  // before.
  lump.Cterm->setCurrentIndex(lump.Cterm->findData(24));
  QCOMPARE(lump.edRate->text(), QStringLiteral("0.00"));
  TMonthSavingFm monthly;
  QCOMPARE(monthly.edRate->text(), QStringLiteral("0.00"));
  // 19800 / 10000 = 1.98, found only once the term is the 36 months of the inserted row.
  monthly.Cterm->setCurrentIndex(monthly.Cterm->findData(36));
  QCOMPARE(monthly.edRate->text(), QStringLiteral("1.98"));
}

void TestCalculators::incomeTax_data()
{
  QTest::addColumn<int>("kind");
  QTest::addColumn<QString>("income");
  QTest::addColumn<QString>("threshold");
  // Holds the expected tax, or the expected message in the rows where the input is refused.
  QTest::addColumn<QString>("tax");
  QTest::newRow("wages: 2000 x 10 % - 25") << 0 << "3600"
                                           << "1600"
                                           << "175";
  // Income under the threshold gives a tax of 0, not a negative one.
  QTest::newRow("wages below the threshold") << 0 << "1000"
                                             << "1600"
                                             << "0";
  // The 4000 replaces the typed threshold: 5000 - 4000 = 1000, then x 10 % - 25 = 75.
  QTest::newRow("foreign wages: 4000 off") << 1 << "5000"
                                           << "1600"
                                           << "75";
  // Up to 4000 the threshold is taken off as a fixed sum: (3000 - 1600) x 20 % = 280.
  QTest::newRow("remuneration up to 4000") << 4 << "3000"
                                           << "1600"
                                           << "280";
  // Above 4000 a fifth is taken off instead: 30000 x 0.8 = 24000, then 7200 - 2000 = 5200.
  QTest::newRow("remuneration: 24000 x 30 % - 2000") << 4 << "30000"
                                                     << "1600"
                                                     << "5200";
  QTest::newRow("royalties: x 0.8 x 0.2 x 0.7") << 5 << "10000"
                                                << "1600"
                                                << "1120";
  // A threshold of 0 is accepted, so the whole income is the base.
  QTest::newRow("base on a limit stays in its row") << 0 << "100000"
                                                    << "0"
                                                    << "29625";
  QTest::newRow("income not a number") << 0 << "."
                                       << "1600"
                                       << "请在税前收入/纯利润输入一个正数。";
  // An empty threshold is refused, unlike the typed 0 of the row before last.
  QTest::newRow("threshold empty") << 0 << "3600"
                                   << ""
                                   << "请在起征额输入一个正数。";
}

void TestCalculators::incomeTax()
{
  QFETCH(int, kind);
  QFETCH(QString, income);
  QFETCH(QString, threshold);
  QFETCH(QString, tax);
  TTaxCalcFm calc;
  calc.RzCbType->setCurrentIndex(kind);
  Type(calc.edIncome, income);
  Type(calc.edPoint, threshold);
  ScriptedPrompter prompter;
  const bool done = calc.Calculate();
  // One comparison serves both outcomes. value(0) yields an empty string when no message came, so
  // a silent refusal fails the comparison instead of reading past the list.
  QCOMPARE(done ? calc.edTax->text() : prompter.Texts().value(0), tax);
  if (!done)
    QCOMPARE(calc.edTax->text(), TCalcDialog::Computed());
}

void TestCalculators::targetPrice_data()
{
  QTest::addColumn<int>("secuType");
  QTest::addColumn<int>("option");
  QTest::addColumn<QString>("cost");
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("typed");   // the target yield or the sell price
  QTest::addColumn<QString>("result");  // the computed field, or the message
  // 10000 x 1.10 / 1000 = 11.
  QTest::newRow("price for 10 %") << 2 << 0 << "10000.00"
                                  << "1000"
                                  << "10"
                                  << "11.0000";
  // The reverse: 11.00 x 1000 = 11000, which is 10 % above the cost of 10000.
  QTest::newRow("yield of 11.00") << 2 << 1 << "10000.00"
                                  << "1000"
                                  << "11.00"
                                  << "10.0000";
  // 1000 units at 1.05 bring 1050 against a cost of 1000, hence 5 %. Without the division by 100
  // the yield would be far larger.
  QTest::newRow("bond quoted 105 is 1.05 a unit") << 3 << 1 << "1000.00"
                                                  << "1000"
                                                  << "105"
                                                  << "5.0000";
  // The lowest target tried that still leaves a price: 10000 x 0.0001 / 1000 = 0.0010.
  QTest::newRow("-99.99 % is a target") << 2 << 0 << "10000.00"
                                        << "1000"
                                        << "-99.99"
                                        << "0.0010";
  // Losing everything would mean a sell price of 0, so the target is refused.
  QTest::newRow("-100 % is not") << 2 << 0 << "10000.00"
                                 << "1000"
                                 << "-100"
                                 << "请输入目标收益率！";
  // The yield is measured against the cost, so a cost of 0 gives nothing to measure by.
  QTest::newRow("no cost") << 2 << 0 << "0"
                           << "1000"
                           << "10"
                           << "请在持仓总成本中输入一个正数！";
  QTest::newRow("no quantity") << 2 << 0 << "10000"
                               << "."
                               << "10"
                               << "请在持仓数量中输入一个正数！";
  QTest::newRow("no sell price") << 2 << 1 << "10000"
                                 << "1000"
                                 << "0"
                                 << "请在卖出单价中输入一个正数！";
}

void TestCalculators::targetPrice()
{
  QFETCH(int, secuType);
  QFETCH(int, option);
  QFETCH(QString, cost);
  QFETCH(QString, quantity);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  Book book;
  RecreateDicTableList();
  // Fees are cleared before the calculation; otherwise they would shift the results away from the
  // hand-worked figures.
  NoFees();
  const int security = NewSecurity(QStringLiteral("600001"), secuType);
  // Only the security is handed over. Cost and quantity start at 0 and are typed below.
  TSecuPriceCalcFm calc(0, security, 0, 0);
  calc.SetOption(option);
  Type(calc.edtCost, cost);
  Type(calc.edtQuantity, quantity);
  QLineEdit *input = option == 0 ? calc.edtProfitRate : calc.edtSellPrice;
  QLineEdit *output = option == 0 ? calc.edtSellPrice : calc.edtProfitRate;
  Type(input, typed);
  ScriptedPrompter prompter;
  const bool done = calc.Calculate();
  QCOMPARE(done ? output->text() : prompter.Texts().value(0), result);
  if (!done)
    QCOMPARE(output->text(), TCalcDialog::Computed());
}

void TestCalculators::entriesOpenTheCalculators()
{
  Book book;
  RecreateDicTableList();
  AddAcct(20, 8, Rmb, QStringLiteral("证券A"));
  const int security = NewSecurity(QStringLiteral("600002"), 2);
  // The forms have to be registered before the Show calls, which open them through the installed
  // services.
  RegisterPlanningForms();
  const TPlanningServices &services = PlanningServices::Installed();
  QStringList shown;
  // Prepares for a single dialog: it records the title and closes the dialog. It is called again
  // before each Show call.
  const auto note = [&shown] {
    WhenModal<QDialog>([&shown](QDialog &dlg) { shown << dlg.windowTitle(); }, [](QDialog &dlg) { dlg.reject(); });
  };
  note();
  services.ShowLoanCalculator(nullptr);
  note();
  services.ShowSavingCalculator(nullptr);
  note();
  services.ShowMonthlySavingCalculator(nullptr);
  note();
  services.ShowTaxCalculator(nullptr);
  // The titles must arrive in the order of the calls, which also shows that each entry opened its
  // own calculator.
  QCOMPARE(shown, (QStringList{QStringLiteral("贷款计算器"), QStringLiteral("整存整取计算器"),
                               QStringLiteral("零存整取计算器"), QStringLiteral("个人所得税计算器")}));

  // From the securities register: the account, the holding's security, cost and
  // quantity, a target of 0.00; from the menu: nothing chosen.
  QStringList fields;
  // Replaces the whole list each time, so the second reading keeps nothing from the first.
  const auto read = [&fields] {
    WhenModal<TSecuPriceCalcFm>(
        [&fields](TSecuPriceCalcFm &dlg) {
          // A hidden account label is recorded as "-", which tells "no account" from an account
          // with an empty name.
          fields = {dlg.lblAcctName->isHidden() ? QStringLiteral("-") : dlg.lblAcctName->text(),
                    QString::number(dlg.ddlSecurity->Key()),
                    dlg.edtCost->text(),
                    dlg.edtQuantity->text(),
                    dlg.edtProfitRate->text(),
                    dlg.edtSellPrice->text()};
        },
        [](TSecuPriceCalcFm &dlg) { dlg.reject(); });
  };
  read();
  services.ShowSecuPriceCalcFor(20, security, 300, 4567.891);
  // The cost 4567.891 is shown rounded to the cent. The sell price is still the placeholder, as
  // nothing has been calculated yet.
  QCOMPARE(fields, (QStringList{QStringLiteral("证券A"), QString::number(security), "4567.89", "300", "0.00",
                                TCalcDialog::Computed()}));
  read();
  services.ShowSecuPriceCalc();
  // Opened from the menu, the security key is 0 and the account label is hidden.
  QCOMPARE(fields, (QStringList{"-", "0", "0.00", "0", "0.00", TCalcDialog::Computed()}));
  // Takes the registered forms out again, so they do not stay installed after this test.
  PlanningServices::Clear();
}

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source file.
QTEST_MAIN(TestCalculators)
#include "tst_calculators.moc"
