#pragma once
// The new and open book dialog ("新建/打开账薄"): a new book in the data folder, one of the
// data folder's books, a book file from anywhere ("打开其它账薄"), or the deletion of a
// book of the data folder. OpenOrCreateBook shows it until a book is open or the user
// cancels.

#include "BookRec.h"
#include "DialogForm.h"

class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class TBook;

class TOpenBookFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TOpenBookFm(TBook &book, QWidget *parent = nullptr);

  // Rebuilds the list from the data folder; the default book is selected.
  void FillList();
  void UpdateButtons();
  void BtnOkClick();
  // A file picked by "打开其它账薄" (or the test in its place); true when taken (the
  // dialog then closes with OK).
  bool TakeOtherFile(const QString &file);
  // "删除" on the selected book; true when it was deleted.
  bool DeleteSelected();

  // Set when the dialog closes with OK.
  QString OtherFile;   // the book chosen by "打开其它账薄"
  QString ChosenBook;  // "打开账薄": the selected book's path; "新建账薄": the new name

  QRadioButton *r1;
  QRadioButton *r2;
  QLineEdit *edBookName;
  QLineEdit *edPath;
  QListWidget *lbBookList;
  QPushButton *BtnOk;
  QPushButton *BtnCancel;
  QPushButton *btnDel;
  QPushButton *btnOthers;
  TBookRecList BookRecs;

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ListMenu(const QPoint &pos);
  TBook &m_book;
};

void OpenOrCreateBook();
