#pragma once
// The report menu of a register's panel: one item per report window, opened by the
// main controller. A report whose window is not installed yet shows disabled.

#include <QList>
#include <QPair>
#include <QString>

class QMenu;
class QWidget;

QMenu *MakeReportMenu(QWidget *parent, const QList<QPair<QString, const char *>> &items);
