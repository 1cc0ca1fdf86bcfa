// The loan register: its rows with the principal still owed, its footer, the
// overview by the loan's direction and repayment mode, the repayment table with its
// numbering under a date filter, and the rows typed into the grid with their refusals.
#include "AmountPanel.h"
#include "BookServices.h"
#include "CashTrans.h"
#include "ChildForm.h"
#include "DebtRegisterFm.h"
#include "DicTableUT.h"
#include "LoanAcct.h"
#include "LoanSchedule.h"
#include "LoanScheduleModel.h"
#include "LoanTrans.h"
#include "MainCtrl.h"
#include "ModelFixture.h"
#include "OverviewPage.h"
#include "Prompt.h"
#include "RegisterForms.h"
#include "RegisterModel.h"
#include "SettingUT.h"
#include "WindowClasses.h"
#include "Clock.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTreeView>
#include <QtTest>

using namespace ModelTest;

namespace {
QDate D(int year, int month, int day) { return QDate(year, month, day); }

// 1,200.00 borrowed (or lent) on 2024-01-10 at 12 % a year in 3 monthly equal
// principal parts (mode 2) or without a plan (mode 0), paid from the cash account.
int AddLoan(int mode, double borrowed = 1200, int times = 3, bool lent = false)
{
  TDebtAcct loan;
  loan.Name = QStringLiteral("老王借款");
  loan.CurrType = Rmb;
  loan.CAcct = Cash;
  loan.BeginDate = D(2024, 1, 10);
  loan.SetPayMode(mode);
  loan.SetCorpusSum(M(lent ? borrowed : -borrowed));
  loan.SetAnnualRate(0.12);
  loan.SetTimesRemain(times, times);
  if (!loan.Save())
    qFatal("fixture loan not saved");
  TDebtLend lend;
  TDebtBorrow borrow;
  TDebtLend &opening = lent ? lend : borrow;
  opening.SetTransDate(D(2024, 1, 10));
  opening.LoanAcct = loan.ID;
  opening.CashAcct = Cash;
  opening.SetAmount(M(borrowed));
  if (!opening.Save())
    qFatal("fixture loan's opening not saved");
  TDebtAcct saved;
  saved.Load(loan.ID);
  saved.RefreshPaySum(true);
  return loan.ID;
}

// Pays the loan's next instalments as its plan proposes them, on their due dates.
void PayInstalments(int loanID, int count)
{
  for (int i = 0; i < count; ++i) {
    TDebtAcct loan;
    loan.Load(loanID);
    std::unique_ptr<TStdTransaction> due = BuildLoanInstalment(loan);
    if (!due)
      qFatal("no instalment due");
    due->SetTransDate(loan.NextPayDate());
    if (!due->Save())
      qFatal("fixture instalment not saved");
  }
}

QStringList VisibleCaptions(const TAttrGrid &rows)
{
  QStringList out;
  for (int i = 0; i < rows.Count(); ++i)
    if (rows.At(i).Visible)
      out << rows.At(i).Caption + u'=' + rows.At(i).Text;
  return out;
}

QStringList ScheduleRows(const QTreeView &list)
{
  QStringList out;
  const QAbstractItemModel &rows = *list.model();
  for (int i = 0; i < rows.rowCount(); ++i) {
    QStringList cells;
    for (int c = 0; c < 6; ++c)
      cells << rows.index(i, c).data().toString();
    out << cells.join(u',');
  }
  return out;
}

QBrush ScheduleBackground(const QTreeView &list, int row, int column)
{
  return list.model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>();
}
}  // namespace

class TestDebtRegister : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void kindOpensRegister();
  void rowsAndFooter_data();
  void rowsAndFooter();
  void overviewByLoan_data();
  void overviewByLoan();
  void scheduleNumbering();
  void lentLoanCountsInterestReceived();
  void scheduleTakesTransfersInDateOrder();
  void gridEntry_data();
  void gridEntry();
  void scheduleAfterGridEdit_data();
  void scheduleAfterGridEdit();
  void editedTerms_data();
  void editedTerms();

private:
  std::unique_ptr<TDebtRegisterFm> Open(int acct, int page);
  // The loan's first instalment paid, a change to 6 % on rateDate, and its overview
  // page with the rows from begin on; none when the rate was refused.
  std::unique_ptr<TDebtRegisterFm> OpenSchedule(int loan, const QDate &rateDate, const QDate &begin);
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<Book> m_book;
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestDebtRegister::init()
{
  Clock::SetFixed(Clock::Wall(D(2024, 2, 20)));
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<Book>();
  RecreateDicTableList();
  m_prompter = std::make_unique<ScriptedPrompter>();
  QFile::remove(TDealFm::OptionFile().FileName);
}

