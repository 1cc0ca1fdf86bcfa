#pragma once
// A tree of ticked choices for the report options: kind nodes with their items below
// (and, for securities, a level of types between them). It reads and writes the id
// lists of the report settings: empty = every item, "0" = none, else the ticked ids
// joined by ",".

#include <QTreeWidget>

class TScopeTree : public QTreeWidget {
  Q_OBJECT
public:
  explicit TScopeTree(QWidget *parent = nullptr);

  // A node at the top (parent none) or below parent: ticked or not, its text and id.
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const QString &text, int id, bool ticked);
  static int IdOf(const QTreeWidgetItem *item);
  static bool Ticked(const QTreeWidgetItem *item);

  // Ticks from a stored list: an empty list ticks every node; otherwise every node is
  // unticked and each item whose id is in the list is ticked with the node above it.
  void TickFromList(const QString &ids);
  // The list of the ticked items (the nodes below the kind nodes, or below those where
  // they have nodes of their own): empty when all are ticked, "0" when none is.
  QString ReadBack() const;
  // Ticks or unticks every node.
  void TickAll(bool ticked);
  // The kind nodes, top level.
  QList<QTreeWidgetItem *> KindNodes() const;

  bool Filled = false;

private:
  QList<QTreeWidgetItem *> Items() const;
  void ItemClicked(QTreeWidgetItem *item, int column);
  void SetTick(QTreeWidgetItem *item, bool ticked, int depth);
};
