#pragma once
// The one progress window of the program: a borderless, always-on-top strip with the
// current step and a bar, shown while a long operation runs on the main thread. The
// operation drives it through ShowProgress/CloseProgress; progress messages posted to
// the main window (one more part, a new total) reach it too. The book check at opening
// and a register's export use it.
//
// An operation the user may stop shows it through ShowCancellableProgress: the window
// then offers "取消" (the Escape key too) and, while it is up, the program's other
// windows take no input; the operation asks ProgressCancelled at its steps and undoes
// what it had begun.

#include <QWidget>
#include <functional>

class QLabel;
class TFileWorkProgress;
class QProgressBar;
class QPushButton;

class TProgressForm : public QWidget {
  Q_OBJECT
public:
  // The window while one is shown, else none.
  static TProgressForm *Instance();

  QString StepText() const;
  int Total() const;
  int Done() const;
  QLabel *StepLabel() const { return m_step; }
  QProgressBar *Bar() const { return m_bar; }
  // "取消"; none unless the operation may be stopped.
  QPushButton *CancelButton() const { return m_cancel; }
  bool Cancellable() const;
  bool Cancelled() const { return m_cancelled; }

  // One more part complete (the bar stops at its total).
  void StepIt();
  // A new total; 0 or less keeps the old one.
  void SetTotal(int total);

protected:
  bool event(QEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  friend void ShowProgress(int total, int done, const QString &text);
  friend void ShowCancellableProgress(int total, int done, const QString &text);
  explicit TProgressForm(bool cancellable);
  void SetStep(const QString &text);
  void SetProgress(int total, int done);

  QLabel *m_step = nullptr;
  QProgressBar *m_bar = nullptr;
  QPushButton *m_cancel = nullptr;
  bool m_cancelled = false;
};

// Shows progress done of total with text as the step (an empty text keeps the step);
// done equal to total closes the window. Pending paint events run before it returns.
void ShowProgress(int total, int done, const QString &text = QString());
// ShowProgress for an operation the user may stop (see above). A window that is up
// without "取消" is replaced by one with it.
void ShowCancellableProgress(int total, int done, const QString &text = QString());
// Whether the user clicked "取消" on the window shown now; false without a window.
bool ProgressCancelled();
// Closes the progress window when there is one.
void CloseProgress();
// Hands a progress message (one more part, a new total) to the progress window; false
// when msg is not one of them. Without a window the message is dropped.
bool ForwardProgressMessage(int msg, qintptr wParam);

// Waits for work that runs on a thread of its own (the waiter of FileWork): every 30 ms
// show gets the share done in thousandths (-1 while the work has not told its total
// yet) and the windows paint; a key or click of the user waits until the work ended.
// Returns once waitFor answered true.
void WaitForWork(const std::function<bool(int ms)> &waitFor, const TFileWorkProgress &progress,
                 const std::function<void(int permille)> &show);
// The program's waiter of FileWork: the progress window with text and the share done,
// after the first 150 ms.
void WaitInProgressForm(const QString &text, const std::function<bool(int ms)> &waitFor,
                        const TFileWorkProgress &progress);
