/*
 * Edits the diary of one day in a modal dialog and writes it back to the book. ShowNote loads a
 * page and keeps its day in m_shown and its row in m_noteID, -1 meaning that the book has no note
 * for the page yet. Moving the date runs DateChanged, which saves the page through SavePage before
 * it loads the next one. m_changed records that a note was written or deleted, and EditDiaryNote
 * hands it to the caller. Size, place and memo colour come from the settings in the constructor
 * and go back in the destructor.
 */
#include "EditDiaryFm.h"

#include "ColorEdit.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "KVIniFile.h"
#include "Prompt.h"
#include "Refusal.h"
#include "SettingUT.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include <climits>

namespace {
const QString kDiarySection = QStringLiteral("TEditDiaryFm");
constexpr int kWidth = 520, kHeight = 380;

QString DiaryCaption() { return QStringLiteral("日记"); }

// The memo keeps at most MemoMax characters, however the text arrives.
void LimitLength(QPlainTextEdit *memo, int max)
{
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, max] {
    const QString text = memo->toPlainText();
    // Setting the cut text below emits textChanged again; the nested call finds exactly max
    // characters and ends here. Without this test the handler would call itself without end.
    if (text.size() <= max)
      return;
    QTextCursor cursor = memo->textCursor();
    // The surplus is cut from the end of the text, wherever it was typed or pasted: 16390
    // characters lose their last 6. Position max is then the end of the text, a valid place for
    // the cursor.
    memo->setPlainText(text.left(max));
    cursor.setPosition(max);
    memo->setTextCursor(cursor);
  });
}
}  // namespace

