/*
 * Turns a program event into a sound: PlayEventSound maps the event to a row, loads that row's
 * choice and passes the wave file's path to the current output. Choices travel between the
 * settings store and TSoundItems as hex text, through Encode and Decode. The libcanberra context
 * is created on first use and shared by later plays. A mutex guards only the state of a waited
 * play, which the library's thread also touches; the context, its failure flag and g_output have
 * no lock.
 */
#include "Sound.h"

#include "Paths.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QFileInfo>
#include <QtEndian>
#include <canberra.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

struct TSoundFile {
  const char *file, *name;
};
// The index here is the sound number kept in the settings, so reordering entries changes what
// stored choices play.
constexpr TSoundFile kSounds[EventSound::SoundCount] = {
    {"Normal_Startup.wav", "开始"},   {"Normal_CashReg.wav", "自动提款机"}, {"Normal_Reminder.wav", "波浪"},
    {"Normal_WinSwitch.wav", "打字"}, {"Normal_ShutDown.wav", "关闭"},      {"Cool_Startup.wav", "散步"},
    {"Cool_CashReg.wav", "照相机"},   {"Cool_Reminder.wav", "啊喔!"},       {"Cool_WinSwitch.wav", "扔东西"},
    {"Cool_ShutDown.wav", "钢琴"},
};
constexpr const char *kEventTexts[EventSound::RowCount] = {"程序启动", "程序退出", "记录收支", "事务提醒"};
constexpr int kBytes = EventSound::RowCount * 8;
// How long a waiting play waits at most.
constexpr auto kWaitLimit = std::chrono::seconds(5);

// A waiting play's state, shared with libcanberra's thread, which frees its reference
// when the sound ended.
struct TPlayDone {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
};

// Runs on libcanberra's thread. Deleting state drops only the callback's reference; a caller still
// waiting holds its own.
void PlayEnded(ca_context *, uint32_t, int, void *userdata)
{
  auto *state = static_cast<std::shared_ptr<TPlayDone> *>(userdata);
  {
    std::lock_guard<std::mutex> guard((*state)->lock);
    (*state)->done = true;
  }
  (*state)->ended.notify_all();
  delete state;
}

// The libcanberra player: one context for the run, opened at the first sound; a context
// that cannot be made is not tried again.
class TCanberraOutput : public ISoundOutput {
public:
  ~TCanberraOutput() override
  {
    if (m_context)
      ca_context_destroy(m_context);
  }

  bool HasDevice() override { return HasSoundCard(); }

  void Play(const QString &file, bool wait) override
  {
    ca_context *context = Context();
    if (!context)
      return;
    ca_proplist *props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS)
      return;
    ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, QFile::encodeName(file).constData());
    // Keeps the sample out of the sound server's cache, so each play reads the file.
    ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
    const uint32_t id = ++m_lastId;
    if (!wait) {
      ca_context_play_full(context, id, props, nullptr, nullptr);
    } else {
      auto state = std::make_shared<TPlayDone>();
      // The callback takes a plain pointer, so it gets a heap-allocated shared_ptr of its own. The
      // state thus outlives this call when the wait times out before the callback runs.
      auto *held = new std::shared_ptr<TPlayDone>(state);
      if (ca_context_play_full(context, id, props, PlayEnded, held) != CA_SUCCESS) {
        delete held;  // no callback follows a failed start
      } else {
        std::unique_lock<std::mutex> guard(state->lock);
        // The predicate covers a sound that ended before the wait began, as well as spurious
        // wake-ups.
        if (!state->ended.wait_for(guard, kWaitLimit, [&] { return state->done; })) {
          // Cancelling can run PlayEnded, which takes this same lock; holding it here could
          // deadlock.
          guard.unlock();
          ca_context_cancel(context, id);
        }
      }
    }
    ca_proplist_destroy(props);
  }

private:
  ca_context *Context()
  {
    // After a failure m_context is null, so this returns null at once and plays stay silent.
    if (m_context || m_failed)
      return m_context;
    if (ca_context_create(&m_context) != CA_SUCCESS) {
      m_context = nullptr;
      m_failed = true;
      return nullptr;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Korvane", CA_PROP_APPLICATION_ID,
                            "org.korvane.Korvane", nullptr);
    if (ca_context_open(m_context) != CA_SUCCESS) {
      ca_context_destroy(m_context);
      m_context = nullptr;
      m_failed = true;
    }
    return m_context;
  }

  ca_context *m_context = nullptr;
  bool m_failed = false;
  uint32_t m_lastId = 0;
};

ISoundOutput *g_output = nullptr;

