/*
 * Lets the user pick an integer key from a list of marked-up texts, in an edit or over a grid
 * cell. Both controls call RunPopup, which lets the owner refill the items, adds the none entry,
 * shows a modal TDropFM and copies its result, tag and key into a TPick. The tag tells a normal
 * pick from a wish to add an entry or to move on. The pop-up reads the owner's items by reference
 * and by row, so they must stay unchanged while it is open. Callbacks may destroy the owner, hence
 * the guarded pointers around them.
 */
#include "KeyDropDown.h"

#include "ScreenPoint.h"
#include "CalendarPopup.h"
#include "Glyphs.h"
#include "KeyPost.h"
#include "Pinyin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// ---- item texts ------------------------------------------------------------------------------

QColor MarkupColour(const QString &value)
{
  const QString text = value.trimmed();
  bool ok = false;
  const qlonglong number = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
  // Only plain colours: the high byte is zero (others are system colour indexes).
  if (!ok || number < 0 || number > 0xFFFFFF)
    return QColor();
  // The lowest byte is red: $003E7749 gives red 0x49, green 0x77 and blue 0x3E.
  return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

TItemColumns ParseItemText(const QString &text)
{
  TItemColumns out;
  QString body = text;
  const qsizetype grave = body.indexOf(u'`');
  if (grave >= 0) {
    out.Colour = MarkupColour(body.mid(grave + 1));
    out.HasColour = out.Colour.isValid();
    body.truncate(grave);
  }
  // The kinds of separator rank in this order, wherever they stand: a|b,c splits at the comma into
  // a|b and c. Columns of a split text keep their blanks; only a text without separators is
  // trimmed.
  for (QChar separator : {QChar(u','), DicCodeSeparator, QChar(u'|')}) {
    const qsizetype at = body.indexOf(separator);
    if (at >= 0) {
      out.Column1 = body.left(at);
      out.Column2 = body.mid(at + 1);
      return out;
    }
  }
  out.Column1 = body.trimmed();
  return out;
}

QString ItemEditText(const QString &text)
{
  // The code separator is no character to show: the edit shows it as the second
  // column's bar, or as a blank when a "," gave that bar already.
  QString out = DicDisplayText(text);
  const qsizetype separator = out.indexOf(DicCodeSeparator);
  // Decided on the raw text in front of the colour. Writing character 4 as #, the text A,B#C
  // becomes A | B C, while A#B becomes A | B.
  const bool commaBar = text.section(u'`', 0, 0).contains(u',');
  if (separator >= 0)
    out.replace(separator, 1, commaBar ? QStringLiteral(" ") : QStringLiteral(" | "));
  out.replace(DicCodeSeparator, u' ');
  return out;
}

QString ItemHint(const QString &text)
{
  QString hint = ItemEditText(text);
  const qsizetype bar = hint.indexOf(u'|');
  if (bar >= 0)
    hint.remove(bar, 1);
  return hint;
}

namespace {
// Upper-cases ASCII letters only, as the search compares.
QString AsciiUpper(const QString &text)
{
  QString out = text;
  for (QChar &c : out)
    if (c.unicode() < 128)
      c = c.toUpper();
  return out;
}

bool ColumnMatches(const QString &column, const QString &search)
{
  // The search must arrive trimmed and upper-cased, as ItemMatches passes it. The text matches
  // anywhere, the initials only from their start, so no more of them are asked for than the search
  // has characters.
  if (AsciiUpper(column).contains(search))
    return true;
  return Pinyin::Initials(column.trimmed(), int(search.size())).startsWith(search);
}
}

bool ItemMatches(const TItemColumns &item, const QString &search)
{
  const QString wanted = AsciiUpper(search.trimmed());
  if (wanted.isEmpty())
    return true;
  return ColumnMatches(item.Column1, wanted) || ColumnMatches(item.Column2, wanted);
}

bool ItemStartsWith(const TItemColumns &item, QChar c)
{
  const QString wanted = AsciiUpper(QString(c));
  for (const QString &column : {item.Column1, item.Column2})
    if (AsciiUpper(column).startsWith(wanted) || Pinyin::Initials(column, 1).startsWith(wanted))
      return true;
  return false;
}

// ---- the add-new hook ------------------------------------------------------------------------

namespace {
TAddDictionaryItemHook &AddHook()
{
  static TAddDictionaryItemHook hook;
  return hook;
}
}

void SetAddDictionaryItemHook(TAddDictionaryItemHook hook) { AddHook() = std::move(hook); }

int AddDictionaryItem(const QString &entryKind, int id, TKeyListModel &dropDown)
{
  if (!AddHook())
    return 0;
  const int newId = AddHook()(entryKind, id, dropDown);
  return newId > 0 ? newId : 0;
}

TAddNewNotifyEvent AddNewOfKind(const QString &entryKind, TKeyListModel &dropDown, int id)
{
  // The handler copies entryKind and id but holds dropDown by reference, so the list must outlive
  // it. It leaves displayNewText alone, which RunAddNew has preset to true.
  return [entryKind, &dropDown, id](QObject *, int &newId, bool &) {
    newId = AddDictionaryItem(entryKind, id, dropDown);
  };
}

// ---- the pop-up list -------------------------------------------------------------------------

namespace {
// Set by the newest TDropFM and cleared by its destructor; there is no stack, so an earlier window
// does not come back.
TDropFM *ActiveDrop = nullptr;
const QColor HighlightColour(0, 128, 255);
const QColor AddNewColour(244, 244, 240);
constexpr int SearchStripHeight = 25;
constexpr int NewStripHeight = 20;
constexpr int DesignWidth = 211;
constexpr int VisibleRows = 10;
enum TColumn { Data1, Data2, KeyID };
}

// The order matters: the columns are parsed before Filter fills the list, and the height comes
// last because RowHeight measures a listed row. items is kept as a reference and must outlive the
// window.
TDropFM::TDropFM(const TKeyListModel &items, int chosenKey, bool withAddNew, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), FItems(items), FChosenKey(chosenKey)
{
  ActiveDrop = this;
  QFont font(QStringLiteral("SimSun"));
  font.setPixelSize(12);
  setFont(font);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(0);

  FNewStrip = new QWidget(this);
  FNewStrip->setFixedHeight(NewStripHeight);
  auto *newLayout = new QHBoxLayout(FNewStrip);
  newLayout->setContentsMargins(0, 0, 0, 0);
  FNewButton = new QPushButton(QStringLiteral("---新 增---"), FNewStrip);
  FNewButton->setFlat(true);
  FNewButton->setAutoFillBackground(true);
  FNewButton->setFocusPolicy(Qt::NoFocus);
  QPalette buttonPalette = FNewButton->palette();
  buttonPalette.setColor(QPalette::Button, AddNewColour);
  FNewButton->setPalette(buttonPalette);
  newLayout->addWidget(FNewButton);
  FNewStrip->setVisible(withAddNew);
  connect(FNewButton, &QPushButton::clicked, this, [this] {
    FTag = DropTagAddNew;
    accept();
  });
  layout->addWidget(FNewStrip);

  FList = new QTreeWidget(this);
  FList->setColumnCount(3);
  FList->setHeaderHidden(true);
  FList->setRootIsDecorated(false);
  FList->setItemsExpandable(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FList->setFrameShape(QFrame::NoFrame);
  FList->setMouseTracking(true);
  FList->setMinimumHeight(1);  // the window's height sets the rows shown
  FList->setColumnHidden(KeyID, true);
  FList->header()->setStretchLastSection(false);
  FList->header()->setSectionResizeMode(Data1, QHeaderView::Stretch);
  FList->header()->setSectionResizeMode(Data2, QHeaderView::ResizeToContents);
  QPalette listPalette = FList->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    listPalette.setColor(group, QPalette::Highlight, HighlightColour);
    listPalette.setColor(group, QPalette::HighlightedText, Qt::white);
  }
  FList->setPalette(listPalette);
  // Keys arrive at the list itself but mouse events at its viewport, so both need the filter.
  FList->installEventFilter(this);
  FList->viewport()->installEventFilter(this);
  // Hovering and the arrow keys change the current row, and this keeps FChosenKey in step. Filter
  // blocks the signal, so refilling the list does not overwrite the owner's key.
  connect(FList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
    if (current)
      FChosenKey = current->data(KeyID, Qt::DisplayRole).toInt();
  });
  layout->addWidget(FList, 1);

  FSearchStrip = new QWidget(this);
  FSearchStrip->setFixedHeight(SearchStripHeight);
  auto *searchLayout = new QHBoxLayout(FSearchStrip);
  searchLayout->setContentsMargins(2, 1, 2, 1);
  searchLayout->addWidget(new QLabel(QStringLiteral("检索"), FSearchStrip));
  FEdit = new QLineEdit(FSearchStrip);
  FEdit->installEventFilter(this);
  searchLayout->addWidget(FEdit, 1);
  connect(FEdit, &QLineEdit::textChanged, this, &TDropFM::Filter);
  layout->addWidget(FSearchStrip);

  FColumns.reserve(items.Count());
  for (const TKeyItem &item : items.Items())
    FColumns.append(ParseItemText(item.Text));
  Filter(QString());
  resize(DesignWidth, HeightForRows(FList->topLevelItemCount()));
}

