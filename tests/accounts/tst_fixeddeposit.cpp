// The fixed-deposit wizard: the figures it computes while the user types (end date,
// rate of the book's rate table, current balance, maturity sum), the checks at Finish,
// and what Finish writes (the account, its deposit row and the opening deposit
// transfer, all or nothing).

#include "AcctDetailDlg.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DepositAcct.h"
#include "DicTableUT.h"
#include "DlgDriver.h"
#include "FixedDepositPage.h"
#include "KeyDropDown.h"
#include "KvTest.h"
#include "ModelFixture.h"
#include "NewFixedDepositAcct.h"
#include "Prompt.h"
#include "WizardBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest>

using namespace ModelTest;

namespace {
int AcctCount() { return Count(QStringLiteral("TBStdAcct")); }
int TransCount() { return Count(QStringLiteral("TBTransaction")); }
int ScheduleCount() { return Count(QStringLiteral("TBSchedule")); }

void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

QRadioButton *RadioOf(TNewFixedDepositAcct &w, int type)
{
  QRadioButton *const radios[] = {w.rbZCZQ, w.rbLCZQ, w.rbDhlb, w.rbCbqx, w.rbZclq, w.rbJycx};
  return radios[type];
}

QString Focused() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
}  // namespace

class TestFixedDepositWizard : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void figures_data();
  void figures();
  void educationHidesTax();
  void remindRule();
  void refusals_data();
  void refusals();
  void rateFieldRefusesWhatTheBookCannotKeep();
  void saves_data();
  void saves();
  void refusedSaveKeepsInput();
  void detailsSavedWithAccount_data();
  void detailsSavedWithAccount();

private:
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
  std::unique_ptr<TNewFixedDepositAcct> m_wizard;
  // A fresh wizard, shown, on the data page of the type.
  TFixedDepositPage &OpenPage(int type);
  // Types the start, the term and the amount, each followed by the event the page
  // reacts to.
  static void Enter(TFixedDepositPage &page, const QDate &start, int term, const QString &unit, const QString &amount);
};

void TestFixedDepositWizard::init()
{
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  InstallAcctWizards();
}

void TestFixedDepositWizard::cleanup()
{
  m_wizard.reset();
  m_prompter.reset();
  AcctServices() = TAcctServiceTable();
  FreeDicTableList();
  m_book.reset();
}

TFixedDepositPage &TestFixedDepositWizard::OpenPage(int type)
{
  m_wizard = std::make_unique<TNewFixedDepositAcct>();
  m_wizard->PrepareGuide();
  m_wizard->show();
  if (!QTest::qWaitForWindowExposed(m_wizard.get()))
    qWarning("the wizard did not show");
  RadioOf(*m_wizard, type)->setChecked(true);
  Click(m_wizard->WizardCtrl->NextButton());
  return *m_wizard->PageOfType(type);
}

void TestFixedDepositWizard::Enter(TFixedDepositPage &page, const QDate &start, int term, const QString &unit,
                                   const QString &amount)
{
  page.edtBeginDate->setDate(start);
  emit page.edtBeginDate->editingFinished();
  if (page.edtTerm) {
    page.cbTermType->setCurrentText(unit);
    page.edtTerm->setValue(term);
  }
  page.edtInitSum->setText(amount);
}

