/*
 * Finds the next row whose text in one column matches, over a list grid, a tree or a plain table.
 * Three adapters number the rows of their view from 0, and FindNext walks those numbers: HasRow
 * reads on when needed, Matches compares, GoToRow moves the current row, and m_lastHit keeps where
 * the next press goes on. A ShowFindDialog overload checks its list, builds the dialog and puts it
 * in OpenDialog, which holds one dialog at a time. Dispose empties that slot and drops the adapter
 * before the dialog itself is freed, so the search methods test m_rows first.
 */
#include "FindDlgFM.h"

#include "GridModel.h"
#include "sdUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <functional>

namespace {
QPointer<TFindDlgFM> &OpenDialog()
{
  // A QPointer turns null by itself when the dialog is destroyed by some other route than Dispose,
  // so a stale address cannot block the next opening.
  static QPointer<TFindDlgFM> dialog;
  return dialog;
}

// The value of a text written as a number ("1,000.00" counts), or false.
bool AsNumber(QString text, double &value)
{
  // Commas go wherever they stand, so "1,000.00" reads as 1000 and "1,2" as 12.
  text.remove(u',');
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && std::isfinite(value);
}

// text with a "0" put after its n-th "-" (n from 1), or after every one when n is 0.
QString PadAfterDash(const QString &text, int n)
{
  // For "2005-3-5", n = 1 gives "2005-03-5", n = 2 gives "2005-3-05" and n = 0 gives "2005-03-05".
  // A text with fewer than n dashes comes back unchanged.
  QString out;
  int seen = 0;
  for (const QChar c : text) {
    out += c;
    if (c == u'-' && (n == 0 || ++seen == n))
      out += u'0';
  }
  return out;
}
// The columns a header shows, in their order, with their captions; no more than limit
// when it is above 0.
QList<QPair<QString, int>> ShownColumns(const QHeaderView *header, int limit,
                                         const std::function<QString(int column)> &caption)
{
  QList<QPair<QString, int>> columns;
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (header->isSectionHidden(column))
      continue;
    if (limit > 0 && columns.size() >= limit)
      break;
    columns.append({caption(column), column});
  }
  return columns;
}

// The rows of a grid over a list model, read in the model's batches.
class TGridRows : public TFindRows {
public:
  TGridRows(TKVGridModel *data, QTableView *grid, int columnLimit) : m_data(data), m_grid(grid), m_limit(columnLimit) {}
  QWidget *View() const override { return m_grid; }
  QList<QPair<QString, int>> Columns() const override
  {
    // The limit is passed as 0 here and applied last: header sections without an entry in the
    // model's Columns() are dropped first, and would otherwise take up places in the limit.
    QList<QPair<QString, int>> columns = ShownColumns(m_grid->horizontalHeader(), 0, [this](int column) {
      return column < m_data->Columns().size() ? m_data->Columns()[column].Caption : QString();
    });
    columns.removeIf([this](const QPair<QString, int> &c) { return c.second >= m_data->Columns().size(); });
    if (m_limit > 0 && columns.size() > m_limit)
      columns.resize(m_limit);
    return columns;
  }
  bool HasRow(int row) override
  {
    if (!m_data)
      return false;
    // rowCount() grows with the batches, so a row past the loaded ones does not mean the end until
    // canFetchMore() says no.
    while (row >= m_data->rowCount() && m_data->canFetchMore())
      m_data->fetchMore();
    return row < m_data->rowCount();
  }
  QString Text(int row, int column) const override
  {
    return m_data ? m_data->data(m_data->index(row, column), Qt::DisplayRole).toString() : QString();
  }
  bool IsDate(int column) const override
  {
    return m_data && column < m_data->Columns().size() && m_data->Columns()[column].Kind == TGridColumnKind::Date;
  }
  bool Skip(int row) const override { return m_data && m_data->StateOf(row) == TKVGridModel::RowState::Insert; }
  int CurrentRow() const override { return m_grid ? m_grid->currentIndex().row() : -1; }
  void GoToRow(int row, int column) override
  {
    if (!m_grid || !m_data || row < 0 || row >= m_data->rowCount())
      return;
    m_grid->setCurrentIndex(m_data->index(row, column));
    m_grid->scrollTo(m_data->index(row, column));
  }
  int ReadAll() override
  {
    if (!m_data)
      return 0;
    m_data->FetchAll();
    return m_data->rowCount();
  }
  bool AtLastRow() const override
  {
    // Without AllFetched the last row of the batches read so far would pass for the end of the
    // list.
    return m_data && m_data->AllFetched() && CurrentRow() == m_data->rowCount() - 1;
  }

private:
  QPointer<TKVGridModel> m_data;
  QPointer<QTableView> m_grid;
  int m_limit;
};

