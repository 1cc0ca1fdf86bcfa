#pragma once
// "日记": the diary page of one day. Moving the date saves the page of the day shown
// before and shows the page of the new day; a page emptied (or left blank) deletes the
// day's note. The dialog keeps one note per day: the first note of the date.
// A note that cannot be written keeps the dialog open with its text and the reason.

#include "DialogForm.h"
#include "Diary.h"

#include <QDate>

class QLabel;
class QPlainTextEdit;
class TKVColorEdit;
class QPushButton;
class TKVDatetimePicker;

class TEditDiaryFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TEditDiaryFm(QWidget *parent = nullptr);
  ~TEditDiaryFm() override;

  // Shows the note id (none when 0 or less) of date.
  void ShowNote(int noteID, const QDate &date);
  // Whether a note was saved or deleted while the dialog was open.
  bool Changed() const { return m_changed; }

  TKVDatetimePicker *RzDTEDate;
  QPlainTextEdit *RzMemo;
  QPushButton *RzBtnSave;
  QPushButton *RzBtnDeleteNote;
  QPushButton *RzBtnCancel;
  QPushButton *RzBtnHelp;
  // The memo's background colour (setting "Color"); the chooser is not shown.
  QLabel *lblColor;
  TKVColorEdit *RzColorEdit;

  static constexpr int MemoMax = 16384;

protected:
  void showEvent(QShowEvent *event) override;

private:
  // Writes the memo as the note of the shown day: saved when it has text, deleted when
  // it is blank. False (the user told why) when the write failed.
  bool SavePage();
  // The date field moved to another day: the shown page saved, the new day's shown.
  // False when the shown page could not be written (it stays).
  bool DateChanged();
  void SaveClick();
  void ShowMemoColor();
  void DeleteClick();

  TDiary m_note;
  int m_noteID = -1;
  QDate m_shown;
  bool m_changed = false;
};

// The id of the first note of date, -1 when it has none.
int FindDiaryId(const QDate &date);
// The dialog on a note (id 0 or less: none yet) of date; true when something was saved
// or deleted.
bool EditDiaryNote(int noteID, const QDate &date);
// The dialog on the note of date.
bool EditDiaryOfDate(const QDate &date);
