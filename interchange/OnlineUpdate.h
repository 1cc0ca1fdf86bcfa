#pragma once
// The work of the online update pages without their widgets: fetch a reply from the
// calculator service (TWebDownloader), read it (OnlineReply) and write it into the
// book (OnlineApply), telling the page through its TOnlineContext. Every failure is
// a log line; a failed kind ends only itself.
//
//   TRateUpdate: deposit rates, exchange rates and trading fees (options bits 0, 1, 2)
//   and the weekly magazine (bit 3): an archive announced by the service, used only
//   when its detached signature (the archive's address + ".sig") checks out, unpacked
//   into the user's data folder.
//   TPriceUpdate: security prices or fund values: the latest, one day, or a range of
//   days (at most the last 31, newest first); the reply of a day is kept in the
//   user's data folder and read from there the next time.

#include "OnlineApply.h"
#include "Signature.h"
#include "WebDownloader.h"

#include <QDate>
#include <QStringList>

class TOnlineUpdateWork {
public:
  TOnlineUpdateWork();
  virtual ~TOnlineUpdateWork() = default;
  TOnlineContext Context;
  // Records added or written, summed over the runs.
  int Tag = 0;
  // Stops the running request and the loops.
  void Abort();
  bool Aborted() const { return m_aborted; }

protected:
  // Fetches a method of the service; the reply's bytes, empty when refused. error
  // becomes true when no request could be made at all (no service address). A quiet
  // fetch logs nothing.
  QByteArray Fetch(const QString &method, qint64 minBytes, bool &error, bool quiet = false);
  void LogRule();
  void Begin() { m_aborted = false; }
  TWebDownloader m_downloader;
  bool m_aborted = false;
};

class TRateUpdate : public TOnlineUpdateWork {
public:
  enum TOption { DepositRates = 1, ExchangeRates = 2, TradingFees = 4, Magazine = 8 };
  // Runs the chosen kinds in order; the number of records written.
  int Update(int options);
  // The server's date, fetched once; today when the service does not tell it.
  QDate ServerDate();
  // The key the magazine's signature must check against.
  QByteArray MagazineKey = Signature::ProgramKey();
  // Where the magazine is unpacked: a folder of the user's data folder.
  static QString MagazineFolder();
  // The path of the magazine's announcement under the service root.
  static constexpr char MagazineAnnouncement[] = "/download/configure/configure_KV5";

private:
  int RunKind(int kind);
  void UpdateMagazine();
  // The announced archive, its signature checked and unpacked into place; false with
  // the reason logged.
  bool InstallMagazine(const QString &url);
  QDate m_serverDate;
};

class TPriceUpdate : public TOnlineUpdateWork {
public:
  explicit TPriceUpdate(bool funds) : m_funds(funds) {}
  bool Funds() const { return m_funds; }
  // Latest prices (date invalid) or those of a day; the count of objects added.
  int UpdateDay(const QDate &day, bool onlyHeld);
  // The days from end back to begin, at most 31 (begin moves up when needed; the
  // begin used is returned through begin). Both must be valid and begin <= end.
  int UpdateRange(QDate &begin, const QDate &end, bool onlyHeld);
  // Quote text or reply of a file the user chose.
  int UpdateFile(const QString &fileName, bool onlyHeld);
  // The cache file of a day.
  QString CacheFile(const QDate &day) const;

private:
  // The reply of a day (from the cache when there) or the latest; "error" ends a range.
  QByteArray FetchDay(const QDate &day, bool &error);
  int ApplyReply(const QByteArray &reply, const QDate &day, bool onlyHeld);
  bool m_funds;
};
