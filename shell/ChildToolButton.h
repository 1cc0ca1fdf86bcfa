#pragma once
// A flat text button at the end of a child window's tool-bar strip, for the list
// windows that build their tool bar from plain captions.

#include "ChildForm.h"

#include <QHBoxLayout>
#include <QToolButton>

inline QToolButton *AddChildToolButton(TChildForm *form, const char *name, const QString &caption)
{
  auto *button = new QToolButton(form->pnlChildToolBar);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setAutoRaise(true);
  form->ToolBarRow()->addWidget(button);
  return button;
}
