/*
 * Tests how a start of the program finds a running instance, hands its argument over through a
 * local socket channel and then ends, or becomes the running instance itself. In-process tests run
 * a TInstanceServer on the test's thread and a blocking client in a second thread, while the event
 * loop is pumped. Tests that need real processes start this same executable in a child role and
 * talk to it in lines: the child prints what it became and what it received, and ends when its
 * input is closed. A temporary folder made anew before each test holds the channel, and the number
 * of log entries tells whether a refusal or failure was reported.
 */
#include "BookFixture.h"
#include "KvTest.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cstdio>
#include <functional>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// These words are the protocol between the child roles and the tests, which compare them
// literally; changing one here means changing the expectations as well.
const char *OutcomeWord(TSingleInstance::Outcome outcome)
{
  switch (outcome) {
  case TSingleInstance::Outcome::Primary: return "primary";
  case TSingleInstance::Outcome::HandedOver: return "handed";
  case TSingleInstance::Outcome::Independent: return "independent";
  case TSingleInstance::Outcome::Failed: return "failed";
  }
  return "?";
}

// Writes the bytes as they are, so encoded file names reach the parent unaltered. The flush is
// needed because output to a pipe is buffered and the parent waits for complete lines.
void Say(const QByteArray &line)
{
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Child role "--serve <channel> [argument]": starts as an instance with the setting on and
// says what it became; a running one then says every message it takes, one a line, and
// answers "/open/here.kv4" when asked for its book, until its input closes.
int Serve(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  TInstanceServer::Handlers handlers;
  handlers.Restore = [] { Say("restore"); };
  handlers.OpenBook = [](const QString &p) { Say("open " + QFile::encodeName(p)); };
  handlers.InstallTheme = [](const QString &p) { Say("theme " + QFile::encodeName(p)); };
  handlers.OpenBookPath = [] { return QStringLiteral("/open/here.kv4"); };
  TInstanceServer server(handlers);
  TSingleInstance instance(QString::fromLocal8Bit(argv[2]));
  // The first argument is the setting for a single instance, switched on here. Further words on
  // the command line are optional, and without them an empty argument is passed.
  const auto outcome = instance.Start(true, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString(), &server);
  Say(OutcomeWord(outcome));
  // A start that was handed over, failed or runs independently has nothing to serve, so it ends
  // with exit code 0 after its one word.
  if (outcome != TSingleInstance::Outcome::Primary)
    return 0;
  // The end of input is watched from within the event loop, because a blocking read would keep the
  // loop from serving the channel. A read of 0 bytes means that the parent closed the pipe; bytes
  // that do arrive are ignored.
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (::read(0, buffer, sizeof buffer) <= 0)
      app.quit();
  });
  return app.exec();
}

// Child role "--lock-only <channel>": holds the channel's lock without listening (an
// instance that does not answer) until its input closes.
int LockOnly(char **argv)
{
  // The name must match the lock that TSingleInstance takes for the channel, which is the
  // channel's path plus ".lock". Otherwise a start would not notice this process.
  TInstanceLock lock(QString::fromLocal8Bit(argv[2]) + QStringLiteral(".lock"));
  Say(lock.TryLock() == TInstanceLock::Locked ? "ready" : "busy");
  KvTest::WaitForInputToClose();
  return 0;
}

// Child role "--ending <channel>": starts as the instance, then ends as the program
// does when its window is gone: the channel answers "ending" while the main thread is
// busy with its last work (here: waiting until its input closes, no event loop).
int Ending(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  TInstanceServer server({});
  TSingleInstance instance(QString::fromLocal8Bit(argv[2]));
  if (instance.Start(true, QString(), &server) != TSingleInstance::Outcome::Primary) {
    Say("not primary");
    return 1;
  }
  // From here on the answer must not depend on this thread's event loop, as the thread goes
  // straight into a blocking wait. anEndingInstanceIsWaitedFor sends its requests during that
  // wait.
  server.AnswerEnding();
  Say("ending");
  KvTest::WaitForInputToClose();
  return 0;
}

