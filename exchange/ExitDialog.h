#pragma once
// The exit question ("退出"): back up and exit, exit directly, or stay, with the date of
// the open book's newest backup. The backing up itself is done by the main window once
// the book is closed, and the old backups are pruned only after the new one is made.

#include "DialogForm.h"

class QLabel;
class QPushButton;
class TBook;
enum class TExitAnswer;

class TExitDialogFm : public TDialogForm {
  Q_OBJECT
public:
  // book: the program's book object (none: no book open).
  // The result of "直接退出" (Accepted is "备份后退出", Rejected "取消").
  static constexpr int Yes = 2;

  explicit TExitDialogFm(const TBook *book, QWidget *parent = nullptr);

  // "上次备份日期：" and the newest backup's date, "(未知)" when there is none (or it is
  // older than 1949-10-01); empty without an open book.
  static QString LastBackupText(const TBook *book);

  QLabel *lblLastBackupInfo;
  QPushButton *btnBackup;
  QPushButton *btnClose;
  QPushButton *btnAbort;
};

// Shows the exit dialog ("备份后退出" only when canBackUp) and answers the choice.
TExitAnswer ConfirmExit(bool canBackUp);
