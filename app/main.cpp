// Korvane: starts the program. Until the main window exists the run opens the default
// book (making "我的家.kv4" on the first run), says what it found and closes it again.

#include "AcctObjBalance.h"
#include "Book.h"
#include "BookContext.h"
#include "BookServices.h"
#include "MessageBoxPrompter.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "StartUp.h"
#include "sdUtils.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <cstdio>

namespace {

QString OpenDefaultBook(TSettings &settings, TBook &book, bool &ok)
{
  ok = false;
  QString path = settings.GetDefaultDB();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    path = settings.DataDir() + QStringLiteral("我的家.kv4");
    if (!QFileInfo(path).isFile() && !book.CreateBook(path))
      return QStringLiteral("无法创建账簿：%1").arg(QDir::toNativeSeparators(path));
  }
  QString hash;
  if (book.CanOpenBook(path, hash) != TBook::CanOpen)
    return QStringLiteral("没有打开账簿：%1").arg(QDir::toNativeSeparators(path));
  try {
    if (book.OpenBook(path, hash) != 0)
      return QStringLiteral("没有打开账簿：%1").arg(QDir::toNativeSeparators(path));
  } catch (const std::exception &e) {
    ShowErrorMsg(QStringLiteral("不能打开账簿：%1").arg(QString::fromUtf8(e.what())), QStringLiteral("E_00001"));
    return QStringLiteral("没有打开账簿：%1").arg(QDir::toNativeSeparators(path));
  }
  // The last step of opening: the automatic plans enter what fell due.
  const QStringList notEntered = ExecuteAutoPlans();
  int accounts = 0;
  if (TAcctObjBalance *cache = AcctObjBalance()) {
    QSet<int> ids;
    for (const TAcctObjBalanceItem *item : cache->Items())
      ids.insert(item->AcctID);
    accounts = int(ids.size());
  }
  ok = true;
  QString report = QStringLiteral("账簿：%1\n版本：%2\n有余额的账户：%3\n备份文件夹：%4")
                       .arg(QDir::toNativeSeparators(path), book.GetVersion())
                       .arg(accounts)
                       .arg(QDir::toNativeSeparators(settings.BackupPath));
  if (!notEntered.isEmpty())
    report += QStringLiteral("\n未能入账的计划：%1").arg(notEntered.join(QStringLiteral("、")));
  return report;
}

} // namespace

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  MessageBoxPrompter prompter;
  Prompt::Install(&prompter);
  RegisterBookServices();

  TStartUp::Hooks hooks;
  hooks.Run = [] {
    bool ok = false;
    QString report;
    {
      TBook book(&Settings()->Connection());
      report = OpenDefaultBook(*Settings(), book, ok);
      book.CloseBook();
    }
    std::printf("%s\n", qUtf8Printable(report));
    std::fflush(stdout);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
      ShowMsg(report, QString(), ok ? MB::ICONINFORMATION : MB::ICONERROR);
    return ok ? 0 : 1;
  };
  TStartUp::Options options;
  options.Arguments = QApplication::arguments().mid(1);
  int code = 0;
  {
    TStartUp startUp(hooks);
    code = startUp.Run(options);
  }
  BookContext::FreeAll();
  return code;
}