// Runs this executable as a child in one of the roles above. The child can be constructed without
// starting it, which simultaneousStartsLeaveOne uses to prepare several and launch them close
// together.
class ChildInstance {
public:
  explicit ChildInstance(const QStringList &args, bool start = true) : m_args(args)
  {
    if (start)
      Start();
  }
  ~ChildInstance()
  {
    // A failed check returns early from a test function, so a child may still be running here. It
    // is killed so that it does not outlive the test.
    if (m_p.state() != QProcess::NotRunning) {
      m_p.kill();
      m_p.waitForFinished(10000);
    }
  }
  void Start() { m_p.start(QCoreApplication::applicationFilePath(), m_args); }
  QByteArray Line(int timeoutMs = 20000)
  {
    // Data can arrive in pieces, so the loop waits for a complete line and not just for some
    // bytes. It stops early once the child has ended and nothing more came. After a timeout
    // without output the result is empty, which the comparisons in the tests then report.
    QDeadlineTimer deadline(timeoutMs);
    while (!m_p.canReadLine() && !deadline.hasExpired())
      if (!m_p.waitForReadyRead(int(deadline.remainingTime())) && m_p.state() == QProcess::NotRunning)
        break;
    return m_p.readLine().trimmed();
  }
  bool Finish()
  {
    // Closing the pipe is the signal the roles wait for. A child that does not end in 20 seconds,
    // or ends with another exit code than 0, counts as a failure.
    m_p.closeWriteChannel();
    return m_p.waitForFinished(20000) && m_p.exitCode() == 0;
  }
  bool Kill()
  {
    // The child gets no chance to tidy up, so its socket file stays behind, which
    // staleSocketOfKilledInstance relies on.
    m_p.kill();
    return m_p.waitForFinished(10000);
  }

private:
  QStringList m_args;
  QProcess m_p;
};

// Runs work in a thread of its own while this thread's event loop serves the channel.
template <typename R> R InThread(const std::function<R()> &work)
{
  R result{};
  QThread *thread = QThread::create([&] { result = work(); });
  thread->start();
  // After 30 seconds the events are no longer pumped, but the wait below still lasts until the
  // work returns. The work refers to variables of this frame and must not outlive it, so it needs
  // a time limit of its own, as the callers' 5000 and 10000 ms.
  QDeadlineTimer deadline(30000);
  while (!thread->isFinished() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // The result is read only after this wait, so the two threads do not touch it at the same time.
  thread->wait();
  delete thread;
  return result;
}

// Creates the folders on the way and an empty file, and returns the path so that the call can
// stand inside an expression. A failure ends the program, since the test would be meaningless
// without the file.
QString MakeFile(const QString &path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    qFatal("cannot make %s", qPrintable(path));
  return path;
}

// A path of about 330 characters, past the 255 the old hand-over could carry.
QString LongPath(const QString &root, const QString &name)
{
  // Adds 304 characters and the name to the root: with a root of 20 characters and "长.kv4" that
  // makes 329. The folders have 100 characters each because a single name may not exceed 255 bytes
  // on common Linux file systems.
  return root + u'/' + QString(100, u'a') + u'/' + QString(100, u'b') + u'/' + QString(100, u'c') + u'/' + name;
}

QString BeyondPathMax(const QString &root)
{
  // Adds 25 times 201 characters and the 6 of "/x.kv4", 5031 in all, which is beyond the 4096
  // bytes Linux allows for a path. The single names stay within their own limit, so the total
  // length is what is wrong. No file is made at this path.
  QString path = root;
  for (int i = 0; i < 25; ++i)
    path += u'/' + QString(200, QChar(u'd'));
  return path + QStringLiteral("/x.kv4");
}

} // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT
private slots:
  void init();
  void handedPaths_data();
  void handedPaths();
  void handOver_data();
  void handOver();
  void whichBook();
  void peerOfAnotherUserIsDropped();
  void otherUserCannotReachChannel();
  void privateFolders();
  void messagesForArgument_data();
  void messagesForArgument();
  void secondProcessHandsOver_data();
  void secondProcessHandsOver();
  void settingOffStartsIndependently();
  void staleSocketOfKilledInstance();
  void simultaneousStartsLeaveOne();
  void silentInstanceEndsTheStart();
  void anEndingInstanceIsWaitedFor();
  void unusableChannelStartsIndependently();
  void malformedFramesAreDropped_data();
  void malformedFramesAreDropped();

