/*
 * Runs a modeless search through the rows of a grid model, moving the view's current row from hit
 * to hit. ShowFindDialog creates the one dialog; closing it, CloseFindDialog or the loss of the
 * model or view leads to Dispose, which frees it. FindNext picks a start row from m_lastHit and
 * the current row, walks on while HasRow finds more, and lets Matches judge the shown text. A
 * stored row number is good only while the rows keep their places, so a reset, shortened or
 * re-sorted list sets m_lastHit to -1, as does choosing a column.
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
#include <cmath>

namespace {
// The QPointer turns null by itself when the dialog is deleted, for example along with its parent
// window, so no stale pointer stays here.
QPointer<TFindDlgFM> &OpenDialog()
{
  static QPointer<TFindDlgFM> dialog;
  return dialog;
}

// The value of a text written as a number ("1,000.00" counts), or false.
bool AsNumber(QString text, double &value)
{
  text.remove(u',');
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && std::isfinite(value);
}

// text with a "0" put after its n-th "-" (n from 1), or after every one when n is 0.
QString PadAfterDash(const QString &text, int n)
{
  // For "2005-3-5", n = 1 gives "2005-03-5", n = 2 gives "2005-3-05" and n = 0 gives "2005-03-05".
  // A text without an n-th dash comes back unchanged.
  QString out;
  int seen = 0;
  for (const QChar c : text) {
    out += c;
    if (c == u'-' && (n == 0 || ++seen == n))
      out += u'0';
  }
  return out;
}
}  // namespace

TFindDlgFM::TFindDlgFM(TKVGridModel *dataset, QTableView *grid, int columnLimit)
    : TDialogForm(grid ? grid->window() : nullptr), m_data(dataset), m_grid(grid)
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

  // The grid's visible columns in the order the grid shows them.
  const QHeaderView *header = grid->horizontalHeader();
  // Each item keeps the logical column as its data: moved sections make visual and logical
  // positions differ, and the model is indexed by the logical one.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (header->isSectionHidden(column) || column >= dataset->Columns().size())
      continue;
    if (columnLimit > 0 && ComboBox1->count() >= columnLimit)
      break;
    ComboBox1->addItem(dataset->Columns()[column].Caption, column);
  }

  // activated and textEdited fire for the user's actions only, so setText in ColumnChosen does not
  // set off TextEdited.
  connect(ComboBox1, &QComboBox::activated, this, &TFindDlgFM::ColumnChosen);
  connect(Edit1, &QLineEdit::textEdited, this, &TFindDlgFM::TextEdited);
  connect(RzButton1, &QPushButton::clicked, this, &TFindDlgFM::Restart);
  connect(RzButton2, &QPushButton::clicked, this, &QDialog::reject);
  connect(RzButtonOk, &QPushButton::clicked, this, &TFindDlgFM::FindNext);
  // A list read again or gone leaves no row to come back to.
  connect(dataset, &QAbstractItemModel::modelReset, this, [this] { m_lastHit = -1; });
  connect(dataset, &QAbstractItemModel::rowsRemoved, this, [this] { m_lastHit = -1; });
  connect(dataset, &QAbstractItemModel::layoutChanged, this, [this] { m_lastHit = -1; });
  // Closing frees the dialog and forgets the list; so does the list or grid going away.
  connect(this, &QDialog::finished, this, &TFindDlgFM::Dispose);
  connect(dataset, &QObject::destroyed, this, &TFindDlgFM::Dispose);
  connect(grid, &QObject::destroyed, this, &TFindDlgFM::Dispose);
  FinishCreate();
  ColumnChosen();
}

TFindDlgFM *TFindDlgFM::Instance() { return OpenDialog().data(); }

void TFindDlgFM::Dispose()
{
  // Cleared at once because deleteLater frees the dialog only later, and a new one may be opened
  // before that. The comparison keeps a second call on the old dialog from dropping the newer one.
  if (OpenDialog() == this)
    OpenDialog() = nullptr;
  m_data = nullptr;
  m_grid = nullptr;
  hide();
  deleteLater();
}

int TFindDlgFM::ChosenColumn() const { return ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentData().toInt(); }

int TFindDlgFM::CurrentRow() const { return m_grid ? m_grid->currentIndex().row() : -1; }

void TFindDlgFM::GoToRow(int row)
{
  if (!m_grid || !m_data || row < 0 || row >= m_data->rowCount())
    return;
  const int column = qMax(0, ChosenColumn());
  m_grid->setCurrentIndex(m_data->index(row, column));
  m_grid->scrollTo(m_data->index(row, column));
}

QString TFindDlgFM::RowText(int row, int column) const
{
  return m_data->data(m_data->index(row, column), Qt::DisplayRole).toString();
}

bool TFindDlgFM::HasRow(int row)
{
  // One batch may not reach the row, hence the loop; it ends when the row is there or the model
  // has no more to read.
  while (row >= m_data->rowCount() && m_data->canFetchMore())
    m_data->fetchMore();
  return row < m_data->rowCount();
}

void TFindDlgFM::ColumnChosen()
{
  const int row = CurrentRow();
  const int column = ChosenColumn();
  Edit1->setText(m_data && row >= 0 && column >= 0 ? RowText(row, column) : QString());
  m_lastHit = -1;
  RzButtonOk->setEnabled(!Edit1->text().isEmpty());
}

void TFindDlgFM::TextEdited()
{
  // After a hit on the last row the next search would start past the end (hit on 9 of 10 rows,
  // start at 10) and miss the new text higher up; the flag sends it back to row 0. AllFetched is
  // asked because the last row read so far need not be the end of the list.
  if (m_data && m_data->AllFetched() && CurrentRow() == m_data->rowCount() - 1)
    m_restart = true;
  RzButtonOk->setEnabled(!Edit1->text().isEmpty());
}

void TFindDlgFM::Restart()
{
  if (m_data && m_data->rowCount() > 0)
    GoToRow(0);
  // A failed search disables the button; back at the top, another try makes sense.
  RzButtonOk->setEnabled(true);
  m_lastHit = -1;
}

bool TFindDlgFM::Matches(const QString &text, const QString &what, bool dateField)
{
  const QString trimmed = what.trimmed();
  double a = 0, b = 0;
  // When both sides are numbers the value alone decides, so 10 does not find "100.00" as a text
  // search would.
  if (AsNumber(text, a) && AsNumber(trimmed, b))
    return a == b;
  if (text.contains(what) || text.contains(trimmed))
    return true;
  if (!dateField)
    return false;
  // Month alone, day alone, then both: "2005-3-15" needs the first, "2005-10-5" the second and
  // "2005-3-5" the third.
  return text.contains(PadAfterDash(trimmed, 1)) || text.contains(PadAfterDash(trimmed, 2))
         || text.contains(PadAfterDash(trimmed, 0));
}

bool TFindDlgFM::FindNext()
{
  if (!m_data || !m_grid)
    return false;
  if (m_restart) {
    GoToRow(0);
    m_restart = false;
  }
  const int column = ChosenColumn();
  if (column < 0)
    return false;
  // With no earlier hit the search starts at row 0, not at the current row. After a hit on row 4
  // it starts at 5 or, if the user has since moved to row 9, at row 9 itself.
  int row = 0;
  if (m_lastHit >= 0 && CurrentRow() >= 0)
    row = CurrentRow() == m_lastHit ? m_lastHit + 1 : CurrentRow();
  const QString what = Edit1->text();
  const bool dateField = m_data->Columns()[column].Kind == TGridColumnKind::Date;
  for (; HasRow(row); ++row) {
    if (m_data->StateOf(row) == TKVGridModel::RowState::Insert)
      continue;  // a new row not yet saved holds nothing to find
    if (!Matches(RowText(row, column), what, dateField))
      continue;
    GoToRow(row);
    if (CurrentRow() != row)
      return false;  // the row in edit would not let the grid move
    m_lastHit = row;
    return true;
  }
  m_lastHit = -1;
  m_data->FetchAll();
  // Standing on the last row makes TextEdited set m_restart once another text is typed, which also
  // enables the button again.
  GoToRow(m_data->rowCount() - 1);
  RzButtonOk->setEnabled(false);
  ShowMsg(QStringLiteral("查找完毕，找不到\"%1\"").arg(what), QString(), MB::ICONWARNING);
  return false;
}

void ShowFindDialog(TKVGridModel *dataset, QTableView *grid, int columnLimit)
{
  // An open dialog stays bound to the list it was made for, so CloseFindDialog has to come before
  // a search of another list.
  if (OpenDialog() || !dataset || !grid || dataset->rowCount() == 0)
    return;
  auto *dialog = new TFindDlgFM(dataset, grid, columnLimit);
  OpenDialog() = dialog;
  dialog->show();
}

void CloseFindDialog()
{
  if (TFindDlgFM *dialog = OpenDialog())
    dialog->Dispose();
}
