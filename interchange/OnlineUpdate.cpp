/*
 * Fetches rates, prices and a signed archive from the calculator service, or takes prices from the
 * day cache or a chosen file, and logs progress and failures through Context. Replies pass through
 * OnlineReply, which turns XML into lines, to OnlineApply, which writes them. The requests of a
 * run share one m_downloader, so its OnComplete test and its Body() belong to the latest request.
 * Dates of the last updates live in the online section of the settings and are stored after a step
 * succeeded, so a failed step leaves the old date standing.
 */
#include "OnlineUpdate.h"

#include "Clock.h"
#include "InOut.h"
#include "KVIniFile.h"
#include "OnlineReply.h"
#include "Paths.h"
#include "RegularFile.h"
#include "SettingUT.h"
#include "XmlDocument.h"
#include "XmlElement.h"
#include "ZipFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUrl>

namespace {
QString DayText(const QDate &day) { return day.toString(QStringLiteral("yyyy年M月d日")); }

void StoreUpdateDate(const char *key, const QDate &date)
{
  if (TSettings *settings = Settings())
    settings->IniFile().WriteString(QString::fromLatin1(TOnlineSettings::Section), QString::fromLatin1(key),
                                    date.toString(Qt::ISODate));
}

constexpr char MagazineKeyName[] = "InfoMagazine";
const ZipFolder::TLimits MagazineLimits{2048, qint64(16) << 20, qint64(128) << 20};

// The value of name in an announcement of "name=value" lines; empty when missing.
QString AnnouncedValue(const QString &text, const QString &name)
{
  for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")))) {
    // Cuts at the first '=', so a value may hold more of them: "Name=a=b" gives "a=b". Where a
    // name occurs twice, the first line wins.
    const qsizetype equals = line.indexOf(u'=');
    if (equals > 0 && line.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0)
      return line.mid(equals + 1).trimmed();
  }
  return QString();
}

// Tries the fuller forms first: "2024/3/5 8:30" fails both patterns with seconds and the dashed
// one, and the fourth takes it. A bare date counts as the start of its day. Text that fits no
// form, empty text included, gives an invalid time, which callers must test.
QDateTime AnnouncedTime(const QString &text)
{
  for (const char *format : {"yyyy-M-d H:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm", "yyyy/M/d H:mm"}) {
    const QDateTime time = QDateTime::fromString(text, QString::fromLatin1(format));
    if (time.isValid())
      return time;
  }
  const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
  if (iso.isValid())
    return iso;
  for (const char *format : {"yyyy-M-d", "yyyy/M/d"}) {
    const QDate day = QDate::fromString(text, QString::fromLatin1(format));
    if (day.isValid())
      return day.startOfDay();
  }
  return QDateTime();
}

QDateTime StoredMagazineTime()
{
  TSettings *settings = Settings();
  if (!settings)
    return QDateTime();
  return AnnouncedTime(settings->IniFile().ReadString(QString::fromLatin1(TOnlineSettings::Section),
                                                      QString::fromLatin1(MagazineKeyName), QString()));
}

QDate StoredUpdateDate(const char *key)
{
  TSettings *settings = Settings();
  if (!settings)
    return QDate();
  // Ten characters hold an ISO date, so a stored "2024-03-05 10:20:00" still reads as 2024-03-05.
  // An invalid result means no update is on record.
  return QDate::fromString(
      settings->IniFile()
          .ReadString(QString::fromLatin1(TOnlineSettings::Section), QString::fromLatin1(key), QString())
          .left(10),
      Qt::ISODate);
}
}

TOnlineUpdateWork::TOnlineUpdateWork() = default;

void TOnlineUpdateWork::Abort()
{
  // The flag is set first, so code that returns from the stopped Download() finds it and leaves
  // without logging a failed download.
  m_aborted = true;
  m_downloader.Abort();
}

void TOnlineUpdateWork::LogRule() { Context.Log(QString(64, u'-')); }

