/*
 * Makes one running instance serve the later starts of the program that use the same channel path.
 * A start first tries the lock; its holder listens on a local socket, while the others send their
 * request there and finish once it is answered. A request is a framed message answered by one
 * byte, except the question for the open book, which gets a frame back. At its end the server
 * gives way to a thread that answers "ending", so that a new start waits for the lock instead of
 * giving up. The lock must be held before listening, because listening first removes whatever
 * socket file is at the path.
 */
#include "SingleInstance.h"

#include "ErrProcess.h"
#include "Paths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char Magic[4] = {'K', 'V', '4', 'I'};
// Four bytes of Magic, two of message number and four of payload length, the numbers big-endian.
// The readers at both ends use the offsets 4 and 6 directly, so a change of layout must reach all
// of them.
constexpr int HeaderSize = 10;
constexpr char Taken = 'A';
constexpr char Refused = 'R';
constexpr char Ending = 'E';
// Longest socket path the system takes (sun_path less its terminating zero).
constexpr int MaxSocketPath = 107;

// A long path is cut for the log, which must not grow by a megabyte per message.
QString ForLog(const QString &path)
{
  constexpr int keep = 300;
  return path.size() <= keep ? path : path.left(keep) + QStringLiteral("…（共 %1 个字符）").arg(path.size());
}

// A path of 20 bytes gives the length bytes 00 00 00 14 and a frame of 30 bytes; an empty payload
// gives the bare header.
QByteArray Frame(quint16 message, const QByteArray &payload)
{
  QByteArray frame(HeaderSize, '\0');
  memcpy(frame.data(), Magic, 4);
  qToBigEndian<quint16>(message, frame.data() + 4);
  qToBigEndian<quint32>(quint32(payload.size()), frame.data() + 6);
  return frame + payload;
}

// The user id of the process at the other end of a connected local socket; false when
// the system does not tell.
bool PeerUid(qintptr fd, uint &uid)
{
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (fd < 0 || getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
    return false;
  uid = cred.uid;
  return true;
}

QString ExtensionOf(quint16 message)
{
  // Every message but OpenBook falls to the second extension, so ask only after CarriesPath has
  // said yes.
  return message == InstanceMsg::OpenBook ? QStringLiteral(".kv4") : QStringLiteral(".kf4");
}

bool CarriesPath(quint16 message)
{
  return message == InstanceMsg::OpenBook || message == InstanceMsg::InstallTheme;
}

} // namespace

// Returns an empty string when the path is acceptable, otherwise the reason for the log.
QString CheckHandedPath(const QString &path, const QString &extension)
{
  if (path.isEmpty())
    return QStringLiteral("路径为空");
  // Must come before stat, which stops at the first zero: "/a/x.txt", a zero and ".kv4" would pass
  // the extension test while stat looked at "/a/x.txt".
  if (path.contains(QChar(0)))
    return QStringLiteral("路径含有空字符");
  if (!QDir::isAbsolutePath(path))
    return QStringLiteral("不是完整路径");
  if (!path.endsWith(extension, Qt::CaseInsensitive))
    return QStringLiteral("扩展名不是%1").arg(extension);
  struct stat st {};
  // stat follows links, so a link to a regular file passes. Errors other than a too long name are
  // all reported as a missing file.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return errno == ENAMETOOLONG ? QStringLiteral("路径过长") : QStringLiteral("文件不存在");
  // A folder or a pipe can bear the right extension too.
  if (!S_ISREG(st.st_mode))
    return QStringLiteral("不是普通文件");
  return QString();
}

// ---- the lock ---------------------------------------------------------------------------

TInstanceLock::TInstanceLock(const QString &file) : m_file(file) {}

TInstanceLock::~TInstanceLock() { Unlock(); }

// Does not wait: Busy means that another descriptor holds the lock, Error that the file could not
// be opened or locked. Calling it again while holding the lock returns Locked.
TInstanceLock::State TInstanceLock::TryLock()
{
  if (m_fd >= 0)
    return Locked;
  // A link at the path makes the open fail instead of being followed. Close-on-exec matters
  // because a started program that inherited the descriptor would keep the lock after this one has
  // closed it.
  const int fd = ::open(QFile::encodeName(m_file).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0)
    return Error;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may overwrite errno.
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Busy : Error;
  }
  m_fd = fd;
  return Locked;
}

// The file itself stays: if it were removed, one process could hold the old file and another a new
// one of the same name, both locked.
void TInstanceLock::Unlock()
{
  if (m_fd >= 0)
    ::close(m_fd);  // closing the only descriptor drops the lock
  m_fd = -1;
}