TDropFM::~TDropFM()
{
  if (ActiveDrop == this)
    ActiveDrop = nullptr;
}

TDropFM *TDropFM::Active() { return ActiveDrop; }

int TDropFM::RowHeight() const
{
  const int hinted = FList->topLevelItemCount() > 0 ? FList->sizeHintForRow(0) : -1;
  return hinted > 0 ? hinted : FList->fontMetrics().height() + 4;
}

int TDropFM::HeightForRows(int rows) const
{
  // The add-new strip counts also while it is hidden: the list then has room for it.
  const int strips = SearchStripHeight + NewStripHeight + 2;
  // A short list gets one spare row, a long one stops at ten. With rows 16 high, three rows need 4
  // * 16 + 47 = 111 and ten need 162 + 47 = 209.
  const int list = rows < VisibleRows ? (rows + 1) * RowHeight() : VisibleRows * RowHeight() + 2;
  return list + strips;
}

int TDropFM::KeyOfRow(int row) const
{
  const QTreeWidgetItem *item = FList->topLevelItem(row);
  return item ? item->data(KeyID, Qt::DisplayRole).toInt() : -1;
}

// rows holds item indexes, valid for both FColumns and FItems, not positions in the tree. clear()
// deletes the old row objects, and addTopLevelItems hands the new ones over to the list.
void TDropFM::FillList(const QList<int> &rows)
{
  FList->clear();
  bool twoColumns = false;
  QList<QTreeWidgetItem *> made;
  made.reserve(rows.size());
  for (int row : rows) {
    const TItemColumns &columns = FColumns[row];
    auto *item = new QTreeWidgetItem;
    item->setText(Data1, columns.Column1);
    item->setText(Data2, columns.Column2);
    item->setData(KeyID, Qt::DisplayRole, FItems.Item(row).Key);
    item->setTextAlignment(Data2, Qt::AlignRight | Qt::AlignVCenter);
    if (columns.HasColour) {
      item->setForeground(Data1, columns.Colour);
      item->setForeground(Data2, columns.Colour);
    }
    twoColumns = twoColumns || !columns.Column2.isEmpty();
    made.append(item);
  }
  FList->addTopLevelItems(made);
  FList->setColumnHidden(Data2, !twoColumns);
}

