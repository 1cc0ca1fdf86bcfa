#pragma once
// The key drop-down: a read-only edit that holds the integer key of a pick-list entry
// and shows the entry's text. A key, the drop button, Down or F4 opens a pop-up list
// under the edit with a search box that matches texts and the initials of their
// Chinese readings; where the form wants it, the list offers to add a new entry.
// The column variant serves grid cells; its key travels through DropDownAt.
//
// The items are a TKeyListModel that the pick-list fillers fill: each item is a
// display text with markup (a colour after a grave accent, a second column after ","
// or character 4) and its key.
#include "DicFill.h"

#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// How the pop-up list shows an item text.
struct TItemColumns {
  QString Column1;
  QString Column2;
  bool HasColour = false;  // false: the list's own text colour
  QColor Colour;
  bool operator==(const TItemColumns &) const = default;
};

// Splits the text: the colour after the first grave accent ("$" hexadecimal or
// decimal, blue, green and red bytes from high to low), then two columns at the first
// ",", else at the first character 4, else at the first "|"; a text without any of
// them is one trimmed column.
TItemColumns ParseItemText(const QString &text);
// The colour of a markup value such as "$003E7749"; invalid when the text is no
// number or no plain colour.
QColor MarkupColour(const QString &value);
// What the edit shows of an item text: the colour cut off, the first "," (else the
// first character 4) shown as " | ", any other character 4 as a blank. The hint is
// that text with the first "|" removed.
QString ItemEditText(const QString &text);
QString ItemHint(const QString &text);
// Whether the item is listed for the search (trimmed; empty lists all): contained in
// either column, or the initials of either column begin with it. ASCII letters match
// without regard to case.
bool ItemMatches(const TItemColumns &item, const QString &search);
// Whether either column, or the initial of either, begins with the character.
bool ItemStartsWith(const TItemColumns &item, QChar c);

// The colour suffix of the none entry: pure blue.
inline constexpr char NoneEntryColour[] = "$00FF0000";
// The window Tags the owner reads after the pick.
inline constexpr int DropTagAddNew = 100;
inline constexpr int DropTagMoveOn = 999;

// The form's add-new handler: it creates the entry, puts it into the list and answers
// its id in newId (0: nothing created); clearing displayNewText keeps the old key.
using TAddNewNotifyEvent = std::function<void(QObject *sender, int &newId, bool &displayNewText)>;

// The main window's way to create a dictionary entry on the spot. The hook runs the
// entry's dialog for entryKind ("Person", "Family", "Institution", "Category",
// "Currency", "Security", "OpenFund", "NMarketBond", "PracObj", "PracType"; id carries
// the market for "Security"), refills dropDown from the dictionary and answers the new
// id when the refilled list holds it, else 0.
using TAddDictionaryItemHook = std::function<int(const QString &entryKind, int id, TKeyListModel &dropDown)>;
void SetAddDictionaryItemHook(TAddDictionaryItemHook hook);
// 0 without a hook.
int AddDictionaryItem(const QString &entryKind, int id, TKeyListModel &dropDown);
// An add-new handler that asks AddDictionaryItem for an entry of that kind.
TAddNewNotifyEvent AddNewOfKind(const QString &entryKind, TKeyListModel &dropDown, int id = 0);

// The pop-up list. It reads the owner's items while it is open and never keeps them.
class TDropFM : public QDialog {
  Q_OBJECT
public:
  TDropFM(const TKeyListModel &items, int chosenKey, bool withAddNew, QWidget *parent = nullptr);
  ~TDropFM() override;
  // The list shown now, or none.
  static TDropFM *Active();

  int ChosenKey() const { return FChosenKey; }
  int Tag() const { return FTag; }
  // The first item that begins with c becomes the chosen key; c is the search text the
  // window starts with.
  void Preselect(QChar c);
  // Lists the items that match the search; the first row gets the focus.
  void Filter(const QString &search);
  // Window height for the rows of the full list.
  int HeightForRows(int rows) const;
  int RowHeight() const;

