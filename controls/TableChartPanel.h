#pragma once
// A captioned panel that shows a table of figures above a chart of them. Its operate
// menu starts with "显示表格" and "显示图形", which show or hide either part; the owner
// adds its own items after them. After each such toggle PartToggled is emitted, and
// the owner decides what a panel with neither part shown does (close, or come back
// with both). The center pages use it for their figure panels.

#include "HeaderPanel.h"

class QAction;
class QMenu;
class QVBoxLayout;

class TTableChartPanel : public THeaderPanel {
  Q_OBJECT
public:
  explicit TTableChartPanel(QWidget *parent = nullptr);

  // The body's column. SetTable and SetChart add their part to it; other rows (a hint
  // above the table, say) may be inserted by the owner.
  QVBoxLayout *Body() const { return m_body; }
  void SetTable(QWidget *table);
  void SetChart(QWidget *chart);
  QWidget *Table() const { return m_table; }
  QWidget *Chart() const { return m_chart; }

  QMenu *Menu() const { return m_menu; }
  QAction *ShowTableItem() const { return m_tableItem; }
  QAction *ShowChartItem() const { return m_chartItem; }
  // The chart item's caption ("显示图形" until set).
  void SetChartItemText(const QString &text);

  // Shows the part when it is hidden, hides it when it is shown, as its item does.
  void TogglePart(QWidget *part);
  bool NoPartShown() const;
  // Both parts shown again when neither is (a panel closed that way opens whole).
  void ShowPartsIfNone();

signals:
  void PartToggled();

private:
  QVBoxLayout *m_body;
  QWidget *m_table = nullptr;
  QWidget *m_chart = nullptr;
  QMenu *m_menu;
  QAction *m_tableItem;
  QAction *m_chartItem;
};