TEditDiaryFm::TEditDiaryFm(QWidget *parent) : TDialogForm(parent)
{
  setObjectName(QStringLiteral("EditDiaryFm"));
  setWindowTitle(DiaryCaption());
  auto *body = new QVBoxLayout;
  body->setContentsMargins(12, 12, 12, 12);
  auto *dateRow = new QHBoxLayout;
  RzDTEDate = new TKVDatetimePicker(pnlDlgClient);
  RzDTEDate->setObjectName(QStringLiteral("RzDTEDate"));
  dateRow->addWidget(new QLabel(QStringLiteral("请输入"), pnlDlgClient));
  dateRow->addWidget(RzDTEDate);
  dateRow->addWidget(new QLabel(QStringLiteral("日的日记。"), pnlDlgClient));
  dateRow->addStretch(1);
  // The memo's colour: kept in the settings, its chooser not shown.
  lblColor = new QLabel(QStringLiteral("颜色:"), pnlDlgClient);
  RzColorEdit = new TKVColorEdit(pnlDlgClient);
  RzColorEdit->setObjectName(QStringLiteral("RzColorEdit"));
  dateRow->addWidget(lblColor);
  dateRow->addWidget(RzColorEdit);
  lblColor->hide();
  RzColorEdit->hide();
  body->addLayout(dateRow);
  RzMemo = new QPlainTextEdit(pnlDlgClient);
  RzMemo->setObjectName(QStringLiteral("RzMemo"));
  RzMemo->setTabChangesFocus(false);
  RzMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LimitLength(RzMemo, MemoMax);
  body->addWidget(RzMemo, 1);
  auto *buttons = new QHBoxLayout;
  RzBtnHelp = DialogFields::Button(QStringLiteral("帮助"), "RzBtnHelp", pnlDlgClient);
  RzBtnDeleteNote = DialogFields::Button(QStringLiteral("删除日记"), "RzBtnDeleteNote", pnlDlgClient);
  RzBtnSave = DialogFields::Button(QStringLiteral("确定"), "RzBtnSave", pnlDlgClient);
  RzBtnCancel = DialogFields::Button(QStringLiteral("取消"), "RzBtnCancel", pnlDlgClient);
  SetButtonKind(RzBtnHelp, TDlgButton::Help);
  SetButtonKind(RzBtnDeleteNote, TDlgButton::None);
  SetButtonKind(RzBtnSave, TDlgButton::Ok);
  SetButtonKind(RzBtnCancel, TDlgButton::Cancel);
  buttons->addWidget(RzBtnHelp);
  buttons->addStretch(1);
  buttons->addWidget(RzBtnDeleteNote);
  buttons->addWidget(RzBtnSave);
  buttons->addWidget(RzBtnCancel);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);

  connect(RzBtnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
  connect(RzBtnDeleteNote, &QPushButton::clicked, this, [this] { DeleteClick(); });
  // Text typed on the current page is dropped, but pages saved by moving the date are already in
  // the book, so the result is still Accepted after such a save.
  connect(RzBtnCancel, &QPushButton::clicked, this, [this] { done(m_changed ? Accepted : Rejected); });
  // A date picked from the calendar or stepped arrives whole; a date being typed counts
  // once it is written out in full or the field is left.
  connect(RzDTEDate, &QLineEdit::textChanged, this, [this](const QString &text) {
    const QDate date = RzDTEDate->date();
    if (date.isValid() && text == date.toString(QStringLiteral("yyyy-MM-dd")))
      DateChanged();
  });
  // Leaving the field after a picked date calls DateChanged a second time; it returns at once
  // because m_shown already is that day.
  connect(RzDTEDate, &QLineEdit::editingFinished, this, [this] { DateChanged(); });

  connect(RzColorEdit, &TKVColorEdit::colorChanged, this, [this] { ShowMemoColor(); });
  // Called once by hand so that the memo has the chooser's colour even when there are no settings
  // and the constructor returns early below.
  ShowMemoColor();

  SetResizable(true);
  setMinimumSize(401, 301);
  TSettings *settings = Settings();
  if (!settings) {
    resize(kWidth, kHeight);
    return;
  }
  const TKVIniFile &ini = settings->IniFile();
  RzColorEdit->SetColor(ini.ReadColor(kDiarySection, QStringLiteral("Color"), RzColorEdit->Color()));
  // The size and place kept, within the screen: a size beyond it is the screen's, a
  // place that would leave part of the dialog off the screen moves it back on.
  const QRect screen =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const int keptWidth = ini.ReadInteger(kDiarySection, QStringLiteral("Width"), kWidth);
  const int keptHeight = ini.ReadInteger(kDiarySection, QStringLiteral("Height"), kHeight);
  // qMax keeps the upper bound from falling under the lower one on a tiny screen, as qBound needs.
  // On a screen 1920 wide a kept width of 3000 becomes 1920, and one of 100 becomes 401.
  resize(qBound(401, keptWidth, qMax(401, screen.width())), qBound(301, keptHeight, qMax(301, screen.height())));
  const int left = ini.ReadInteger(kDiarySection, QStringLiteral("Left"), INT_MIN);
  const int top = ini.ReadInteger(kDiarySection, QStringLiteral("Top"), INT_MIN);
  // INT_MIN marks a value that was never kept; unless both are there, the dialog is not moved.
  // QRect's right() is left + width - 1, hence the + 1: with a screen from 0 to 1919 and a dialog
  // 520 wide, the largest left is 1400.
  if (left != INT_MIN && top != INT_MIN)
    move(qBound(screen.left(), left, qMax(screen.left(), screen.right() + 1 - width())),
         qBound(screen.top(), top, qMax(screen.top(), screen.bottom() + 1 - height())));
}

void TEditDiaryFm::ShowMemoColor()
{
  QPalette palette = RzMemo->palette();
  palette.setColor(QPalette::Base, RzColorEdit->QtColor());
  RzMemo->setPalette(palette);
}

// Runs however the dialog was closed, so a cancelled dialog keeps its size and place too. The
// child widgets still exist here; the base destructor deletes them afterwards.
TEditDiaryFm::~TEditDiaryFm()
{
  if (TSettings *settings = Settings()) {
    TKVIniFile &ini = settings->IniFile();
    ini.WriteColor(kDiarySection, QStringLiteral("Color"), RzColorEdit->Color());
    ini.WriteInteger(kDiarySection, QStringLiteral("Width"), width());
    ini.WriteInteger(kDiarySection, QStringLiteral("Height"), height());
    ini.WriteInteger(kDiarySection, QStringLiteral("Top"), y());
    ini.WriteInteger(kDiarySection, QStringLiteral("Left"), x());
  }
}