void TestFixedDepositWizard::figures_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QDate>("start");
  QTest::addColumn<int>("term");
  QTest::addColumn<QString>("unit");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<QDate>("today");
  QTest::addColumn<QDate>("end");
  QTest::addColumn<QString>("rate");      // empty: no rate known
  QTest::addColumn<QString>("balance");   // instalment types only
  QTest::addColumn<QString>("maturity");  // lump sums only; empty: none computed
  const QDate jan31(2006, 1, 31), jan15(2006, 1, 15);
  // 整存整取: 10,000 at the rate of the longest term not above the months, simple
  // interest, 20 % tax on interest after 1999-11-01.
  QTest::newRow("2 years: the 24-month rate") << 0 << jan31 << 2 << "年" << "10000" << jan31 << QDate(2008, 1, 31)
                                             << "2.1" << "" << "10336.00";
  QTest::newRow("18 months: the 12-month rate") << 0 << jan31 << 18 << "月" << "10000" << jan31 << QDate(2007, 7, 31)
                                               << "1.5" << "" << "10180.00";
  QTest::newRow("term 0 ends on the start, no rate") << 0 << jan31 << 0 << "月" << "10000" << jan31 << jan31 << ""
                                                    << "" << "";
  QTest::newRow("存本取息 12 months") << 3 << jan31 << 1 << "年" << "10000" << jan31 << QDate(2007, 1, 31) << "1.35"
                                  << "" << "10108.00";
  // Instalments of 100 a month from 2006-01-15 for a year.
  QTest::newRow("零存整取 in the third month") << 1 << jan15 << 1 << "年" << "100" << QDate(2006, 3, 20)
                                          << QDate(2007, 1, 15) << "1.35" << "200.00" << "";
  QTest::newRow("零存整取 on its first day") << 1 << jan15 << 12 << "月" << "100" << jan15 << QDate(2007, 1, 15) << "1.35"
                                         << "100.00" << "";
  // The first instalment does not leave the balance the day after.
  QTest::newRow("零存整取 the day after its first") << 1 << jan15 << 12 << "月" << "100" << QDate(2006, 1, 16)
                                                << QDate(2007, 1, 15) << "1.35" << "100.00" << "";
  QTest::newRow("零存整取 at the end of its first month") << 1 << jan15 << 12 << "月" << "100" << QDate(2006, 1, 31)
                                                      << QDate(2007, 1, 15) << "1.35" << "100.00" << "";
  QTest::newRow("教育储蓄 before its start") << 5 << jan15 << 1 << "年" << "100" << QDate(2005, 12, 1)
                                          << QDate(2007, 1, 15) << "1.5" << "0.00" << "";
  QTest::newRow("教育储蓄 after its end") << 5 << jan15 << 1 << "年" << "100" << QDate(2007, 3, 1) << QDate(2007, 1, 15)
                                       << "1.5" << "1200.00" << "";
  QTest::newRow("整存零取 holds the whole sum") << 4 << jan15 << 12 << "月" << "100" << QDate(2005, 12, 1)
                                           << QDate(2007, 1, 15) << "1.35" << "1200.00" << "";
}

void TestFixedDepositWizard::figures()
{
  QFETCH(int, type);
  QFETCH(QDate, start);
  QFETCH(int, term);
  QFETCH(QString, unit);
  QFETCH(QString, amount);
  QFETCH(QDate, today);
  QFETCH(QDate, end);
  QFETCH(QString, rate);
  QFETCH(QString, balance);
  QFETCH(QString, maturity);
  Clock::SetFixed(Clock::Wall(today, QTime(10, 0)));
  TFixedDepositPage &page = OpenPage(type);
  Enter(page, start, term, unit, amount);
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  QCOMPARE(page.edtEndDate->date(), end);
  QCOMPARE(page.edtRate->text(), rate);
  if (page.edtBala)
    QCOMPARE(page.edtBala->text(), balance);
  if (!maturity.isEmpty() || rate.isEmpty())
    QCOMPARE(page.edtEndSum->text(), maturity);
}

void TestFixedDepositWizard::educationHidesTax()
{
  TFixedDepositPage &page = OpenPage(dkEducation);
  QVERIFY(page.ckbTaxDeduct->isHidden());
  QVERIFY(!page.ckbTaxDeduct->isChecked());
  QCOMPARE(page.pgcAcctInfo->tabText(1), QStringLiteral("教育储蓄存单"));
  // Back to the type page, 零存整取: the box is shown ticked again.
  Click(m_wizard->WizardCtrl->BackButton());
  QCOMPARE(m_wizard->WizardCtrl->PageIndex(), 0);
  m_wizard->rbLCZQ->setChecked(true);
  Click(m_wizard->WizardCtrl->NextButton());
  QVERIFY(!page.ckbTaxDeduct->isHidden());
  QVERIFY(page.ckbTaxDeduct->isChecked());
  QCOMPARE(page.lbYcje->text(), QStringLiteral("月存金额"));
}

