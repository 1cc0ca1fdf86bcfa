#include "PluginHost.h"

#include "SettingUT.h"
#include "Signature.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace {
using TIntExport = int (*)();
using TVerExport = double (*)();
using TNameExport = const char *(*)();

QByteArray ReadAll(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The library's bytes when its signature file proves them the maker's; empty otherwise.
QByteArray VerifiedBytes(const QString &path, const QByteArray &key)
{
  const QByteArray bytes = ReadAll(path);
  const QByteArray signature = ReadAll(path + QStringLiteral(".sig"));
  if (bytes.isEmpty() || signature.isEmpty()) {
    qWarning("plug-in %s: no signature, not loaded", qPrintable(path));
    return QByteArray();
  }
  if (!Signature::Verify(bytes, signature, key)) {
    qWarning("plug-in %s: the signature does not match, not loaded", qPrintable(path));
    return QByteArray();
  }
  return bytes;
}

QString FromGbk(const char *text)
{
  if (!text)
    return QString();
  QStringDecoder gbk("GB18030");
  return gbk.isValid() ? gbk.decode(QByteArray(text)) : QString::fromLocal8Bit(text);
}

// Reads the identity of the verified library bytes, loaded from a private copy.
bool ReadIdentity(const QByteArray &bytes, const QString &path, TPlugin &plugin)
{
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("plugin.so"));
  QFile out(copy);
  if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
    return false;
  out.close();
  QLibrary library(copy);
  if (!library.load()) {
    qWarning("plug-in %s: cannot be loaded: %s", qPrintable(path), qPrintable(library.errorString()));
    return false;
  }
  const auto type = reinterpret_cast<TIntExport>(library.resolve("GetPluginType"));
  const auto id = reinterpret_cast<TIntExport>(library.resolve("GetPluginID"));
  const auto version = reinterpret_cast<TVerExport>(library.resolve("GetPluginVer"));
  const auto name = reinterpret_cast<TNameExport>(library.resolve("GetPluginName"));
  const bool complete = type && id && version && name;
  if (complete) {
    plugin.Type = type();
    plugin.ID = id();
    plugin.Version = QString::number(version());
    plugin.Name = FromGbk(name());
    plugin.File = path;
  } else {
    qWarning("plug-in %s: not a plug-in (an identity export is missing)", qPrintable(path));
  }
  library.unload();
  return complete;
}
}  // namespace

namespace PluginHost {
QList<TPlugin> Scan(const QString &folder, const QByteArray &key)
{
  QList<TPlugin> found;
  const QFileInfoList files =
      QDir(folder).entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::NoSymLinks, QDir::Name);
  for (const QFileInfo &file : files) {
    const QString path = file.absoluteFilePath();
    const QByteArray bytes = VerifiedBytes(path, key);
    TPlugin plugin;
    if (bytes.isEmpty() || !ReadIdentity(bytes, path, plugin))
      continue;
    const bool taken =
        std::any_of(found.cbegin(), found.cend(), [&plugin](const TPlugin &p) { return p.ID == plugin.ID; });
    if (taken)
      qWarning("plug-in %s: id %d is served by an earlier plug-in", qPrintable(path), plugin.ID);
    else
      found.append(plugin);
  }
  return found;
}

QList<TPlugin> ScanInstalled()
{
  return Settings() ? Scan(Settings()->PluginDir(), Signature::ProgramKey()) : QList<TPlugin>();
}

void Install()
{
  BookExchange().ScanPlugins = ScanInstalled;
  BookExchange().PluginNameOfID = [](int id) {
    for (const TPlugin &plugin : ScanInstalled())
      if (plugin.ID == id)
        return plugin.Name;
    return QStringLiteral("未知");
  };
}
}  // namespace PluginHost
