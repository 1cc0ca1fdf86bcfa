#pragma once
// The list of reminders that the recent reminders window and the centers' reminder
// panel show, with the actions the focused row offers. The window shows every column
// and sorts by a header click; the panel shows the kind and the description.

#include "RemindRows.h"

#include <QTableWidget>

class TRemindListView : public QTableWidget {
  Q_OBJECT
public:
  enum Column { colKind, colID, colKindName, colName, colDate, colDescribe, colAmount, colCount };
  TRemindListView(bool compact, QWidget *parent);

  // Replaces the rows of one part (the plan part or the other) and keeps the rest.
  void SetPart(bool planPart, const QList<TRemindRow> &rows);
  void Clear();
  const QList<TRemindRow> &Rows() const { return m_rows; }
  // The focused row, nullptr for none.
  const TRemindRow *CurrentRemind() const;
  // The actions of the focused row (TRemindAction bits), 0 without one.
  int CurrentActions() const;
  // Runs an action on the focused row; true when the book may have changed.
  bool RunOnCurrent(TRemindAction action);
  void ApplyThemeColors();

private:
  void Fill();
  bool m_compact;
  QList<TRemindRow> m_rows;
};
