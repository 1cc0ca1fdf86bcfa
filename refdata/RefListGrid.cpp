/*
 * Holds the read-only grid that the reference lists share, plus helpers for lists that keep their
 * own model. SetColumns must come before Open, since it attaches the model and the selection
 * signal. Open then runs the query and restores the current row by key, and CurrentRowChanged lets
 * the window adjust its commands.
 */
#include "RefListGrid.h"

#include "BusinessUT.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>

TGridColumn RefColumn(const QString &field, const QString &caption, TGridColumnKind kind, int width)
{
  TGridColumn column = MakeColumn(field, caption, kind, width);
  column.ReadOnly = true;
  // Only prices get the separators here; ListColumn leaves this step out, which is the difference
  // between the two.
  if (kind == TGridColumnKind::Price)
    column.Thousands = true;
  return column;
}

TGridColumn HiddenColumn(const QString &field)
{
  TGridColumn column = RefColumn(field, field, TGridColumnKind::Integer, 0);
  column.Visible = false;
  column.Tag = -1;
  return column;
}

TGridColumn ListColumn(const char *field, const char *caption, TGridColumnKind kind, int width)
{
  TGridColumn column = MakeColumn(QLatin1String(field), QString::fromUtf8(caption), kind, width);
  column.ReadOnly = true;
  return column;
}

TKVBrowseGrid *MakeListGrid(QWidget *parent, TKVGridModel *model, const char *name)
{
  auto *grid = new TKVBrowseGrid(parent);
  grid->setObjectName(QLatin1String(name));
  grid->SetGridModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return grid;
}

TRefListGrid::TRefListGrid(const QString &keyField, QWidget *parent) : TKVBrowseGrid(parent)
{
  m_model.SetKeyField(keyField);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  // A reset replaces the rows without a reliable row-change signal from the selection, so it is
  // passed on as a change of the current row.
  connect(&m_model, &QAbstractItemModel::modelReset, this, &TRefListGrid::CurrentRowChanged);
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.isValid())
      emit RowActivated();
  });
}

void TRefListGrid::SetColumns(const QVector<TGridColumn> &columns)
{
  m_model.SetColumns(columns);
  SetGridModel(&m_model);
  // The selection model belongs to the attached model, hence the connection after SetGridModel.
  // The unique flag keeps a second SetColumns call from doubling the signal.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TRefListGrid::CurrentRowChanged,
          Qt::UniqueConnection);
}

bool TRefListGrid::Open(const char *sql, const QVariantList &params)
{
  // Read before the query replaces the rows, after which the old current row is lost.
  const int kept = CurrentKey();
  setUpdatesEnabled(false);
  const bool ok = m_model.SetQuery(CurrentConnection(), QString::fromUtf8(sql), params);
  // The first row is taken when no row was current or the kept key is no longer listed; an empty
  // result leaves no current row.
  if (!(kept > 0 && LocateKey(kept)) && m_model.rowCount() > 0)
    setCurrentIndex(m_model.index(0, 0));
  setUpdatesEnabled(true);
  // Sent even when the query failed or gave no rows, so commands are disabled then too. Listeners
  // can be called more than once per Open and must bear it.
  emit CurrentRowChanged();
  return ok;
}

int TRefListGrid::RowCount() const { return m_model.rowCount(); }

int TRefListGrid::CurrentKey() const
{
  const QModelIndex index = currentIndex();
  return index.isValid() ? m_model.KeyOf(index.row()).toInt() : 0;
}

QVariant TRefListGrid::CurrentValue(const QString &field) const
{
  const QModelIndex index = currentIndex();
  const int column = m_model.ColumnOf(field);
  if (!index.isValid() || column < 0)
    return QVariant();
  // The edit role is asked for the value itself, not its display text. An unknown field or no
  // current row gives an invalid QVariant.
  return m_model.data(m_model.index(index.row(), column), Qt::EditRole);
}

bool TRefListGrid::LocateKey(int key)
{
  const int row = m_model.LocateKey(key);
  // When the key is not found, the current row stays as it was.
  if (row < 0)
    return false;
  setCurrentIndex(m_model.index(row, 0));
  scrollTo(currentIndex());
  return true;
}

bool TRefListGrid::LocateText(const QString &field, const QString &text)
{
  const int column = m_model.ColumnOf(field);
  if (column < 0)
    return false;
  // Rows not read yet would be missed by the loop, so all are fetched first.
  m_model.FetchAll();
  for (int row = 0; row < m_model.rowCount(); ++row)
    if (m_model.data(m_model.index(row, column), Qt::EditRole).toString().startsWith(text)) {
      setCurrentIndex(m_model.index(row, 0));
      scrollTo(currentIndex());
      return true;
    }
  return false;
}

void TRefListGrid::SetRowMenu(const QList<QAction *> &entries, const QList<QAction *> &rowCommands)
{
  // Deleting the old menu deletes its entries as well, so the map that points to them is cleared
  // before it is filled again.
  delete PopupMenu;
  PopupMenu = new QMenu(this);
  m_menuEntries.clear();
  m_rowCommands = rowCommands;
  auto add = [this](QAction *source) {
    if (!source) {
      PopupMenu->addSeparator();
      return;
    }
    // The menu gets an entry of its own instead of the source action, so its caption and enabled
    // state can differ from the tool bar's; a click is forwarded to the source.
    QAction *entry = PopupMenu->addAction(source->text());
    connect(entry, &QAction::triggered, source, &QAction::trigger);
    m_menuEntries.insert(source, entry);
  };
  for (QAction *a : entries)
    add(a);
  // States are copied each time the menu opens. With an enabled edit action and a right click
  // below the last row, edit is greyed while an add action outside rowCommands stays usable.
  connect(PopupMenu, &QMenu::aboutToShow, this, [this] {
    for (auto it = m_menuEntries.cbegin(); it != m_menuEntries.cend(); ++it) {
      const bool needsRow = m_rowCommands.contains(it.key());
      it.value()->setEnabled(it.key()->isEnabled() && (!needsRow || ClickedOnRow));
      it.value()->setVisible(it.key()->isVisible());
    }
  });
}

void TRefListGrid::SetMenuCaption(QAction *action, const QString &caption)
{
  // An action without an entry in the menu yields null and is ignored.
  if (QAction *entry = m_menuEntries.value(action))
    entry->setText(caption);
}