// The rows of a tree: each parent followed by its children, collapsed or not.
class TTreeRows : public TFindRows {
public:
  TTreeRows(QTreeWidget *tree, int columnLimit) : m_tree(tree), m_limit(columnLimit) {}
  QWidget *View() const override { return m_tree; }
  QList<QPair<QString, int>> Columns() const override
  {
    const QTreeWidgetItem *captions = m_tree->headerItem();
    return ShownColumns(m_tree->header(), m_limit, [captions](int column) { return captions->text(column); });
  }
  bool HasRow(int row) override { return row >= 0 && row < Items().size(); }
  QString Text(int row, int column) const override
  {
    const QList<QTreeWidgetItem *> items = Items();
    return row >= 0 && row < items.size() ? items[row]->text(column) : QString();
  }
  int CurrentRow() const override { return m_tree ? Items().indexOf(m_tree->currentItem()) : -1; }
  void GoToRow(int row, int column) override
  {
    const QList<QTreeWidgetItem *> items = Items();
    if (row < 0 || row >= items.size())
      return;
    m_tree->setCurrentItem(items[row], column);
    m_tree->scrollToItem(items[row]);  // opens a collapsed parent
  }
  int ReadAll() override { return Items().size(); }
  bool AtLastRow() const override
  {
    const QList<QTreeWidgetItem *> items = Items();
    return !items.isEmpty() && m_tree->currentItem() == items.last();
  }

private:
  QList<QTreeWidgetItem *> Items() const
  {
    // The numbering comes from a fresh walk at each call: a parent with two children, then a
    // second parent, are rows 0, 1, 2 and 3. No item pointer is kept between calls, so items
    // deleted meanwhile leave nothing dangling.
    QList<QTreeWidgetItem *> items;
    if (m_tree)
      for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        items.append(*it);
    return items;
  }
  QPointer<QTreeWidget> m_tree;
  int m_limit;
};

// The rows of a table that holds all of them (a page of figures rather than a list
// read from the book).
class TTableRows : public TFindRows {
public:
  TTableRows(QTableView *grid, int columnLimit) : m_grid(grid), m_limit(columnLimit) {}
  QWidget *View() const override { return m_grid; }
  QList<QPair<QString, int>> Columns() const override
  {
    const QAbstractItemModel *model = m_grid->model();
    return ShownColumns(m_grid->horizontalHeader(), m_limit, [model](int column) {
      return model->headerData(column, Qt::Horizontal).toString();
    });
  }
  bool HasRow(int row) override { return m_grid && row >= 0 && row < m_grid->model()->rowCount(); }
  QString Text(int row, int column) const override
  {
    const QAbstractItemModel *model = m_grid ? m_grid->model() : nullptr;
    return model ? model->data(model->index(row, column), Qt::DisplayRole).toString() : QString();
  }
  int CurrentRow() const override { return m_grid ? m_grid->currentIndex().row() : -1; }
  void GoToRow(int row, int column) override
  {
    if (!HasRow(row))
      return;
    const QModelIndex cell = m_grid->model()->index(row, column);
    m_grid->setCurrentIndex(cell);
    m_grid->scrollTo(cell);
  }
  int ReadAll() override { return m_grid ? m_grid->model()->rowCount() : 0; }
  bool AtLastRow() const override { return m_grid && CurrentRow() == m_grid->model()->rowCount() - 1; }

private:
  QPointer<QTableView> m_grid;
  int m_limit;
};
}  // namespace

TFindDlgFM::TFindDlgFM(TKVGridModel *dataset, QTableView *grid, int columnLimit)
    : TFindDlgFM(std::make_unique<TGridRows>(dataset, grid, columnLimit))
{
  WatchModel(dataset);
  // The model can go before its grid, and the rows are unreadable from then on, so this ends the
  // dialog as well.
  connect(dataset, &QObject::destroyed, this, &TFindDlgFM::Dispose);
}

TFindDlgFM::TFindDlgFM(QTreeWidget *tree, int columnLimit)
    : TFindDlgFM(std::make_unique<TTreeRows>(tree, columnLimit))
{
  WatchModel(tree->model());
}