void TestFixedDepositWizard::remindRule()
{
  TFixedDepositPage &page = OpenPage(dkLumpSum);
  page.ckbAutoMature->setChecked(true);
  QTest::mouseClick(page.ckbIsRemind, Qt::LeftButton, {}, QPoint(5, page.ckbIsRemind->height() / 2));
  QVERIFY(!page.ckbIsRemind->isChecked());
  QVERIFY(!page.ckbAutoMature->isChecked());
  QVERIFY(!page.ckbAutoMature->isEnabled());
  QTest::mouseClick(page.ckbIsRemind, Qt::LeftButton, {}, QPoint(5, page.ckbIsRemind->height() / 2));
  QVERIFY(!page.ckbAutoMature->isChecked());
  QVERIFY(page.ckbAutoMature->isEnabled());
}

void TestFixedDepositWizard::refusals_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("term");
  QTest::addColumn<QDate>("planStart");  // instalments; invalid: as the start
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("tab");
  QTest::newRow("no name") << 0 << "  " << 12 << QDate() << "账户名称不能为空！" << "edtAcctName0" << 0;
  QTest::newRow("name taken") << 2 << "现金" << 12 << QDate() << "已有相同名称账户！" << "edtAcctName2" << 0;
  QTest::newRow("plan before the start") << 1 << "零存" << 12 << QDate(2024, 6, 14)
                                         << "月存取款提醒起始日不能早于起存日期！" << "edtAcctName1" << 0;
  QTest::newRow("no rate known") << 0 << "短期" << 2 << QDate() << "没有查到此存期的利率，请输入年利率(%)！"
                                 << "edtRate0" << 1;
}

void TestFixedDepositWizard::refusals()
{
  QFETCH(int, type);
  QFETCH(QString, name);
  QFETCH(int, term);
  QFETCH(QDate, planStart);
  QFETCH(QString, message);
  QFETCH(QString, focus);
  QFETCH(int, tab);
  const int accounts = AcctCount(), transactions = TransCount(), schedules = ScheduleCount();
  TFixedDepositPage &page = OpenPage(type);
  QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
  page.edtAcctName->setText(name);
  Enter(page, Today(), term, QStringLiteral("月"), QStringLiteral("1000"));
  if (planStart.isValid())
    page.edtMonthSaveRemindBegin->setDate(planStart);
  page.pgcAcctInfo->setCurrentIndex(1 - tab);
  Click(m_wizard->WizardCtrl->NextButton());  // Finish
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, message);
  QVERIFY(m_wizard->isVisible());
  QCOMPARE(page.pgcAcctInfo->currentIndex(), tab);
  QCOMPARE(Focused(), focus);
  QCOMPARE(AcctCount(), accounts);
  QCOMPARE(TransCount(), transactions);
  QCOMPARE(ScheduleCount(), schedules);
}

void TestFixedDepositWizard::rateFieldRefusesWhatTheBookCannotKeep()
{
  // A rate of 150 % is refused as the field is left, with the book's message, the
  // typed text kept and the focus back on the rate; 2.5 passes.
  const int accounts = AcctCount();
  TFixedDepositPage &page = OpenPage(dkLumpSum);
  QVERIFY(QTest::qWaitForWindowActive(m_wizard.get()));
  page.edtAcctName->setText(QStringLiteral("高息"));
  Enter(page, Today(), 12, QStringLiteral("月"), QStringLiteral("1000"));
  page.pgcAcctInfo->setCurrentWidget(page.TypeTab);
  page.edtRate->setFocus();
  page.edtRate->selectAll();
  QTest::keyClicks(page.edtRate, QStringLiteral("150"));
  QTest::keyClick(page.edtRate, Qt::Key_Tab);
  QCOMPARE(m_prompter->requests.size(), 1);
  QCOMPARE(m_prompter->requests.first().text, QStringLiteral("定期存款的年利率必须在0到100%之间"));
  QCOMPARE(Focused(), QStringLiteral("edtRate0"));
  QCOMPARE(page.edtRate->text(), QStringLiteral("150"));
  QCOMPARE(AcctCount(), accounts);
  page.edtRate->selectAll();
  QTest::keyClicks(page.edtRate, QStringLiteral("2.5"));
  QTest::keyClick(page.edtRate, Qt::Key_Tab);
  QCOMPARE(m_prompter->requests.size(), 1);
}

