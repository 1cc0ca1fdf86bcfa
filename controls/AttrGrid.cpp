/*
 * Shows caption and value rows in a two-column table and edits the values in place with an editor
 * chosen by the row's kind. The model holds the rows; the delegate loads an editor from the stored
 * text and writes it back through setData, which drops unchanged values and signals the others.
 * The grid turns that signal into a queued Edited, unless it is unhooked. Values set by the
 * program go through SetText or FillPickRow, which bypass setData and so raise no Edited.
 */
#include "AttrGrid.h"

#include <QColor>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace {
QString Stars(const QString &text) { return QString(text.size(), u'*'); }

// A yes/no row keeps "TRUE" or "FALSE" as its value; the user reads and picks 是 or 否.
bool IsTrue(const QString &text) { return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0; }
// Whatever is not "true" in some letter case, an empty text included, reads as 否.
QString YesNo(const QString &text) { return IsTrue(text) ? QStringLiteral("是") : QStringLiteral("否"); }

// ---- the grid's editors -----------------------------------------------------------------

class TAttrDelegate : public QStyledItemDelegate {
public:
  explicit TAttrDelegate(TAttrGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
  {
    // The handlers below capture this number and not the row itself, since the list may move its
    // rows when it grows.
    const int row = index.row();
    const TAttrRow &attr = m_grid->At(row);
    if (attr.Kind == TAttrKind::Pick || attr.Kind == TAttrKind::Check) {
      auto *box = new QComboBox(parent);
      if (attr.Kind == TAttrKind::Check)
      {
        // The order matters: setEditorData selects 是 as index 0 and 否 as index 1. The item data is
        // what gets stored.
        box->addItem(QStringLiteral("是"), QStringLiteral("TRUE"));
        box->addItem(QStringLiteral("否"), QStringLiteral("FALSE"));
      }
      else
        for (const TKeyItem &item : attr.Items)
          box->addItem(item.Text, item.Key);
      // A choice is taken at once, as a typed row is on Enter.
      auto *self = const_cast<TAttrDelegate *>(this);
      // activated fires for a user's choice only, so the selection made by setEditorData commits
      // nothing. The cast is needed because createEditor is const and the commitData signal is
      // not.
      QObject::connect(box, &QComboBox::activated, m_grid, [self, box, row] {
        emit self->m_grid->Typed(row);
        emit self->commitData(box);
      });
      return box;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (attr.Kind == TAttrKind::Masked) {
      // Password echo shows stars and refuses copy, cut and dragging the text out.
      edit->setEchoMode(QLineEdit::Password);
      edit->setContextMenuPolicy(Qt::NoContextMenu);
    } else if (attr.Kind == TAttrKind::Currency) {
      // The whole text must match: "-1,234.50" passes and "12a" does not. An empty text, "-" and
      // "1,,2" match too, and the text is stored as typed, commas included.
      static const QRegularExpression number(QStringLiteral("-?[0-9,]*\\.?[0-9]*"));
      edit->setValidator(new QRegularExpressionValidator(number, edit));
      edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // textEdited reports typing only; the setText of setEditorData does not raise Typed.
    QObject::connect(edit, &QLineEdit::textEdited, m_grid, [this, row] { emit m_grid->Typed(row); });
    return edit;
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    // Read from the row and not through the model's data, which gives stars for a password, 是 or 否
    // for a check row and nothing for the edit role.
    const QString text = m_grid->Text(index.row());
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      const bool check = m_grid->At(index.row()).Kind == TAttrKind::Check;
      // The search ignores case. A text that is not among the items gives -1 and leaves the box
      // without a choice.
      box->setCurrentIndex(check ? (IsTrue(text) ? 0 : 1) : box->findText(text, Qt::MatchFixedString));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
      edit->setText(text);
    }
  }

  void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
  {
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
      const bool check = m_grid->At(index.row()).Kind == TAttrKind::Check;
      // With nothing chosen the row keeps its old text, even one that is not in the list. A check
      // row stores TRUE or FALSE, a pick row the shown text, from which PickKey later finds the
      // key.
      if (box->currentIndex() >= 0)
        model->setData(index, check ? box->currentData().toString() : box->currentText());
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
      model->setData(index, edit->text());
    }
  }

private:
  TAttrGrid *m_grid;
};

}  // namespace

// ---- TAttrGridModel --------------------------------------------------------------------

int TAttrGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(Rows.size()); }
int TAttrGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant TAttrGridModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= Rows.size())
    return {};
  const TAttrRow &row = Rows[index.row()];
  if (index.column() == 0)
    return role == Qt::DisplayRole ? QVariant(row.Caption) : QVariant();
  switch (role) {
  case Qt::DisplayRole:
    // The password never leaves the row as text: views, copies and screen readers
    // see stars.
    if (row.Kind == TAttrKind::Masked)
      return Stars(row.Text);
    return row.Kind == TAttrKind::Check ? YesNo(row.Text) : row.Text;
  case Qt::ForegroundRole:
    // Goes by the first character of the stored text, not by a number, so it is not limited to
    // Currency rows.
    if (RedNegatives && row.Text.startsWith(u'-'))
      return QVariant::fromValue(QColor(Qt::red));
    return {};
  case Qt::TextAlignmentRole:
    if (row.Kind == TAttrKind::Currency)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  default:
    return {};
  }
}

bool TAttrGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (role != Qt::EditRole || !index.isValid() || index.column() != 1 || index.row() >= Rows.size())
    return false;
  TAttrRow &row = Rows[index.row()];
  const QString text = value.toString();
  // An editor that closes without a change ends here, so neither the repaint nor ValueCommitted
  // follows.
  if (row.ReadOnly || text == row.Text)
    return false;
  // Stored before the signals go out, so that their receivers already read the new text.
  row.Text = text;
  Changed(index.row());
  emit ValueCommitted(index.row());
  return true;
}

