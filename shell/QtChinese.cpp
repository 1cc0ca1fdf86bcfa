#include "QtChinese.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QTreeView>

namespace QtChinese {

namespace {
// The file dialog's list (a QFileSystemModel: name, size, type, date) with the size,
// type and date written in Chinese whatever the system locale.
class TChineseFileList : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex &index, int role) const override
  {
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
      return QIdentityProxyModel::data(index, role);
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case 1:
      if (info.isDir())
        return QString();
      // Whole kilobytes, rounded up, as the desktop's file lists show them.
      return info.size() < 1024 ? QStringLiteral("%1 字节").arg(info.size())
                                : QLocale().toString((info.size() + 1023) / 1024) + QStringLiteral(" KB");
    case 2:
      if (info.isDir())
        return QStringLiteral("文件夹");
      return info.suffix().isEmpty() ? QStringLiteral("文件") : info.suffix().toUpper() + QStringLiteral(" 文件");
    default: return info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override
  {
    static const char *const captions[] = {"名称", "大小", "类型", "修改日期"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
      return QString::fromUtf8(captions[section]);
    return QIdentityProxyModel::headerData(section, orientation, role);
  }
};
} // namespace

void UseChineseList(QFileDialog &dialog)
{
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new TChineseFileList(&dialog));
  // The date column holds a whole date and time.
  if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
    details->header()->resizeSection(3, details->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 16);
}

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