private:
  // The name is kept short because the address of a local socket has room for only about a hundred
  // bytes, however long the handed-over paths may be.
  QString Channel() const { return m_dir->path() + QStringLiteral("/chan"); }
  std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSingleInstance::init()
{
  m_dir = std::make_unique<QTemporaryDir>();
  QVERIFY(m_dir->isValid());
  // Several tests compare the exact number of log entries, so the count has to start at zero.
  KvTest::ClearLog();
}

// Two kinds of names are not joined to the folder as they stand. "<long>" and "<beyond>" are
// replaced by generated paths, and a leading "@" means that the rest is passed on unchanged.
void TestSingleInstance::handedPaths_data()
{
  QTest::addColumn<QString>("path");     // relative to the fixture folder unless absolute
  QTest::addColumn<QString>("extension");
  QTest::addColumn<bool>("taken");
  QTest::newRow("book") << "f/家庭.kv4" << ".kv4" << true;
  QTest::newRow("upper-case extension") << "f/HOME.KV4" << ".kv4" << true;
  QTest::newRow("theme package") << "f/blue.kf4" << ".kf4" << true;
  // Links are judged by what they point to: this one leads to a book and is accepted, while the
  // one to a directory below is refused.
  QTest::newRow("link to a book") << "link.kv4" << ".kv4" << true;
  QTest::newRow("long path") << "<long>" << ".kv4" << true;
  QTest::newRow("missing file") << "f/none.kv4" << ".kv4" << false;
  QTest::newRow("directory") << "dir.kv4" << ".kv4" << false;
  QTest::newRow("link to a directory") << "dirlink.kv4" << ".kv4" << false;
  QTest::newRow("wrong extension") << "f/notes.txt" << ".kv4" << false;
  QTest::newRow("theme for a book") << "f/blue.kf4" << ".kv4" << false;
  QTest::newRow("book for a theme") << "f/家庭.kv4" << ".kf4" << false;
  // The file exists below the fixture folder, but the path stays relative after the "@" is
  // removed. "@" alone leaves the empty path of the next row.
  QTest::newRow("relative") << "@f/家庭.kv4" << ".kv4" << false;
  QTest::newRow("empty") << "@" << ".kv4" << false;
  QTest::newRow("beyond the longest path") << "<beyond>" << ".kv4" << false;
}

void TestSingleInstance::handedPaths()
{
  QFETCH(QString, path);
  QFETCH(QString, extension);
  QFETCH(bool, taken);
  const QString root = m_dir->path();
  for (const char *name : {"f/家庭.kv4", "f/HOME.KV4", "f/blue.kf4", "f/notes.txt"})
    MakeFile(root + u'/' + QString::fromUtf8(name));
  // The directory carries the right extension, so its refusal must come from its being a
  // directory.
  QVERIFY(QDir().mkpath(root + QStringLiteral("/dir.kv4")));
  QVERIFY(QFile::link(root + QStringLiteral("/f/家庭.kv4"), root + QStringLiteral("/link.kv4")));
  QVERIFY(QFile::link(root + QStringLiteral("/dir.kv4"), root + QStringLiteral("/dirlink.kv4")));
  if (path == QLatin1String("<long>"))
    path = MakeFile(LongPath(root, QStringLiteral("长.kv4")));
  else if (path == QLatin1String("<beyond>"))
    path = BeyondPathMax(root);
  else if (path.startsWith(u'@'))
    path = path.mid(1);
  else
    path = root + u'/' + path;
  // The function returns the reason for a refusal, and an empty text means that the path is
  // accepted.
  const QString why = CheckHandedPath(path, extension);
  QCOMPARE(why.isEmpty(), taken);
}

// The path is checked on the way to the running instance, not only in CheckHandedPath. The rows
// therefore repeat a missing file, a path that is too long and a message whose kind does not fit
// the extension.
void TestSingleInstance::handOver_data()
{
  QTest::addColumn<int>("message");
  QTest::addColumn<QString>("path");  // "<long>", "<beyond>", a name in the folder, or "" for none
  QTest::addColumn<bool>("taken");
  QTest::newRow("restore") << int(InstanceMsg::Restore) << "" << true;
  QTest::newRow("book") << int(InstanceMsg::OpenBook) << "我的家.kv4" << true;
  QTest::newRow("long book path intact") << int(InstanceMsg::OpenBook) << "<long>" << true;
  QTest::newRow("theme package") << int(InstanceMsg::InstallTheme) << "蓝色.KF4" << true;
  QTest::newRow("missing book") << int(InstanceMsg::OpenBook) << "none.kv4" << false;
  QTest::newRow("book path beyond the longest") << int(InstanceMsg::OpenBook) << "<beyond>" << false;
  QTest::newRow("theme sent as book") << int(InstanceMsg::OpenBook) << "蓝色.KF4" << false;
  QTest::newRow("unknown message") << 0x1402 << "" << false;
}