void TDropFM::Filter(const QString &search)
{
  QList<int> rows;
  for (int i = 0; i < FColumns.size(); ++i)
    if (ItemMatches(FColumns[i], search))
      rows.append(i);
  // The search moves the focus to the first row without changing the chosen key:
  // Enter in the search box takes the first row itself.
  const QSignalBlocker block(FList);
  FillList(rows);
  if (FList->topLevelItemCount() > 0)
    FList->setCurrentItem(FList->topLevelItem(0));
}

// Must run before the window is shown, because showEvent copies FHint into the search box. When no
// item begins with c, the earlier key stays chosen.
void TDropFM::Preselect(QChar c)
{
  FHint = QString(c);
  FEdit->setPlaceholderText(FHint);
  for (int i = 0; i < FColumns.size(); ++i)
    if (ItemStartsWith(FColumns[i], c)) {
      FChosenKey = FItems.Item(i).Key;
      return;
    }
}

void TDropFM::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FEdit->setFocus();
  // Setting a hint fires textChanged, so Filter has rebuilt the list before the loop looks for the
  // chosen key. Filter leaves FChosenKey alone, and the loop relies on that.
  FEdit->setText(FHint);
  FEdit->end(false);
  // The row of the chosen key, when the search still lists it; else the first row.
  for (int row = 0; row < FList->topLevelItemCount(); ++row)
    if (KeyOfRow(row) == FChosenKey) {
      FList->setCurrentItem(FList->topLevelItem(row));
      break;
    }
}