void TestDebtRegister::cleanup()
{
  m_prompter.reset();
  FreeDicTableList();
  m_book.reset();
  m_settings.reset();
  Clock::SetFixed(QDateTime());
}

std::unique_ptr<TDebtRegisterFm> TestDebtRegister::OpenSchedule(int loan, const QDate &rateDate, const QDate &begin)
{
  PayInstalments(loan, 1);
  TDebtAcct acct;
  if (!acct.Load(loan) || !acct.SetRateAt(0.06, rateDate))
    return nullptr;
  QFile::remove(TDealFm::OptionFile().FileName);
  auto form = Open(loan, 0);
  form->ChooseCustomBegin(begin);
  form->SetPage(1);
  return form;
}

std::unique_ptr<TDebtRegisterFm> TestDebtRegister::Open(int acct, int page)
{
  BuildAcctObjBalance();
  RecreateDicTableList();
  auto form = std::make_unique<TDebtRegisterFm>();
  form->ObjectID = acct;
  form->resize(1000, 700);
  form->show();
  form->RefreshData();
  form->SetPage(page);
  return form;
}

void TestDebtRegister::kindOpensRegister()
{
  RegisterRegisterForms();
  const QString cls = TMainCtrl::RegisterFormOfAcctType(6);
  QCOMPARE(cls, QString::fromLatin1(WindowClass::DebtRegister));
  const TChildFormFactory make = ChildForms::Find(cls);
  QVERIFY(make);
  std::unique_ptr<TChildForm> form(make());
  QVERIFY(qobject_cast<TDebtRegisterFm *>(form.get()));
}

void TestDebtRegister::rowsAndFooter_data()
{
  QTest::addColumn<QString>("begin");  // the custom filter's first day, empty for all
  QTest::addColumn<bool>("deleteLast");   // the last row deleted from the register
  QTest::addColumn<QStringList>("rows");  // activity, interest, principal, charge, owed
  QTest::addColumn<QString>("footer");
  // Borrowed 1,200.00; two parts of 400.00 with 12.00 and 8.00 interest.
  QTest::newRow("all") << QString() << false
                       << QStringList{QStringLiteral("现金|借入款项,,1,200.00,1,200.00,1,200.00"),
                                      QStringLiteral("现金|分期还款,12.00,400.00,412.00,800.00"),
                                      QStringLiteral("现金|分期还款,8.00,400.00,408.00,400.00")}
                       << QStringLiteral("本期本金净收入 400.00|本期利息总支出 20.00|应偿本金余额 400.00");
  // From March the principal still owed starts from the loan's own balance before it
  // (800.00), not from its cash account's.
  QTest::newRow("from March") << QStringLiteral("2024-03-01") << false
                              << QStringList{QStringLiteral("现金|分期还款,8.00,400.00,408.00,400.00")}
                              << QStringLiteral("本期本金净支出 400.00|本期利息总支出 8.00|应偿本金余额 400.00");
  // The totals follow the rows left: the second part's interest is gone with it.
  QTest::newRow("second part deleted") << QString() << true
                                       << QStringList{QStringLiteral("现金|借入款项,,1,200.00,1,200.00,1,200.00"),
                                                      QStringLiteral("现金|分期还款,12.00,400.00,412.00,800.00")}
                                       << QStringLiteral(
                                              "本期本金净收入 800.00|本期利息总支出 12.00|应偿本金余额 800.00");
}

