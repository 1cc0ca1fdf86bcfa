#pragma once
// The restore dialog ("账薄恢复"): the backups of the backup folder, one of which (or any
// backup file chosen with "恢复其它账薄...") replaces the open book. The book file is
// replaced only by a complete, checked copy; whatever fails, the user keeps a book.

#include "BookRec.h"
#include "OkCancelDialog.h"

class QListWidget;
class TBook;

class TRestoreBookFm : public TOkCancelDialogFm {
  Q_OBJECT
public:
  explicit TRestoreBookFm(TBook &book, QWidget *parent = nullptr);

  // Lists the backups of the backup folder; the first is selected.
  void FillList();
  // Restores backup over the open book; true when the restored book is open.
  bool RestoreFile(const QString &backup);
  void UpdateButtons();

  QLineEdit *edPath;
  QListWidget *lbBookList;
  QPushButton *BtnRestore;
  QPushButton *btnOther;
  TBookRecList BookRecs;

protected:
  void showEvent(QShowEvent *event) override;

private:
  TBook &m_book;
};

void ShowRestoreDialog();
