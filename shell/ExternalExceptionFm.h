#pragma once
// The error report window "未知错误": shown when a fault of the program's own code (an
// exception that only a programming error raises) reaches the event loop. It lists what
// the user may send to the help desk: the program and its version, when the fault
// happened, the exception's class and message, the active window and the system. It
// holds nothing of the process's memory, and nothing is sent anywhere.

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <exception>

class QLabel;
class QPlainTextEdit;
class QPushButton;

struct TErrorReport {
  QString ClassName;
  QString Message;
  QString ActiveWindow;  // "class - title" of the current child window; empty when none
  QDateTime When;
  QString System;  // "name [Version major.minor.build]"
};

// The report's lines, in the order the window shows them.
QStringList ErrorReportLines(const TErrorReport &report);
// The running system as the report names it.
QString SystemText();
// Whether e stems from a fault of the program's own code (a checked access out of
// range, a failed cast, memory exhausted and the like) rather than an error the program
// reports to the user as a message.
bool IsProgramFault(const std::exception &e);

class TExternalExceptionFm : public QDialog {
  Q_OBJECT
public:
  explicit TExternalExceptionFm(const TErrorReport &report, QWidget *parent = nullptr);
  QPlainTextEdit *Memo() const { return m_memo; }
  QPushButton *CopyButton() const { return m_copy; }
  QPushButton *CloseButton() const { return m_close; }
  QLabel *MailLabel() const { return m_mail; }
  void CopyToClipboard();

private:
  QPlainTextEdit *m_memo = nullptr;
  QPushButton *m_copy = nullptr;
  QPushButton *m_close = nullptr;
  QLabel *m_mail = nullptr;
};

// Builds the report of e (the exception being handled when e is none) and shows it
// modally over window. activeWindow names the current child window ("" when none). A
// fault while a report is already shown is not shown again (it is only logged by the
// caller), so that a fault in painting cannot stack windows without end.
void ShowExternalException(QWidget *window, const std::exception *e, const QString &activeWindow);
// "class - title" of a child window; empty for none.
QString ActiveWindowText(const QWidget *child);