// An empty result has two meanings, told apart by error: true when there is no service address,
// false when this one request failed or was aborted. UpdateRange() relies on this to stop or to go
// on with the next day.
QByteArray TOnlineUpdateWork::Fetch(const QString &method, qint64 minBytes, bool &error, bool quiet)
{
  error = false;
  const QString url = TWebDownloader::MethodUrl(method);
  if (url.isEmpty()) {
    if (!quiet)
      Context.Log(QStringLiteral("操作终止：") + TOnlineSettings::ServiceProblem());
    error = true;
    return QByteArray();
  }
  // The body must be strictly larger than minBytes, so with 8192 a body of exactly 8192 bytes is
  // refused. This test stays set on the shared downloader after the call, and a request for
  // anything other than XML has to clear it first.
  m_downloader.OnComplete = [minBytes](const QString &, const QByteArray &body) {
    return body.size() > minBytes && body.toLower().contains("xml ");
  };
  if (!m_downloader.Download(url) || m_aborted) {
    if (!m_aborted && !quiet)
      Context.Log(QStringLiteral("服务器没有返回数据！"));
    return QByteArray();
  }
  if (!quiet)
    Context.Log(QStringLiteral("成功地接收到服务器返回的数据 (%1 字节)").arg(m_downloader.Body().size()));
  return m_downloader.Body();
}

// ---- rates ------------------------------------------------------------------------

QDate TRateUpdate::ServerDate()
{
  if (m_serverDate.isValid())
    return m_serverDate;
  bool error = false;
  const QByteArray reply = Fetch(QStringLiteral("ServerTime?"), 0, error, true);
  TXmlDocument doc;
  QString why;
  if (!reply.isEmpty() && OnlineReply::Read(reply, TOnlineSettings::MaxReplyBytes(), doc, why))
    m_serverDate = OnlineReply::ServerDate(*doc.Root());
  // A server date later than the local clock is not used: with the clock at 2024-05-01 and a reply
  // of 2024-05-02, the result is 2024-05-01. m_serverDate is then cleared, so the next call asks
  // the service again.
  if (m_serverDate.isValid() && m_serverDate <= Clock::Today())
    return m_serverDate;
  m_serverDate = QDate();
  return Clock::Today();
}

int TRateUpdate::Update(int options)
{
  Begin();
  int total = 0;
  // Bit n of options selects kind n: options 5 (binary 101) runs kinds 0 and 2. An abort during
  // one kind keeps the later ones from starting.
  for (int kind = 0; kind < 3; ++kind)
    if ((options & (1 << kind)) && !m_aborted)
      total += RunKind(kind);
  if ((options & Magazine) && !m_aborted) {
    LogRule();
    UpdateMagazine();
  }
  Context.Log(QString());
  if (m_aborted)
    Context.Log(QStringLiteral("操作终止：用户取消"));
  Tag += total;
  return total;
}

QString TRateUpdate::MagazineFolder() { return Paths::UserPath(QStringLiteral("Magazine")); }