void TestDebtRegister::rowsAndFooter()
{
  QFETCH(QString, begin);
  QFETCH(bool, deleteLast);
  QFETCH(QStringList, rows);
  QFETCH(QString, footer);
  Clock::SetFixed(Clock::Wall(D(2024, 6, 1)));
  m_settings->SetAllowGridEdit(false);  // the rows read, without a new row for entry
  const int loan = AddLoan(2);
  PayInstalments(loan, 2);
  auto form = Open(loan, 0);
  if (!begin.isEmpty())
    form->ChooseCustomBegin(QDate::fromString(begin, Qt::ISODate));
  TRegisterGridModel *m = form->GridDBQuery;
  if (deleteLast) {
    form->DBGrid->setCurrentIndex(m->index(m->rowCount() - 1, 0));
    m_prompter->Queue(ID::YES);  // "您确定删除此记录吗？"
    form->DeleteCurrentTransaction();
  }
  QStringList shown;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList cells;
    for (const TRegCol c : {TRegCol::CategoryName, TRegCol::Interest, TRegCol::Corpus, TRegCol::Charge, TRegCol::BalaOut})
      cells << m->index(r, m->Col(c)).data().toString();
    QCOMPARE(m->index(r, m->Col(TRegCol::BalaIn)).data().toString(), QString());
    shown << cells.join(u',');
  }
  QCOMPARE(shown, rows);
  const QList<QLabel *> labels = form->pnlFooter->findChildren<QLabel *>();
  QStringList figures;
  for (int i = 0; i + 1 < labels.size(); i += 2)
    if (labels[i]->isVisibleTo(form.get()) && !labels[i]->text().isEmpty() && labels[i] != form->lblAcctType)
      figures << labels[i]->text() + u' ' + labels[i + 1]->text();
  QCOMPARE(figures.join(u'|'), footer);
  QCOMPARE(form->lblAcctType->text(), QStringLiteral("账户类型：(人民币)借贷款"));
}

void TestDebtRegister::overviewByLoan_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("repaid");  // the whole principal paid back by hand
  QTest::addColumn<QStringList>("expected");  // rows that must be shown, "caption=text"
  QTest::addColumn<QStringList>("hidden");    // captions that must not be
  QTest::addColumn<bool>("schedule");
  QTest::newRow("borrowed, equal principal")
      << 2 << false
      << QStringList{QStringLiteral("借自=<无>"), QStringLiteral("借入借出=借入"), QStringLiteral("初始本金=1200.00"),
                     QStringLiteral("每期还款本金=￥400.00"), QStringLiteral("借贷期数=3"),
                     QStringLiteral("还款方式=等额本金"), QStringLiteral("借贷发生日=2024-01-10"),
                     QStringLiteral("当前年利率(%)=12.0000"), QStringLiteral("还款资金账户=现金")}
      << QStringList{QStringLiteral("资产估值")} << true;
  // Nothing left to pay counts as money lent.
  QTest::newRow("remaining exactly 0")
      << 1 << true
      << QStringList{QStringLiteral("借给=<无>"), QStringLiteral("借入借出=借出"), QStringLiteral("收款资金账户=现金")}
      << QStringList{QStringLiteral("借自"), QStringLiteral("还款资金账户")} << true;
  QTest::newRow("no plan") << 0 << false << QStringList{QStringLiteral("还款方式=不定")}
                           << QStringList{QStringLiteral("借贷期数"), QStringLiteral("还款频率(月)"),
                                          QStringLiteral("每期还款金额"), QStringLiteral("还款资金账户"),
                                          QStringLiteral("提前提醒天数"), QStringLiteral("剩余期次"),
                                          QStringLiteral("剩余利息"), QStringLiteral("已付期次"),
                                          QStringLiteral("已付利息")}
                           << false;
}

void TestDebtRegister::overviewByLoan()
{
  QFETCH(int, mode);
  QFETCH(bool, repaid);
  QFETCH(QStringList, expected);
  QFETCH(QStringList, hidden);
  QFETCH(bool, schedule);
  const int loan = AddLoan(mode);
  if (repaid) {
    TDebtPay pay;
    pay.SetTransDate(D(2024, 2, 1));
    pay.LoanAcct = loan;
    pay.CashAcct = Cash;
    pay.SetPrincipal(M(1200));
    QVERIFY(pay.Save());
  }
  auto form = Open(loan, 1);
  const QStringList shown = VisibleCaptions(*form->Overview->AttrGrid) + VisibleCaptions(*form->Overview->StateGrid);
  for (const QString &row : expected)
    QVERIFY2(shown.contains(row), qPrintable(row + QStringLiteral(" not in ") + shown.join(u';')));
  for (const QString &caption : hidden)
    for (const QString &row : shown)
      QVERIFY2(!row.startsWith(caption + u'='), qPrintable(row));
  QCOMPARE(form->pnlSchedule->isVisibleTo(form.get()), schedule);
  QCOMPARE(form->miPayAhead->isVisible(), mode != 0);
  QCOMPARE(form->tlSchedule->model()->rowCount() > 0, schedule);
  form->SetPage(0);
  QCOMPARE(form->editBaba->text(), repaid ? QStringLiteral("0.00") : QStringLiteral("1,200.00"));
}