TKVRegistry *UserKey()
{
  TSettings *s = Settings();
  if (!s)
    return nullptr;
  TKVRegistry &r = s->Registry();
  // The registry object belongs to the settings and is shared, so it may be closed or under
  // another root by now.
  if (!r.KeyOpen() || r.RootKey() != TKVRegistry::HKEY_CURRENT_USER)
    r.OpenAppKey(TKVRegistry::HKEY_CURRENT_USER);
  return &r;
}

const QString kValue = QString::fromLatin1(EventSound::ValueName);

bool IsHexDigit(QChar c)
{
  const char16_t u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

namespace EventSound {

// By row: start plays sound 0, exit 4, recording 1 and reminder 7.
TSoundItems Defaults() { return {{{1, 0}, {1, 4}, {1, 1}, {1, 7}}}; }

// Event codes are not row numbers: Exit is 4 but uses row 1, while Recorded is 1 but uses row 2.
int RowOfEvent(int event)
{
  switch (event) {
  case Start: return 0;
  case Exit: return 1;
  case Recorded: return 2;
  case Reminder: return 3;
  default: return -1;
  }
}

QString EventText(int row)
{
  return row >= 0 && row < RowCount ? QString::fromUtf8(kEventTexts[row]) : QString();
}

QString FileOf(int number)
{
  return number >= 0 && number < SoundCount ? QString::fromLatin1(kSounds[number].file) : QString();
}

QString NameOf(int number)
{
  return number >= 0 && number < SoundCount ? QString::fromUtf8(kSounds[number].name) : QString();
}

QString Folder() { return Paths::DataPath(QStringLiteral("sounds/")); }

QString ExistingFile(int number)
{
  const QString name = FileOf(number);
  if (name.isEmpty())
    return QString();
  const QString path = Folder() + name;
  return QFileInfo(path).isFile() ? path : QString();
}

QByteArray Encode(const TSoundItems &items)
{
  QByteArray bytes(kBytes, '\0');
  char *p = bytes.data();
  for (const TSoundItem &item : items) {
    // The pair {1, 4} becomes 01 00 00 00 04 00 00 00, stored as "0100000004000000".
    qToLittleEndian<qint32>(item.Enabled, p);
    qToLittleEndian<qint32>(item.Number, p + 4);
    p += 8;
  }
  return bytes;
}

std::optional<TSoundItems> Decode(const QByteArray &bytes)
{
  // The exact size keeps the reads below in bounds: the last one covers bytes 28 to 31.
  if (bytes.size() != kBytes)
    return std::nullopt;
  TSoundItems items;
  const char *p = bytes.constData();
  for (TSoundItem &item : items) {
    item.Enabled = qFromLittleEndian<qint32>(p);
    item.Number = qFromLittleEndian<qint32>(p + 4);
    p += 8;
  }
  return items;
}

bool Stored()
{
  TKVRegistry *key = UserKey();
  return key && key->ValueExists(kValue);
}

std::optional<TSoundItems> Read()
{
  TKVRegistry *key = UserKey();
  if (!key)
    return std::nullopt;
  const QString text = key->ReadString(kValue).trimmed();
  if (text.size() != 2 * kBytes)
    return std::nullopt;
  // QByteArray::fromHex skips invalid characters instead of failing, so damaged text must be
  // caught here. Number ranges are not checked; a stored 12 is read as it stands and FileOf then
  // yields no file.
  for (QChar c : text)
    if (!IsHexDigit(c))
      return std::nullopt;
  return Decode(QByteArray::fromHex(text.toLatin1()));
}

bool Write(const TSoundItems &items)
{
  TKVRegistry *key = UserKey();
  return key && key->WriteString(kValue, QString::fromLatin1(Encode(items).toHex().toUpper()));
}

TSoundItems Load()
{
  if (const auto items = Read())
    return *items;
  Write(Defaults());
  return Read().value_or(Defaults());
}

ISoundOutput &CanberraOutput()
{
  static TCanberraOutput output;
  return output;
}

ISoundOutput &Output() { return g_output ? *g_output : CanberraOutput(); }

// The output is not owned: it must stay alive until another one or nullptr is installed.
void SetOutput(ISoundOutput *output) { g_output = output; }

void PlayNumber(int number, bool wait)
{
  const QString file = ExistingFile(number);
  if (!file.isEmpty())
    Output().Play(file, wait);
}

} // namespace EventSound

void PlayEventSound(int event)
{
  using namespace EventSound;
  const int row = RowOfEvent(event);
  // Checked before Load, which may write the defaults, so a machine without a device leaves the
  // settings untouched.
  if (row < 0 || !Output().HasDevice())
    return;
  const TSoundItem item = Load()[row];
  if (item.Enabled != 1)
    return;
  PlayNumber(item.Number, false);
}
