/*
 * Lays out four buttons and turns their clicks into page moves and callbacks. A Back or Next move
 * asks the form first, then changes the page, sets the buttons for the new index, stores the page
 * name and fires OnPageChange last, so the handler sees the finished state. FFinished decides both
 * the caption of Next and what a click on it does, so the two are changed together. SetPageIndex
 * takes the same path without asking.
 */
#include "WizardBar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// Button face (244, 244, 240), hot-track frame (255, 199, 60), focus frame (106, 141, 244).
const char ButtonStyle[] =
  "QPushButton { background: rgb(244,244,240); border: 1px solid rgb(160,160,160); border-radius: 2px; }"
  "QPushButton:hover { border: 2px solid rgb(255,199,60); }"
  "QPushButton:focus { border: 1px solid rgb(106,141,244); }"
  "QPushButton:disabled { color: rgb(160,160,160); }";

QPushButton *BarButton(QWidget *parent, const char *name, const QString &caption)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setFixedSize(75, 23);
  b->setStyleSheet(QString::fromLatin1(ButtonStyle));
  // In a QDialog push buttons are auto-default unless told otherwise, and Enter would then click
  // one of them.
  b->setAutoDefault(false);
  return b;
}
}

TWizardCtrl::TWizardCtrl(QWidget *parent)
  : QWidget(parent),
    FCaptionOfHelp(QStringLiteral("帮助")),
    FCaptionOfBack(QStringLiteral("< 上一步")),
    FCaptionOfNext(QStringLiteral("下一步 >")),
    FCaptionOfFinish(QStringLiteral("完成")),
    FCaptionOfCancel(QStringLiteral("取消"))
{
  setFixedHeight(BarHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FBack = BarButton(this, "BackButton", FCaptionOfBack);
  FNext = BarButton(this, "NextButton", FCaptionOfNext);
  FCancel = BarButton(this, "CancelButton", FCaptionOfCancel);
  FHelp = BarButton(this, "HelpButton", FCaptionOfHelp);
  setTabOrder(FBack, FNext);
  setTabOrder(FNext, FCancel);
  setTabOrder(FCancel, FHelp);
  connect(FBack, &QPushButton::clicked, this, [this] { BackClick(); });
  connect(FNext, &QPushButton::clicked, this, [this] { NextClick(); });
  // The callback member is read at the click, not here, so the form may assign or replace it after
  // the bar is built.
  connect(FCancel, &QPushButton::clicked, this, [this] { Fire(OnCancelClick); });
  connect(FHelp, &QPushButton::clicked, this, [this] { Fire(OnHelpClick); });
  // LayOut fetches this layout with layout(), so it must exist before the call.
  new QHBoxLayout(this);
  LayOut();
  ShowPlain();
}

void TWizardCtrl::Fire(const std::function<void()> &event)
{
  if (event)
    event();
}

void TWizardCtrl::LayOut()
{
  // All four sit on the bottom edge: Cancel 10 pixels from the right, Next and Back
  // each 10 pixels further left; Help at the left edge or 10 pixels left of Back.
  auto *row = static_cast<QHBoxLayout *>(layout());
  // Deleting a layout item leaves its button alive, so the same four buttons can be added again in
  // the new order.
  while (row->count() > 0)
    delete row->takeAt(0);
  // With the bar 48 high, a bottom margin of 7 puts the 23 pixel buttons at y = 18 to 40, clear of
  // the two lines at the top.
  row->setContentsMargins(10, 0, 10, 7);
  row->setSpacing(10);
  if (FHelpLeftAlign)
    row->addWidget(FHelp, 0, Qt::AlignBottom);
  row->addStretch(1);
  if (!FHelpLeftAlign)
    row->addWidget(FHelp, 0, Qt::AlignBottom);
  for (QPushButton *b : {FBack, FNext, FCancel})
    row->addWidget(b, 0, Qt::AlignBottom);
  FHelp->setVisible(FHelpVisible);
}

void TWizardCtrl::paintEvent(QPaintEvent *event)
{
  QWidget::paintEvent(event);
  QPainter p(this);
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(0, 0, width() - 1, 0);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(0, 1, width() - 1, 1);
}

void TWizardCtrl::SetCaptionOfHelp(const QString &caption)
{
  FCaptionOfHelp = caption;
  FHelp->setText(caption);
}

void TWizardCtrl::SetCaptionOfBack(const QString &caption)
{
  FCaptionOfBack = caption;
  FBack->setText(caption);
}

void TWizardCtrl::SetCaptionOfNext(const QString &caption)
{
  FCaptionOfNext = caption;
  if (!FFinished)
    FNext->setText(caption);
}

void TWizardCtrl::SetCaptionOfFinish(const QString &caption)
{
  FCaptionOfFinish = caption;
  if (FFinished)
    FNext->setText(caption);
}

void TWizardCtrl::SetCaptionOfCancel(const QString &caption)
{
  FCaptionOfCancel = caption;
  FCancel->setText(caption);
}

void TWizardCtrl::SetFinished(bool on)
{
  // The next page move works out the finished state again, so a finish set early on a middle page
  // lasts only until then.
  if (!on || !FNoteBook)
    return;
  FFinished = true;
  FNext->setText(FCaptionOfFinish);
}

void TWizardCtrl::SetHelpLeftAlign(bool on)
{
  if (FHelpLeftAlign == on)
    return;
  FHelpLeftAlign = on;
  LayOut();
}

void TWizardCtrl::SetHelpVisible(bool on)
{
  FHelpVisible = on;
  FHelp->setVisible(on);
}

void TWizardCtrl::SetNoteBook(QStackedWidget *noteBook)
{
  // Without this, the end of a book that was replaced earlier would turn the bar plain while it
  // drives another one.
  if (FNoteBook)
    disconnect(FNoteBook, &QObject::destroyed, this, nullptr);
  FNoteBook = noteBook;
  if (!noteBook) {
    FPageName.clear();
    ShowPlain();
    return;
  }
  connect(noteBook, &QObject::destroyed, this, [this] {
    FPageName.clear();
    ShowPlain();
  });
  RefreshPageName();
  UpdateButtons();
}

int TWizardCtrl::PageIndex() const
{
  return FNoteBook ? FNoteBook->currentIndex() : -1;
}

void TWizardCtrl::SetPageIndex(int index)
{
  // This range test also ends NextPage: on the last of 3 pages it asks for index 3, which is
  // ignored, and OnPageChange does not fire.
  if (!FNoteBook || index < 0 || index >= FNoteBook->count() || index == FNoteBook->currentIndex())
    return;
  FNoteBook->setCurrentIndex(index);
  UpdateButtonsFor(index);
  RefreshPageName();
  Fire(OnPageChange);
}

void TWizardCtrl::UpdateButtons()
{
  if (FNoteBook)
    UpdateButtonsFor(FNoteBook->currentIndex());
}

// Needs a page book; callers test for one first. With 3 pages, index 0 gives Back off and Next,
// index 1 gives Back on and Next, index 2 gives Back on and Finish. A single page is both first
// and last, so it has its own case: Back off and Finish.
void TWizardCtrl::UpdateButtonsFor(int index)
{
  const int count = FNoteBook->count();
  if (count == 1) {
    FBack->setEnabled(false);
    FNext->setEnabled(true);
    FNext->setText(FCaptionOfFinish);
    FFinished = true;
  } else if (index == count - 1) {
    FBack->setEnabled(true);
    FNext->setEnabled(true);
    FNext->setText(FCaptionOfFinish);
    FFinished = true;
  } else {
    FBack->setEnabled(index > 0);
    FNext->setEnabled(true);
    FNext->setText(FCaptionOfNext);
    FFinished = false;
  }
}

// The state without a page book: Next counts as finished, so a click on it goes straight to
// OnFinishClick.
void TWizardCtrl::ShowPlain()
{
  FBack->setEnabled(true);
  FNext->setEnabled(true);
  FNext->setText(FCaptionOfFinish);
  FFinished = true;
}

// The name is a copy taken when the book is set and after the bar's own moves.
void TWizardCtrl::RefreshPageName()
{
  QWidget *page = FNoteBook ? FNoteBook->currentWidget() : nullptr;
  FPageName = page ? page->objectName() : QString();
}

void TWizardCtrl::BackClick()
{
  if (!FNoteBook) {
    // A plain bar has no page to move, so the form is told of the click and its answer is not
    // used.
    bool allow = true;
    if (OnBackClick)
      OnBackClick(allow);
    return;
  }
  const int index = FNoteBook->currentIndex();
  if (index <= 0)
    return;
  bool allow = true;
  if (OnBackClick)
    OnBackClick(allow);
  // The handler may have destroyed or removed the page book. FNoteBook is a QPointer and is null
  // after either, so it is tested again before use.
  if (!allow || !FNoteBook)
    return;
  FNoteBook->setCurrentIndex(index - 1);
  FNext->setEnabled(true);
  UpdateButtonsFor(index - 1);
  FNext->setText(FCaptionOfNext);
  FFinished = false;
  RefreshPageName();
  Fire(OnPageChange);
}

void TWizardCtrl::NextClick()
{
  // Tested before the page book, so Finish also works on a plain bar and on a middle page after
  // SetFinished. OnNextClick is not asked on this path.
  if (FFinished) {
    Fire(OnFinishClick);
    return;
  }
  if (!FNoteBook)
    return;
  const int index = FNoteBook->currentIndex();
  if (index >= FNoteBook->count() - 1)
    return;
  bool allow = true;
  if (OnNextClick)
    OnNextClick(allow);
  if (!allow || !FNoteBook)
    return;
  FNoteBook->setCurrentIndex(index + 1);
  FBack->setEnabled(true);
  UpdateButtonsFor(index + 1);
  RefreshPageName();
  Fire(OnPageChange);
}