void TRateUpdate::UpdateMagazine()
{
  LogRule();
  Context.Log(QStringLiteral("开始下载理财周刊"));
  const QString root = TOnlineSettings::ServiceUrl();
  if (root.isEmpty()) {
    Context.Log(QStringLiteral("操作终止：") + TOnlineSettings::ServiceProblem());
    return;
  }
  if (MagazineKey.size() != Signature::PublicKeyBytes) {
    Context.Log(QStringLiteral("操作终止：") + QString::fromUtf8(Signature::NoKeyText));
    return;
  }
  // The announcement, the archive and the signature are not XML, so the body test left by an
  // earlier Fetch() would refuse them. It stays cleared for the downloads in InstallMagazine().
  m_downloader.OnComplete = nullptr;
  if (!m_downloader.Download(root + QLatin1String(MagazineAnnouncement)) || m_aborted) {
    if (!m_aborted)
      Context.Log(QStringLiteral("操作终止：下载失败"));
    return;
  }
  const QString text = QString::fromUtf8(m_downloader.Body());
  const QDateTime announced = AnnouncedTime(AnnouncedValue(text, QStringLiteral("InfoModiDate")));
  const QDateTime stored = StoredMagazineTime();
  if (text.size() < 2 || !announced.isValid() || (stored.isValid() && announced <= stored)) {
    Context.Log(QStringLiteral("操作终止：周刊已经是最新版本"));
    return;
  }
  if (!InstallMagazine(AnnouncedValue(text, QStringLiteral("InfoURL")))) {
    if (!m_aborted)
      Context.Log(QStringLiteral("操作终止：下载失败"));
    return;
  }
  // Stored once the magazine is in place. Doing it earlier would make a failed installation look
  // up to date and block the next try.
  if (TSettings *settings = Settings())
    settings->IniFile().WriteString(QString::fromLatin1(TOnlineSettings::Section), QString::fromLatin1(MagazineKeyName),
                                    announced.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  Context.Log(QStringLiteral("下载完毕"));
}

bool TRateUpdate::InstallMagazine(const QString &url)
{
  const QUrl address(url);
  if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty()) {
    Context.Log(QStringLiteral("周刊的下载地址必须是 https 地址"));
    return false;
  }
  if (!m_downloader.Download(url) || m_aborted)
    return false;
  // The same downloader fetches the signature next, so the archive is taken out first; after that
  // Body() holds the signature.
  const QByteArray archive = m_downloader.Body();
  if (!m_downloader.Download(url + QStringLiteral(".sig")) || m_aborted)
    return false;
  if (!Signature::Verify(archive, m_downloader.Body(), MagazineKey)) {
    Context.Log(QStringLiteral("周刊的签名不正确"));
    return false;
  }
  const QString target = MagazineFolder();
  QTemporaryFile file(Paths::UserPath(QStringLiteral(".magazine-XXXXXX.zip")));
  // Unpack() gets the archive by file name, so buffered data must be flushed first, and a short
  // write counts as a failure. The temporary file goes away with this object.
  if (!file.open() || file.write(archive) != archive.size() || !file.flush()) {
    Context.Log(QStringLiteral("无法写入周刊文件夹"));
    return false;
  }
  // The archive is unpacked beside the real folder and handed to Place() only when that succeeded.
  // A damaged or oversized archive therefore leaves the magazine already in target as it was.
  QTemporaryDir work(ZipFolder::WorkPattern(target));
  if (!work.isValid()) {
    Context.Log(QStringLiteral("无法写入周刊文件夹"));
    return false;
  }
  const ZipFolder::TResult unpacked =
      ZipFolder::Unpack(file.fileName(), work.path(), ZipFolder::TLayout::Folders, MagazineLimits);
  if (!unpacked) {
    Context.Log(unpacked.Error == ZipFolder::TError::BadName || unpacked.Error == ZipFolder::TError::DuplicateName
                    ? QStringLiteral("周刊含有不允许的文件名：%1").arg(unpacked.Entry)
                    : QStringLiteral("周刊文件已损坏或太大"));
    return false;
  }
  if (!ZipFolder::Place(work, target)) {
    Context.Log(QStringLiteral("无法写入周刊文件夹"));
    return false;
  }
  return true;
}

int TRateUpdate::RunKind(int kind)
{
  static const char *const starts[] = {"开始下载存款利率", "开始下载外汇汇率", "开始下载证券交易费率"};
  static const char *const none[] = {"没有存款利率记录被更新", "没有外汇汇率记录被更新", "没有证券交易费率记录被更新"};
  static const char *const done[] = {"成功地更新了%1条存款利率记录", "成功地更新了%1条外汇汇率记录",
                                     "成功地更新了%1条证券交易费率记录"};
  static const char *const keys[] = {"SavingRate", "ExchangeRate", "TransFee"};
  LogRule();
  Context.Log(QString::fromUtf8(starts[kind]));
  Context.Log(QStringLiteral("与服务器通讯中，请耐心等待"));
  const QStringList methods = kind == 0
                                  ? QStringList{QStringLiteral("RMBSaveRate?"), QStringLiteral("ForeignSaveRate?"),
                                                QStringLiteral("OtherSaveRate?")}
                              : kind == 1 ? QStringList{QStringLiteral("ExchangeRate?")}
                                          : QStringList{QStringLiteral("GetStockDealFee?")};
  // Every reply of the kind must arrive and read before anything is written.
  QStringList lines;
  int records = 0;
  for (const QString &method : methods) {
    bool error = false;
    const QByteArray reply = Fetch(method, 0, error);
    // One missing reply gives up the whole kind: if the second of the three deposit lists fails,
    // the lines read from the first are dropped unwritten.
    if (reply.isEmpty() || m_aborted)
      return 0;
    TXmlDocument doc;
    QString why;
    if (!OnlineReply::Read(reply, TOnlineSettings::MaxReplyBytes(), doc, why)) {
      Context.Log(QStringLiteral("解析失败：") + why);
      return 0;
    }
    const auto rateKind = OnlineReply::TRateKind(kind);
    records += OnlineReply::RateRecordCount(rateKind, *doc.Root());
    lines += OnlineReply::RateLines(rateKind, *doc.Root());
  }
  if (records == 0) {
    Context.Log(QStringLiteral("解析失败"));
    return 0;
  }
  Context.Log(QStringLiteral("开始解析数据(共%1条记录)").arg(records));
  Context.Log(QStringLiteral("解析数据完成"));
  int taken = 0;
  try {
    // If the call throws, taken keeps its 0, so the code below leaves the stored update date
    // alone.
    taken = kind == 0   ? OnlineApply::DepositRates(lines, Context)
            : kind == 1 ? OnlineApply::ExchangeRates(lines, Context)
                        : OnlineApply::TradingFees(lines, Context);
  } catch (const std::exception &e) {
    // Nothing of the kind was written (its transaction was rolled back).
    Context.Log(QStringLiteral("操作失败：") + QString::fromLocal8Bit(e.what()));
  }
  if (m_aborted)
    return taken;
  if (taken == 0) {
    Context.Log(QString::fromUtf8(none[kind]));
    return 0;
  }
  StoreUpdateDate(keys[kind], ServerDate());
  Context.Log(QString::fromUtf8(done[kind]).arg(taken));
  return taken;
}