void TestFixedDepositWizard::saves_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<QDate>("start");
  QTest::addColumn<QString>("amount");
  QTest::addColumn<bool>("funded");  // from the bank account
  QTest::addColumn<QString>("deposit");  // "type/term/InitSum/EndAmount/EndDate"
  QTest::addColumn<QString>("opening");  // "date from amount", empty: none
  const QDate start(2024, 6, 1);
  QTest::newRow("lump sum from the bank") << 0 << start << "10000" << true << "0/12/10000.00/10120.00/2025-06-01"
                                          << "2024-06-01 2 10000.00";
  QTest::newRow("lump sum, no funding account") << 0 << start << "5000" << false << "0/12/5000.00/5060.00/2025-06-01"
                                                << "2024-06-01 0 5000.00";
  QTest::newRow("nothing deposited: no transfer") << 0 << start << "0" << false << "0/12/0.00/0.00/2025-06-01" << "";
  // Instalments from 2024-05-01, today 2024-06-15: one month counted, booked today.
  QTest::newRow("instalments: the balance so far") << 1 << QDate(2024, 5, 1) << "300" << true
                                                   << "1/12/300.00//2025-05-01" << "2024-06-15 2 300.00";
  QTest::newRow("instalments not begun: no transfer") << 1 << QDate(2024, 7, 1) << "300" << true
                                                      << "1/12/300.00//2025-07-01" << "";
  QTest::newRow("定活两便") << 2 << start << "800" << false << "2/1/800.00/0.00/2024-07-01" << "2024-06-01 0 800.00";
}

void TestFixedDepositWizard::saves()
{
  QFETCH(int, type);
  QFETCH(QDate, start);
  QFETCH(QString, amount);
  QFETCH(bool, funded);
  QFETCH(QString, deposit);
  QFETCH(QString, opening);
  const int transactions = TransCount();
  TFixedDepositPage &page = OpenPage(type);
  page.edtAcctName->setText(QStringLiteral("存单一"));
  Enter(page, start, 12, QStringLiteral("月"), amount);
  if (funded)
    page.edtOpenCapitalAcct->SetKey(Bank);
  Click(m_wizard->WizardCtrl->NextButton());  // Finish
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  QVERIFY(!m_wizard->isVisible());
  const int id = m_wizard->NewID();
  QVERIFY(id > 0);
  TFixedDepositAcct d;
  QVERIFY(d.Load(id));
  const QString endAmount = type == dkInstalmentIn ? QString() : d.EndAmount.Format(2);
  QCOMPARE(QStringLiteral("%1/%2/%3/%4/%5")
               .arg(d.DepositKind)
               .arg(d.Term)
               .arg(d.InitSum.Format(2), endAmount, d.EndDate.toString(QStringLiteral("yyyy-MM-dd"))),
           deposit);
  QCOMPARE(d.Name, QStringLiteral("存单一"));
  QCOMPARE(TransCount(), transactions + (opening.isEmpty() ? 0 : 1));
  if (!opening.isEmpty()) {
    TKvQuery q;
    QVERIFY(q.OpenSQL(QStringLiteral("select * from TBTransaction where AcctNo2=?"), {id}) && !q.Eof());
    QCOMPARE(q.FieldByName(QStringLiteral("TransType")).AsInteger(), 8);
    QCOMPARE(QStringLiteral("%1 %2 %3")
                 .arg(q.FieldByName(QStringLiteral("TDate")).AsString().left(10))
                 .arg(q.FieldByName(QStringLiteral("AcctNo1")).AsInteger())
                 .arg(AcctObjBalance()->GetAcctBalance(id, true).Format(2)),
             opening);
    QCOMPARE(q.FieldByName(QStringLiteral("Description")).AsString(), QStringLiteral("新开户[存单一]"));
  }
}

