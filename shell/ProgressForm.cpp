#include "ProgressForm.h"

#include "FileWork.h"
#include "KvMessages.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPointer<TProgressForm> g_progress;
const QString kStepIndent = QStringLiteral("  ");
}

TProgressForm *TProgressForm::Instance()
{
  return g_progress.data();
}

TProgressForm::TProgressForm(bool cancellable)
  : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("ProgressForm"));
  setWindowTitle(QStringLiteral("ProGressFM"));
  setAttribute(Qt::WA_DeleteOnClose);
  // A window that can be cancelled takes the keyboard (Escape) and keeps the other
  // windows from input; the plain one leaves the focus where it is.
  setAttribute(Qt::WA_ShowWithoutActivating, !cancellable);
  if (cancellable)
    setWindowModality(Qt::ApplicationModal);
  setFixedSize(359, cancellable ? 64 : 53);
  auto *frame = new QVBoxLayout(this);
  frame->setContentsMargins(6, 4, 6, 6);
  frame->setSpacing(3);
  m_step = new QLabel(kStepIndent + QStringLiteral("正在处理数据..."), this);
  m_bar = new QProgressBar(this);
  m_bar->setTextVisible(false);
  m_bar->setRange(0, 100);
  m_bar->setValue(0);
  frame->addWidget(m_step);
  if (cancellable) {
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
      m_cancelled = true;
      m_cancel->setEnabled(false);
      SetStep(QStringLiteral("正在取消..."));
    });
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel);
    frame->addLayout(row);
  } else {
    frame->addWidget(m_bar);
  }
  // Borderless: a thin line of its own keeps it apart from the window below.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("TProgressForm { border: 1px solid #7f7f7f; background: palette(window); }"));
  if (const QScreen *screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

QString TProgressForm::StepText() const
{
  return m_step->text();
}

int TProgressForm::Total() const
{
  return m_bar->maximum();
}

int TProgressForm::Done() const
{
  return m_bar->value();
}

void TProgressForm::SetProgress(int total, int done)
{
  m_bar->setRange(0, qMax(total, 0));
  m_bar->setValue(qBound(0, done, m_bar->maximum()));
}

void TProgressForm::SetStep(const QString &text)
{
  m_step->setText(kStepIndent + text);
}

bool TProgressForm::Cancellable() const
{
  return m_cancel != nullptr;
}

void TProgressForm::keyPressEvent(QKeyEvent *event)
{
  if (m_cancel && m_cancel->isEnabled() && event->key() == Qt::Key_Escape) {
    m_cancel->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TProgressForm::StepIt()
{
  m_bar->setValue(qMin(m_bar->value() + 1, m_bar->maximum()));
}

void TProgressForm::SetTotal(int total)
{
  if (total > 0)
    SetProgress(total, m_bar->value());
}

bool TProgressForm::event(QEvent *event)
{
  if (TKvMessage *m = AsKvMessage(event)) {
    if (m->Msg() == KvMsg::ImportStep) {
      StepIt();
      return true;
    }
    if (m->Msg() == KvMsg::ImportTotal) {
      SetTotal(int(m->WParam));
      return true;
    }
  }
  return QWidget::event(event);
}

void ShowProgress(int total, int done, const QString &text)
{
  if (done == total) {
    CloseProgress();
    return;
  }
  if (!g_progress) {
    g_progress = new TProgressForm(false);
    g_progress->show();
  }
  g_progress->raise();
  g_progress->SetProgress(total, done);
  if (!text.isEmpty() && !g_progress->Cancelled())
    g_progress->SetStep(text);
  // A click or key of the user must not start something else while the operation is
  // half done: the plain window lets only its own paint and layout events run, the one
  // that can be cancelled is modal and takes the click on "取消".
  QCoreApplication::processEvents(g_progress->Cancellable() ? QEventLoop::AllEvents
                                                            : QEventLoop::ExcludeUserInputEvents);
}

void ShowCancellableProgress(int total, int done, const QString &text)
{
  if (g_progress && !g_progress->Cancellable())
    CloseProgress();
  if (!g_progress && done != total) {
    g_progress = new TProgressForm(true);
    g_progress->show();
    g_progress->activateWindow();
  }
  ShowProgress(total, done, text);
}

bool ProgressCancelled()
{
  return g_progress && g_progress->Cancelled();
}

void CloseProgress()
{
  // Deleted at once: the operation that ends may be followed by a modal box at once.
  delete g_progress.data();
}

bool ForwardProgressMessage(int msg, qintptr wParam)
{
  if (msg != KvMsg::ImportStep && msg != KvMsg::ImportTotal)
    return false;
  if (TProgressForm *form = TProgressForm::Instance())
    SendKvMessage(form, msg, wParam);
  return true;
}

void WaitForWork(const std::function<bool(int ms)> &waitFor, const TFileWorkProgress &progress,
                 const std::function<void(int permille)> &show)
{
  while (!waitFor(30)) {
    // Short of the whole: a full bar closes the progress window.
    show(progress.Total() > 0 ? qMin(int(progress.Share() * 1000), 999) : -1);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void WaitInProgressForm(const QString &text, const std::function<bool(int ms)> &waitFor,
                        const TFileWorkProgress &progress)
{
  if (waitFor(150))
    return;
  ShowProgress(1000, 0, text);
  WaitForWork(waitFor, progress, [](int permille) { ShowProgress(1000, qMax(permille, 0)); });
  CloseProgress();
}