void TestSingleInstance::handOver()
{
  QFETCH(int, message);
  QFETCH(QString, path);
  QFETCH(bool, taken);
  const QString root = m_dir->path();
  MakeFile(root + QStringLiteral("/我的家.kv4"));
  MakeFile(root + QStringLiteral("/蓝色.KF4"));
  if (path == QLatin1String("<long>"))
    path = MakeFile(LongPath(root, QStringLiteral("长.kv4")));
  else if (path == QLatin1String("<beyond>"))
    path = BeyondPathMax(root);
  else if (!path.isEmpty())
    path = root + u'/' + path;

  QStringList received;
  TInstanceServer::Handlers handlers;
  handlers.Restore = [&] { received << QStringLiteral("restore"); };
  handlers.OpenBook = [&](const QString &p) { received << QStringLiteral("open ") + p; };
  handlers.InstallTheme = [&](const QString &p) { received << QStringLiteral("theme ") + p; };
  TInstanceServer server(handlers);
  QVERIFY(server.Listen(Channel()));

  const auto result = InThread<InstanceClient::Result>(
      [&] { return InstanceClient::Send(Channel(), quint16(message), path, 10000); });
  QCOMPARE(result, taken ? InstanceClient::Result::Taken : InstanceClient::Result::Refused);
  // Gives a handler that was queued by mistake the chance to run before the list is checked for
  // being empty.
  QCoreApplication::processEvents();
  if (!taken) {
    QCOMPARE(received, QStringList());
    // A refusal leaves exactly one log entry, and a message that was taken leaves none.
    QCOMPARE(KvTest::LogEntryCount(), 1);
    return;
  }
  const QString expected = message == InstanceMsg::Restore  ? QStringLiteral("restore")
                           : message == InstanceMsg::OpenBook ? QStringLiteral("open ") + path
                                                              : QStringLiteral("theme ") + path;
  // The client can have its answer before the handler has run, so the check is repeated until the
  // entry arrives or the time is up.
  QTRY_COMPARE(received, QStringList{expected});
  QCOMPARE(KvTest::LogEntryCount(), 0);
}

void TestSingleInstance::whichBook()
{
  // The handler reads this variable at the time of the question, so one server can report a
  // different book in each round.
  QString open;
  TInstanceServer::Handlers handlers;
  handlers.OpenBookPath = [&] { return open; };
  TInstanceServer server(handlers);
  QVERIFY(server.Listen(Channel()));
  // No open book, a long path and one of more than 5000 characters must all come back whole. The
  // files do not exist: the answer only reports a path and is not checked like one that is handed
  // over.
  for (const QString &book : {QString(), LongPath(QStringLiteral("/home/用户"), QStringLiteral("a.kv4")),
                              BeyondPathMax(QStringLiteral("/x"))}) {
    open = book;
    // Starts with a text that is not expected, so that the empty answer for "no book" must really
    // have been written.
    QString answer = QStringLiteral("unchanged");
    QVERIFY(InThread<bool>([&] { return InstanceClient::AskOpenBook(Channel(), answer, 10000); }));
    QCOMPARE(answer, book);
  }
}

// A peer of another user is dropped at once: nothing read, nothing answered, nothing done.
void TestSingleInstance::peerOfAnotherUserIsDropped()
{
  int calls = 0;
  TInstanceServer::Handlers handlers;
  handlers.Restore = [&] { ++calls; };
  handlers.OpenBookPath = [&] { ++calls; return QStringLiteral("/secret.kv4"); };
  // The second argument is the user ID the server accepts. Set to one above the real ID, it turns
  // this very process into a foreign peer without needing a second user.
  TInstanceServer server(handlers, uint(::geteuid()) + 1);
  QVERIFY(server.Listen(Channel()));
  const auto result = InThread<InstanceClient::Result>(
      [&] { return InstanceClient::Send(Channel(), InstanceMsg::Restore, QString(), 5000); });
  // Failed, not Refused: a refusal would be an answer, and a foreign peer gets none.
  QCOMPARE(result, InstanceClient::Result::Failed);
  QString answer;
  QVERIFY(!InThread<bool>([&] { return InstanceClient::AskOpenBook(Channel(), answer, 5000); }));
  QCOMPARE(answer, QString());
  QCoreApplication::processEvents();
  QCOMPARE(calls, 0);
  // Two connections were dropped, one for the message and one for the question, and each was
  // logged.
  QCOMPARE(KvTest::LogEntryCount(), 2);
}