Qt::ItemFlags TAttrGridModel::flags(const QModelIndex &index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 1 && !Rows[index.row()].ReadOnly)
    f |= Qt::ItemIsEditable;
  return f;
}

int TAttrGridModel::Append(const TAttrRow &row)
{
  // The new row's index is the old count; the insert must stand between the begin and end calls
  // for the view to learn of it.
  const int at = int(Rows.size());
  beginInsertRows({}, at, at);
  Rows.append(row);
  endInsertRows();
  return at;
}

void TAttrGridModel::Changed(int row) { emit dataChanged(index(row, 0), index(row, 1)); }

// ---- TAttrGrid ---------------------------------------------------------------------

TAttrGrid::TAttrGrid(QWidget *parent) : QTableView(parent), m_model(new TAttrGridModel(this))
{
  setModel(m_model);
  // The view does not take ownership of a delegate; the grid frees it as its parent.
  setItemDelegateForColumn(1, new TAttrDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setStretchLastSection(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  // CurrentChanged opens the editor as soon as a value cell becomes current; captions and
  // read-only rows stay closed because flags does not mark them editable.
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                  | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setDragEnabled(false);
  setWordWrap(false);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(m_model, &TAttrGridModel::ValueCommitted, this, [this](int row) {
    // Tested at commit time: unhooking later does not hold back an Edited that is already queued.
    if (!m_hooked)
      return;
    // Delivered once the editor has closed, so that a message box of the handler
    // does not run inside the commit.
    QMetaObject::invokeMethod(this, [this, row] { emit Edited(row); }, Qt::QueuedConnection);
  });
}

int TAttrGrid::AddRow(const QString &name, TAttrKind kind, int tag, bool readOnly)
{
  TAttrRow attr;
  // The name serves as the first caption; SetCaption changes only the caption, so Row still finds
  // the row by its name.
  attr.Name = attr.Caption = name;
  attr.Kind = kind;
  attr.Tag = tag;
  attr.ReadOnly = readOnly;
  return m_model->Append(attr);
}

// Compares exactly and returns the first match, so a second row of the same name is not reached by
// name.
int TAttrGrid::Row(const QString &name) const
{
  for (int i = 0; i < Count(); ++i)
    if (m_model->Rows[i].Name == name)
      return i;
  return -1;
}

void TAttrGrid::SetText(int row, const QString &text)
{
  // A row outside the range is ignored, so the -1 of Row can be passed straight in. At and Text
  // make no such check.
  if (row < 0 || row >= Count())
    return;
  // Written past setData, so this also works on read-only rows.
  m_model->Rows[row].Text = text;
  m_model->Changed(row);
}

void TAttrGrid::SetCaption(int row, const QString &caption)
{
  if (row < 0 || row >= Count())
    return;
  m_model->Rows[row].Caption = caption;
  m_model->Changed(row);
}

void TAttrGrid::SetVisible(int row, bool visible)
{
  if (row < 0 || row >= Count())
    return;
  // The flag and the view's hidden state are set together because VisibleRowCount counts the flags
  // alone.
  m_model->Rows[row].Visible = visible;
  setRowHidden(row, !visible);
}

void TAttrGrid::FillPickRow(int row, const TKeyStrings &items, int selected)
{
  if (row < 0 || row >= Count())
    return;
  TAttrRow &attr = m_model->Rows[row];
  attr.Items = items;
  // Stays empty when no item has the selected key; if several have it, the last one's text
  // remains.
  attr.Text.clear();
  for (const TKeyItem &item : items)
    if (item.Key == selected)
      attr.Text = item.Text;
  m_model->Changed(row);
}

int TAttrGrid::PickKey(int row) const
{
  if (row < 0 || row >= Count())
    return 0;
  const TAttrRow &attr = m_model->Rows[row];
  // Goes back from text to key: with items 1 "A" and 2 "B", a row showing "B" gives 2. Of two
  // items with the same text the first wins, and a real key 0 looks the same as no match.
  for (const TKeyItem &item : attr.Items)
    if (item.Text == attr.Text)
      return item.Key;
  return 0;
}

int TAttrGrid::VisibleRowCount() const
{
  int n = 0;
  for (const TAttrRow &row : m_model->Rows)
    n += row.Visible ? 1 : 0;
  return n;
}

int TAttrGrid::RowHeight() const { return verticalHeader()->defaultSectionSize(); }

bool TAttrGrid::IsEditing() const { return state() == QAbstractItemView::EditingState; }

void TAttrGrid::EndEdit(bool commit)
{
  QWidget *editor = indexWidget(currentIndex());
  if (!editor)
    return;
  if (commit)
    commitData(editor);
  // Must follow the commit, which still reads the editor. NoHint closes it without moving on to
  // another cell.
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TAttrGrid::keyPressEvent(QKeyEvent *event)
{
  // The item view copies a cell's text on the copy keys; the password row gives none.
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
    const QModelIndex at = currentIndex();
    if (at.isValid() && At(at.row()).Kind == TAttrKind::Masked) {
      // Accepting the event ends it here, so neither the base class nor a parent widget handles
      // the key.
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

void TAttrGrid::resizeEvent(QResizeEvent *event)
{
  QTableView::resizeEvent(event);
  // The caption takes two fifths of the width but at least 90 pixels: 300 gives 120, while 200
  // would give 80 and so gets 90. The stretched last column fills the rest.
  setColumnWidth(0, qMax(90, viewport()->width() * 2 / 5));
}
