#pragma once
// The backup dialog ("账薄备份"): a book file and the backup file to write (the book's
// dated backup name at first). It stays open for further backups.

#include "OkCancelDialog.h"

class TBook;

class TBackupBookFm : public TOkCancelDialogFm {
  Q_OBJECT
public:
  explicit TBackupBookFm(TBook &book, QWidget *parent = nullptr);

  // A source picked by "浏览...": refused when missing or a working snapshot; else it
  // is taken and the target follows it. True when taken.
  bool TakeBrowsedSource(const QString &file);
  // "备份"; true when a backup was written.
  bool BtnOkClick();
  void UpdateOk();

  QLineEdit *edSBookName;
  QPushButton *BtnSBrowse;
  QLineEdit *edDBookName;
  QPushButton *BtnDBrowse;

private:
  void SetSource(const QString &path);
  TBook &m_book;
};

void ShowBackupDialog();
