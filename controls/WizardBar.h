#pragma once
// The button bar at the bottom of every step-by-step dialog: Help, Back, Next/Finish and
// Cancel. It drives a page book (a QStackedWidget) page by page, asks the form before
// each move, turns Next into Finish on the last page and reports help, cancel, finish
// and every page change. Without a page book it is a plain Back / Finish / Cancel bar.
// The bar itself closes nothing.

#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

class TWizardCtrl : public QWidget {
  Q_OBJECT
public:
  explicit TWizardCtrl(QWidget *parent = nullptr);

  QPushButton *HelpButton() const { return FHelp; }
  QPushButton *BackButton() const { return FBack; }
  QPushButton *NextButton() const { return FNext; }
  QPushButton *CancelButton() const { return FCancel; }

  QString CaptionOfHelp() const { return FCaptionOfHelp; }
  QString CaptionOfBack() const { return FCaptionOfBack; }
  QString CaptionOfNext() const { return FCaptionOfNext; }
  QString CaptionOfFinish() const { return FCaptionOfFinish; }
  QString CaptionOfCancel() const { return FCaptionOfCancel; }
  void SetCaptionOfHelp(const QString &caption);
  void SetCaptionOfBack(const QString &caption);
  // Shown on Next only while the bar is not finished.
  void SetCaptionOfNext(const QString &caption);
  // Shown on Next only while the bar is finished.
  void SetCaptionOfFinish(const QString &caption);
  void SetCaptionOfCancel(const QString &caption);

  bool Finished() const { return FFinished; }
  // Only switching it on has an effect, and only with a page book: Next then finishes.
  void SetFinished(bool on);
  bool HelpLeftAlign() const { return FHelpLeftAlign; }
  void SetHelpLeftAlign(bool on);
  bool HelpVisible() const { return FHelpVisible; }
  void SetHelpVisible(bool on);

  QStackedWidget *NoteBook() const { return FNoteBook; }
  // The page book driven by the bar (none makes it a plain bar); the bar lets go of
  // it when it is destroyed.
  void SetNoteBook(QStackedWidget *noteBook);
  // The page book's page index, -1 without one.
  int PageIndex() const;
  // Moves to a valid page other than the current one without asking the form; fires
  // OnPageChange. Anything else is ignored.
  void SetPageIndex(int index);
  // The object name of the page book's current page; empty without one.
  QString PageName() const { return FPageName; }
  void NextPage() { SetPageIndex(PageIndex() + 1); }
  void UpdateButtons();

  // Asked before a move; clearing allowChange vetoes it.
  std::function<void(bool &allowChange)> OnBackClick;
  std::function<void(bool &allowChange)> OnNextClick;
  std::function<void()> OnFinishClick;
  std::function<void()> OnCancelClick;
  std::function<void()> OnHelpClick;
  std::function<void()> OnPageChange;

  static constexpr int BarHeight = 48;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void BackClick();
  void NextClick();
  void UpdateButtonsFor(int index);
  void ShowPlain();
  void RefreshPageName();
  void LayOut();
  void Fire(const std::function<void()> &event);

  QPushButton *FHelp;
  QPushButton *FBack;
  QPushButton *FNext;
  QPushButton *FCancel;
  QString FCaptionOfHelp;
  QString FCaptionOfBack;
  QString FCaptionOfNext;
  QString FCaptionOfFinish;
  QString FCaptionOfCancel;
  bool FFinished = false;
  bool FHelpLeftAlign = false;
  bool FHelpVisible = true;
  QPointer<QStackedWidget> FNoteBook;
  QString FPageName;
};