void TestDebtRegister::scheduleNumbering()
{
  // 1,200.00 in 3 parts, the first paid; shown from February on, a rate change to 6 %
  // on the day of the last instalment.
  auto form = OpenSchedule(AddLoan(2), D(2024, 4, 10), D(2024, 2, 1));
  QVERIFY(form);
  // The recorded instalment of 2024-02-10 is number 1; the projected go on from 2. The
  // rates stand by their dates, the change before its day's instalment (whose
  // interest it does not change yet: 400.00 at 1 %).
  QCOMPARE(ScheduleRows(*form->tlSchedule),
           QStringList({QStringLiteral(",2024-01-10,,利率调整,12.0000%,"),
                        QStringLiteral("1,2024-02-10,412.00,400.00,12.00,800.00"),
                        QStringLiteral("2,2024-03-10,408.00,400.00,8.00,400.00"),
                        QStringLiteral(",2024-04-10,,利率调整,6.0000%,"),
                        QStringLiteral("3,2024-04-10,404.00,400.00,4.00,0.00")}));
  // Recorded rows have their own colour, projected rows the list's.
  QCOMPARE(ScheduleBackground(*form->tlSchedule, 1, 2).color(), QColor(249, 239, 206));
  QCOMPARE(ScheduleBackground(*form->tlSchedule, 2, 2).style(), Qt::NoBrush);
  const TAttrGrid &state = *form->Overview->StateGrid;
  QCOMPARE(state.Text(state.Row(QStringLiteral("剩余利息"))), QStringLiteral("12.00"));
  QCOMPARE(state.Text(state.Row(QStringLiteral("已付期次"))), QStringLiteral("1"));
}

void TestDebtRegister::lentLoanCountsInterestReceived()
{
  // 1,200.00 lent in 3 parts, the first collected with 12.00 interest; a rate change on
  // 2024-03-01 stands between the collection and the next instalment.
  auto form = OpenSchedule(AddLoan(2, 1200, 3, true), D(2024, 3, 1), D(2024, 1, 1));
  QVERIFY(form);
  QStringList dates;
  for (const QString &row : ScheduleRows(*form->tlSchedule))
    dates << row.section(u',', 1, 1);
  QStringList sorted = dates;
  std::sort(sorted.begin(), sorted.end());
  QCOMPARE(dates, sorted);
  const QStringList state = VisibleCaptions(*form->Overview->StateGrid);
  QVERIFY2(state.contains(QStringLiteral("已收利息=12.00")), qPrintable(state.join(u';')));
  for (const QString &row : state)
    QVERIFY2(!row.startsWith(QStringLiteral("已付利息")), qPrintable(row));
}

void TestDebtRegister::scheduleTakesTransfersInDateOrder()
{
  // 100.00 moved from the cash account into the loan (the loan is the row's second
  // account) between the borrowing and the first instalment: the principal left runs
  // through the rows by date, whichever account of a row the loan is.
  const int loan = AddLoan(2);
  PayInstalments(loan, 1);
  TCashXfer xfer;
  xfer.SetTransDate(D(2024, 1, 20));
  xfer.SetFromAcct(Cash);
  xfer.SetToAcct(loan);
  xfer.SetCurrency(Rmb);
  xfer.SetAmount(M(100));
  QVERIFY(xfer.Save());
  auto form = Open(loan, 1);
  QCOMPARE(ScheduleRows(*form->tlSchedule).mid(0, 4),
           QStringList({QStringLiteral(",2024-01-10,,利率调整,12.0000%,"),
                        QStringLiteral(",2024-01-10,1,200.00,1,200.00,,1,200.00"),
                        QStringLiteral(",2024-01-20,100.00,100.00,,1,100.00"),
                        QStringLiteral("1,2024-02-10,412.00,400.00,12.00,700.00")}));
}