  QTreeWidget *List() const { return FList; }
  QLineEdit *SearchEdit() const { return FEdit; }
  QPushButton *AddNewButton() const { return FNewButton; }
  QWidget *SearchStrip() const { return FSearchStrip; }
  // The key of a listed row.
  int KeyOfRow(int row) const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void FillList(const QList<int> &rows);
  bool SearchKey(QKeyEvent *event);
  bool ListKey(QKeyEvent *event);
  bool ListMouse(QEvent *event);
  void EnterInSearch();
  const TKeyListModel &FItems;
  QList<TItemColumns> FColumns;  // of every item, in list order
  int FChosenKey;
  int FTag = 0;
  bool FPressedInList = false;  // a mouse button went down on the list
  QString FHint;
  QWidget *FNewStrip;
  QPushButton *FNewButton;
  QTreeWidget *FList;
  QWidget *FSearchStrip;
  QLineEdit *FEdit;
};

// What the edit and the column share: the items, the none entry, the add-new step and
// the pick through the pop-up.
class TKeyDropDownBase {
public:
  TKeyDropDownBase();
  virtual ~TKeyDropDownBase() = default;
  TKeyListModel &Items() { return *FItems; }
  const TKeyListModel &Items() const { return *FItems; }
  // Replaces the text of the item with this key, or appends the pair.
  void PutItem(const QString &text, int key) { FItems->AddOrReplace(text, key); }
  void ClearItems() { FItems->Clear(); }

  bool AllowNone = false;
  QString DisplayNoneText = QStringLiteral("<无>");
  TAddNewNotifyEvent OnAddNew;
  std::function<void()> OnCloseUp;   // after a pick that changed the key
  std::function<void()> OnDropDown;  // before the pop-up opens

  // Puts the none entry at the top when AllowNone asks for it and no item has key 0.
  void InsertNoneEntry();
  // The edit-style text of the item with the key; empty when there is none.
  QString TextOfKey(int key) const;

protected:
  struct TPick {
    bool Ok = false;
    int Tag = 0;
    int ChosenKey = 0;
  };
  // Shows the pop-up against the screen rectangle until it closes; guard is the
  // owner's widget (the answer is not Ok when it was destroyed meanwhile).
  TPick RunPopup(QWidget *owner, const QRect &screenRect, int currentKey, QChar search);
  // Runs OnAddNew: the new id, or 0 when nothing is to be shown.
  int RunAddNew(QObject *sender);

private:
  std::unique_ptr<TKeyListModel> FItems;
};

class TKVDropDownList : public QLineEdit, public TKeyDropDownBase {
  Q_OBJECT
public:
  explicit TKVDropDownList(QWidget *parent = nullptr);
  ~TKVDropDownList() override;

  int Key() const { return FKey; }
  // Shows the item of the key; a key that is not in the list empties the edit and
  // reads back as 0.
  void SetKey(int value);
  // Empties the edit and the items.
  void Clear();
  QString Hint() const { return FHint; }
  // Opens the pop-up; a search character starts the search with it.
  void DropDown(QChar search = QChar());
  QToolButton *DropButton() const { return FDropButton; }
  QSize sizeHint() const override;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  bool HasChoices() const;
  void PlaceDropButton();
  int FKey = -1;
  QString FHint;
  QToolButton *FDropButton;
};

// The same list over a grid cell, without an edit of its own.
class TKVTreeCloumDropDownList : public QObject, public TKeyDropDownBase {
  Q_OBJECT
public:
  explicit TKVTreeCloumDropDownList(QObject *parent = nullptr);
  // window: the widget whose coordinates cell is in (a grid's viewport). key is the
  // current key on entry and the chosen one on return; text its TextOfKey. A search
  // character starts the list's search with it. True when the pop-up closed with a pick.
  bool DropDownAt(QWidget *window, const QRect &cell, int &key, QString &text, QChar search = QChar());
  // 1 when the key's item carries the income colour, else 2.
  int TransTypeOfKey(int key) const;
};
