#pragma once
// The widgets side by side in one row of a form, left-aligned (a term and its unit).

#include <QHBoxLayout>
#include <QWidget>
#include <initializer_list>

inline QWidget *WidgetRow(std::initializer_list<QWidget *> widgets)
{
  auto *row = new QWidget;
  auto *h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget *w : widgets)
    h->addWidget(w);
  h->addStretch(1);
  return row;
}