// With no row left, Enter closes the window as rejected but tagged to move on, so the owner
// restores its key and passes on a Tab.
void TDropFM::EnterInSearch()
{
  FList->setFocus();
  if (FList->topLevelItemCount() == 0) {
    FTag = DropTagMoveOn;
    reject();
    return;
  }
  // A typed search takes the first row, as FChosenKey can still hold the key from before the
  // typing. Without a search the current row counts, which differs from FChosenKey when that key
  // is not listed.
  if (!FEdit->text().trimmed().isEmpty())
    FChosenKey = KeyOfRow(0);
  else if (FList->currentItem())
    FChosenKey = FList->currentItem()->data(KeyID, Qt::DisplayRole).toInt();
  accept();
}

bool TDropFM::SearchKey(QKeyEvent *event)
{
  switch (event->key()) {
  case Qt::Key_Up:
  case Qt::Key_Down: {
    FList->setFocus();
    // An arrow at the end of the list still moves the focus but leaves the row. In an empty list
    // the current row is -1, and the range test stops both directions.
    const int row = FList->currentIndex().row() + (event->key() == Qt::Key_Up ? -1 : 1);
    if (row >= 0 && row < FList->topLevelItemCount())
      FList->setCurrentItem(FList->topLevelItem(row));
    return true;
  }
  case Qt::Key_Return:
  case Qt::Key_Enter:
    EnterInSearch();
    return true;
  default:
    return false;
  }
}

bool TDropFM::ListKey(QKeyEvent *event)
{
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (FList->currentItem())
      accept();
    return true;
  }
  if (key == Qt::Key_Backspace) {
    // The focus stays in the list while the search box changes, and its textChanged refilters the
    // rows.
    FEdit->backspace();
    return true;
  }
  const QString text = event->text();
  if (text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    const char16_t c = text.at(0).unicode();
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'z')) {
      FEdit->insert(text);
      return true;
    }
  }
  return false;
}

// Gets viewport events only, so the position fits itemAt as it is. Moving needs no pressed button
// because the list tracks the mouse, and answering false lets the list handle the event too.
bool TDropFM::ListMouse(QEvent *event)
{
  auto *mouse = static_cast<QMouseEvent *>(event);
  QTreeWidgetItem *item = FList->itemAt(mouse->position().toPoint());
  if (event->type() == QEvent::MouseMove) {
    if (item) {
      FList->setFocus();
      FList->setCurrentItem(item);
    }
    return false;
  }
  if (event->type() == QEvent::MouseButtonPress) {
    FPressedInList = true;
    return false;
  }
  // A release over a row picks it, when the press was made in the list too: the release
  // of the click (or double click) that opened the window picks nothing.
  if (item && FPressedInList) {
    FChosenKey = item->data(KeyID, Qt::DisplayRole).toInt();
    accept();
    return true;
  }
  return false;
}

bool TDropFM::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
      reject();
      return true;
    }
    if (watched == FEdit)
      return SearchKey(key);
    if (watched == FList)
      return ListKey(key);
  }
  if (watched == FList->viewport() && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress
                                       || event->type() == QEvent::MouseButtonRelease))
    return ListMouse(event);
  return QDialog::eventFilter(watched, event);
}

// ---- shared by the edit and the column -------------------------------------------------------

TKeyDropDownBase::TKeyDropDownBase() : FItems(std::make_unique<TKeyListModel>()) {}

// A second call changes nothing, because the entry just added has key 0. An item of the list's own
// with key 0 also keeps the none entry out.
void TKeyDropDownBase::InsertNoneEntry()
{
  if (!AllowNone || FItems->IndexOfKey(0) >= 0)
    return;
  QList<TKeyItem> items = FItems->Items();
  items.prepend({DisplayNoneText + u'`' + QLatin1String(NoneEntryColour), 0});
  FItems->SetItems(items);
}

QString TKeyDropDownBase::TextOfKey(int key) const
{
  const int row = FItems->IndexOfKey(key);
  return row < 0 ? QString() : ItemEditText(FItems->Item(row).Text);
}