// The page is reset before loading, so a note that fails to load leaves a blank page with m_noteID
// -1, which SavePage would write as a new note.
void TEditDiaryFm::ShowNote(int noteID, const QDate &date)
{
  m_shown = date;
  m_noteID = -1;
  m_note.Clear();
  RzMemo->clear();
  if (noteID > 0 && m_note.Load(noteID)) {
    m_noteID = noteID;
    RzMemo->setPlainText(m_note.Content);
  }
  // Without the blocker the new text could run DateChanged from inside a page switch.
  const QSignalBlocker quiet(RzDTEDate);
  RzDTEDate->setDate(date);
}

void TEditDiaryFm::showEvent(QShowEvent *event)
{
  TDialogForm::showEvent(event);
  RzMemo->setFocus();
}

// Text with no note adds one, text with a note updates it, a blank page with a note deletes it,
// and a blank page without one writes nothing and counts as success. Spaces and line breaks alone
// are blank, but text that is saved keeps its outer spaces.
bool TEditDiaryFm::SavePage()
{
  Refusal::Clear();
  // A new note is dated midnight of the shown day, not of the date field, which may already hold
  // the next day when DateChanged calls.
  if (m_noteID <= 0) {
    m_note.Clear();
    m_note.TheDate = QDateTime(m_shown, QTime(0, 0));
  }
  const QString text = RzMemo->toPlainText();
  if (!text.trimmed().isEmpty()) {
    m_note.Content = text;
    if (!m_note.Save()) {
      const QString why = Refusal::Why();
      return Refuse(QStringLiteral("日记没有保存到账本（写入失败）") + (why.isEmpty() ? QString() : u'：' + why), RzMemo);
    }
    // Taking over the id makes a later save of this page update the same note instead of adding a
    // second.
    m_noteID = m_note.ID;
    m_changed = true;
  } else if (m_noteID > 0) {
    if (!m_note.Delete())
      return Refuse(QStringLiteral("日记没有从账本删除（写入失败），请检查后再试。"), RzMemo);
    m_noteID = -1;
    m_changed = true;
  }
  return true;
}

bool TEditDiaryFm::DateChanged()
{
  const QDate date = RzDTEDate->date();
  // True here means that there is nothing to switch, also for an unfinished date; SaveClick
  // therefore tests the field itself first.
  if (!date.isValid() || date == m_shown || !RzDTEDate->HasValidDate())
    return true;
  if (!SavePage()) {
    // The page stays on its day with what was typed.
    const QSignalBlocker quiet(RzDTEDate);
    RzDTEDate->setDate(m_shown);
    return false;
  }
  ShowNote(FindDiaryId(date), date);
  return true;
}

void TEditDiaryFm::SaveClick()
{
  if (!RzDTEDate->HasValidDate()) {
    Refuse(QStringLiteral("请输入日期！"), RzDTEDate);
    return;
  }
  // DateChanged comes first so that the text goes to the day it was typed for; SavePage then
  // writes the page now shown. A refusal by either keeps the dialog open.
  if (DateChanged() && SavePage())
    done(Accepted);
}

void TEditDiaryFm::DeleteClick()
{
  if (Prompt::Ask({QStringLiteral("您是否确定要删除该日记？"), DiaryCaption(), MB::YESNO | MB::ICONQUESTION}) != ID::YES)
    return;
  // A page without a note in the book has nothing to delete; the dialog just closes and its text
  // is dropped.
  if (m_noteID > 0) {
    if (!m_note.Delete()) {
      Refuse(QStringLiteral("日记没有从账本删除（写入失败），请检查后再试。"));
      return;
    }
    m_noteID = -1;
    m_changed = true;
  }
  done(m_changed ? Accepted : Rejected);
}

int FindDiaryId(const QDate &date)
{
  const QList<TDiaryNote> notes = TDayList::Diaries(QDateTime(date, QTime(0, 0)), QDateTime(date, QTime(23, 59, 59)));
  return notes.isEmpty() ? -1 : notes.first().ID;
}

bool EditDiaryNote(int noteID, const QDate &date)
{
  TEditDiaryFm dlg;
  dlg.ShowNote(noteID, date);
  dlg.exec();
  // Changed is asked rather than exec's result, so a page saved before the dialog was closed in
  // some other way than by its buttons still counts.
  return dlg.Changed();
}

bool EditDiaryOfDate(const QDate &date) { return EditDiaryNote(FindDiaryId(date), date); }