// The socket file and its folder admit only their owner: another user's process cannot
// even connect.
void TestSingleInstance::otherUserCannotReachChannel()
{
  TInstanceServer server({});
  QVERIFY(server.Listen(Channel()));
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(Channel()).constData(), &st), 0);
  QVERIFY(S_ISSOCK(st.st_mode));
  // Neither the group nor others may have a permission on the socket file.
  QCOMPARE(st.st_mode & 077, 0u);
  if (::geteuid() != 0)
    QSKIP("another user's process needs root to be made");
  // The child may not connect even though the socket file's folder lets it through.
  QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
  // The path is encoded before the fork, which leaves the child with little more than system
  // calls.
  const QByteArray path = QFile::encodeName(Channel());
  const pid_t child = ::fork();
  // The child reports through its exit code: 2 when it could not change its user, 0 when it
  // connected, 1 when it could not. The test demands 1, so a failed change of user does not pass
  // for a closed channel. Ending with _exit skips the destructors and exit handlers inherited from
  // the parent.
  if (child == 0) {
    // The group is changed first, because the process gives up the right to do so when it changes
    // its user.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
      ::_exit(2);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed and at most size - 1 bytes are copied, so the path stays terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    ::_exit(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 ? 0 : 1);
  }
  int status = 0;
  QCOMPARE(::waitpid(child, &status, 0), child);
  // A child that crashed has no exit code, and its status must not be read as a refused
  // connection.
  QVERIFY(WIFEXITED(status));
  QCOMPARE(WEXITSTATUS(status), 1);
}

void TestSingleInstance::privateFolders()
{
  const QString open = m_dir->path() + QStringLiteral("/open");
  QVERIFY(QDir().mkpath(open));
  // The folder starts with full access for the owner and for others. With false the check just
  // reports that; without it the folder is narrowed to 0700 and then accepted.
  QVERIFY(QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                          QFile::ExeOther | QFile::WriteOther));
  QVERIFY(!IsPrivateDir(open, false));
  QVERIFY(IsPrivateDir(open));  // narrowed to the owner
  struct stat st {};
  QCOMPARE(::stat(QFile::encodeName(open).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, 0700u);
  QVERIFY(QFile::link(open, m_dir->path() + QStringLiteral("/link")));
  // The link is refused although its target has just become private, so the check looks at the
  // link itself and does not follow it.
  QVERIFY(!IsPrivateDir(m_dir->path() + QStringLiteral("/link")));
  QVERIFY(!IsPrivateDir(m_dir->path() + QStringLiteral("/missing")));
  MakeFile(m_dir->path() + QStringLiteral("/file"));
  QVERIFY(!IsPrivateDir(m_dir->path() + QStringLiteral("/file")));

  // A runtime folder that others may enter is not used (nor changed): the channel goes
  // to the program's own private folder instead.
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QString shared = m_dir->path() + QStringLiteral("/runtime");
  QVERIFY(QDir().mkpath(shared));
  QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0755) == 0);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared));
  const QString channel = DefaultInstanceChannel();
  QCOMPARE(::stat(QFile::encodeName(shared).constData(), &st), 0);
  QCOMPARE(st.st_mode & 0777, 0755u);
  QVERIFY(!channel.isEmpty());
  QVERIFY(!channel.startsWith(shared));
  QVERIFY(IsPrivateDir(QFileInfo(channel).absolutePath(), false));
  // The name must come out the same on a repeated call, since independent starts find each other
  // only by arriving at the same channel.
  QCOMPARE(DefaultInstanceChannel(), channel);
  // A private runtime folder is used.
  QVERIFY(::chmod(QFile::encodeName(shared).constData(), 0700) == 0);
  QCOMPARE(QFileInfo(DefaultInstanceChannel()).absolutePath(), shared);
  if (runtime.isNull())
    qunsetenv("XDG_RUNTIME_DIR");
  else
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// Restore comes first in each row, so the running window is brought up even when the argument is
// of no use. The second message follows from the extension alone, in upper or lower case; "a.kv4"
// need not exist at this stage.
void TestSingleInstance::messagesForArgument_data()
{
  QTest::addColumn<QString>("argument");
  QTest::addColumn<QList<quint16>>("messages");
  const quint16 r = InstanceMsg::Restore;
  QTest::newRow("none") << QString() << QList<quint16>{r};
  QTest::newRow("book") << "a.kv4" << QList<quint16>{r, InstanceMsg::OpenBook};
  QTest::newRow("book upper case") << "/x/A.KV4" << QList<quint16>{r, InstanceMsg::OpenBook};
  QTest::newRow("theme") << "t.Kf4" << QList<quint16>{r, InstanceMsg::InstallTheme};
  QTest::newRow("other") << "a.kv5" << QList<quint16>{r};
}

