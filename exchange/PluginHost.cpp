/*
 * Finds plug-in libraries in a folder, checks their signatures, and runs a chosen one to fetch
 * account data as XML and import it. Scan and Execute take the same path: VerifiedBytes reads and
 * checks the file, TLoadedCopy loads those bytes from a temporary copy, and the exports are
 * resolved by name. Scan keeps only the identity and unloads the library again, so Execute
 * verifies and loads it anew. Install connects all this to the BookExchange hooks, which scan the
 * folder afresh on each call.
 */
#include "PluginHost.h"

#include "BookDialogHost.h"
#include "ExchangeDialogParts.h"
#include "Export.h"
#include "Gbk.h"
#include "Import.h"
#include "KVIniFile.h"
#include "ProgressForm.h"
#include "RegularFile.h"
#include "SettingUT.h"
#include "Signature.h"
#include "StdAcct.h"
#include "XmlSafeReader.h"
#include "sdUtils.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {
using TIntExport = int (*)();
using TVerExport = double (*)();
using TNameExport = const char *(*)();
using TOnlineExport = const char *(*)(void *, const TPluginAccount *, const char *, int);

// A plug-in's file, when it is a regular file of its own (never a link, a pipe or a device).
QByteArray ReadAll(const QString &path)
{
  QFile file(path);
  return RegularFile::Open(file, QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The library's bytes when its signature file proves them the maker's; empty otherwise.
QByteArray VerifiedBytes(const QString &path, const QByteArray &key)
{
  // The file is read once, and the buffer that was checked is the one returned. Loading from path
  // afterwards instead would use whatever the file holds by then.
  const QByteArray bytes = ReadAll(path);
  const QByteArray signature = ReadAll(path + QStringLiteral(".sig"));
  // ReadAll answers empty for a file that cannot be opened as well as for an empty one, so both
  // cases end here.
  if (bytes.isEmpty() || signature.isEmpty()) {
    qWarning("plug-in %s: no signature, not loaded", qPrintable(path));
    return QByteArray();
  }
  // The key length is checked before Verify is called; with a key of any other size no plug-in
  // loads.
  if (key.size() != Signature::PublicKeyBytes) {
    qWarning("plug-in %s: not loaded: %s", qPrintable(path), Signature::NoKeyText);
    return QByteArray();
  }
  if (!Signature::Verify(bytes, signature, key)) {
    qWarning("plug-in %s: the signature does not match, not loaded", qPrintable(path));
    return QByteArray();
  }
  return bytes;
}

// GB18030 is a superset of GBK, so GBK text decodes correctly. The local 8-bit encoding is used
// when Qt has no such converter.
QString FromGbk(const QByteArray &text)
{
  QStringDecoder gbk("GB18030");
  return gbk.isValid() ? QString(gbk.decode(text)) : QString::fromLocal8Bit(text);
}

// Verified library bytes loaded from a private copy, unloaded when it goes.
class TLoadedCopy {
public:
  bool Load(const QByteArray &bytes, const QString &path)
  {
    const QString copy = m_dir.filePath(QStringLiteral("plugin.so"));
    QFile out(copy);
    // The write count and the flush are both checked so that a partly written library, on a full
    // disk for example, is never loaded.
    if (!m_dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
      return false;
    out.close();
    m_library.setFileName(copy);
    if (m_library.load())
      return true;
    qWarning("plug-in %s: cannot be loaded: %s", qPrintable(path), qPrintable(m_library.errorString()));
    return false;
  }
  // Functions and strings obtained from the library are valid only until this point, so callers
  // must copy what they keep.
  ~TLoadedCopy()
  {
    if (m_library.isLoaded())
      m_library.unload();
  }
  QFunctionPointer Resolve(const char *name) { return m_library.resolve(name); }

private:
  // Members are destroyed in reverse order, so the directory with the copy is removed after
  // m_library.
  QTemporaryDir m_dir;
  QLibrary m_library;
};

// Reads the identity of the verified library bytes.
bool ReadIdentity(const QByteArray &bytes, const QString &path, TPlugin &plugin)
{
  TLoadedCopy library;
  if (!library.Load(bytes, path))
    return false;
  const auto type = reinterpret_cast<TIntExport>(library.Resolve("GetPluginType"));
  const auto id = reinterpret_cast<TIntExport>(library.Resolve("GetPluginID"));
  const auto version = reinterpret_cast<TVerExport>(library.Resolve("GetPluginVer"));
  const auto name = reinterpret_cast<TNameExport>(library.Resolve("GetPluginName"));
  // All four exports must be present before the first is called.
  if (!(type && id && version && name)) {
    qWarning("plug-in %s: not a plug-in (an identity export is missing)", qPrintable(path));
    return false;
  }
  plugin.Type = type();
  plugin.ID = id();
  // QString::number keeps up to six significant digits and drops trailing zeros: 1.10 becomes
  // "1.1".
  plugin.Version = QString::number(version());
  // A name is kept as long as a name of the offer list (a value of an ini file) can be.
  constexpr int maxBytes = TKVIniFile::ValueBufferSize - 1;
  const char *text = name();
  // The scan stops 4 bytes past the limit. A GB18030 character takes at most 4 bytes, so one that
  // begins within the limit is decoded whole before MBCopy cuts the name. A null name gives an
  // empty one.
  const QByteArray nameBytes(text, text ? qsizetype(qstrnlen(text, maxBytes + 4)) : 0);
  plugin.Name = MBCopy(FromGbk(nameBytes), 1, maxBytes);
  // This is the original path, not the temporary copy, which is deleted on return; Execute reads
  // the file again from here.
  plugin.File = path;
  return true;
}

QByteArray ToGbk(const QString &text)
{
  QStringEncoder gbk("GB18030");
  return gbk.isValid() ? QByteArray(gbk.encode(text)) : text.toLocal8Bit();
}

// The system information of the open book; empty (after telling the user) when it
// cannot be read.
QByteArray SystemInformation()
{
  try {
    TExport exporter;
    return exporter.GetSysInfoXml();
  } catch (const std::exception &) {
    ShowErrorMsg(QStringLiteral("取得系统信息出错！"), QStringLiteral("E_01110"));
    return QByteArray();
  }
}

// The reply's text, copied at once; none when it is longer than a document the program
// reads (the reply is not read beyond that).
std::optional<QString> CopyReply(const char *reply, const QString &path)
{
  const qint64 limit = TXmlSafeReader::SettingMaxBytes();
  // Reading one byte past the limit is enough to tell the cases apart. With a limit of 1000, a
  // reply of 1000 bytes passes, while a longer one stops the count at 1001 and is refused. A null
  // reply counts as empty text, not as too long.
  const qsizetype length = reply ? qsizetype(qstrnlen(reply, size_t(limit) + 1)) : 0;
  if (length > limit) {
    qWarning("plug-in %s: its reply is larger than %lld bytes, not imported", qPrintable(path), limit);
    return std::nullopt;
  }
  return FromGbk(QByteArray(reply, length));
}

// The progress of a reply's import: the shared progress window and the wait cursor come
// with its first records, after the import's question, and go with this object.
class TReplyProgress : public QObject {
public:
  ~TReplyProgress() override
  {
    // Override cursors form a stack, so the restore must match exactly one set; m_waiting records
    // whether event() made it.
    if (m_waiting)
      QApplication::restoreOverrideCursor();
    CloseProgress();
  }

protected:
  bool event(QEvent *event) override
  {
    if (!m_parts.Handle(event, nullptr, QStringLiteral("正在导入数据...")))
      return QObject::event(event);
    if (!m_waiting) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      m_waiting = true;
    }
    return true;
  }

private:
  TProgressParts m_parts;
  bool m_waiting = false;
};
}  // namespace

namespace PluginHost {
namespace {
QList<TPlugin> ScanWith(const QByteArray &key)
{
  // Without settings there is no folder to scan and the list is empty.
  return Settings() ? Scan(Settings()->PluginDir(), key) : QList<TPlugin>();
}
}  // namespace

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
    // Files come in name order and the first with an ID keeps it: if a.so and b.so both report 7,
    // only a.so is listed.
    const bool taken =
        std::any_of(found.cbegin(), found.cend(), [&plugin](const TPlugin &p) { return p.ID == plugin.ID; });
    if (taken)
      qWarning("plug-in %s: id %d is served by an earlier plug-in", qPrintable(path), plugin.ID);
    else
      found.append(plugin);
  }
  return found;
}

