#pragma once
// The program's list grid (TKVBrowseGrid) and its register entry grid (TKVEditGrid),
// both table views over a TKVGridModel.
//
// The browse grid alternates its row colours, sorts by a header click (the model
// queries again with the order; the current row is found again by its key), opens
// the column chooser on a right click into the header, pops the window's menu up on
// a right click into the rows, and keeps its column layout (order, widths, shown
// columns) in an ini file section.
//
// The entry grid adds the behaviour of a register: Enter acts as Tab, Tab on the last
// column of the last row and Down on the last row append a row, the in-place editor
// opens again after each move, Escape drops what was typed into the row, and leaving
// a row commits it: a row whose commit fails keeps the focus and its input, and the
// reason goes out through RowCommitFailed for the window to report. A cell editor
// whose text is no value of its column (a date that is none, an amount beyond what an
// entry carries) is not left: the grid says why and the editor keeps what was typed.
// A key cell opens the window's pick list for it (OnCellButton): a typed letter starts
// the list's search with it, F4 and Alt+Down open it. A right click into a cell editor
// shows the window's row menu, else the Chinese editing menu.

#include "GridModel.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>

class QMenu;
class QTextLayout;
class TKVBrowseGrid;
class TKVEditGrid;

// The colours of a grid, as a theme gives them.
struct TGridColors {
  QColor Background;     // the grid's own colour, below the last row
  QColor Header;         // the column captions
  QColor Odd, Even;      // the rows, counting from 1
  QColor HighLight;      // the selected row, also while the grid has no focus
  QColor HighLightText;
};

// The colours of a list that is not a grid of ours (a tree beside a grid): rows
// alternating from the odd colour, the selection, the flat header.
void SetViewColors(class QAbstractItemView *view, class QHeaderView *header, const TGridColors &colors);

// Cell editors and cell painting of the grids: a line edit for texts and numbers,
// an amount edit that takes only amounts, the date field for dates; a key column
// gets the widget of the lookup editor factory when one is set, else (in an entry
// grid) a read-only cell that shows the key's text and opens the grid's pick list.
class TKVGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TKVGridDelegate(TKVBrowseGrid *grid);

  using LookupEditorFactory = std::function<QWidget *(QWidget *parent, const TGridColumn &column)>;
  static void SetLookupEditorFactory(LookupEditorFactory factory);

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  void setEditorData(QWidget *editor, const QModelIndex &index) const override;
  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

  // A cell of text draws its background, text and colours itself: the look of the
  // style's item painter, without its general layout (icons, check boxes, wrapped
  // lines), which a cell with any of those still takes (PaintStyled).
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  // The cell as the style's item painter draws it.
  void PaintStyled(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

protected:
  bool eventFilter(QObject *object, QEvent *event) override;
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
  // The line of a cell's text laid out in width (the text's place): kept for the texts
  // in the grid's own font, since a column repeats its texts from row to row and a
  // scroll paints them again (each is shaped once); laid out in layout otherwise.
  const QTextLayout &LaidOut(const QStyleOptionViewItem &option, int width, QTextLayout &layout) const;
  TKVBrowseGrid *m_grid;
  struct TLaidKey {
    QString Text;
    int Width;
    int Alignment;
    bool operator==(const TLaidKey &other) const = default;
  };
  friend size_t qHash(const TLaidKey &key, size_t seed) { return qHashMulti(seed, key.Text, key.Width, key.Alignment); }
  mutable QHash<TLaidKey, std::shared_ptr<QTextLayout>> m_laid;
  mutable QFont m_laidFont;  // the font of the kept texts
};

// The editor of a key cell in an entry grid: it shows the text of the key; a printable
// character opens the grid's pick list with that character as its search, F4 and
// Alt+Down open it without one, and so do its button and a double click. The pick puts
// the key into the row. A text column with a list (typing on) takes what is typed and
// opens its list by F4, Alt+Down or the button.
class TKVCellPickEdit : public QLineEdit {
  Q_OBJECT
public:
  TKVCellPickEdit(TKVEditGrid *grid, const QModelIndex &cell, QWidget *parent, bool typing = false);
  QModelIndex Cell() const { return m_cell; }
  bool Typing() const { return m_typing; }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
  TKVEditGrid *m_grid;
  QPersistentModelIndex m_cell;
  bool m_typing;
};

class TKVBrowseGrid : public QTableView {
  Q_OBJECT
public:
  explicit TKVBrowseGrid(QWidget *parent = nullptr);
  ~TKVBrowseGrid() override;

  // The grid shows this model (not owned); columns take the model's widths and
  // visibility, then the stored layout when IniFileName names an existing file.
  virtual void SetGridModel(TKVGridModel *model);
  TKVGridModel *GridModel() const { return m_model; }

