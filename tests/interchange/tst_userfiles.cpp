// The files the program writes and reads in the user's folder and beside a book, with
// something else under their names: a symbolic link to a file outside, a dangling link
// and a FIFO. Nothing outside is read, changed or emptied, nothing waits on a FIFO (a
// FIFO that holds the program is opened from the other side after a few seconds, so
// that a fault fails the case instead of hanging it), and nothing foreign is taken
// for a file of the program's own.
#include "Book.h"
#include "BookFixture.h"
#include "Clock.h"
#include "DurableFile.h"
#include "ErrProcess.h"
#include "FakeHttpsServer.h"
#include "HeldWrites.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "OnlineUpdate.h"
#include "Paths.h"
#include "Secrets.h"
#include "SettingUT.h"
#include "WebDownloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QDate kDay(2024, 6, 12);

QByteArray HttpReply(const QByteArray &body)
{
  return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// A price reply of the day for one security, as the service sends it.
QByteArray PriceReply()
{
  const QString records =
      QStringLiteral("<PRICE><TBDATE><DATE>2024-06-12</DATE></TBDATE><SPJ><DM>000001</DM>"
                     "<JC>平安银行</JC><CS>1</CS><LB1>3</LB1><LB2>1</LB2><JG>10</JG></SPJ></PRICE>");
  QString escaped = records;
  escaped.replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"http://tempuri.org/\">" + escaped.toUtf8() +
         "</string>" + QByteArray(9000, ' ');
}

QByteArray ReadAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs work. When it is still running after a few seconds, the FIFO at fifo is opened
// from the other side (and drained) until it ends. Answers whether it ended by itself.
bool EndsByItself(const QString &fifo, const std::function<void()> &work)
{
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  bool rescued = false;
  std::thread watchdog([&] {
    if (done.wait_for(std::chrono::seconds(3)) == std::future_status::ready)
      return;
    rescued = true;
    const QByteArray name = QFile::encodeName(fifo);
    while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
      const int fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0)
        continue;
      char buf[4096];
      while (::read(fd, buf, sizeof buf) > 0) {}
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::close(fd);
    }
  });
  work();
  finished.set_value();
  watchdog.join();
  return !rescued;
}

QString BookPath() { return KvTest::DataDir() + QStringLiteral("家.kv4"); }
QString ProgramIni() { return Paths::UserPath(QStringLiteral("Program/Korvane.ini")); }

// One file of the program: where it is, and the work that writes or reads it; what
// the work answers must not hold the outside file's content.
struct TProgramFile {
  QString (*path)();
  QString (*work)();
};

QString IniValue(const QString &path)
{
  TKVIniFile ini(path);
  const QString read = ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QString());
  ini.WriteString(QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("mine"));
  return read;
}

const QHash<QString, TProgramFile> &ProgramFiles()
{
  static const QHash<QString, TProgramFile> files{
      {QStringLiteral("settlement mark"),
       {[] { return TBook::SettlementMarkName(BookPath()); },
        [] {
          TBook::TSettlementMark mark(BookPath());
          return QString();
        }}},
      {QStringLiteral("Korvane.ini"), {ProgramIni, [] { return IniValue(ProgramIni()); }}},
      {QStringLiteral("registry.ini"),
       {[] { return TKVRegistry::FilePath(); },
        [] {
          TKVRegistry registry;
          registry.OpenAppKey(TKVRegistry::HKEY_CURRENT_USER);
          const QString read = registry.ReadString(QStringLiteral("B"));
          registry.WriteString(QStringLiteral("C"), QStringLiteral("mine"));
          return read;
        }}},
      {QStringLiteral("Account1.htm"),
       {[] { return Paths::UserPath(QStringLiteral("html/NavPanel/Account1.htm")); },
        [] {
          Paths::WriteWholeFile(Paths::UserPath(QStringLiteral("html/NavPanel/Account1.htm")), QStringLiteral("page"));
          return QString();
        }}},
      {QStringLiteral("AccountMain.htm"),
       {[] { return Paths::UserPath(QStringLiteral("html/NavPanel/AccountMain.htm")); },
        [] {
          Paths::WriteWholeFile(Paths::UserPath(QStringLiteral("html/NavPanel/AccountMain.htm")),
                                QStringLiteral("page"));
          return QString();
        }}},
      {QStringLiteral("HomeList.htm"),
       {[] { return Paths::UserPath(QStringLiteral("html/NavPanel/HomeList.htm")); },
        [] {
          Paths::WriteWholeFile(Paths::UserPath(QStringLiteral("html/NavPanel/HomeList.htm")), QStringLiteral("page"));
          return QString();
        }}},
      {QStringLiteral("CarReport.htm"),
       {[] { return Paths::UserPath(QStringLiteral("html/NavPanel/CarReport.htm")); },
        [] {
          Paths::WriteWholeFile(Paths::UserPath(QStringLiteral("html/NavPanel/CarReport.htm")), QStringLiteral("page"));
          return QString();
        }}},
      {QStringLiteral("price cache"),
       {[] { return TOnlineSettings::CacheFolder() + QStringLiteral("/20240612.xml"); },
        [] {
          TSettings settings;
          KvTest::TemplateBook book;
          KvTest::FakeHttpsServer server([](const QByteArray &) { return HttpReply(PriceReply()); });
          settings.IniFile().WriteString(QStringLiteral("OnlineUpdate"), QStringLiteral("ServiceURL"), server.Root());
          TPriceUpdate work(false);
          QStringList log;
          work.Context.Log = [&log](const QString &line) { log << line; };
          work.UpdateDay(kDay, false);
          return log.join(u'\n');
        }}},
      {QStringLiteral("KV4Log.txt"),
       {[] { return TErrProcess::LogFilePath(); },
        [] {
          TErrProcess::LogText(QStringLiteral("an entry"));
          return QString();
        }}},
      {QStringLiteral("secret.key"),
       {[] { return Secrets::KeyFilePath(); },
        [] {
          bool ok = false;
          const QString stored = Secrets::Protect(QStringLiteral("pw"), &ok);
          // Protected with the outside file as the key, it opens with it.
          return ok ? Secrets::Unprotect(stored) : QString();
        }}},
      {QStringLiteral("writes held beside a book"),
       {[] { return THeldWrites::FileOf(BookPath()); },
        [] { return QString::number(THeldWrites::LeftBy(BookPath()).size()); }}},
      {QStringLiteral("~$ marker of a book left open"),
       {[] { return KvTest::DataDir() + QStringLiteral("~$家"); },
        [] {
          TDBConnect connect;
          TBook book(&connect);
          if (book.OpenBook(BookPath(), QString()) != 0)
            return QStringLiteral("not opened");
          book.CloseBook();
          QString backups;
          for (const QFileInfo &fi : QDir(KvTest::BackupDir()).entryInfoList(QDir::Files))
            backups += QString::fromLatin1(ReadAll(fi.absoluteFilePath()));
          return backups;
        }}},
  };
  return files;
}

}  // namespace