// ---- the running instance's end -----------------------------------------------------------

// Listens on the channel's path from a thread of its own and answers every request of
// this user's processes with "ending", until destroyed.
class TInstanceServer::EndingAnswerer {
public:
  // Socket and backlog are ready when the constructor returns, so a start that connects from then
  // on is queued even before the thread runs. On failure m_fd stays or becomes -1, no thread
  // exists, and the destructor has nothing to undo.
  EndingAnswerer(const QString &channel, uint peerUid) : m_peerUid(peerUid)
  {
    const QByteArray path = QFile::encodeName(channel);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // 107 bytes still leave the last byte of the zeroed sun_path as terminator; 108 would not.
    if (path.isEmpty() || path.size() > MaxSocketPath)
      return;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The lock is ours: a socket file at the path is this instance's own.
    ::unlink(path.constData());
    // The socket file is created without rights for group and others. The mask belongs to the
    // whole process, so it is put back right after bind.
    const mode_t old = ::umask(077);
    const bool bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::umask(old);
    if (!bound || ::listen(m_fd, 16) != 0) {
      TErrProcess::LogText(QStringLiteral("程序实例的通道无法在退出时继续应答：%1").arg(channel));
      if (m_fd >= 0)
        ::close(m_fd);
      m_fd = -1;
      return;
    }
    // Started last, since Run reads m_fd without a lock; it is not written again while the thread
    // lives.
    m_thread = std::thread([this] { Run(); });
  }
  ~EndingAnswerer()
  {
    // The thread is joined before the socket is closed, or it could poll a descriptor number
    // already reused for something else. Run looks at the flag between peers and after each wait
    // of up to 50 ms.
    m_stop = true;
    if (m_thread.joinable())
      m_thread.join();
    if (m_fd >= 0)
      ::close(m_fd);
  }

private:
  // Reads count bytes (nothing kept) until deadline; false when they did not come.
  static bool Drain(int fd, qint64 count, const QDeadlineTimer &deadline)
  {
    // The content is dropped, so a fixed buffer does for any length: 5000 bytes take at least two
    // rounds, of at most 4096 each.
    char buffer[4096];
    while (count > 0) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, int(qMax<qint64>(deadline.remainingTime(), 0))) <= 0)
        return false;
      const ssize_t n = ::recv(fd, buffer, size_t(qMin<qint64>(count, qint64(sizeof buffer))), 0);
      if (n <= 0)
        return false;
      count -= n;
    }
    return true;
  }
  // The message number is not looked at: even the question for the open book gets the single byte.
  // AskOpenBook then finds fewer than HeaderSize bytes and returns false.
  void Answer(int peer)
  {
    uint uid = 0;
    if (!PeerUid(peer, uid) || uid != m_peerUid)
      return;
    // The request is read whole first: closing on unread bytes would reset the peer.
    const QDeadlineTimer deadline(2000);
    char header[HeaderSize];
    pollfd p{peer, POLLIN, 0};
    if (::poll(&p, 1, 2000) <= 0 || ::recv(peer, header, HeaderSize, MSG_WAITALL) != HeaderSize ||
        memcmp(header, Magic, 4) != 0)
      return;
    const quint32 length = qFromBigEndian<quint32>(header + 6);
    if (length > MaxPayload || !Drain(peer, length, deadline))
      return;
    (void)::send(peer, &Ending, 1, MSG_NOSIGNAL);
  }
  void Run()
  {
    // Peers are served one after another; the others wait in the listen backlog.
    while (!m_stop) {
      pollfd p{m_fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0 || !(p.revents & POLLIN))
        continue;
      const int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (peer < 0)
        continue;
      Answer(peer);
      ::close(peer);
    }
  }

  uint m_peerUid;
  int m_fd = -1;
  // Atomic because the destroying thread sets it while Run reads it.
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

TInstanceServer::TInstanceServer(const Handlers &handlers, QObject *parent)
    : TInstanceServer(handlers, uint(::geteuid()), parent)
{
}

