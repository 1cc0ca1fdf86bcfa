/*
 * Takes an upgrade from a service reply or a chosen patch file up to the start of the separate
 * upgrade program. The free functions only parse, compare and write files, while the class asks
 * the user and fetches and starts things through callbacks its owner sets. The online path reads
 * the reply, asks, holds the verified packages in memory, writes them with their list and hands
 * the list over. The patch path reads the file's trailer, compares product and versions, checks
 * the signature, asks and hands the file over. Each step runs only when the one before it
 * succeeded.
 */
#include "Upgrade.h"

#include "DurableFile.h"
#include "Gbk.h"
#include "Prompt.h"
#include "Signature.h"
#include "WebDownloader.h"
#include "XmlSafeReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <optional>

namespace Upgrade {

// Numeric comparison puts "5.10" above "5.9", and "5.1" equals "5.1.0". If either part is not a
// number, both are compared as text, so "10" sorts below "1a"; a number too large for 64 bits is
// treated as text too.
int CompareVersions(const QString &a, const QString &b)
{
  const QStringList pa = a.trimmed().split(u'.');
  const QStringList pb = b.trimmed().split(u'.');
  for (int i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    const QString x = i < pa.size() ? pa[i].trimmed() : QString();
    const QString y = i < pb.size() ? pb[i].trimmed() : QString();
    bool okX = true, okY = true;
    const qulonglong nx = x.isEmpty() ? 0 : x.toULongLong(&okX);
    const qulonglong ny = y.isEmpty() ? 0 : y.toULongLong(&okY);
    if (okX && okY) {
      // Equal parts decide nothing and the loop goes on; the first differing part settles the
      // result.
      if (nx != ny)
        return nx < ny ? -1 : 1;
    } else if (const int c = QString::compare(x, y); c != 0) {
      return c < 0 ? -1 : 1;
    }
  }
  return 0;
}

namespace {
// Whether a version can be a line's "version=" of the package list: not empty, no "=",
// nothing that is not printed (control characters, NEL) and no line or paragraph
// separator, which readers of the list could take for the end of a line.
bool FitsPackageList(const QString &version)
{
  if (version.isEmpty())
    return false;
  return std::none_of(version.cbegin(), version.cend(), [](QChar c) {
    return c == u'=' || !c.isPrint() || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
  });
}

// The trailer's text: UTF-8 when its bytes are UTF-8, else GBK; none when they are
// neither (a damaged or foreign file).
std::optional<QString> TrailerText(const QByteArray &bytes)
{
  // UTF-8 has to be tried first: many UTF-8 byte sequences also decode as GB18030, but into other
  // characters.
  if (Gbk::IsUtf8(bytes))
    return QString::fromUtf8(bytes);
  QStringDecoder gbk("GB18030");
  const QString text = gbk.decode(bytes);
  // The decoder is invalid when Qt has no converter of that name; its error state only means
  // something after decode has run.
  if (!gbk.isValid() || gbk.hasError())
    return std::nullopt;
  return text;
}

// Searches the direct children only and returns the first match, so a repeated element is ignored;
// null when there is none. The pointer belongs to the document and must not outlive it.
const TXmlElement *UpgradeChild(const TXmlElement &e, const QString &name)
{
  for (const TXmlElement *c : e.Children())
    if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
      return c;
  return nullptr;
}
}

bool ReadReply(const QByteArray &bytes, qint64 maxBytes, TReply &reply, QString &why)
{
  // Clears what an earlier call left, so a refused reply never shows old packages or an old hint.
  reply = TReply();
  TXmlDocument doc;
  TXmlSafeReader reader(maxBytes);
  if (reader.Read(bytes, QStringLiteral("ROOT"), doc) != TXmlSafeReader::Ok) {
    why = reader.ErrorText();
    return false;
  }
  const TXmlElement *latest = UpgradeChild(*doc.Root(), QStringLiteral("LATESTVERSION"));
  if (!latest) {
    why = QStringLiteral("no LATESTVERSION");
    return false;
  }
  reply.latestVersion = latest->Text().trimmed();
  if (const TXmlElement *hint = UpgradeChild(*doc.Root(), QStringLiteral("HINT"))) {
    // Matches the escapes written out as characters, a backslash and a letter, not real line ends.
    // The pair stands first in the pattern so that "a\r\nb" gets one line break and not two.
    static const QRegularExpression escapes(QStringLiteral(R"(\\r\\n|\\r|\\n)"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString text = hint->Text().trimmed();
    text.replace(escapes, QStringLiteral("\n"));
    reply.hint = text;
  }
  if (const TXmlElement *force = UpgradeChild(*doc.Root(), QStringLiteral("FORCEUPGRADE")))
    reply.forced = force->Text().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
  if (const TXmlElement *list = UpgradeChild(*doc.Root(), QStringLiteral("PACKAGEURL")))
    for (const TXmlElement *d : list->Children())
      if (d->Name().compare(QLatin1String("PACKAGEURLDETAIL"), Qt::CaseInsensitive) == 0) {
        const QString ver = d->Get(QStringLiteral("VER")).trimmed();
        const QString url = d->Text().trimmed();
        // An unusable entry is dropped without failing the reply. The version is checked here
        // because WritePackages later puts it in front of "=" on a line of its own.
        if (!url.isEmpty() && FitsPackageList(ver))
          reply.packages.append({ver, url});
      }
  return true;
}

TPatchInfo ReadPatchInfo(const QByteArray &file)
{
  TPatchInfo info;
  // Too short a file is returned with found still false, which PatchProblem reports as a bad
  // format.
  if (file.size() < 256)
    return info;
  const QByteArray tail = file.right(255);
  // Without a zero byte the index is -1 and the whole tail is taken. If the file ends in a zero
  // byte the text is empty and no trailer is found.
  const int zero = tail.lastIndexOf('\0');
  const std::optional<QString> text = TrailerText(tail.mid(zero + 1));
  if (!text)
    return info;
  const QString &trailer = *text;
  const int open = trailer.indexOf(QLatin1String("<PATCHINFO>"));
  const int close = trailer.indexOf(QLatin1String("</PATCHINFO>"));
  if (open < 0 || close < open)
    return info;
  const int start = trailer.indexOf(u'>') + 1;
  const QStringList items = trailer.mid(start, trailer.indexOf(u'<', start) - start).split(u',');
  // Items after the fifth are ignored; fewer than five count as no trailer.
  if (items.size() < 5)
    return info;
  info.found = true;
  info.productName = items[0].trimmed();
  bool ok = false;
  info.productId = items[1].trimmed().toInt(&ok);
  // A failed toInt gives 0, which could pass for an id; -1 makes PatchProblem refuse the patch.
  if (!ok)
    info.productId = -1;
  info.edition = items[2].trimmed();
  info.minVersion = items[3].trimmed();
  info.targetVersion = items[4].trimmed();
  return info;
}

QString PatchProblem(const TPatchInfo &info, int productId, const QString &edition, const QString &currentVersion)
{
  if (!info.found || info.productId < 0 || info.edition.isEmpty() ||
      (!info.minVersion.isEmpty() && info.minVersion.size() < 11) || info.targetVersion.size() <= 10)
    return QString::fromUtf8(BadPatchText);
  if (info.productId != productId || info.edition != edition)
    return QString::fromUtf8(WrongProductText);
  if (!info.minVersion.isEmpty() && CompareVersions(info.minVersion, currentVersion) > 0)
    return QString::fromUtf8(TooOldText);
  if (CompareVersions(currentVersion, info.targetVersion) >= 0)
    return QString::fromUtf8(NoNeedText);
  return QString();
}
}  // namespace Upgrade

namespace {
// An https address with a host ("https:evil" has none).
bool IsHttpsAddress(const QString &address)
{
  const QUrl url(address);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// The local file of the index-th package: the address's file name when it is a plain
// one, numbered so that two packages never share a file.
QString UpgradePackageName(int index, const QString &address)
{
  // The pattern admits no path separator, space or leading dot, so the name stays inside the
  // package folder. Index 0 with an address ending in "/core.pkg" gives "01-core.pkg"; a name that
  // does not match gives "01-package.pkg".
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,99}$"));
  const QString name = QFileInfo(QUrl(address).path()).fileName();
  return QStringLiteral("%1-%2")
      .arg(index + 1, 2, 10, QLatin1Char('0'))
      .arg(plain.match(name).hasMatch() ? name : QStringLiteral("package.pkg"));
}

// The lambda fills the temporary file it is given and reports a short write as a failure, so that
// an incomplete file does not take the target's place.
bool WriteUpgradeFile(const QString &target, const QByteArray &bytes, QString &error)
{
  return DurableFile::Replace(
      target,
      [&bytes](const QString &temp, QString *) {
        QFile f(temp);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
      },
      &error);
}

// Results of the removal are ignored: this is clean-up after a failure that is reported elsewhere.
void RemoveUpgradeFiles(const QStringList &files)
{
  for (const QString &file : files)
    QFile::remove(file);
}
}  // namespace

bool TUpgrade::HasKey() const
{
  if (Signature::HasProgramKey())
    return true;
  Tell(QStringLiteral("升级失败：") + QString::fromUtf8(Signature::NoKeyText) + QStringLiteral("！"));
  return false;
}

// The log gets every text, even when Silent holds back the message box; always overrides Silent.
void TUpgrade::Tell(const QString &text, bool always) const
{
  qWarning("upgrade: %s", qPrintable(text));
  if (!Silent || always)
    Prompt::Ask({text, ProductName, MB::OK | MB::ICONINFORMATION});
}

// OnPrepare must come before Start, since the book has to be closed when the upgrade program runs.
// If the start then fails, the book has already been closed. An unset OnPrepare counts as consent,
// an unset Start as a failure.
bool TUpgrade::Hand(const QString &task)
{
  if (OnPrepare && !OnPrepare()) {
    qWarning("upgrade: the open book was not closed; nothing handed over");
    return false;
  }
  const QStringList args{QStringLiteral("-UPGRADE"), QString::number(ProductID), CurrentVersion, task};
  if (!Start || !Start(UpgradeProgram, args)) {
    Tell(QString::fromUtf8(Upgrade::CannotRunText), true);
    return false;
  }
  return true;
}

bool TUpgrade::CheckOnline()
{
  // Only the hint is cleared here; m_latest keeps the value of an earlier check until a new reply
  // has been read.
  m_hint.clear();
  if (PostUrl.isEmpty()) {
    // no service address: nothing is asked, and a check from the menu says why
    const QString problem = TOnlineSettings::ServiceProblem();
    Tell(problem.isEmpty() ? QString::fromUtf8(TOnlineSettings::NoServiceText) : problem);
    return false;
  }
  QUrl url(PostUrl);
  QUrlQuery query;
  // The program file's path ("ExeName") is not sent: it names the user's folders.
  query.addQueryItem(QStringLiteral("ProductID"), QString::number(ProductID));
  query.addQueryItem(QStringLiteral("OldVersion"), CurrentVersion);
  query.addQueryItem(QStringLiteral("InnerVersion"), InnerVersion);
  // Replaces any query that PostUrl already carried.
  url.setQuery(query);
  QByteArray body;
  Upgrade::TReply reply;
  QString why;
  // The order matters: the address is checked before anything is sent, and why is filled only by
  // ReadReply, so a failed fetch logs no refusal.
  if (!IsHttpsAddress(url.toString()) || !Fetch || !Fetch(url.toString(), body) ||
      !Upgrade::ReadReply(body, MaxBytes, reply, why)) {
    if (!why.isEmpty())
      qWarning("upgrade: reply refused: %s", qPrintable(why));
    Tell(QString::fromUtf8(Upgrade::NoInfoText));
    return false;
  }
  m_latest = reply.latestVersion;
  m_hint = reply.hint;
  if (reply.DownloadPage())
    return OfferDownloadPage(reply);
  const bool newer = Upgrade::CompareVersions(m_latest, CurrentVersion) > 0;
  // Without a newer version or a usable package the hint is plain information, which Silent
  // suppresses.
  if (!newer || reply.packages.isEmpty()) {
    if (!m_hint.isEmpty() && !Silent)
      Prompt::Ask({m_hint, ProductName, MB::OK | MB::ICONINFORMATION});
    return false;
  }
  // A forced flag only makes the question more pressing: a "no" leaves the program running.
  if (!m_hint.isEmpty() && Prompt::Ask({m_hint, ProductName, MB::YESNO | MB::ICONQUESTION}) != ID::YES)
    return false;
  // With an empty hint no question was asked and the download starts directly. All packages are
  // held in memory until the last one is verified.
  QList<QByteArray> packages;
  if (!FetchVerified(reply, packages))
    return false;
  const QStringList written = WritePackages(reply, packages);
  if (written.isEmpty())
    return false;
  // The list file is the last entry of written, and its path is the task. If the hand-over fails,
  // the packages and the list are deleted again.
  if (Hand(written.last()))
    return true;
  RemoveUpgradeFiles(written);
  return false;
}

// A latest version of "-1" with a hint offers the download page, the last address of the
// reply, in the system browser; nothing is downloaded and nothing is started.
bool TUpgrade::OfferDownloadPage(const Upgrade::TReply &reply)
{
  if (m_hint.isEmpty() || reply.packages.isEmpty())
    return false;
  if (Prompt::Ask({m_hint, ProductName, MB::YESNO | MB::ICONQUESTION}) != ID::YES)
    return false;
  const QString page = reply.packages.last().second;
  // The page comes from the reply, so it is held to the host and port of PostUrl before the
  // browser sees it.
  if (!TOnlineSettings::IsOnServiceHost(page, PostUrl)) {
    qWarning("upgrade: download page %s refused: not https on the service's host", qPrintable(page));
    Tell(QString::fromUtf8(Upgrade::NoInfoText));
    return false;
  }
  if (!OpenPage || !OpenPage(page))
    qWarning("upgrade: download page %s not opened", qPrintable(page));
  return false;
}

// The key is checked first, so nothing is downloaded that could not be verified. The result runs
// parallel to reply.packages, which WritePackages relies on.
bool TUpgrade::FetchVerified(const Upgrade::TReply &reply, QList<QByteArray> &packages)
{
  packages.clear();
  if (!HasKey())
    return false;
  for (const auto &[version, address] : reply.packages) {
    QByteArray package, signature;
    // Fetch is called without a test because CheckOnline has already used it. The signature lies
    // at the package's address with ".sig" appended.
    if (!IsHttpsAddress(address) || !Fetch(address, package) || !Fetch(address + QStringLiteral(".sig"), signature) ||
        !Signature::Verify(package, signature)) {
      qWarning("upgrade: package %s of version %s refused", qPrintable(address), qPrintable(version));
      packages.clear();
      Tell(QString::fromUtf8(Upgrade::NotSignedText));
      return false;
    }
    packages.append(package);
  }
  return true;
}

// Entry i of packages belongs to entry i of reply.packages. Any failed write removes the files
// written so far and returns an empty list, which CheckOnline takes as failure.
QStringList TUpgrade::WritePackages(const Upgrade::TReply &reply, const QList<QByteArray> &packages)
{
  QDir().mkpath(PackageFolder);
  const QDir folder(PackageFolder);
  QStringList written;
  QByteArray list;
  QString error;
  for (int i = 0; i < packages.size(); ++i) {
    const QString target = folder.filePath(UpgradePackageName(i, reply.packages[i].second));
    if (!WriteUpgradeFile(target, packages[i], error)) {
      RemoveUpgradeFiles(written);
      Tell(error);
      return QStringList();
    }
    written.append(target);
    list += (reply.packages[i].first + u'=' + target + u'\n').toUtf8();
  }
  const QString listFile = folder.filePath(QString::fromLatin1(Upgrade::PackageListName));
  if (!WriteUpgradeFile(listFile, list, error)) {
    RemoveUpgradeFiles(written);
    Tell(error);
    return QStringList();
  }
  written.append(listFile);
  return written;
}

// Messages here are shown even when Silent is set, except the one about a missing key.
bool TUpgrade::CheckPatchFile(const QString &file)
{
  QFile f(file);
  if (!f.exists()) {
    Prompt::Ask({QStringLiteral("升级失败：指定的升级文件%1不存在！").arg(file), QStringLiteral("错误"),
                 MB::OK | MB::ICONINFORMATION});
    return false;
  }
  // The size is tested before reading, so an oversized file is never loaded into memory.
  if (f.size() > MaxBytes || !f.open(QIODevice::ReadOnly)) {
    Tell(QString::fromUtf8(Upgrade::BadPatchText), true);
    return false;
  }
  const QByteArray bytes = f.readAll();
  const Upgrade::TPatchInfo info = Upgrade::ReadPatchInfo(bytes);
  // The patch's edition is compared with InnerVersion, not with CurrentVersion.
  const QString problem = Upgrade::PatchProblem(info, ProductID, InnerVersion, CurrentVersion);
  if (!problem.isEmpty()) {
    Tell(problem, true);
    return false;
  }
  if (!HasKey())
    return false;
  QFile sig(file + QStringLiteral(".sig"));
  // The signature covers the whole file, trailer included; at most 4096 bytes of the ".sig" file
  // are read.
  if (!sig.open(QIODevice::ReadOnly) || !Signature::Verify(bytes, sig.read(4096))) {
    Tell(QString::fromUtf8(Upgrade::NotSignedText), true);
    return false;
  }
  const QString shortTarget = info.targetVersion.section(u'.', 0, 1);
  if (Prompt::Ask({QStringLiteral("你是否现在要升级为%1 %2？").arg(info.productName, shortTarget), ProductName,
                   MB::YESNO | MB::ICONINFORMATION}) != ID::YES)
    return false;
  return Hand(u'@' + file);
}
