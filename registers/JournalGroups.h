#pragma once
// The journal grouped by one or two of its columns ("分组统计"): a tree whose group rows
// name the group and its money in and out, and whose innermost groups hold the journal's
// rows, each group closed by a footer row with its sums. The groups and their sums come
// from one statement over the journal's own statement (so whatever the journal is
// narrowed by narrows the groups too); the rows of a group are read only when the group
// is opened, forward and as they are shown.
//
// The sums of a group are in the book's base currency, as the journal's totals are: a
// group that holds yuan and dollars adds each row at its currency's rate.

#include "Money.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

class TDBConnect;
class TKVGridModel;

class TJournalGroupModel : public QAbstractItemModel {
  Q_OBJECT
public:
  // The columns rows show are those of journal (which stays the caller's).
  explicit TJournalGroupModel(const TKVGridModel *journal, QObject *parent = nullptr);
  ~TJournalGroupModel() override;

  // Whether the journal may be grouped by the column of field.
  static bool Groupable(const QString &field);
  // Groups the rows of the journal statement (sql with its values) by fields, the
  // outermost first (fields that cannot group are left out); no fields: no groups.
  void SetGrouping(TDBConnect *connect, const QString &sql, const QVariantList &params, const QStringList &fields);
  QStringList Fields() const { return m_fields; }
  // Drops the groups and stops reading.
  void Clear();

  enum class Kind { Group, Row, Footer };
  Kind KindOf(const QModelIndex &index) const;
  // The transaction of a row (0 for group and footer rows).
  int TransIdOf(const QModelIndex &index) const;
  // A group's name ("收支项目：餐饮") and its sums.
  QString GroupName(const QModelIndex &index) const;
  Money GroupInc(const QModelIndex &index) const;
  Money GroupExp(const QModelIndex &index) const;
  // The rows of an innermost group read so far (they are read as they are shown).
  int RowsRead(const QModelIndex &group) const;
  // "(收入=1,234.00), (支出=56.00)"
  static QString SumsText(const Money &inc, const Money &exp);

  QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex &parent) const override;
  void fetchMore(const QModelIndex &parent) override;

private:
  struct Node;
  Node *NodeOf(const QModelIndex &index) const;  // the group an index of a child row lies in
  // Reads the groups below node (one level further in).
  void LoadGroups(Node *node);
  // The leaf group's rows, read up to row.
  TKVGridModel *RowsOf(Node *node, int upTo) const;

  const TKVGridModel *m_journal;
  TDBConnect *m_connect = nullptr;
  QString m_sql;
  QVariantList m_params;
  QStringList m_fields;
  std::unique_ptr<Node> m_root;
};
