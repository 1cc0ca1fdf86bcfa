/*
 * Builds the address of the offer list, turns the reply into usable offers and puts a downloaded
 * library in place. The update dialog goes through the functions in turn: ListUrl, LooksLikeList
 * as a cheap first test, Read to parse and sift, Listed to weigh the offers against the installed
 * plug-ins and set Target, and Install with that Target for each download. They share no state:
 * date, folder, installed plug-ins and signature check all come in as arguments.
 */
#include "PluginOffers.h"

#include "DurableFile.h"
#include "KVIniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace {
// The plain library name a section names; empty when it names none.
QString PlainLibraryName(const QString &section)
{
  // Backslashes are turned first because fileName() here splits at "/": a section "a\b\bank.so"
  // gives "bank.so", so no folder part survives.
  const QString name = QFileInfo(QString(section).replace(u'\\', u'/')).fileName().trimmed();
  // The leading dot rules out hidden files and ".so" alone; the suffix is compared without case,
  // so "BANK.SO" passes.
  if (name.startsWith(u'.') || !name.endsWith(QLatin1String(".so"), Qt::CaseInsensitive) || name.size() <= 3)
    return QString();
  for (const QChar c : name)
    if (c.unicode() < 0x20 || c == u':')
      return QString();
  return name;
}

bool WriteOfferBytes(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  // flush() hands the buffer to the system while a failure can still be answered; the close in the
  // destructor could not report one.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

RUpdatePlugInfo ReadOffer(const TKVIniFile &ini, const QString &section, const QDate &today)
{
  RUpdatePlugInfo offer;
  offer.FileName = PlainLibraryName(section);
  offer.Name = ini.ReadString(section, QStringLiteral("name"), QString()).trimmed();
  offer.ID = ini.ReadInteger(section, QStringLiteral("id"), 0);
  offer.Type = ini.ReadInteger(section, QStringLiteral("type"), 0);
  bool ok = false;
  const double version = ini.ReadString(section, QStringLiteral("ver"), QString()).trimmed().toDouble(&ok);
  offer.Version = ok ? version : 4.0;
  offer.URL = ini.ReadString(section, QStringLiteral("url"), QString()).trimmed();
  offer.Description = ini.ReadString(section, QStringLiteral("description"), QString());
  offer.PubDate = ini.ReadDate(section, QStringLiteral("pubdate"), QDateTime(today, QTime(0, 0))).date();
  return offer;
}
}  // namespace

namespace PluginOffers {

QString ListUrl(const QString &root, const QString &dateCode, const QDateTime &now)
{
  QUrl url(root + QStringLiteral("/GetPluginInfo.aspx"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("ProductID"), QStringLiteral("0003"));
  query.addQueryItem(QStringLiteral("Version"), QStringLiteral("5.15.") + dateCode);
  query.addQueryItem(QStringLiteral("ReqTime"), now.toString(QStringLiteral("yyyyMMddhhmmss")));
  url.setQuery(query);
  return url.toString();
}

// The test ignores case but not blanks: "ID=7" counts, "id = 7" does not.
bool LooksLikeList(const QByteArray &reply)
{
  const QByteArray text = reply.toLower();
  return text.contains("id=") && text.contains("url=");
}

QList<RUpdatePlugInfo> Read(const QByteArray &reply, const QDate &today)
{
  QList<RUpdatePlugInfo> offers;
  const TKVIniFile ini = TKVIniFile::FromText(reply);
  for (const QString &section : ini.ReadSections()) {
    const RUpdatePlugInfo offer = ReadOffer(ini, section, today);
    // The tests run in order and the log names the first one failed: a section with neither a
    // library name nor an id is reported for its name.
    if (offer.FileName.isEmpty())
      qWarning("plug-in offer [%s]: not a plain library name, left out", qPrintable(section));
    else if (offer.ID <= 0)
      qWarning("plug-in offer [%s]: no plug-in id, left out", qPrintable(section));
    else if (QUrl(offer.URL).scheme() != QLatin1String("https") || QUrl(offer.URL).host().isEmpty())
      qWarning("plug-in offer [%s]: no https address, left out", qPrintable(section));
    else
      offers.append(offer);
  }
  return offers;
}

QList<RUpdatePlugInfo> Listed(const QList<RUpdatePlugInfo> &offers, const QList<TPlugin> &installed, int pluginId,
                              const QString &folder)
{
  QList<RUpdatePlugInfo> listed;
  for (RUpdatePlugInfo offer : offers) {
    if (pluginId != 0 && offer.ID != pluginId)
      continue;
    const auto same =
        std::find_if(installed.cbegin(), installed.cend(), [&offer](const TPlugin &p) { return p.ID == offer.ID; });
    // With 4.1 installed, an offer of 4.1 or 4.0 is dropped and 4.2 is listed. An installed
    // version that is no number reads as 0, so any offer above 0 counts as newer.
    if (same != installed.cend() && same->Version.toDouble() >= offer.Version)
      continue;
    // Reusing the installed file's path makes the update replace it, even under another offered
    // name. A second file with the same id would compete with the old one, and the scan keeps just
    // the first by file name.
    offer.Target = same != installed.cend() ? same->File : QDir(folder).filePath(offer.FileName);
    listed.append(offer);
  }
  return listed;
}

bool Install(const QString &target, const QByteArray &library, const QByteArray &signature, const TVerify &verify,
             QString *why)
{
  // An unset verify counts as a refusal; calling an empty std::function would throw.
  if (library.isEmpty() || !verify || !verify(library, signature)) {
    if (why)
      *why = QStringLiteral("the signature does not match");
    return false;
  }
  QDir().mkpath(QFileInfo(target).absolutePath());
  const auto writer = [](const QByteArray &bytes) {
    return [bytes](const QString &temp, QString *) { return WriteOfferBytes(temp, bytes); };
  };
  // When the library cannot be replaced, && leaves the signature beside it untouched.
  return DurableFile::Replace(target, writer(library), why) &&
         DurableFile::Replace(target + QStringLiteral(".sig"), writer(signature), why);
}
}  // namespace PluginOffers
