// The windows that list and run the online-bank plug-ins, with the signed sample bank
// (id 3) installed in the user's plug-in folder and the current account 活期 served by
// it: the register's "下载交易信息", the online data center's login row and its new
// online-bank account, and the lists of the new online-bank page and of the bank
// details dialog.

#include "AcctDetailDlg.h"
#include "AcctServices.h"
#include "AcctWizards.h"
#include "BookDialogHost.h"
#include "BookExchange.h"
#include "CashRegisterFm.h"
#include "NewOnlineBankAcct.h"
#include "OnLineCenterFm.h"
#include "PluginHost.h"
#include "RegisterFixture.h"
#include "SamplePlugins.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTimer>

using ModelTest::Bank;

namespace {
// A reply that brings one income of account into the book.
void ReplyWithIncome(const QString &account, const QString &accounts = QString())
{
  const QString reply =
      QStringLiteral("<INOUTDATA VERSION=\"1.1\">%1<TRANSLIST><TRANS TRANSDATE=\"2024-07-01\" TRANSTYPE=\"1\"><INCEXP "
                     "ACCTNAME=\"%2\" CATEGORY=\"利息收入\" AMOUNT=\"30\"/></TRANS></TRANSLIST></INOUTDATA>")
          .arg(accounts, account);
  qputenv("SAMPLE_REPLY", QStringEncoder("GB18030").encode(reply));
}

int TransactionsOf(const QString &account)
{
  return KvTest::Count(QStringLiteral("select count(*) from TBTransaction t join TBStdAcct a on a.ID in (t.AcctNo1, "
                                      "t.AcctNo2) where a.Name=?"),
                       {account});
}
}  // namespace

class TestPluginHandovers : public RegisterTest::RegisterCase {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void registerDownload();
  void onlineCenterLogin();
  void onlineCenterNewAccount();
  void listedByName();

private:
  KvTest::SigningKey m_keys;
};

void TestPluginHandovers::init()
{
  InitBook();
  QDir().mkpath(m_settings->PluginDir());
  SamplePlugins::PlaceSigned(m_settings->PluginDir(), QStringLiteral("bank"), QStringLiteral("bank.so"), m_keys);
  PluginHost::Install(m_keys.pk);
  KvTest::Exec(QStringLiteral("insert into TBAcctDetail (AcctID, BankID, ClientNo, AcctNo, IsOnline) values "
                              "(?, 3, 'C01', '6222', 1)"),
               {Bank});
  RecreateDicTableList();
}

void TestPluginHandovers::cleanup()
{
  ResetBookExchange();
  ResetBookDialogHost();
  AcctServices().ShowNewOnlineBankAcct = nullptr;
  DropBook();
}

// "下载交易信息" runs the plug-in of the account's online institution and shows what it
// brought.
void TestPluginHandovers::registerDownload()
{
  ReplyWithIncome(QStringLiteral("活期"));
  TCashRegisterFm form;
  form.ObjectID = Bank;
  form.RefreshData();
  QCOMPARE(form.lblOnlineBank->text(), QStringLiteral("Sample Bank"));
  const int rows = form.GridDBQuery->rowCount();
  QVERIFY(form.DownloadTransactions());
  QCOMPARE(TransactionsOf(QStringLiteral("活期")), 1);
  QCOMPARE(form.GridDBQuery->rowCount(), rows + 1);
  QVERIFY(m_prompter->requests.isEmpty());
}

// "更新" of a login row runs the bank's plug-in for the accounts of that login.
void TestPluginHandovers::onlineCenterLogin()
{
  ReplyWithIncome(QStringLiteral("活期"));
  TOnLineCenterFm fm;
  fm.RefreshData();
  QCOMPARE(fm.OnlineRows().first().Text, QStringLiteral("Sample Bank C01"));
  TOnLineCenterFm::RowLink(fm.GridOnline, 0)->click();
  QCOMPARE(TransactionsOf(QStringLiteral("活期")), 1);
  QVERIFY(m_prompter->requests.isEmpty());
}

// "创建网银账户": the page lists the plug-in; once it is chosen, its reply brings the new
// account into the book.
void TestPluginHandovers::onlineCenterNewAccount()
{
  InstallAcctWizards();
  ReplyWithIncome(QStringLiteral("网银卡"),
                  QStringLiteral("<ACCTLIST><ACCOUNT NAME=\"网银卡\" TYPE=\"2\" CURRNAME=\"人民币\" CURRTYPE=\"0\"/>"
                                 "</ACCTLIST>"));
  QString listed;
  QTimer::singleShot(0, [&listed] {
    auto *page = qobject_cast<TNewOnlineBankAcct *>(QApplication::activeModalWidget());
    QVERIFY(page);
    listed = page->cbBankList->currentText();
    page->FinishClick();
  });
  TOnLineCenterFm fm;
  fm.NewOnlineAcct();
  QCOMPARE(listed, QStringLiteral("Sample Bank"));
  QCOMPARE(TransactionsOf(QStringLiteral("网银卡")), 1);
}

// The bank details dialog shows the account's online institution by its plug-in's name.
void TestPluginHandovers::listedByName()
{
  TAcctDetail detail;
  detail.IsOnline = true;
  detail.BankID = 3;
  TAcctDetailDlg dialog;
  dialog.Bind(QStringLiteral("活期"), detail, QStringLiteral("账户"));
  QCOMPARE(dialog.edtOnlineBank->currentText(), QStringLiteral("Sample Bank"));
}

int main(int argc, char **argv) { return KvTest::RunTests<QApplication, TestPluginHandovers>(argc, argv); }
#include "tst_pluginhandovers.moc"
