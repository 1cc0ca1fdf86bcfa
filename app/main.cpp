// Korvane: starts the program. For now it prepares the user's folders and the
// default book folder and says what it did.

#include "MessageBoxPrompter.h"
#include "Paths.h"
#include "sdUtils.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvane"));
  MessageBoxPrompter prompter;
  Prompt::Install(&prompter);

  const QString bookDir = Paths::UserPath(QStringLiteral("Data"));
  const bool ok = Paths::EnsureDir(bookDir);
  const QString report = ok ? QStringLiteral("账簿文件夹：%1").arg(QDir::toNativeSeparators(bookDir))
                            : QStringLiteral("无法创建账簿文件夹：%1").arg(bookDir);
  std::printf("%s\n", qUtf8Printable(report));
  std::fflush(stdout);
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
    ShowMsg(report, QString(), ok ? MB::ICONINFORMATION : MB::ICONERROR);
  return ok ? 0 : 1;
}