void TestDebtRegister::gridEntry_data()
{
  QTest::addColumn<int>("action");  // the cell-action menu's digit, -1 none
  QTest::addColumn<QString>("principal");
  QTest::addColumn<QString>("interest");
  QTest::addColumn<QString>("refusal");  // empty: saved
  QTest::addColumn<QString>("owed");     // principal still owed after the row
  QTest::addColumn<QString>("charge");   // the saved row's principal and interest
  QTest::newRow("collection with zero interest") << 2 << "100" << "0" << QString() << "1,300.00" << "100.00";
  QTest::newRow("repayment with interest") << 3 << "100" << "5" << QString() << "1,100.00" << "105.00";
  QTest::newRow("negative interest") << 3 << "100" << "-5" << QStringLiteral("金额或利息不能为零！") << QString() << QString();
  QTest::newRow("negative principal") << 2 << "-100" << "0" << QStringLiteral("金额或利息不能为零！") << QString() << QString();
  QTest::newRow("no activity") << -1 << "100" << "0" << QStringLiteral("请选择交易活动！") << QString() << QString();
  QTest::newRow("borrowing nothing") << 0 << "0" << "0" << QStringLiteral("金额不能为零或负数！") << QString() << QString();
  QTest::newRow("borrowing more") << 0 << "300" << "0" << QString() << "1,500.00" << "300.00";
}

void TestDebtRegister::gridEntry()
{
  QFETCH(int, action);
  QFETCH(QString, principal);
  QFETCH(QString, interest);
  QFETCH(QString, refusal);
  QFETCH(QString, owed);
  QFETCH(QString, charge);
  m_settings->SetAllowGridEdit(true);
  const int loan = AddLoan(0);
  auto form = Open(loan, 0);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->rowCount() - 1;
  QVERIFY(m->IsNewRow(row));
  if (action >= 0) {
    const QModelIndex activity = m->index(row, m->Col(TRegCol::CategoryName));
    form->DBGrid->setCurrentIndex(activity);
    QVERIFY(form->DBGrid->PressCellButton(activity, QChar(u'0' + action)));
  }
  QVERIFY(m->setData(m->index(row, m->Col(TRegCol::Corpus)), principal));
  QVERIFY(m->setData(m->index(row, m->Col(TRegCol::Interest)), interest));
  QVERIFY(m->setData(m->index(row, m->Col(TRegCol::CAcct)), Cash));
  const int before = Count(QStringLiteral("TBTransaction"));
  const bool saved = m->CommitRow();
  QVERIFY2(saved == refusal.isEmpty(), qPrintable(m_prompter->Texts().join(u'|')));
  if (!refusal.isEmpty()) {
    QCOMPARE(m_prompter->Texts(), QStringList{refusal});
    QCOMPARE(Count(QStringLiteral("TBTransaction")), before);
    QVERIFY(m->IsNewRow(row));  // the row stays in edit with its input
    return;
  }
  QCOMPARE(Count(QStringLiteral("TBTransaction")), before + 1);
  QCOMPARE(m->index(row, m->Col(TRegCol::BalaOut)).data().toString(), owed);
  QCOMPARE(m->index(row, m->Col(TRegCol::Charge)).data().toString(), charge);
  QVERIFY(m->index(row, m->Col(TRegCol::CategoryName)).data().toString().startsWith(QStringLiteral("现金|")));
  TDebtAcct acct;
  QVERIFY(acct.Load(loan));
  QCOMPARE(acct.GetRemainSum().Abs().Format(2, true), owed);
}

void TestDebtRegister::scheduleAfterGridEdit_data()
{
  QTest::addColumn<int>("row");     // the grid row typed into; -1 the new row
  QTest::addColumn<int>("action");  // the cell-action menu's digit, -1 none
  QTest::addColumn<QString>("principal");
  QTest::addColumn<QString>("interest");
  QTest::addColumn<QString>("shown");  // a row the repayment table must show after the save
  // 1,200.00 borrowed in 3 parts, the first paid (400.00 and 12.00 interest).
  QTest::newRow("repayment added") << -1 << 3 << "100"
                                   << "5" << QStringLiteral(",2024-02-20,105.00,100.00,5.00,700.00");
  QTest::newRow("borrowing raised") << 0 << -1 << "1500"
                                    << "0" << QStringLiteral(",2024-01-10,1,500.00,1,500.00,,1,500.00");
}