TKeyDropDownBase::TPick TKeyDropDownBase::RunPopup(QWidget *owner, const QRect &screenRect, int currentKey,
                                                   QChar search)
{
  QPointer<QWidget> alive(owner);
  if (OnDropDown)
    OnDropDown();
  // OnDropDown may have destroyed the owner. For the edit, owner and this object are one, so no
  // member may be touched then.
  if (!alive)
    return {};
  // Comes after OnDropDown, which may have replaced the items.
  InsertNoneEntry();
  // The owner is the parent, so the pop-up dies with it; the guarded pointer shows that after
  // exec.
  QPointer<TDropFM> drop = new TDropFM(*FItems, currentKey, bool(OnAddNew), owner);
  // Widened before it is placed, since the position is worked out from the size.
  drop->resize(qMax(DesignWidth, screenRect.width()), drop->height());
  if (!search.isNull() && drop->List()->topLevelItemCount() > 0)
    drop->Preselect(search);
  QScreen *screen = QGuiApplication::screenAt(screenRect.center());
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  drop->move(TCalendarPopup::PlaceAgainst(screenRect, drop->size(), screen->availableGeometry()));
  int result = QDialog::Rejected;
  try {
    result = drop->exec();
  } catch (...) {
    // An exception that leaves the event loop counts as a cancel, so the pop-up is still deleted
    // below.
    result = QDialog::Rejected;
  }
  TPick pick;
  if (!alive || !drop)
    return pick;
  pick.Ok = result == QDialog::Accepted;
  // Read even without Ok, since the tag to move on comes with a rejected window.
  pick.Tag = drop->Tag();
  pick.ChosenKey = drop->ChosenKey();
  delete drop;
  return pick;
}

// Both callers test OnAddNew first. The handler can decline by leaving newId at 0 or by clearing
// displayNewText; an exception from it or from the reload also ends as 0, and the callers then set
// no new key.
int TKeyDropDownBase::RunAddNew(QObject *sender)
{
  bool displayNewText = true;
  int newId = 0;
  try {
    OnAddNew(sender, newId, displayNewText);
    if (!displayNewText || newId <= 0)
      return 0;
    if (Dataset)
      LoadFromDataset();
  } catch (...) {
    return 0;
  }
  return newId;
}

void TKeyDropDownBase::LoadFromDataset()
{
  if (!Dataset)
    return;
  TKvQuery query;
  if (!Dataset(query) || !query.Active())
    return;
  // Both fields are checked before the items are touched, so a missing one leaves the old list in
  // place.
  const TField key = query.FindField(KeyField);
  if (!key.IsValid())
    throw EKvError(QStringLiteral("keyfield不存在"));
  const TField text = query.FindField(DispField);
  if (!text.IsValid())
    throw EKvError(QStringLiteral("Dispfield不存在"));
  QList<TKeyItem> items;
  for (query.First(); !query.Eof(); query.Next())
    items.append({text.AsString(), key.AsInteger()});
  FItems->SetItems(items);
  // SetItems replaced the whole list, so the none entry has to go in again.
  InsertNoneEntry();
  DatasetCleared();
}

// ---- TKVDropDownList -------------------------------------------------------------------------

TKVDropDownList::TKVDropDownList(QWidget *parent) : QLineEdit(parent)
{
  setReadOnly(true);
  FDropButton = new QToolButton(this);
  FDropButton->setIcon(QIcon(Glyphs::Operate(16, Qt::black)));
  FDropButton->setCursor(Qt::ArrowCursor);
  FDropButton->setFocusPolicy(Qt::NoFocus);
  FDropButton->setAutoRaise(true);
  connect(FDropButton, &QToolButton::clicked, this, [this] { DropDown(); });
  PlaceDropButton();
}

TKVDropDownList::~TKVDropDownList() = default;

QSize TKVDropDownList::sizeHint() const
{
  QSize hint = QLineEdit::sizeHint();
  hint.rwidth() += hint.height();
  return hint;
}

void TKVDropDownList::PlaceDropButton()
{
  // An edit of 120 by 24 gets a 20 by 20 button at x 98, y 2, and a right text margin of 22 that
  // keeps long texts from running under it.
  const int side = qMax(0, height() - 4);
  FDropButton->setGeometry(width() - side - 2, 2, side, side);
  setTextMargins(0, 0, side + 2, 0);
}

void TKVDropDownList::resizeEvent(QResizeEvent *event)
{
  QLineEdit::resizeEvent(event);
  PlaceDropButton();
}