// ---- prices -----------------------------------------------------------------------

QString TPriceUpdate::CacheFile(const QDate &day) const
{
  // Funds and securities share one folder, and the prefix keeps them apart: 5 March 2024 is
  // kf20240305.xml for funds and 20240305.xml for securities.
  return TOnlineSettings::CacheFolder() + (m_funds ? QStringLiteral("/kf") : QStringLiteral("/")) +
         day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

QByteArray TPriceUpdate::FetchDay(const QDate &day, bool &error)
{
  error = false;
  LogRule();
  const QString what = m_funds ? QStringLiteral("基金净值") : QStringLiteral("证券价格");
  if (day.isValid()) {
    // Only a regular file of ours is read: a link there is not followed, a FIFO not waited on.
    QByteArray cached;
    // A cached reply returns before Fetch() is reached, so error stays false and the day works
    // even without a service address.
    if (RegularFile::Read(CacheFile(day), cached, TOnlineSettings::MaxReplyBytes())) {
      Context.Log(QStringLiteral("直接读取已下载的%1的").arg(DayText(day)) + what);
      return cached;
    }
    Context.Log(QStringLiteral("开始下载%1的").arg(DayText(day)) + what);
  } else {
    Context.Log(QStringLiteral("开始下载最新") + what);
  }
  Context.Log(QStringLiteral("与服务器通讯中，请耐心等待"));
  const QString method = m_funds ? (day.isValid() ? QStringLiteral("OpenFundNetValue?ModifyDate=")
                                                  : QStringLiteral("LatestOpenFundNetValue?"))
                                 : (day.isValid() ? QStringLiteral("SecuritiesPrices?ModifyDate=")
                                                  : QStringLiteral("LatestSecuritiesPrices?"));
  const QByteArray reply =
      Fetch(day.isValid() ? method + day.toString(Qt::ISODate) : method, m_funds ? 2048 : 8192, error);
  return reply;
}

// An invalid day stands for the latest prices or a chosen file: nothing is cached then, and today
// serves as the date if the reply names none. The result counts objects added; updated prices show
// up in the log and in the stored date.
int TPriceUpdate::ApplyReply(const QByteArray &reply, const QDate &day, bool onlyHeld)
{
  TXmlDocument doc;
  QString why;
  if (!OnlineReply::Read(reply, TOnlineSettings::MaxReplyBytes(), doc, why)) {
    Context.Log(QStringLiteral("解析失败：") + why);
    return 0;
  }
  const int records = OnlineReply::QuoteRecordCount(m_funds, *doc.Root());
  if (records == 0) {
    Context.Log(QStringLiteral("解析失败"));
    return 0;
  }
  Context.Log(QStringLiteral("开始解析数据(共%1条记录)").arg(records));
  const QStringList lines = OnlineReply::QuoteLines(m_funds, *doc.Root(), day.isValid() ? day : Clock::Today());
  Context.Log(QStringLiteral("解析数据完成"));
  // Only a reply that read and held prices is kept for the next fetch of its day.
  // Written only where nothing is (a dangling link counts as something), under its own name.
  if (day.isValid() && RegularFile::KindOf(CacheFile(day)) == RegularFile::Kind::Missing) {
    Context.Log(QStringLiteral("自动保存数据 - %1").arg(CacheFile(day)));
    RegularFile::Write(CacheFile(day), reply);
  }
  OnlineApply::TQuoteResult result;
  try {
    result = OnlineApply::Quotes(m_funds, lines, day, onlyHeld, Context);
  } catch (const std::exception &e) {
    Context.Log(QStringLiteral("操作失败：") + QString::fromLocal8Bit(e.what()));
  }
  if (!m_aborted) {
    const QString what = m_funds ? QStringLiteral("基金") : QStringLiteral("证券");
    if (result.Added > 0)
      Context.Log(QStringLiteral("成功地添加了%1条%2记录").arg(result.Added).arg(what));
    Context.Log(
        result.Updated == 0
            ? QStringLiteral("没有%1记录被更新").arg(m_funds ? QStringLiteral("基金净值") : QStringLiteral("证券价格"))
            : QStringLiteral("成功地更新了%1条%2记录")
                  .arg(result.Updated)
                  .arg(m_funds ? QStringLiteral("基金净值") : QStringLiteral("证券价格")));
  }
  // The first line is the header: "date,2024-03-05,0" gives 2024-03-05 as field 1, and ten
  // characters drop a time that may follow.
  const QDate date = QDate::fromString(lines.first().section(u',', 1, 1).left(10), Qt::ISODate);
  const char *key = m_funds ? "FundPrice" : "SecuPrice";
  // The stored date only moves forward. UpdateRange() works from the newest day back, so without
  // this comparison its oldest day would end up as the date of the last update.
  if (result.Updated > 0 && date.isValid() && (!StoredUpdateDate(key).isValid() || date > StoredUpdateDate(key)))
    StoreUpdateDate(key, date);
  return result.Added;
}

int TPriceUpdate::UpdateDay(const QDate &day, bool onlyHeld)
{
  Begin();
  bool error = false;
  const QByteArray reply = FetchDay(day, error);
  const int added = reply.isEmpty() || m_aborted ? 0 : ApplyReply(reply, day, onlyHeld);
  if (m_aborted)
    Context.Log(QStringLiteral("操作终止：用户取消"));
  Tag += added;
  return added;
}

int TPriceUpdate::UpdateRange(QDate &begin, const QDate &end, bool onlyHeld)
{
  Begin();
  // Both ends count, so a distance of 30 makes 31 days. With end at 2024-03-31 and begin at
  // 2024-01-01, begin becomes 2024-03-01.
  if (begin.daysTo(end) > 30)
    begin = end.addDays(-30);
  int added = 0;
  for (QDate day = end; day >= begin && !m_aborted; day = day.addDays(-1)) {
    bool error = false;
    const QByteArray reply = FetchDay(day, error);
    // Without a service address the loop ends here instead of logging the same failure for older
    // days. An empty reply without error skips just its own day.
    if (error)
      break;
    if (!reply.isEmpty() && !m_aborted)
      added += ApplyReply(reply, day, onlyHeld);
  }
  if (m_aborted)
    Context.Log(QStringLiteral("操作终止：用户取消"));
  Tag += added;
  return added;
}

int TPriceUpdate::UpdateFile(const QString &fileName, bool onlyHeld)
{
  Begin();
  LogRule();
  Context.Log(QStringLiteral("读取指定证券价格文件：%1").arg(fileName));
  QFile file;
  QString why;
  if (!TInOut::OpenChosenFile(file, fileName, &why)) {
    Context.Log(QStringLiteral("操作终止：") + why);
    return 0;
  }
  if (file.size() > TOnlineSettings::MaxReplyBytes()) {
    Context.Log(QStringLiteral("操作终止：文件") + fileName + QStringLiteral("不可识别"));
    return 0;
  }
  const QByteArray bytes = file.readAll();
  int added = 0;
  if (bytes.left(bytes.indexOf('\n')).contains("<?xml")) {
    // The invalid day keeps ApplyReply() from putting the chosen file into the day cache, where a
    // later run would take it for the service's reply.
    added = ApplyReply(bytes, QDate(), onlyHeld);
  } else if (bytes.left(5).toLower() == "date,") {
    // Text that starts with the "date," header is already in quote lines, so it skips OnlineReply
    // and goes straight to OnlineApply.
    const QStringList lines =
        QString::fromUtf8(bytes).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    try {
      added = OnlineApply::Quotes(m_funds, lines, QDate(), onlyHeld, Context).Added;
    } catch (const std::exception &e) {
      Context.Log(QStringLiteral("操作失败：") + QString::fromLocal8Bit(e.what()));
    }
  } else {
    Context.Log(QStringLiteral("操作终止：文件") + fileName + QStringLiteral("不可识别"));
  }
  Tag += added;
  return added;
}