void TestSingleInstance::messagesForArgument()
{
  QFETCH(QString, argument);
  QFETCH(QList<quint16>, messages);
  QCOMPARE(TSingleInstance::MessagesFor(argument), messages);
}

// A real second process hands its argument over to a running one and ends.
void TestSingleInstance::secondProcessHandsOver_data()
{
  QTest::addColumn<QString>("argument");  // in the fixture folder; "<long>" for a long path
  QTest::addColumn<QByteArrayList>("lines");
  QTest::newRow("no argument") << QString() << QByteArrayList{"restore"};
  QTest::newRow("book") << "家.kv4" << QByteArrayList{"restore", "open <path>"};
  QTest::newRow("long book path") << "<long>" << QByteArrayList{"restore", "open <path>"};
  QTest::newRow("theme") << "t.kf4" << QByteArrayList{"restore", "theme <path>"};
  // The start still counts as handed over: the running instance is restored, but no open line
  // appears for a file that is not there.
  QTest::newRow("missing book") << "none.kv4" << QByteArrayList{"restore"};
  QTest::newRow("other file") << "a.txt" << QByteArrayList{"restore"};
}

void TestSingleInstance::secondProcessHandsOver()
{
  QFETCH(QString, argument);
  QFETCH(QByteArrayList, lines);
  const QString root = m_dir->path();
  MakeFile(root + QStringLiteral("/家.kv4"));
  MakeFile(root + QStringLiteral("/t.kf4"));
  MakeFile(root + QStringLiteral("/a.txt"));
  QString path;
  if (argument == QLatin1String("<long>"))
    path = MakeFile(LongPath(root, QStringLiteral("x.kv4")));
  else if (!argument.isEmpty())
    path = root + u'/' + argument;

  ChildInstance running({QStringLiteral("--serve"), Channel()});
  QCOMPARE(running.Line(), QByteArray("primary"));
  // Start needs a server in case it becomes the running instance. As the child already is, this
  // one stays without handlers.
  TInstanceServer unused({});
  TSingleInstance second(Channel());
  QCOMPARE(second.Start(true, path, &unused), TSingleInstance::Outcome::HandedOver);
  // The line is copied because replace changes it in place. The placeholder becomes the path in
  // file name encoding, the form in which Say prints it.
  for (QByteArray line : lines)
    QCOMPARE(running.Line(), line.replace("<path>", QFile::encodeName(path)));
  QVERIFY(running.Finish());
}

void TestSingleInstance::settingOffStartsIndependently()
{
  const QString book = MakeFile(m_dir->path() + QStringLiteral("/b.kv4"));
  ChildInstance running({QStringLiteral("--serve"), Channel()});
  QCOMPARE(running.Line(), QByteArray("primary"));
  TInstanceServer server({});
  TSingleInstance second(Channel());
  QCOMPARE(second.Start(false, QString(), &server), TSingleInstance::Outcome::Independent);
  // With an argument a start is handed over whatever the setting says.
  QCOMPARE(second.Start(false, book, &server), TSingleInstance::Outcome::HandedOver);
  // The first line after "primary" is followed directly by the open message. Had the independent
  // start contacted the running instance, another "restore" would stand between them.
  QCOMPARE(running.Line(), QByteArray("restore"));
  QCOMPARE(running.Line(), "open " + QFile::encodeName(book));
  QVERIFY(running.Finish());
}

