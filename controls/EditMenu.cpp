/*
 * Builds an editing menu whose entries are enabled from the field's state at the moment of
 * building, and hooks it to the field's context menu request. The menu is therefore built anew for
 * each request and not kept.
 */
#include "EditMenu.h"
#include "ScreenPoint.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <functional>

QMenu *ChineseEditMenu(QLineEdit *edit, QWidget *parent)
{
  auto *menu = new QMenu(parent);
  const bool writable = !edit->isReadOnly();
  const bool selected = edit->hasSelectedText();
  // A field that hides its text, such as a password field, offers neither cut nor copy, so the
  // text cannot reach the clipboard from this menu.
  const bool shown = edit->echoMode() == QLineEdit::Normal;
  QPointer<QLineEdit> field(edit);
  auto add = [&](const QString &caption, const QKeySequence &keys, bool enabled,
                 const std::function<void(QLineEdit &)> &run) {
    QAction *action = menu->addAction(caption, menu, [field, run] {
      // The menu may outlive the field, since its parent can be another widget; the guarded
      // pointer then makes the entry do nothing.
      if (field)
        run(*field);
    });
    action->setShortcut(keys);
    action->setEnabled(enabled);
  };
  add(QStringLiteral("撤销(&U)"), QKeySequence::Undo, writable && edit->isUndoAvailable(), [](QLineEdit &e) { e.undo(); });
  add(QStringLiteral("重做(&R)"), QKeySequence::Redo, writable && edit->isRedoAvailable(), [](QLineEdit &e) { e.redo(); });
  menu->addSeparator();
  add(QStringLiteral("剪切(&T)"), QKeySequence::Cut, writable && selected && shown, [](QLineEdit &e) { e.cut(); });
  add(QStringLiteral("复制(&C)"), QKeySequence::Copy, selected && shown, [](QLineEdit &e) { e.copy(); });
  add(QStringLiteral("粘贴(&P)"), QKeySequence::Paste, writable && !QApplication::clipboard()->text().isEmpty(),
      [](QLineEdit &e) { e.paste(); });
  add(QStringLiteral("删除(&D)"), QKeySequence::Delete, writable && selected, [](QLineEdit &e) { e.del(); });
  menu->addSeparator();
  add(QStringLiteral("全选(&A)"), QKeySequence::SelectAll, !edit->text().isEmpty(), [](QLineEdit &e) { e.selectAll(); });
  return menu;
}

void UseChineseEditMenu(QLineEdit *edit)
{
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint &pos) {
    QMenu *menu = ChineseEditMenu(edit, edit);
    // popup returns at once, so the menu cannot be deleted here; it deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ScreenPoint(edit, pos));
  });
}
