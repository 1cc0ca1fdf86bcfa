/*
 * Shows reminder rows in a table and finds the row behind the focused line. The rows live in
 * m_rows, and each change of a part refills the whole table from it. Every line carries its index
 * into m_rows, so the lookup still works after the user has sorted. Actions start from that lookup
 * and are carried out by the row functions.
 */
#include "RemindListView.h"

#include "ChildForm.h"
#include "GridView.h"

#include <QHeaderView>

TRemindListView::TRemindListView(bool compact, QWidget *parent) : QTableWidget(0, colCount, parent), m_compact(compact)
{
  setObjectName(QStringLiteral("RemindTreeList"));
  setHorizontalHeaderLabels({QStringLiteral("类型"), QStringLiteral("提醒id"), QStringLiteral("提醒类型"),
                             QStringLiteral("名称"), QStringLiteral("发生日期"), QStringLiteral("说明"),
                             QStringLiteral("金额")});
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setShowGrid(false);
  verticalHeader()->hide();
  // The window and the panel show the kind and the description; the other columns
  // hold what the commands and the sorting read.
  for (int c : {colKind, colID, colName, colDate, colAmount})
    setColumnHidden(c, true);
  setColumnWidth(colKindName, 110);
  horizontalHeader()->setSectionResizeMode(colDescribe, QHeaderView::Stretch);
  setSortingEnabled(!compact);
}

void TRemindListView::SetPart(bool planPart, const QList<TRemindRow> &rows)
{
  QList<TRemindRow> kept;
  for (const TRemindRow &row : m_rows)
    if (IsPlanRemindRow(row) != planPart)
      kept.append(row);
  // Findings stay ahead of plans whichever part is replaced first.
  m_rows = planPart ? kept + rows : rows + kept;
  Fill();
}

void TRemindListView::Clear()
{
  m_rows.clear();
  Fill();
}

void TRemindListView::Fill()
{
  const bool sorting = isSortingEnabled();
  // With sorting on, setting a cell in the sort column could move the line at once, and its
  // remaining cells would land in another line.
  setSortingEnabled(false);
  setRowCount(0);
  setRowCount(int(m_rows.size()));
  for (int r = 0; r < m_rows.size(); ++r) {
    const TRemindRow &row = m_rows[r];
    const QStringList texts = {
        QString::number(row.Kind), QString::number(row.ID), row.KindName, row.Name, row.Date, row.Describe, row.Amount};
    for (int c = 0; c < colCount; ++c) {
      auto *item = new QTableWidgetItem(texts[c]);
      if (c == colAmount)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The item moves with its line when sorted, so the index stored here keeps pointing at the
      // right entry of m_rows.
      if (c == colKind)
        item->setData(Qt::UserRole, r);
      setItem(r, c, item);
    }
  }
  setSortingEnabled(sorting);
  if (rowCount() > 0)
    setCurrentCell(0, colKindName);
}

const TRemindRow *TRemindListView::CurrentRemind() const
{
  const int r = currentRow();
  const QTableWidgetItem *key = r >= 0 ? item(r, colKind) : nullptr;
  if (!key)
    return nullptr;
  const int index = key->data(Qt::UserRole).toInt();
  // The pointer leads into m_rows and is good only until the next SetPart or Clear.
  return index >= 0 && index < m_rows.size() ? &m_rows[index] : nullptr;
}

int TRemindListView::CurrentActions() const
{
  const TRemindRow *row = CurrentRemind();
  return row ? RemindActionsOf(*row) : 0;
}

bool TRemindListView::RunOnCurrent(TRemindAction action)
{
  const TRemindRow *row = CurrentRemind();
  if (!row)
    return false;
  const TRemindRow copy = *row;  // the list may be rebuilt while the action runs
  return RunRemindAction(action, copy);
}

void TRemindListView::ApplyThemeColors() { SetViewColors(this, horizontalHeader(), TChildForm::ThemeGridColors()); }