void TestDebtRegister::scheduleAfterGridEdit()
{
  QFETCH(int, row);
  QFETCH(int, action);
  QFETCH(QString, principal);
  QFETCH(QString, interest);
  QFETCH(QString, shown);
  m_settings->SetAllowGridEdit(true);
  const int loan = AddLoan(2);
  PayInstalments(loan, 1);
  auto form = Open(loan, 1);  // the table shown once before the edit
  form->SetPage(0);
  TRegisterGridModel *m = form->GridDBQuery;
  if (row < 0)
    row = m->rowCount() - 1;
  if (action >= 0) {
    const QModelIndex activity = m->index(row, m->Col(TRegCol::CategoryName));
    form->DBGrid->setCurrentIndex(activity);
    QVERIFY(form->DBGrid->PressCellButton(activity, QChar(u'0' + action)));
    QVERIFY(m->setData(m->index(row, m->Col(TRegCol::TransDate)), D(2024, 2, 20)));
  }
  form->DBGrid->setCurrentIndex(m->index(row, m->Col(TRegCol::Corpus)));
  QVERIFY(m->setData(m->index(row, m->Col(TRegCol::Corpus)), principal));
  QVERIFY(m->setData(m->index(row, m->Col(TRegCol::Interest)), interest));
  QVERIFY(m->setData(m->index(row, m->Col(TRegCol::CAcct)), Cash));
  m_prompter->Queue(ID::YES);  // "此记录已经改变，保存吗？" of a stored row
  QVERIFY2(m->CommitRow(), qPrintable(m_prompter->Texts().join(u'|')));
  form->SetPage(1);
  const QStringList rows = ScheduleRows(*form->tlSchedule);
  QVERIFY2(rows.contains(shown), qPrintable(rows.join(u';')));
  // The whole table as the loan's rows stored now make it.
  TDebtAcct acct;
  QVERIFY(acct.Load(loan));
  TLoanScheduleModel stored;
  stored.SetSchedule(LoanSchedule::Build(acct, form->DateFilter().Begin, form->DateFilter().End));
  QStringList expected;
  for (int i = 0; i < stored.rowCount(); ++i)
    expected << stored.RowTexts(i).join(u',');
  QCOMPARE(rows, expected);
}

void TestDebtRegister::editedTerms_data()
{
  QTest::addColumn<bool>("state");  // a row of the state panel, else of the attributes
  QTest::addColumn<QString>("row");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("refusal");
  QTest::addColumn<QString>("loan");  // initial/remaining principal, payments in all/due
  // 1,200.00 borrowed, the first of 3 parts (400.00) paid.
  const QString kept = QStringLiteral("-1200.00/-800.00/3/2");
  QTest::newRow("principal below what was repaid")
      << false << "初始本金" << "300" << QStringLiteral("账户初始本金小于已付本金！") << kept;
  // The typed principal keeps the loan's direction; the difference is owed too.
  QTest::newRow("principal raised") << false << "初始本金" << "1500" << QString() << "-1500.00/-1100.00/3/2";
  QTest::newRow("fewer payments than made")
      << false << "借贷期数" << "0" << QStringLiteral("借贷期数不能小于已付期次！") << kept;
  QTest::newRow("more payments") << false << "借贷期数" << "6" << QString() << "-1200.00/-800.00/6/5";
  QTest::newRow("negative notice") << false << "提前提醒天数" << "-1" << QStringLiteral("提前提醒天数不能小于0！") << kept;
  // Terms the loan itself refuses: its reason is shown and nothing is written.
  QTest::newRow("notice the loan refuses")
      << false << "提前提醒天数" << "3651" << QStringLiteral("提前提醒的天数必须在0到3650之间") << kept;
  QTest::newRow("start day the loan refuses")
      << false << "借贷发生日" << "1800-01-01" << QStringLiteral("借贷款的起始日期无效") << kept;
  QTest::newRow("negative payments due") << true << "剩余期次" << "-2" << QStringLiteral("剩余期次不能小于0！") << kept;
  QTest::newRow("payments due") << true << "剩余期次" << "4" << QString() << "-1200.00/-800.00/5/4";
}

void TestDebtRegister::editedTerms()
{
  QFETCH(bool, state);
  QFETCH(QString, row);
  QFETCH(QString, text);
  QFETCH(QString, refusal);
  QFETCH(QString, loan);
  const int id = AddLoan(2);
  PayInstalments(id, 1);
  auto form = Open(id, 1);
  TAttrGrid *grid = state ? form->Overview->StateGrid : form->Overview->AttrGrid;
  QVERIFY(grid->Model()->setData(grid->Model()->index(grid->Row(row), 1), text));
  QCoreApplication::processEvents();
  QCOMPARE(m_prompter->Texts(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
  TDebtAcct acct;
  QVERIFY(acct.Load(id));
  QCOMPARE(QStringLiteral("%1/%2/%3/%4")
               .arg(acct.CorpusSum.Format(2), acct.GetRemainSum().Format(2))
               .arg(acct.Times)
               .arg(acct.RemainTimes),
           loan);
}

QTEST_MAIN(TestDebtRegister)
#include "tst_debtregister.moc"
