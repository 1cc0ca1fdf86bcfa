/*
 * Shows choices as a tree of tick boxes and converts the ticks to and from a text list of ids.
 * AddNode has to build the tree first; TickFromList then sets the ticks and ReadBack collects
 * them, both working on the lowest nodes through Items. Ticks pass from a clicked node down to its
 * children in this code, not through Qt's tristate logic.
 */
#include "ScopeTree.h"

#include <QHeaderView>

TScopeTree::TScopeTree(QWidget *parent) : QTreeWidget(parent)
{
  setColumnCount(2);
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setColumnHidden(1, true);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::Stretch);
  connect(this, &QTreeWidget::itemClicked, this, &TScopeTree::ItemClicked);
}

QTreeWidgetItem *TScopeTree::AddNode(QTreeWidgetItem *parent, const QString &text, int id, bool ticked)
{
  auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  item->setText(0, text);
  item->setText(1, QString::number(id));
  // With auto-tristate Qt would compute a parent's box from its children, so the parent could not
  // keep a tick of its own.
  item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
  item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
  return item;
}

int TScopeTree::IdOf(const QTreeWidgetItem *item)
{
  return item->text(1).toInt();
}

bool TScopeTree::Ticked(const QTreeWidgetItem *item)
{
  return item->checkState(0) == Qt::Checked;
}

QList<QTreeWidgetItem *> TScopeTree::KindNodes() const
{
  QList<QTreeWidgetItem *> nodes;
  for (int i = 0; i < topLevelItemCount(); ++i)
    nodes << topLevelItem(i);
  return nodes;
}

QList<QTreeWidgetItem *> TScopeTree::Items() const
{
  QList<QTreeWidgetItem *> items;
  for (QTreeWidgetItem *kind : KindNodes())
    for (int i = 0; i < kind->childCount(); ++i) {
      QTreeWidgetItem *node = kind->child(i);
      // A childless node is itself the item; one with children only groups them and is not listed.
      if (node->childCount() == 0)
        items << node;
      for (int j = 0; j < node->childCount(); ++j)
        items << node->child(j);
    }
  return items;
}

void TScopeTree::TickFromList(const QString &ids)
{
  if (ids.trimmed().isEmpty()) {
    TickAll(true);
    return;
  }
  TickAll(false);
  QList<int> chosen;
  for (const QString &part : ids.split(u',', Qt::SkipEmptyParts)) {
    // Parts that are no number are skipped, so "3,x,7" ticks 3 and 7.
    bool ok = false;
    const int id = part.trimmed().toInt(&ok);
    if (ok)
      chosen << id;
  }
  for (QTreeWidgetItem *item : Items())
    if (chosen.contains(IdOf(item))) {
      item->setCheckState(0, Qt::Checked);
      if (item->parent())
        item->parent()->setCheckState(0, Qt::Checked);
    }
}

QString TScopeTree::ReadBack() const
{
  QStringList ticked;
  const QList<QTreeWidgetItem *> items = Items();
  for (const QTreeWidgetItem *item : items)
    if (Ticked(item))
      ticked << item->text(1);
  // Tested first, so a tree without items gives the empty list rather than "0".
  if (ticked.size() == items.size())
    return QString();
  if (ticked.isEmpty())
    return QStringLiteral("0");
  return ticked.join(u',');
}

void TScopeTree::SetTick(QTreeWidgetItem *item, bool ticked, int depth)
{
  item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
  // Depth 2 from a kind node reaches its types and their items.
  if (depth > 0)
    for (int i = 0; i < item->childCount(); ++i)
      SetTick(item->child(i), ticked, depth - 1);
}

void TScopeTree::TickAll(bool ticked)
{
  for (QTreeWidgetItem *kind : KindNodes())
    SetTick(kind, ticked, 2);
}

void TScopeTree::ItemClicked(QTreeWidgetItem *item, int)
{
  // Qt has toggled the tick of the clicked box; a node hands its new state down.
  if (item->childCount() > 0)
    SetTick(item, Ticked(item), 2);
}
