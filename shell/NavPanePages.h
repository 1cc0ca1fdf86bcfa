#pragma once
// The generated account page of the navigation pane: the account rows written from the
// page templates, and the placeholders filled into them.

#include "DicList.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

namespace NavPages {
// One account of the list: its group (below 1: none) in the chosen order.
using TAcctRow = TGroupedAcctRow;

// Replaces every placeholder (names compared without regard to case) in one pass from
// left to right: text that was put in is never searched again. Values go in as they are
// (they are HTML).
QString FillPlaceholders(const QString &text, const QList<QPair<QString, QString>> &values);

// The name as the list shows it: whole when shorter than 15 GBK bytes, else its first 14
// bytes and "..."; HTML-escaped.
QString ShownName(const QString &name);

// The account rows, starting with the journal. orderWay 1 (by account group) starts the
// groups collapsed, any other (by kind) expanded; a group in toggled shows the other way.
// Collapsed rows carry style="display:none".
QString AccountRows(const QList<TAcctRow> &rows, int orderWay, const QSet<int> &toggled);

// Whether a group starts expanded in that order.
inline bool ExpandedAtStart(int orderWay) { return orderWay != 1; }

// The open book's active accounts in one query: orderWay 1 with their account group,
// else with their kind class; sorted by group, then name.
QList<TAcctRow> LoadAccountRows(int orderWay);

// The link of a group's toggle, and the group a link toggles (0 for none).
QString GroupLink(int groupID);
int GroupOfLink(const QString &href);
}