void TestFixedDepositWizard::refusedSaveKeepsInput()
{
  const int accounts = AcctCount(), transactions = TransCount(), schedules = ScheduleCount();
  TFixedDepositPage &page = OpenPage(dkLumpSum);
  page.edtAcctName->setText(QStringLiteral("存单二"));
  Enter(page, QDate(2024, 6, 1), 12, QStringLiteral("月"), QStringLiteral("2000"));
  page.ckbAutoMature->setChecked(true);
  // The opening transfer fails after the account and its reminder were written.
  Trigger(QStringLiteral("TBStatement"));
  Click(m_wizard->WizardCtrl->NextButton());
  DropTrigger();
  QCOMPARE(m_prompter->requests.size(), 1);
  QVERIFY(m_wizard->isVisible());
  QCOMPARE(m_wizard->NewID(), 0);
  QCOMPARE(page.edtAcctName->text(), QStringLiteral("存单二"));
  QCOMPARE(AcctCount(), accounts);
  QCOMPARE(Count(QStringLiteral("TBDepositAcct")), 0);
  QCOMPARE(TransCount(), transactions);
  QCOMPARE(ScheduleCount(), schedules);
  // The same input saves once the book takes it.
  Click(m_wizard->WizardCtrl->NextButton());
  QVERIFY(m_wizard->NewID() > 0);
  QCOMPARE(AcctCount(), accounts + 1);
}

void TestFixedDepositWizard::detailsSavedWithAccount_data()
{
  QTest::addColumn<int>("type");
  QTest::addColumn<bool>("ok");  // the details dialog closed with "确定"
  QTest::newRow("lump sum") << 0 << true;
  QTest::newRow("instalments") << 1 << true;
  QTest::newRow("定活两便") << 2 << true;
  QTest::newRow("cancelled: nothing kept") << 0 << false;
}

void TestFixedDepositWizard::detailsSavedWithAccount()
{
  QFETCH(int, type);
  QFETCH(bool, ok);
  TFixedDepositPage &page = OpenPage(type);
  page.edtAcctName->setText(QStringLiteral("存单三"));
  Enter(page, QDate(2024, 6, 1), 12, QStringLiteral("月"), QStringLiteral("1000"));
  QString title, label;
  WhenModal<TAcctDetailDlg>(
      [&](TAcctDetailDlg &dlg) {
        title = dlg.windowTitle();
        label = dlg.lbAcctName->text();
        dlg.edtAcctNo->setText(QStringLiteral("6222-0001"));
        if (ok)
          Click(dlg.findChild<QPushButton *>(QStringLiteral("btnOK")));
      },
      [](TAcctDetailDlg &dlg) { dlg.reject(); });
  QVERIFY(page.btnAcctDetail->isEnabled());
  Click(page.btnAcctDetail);
  QCOMPARE(title, QStringLiteral("账户详细资料"));
  QCOMPARE(label, QStringLiteral("账户名称：存单三"));
  Click(m_wizard->WizardCtrl->NextButton());  // Finish
  QVERIFY2(m_prompter->requests.isEmpty(), qPrintable(m_prompter->requests.value(0).text));
  const int id = m_wizard->NewID();
  QVERIFY(id > 0);
  TKvQuery q;
  QVERIFY(q.OpenSQL(QStringLiteral("select AcctNo from TBAcctDetail where AcctID=?"), {id}));
  QCOMPARE(q.Eof() ? QString() : q.FieldByName(QStringLiteral("AcctNo")).AsString(),
           ok ? QStringLiteral("6222-0001") : QString());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestFixedDepositWizard>(argc, argv);
}
#include "tst_fixeddeposit.moc"
