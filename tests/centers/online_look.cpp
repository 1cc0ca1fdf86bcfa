// A picture of the online data center on a household book with accounts linked to
// online banking (not a test): online_look <folder> writes online-center.png.

#include "CenterFixture.h"
#include "OnLineCenterFm.h"
#include "SettingUT.h"
#include "LookStart.h"

#include <QApplication>
#include <QDir>

using namespace CenterTest;

int main(int argc, char *argv[])
{
  KvLook::TStart<HouseholdBook> look(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  {
    TDbTransaction transaction(&look.Book.Connection());
    AddAcct(8, 2, Rmb, QStringLiteral("工资卡"));
    const QString detail = QStringLiteral("insert into TBAcctDetail (AcctID, BankID, ClientNo, AcctNo, IsOnline) "
                                          "values (?, ?, ?, ?, 1)");
    // Bank and Card share bank 3 and one client number, while account 8 belongs to bank 5 under
    // another client, so the page has both a shared and a single login to show.
    Exec(detail, {Bank, 3, QStringLiteral("6225880012345678"), QStringLiteral("6225-01")});
    Exec(detail, {Card, 3, QStringLiteral("6225880012345678"), QStringLiteral("4367-02")});
    Exec(detail, {8, 5, QStringLiteral("zhang.san"), QStringLiteral("6227-08")});
    // Only Bank gets a last download date; the other two linked accounts have no state row from
    // here.
    Exec(QStringLiteral("insert into TBAcctState (AcctID, LastDownloadDate) values (?, ?)"),
         {Bank, QStringLiteral("2024-06-01")});
    transaction.Commit();
  }
  TKVIniFile &ini = Settings()->IniFile();
  // One day and five days before the fixture's today of 2024-06-15. Both are written before the
  // window is made.
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("SecuPrice"), QStringLiteral("2024-06-14"));
  ini.WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ExchangeRate"), QStringLiteral("2024-06-10"));
  // Replaces the plugin scan, so the picture does not depend on installed plugins. The one plugin
  // has ID 3, the BankID of Bank and Card; bank 5 of account 8 has none.
  BookExchange().ScanPlugins = [] {
    TPlugin bank;
    bank.Name = QStringLiteral("招商银行");
    bank.ID = 3;
    return QList<TPlugin>{bank};
  };
  TOnLineCenterFm fm;
  fm.resize(900, 640);
  fm.show();
  fm.RefreshData();
  fm.ApplyTheme(1);
  for (int i = 0; i < 5; ++i)  // the layouts settle level by level
    look.App.processEvents();
  fm.grab().save(QDir(out).filePath(QStringLiteral("online-center.png")));
  return 0;
}