// An instance killed where it stood leaves its socket file; the next start runs.
void TestSingleInstance::staleSocketOfKilledInstance()
{
  {
    ChildInstance killed({QStringLiteral("--serve"), Channel()});
    QCOMPARE(killed.Line(), QByteArray("primary"));
    QVERIFY(killed.Kill());
  }
  // Makes sure that the leftover is really there; otherwise the next start would prove nothing
  // about stale files.
  QVERIFY(QFileInfo::exists(Channel()));
  TInstanceServer server({});
  TSingleInstance next(Channel());
  // The dead process no longer holds the lock, so the leftover socket file alone must not make
  // this start wait or give up.
  QCOMPARE(next.Start(true, QString(), &server, 2000), TSingleInstance::Outcome::Primary);
  // And the start after it is handed to this one (whose event loop runs here).
  ChildInstance later({QStringLiteral("--serve"), Channel()});
  QByteArray line;
  QDeadlineTimer deadline(20000);
  // The server that has to answer the child lives on this thread, so its events are pumped between
  // short waits of 10 ms for the child's line. A single long wait would leave the child without an
  // answer.
  while (line.isEmpty() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    line = later.Line(10);
  }
  QCOMPARE(line, QByteArray("handed"));
}

void TestSingleInstance::simultaneousStartsLeaveOne()
{
  // The children are constructed first and launched in a tight loop, so that their starts overlap
  // and compete for the channel.
  constexpr int count = 5;
  std::vector<std::unique_ptr<ChildInstance>> starts;
  for (int i = 0; i < count; ++i)
    starts.push_back(std::make_unique<ChildInstance>(QStringList{QStringLiteral("--serve"), Channel()}, false));
  for (auto &start : starts)
    start->Start();
  QByteArrayList outcomes;
  for (auto &start : starts)
    outcomes << start->Line();
  QCOMPARE(outcomes.count("primary"), 1);
  QCOMPARE(outcomes.count("handed"), count - 1);
  // The outcomes are in the order of the starts, so the position of "primary" is also the index of
  // the running child. With 5 starts it must print 4 "restore" lines, one for each start that was
  // handed over.
  ChildInstance &running = *starts[outcomes.indexOf("primary")];
  for (int i = 0; i < count - 1; ++i)
    QCOMPARE(running.Line(), QByteArray("restore"));
  QVERIFY(running.Finish());
}

// An instance that holds the channel but never answers: the start gives up in time and
// ends, rather than making a second running instance.
void TestSingleInstance::silentInstanceEndsTheStart()
{
  ChildInstance silent({QStringLiteral("--lock-only"), Channel()});
  QCOMPARE(silent.Line(), QByteArray("ready"));
  TInstanceServer server({});
  TSingleInstance start(Channel());
  // The wait is cut to 300 ms. Failed differs from Independent in that the program must not run:
  // the lock shows that another instance exists, even though it does not answer.
  QCOMPARE(start.Start(true, QString(), &server, 300), TSingleInstance::Outcome::Failed);
  QCOMPARE(KvTest::LogEntryCount(), 1);
  QVERIFY(silent.Finish());
}

// An instance whose window is gone and whose main thread still saves, backs up or
// compacts its book: a second start is answered at once ("ending"), waits for it to end
// instead of giving up after its usual wait, and then runs in its place.
void TestSingleInstance::anEndingInstanceIsWaitedFor()
{
  ChildInstance ending({QStringLiteral("--ending"), Channel()});
  QCOMPARE(ending.Line(), QByteArray("ending"));
  QCOMPARE(InstanceClient::Send(Channel(), InstanceMsg::Restore, QString(), 5000), InstanceClient::Result::Ending);
  QString open = QStringLiteral("?");
  // An ending instance does not name its book, so the question fails instead of giving an empty
  // path.
  QVERIFY(!InstanceClient::AskOpenBook(Channel(), open, 5000));

  // Written by the second thread and read by this one. -1 is none of the outcomes and stands until
  // the start has returned.
  std::atomic<int> outcome{-1};
  // Its usual wait is 1 s: without the "ending" answer it would give up after it.
  QThread *start = QThread::create([&] {
    // The server and the instance are created, used and destroyed inside the thread that runs the
    // start, not on the test's thread.
    TInstanceServer server({});
    TSingleInstance next(Channel());
    outcome = int(next.Start(true, QString(), &server, 1000, 60000));
  });
  start->start();
  // Three seconds is well past the usual wait of 1000 ms but short of the 60000 ms allowed for an
  // ending instance. A start still unfinished afterwards must therefore be in the longer wait.
  QDeadlineTimer busy(3000);  // the ending instance's last work
  while (!busy.hasExpired() && !start->isFinished())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QVERIFY2(!start->isFinished(), "the start did not wait for the ending instance");
  // Lets the child end, which frees the channel. The waiting start must then take over and become
  // the primary instance.
  QVERIFY(ending.Finish());
  QVERIFY(start->wait(30000));
  delete start;
  QCOMPARE(outcome.load(), int(TSingleInstance::Outcome::Primary));
  QCOMPARE(KvTest::LogEntryCount(), 0);
}

