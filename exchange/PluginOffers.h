#pragma once
// The plug-ins the maker offers online, as the plug-in update dialog lists and installs
// them. The maker's plug-in page answers with an offer list in ini form: one section per
// plug-in, named after its library file, with the keys "name", "id", "type", "ver"
// (default 4.0), "url", "description" and "pubdate" (default today).
//
// What comes from the network is trusted for nothing: the list is fetched over https
// from the configured service root and size-limited; a section name is reduced to a
// plain library name ("*.so", no folders); an offer without an id or an https address
// is left out; a downloaded library is installed only after its detached signature
// (the address + ".sig") checks out, through a temporary file renamed into place.

#include "BookExchange.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// One offered plug-in.
struct RUpdatePlugInfo {
  QString Name;
  int ID = 0;
  int Type = 0;
  double Version = 4.0;
  QString FileName;  // the plain library name of the offer list
  QString Target;    // where it is installed; set when listed
  QString URL;
  QString Description;
  QDate PubDate;
};

namespace PluginOffers {
// The longest offer list taken.
constexpr qint64 MaxListBytes = qint64(256) << 10;
// The longest detached signature taken.
constexpr qint64 MaxSignatureBytes = 4096;

// The address of the offer list under the service root, asked at now by the build
// dateCode.
QString ListUrl(const QString &root, const QString &dateCode, const QDateTime &now);
// Whether a reply can be an offer list at all: its text mentions "id=" and "url=".
bool LooksLikeList(const QByteArray &reply);
// The usable offers of a reply in list order; the others are left out with a log line.
QList<RUpdatePlugInfo> Read(const QByteArray &reply, const QDate &today);
// The offers worth listing: those of pluginId (every one for 0) that no installed
// plug-in serves, or only an older version of. Each gets its target: the installed
// plug-in's file of that id, else its own name in folder.
QList<RUpdatePlugInfo> Listed(const QList<RUpdatePlugInfo> &offers, const QList<TPlugin> &installed, int pluginId,
                              const QString &folder);

using TVerify = std::function<bool(const QByteArray &data, const QByteArray &signature)>;
// Installs a downloaded library at target with its signature beside it (target +
// ".sig"), each through a temporary file renamed into place; nothing is written when
// verify refuses the signature. False, with why, when it was not installed.
bool Install(const QString &target, const QByteArray &library, const QByteArray &signature, const TVerify &verify,
             QString *why = nullptr);
}  // namespace PluginOffers