QList<TPlugin> ScanInstalled() { return ScanWith(Signature::ProgramKey()); }

bool Execute(const QList<TPlugin> &plugins, const QByteArray &key, int id, const TPluginAccountTexts &account, int mode)
{
  const auto plugin = std::find_if(plugins.cbegin(), plugins.cend(), [id](const TPlugin &p) { return p.ID == id; });
  // An unknown id, or another import or export already running, ends the call without a message.
  if (plugin == plugins.cend() || TInOut::InOutRunning())
    return false;
  if (!QFileInfo::exists(plugin->File)) {
    ShowErrorMsg(QStringLiteral("没有找到插件") + plugin->File + QStringLiteral("！"), QStringLiteral("E_01103"));
    return false;
  }
  try {
    const QByteArray bytes = VerifiedBytes(plugin->File, key);
    // The library must stay loaded until CopyReply has copied the reply, whose memory may belong
    // to the plug-in.
    TLoadedCopy library;
    if (bytes.isEmpty() || !library.Load(bytes, plugin->File))
      return false;
    const auto online = reinterpret_cast<TOnlineExport>(library.Resolve("DoOnline"));
    if (!online)
      return false;
    // TPluginAccount holds bare pointers into these arrays, so they are named locals that outlive
    // the call to online.
    const QByteArray clientNo = ToGbk(account.ClientNo), acctNo = ToGbk(account.AcctNo),
                     acctName = ToGbk(account.AcctName);
    const TPluginAccount texts{clientNo.constData(), acctNo.constData(), acctName.constData()};
    const QByteArray sysInfo = SystemInformation();
    const std::optional<QString> reply = CopyReply(online(nullptr, &texts, sysInfo.constData(), mode), plugin->File);
    if (!reply)
      return false;
    TImport importer;
    // Each section is one bit, at the position given by its TInOut constant; only these two are
    // taken from the reply.
    importer.Sections = quint16((1u << TInOut::AcctInfo) | (1u << TInOut::TransInfo));
    importer.Scope =
        TImport::TAccountScope{TStdAcct::OnlineAccounts(id, account.ClientNo, account.AcctName), mode == 1};
    importer.UpdateAccounts = true;
    importer.AskConfirm = true;
    TReplyProgress progress;
    if (importer.ImportXmlText(*reply, &progress) != TImport::Imported)
      return false;
    if (importer.SkippedRecords > 0)
      ShowMsg(
          QStringLiteral("下载的数据中有%1条记录无法读取或保存，没有导入（原因见日志）").arg(importer.SkippedRecords),
          QString(), MB::ICONWARNING);
    BookDialogHost().RebuildAcctNav();
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

void Install(const QByteArray &key)
{
  // The lambdas hold their own copy of the key, since they run long after Install has returned.
  BookExchange().ScanPlugins = [key] { return ScanWith(key); };
  BookExchange().PluginNameOfID = [key](int id) {
    for (const TPlugin &plugin : ScanWith(key))
      if (plugin.ID == id)
        return plugin.Name;
    return QStringLiteral("未知");
  };
  BookExchange().ExecutePlugin = [key](int id, const QString &clientNo, int mode, const QString &acctName,
                                       const QString &acctNo) {
    // The hook passes the account name before the number, but TPluginAccountTexts is filled as
    // client number, account number, name; all are strings, so a mix-up would still compile.
    return Execute(ScanWith(key), key, id, {clientNo, acctNo, acctName}, mode);
  };
}

void Install() { Install(Signature::ProgramKey()); }
}  // namespace PluginHost