TInstanceServer::TInstanceServer(const Handlers &handlers, uint peerUid, QObject *parent)
    : QObject(parent), m_handlers(handlers), m_peerUid(peerUid), m_server(new QLocalServer(this))
{
  // Takes effect only when set before listen.
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  connect(m_server, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

// Defined here, where EndingAnswerer is complete, as deleting it requires.
TInstanceServer::~TInstanceServer() = default;

QString TInstanceServer::Channel() const { return m_server->fullServerName(); }

// Does nothing when called a second time or when the server is not listening.
void TInstanceServer::AnswerEnding()
{
  if (m_ending || !m_server->isListening())
    return;
  // The name is read first because close clears it. Close must precede the new listener, since it
  // removes the socket file at the path and would take away the new one.
  const QString channel = m_server->fullServerName();
  m_server->close();
  m_ending = std::make_unique<EndingAnswerer>(channel, m_peerUid);
}

bool TInstanceServer::Listen(const QString &channel)
{
  // A crashed instance leaves its socket file behind, and listen would fail on it. Call this only
  // with the lock held, otherwise a running instance loses its channel.
  QLocalServer::removeServer(channel);
  if (m_server->listen(channel))
    return true;
  TErrProcess::LogText(QStringLiteral("程序实例的通道无法建立：%1（%2）").arg(channel, m_server->errorString()));
  return false;
}

void TInstanceServer::Accept()
{
  while (QLocalSocket *socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    uint uid = 0;
    if (!PeerUid(socket->socketDescriptor(), uid) || uid != m_peerUid) {
      TErrProcess::LogText(QStringLiteral("拒绝了其他用户对程序实例通道的连接"));
      socket->abort();
      // Covers a socket that was already disconnected, for which abort emits no signal; a second
      // deleteLater does no harm.
      socket->deleteLater();
      continue;
    }
    // A peer that sends nothing whole is not waited for without end.
    QTimer::singleShot(IdleTimeoutMs, socket, [socket] { socket->abort(); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    // Bytes that came before the connection to readyRead are not announced again.
    Read(socket);
  }
}

void TInstanceServer::Read(QLocalSocket *socket)
{
  while (socket->state() == QLocalSocket::ConnectedState && socket->bytesAvailable() >= HeaderSize) {
    // Only peeked at, so an incomplete frame stays whole in the buffer and is parsed from its
    // start when more arrives.
    const QByteArray header = socket->peek(HeaderSize);
    const quint16 message = qFromBigEndian<quint16>(header.constData() + 4);
    const quint32 length = qFromBigEndian<quint32>(header.constData() + 6);
    // After a bad header the start of the next frame cannot be found, so the connection is
    // dropped. The length is tested before anything waits for that many bytes.
    if (memcmp(header.constData(), Magic, 4) != 0 || length > MaxPayload) {
      TErrProcess::LogText(QStringLiteral("程序实例通道收到了无法识别的消息"));
      socket->abort();
      return;
    }
    // With a length of 20, 25 available bytes mean waiting for the next readyRead; at 30 the
    // header is skipped and 20 bytes are read. Further frames in the buffer are handled by the
    // loop.
    if (socket->bytesAvailable() < HeaderSize + qint64(length))
      return;
    socket->skip(HeaderSize);
    const QByteArray payload = socket->read(length);
    Handle(socket, message, QFile::decodeName(payload));
  }
}

void TInstanceServer::Handle(QLocalSocket *socket, quint16 message, const QString &path)
{
  if (message == InstanceMsg::WhichBook) {
    // Answered at once and with a frame; an empty payload tells that there is no path to name.
    const QString book = m_handlers.OpenBookPath ? m_handlers.OpenBookPath() : QString();
    socket->write(Frame(message, QFile::encodeName(book)));
    return;
  }
  if (message != InstanceMsg::Restore && !CarriesPath(message)) {
    TErrProcess::LogText(QStringLiteral("程序实例通道收到了未知的消息 0x%1").arg(message, 0, 16));
    socket->write(QByteArray(1, Refused));
    return;
  }
  if (CarriesPath(message)) {
    const QString why = CheckHandedPath(path, ExtensionOf(message));
    if (!why.isEmpty()) {
      TErrProcess::LogText(QStringLiteral("不接受另一个程序实例转来的文件（%1）：%2").arg(why, ForLog(path)));
      socket->write(QByteArray(1, Refused));
      return;
    }
  }
  // Says that the request was accepted, not that the book or theme could be opened.
  socket->write(QByteArray(1, Taken));
  // The handlers run from the event loop, after the answer: opening a book may ask for
  // its password, and the sender does not wait for that.
  QMetaObject::invokeMethod(
      this,
      [this, message, path] {
        // A message without a handler is dropped silently. Since the call is queued on this
        // object, it also lapses if the server is destroyed first.
        if (message == InstanceMsg::Restore && m_handlers.Restore)
          m_handlers.Restore();
        else if (message == InstanceMsg::OpenBook && m_handlers.OpenBook)
          m_handlers.OpenBook(path);
        else if (message == InstanceMsg::InstallTheme && m_handlers.InstallTheme)
          m_handlers.InstallTheme(path);
      },
      Qt::QueuedConnection);
}

// ---- the second start's end ------------------------------------------------------------

namespace InstanceClient {
namespace {

// Connects and checks that the instance at the other end runs as this user.
Result Connect(QLocalSocket &socket, const QString &channel, const QDeadlineTimer &deadline)
{
  socket.connectToServer(channel);
  if (!socket.waitForConnected(int(deadline.remainingTime()))) {
    const auto error = socket.error();
    // Either no socket file exists or nobody listens behind it. Start tries again after this as
    // after Failed.
    return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
               ? Result::NoInstance
               : Result::Failed;
  }
  uint uid = 0;
  // Checked before anything is written, so no path reaches a process of another user.
  if (!PeerUid(socket.socketDescriptor(), uid) || uid != uint(::geteuid())) {
    TErrProcess::LogText(QStringLiteral("程序实例通道的另一端不是本用户的程序：%1").arg(channel));
    socket.abort();
    return Result::Failed;
  }
  // Here it means only that the connection stands; nothing has been sent yet.
  return Result::Taken;
}

// Reads exactly count bytes, or fewer when the deadline passes or the peer goes.
QByteArray ReadBytes(QLocalSocket &socket, qint64 count, const QDeadlineTimer &deadline)
{
  QByteArray bytes;
  while (bytes.size() < count) {
    // waitForReadyRead reports new data only, so bytes already buffered must be looked for first.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
      break;
    bytes += socket.read(count - bytes.size());
  }
  return bytes;
}

bool Write(QLocalSocket &socket, const QByteArray &frame, const QDeadlineTimer &deadline)
{
  if (socket.write(frame) != frame.size())
    return false;
  // write merely queues the bytes; without an event loop they leave during these waits.
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
      return false;
  return true;
}

} // namespace

Result Send(const QString &channel, quint16 message, const QString &path, int timeoutMs)
{
  // One time limit covers connecting, writing and waiting for the answer.
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  const Result connected = Connect(socket, channel, deadline);
  if (connected != Result::Taken)
    return connected;
  if (!Write(socket, Frame(message, QFile::encodeName(path)), deadline))
    return Result::Failed;
  const QByteArray answer = ReadBytes(socket, 1, deadline);
  if (answer.size() != 1)
    return Result::Failed;
  // Any byte other than the two known ones counts as a refusal.
  return answer[0] == Taken ? Result::Taken : answer[0] == Ending ? Result::Ending : Result::Refused;
}

// True with an empty path means that the instance answered but named no book. On false, path is
// left unchanged.
bool AskOpenBook(const QString &channel, QString &path, int timeoutMs)
{
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  if (Connect(socket, channel, deadline) != Result::Taken)
    return false;
  if (!Write(socket, Frame(InstanceMsg::WhichBook, {}), deadline))
    return false;
  const QByteArray header = ReadBytes(socket, HeaderSize, deadline);
  if (header.size() != HeaderSize || memcmp(header.constData(), Magic, 4) != 0)
    return false;
  const quint32 length = qFromBigEndian<quint32>(header.constData() + 6);
  if (length > TInstanceServer::MaxPayload)
    return false;
  const QByteArray payload = ReadBytes(socket, length, deadline);
  if (payload.size() != qsizetype(length))
    return false;
  path = QFile::decodeName(payload);
  return true;
}

} // namespace InstanceClient

// ---- channels ------------------------------------------------------------------------------

bool IsPrivateDir(const QString &path, bool narrow)
{
  // lstat, so that a link to a folder does not count as one.
  struct stat st {};
  const QByteArray name = QFile::encodeName(path);
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return false;
  // Mode 0755 leaves 055 under the mask, so the folder is narrowed to 0700 or, without narrow,
  // turned down; 0700 leaves 0 and passes.
  if ((st.st_mode & 077) != 0 && (!narrow || ::chmod(name.constData(), 0700) != 0))
    return false;
  return true;
}

QString PrivateChannelDir()
{
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  // The system's runtime folder is used as it is, never changed.
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateDir(runtime, false))
    return QDir::cleanPath(runtime);
  // An existing folder is no error here; IsPrivateDir then decides by its type, owner and mode
  // whether it can be used.
  const QString dir = QStringLiteral("/tmp/korvane4-%1").arg(::geteuid());
  if (::mkdir(QFile::encodeName(dir).constData(), 0700) != 0 && errno != EEXIST)
    return QString();
  return IsPrivateDir(dir) ? dir : QString();
}

QString DefaultInstanceChannel()
{
  const QString dir = PrivateChannelDir();
  // Each user root gets a channel of its own, and the name stays short however long the root is:
  // in a runtime folder of 14 bytes the channel has 14 + 10 + 16 = 40.
  const QByteArray root = QCryptographicHash::hash(Paths::UserRoot().toUtf8(), QCryptographicHash::Sha256).toHex();
  const QString channel = dir + QStringLiteral("/korvane4-") + QString::fromLatin1(root.left(16));
  // The folder must be tested by itself, because the channel built from an empty one is not empty.
  if (dir.isEmpty() || QFile::encodeName(channel).size() > MaxSocketPath) {
    TErrProcess::LogText(QStringLiteral("没有可用的私有文件夹来建立程序实例的通道"));
    return QString();
  }
  return channel;
}

// ---- start ------------------------------------------------------------------------------------

QList<quint16> TSingleInstance::MessagesFor(const QString &argument)
{
  // Restore comes first because HandOver takes its answer as the result of the whole. An argument
  // with another extension yields nothing more.
  QList<quint16> messages{InstanceMsg::Restore};
  if (argument.endsWith(QStringLiteral(".kv4"), Qt::CaseInsensitive))
    messages << InstanceMsg::OpenBook;
  else if (argument.endsWith(QStringLiteral(".kf4"), Qt::CaseInsensitive))
    messages << InstanceMsg::InstallTheme;
  return messages;
}

InstanceClient::Result TSingleInstance::HandOver(const QString &argument, int timeoutMs)
{
  const QDeadlineTimer deadline(timeoutMs);
  // The receiver has another working folder: a relative path is made whole here.
  const QString path = argument.isEmpty() ? QString() : QFileInfo(argument).absoluteFilePath();
  InstanceClient::Result first = InstanceClient::Result::Failed;
  for (const quint16 message : MessagesFor(argument)) {
    // Each message has its own connection, but all share the time limit; the minimum of 1 ms still
    // gives the last one a try.
    const auto result = InstanceClient::Send(m_channel, message, CarriesPath(message) ? path : QString(),
                                             int(qMax<qint64>(deadline.remainingTime(), 1)));
    if (message == InstanceMsg::Restore) {
      // Later answers are not returned: a refused file still counts as handed over. If Restore is
      // not taken, the path is not sent, so a repeated attempt by Start does not hand it over
      // twice.
      first = result;
      if (result != InstanceClient::Result::Taken)
        break;
    }
  }
  return first;
}

TSingleInstance::Outcome TSingleInstance::Start(bool onlyOneInstance, const QString &argument,
                                                TInstanceServer *server, int timeoutMs, int endingWaitMs)
{
  if (m_channel.isEmpty())
    return Outcome::Independent;
  QDeadlineTimer deadline(timeoutMs);
  bool waitingForEnd = false;
  // A start without argument that may run beside others contacts nobody, yet it tries the lock, so
  // as to serve later starts if it is the first.
  const bool handOver = onlyOneInstance || !argument.isEmpty();
  for (;;) {
    switch (m_lock.TryLock()) {
    case TInstanceLock::Locked:
      if (server->Listen(m_channel))
        return Outcome::Primary;
      // Released so that a later start can become the primary one instead of meeting a holder that
      // does not listen.
      m_lock.Unlock();
      return Outcome::Independent;
    case TInstanceLock::Error:
      TErrProcess::LogText(QStringLiteral("程序实例的锁文件无法使用：%1.lock").arg(m_channel));
      return Outcome::Independent;
    case TInstanceLock::Busy:
      break;
    }
    if (!handOver)
      return Outcome::Independent;
    // The instance that holds the lock may not listen yet, or may just have ended: try
    // both again until the time is up.
    const auto result = HandOver(argument, int(qMax<qint64>(deadline.remainingTime(), 1)));
    // A refusal ends the wait as well, as it proves that the running instance answers.
    if (result == InstanceClient::Result::Taken || result == InstanceClient::Result::Refused)
      return Outcome::HandedOver;
    // The running instance is ending: its lock is taken once it is gone.
    if (result == InstanceClient::Result::Ending && !waitingForEnd) {
      // Set once, or every further "ending" would push the deadline on. With timeoutMs 1000,
      // endingWaitMs 5000 and the first such answer after 200 ms, the wait ends at about 5200 ms.
      waitingForEnd = true;
      deadline = QDeadlineTimer(endingWaitMs);
    }
    // Tested after the attempt, so lock and channel are tried at least once however short the
    // time.
    if (deadline.hasExpired()) {
      TErrProcess::LogText(QStringLiteral("正在运行的程序实例没有应答：%1").arg(m_channel));
      return Outcome::Failed;
    }
    // Keeps the loop from spinning when connecting fails at once.
    QThread::msleep(20);
  }
}
