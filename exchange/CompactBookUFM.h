#pragma once
// The compaction dialog ("账薄整理"): a book file (the default book at first), compacted
// in place, backed up first when "整理前先备份" is on.

#include "OkCancelDialog.h"

class QCheckBox;
class TBook;

class TCompactBookFm : public TOkCancelDialogFm {
  Q_OBJECT
public:
  explicit TCompactBookFm(TBook &book, QWidget *parent = nullptr);

  // A file picked by "浏览..." (or the test in its place): refused when missing or a
  // working snapshot, else it goes into the path field. True when taken.
  bool TakeBrowsedFile(const QString &file);
  void BtnOkClick();
  void UpdateOk();

  QLineEdit *edBookName;
  QPushButton *BtnBrowse;
  QCheckBox *chkBackup;

private:
  bool BackUpFirst(const QString &path, QString &why);
  TBook &m_book;
};

void ShowCompactDialog();
