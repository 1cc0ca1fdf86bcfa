#pragma once
// The id a list entry carries in its user role (an account kind, an account group); -1
// for no entry.

#include <QListWidgetItem>

inline int IdOfItem(const QListWidgetItem *item) { return item ? item->data(Qt::UserRole).toInt() : -1; }
