#pragma once
// The editing menu of the program's text fields in Chinese, whatever translations of the
// toolkit are installed: 撤销, 重做, 剪切, 复制, 粘贴, 删除, 全选, each enabled as the field's
// state allows.
class QLineEdit;
class QMenu;
class QWidget;

// A new menu for the field (owned by parent; the caller pops it up and deletes it).
QMenu *ChineseEditMenu(QLineEdit *edit, QWidget *parent);
// The field's right click shows ChineseEditMenu.
void UseChineseEditMenu(QLineEdit *edit);