void TKVDropDownList::SetKey(int value)
{
  // Comes before the lookup, so that key 0 can find the none entry.
  InsertNoneEntry();
  FKey = value;
  const int row = Items().IndexOfKey(value);
  if (row < 0) {
    FHint.clear();
    setText(QString());
    FKey = 0;
    return;
  }
  const QString &text = Items().Item(row).Text;
  FHint = ItemHint(text);
  setText(ItemEditText(text));
  setCursorPosition(0);
}

void TKVDropDownList::Clear()
{
  setText(QString());
  FHint.clear();
  ClearItems();
}

void TKVDropDownList::DatasetCleared()
{
  setText(QString());
  SetKey(-1);
}

// AllowNone is enough, since RunPopup adds the none entry. Only the keyboard asks this; the button
// opens the list regardless.
bool TKVDropDownList::HasChoices() const { return Items().Count() > 0 || AllowNone; }

void TKVDropDownList::DropDown(QChar search)
{
  const int remembered = FKey;
  QPointer<TKVDropDownList> alive(this);
  const QRect screenRect = ScreenRect(this);
  const TPick pick = RunPopup(this, screenRect, FKey, search);
  if (!alive)
    return;
  // A cancel sets the remembered key again, as OnDropDown may have refilled the items: the text is
  // refreshed, and a key no longer listed becomes 0.
  if (pick.Ok) {
    if (OnAddNew && pick.Tag == DropTagAddNew) {
      const int newId = RunAddNew(this);
      if (!alive)
        return;
      if (newId > 0)
        SetKey(newId);
    } else
      SetKey(pick.ChosenKey);
    // Compared after SetKey, which turns an unlisted key into 0; picking the same entry again
    // reports nothing.
    if (OnCloseUp && FKey != remembered)
      OnCloseUp();
  } else
    SetKey(remembered);
  if (alive && pick.Tag == DropTagMoveOn)
    PostKeyDown(this, Qt::Key_Tab);
}

void TKVDropDownList::keyPressEvent(QKeyEvent *event)
{
  const int key = event->key();
  // Focus changes, Escape and shortcuts such as Ctrl+C must not open the list. Alt+Down ends here
  // too.
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape ||
      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (key == Qt::Key_Down || key == Qt::Key_F4) {
    if (HasChoices())
      DropDown();
    return;
  }
  const QString text = event->text();
  // Codes 33 to 126 are the visible ASCII characters without the blank; the one typed becomes the
  // start of the search.
  if (text.size() == 1 && text.at(0).unicode() >= 33 && text.at(0).unicode() <= 126) {
    if (HasChoices())
      DropDown(text.at(0));
    return;
  }
  // Everything else typed is swallowed; moving the caret is harmless.
  if (text.isEmpty() || !text.at(0).isPrint())
    QLineEdit::keyPressEvent(event);
}

// ---- TKVTreeCloumDropDownList ----------------------------------------------------------------

TKVTreeCloumDropDownList::TKVTreeCloumDropDownList(QObject *parent) : QObject(parent) {}

bool TKVTreeCloumDropDownList::DropDownAt(QWidget *window, const QRect &cell, int &key, QString &text, QChar search)
{
  const int remembered = key;
  QPointer<QWidget> alive(window);
  // The cell is in window coordinates, so the window's screen origin is added: a cell at (10, 20)
  // in a window at (300, 200) lands at (310, 220).
  const QRect screenRect = cell.translated(ScreenPoint(window, QPoint(0, 0)));
  const TPick pick = RunPopup(window, screenRect, key, search);
  if (!alive) {
    text = TextOfKey(key);
    return false;
  }
  if (pick.Ok) {
    if (OnAddNew && pick.Tag == DropTagAddNew) {
      const int newId = RunAddNew(this);
      if (newId > 0)
        key = newId;
    } else
      key = pick.ChosenKey;
    if (OnCloseUp && key != remembered)
      OnCloseUp();
  } else
    key = remembered;
  if (alive && pick.Tag == DropTagMoveOn)
    PostKeyDown(window, Qt::Key_Tab);
  text = TextOfKey(key);
  // True means the list closed with a pick, not that key changed: an add-new that created nothing
  // also ends here with the old key.
  return pick.Ok;
}

int TKVTreeCloumDropDownList::TransTypeOfKey(int key) const
{
  const int row = Items().IndexOfKey(key);
  // Searches the raw item text, markup included. A key that is not in the list also answers 2.
  return row >= 0 && Items().Item(row).Text.contains(QLatin1String(DicColourIncome)) ? 1 : 2;
}