  QColor ColorOdd = QColor(233, 232, 209);
  QColor Coloreven = QColor(231, 250, 241);
  // Takes the colours: rows, selection (with and without focus), header, background;
  // the header flat, no focus rectangle in a cell.
  void SetGridColors(const TGridColors &colors);
  bool ShowColumnListPopup = false;
  // Whether the last mouse press in the grid lay on a row.
  bool ClickedOnRow = false;
  QMenu *PopupMenu = nullptr;   // the window's row menu (not owned)

  // Column layout storage: the file and its section (when empty, the parent
  // window's object name, "_" and the grid's object name). StoreToIni writes the
  // layout when the grid is destroyed.
  QString IniFileName;
  QString IniSectionName;
  bool StoreToIni = false;
  QString LayoutSection() const;
  bool LoadLayout();
  bool SaveLayout() const;

  // The header click: a column sorted ascending turns descending, any other ascending.
  bool SortOnHeader(int column);
  // The row colour of a row number.
  QColor RowColor(int row) const;
  // The background of a cell that is not selected.
  virtual QColor CellColor(const QModelIndex &index) const { return RowColor(index.row()); }
  // Caption shown greyed in an empty cell of the focused row (entry grids).
  virtual bool ShowsPlaceholder(const QModelIndex &) const { return false; }

  // Hands the text of an open cell editor to the row; false when the editor's text is
  // no value of its column (the grid then says so and keeps the editor).
  bool PostEditor();
  // Whether a cell editor was refused and keeps its text.
  virtual bool EditorRefused() const { return false; }
  // Shows a column or hides it (a column that must be shown stays shown).
  void SetColumnShown(int column, bool shown);

signals:
  void AfterScroll(int row);

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  // Ctrl+End reads the rest of the list first, so that one press lands on its last row
  // and the grid is painted once.
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  // A list whose rows are read as they are shown reads the rows the paint covers in one
  // reading.
  void paintEvent(QPaintEvent *event) override;

private:
  void HeaderMenu(const QPoint &pos);
  TKVGridModel *m_model = nullptr;
};

class TKVEditGrid : public TKVBrowseGrid {
  Q_OBJECT
public:
  explicit TKVEditGrid(QWidget *parent = nullptr);
  // Also hands the model's commit failures on as RowCommitFailed.
  void SetGridModel(TKVGridModel *model) override;

  QColor ColorSelectRow = Qt::white;
  bool IsEditGrid() const { return m_isEditGrid; }
  void SetIsEditGrid(bool on);

  // Asked before a key column's pick list drops down by itself in a new row.
  using PopupCellSelBox = std::function<void(int column, bool &canPopup)>;
  PopupCellSelBox OnPopupCellSelBoxEvent;
  // The button of a key cell: the window opens its pick list for the cell (search is the
  // character typed, or none); false when the column has no list.
  using CellButton = std::function<bool(const QModelIndex &cell, QChar search)>;
  CellButton OnCellButton;
  // Where Tab (or Enter) from a cell goes instead of the next column: a column of the
  // same row, or -1 for the next one.
  std::function<int(const QModelIndex &cell)> OnTabColumn;
  // The messages of a cell editor that is not left.
  QString DateRefusedText = QStringLiteral("请输入正确的日期格式");
  // Opens the cell's pick list (a key cell) through OnCellButton.
  bool PressCellButton(const QModelIndex &cell, QChar search = QChar());
  // Whether the open editor's text is a value of its column; reason says why not.
  bool EditorTextValid(QWidget *editor, QString &reason) const;
  bool EditorRefused() const override { return m_refused != nullptr; }

  // Commits the row in edit; on failure the focus stays on it.
  bool CommitEdit();
  bool ShowsPlaceholder(const QModelIndex &index) const override;
  // In entry mode the focused row is drawn as an entry line in ColorSelectRow.
  QColor CellColor(const QModelIndex &index) const override;

signals:
  void RowCommitFailed(int row, const QString &reason);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
  void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget *editor) override;

private:
  // The editor refused last, until it is back in charge.
  QWidget *m_refused = nullptr;
  void RefuseEditor(QWidget *editor, const QString &reason);
  bool AtLastCell() const;
  int FirstVisibleColumn() const;
  int LastVisibleColumn() const;
  bool AppendAndFocus();
  void OpenEditorLater();
  bool m_isEditGrid = true;
  bool m_reverting = false;
};

// The column chooser: one check line per column of the grid (but Tag -1), Tag 100
// shown greyed and always ticked. Shown at a screen point, modal; a click outside,
// Enter or Escape closes it.
void ShowColumnChooser(TKVBrowseGrid *grid, const QPoint &globalPos);