class TestUserFiles : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void nothingBehindTheNameIsFollowed_data();
  void nothingBehindTheNameIsFollowed();

private:
  QString m_path;  // the case's file
};

void TestUserFiles::initTestCase()
{
  KvTest::FakeHttpsServer::Trust();
  std::signal(SIGPIPE, SIG_IGN);  // a FIFO opened from the other side closes under a writer
}

void TestUserFiles::init()
{
  Clock::SetFixed(QDateTime(QDate(2024, 6, 14), QTime(12, 0)));
  Paths::EnsureDir(KvTest::DataDir());
  Paths::EnsureDir(Paths::UserPath(QStringLiteral("html/NavPanel")));
  Paths::EnsureDir(QFileInfo(ProgramIni()).absolutePath());
  DurableFile::CopyFile(KvTest::TemplateBook::TemplatePath(), BookPath());
}

void TestUserFiles::cleanup()
{
  Clock::SetFixed(QDateTime());
  if (!m_path.isEmpty())
    QFile::remove(m_path);
  for (const QString &dir : {KvTest::DataDir(), KvTest::BackupDir(), Paths::UserPath(QStringLiteral("outside")),
                             Paths::UserPath(QStringLiteral("html")), TOnlineSettings::CacheFolder()})
    QDir(dir).removeRecursively();
  for (const QString &file :
       {ProgramIni(), TKVRegistry::FilePath(), TErrProcess::LogFilePath(), Secrets::KeyFilePath()})
    QFile::remove(file);
}

void TestUserFiles::nothingBehindTheNameIsFollowed_data()
{
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("kind");  // link, dangling link, fifo
  QStringList names = ProgramFiles().keys();
  names.sort();
  for (const QString &name : names)
    for (const char *kind : {"link", "dangling link", "fifo"})
      QTest::addRow("%s: %s", qPrintable(name), kind) << name << QString::fromLatin1(kind);
}

void TestUserFiles::nothingBehindTheNameIsFollowed()
{
  QFETCH(QString, file);
  QFETCH(QString, kind);
  const TProgramFile &program = ProgramFiles()[file];
  const QString path = m_path = program.path();
  Paths::EnsureDir(QFileInfo(path).absolutePath());
  QFile::remove(path);
  const QString outside = Paths::UserPath(QStringLiteral("outside/target"));
  Paths::EnsureDir(QFileInfo(outside).absolutePath());
  // Something the program would take for its own: a setting, a key, a cached reply.
  const QByteArray content = file == u"secret.key" ? QByteArray(32, 'k')
                             : file == u"price cache"
                                 ? PriceReply()
                                 : "[A]\r\nB=outside\r\n[" +
                                       TKVRegistry::KeyName(TKVRegistry::HKEY_CURRENT_USER).toUtf8() +
                                       "]\r\nB=outside\r\n";
  if (kind != u"dangling link")
    KvTest::WriteFile(outside, content);
  if (kind == u"fifo")
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  else
    QVERIFY(QFile::link(outside, path));

  QString answer;
  QVERIFY2(EndsByItself(path, [&] { answer = program.work(); }), "the program waited on a FIFO");

  if (kind == u"dangling link")
    QVERIFY2(!QFileInfo::exists(outside), "a file was made behind a dangling link");
  else if (kind == u"link")
    QCOMPARE(ReadAll(outside), content);
  QVERIFY2(!answer.contains(QLatin1String("outside")), qPrintable(answer));
  QVERIFY2(!answer.contains(QStringLiteral("直接读取已下载")), qPrintable(answer));
  QVERIFY2(file != u"secret.key" || answer.isEmpty(), "the outside file was used as the key");
  QVERIFY2(answer != u"not opened", "the book did not open");
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QCoreApplication, TestUserFiles>(argc, argv);
}

#include "tst_userfiles.moc"
