#include "QtChinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace QtChinese {

bool Install()
{
  static bool installed = false;
  if (installed)
    return true;
  if (!QCoreApplication::instance())
    return false;
  const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
  // qt_zh_CN.qm names the per-module files (qtbase_zh_CN.qm...) and loads them with it.
  auto *translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  QLocale::setDefault(chinese);
  installed = true;
  return true;
}

} // namespace QtChinese