// A channel whose folder is gone: the start runs on its own rather than waiting.
void TestSingleInstance::unusableChannelStartsIndependently()
{
  TInstanceServer server({});
  // The folder does not exist, so neither a lock nor a socket can be made there. Nothing points to
  // another instance, and the result is Independent, in contrast to the held lock of
  // silentInstanceEndsTheStart.
  TSingleInstance start(m_dir->path() + QStringLiteral("/missing/chan"));
  QCOMPARE(start.Start(true, QString(), &server, 300), TSingleInstance::Outcome::Independent);
  QCOMPARE(KvTest::LogEntryCount(), 1);
  // An empty channel name, with no place for a channel at all, leads to the same result.
  TSingleInstance none{QString()};
  QCOMPARE(none.Start(true, QString(), &server, 300), TSingleInstance::Outcome::Independent);
}

// A peer that sends what is no message is dropped and logged, unanswered; the channel
// goes on serving the next one.
void TestSingleInstance::malformedFramesAreDropped_data()
{
  // The length is given explicitly because the bytes include zeros, at which a plain string
  // constructor would stop.
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("wrong mark") << QByteArray("XV4I\x14\x00\x00\x00\x00\x00", 10);
  QTest::newRow("payload too long") << QByteArray("KV4I\x14\x01\x00\x10\x00\x01", 10);
}

void TestSingleInstance::malformedFramesAreDropped()
{
  QFETCH(QByteArray, bytes);
  int restores = 0;
  TInstanceServer::Handlers handlers;
  handlers.Restore = [&] { ++restores; };
  TInstanceServer server(handlers);
  QVERIFY(server.Listen(Channel()));
  // A bare socket is used because InstanceClient builds its own messages and offers no way to send
  // these bytes. If the connection fails, the text returned makes the comparison below fail
  // visibly.
  const QByteArray answer = InThread<QByteArray>([&] {
    QLocalSocket socket;
    socket.connectToServer(Channel());
    if (!socket.waitForConnected(5000))
      return QByteArray("not connected");
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    // Ends as soon as data arrives, and otherwise after 2 seconds at the latest. Having read
    // nothing then means that the server did not answer.
    socket.waitForReadyRead(2000);
    return socket.readAll();
  });
  QCOMPARE(answer, QByteArray());
  QCOMPARE(KvTest::LogEntryCount(), 1);
  const auto result = InThread<InstanceClient::Result>(
      [&] { return InstanceClient::Send(Channel(), InstanceMsg::Restore, QString(), 10000); });
  QCOMPARE(result, InstanceClient::Result::Taken);
  // The one restore comes from the proper message sent afterwards, so the malformed bytes did not
  // trigger the handler.
  QTRY_COMPARE(restores, 1);
}

int main(int argc, char **argv)
{
  // This role also accepts more than three arguments, as it may be given a file to hand over; the
  // other two take just the channel. The roles are handled before the test runner, which would not
  // understand them.
  if (argc >= 3 && qstrcmp(argv[1], "--serve") == 0)
    return Serve(argc, argv);
  if (argc == 3 && qstrcmp(argv[1], "--lock-only") == 0)
    return LockOnly(argv);
  if (argc == 3 && qstrcmp(argv[1], "--ending") == 0)
    return Ending(argc, argv);
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QCoreApplication, TestSingleInstance>(argc, argv);
}

#include "tst_singleinstance.moc"