TFindDlgFM::TFindDlgFM(QTableView *grid, int columnLimit) : TFindDlgFM(std::make_unique<TTableRows>(grid, columnLimit))
{
  WatchModel(grid->model());
}

TFindDlgFM::TFindDlgFM(std::unique_ptr<TFindRows> rows)
    : TDialogForm(rows->View() ? rows->View()->window() : nullptr), m_rows(std::move(rows))
{
  setModal(false);
  setWindowTitle(QStringLiteral("查找"));
  NotifyOnClose = false;  // a search changes no data

  auto *form = new QFormLayout;
  ComboBox1 = new QComboBox(pnlDlgClient);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  Edit1 = new QLineEdit(pnlDlgClient);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  form->addRow(QStringLiteral("查找项目"), ComboBox1);
  form->addRow(QStringLiteral("查找内容"), Edit1);
  auto *buttons = new QHBoxLayout;
  RzButton1 = new QPushButton(QStringLiteral("重新开始"), pnlDlgClient);
  RzButton2 = new QPushButton(QStringLiteral("取消"), pnlDlgClient);
  RzButtonOk = new QPushButton(QStringLiteral("查找下一个"), pnlDlgClient);
  RzButtonOk->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(RzButton1);
  buttons->addWidget(RzButton2);
  buttons->addWidget(RzButtonOk);
  ClientLayout()->addLayout(form);
  ClientLayout()->addSpacing(8);
  ClientLayout()->addLayout(buttons);
  setTabOrder(ComboBox1, Edit1);
  setTabOrder(Edit1, RzButtonOk);

  // The item's data holds the column number, since the position in the box differs from it once
  // columns are hidden or moved: with column 0 hidden, entry 0 may stand for column 1.
  for (const auto &[caption, column] : m_rows->Columns())
    ComboBox1->addItem(caption, column);

  // activated and textEdited answer to the user alone. The setText in ColumnChosen thus does not
  // run TextEdited, and the constructor has to call ColumnChosen itself.
  connect(ComboBox1, &QComboBox::activated, this, &TFindDlgFM::ColumnChosen);
  connect(Edit1, &QLineEdit::textEdited, this, &TFindDlgFM::TextEdited);
  connect(RzButton1, &QPushButton::clicked, this, &TFindDlgFM::Restart);
  connect(RzButton2, &QPushButton::clicked, this, &QDialog::reject);
  connect(RzButtonOk, &QPushButton::clicked, this, &TFindDlgFM::FindNext);
  // Closing frees the dialog and forgets the list; so does the list's view going away.
  connect(this, &QDialog::finished, this, &TFindDlgFM::Dispose);
  if (m_rows->View())
    connect(m_rows->View(), &QObject::destroyed, this, &TFindDlgFM::Dispose);
  FinishCreate();
  ColumnChosen();
}

TFindDlgFM::~TFindDlgFM() = default;

// m_lastHit is a row number, and after a reset, a removal or a new sort order it could name
// another row. Set to -1, it makes the next FindNext start from row 0.
void TFindDlgFM::WatchModel(const QAbstractItemModel *model)
{
  if (!model)
    return;
  // A list read again or gone leaves no row to come back to.
  connect(model, &QAbstractItemModel::modelReset, this, [this] { m_lastHit = -1; });
  connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { m_lastHit = -1; });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_lastHit = -1; });
}

TFindDlgFM *TFindDlgFM::Instance() { return OpenDialog().data(); }

// Runs from signals of the dialog itself and of a list being destroyed, so the deletion is put off
// with deleteLater: deleting here would destroy an object whose signal is still being delivered. A
// second call finds the slot and m_rows already empty and changes nothing more.
void TFindDlgFM::Dispose()
{
  if (OpenDialog() == this)
    OpenDialog() = nullptr;
  m_rows.reset();
  hide();
  deleteLater();
}

int TFindDlgFM::ChosenColumn() const { return ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentData().toInt(); }

int TFindDlgFM::CurrentRow() const { return m_rows ? m_rows->CurrentRow() : -1; }

void TFindDlgFM::GoToRow(int row)
{
  // ChosenColumn is -1 when the box is empty; column 0 then stands in, because a model index with
  // column -1 is invalid.
  if (m_rows)
    m_rows->GoToRow(row, qMax(0, ChosenColumn()));
}

void TFindDlgFM::ColumnChosen()
{
  const int row = CurrentRow();
  const int column = ChosenColumn();
  Edit1->setText(m_rows && row >= 0 && column >= 0 ? m_rows->Text(row, column) : QString());
  m_lastHit = -1;
  RzButtonOk->setEnabled(!Edit1->text().isEmpty());
}

