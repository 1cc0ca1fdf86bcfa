/*
 * Shows the shipped tour page in a browser page without tool buttons, or a short notice in its
 * place when the page file is not on disk.
 */
#include "FrmGuideMap.h"

#include "Paths.h"

#include <QFileInfo>
#include <QTextBrowser>

TFrmGuideMap::TFrmGuideMap() : TBrowserPage(QStringLiteral("快乐理财游"))
{
  pnlChildToolBar->hide();  // the tour has no tool buttons
  const QString file = GuideFile();
  if (QFileInfo(file).isFile())
    Browser()->setSource(QUrl::fromLocalFile(file));
  else
    Browser()->setHtml(QStringLiteral("<p>找不到快乐理财游的页面，您可能需要重新安装软件。</p>"));
}

QString TFrmGuideMap::GuideFile()
{
  return Paths::DataPath(QStringLiteral("html/guide/guide.htm"));
}
