/*
 * Lays out a page as a titled form group with hint rows below it and a stretch last.
 */
#include "GroupedPage.h"

#include "DialogFields.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

TGroupedPage::TGroupedPage(const char *name, const QString &title, QWidget *parent) : QWidget(parent)
{
  setObjectName(QLatin1String(name));
  m_outer = new QVBoxLayout(this);
  m_outer->setContentsMargins(0, 0, 0, 0);
  m_group = new QGroupBox(title, this);
  m_form = new QFormLayout(m_group);
  m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_form->setHorizontalSpacing(12);
  m_form->setVerticalSpacing(10);
  m_outer->addWidget(m_group);
  // Must stay the last item: AddHint inserts at count() - 1, so a first hint goes in at index 1,
  // between group and stretch.
  m_outer->addStretch();
}

void TGroupedPage::AddRow(const QString &caption, QWidget *field) { m_form->addRow(caption, field); }

QLabel *TGroupedPage::AddHint(const QString &text)
{
  // Before the stretch that keeps the rows at the top.
  return DialogFields::AddHint(m_outer, text, m_outer->count() - 1);
}
