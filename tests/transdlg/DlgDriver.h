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

#include "DBAccess.h"
#include "KeyDropDown.h"

#include <QLineEdit>
#include <QtTest>
#include <algorithm>

// Replaces a field's text by typing, as a user who selects it all first does; an empty
// text leaves the field empty.
inline void TypeAmount(QLineEdit *edit, const QString &text)
{
  edit->setFocus();
  edit->selectAll();
  edit->clear();
  QTest::keyClicks(edit, text);
}

// Leaves a field the way Tab does.
inline void Leave(QLineEdit *edit) { QMetaObject::invokeMethod(edit, "editingFinished"); }

// Closes a dialog with its cancel button.
template <class D> void CancelDialog(D &dlg) { QTest::mouseClick(dlg.btnCancel, Qt::LeftButton); }

// The newest transaction of the book, 0 when there is none.
inline int LastTransID()
{
  TKvQuery q;
  return q.GetValue(QStringLiteral("select max(ID) as n from TBTransaction"), QStringLiteral("n")).toInt();
}

// The real entries a drop-down offers (no "<...>" rows), in ascending order.
inline QList<int> DropDownKeys(TKVDropDownList *list)
{
  QList<int> keys;
  for (int i = 0; i < list->Items().Count(); ++i)
    if (list->Items().KeyAt(i) > 0)
      keys << list->Items().KeyAt(i);
  std::sort(keys.begin(), keys.end());
  return keys;
}
