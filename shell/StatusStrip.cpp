/*
 * Draws a three-panel status bar and drives the reminder check from the event loop's idle moments.
 * AboutToBlock asks CheckWanted whether there is work and queues RunIdleCheck, which goes through
 * IdleCheck to ReminderCheck; that one works on the reminder object and starts or stops the blink
 * timer. Blink and StopBlink both paint through SetRemindLook, which also records the glyph shown.
 * Outside work is reached through the hooks, and each may be left empty because it is tested
 * before it is called.
 */
#include "StatusStrip.h"

#include "ChildForm.h"

#include "BusinessUT.h"
#include "Clock.h"
#include "ErrProcess.h"
#include "PlanningServices.h"
#include "Remind.h"
#include "sdUtils.h"

#include <QAbstractEventDispatcher>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <exception>
#include <stdexcept>

namespace {

constexpr int kGlyphSize = 16;

// The strip's glyphs: 0 the diary, 1 the calendar, ImageQuiet and ImageLit the bell.
QPixmap Glyph(int image)
{
  QPixmap pm(kGlyphSize, kGlyphSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (image) {
  case 0:  // a note book with lines
    p.setPen(QColor(70, 90, 140));
    p.setBrush(QColor(250, 246, 225));
    p.drawRect(QRectF(3.5, 1.5, 10, 13));
    for (int y = 5; y <= 11; y += 3)
      p.drawLine(QPointF(5.5, y + 0.5), QPointF(11.5, y + 0.5));
    break;
  case 1:  // a calendar sheet
    p.setPen(QColor(70, 90, 140));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 12));
    p.fillRect(QRectF(2, 3, 12, 3), QColor(200, 60, 50));
    for (int x = 4; x <= 11; x += 3)
      for (int y = 8; y <= 12; y += 3)
        p.fillRect(QRectF(x, y, 2, 2), QColor(70, 90, 140));
    break;
  default: {  // the bell: grey when quiet, amber when lit
    const bool lit = image == TStatusStrip::ImageLit;
    QPainterPath bell;
    bell.moveTo(3, 12);
    bell.cubicTo(4.5, 10, 3.5, 3, 8, 3);
    bell.cubicTo(12.5, 3, 11.5, 10, 13, 12);
    bell.closeSubpath();
    p.setPen(lit ? QColor(170, 100, 0) : QColor(110, 110, 110));
    p.setBrush(lit ? QColor(255, 190, 40) : QColor(200, 200, 200));
    p.drawPath(bell);
    p.drawEllipse(QRectF(6.5, 12, 3, 3));
    break;
  }
  }
  return pm;
}

bool SameClass(const QString &a, const char *b)
{
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

TStatusStrip::TStatusStrip(TStatusStripHooks hooks, QWidget *parent) : QStatusBar(parent), m_hooks(std::move(hooks))
{
  setObjectName(QStringLiteral("RzStatusBar"));
  setSizeGripEnabled(false);
  m_panels[0] = AddPanel(QStringLiteral("RzGlyphStatus1"), QStringLiteral("日记"));
  m_panels[1] = AddPanel(QStringLiteral("RzGlyphStatus2"), QStringLiteral("近期提醒"));
  m_panels[2] = AddPanel(QStringLiteral("RzGlyphStatus3"), QStringLiteral("财务日历"));
  m_panels[0]->setIcon(Glyph(0));
  m_panels[2]->setIcon(Glyph(1));
  // Must follow the AddPanel calls: the look is applied through RemindPanel(), which is null until
  // m_panels[1] is set.
  SetRemindLook(ImageQuiet, palette().color(QPalette::WindowText));

  connect(m_panels[0], &QToolButton::clicked, this, [] { PlanningServices::EditDiaryOfDate(Clock::Today()); });
  connect(m_panels[1], &QToolButton::clicked, this, [this] {
    if (m_hooks.ShowChild)
      m_hooks.ShowChild(QLatin1String(RecentRemindsClass));
  });
  connect(m_panels[2], &QToolButton::clicked, this, [this] {
    if (m_hooks.ShowChild)
      m_hooks.ShowChild(QLatin1String(CalendarClass));
  });

  UpdatePanelStates();
  m_remindTimer.setInterval(BlinkMs);
  connect(&m_remindTimer, &QTimer::timeout, this, &TStatusStrip::Blink);
  // The dispatcher is null when the thread has none yet; the strip then works, but no idle moment
  // starts a check.
  if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TStatusStrip::AboutToBlock);
}

TStatusStrip::~TStatusStrip() = default;

// Takes a snapshot: a dialog or window class registered later enables its panel only when this is
// called again.
void TStatusStrip::UpdatePanelStates()
{
  m_panels[0]->setEnabled(bool(PlanningServices::Installed().EditDiaryOfDate));
  m_panels[1]->setEnabled(WindowClasses::CanOpen(QLatin1String(RecentRemindsClass)));
  m_panels[2]->setEnabled(WindowClasses::CanOpen(QLatin1String(CalendarClass)));
}