void TFindDlgFM::TextEdited()
{
  // Take 5 rows with the last hit on row 4. A new text would be looked for from row 5 on and found
  // nowhere, so the next FindNext is told to go back to row 0 first.
  if (m_rows && m_rows->AtLastRow())
    m_restart = true;
  RzButtonOk->setEnabled(!Edit1->text().isEmpty());
}

void TFindDlgFM::Restart()
{
  if (m_rows && m_rows->HasRow(0))
    GoToRow(0);
  RzButtonOk->setEnabled(true);
  m_lastHit = -1;
}

bool TFindDlgFM::Matches(const QString &text, const QString &what, bool dateField)
{
  const QString trimmed = what.trimmed();
  double a = 0, b = 0;
  // Two numbers are settled by value alone: "100" equals "100.00", yet does not match "1100.00"
  // although its characters occur there.
  if (AsNumber(text, a) && AsNumber(trimmed, b))
    return a == b;
  if (text.contains(what) || text.contains(trimmed))
    return true;
  if (!dateField)
    return false;
  // Each padding serves a different date: "2005-3-15" needs the month alone ("2005-03-15"),
  // "2005-10-5" the day alone ("2005-10-05") and "2005-3-5" both. Padding both in "2005-10-5"
  // would give "2005-010-05" and miss.
  return text.contains(PadAfterDash(trimmed, 1)) || text.contains(PadAfterDash(trimmed, 2))
         || text.contains(PadAfterDash(trimmed, 0));
}

bool TFindDlgFM::FindNext()
{
  if (!m_rows || !m_rows->View())
    return false;
  if (m_restart) {
    GoToRow(0);
    m_restart = false;
  }
  const int column = ChosenColumn();
  if (column < 0)
    return false;
  // Without a hit the search starts at row 0, wherever the grid stands. After a hit on row 7 it
  // goes on at row 8 while the grid is still there; if the user has moved to row 3, it starts at
  // row 3 and tests that row too.
  int row = 0;
  if (m_lastHit >= 0 && CurrentRow() >= 0)
    row = CurrentRow() == m_lastHit ? m_lastHit + 1 : CurrentRow();
  const QString what = Edit1->text();
  const bool dateField = m_rows->IsDate(column);
  for (; m_rows->HasRow(row); ++row) {
    if (m_rows->Skip(row))
      continue;
    if (!Matches(m_rows->Text(row, column), what, dateField))
      continue;
    GoToRow(row);
    if (CurrentRow() != row)
      return false;  // the row in edit would not let the grid move
    m_lastHit = row;
    return true;
  }
  m_lastHit = -1;
  // Standing on the last row makes AtLastRow true, so editing the text afterwards starts over from
  // the top. An empty list gives row -1, which GoToRow ignores.
  GoToRow(m_rows->ReadAll() - 1);
  RzButtonOk->setEnabled(false);
  ShowMsg(QStringLiteral("查找完毕，找不到\"%1\"").arg(what), QString(), MB::ICONWARNING);
  return false;
}

namespace {
void ShowOpened(TFindDlgFM *dialog)
{
  OpenDialog() = dialog;
  dialog->show();
}
}  // namespace

void ShowFindDialog(TKVGridModel *dataset, QTableView *grid, int columnLimit)
{
  // An open dialog stays on the list it was opened for, even when another grid is passed.
  // rowCount() counts the rows read so far, so a model that has read none opens nothing.
  if (OpenDialog() || !dataset || !grid || dataset->rowCount() == 0)
    return;
  ShowOpened(new TFindDlgFM(dataset, grid, columnLimit));
}

void ShowFindDialog(QTreeWidget *tree, int columnLimit)
{
  if (OpenDialog() || !tree || tree->topLevelItemCount() == 0)
    return;
  ShowOpened(new TFindDlgFM(tree, columnLimit));
}

void ShowFindDialog(QTableView *grid, int columnLimit)
{
  // The model is tested here because TTableRows calls methods of grid->model() without a test of
  // its own.
  if (OpenDialog() || !grid || !grid->model() || grid->model()->rowCount() == 0)
    return;
  ShowOpened(new TFindDlgFM(grid, columnLimit));
}

void CloseFindDialog()
{
  if (TFindDlgFM *dialog = OpenDialog())
    dialog->Dispose();
}
