#pragma once
// Drives a modal dialog of the program from a test: the action runs on the dialog once
// it is up; a dialog the action left open is cancelled, so a failed check never hangs.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class D> void WhenModal(std::function<void(D &)> action, std::function<void(D &)> close)
{
  QTimer::singleShot(0, [action, close] {
    auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
    if (!dlg)
      return;
    action(*dlg);
    if (dlg->isVisible())
      close(*dlg);
  });
}

#include <QInputMethodEvent>

// Chinese text arrives through the input method: its committed string goes in at the
// cursor, as a user's typing does.
inline void TypeText(QWidget *field, const QString &text)
{
  field->setFocus();
  QInputMethodEvent commit;
  commit.setCommitString(text);
  QApplication::sendEvent(field, &commit);
}