QToolButton *TStatusStrip::AddPanel(const QString &name, const QString &caption)
{
  auto *panel = new QToolButton(this);
  panel->setObjectName(name);
  panel->setText(caption);
  panel->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  panel->setAutoRaise(true);
  panel->setIconSize(QSize(kGlyphSize, kGlyphSize));
  panel->setFocusPolicy(Qt::NoFocus);
  addWidget(panel);
  return panel;
}

void TStatusStrip::SetRemindLook(int image, const QColor &color)
{
  m_remindImage = image;
  QToolButton *panel = RemindPanel();
  panel->setIcon(Glyph(image));
  QPalette pal = panel->palette();
  pal.setColor(QPalette::ButtonText, color);
  pal.setColor(QPalette::WindowText, color);
  panel->setPalette(pal);
}

// Resets the look as well as the timer, since a blink may stop on the red or the lit half.
void TStatusStrip::StopBlink()
{
  m_remindTimer.stop();
  SetRemindLook(ImageQuiet, palette().color(QPalette::WindowText));
}

// Toggles on the recorded glyph. Starting the timer paints nothing, so from the quiet look the
// first tick at 500 ms shows lit and gray, the next at 1000 ms quiet and red.
void TStatusStrip::Blink()
{
  if (m_remindImage == ImageLit)
    SetRemindLook(ImageQuiet, Qt::red);
  else
    SetRemindLook(ImageLit, Qt::gray);
}

void TStatusStrip::ReminderCheck()
{
  if (!m_hooks.BookOpen || !m_hooks.BookOpen() || !m_hooks.CurrentClass)
    return;
  const QString current = m_hooks.CurrentClass();
  if (current.isEmpty())
    return;
  TReminder *reminder = Reminder();
  if (SameClass(current, RecentRemindsClass)) {
    if (reminder)
      reminder->SetSeen(true);
    StopBlink();
    return;
  }
  if (!reminder || reminder->Stamp() == DataVersion())
    return;
  const TAlertAction action = reminder->IdleCheck(false);
  // Sound, start and stop are acted on separately; the stop comes last, so it wins over a start in
  // the same answer.
  if (action.PlaySound && m_hooks.PlayEventSound)
    m_hooks.PlayEventSound(ReminderSoundEvent);
  if (action.StartBlink && !m_remindTimer.isActive())
    m_remindTimer.start();
  if (action.StopBlink)
    StopBlink();
}

void TStatusStrip::IdleCheck()
{
  if (m_hooks.Idle)
    m_hooks.Idle();
  if (!m_idleCheckOn)
    return;
  try {
    ReminderCheck();
  } catch (const std::exception &e) {
    // Switched off before the throw, so the message box that RunIdleCheck opens cannot lead to
    // another check through its own event loop.
    m_idleCheckOn = false;
    throw std::runtime_error(e.what());
  }
}

// Mirrors the conditions of ReminderCheck and must be changed together with it: an answer of true
// for a check that then does nothing would queue a new one at each idle moment and keep the loop
// awake.
bool TStatusStrip::CheckWanted() const
{
  if (!m_idleCheckOn || !m_hooks.BookOpen || !m_hooks.CurrentClass || !m_hooks.BookOpen())
    return false;
  const QString current = m_hooks.CurrentClass();
  if (current.isEmpty())
    return false;
  const TReminder *reminder = Reminder();
  // The timer is tested besides the glyph because the red half of the blink also uses ImageQuiet.
  if (SameClass(current, RecentRemindsClass))
    return m_remindTimer.isActive() || m_remindImage != ImageQuiet || (reminder && !reminder->Seen());
  return reminder && reminder->Stamp() != DataVersion();
}

// Qt has no idle event: the moment the event loop is about to wait is the idle moment.
// The check itself runs from the queue, never inside the dispatcher's signal, and is only
// queued when it has something to do, so an idle program stays asleep.
void TStatusStrip::AboutToBlock()
{
  // Runs at each idle moment, and once more in IdleCheck when a check was queued, so the hook has
  // to be cheap and bear repetition.
  if (m_hooks.Idle)
    m_hooks.Idle();
  if (m_checkQueued || !CheckWanted())
    return;
  m_checkQueued = true;
  QTimer::singleShot(0, this, &TStatusStrip::RunIdleCheck);
}

void TStatusStrip::RunIdleCheck()
{
  m_checkQueued = false;
  try {
    IdleCheck();
  } catch (const std::exception &e) {
    // What the application's handler does with an exception: log it and show it once.
    TErrProcess::LogException(e, QStringLiteral("idle reminder check"));
    ShowMsg(QString::fromUtf8(e.what()), QString(), MB::ICONWARNING);
  }
}

void TStatusStrip::resizeEvent(QResizeEvent *event)
{
  QStatusBar::resizeEvent(event);
  LayoutPanels();
}

// The fixed widths from LayoutPanels would otherwise count as the minimum, and a widened window
// could not be narrowed again.
QSize TStatusStrip::minimumSizeHint() const
{
  return QSize(0, QStatusBar::minimumSizeHint().height());
}

// Integer division: a width of 304 gives a third of 101 and panels of 97; below 12 the subtraction
// would go negative, so qMax holds it at 0.
void TStatusStrip::LayoutPanels()
{
  const int third = width() / 3;
  for (QToolButton *panel : m_panels)
    panel->setFixedWidth(qMax(0, third - 4));
}
