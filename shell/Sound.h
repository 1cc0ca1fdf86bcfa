#pragma once
// Event sounds. Each of four program events (start, exit, a recorded transaction, a due
// reminder) has a choice: enabled or not, and one of ten wave files shipped in the
// sounds folder. The choices are the user key's value "SoundItem" in the settings store:
// 32 bytes, four pairs of 32-bit little-endian integers (enabled 1/0, sound number 0-9)
// in the order of the rows of the settings dialog, kept as 64 hexadecimal digits.
//
// Sounds play through libcanberra. A machine without a sound device, a missing file, a
// disabled event or a player that fails give silence, never a message.

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

struct TSoundItem {
  qint32 Enabled = 0;  // 1 plays
  qint32 Number = 0;   // 0-9; anything else plays nothing
  bool operator==(const TSoundItem &) const = default;
};
// The rows: 0 start, 1 exit, 2 recording a transaction, 3 reminder.
using TSoundItems = std::array<TSoundItem, 4>;

// Where sounds go: the libcanberra player, or a test's.
class ISoundOutput {
public:
  virtual ~ISoundOutput() = default;
  // Whether the machine has a sound output device.
  virtual bool HasDevice() = 0;
  // Plays a wave file; with wait, returns when it ended (or after a few seconds).
  // Failures are silent.
  virtual void Play(const QString &file, bool wait) = 0;
};

namespace EventSound {
// The events PlayEventSound knows.
enum : int { Start = 0, Recorded = 1, Reminder = 2, Exit = 4 };
constexpr int RowCount = 4;
constexpr int SoundCount = 10;
inline constexpr char ValueName[] = "SoundItem";

TSoundItems Defaults();
// The row of an event's choice; -1 for an event that has none.
int RowOfEvent(int event);
// "程序启动", "程序退出", "记录收支", "事务提醒"; empty outside 0-3.
QString EventText(int row);
// The file ("Normal_Startup.wav") and the dialog's name ("开始") of a sound; empty
// outside 0-9.
QString FileOf(int number);
QString NameOf(int number);
// The shipped sounds folder, with a trailing '/'.
QString Folder();
// The file of a sound number when it exists; empty otherwise.
QString ExistingFile(int number);

// The 32 bytes of four pairs, and back: none unless exactly 32 bytes.
QByteArray Encode(const TSoundItems &items);
std::optional<TSoundItems> Decode(const QByteArray &bytes);

// The stored value: none when it is missing or cannot be read (no settings object, not
// 64 hexadecimal digits).
bool Stored();
std::optional<TSoundItems> Read();
// False when it could not be written (no settings object, a full disk).
bool Write(const TSoundItems &items);
// The choices to play by: the stored ones; when the value is missing or damaged the
// defaults are written and read again (the defaults when that fails too).
TSoundItems Load();

// The output in use: the installed one, else the libcanberra player of the run.
ISoundOutput &Output();
// Installs an output (not owned); nullptr restores the libcanberra player.
void SetOutput(ISoundOutput *output);
// The libcanberra player of the run.
ISoundOutput &CanberraOutput();

// Plays a sound by number when its file exists; nothing else happens.
void PlayNumber(int number, bool wait);
}

// Plays the sound chosen for a program event (EventSound::Start, Recorded, Reminder,
// Exit), without waiting; any other event plays nothing.
void PlayEventSound(int event);
