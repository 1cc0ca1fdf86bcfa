#pragma once
// The main window's status strip: three glyph panels, "日记" (today's diary note),
// "近期提醒" (the recent reminders) and "财务日历" (the financial calendar), each a third
// of the strip's width. A click opens the diary of today, the recent-reminders window
// or the financial calendar, none of which is built yet: the click opens nothing.
//
// While the program is idle and a book is shown with a current child window, the strip
// asks the book's reminder object whether anything new is due; the check only runs when
// the data version moved since the last one. When something new is found, "近期提醒"
// blinks (every BlinkMs its glyph and font colour swap) and the reminder sound plays,
// unless the reminders are snoozed for today. Opening the recent-reminders window, or a
// later check that finds nothing, stops the blink. A check that raises is reported once
// and switches the idle check off for the rest of the run.

#include "WindowClasses.h"

#include <QStatusBar>
#include <QTimer>
#include <functional>

class QToolButton;

struct TStatusStripHooks {
  // A book is shown.
  std::function<bool()> BookOpen;
  // The registered class name of the current child window, empty for none.
  std::function<QString()> CurrentClass;
  // Opens a child window by class name (object 0).
  std::function<void(const QString &className)> ShowChild;
  // Plays the sound of a program event (2: a reminder is due); none plays nothing.
  std::function<void(int event)> PlayEventSound;
  // Runs whenever the program turns idle (the main window hides its centred message).
  std::function<void()> Idle;
};

class TStatusStrip : public QStatusBar {
  Q_OBJECT
public:
  static constexpr int BlinkMs = 500;
  // The glyphs of "近期提醒": quiet and lit.
  static constexpr int ImageQuiet = 10;
  static constexpr int ImageLit = 11;
  static constexpr int ReminderSoundEvent = 2;
  static constexpr const char *RecentRemindsClass = WindowClass::RecentReminds;
  static constexpr const char *CalendarClass = WindowClass::FinancialCalendar;

  explicit TStatusStrip(TStatusStripHooks hooks, QWidget *parent = nullptr);
  ~TStatusStrip() override;

  QToolButton *DiaryPanel() const { return m_panels[0]; }
  QToolButton *RemindPanel() const { return m_panels[1]; }
  QToolButton *CalendarPanel() const { return m_panels[2]; }
  QTimer &RemindTimer() { return m_remindTimer; }
  // Each panel enabled while what it opens is there (the diary dialog, the reminders
  // and calendar windows), disabled and greyed otherwise.
  void UpdatePanelStates();
  int RemindImage() const { return m_remindImage; }
  // The idle check is on; a failing check turns it off for the rest of the run.
  bool IdleCheckOn() const { return m_idleCheckOn; }

  // The idle work: the Idle hook, then the reminder check while it is on. A failing
  // check turns it off and raises std::runtime_error with the failure's message.
  void IdleCheck();
  void ReminderCheck();
  // One tick of the blink.
  void Blink();

protected:
  void resizeEvent(QResizeEvent *event) override;
  // The panels take their widths from the strip, so they set no minimum of the window.
  QSize minimumSizeHint() const override;

private:
  QToolButton *AddPanel(const QString &name, const QString &caption);
  void SetRemindLook(int image, const QColor &color);
  void StopBlink();
  // Whether an idle moment has reminder work to do (cheap: no query).
  bool CheckWanted() const;
  void AboutToBlock();
  void RunIdleCheck();
  void LayoutPanels();

  TStatusStripHooks m_hooks;
  QToolButton *m_panels[3] = {};
  QTimer m_remindTimer;
  int m_remindImage = ImageQuiet;
  bool m_idleCheckOn = true;
  bool m_checkQueued = false;
};
