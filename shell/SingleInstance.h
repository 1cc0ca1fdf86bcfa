#pragma once
// One running instance per user, and the hand-over of a second start to it.
//
// The first instance takes an exclusive lock (flock) on "<channel>.lock" and listens on
// the local socket "<channel>". The kernel drops the lock when the process ends, so a
// socket file left by a killed instance is removed by the next instance that takes the
// lock. Channels live in a folder only the user can enter (XDG_RUNTIME_DIR when it is
// private, else /tmp/korvane4-<uid>, made with mode 0700 and checked); the socket file
// has mode 0600, and both ends check the other end's user id (SO_PEERCRED): a peer of
// another user is dropped before anything is read or answered.
//
// A second start that finds the lock held hands its messages over and ends: 0x1400
// (restore), then 0x1401 with a ".kv4" path or 0x1414 with a ".kf4" path (letter case
// of the extension ignored). Paths travel whole, in the file system's encoding, made
// absolute by the sender. The running instance checks every path it is given (see
// CheckHandedPath), logs and refuses what fails, answers the sender, and only then,
// from its event loop, calls its handlers: the sender never waits for a book to open.
//
// Frames: "KV4I", message number (16 bits), payload length (32 bits, at most
// MaxPayload), payload; all big-endian. The answer to 0x1412 (which book is open here)
// is a frame of the same kind holding the path, empty when no book is open; every other
// request is answered with one byte: 'A' taken, 'R' refused, 'E' ending.
//
// An instance whose window is gone and which finishes its last file work (saving,
// backing up or compacting the book) answers every request with 'E' from a thread of
// its own: the second start then waits for it to end (at most EndingWaitMs) and starts
// in its place, rather than finding no answer and ending too.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace InstanceMsg {
enum : quint16 { Restore = 0x1400, OpenBook = 0x1401, WhichBook = 0x1412, InstallTheme = 0x1414 };
}

// Whether a path handed over by another instance may be acted on: a non-empty absolute
// path of an existing regular file (a link to one counts) whose name ends with
// extension (".kv4" or ".kf4", letter case ignored). Empty when it may; else why not.
QString CheckHandedPath(const QString &path, const QString &extension);

// The exclusive lock of a channel, held while this object lives.
class TInstanceLock {
public:
  explicit TInstanceLock(const QString &file);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock &) = delete;
  TInstanceLock &operator=(const TInstanceLock &) = delete;
  enum State { Locked, Busy, Error };
  // Locked also when held already; Busy when another process holds it.
  State TryLock();
  void Unlock();
  bool Held() const { return m_fd >= 0; }

private:
  QString m_file;
  int m_fd = -1;
};

// The running instance's end of the channel.
class TInstanceServer : public QObject {
  Q_OBJECT
public:
  struct Handlers {
    std::function<void()> Restore;
    std::function<void(const QString &book)> OpenBook;
    std::function<void(const QString &package)> InstallTheme;
    std::function<QString()> OpenBookPath;  // the book open here, empty for none
  };
  static constexpr quint32 MaxPayload = 1u << 20;
  static constexpr int IdleTimeoutMs = 10000;

  // peerUid: the user whose peers are served (this process's user; tests give another).
  explicit TInstanceServer(const Handlers &handlers, QObject *parent = nullptr);
  TInstanceServer(const Handlers &handlers, uint peerUid, QObject *parent = nullptr);
  ~TInstanceServer() override;

  // Removes a socket file of that name (call only while holding the channel's lock) and
  // listens; false, logged, when it cannot.
  bool Listen(const QString &channel);
  QString Channel() const;
  // From now on every request is answered "ending", from a thread of its own, and no
  // handler runs again. Call only while holding the channel's lock.
  void AnswerEnding();

private:
  class EndingAnswerer;
  std::unique_ptr<EndingAnswerer> m_ending;
  void Accept();
  void Read(QLocalSocket *socket);
  void Handle(QLocalSocket *socket, quint16 message, const QString &path);

  Handlers m_handlers;
  uint m_peerUid;
  QLocalServer *m_server;
};

namespace InstanceClient {
enum class Result { Taken, Refused, Ending, NoInstance, Failed };
// Sends one message (with a path for 0x1401 and 0x1414) and waits up to timeoutMs for
// the answer. NoInstance when nothing listens on the channel.
Result Send(const QString &channel, quint16 message, const QString &path, int timeoutMs);
// Asks the running instance which book it has open; false when it did not answer.
bool AskOpenBook(const QString &channel, QString &path, int timeoutMs);
}

// The channel of this user and program (its per-user root is part of the name, so
// programs run with different roots do not meet); empty, logged, when no private folder
// can be had.
QString DefaultInstanceChannel();
// The private folder of the channels: made when missing, with mode 0700; empty when it
// cannot be made or is not this user's own private folder.
QString PrivateChannelDir();
// Whether path is a folder of this user (not a link) that no one else may enter; with
// narrow, a folder of this user with wider rights is narrowed first.
bool IsPrivateDir(const QString &path, bool narrow = true);

// The start of an instance: takes the channel, or hands over to the instance that holds
// it.
class TSingleInstance {
public:
  enum class Outcome { Primary, HandedOver, Independent, Failed };
  static constexpr int HandOverTimeoutMs = 10000;
  // How long a start waits for an instance that answered "ending" to end.
  static constexpr int EndingWaitMs = 120000;

  explicit TSingleInstance(const QString &channel) : m_channel(channel), m_lock(channel + QStringLiteral(".lock")) {}

  // onlyOneInstance: the setting; argument: the first command-line argument (may be
  // empty). Primary: the lock is taken and server listens (server must not be null);
  // HandedOver: another instance took the messages (this start should end);
  // Independent: the setting is off and there is no argument, or the channel could not
  // be used: start without the channel; Failed: the running instance did not answer in
  // time (logged; this start should end, so that there is still one instance). An
  // instance that answers "ending" is waited for up to endingWaitMs, then this start
  // becomes the primary one.
  Outcome Start(bool onlyOneInstance, const QString &argument, TInstanceServer *server,
                int timeoutMs = HandOverTimeoutMs, int endingWaitMs = EndingWaitMs);
  // The messages a second start sends for its argument.
  static QList<quint16> MessagesFor(const QString &argument);

private:
  InstanceClient::Result HandOver(const QString &argument, int timeoutMs);

  QString m_channel;
  TInstanceLock m_lock;
};
