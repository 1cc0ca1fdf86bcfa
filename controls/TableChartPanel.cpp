/*
 * Stacks two optional widgets in one column and lets the operate menu show or hide either. No
 * separate flag is kept: check marks, toggling and the neither-shown test read the widgets' own
 * hidden state. A part that was not set counts as hidden.
 */
#include "TableChartPanel.h"

#include <QMenu>
#include <QVBoxLayout>

TTableChartPanel::TTableChartPanel(QWidget *parent) : THeaderPanel(parent)
{
  m_body = new QVBoxLayout(this);
  m_menu = new QMenu(this);
  m_tableItem = m_menu->addAction(QStringLiteral("显示表格"), this, [this] { TogglePart(m_table); });
  m_chartItem = m_menu->addAction(QStringLiteral("显示图形"), this, [this] { TogglePart(m_chart); });
  for (QAction *item : {m_tableItem, m_chartItem})
    item->setCheckable(true);
  // Parts can also be shown or hidden from outside the menu, so the check marks are read afresh at
  // each opening.
  connect(m_menu, &QMenu::aboutToShow, this, [this] {
    m_tableItem->setChecked(m_table && !m_table->isHidden());
    m_chartItem->setChecked(m_chart && !m_chart->isHidden());
  });
  SetOperateMenu(m_menu);
}

void TTableChartPanel::SetTable(QWidget *table)
{
  m_table = table;
  m_body->addWidget(table);
}

void TTableChartPanel::SetChart(QWidget *chart)
{
  m_chart = chart;
  m_body->addWidget(chart);
}

void TTableChartPanel::SetChartItemText(const QString &text) { m_chartItem->setText(text); }

void TTableChartPanel::TogglePart(QWidget *part)
{
  if (!part || (part != m_table && part != m_chart))
    return;
  part->setVisible(part->isHidden());
  emit PartToggled();
}

bool TTableChartPanel::NoPartShown() const
{
  // isHidden, not isVisible: a part under a panel that is itself off screen still counts as shown.
  return (!m_table || m_table->isHidden()) && (!m_chart || m_chart->isHidden());
}

void TTableChartPanel::ShowPartsIfNone()
{
  if (!NoPartShown())
    return;
  for (QWidget *part : {m_table, m_chart})
    if (part)
      part->show();
}
