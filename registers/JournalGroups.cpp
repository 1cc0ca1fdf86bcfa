/*
 * Presents the result of a journal statement as a tree of groups for a Qt view. SetGrouping reads
 * the sums of all groups in one pass and builds the nodes at once, whereas the journal rows are
 * read by RowsOf only when data or TransIdOf needs them. The internal pointer of an index is the
 * node that contains the row, not a node for the row itself; KindOf then tells from the row number
 * whether it is a group, a journal row or a footer. Indexes thus hold raw node pointers, so nodes
 * are replaced only inside a model reset.
 */
#include "JournalGroups.h"

#include "BusinessUT.h"
#include "DBAccess.h"
#include "GridModel.h"
#include "JournalList.h"
#include "PriceMemory.h"

#include <QFont>
#include <QHash>

namespace {
// The journal's columns a group can be made of: their values are names and days, never
// amounts. The statements name only these.
constexpr const char *GroupFields[] = {"TransDate", "AcctName", "CategoryName", "CurrName", "Person", "Description"};

// Null, empty and blank values all read （空）. This affects the shown text only; SetGrouping
// compares the values as they were read.
QString GroupValueText(const QVariant &value)
{
  const QString text = value.isNull() ? QString() : value.toString().trimmed();
  return text.isEmpty() ? QStringLiteral("（空）") : text;
}
}  // namespace

struct TJournalGroupModel::Node {
  Node *parent = nullptr;
  int level = -1;   // -1: the root
  int row = 0;      // among its parent's groups
  QVariant value;
  Money inc, exp;   // in the base currency
  int count = 0;    // journal rows in the group
  // Held through pointers so that a node keeps its address when the vector grows; indexes, parent
  // links and the path in SetGrouping depend on that.
  std::vector<std::unique_ptr<Node>> groups;
  std::unique_ptr<TKVGridModel> rows;  // innermost groups, once opened
};

TJournalGroupModel::TJournalGroupModel(const TKVGridModel *journal, QObject *parent)
  : QAbstractItemModel(parent), m_journal(journal), m_root(std::make_unique<Node>())
{
}

// Defined here because deleting the unique_ptr<Node> needs the complete Node, which the header
// only declares.
TJournalGroupModel::~TJournalGroupModel() = default;

bool TJournalGroupModel::Groupable(const QString &field)
{
  for (const char *f : GroupFields)
    if (field == QLatin1String(f))
      return true;
  return false;
}

void TJournalGroupModel::Clear()
{
  beginResetModel();
  // With an empty root no index can reach the old statement, so the connection and the text may
  // stay set.
  m_root = std::make_unique<Node>();
  m_fields.clear();
  endResetModel();
}

void TJournalGroupModel::SetGrouping(TDBConnect *connect, const QString &sql, const QVariantList &params,
                                     const QStringList &fields)
{
  beginResetModel();
  m_root = std::make_unique<Node>();
  m_connect = connect;
  m_sql = sql;
  m_params = params;
  m_fields.clear();
  // Unknown fields and repeats are dropped, so AcctName, Foo, AcctName leaves the single level
  // AcctName.
  for (const QString &f : fields)
    if (Groupable(f) && !m_fields.contains(f))
      m_fields << f;
  if (!m_fields.isEmpty()) {
    // One reading gives every group of every level with its sums per currency; the
    // outer groups add up their inner ones.
    const int base = BookBaseCurrency();
    // Remembers the rate of each currency, so GetRate is asked once per currency and the whole
    // tree uses the same rate.
    QHash<int, double> rates;
    const int levels = int(m_fields.size());
    // The node last used at each level. This works only while the rows of one group arrive next to
    // each other; a value that came back later under the same parent would open a second group.
    std::vector<Node *> path(levels, nullptr);
    TJournalList::ForEachGroupSum(m_connect, m_sql, m_params, m_fields, [&](const TRowCursor &q) {
      Node *parentNode = m_root.get();
      for (int level = 0; level < levels; ++level) {
        const QVariant value = q.Field(level).Value();
        Node *&at = path[level];
        // A group starts when its level has no node yet, lies under another parent or has a new
        // value. After (A, Food), the row (A, Rent) keeps A and opens Rent, and (B, Food) opens B
        // and a new Food below it. A row that differs only in currency finds its nodes and adds to
        // them.
        if (!at || at->parent != parentNode || at->value != value) {
          auto node = std::make_unique<Node>();
          node->parent = parentNode;
          node->level = level;
          // Taken before the push, the size is the index the node is about to get.
          node->row = int(parentNode->groups.size());
          node->value = value;
          at = node.get();
          parentNode->groups.push_back(std::move(node));
          // The deeper nodes belong to the group just left and must not collect sums for the new
          // one.
          for (int deeper = level + 1; deeper < levels; ++deeper)
            path[deeper] = nullptr;
        }
        parentNode = at;
      }
      const int curr = q.FieldByName(QStringLiteral("CurrType")).AsInteger();
      auto rate = rates.find(curr);
      if (rate == rates.end())
        rate = rates.insert(curr, GetRate(curr, base));
      // Converted before adding, as sums in different currencies cannot be added: 100.00 at a rate
      // of 7 and 50.00 at a rate of 1 make 750.00.
      const Money inc = Money::FromDouble(q.FieldByName(QStringLiteral("Inc")).AsCurrency().ToDouble() * *rate);
      const Money exp = Money::FromDouble(q.FieldByName(QStringLiteral("Exp")).AsCurrency().ToDouble() * *rate);
      const int n = q.FieldByName(QStringLiteral("N")).AsInteger();
      // Climbs from the innermost group up to and including the root, whose parent is null, so
      // each outer group holds the sum of its inner ones.
      for (Node *node = parentNode; node; node = node->parent) {
        node->inc += inc;
        node->exp += exp;
        node->count += n;
      }
    });
  }
  endResetModel();
}

QString TJournalGroupModel::SumsText(const Money &inc, const Money &exp)
{
  return QStringLiteral("(收入=%1), (支出=%2)").arg(inc.Format(2, true), exp.Format(2, true));
}

TJournalGroupModel::Node *TJournalGroupModel::NodeOf(const QModelIndex &index) const
{
  return index.isValid() ? static_cast<Node *>(index.internalPointer()) : nullptr;
}

TJournalGroupModel::Kind TJournalGroupModel::KindOf(const QModelIndex &index) const
{
  const Node *in = NodeOf(index);
  // An invalid index also answers Group, which is why the callers that go on to read a group test
  // NodeOf as well.
  if (!in)
    return Kind::Group;
  // A group lists its inner groups or, innermost, its rows; then its footer.
  if (!in->groups.empty())
    return index.row() < int(in->groups.size()) ? Kind::Group : Kind::Footer;
  // With a count of 5, rows 0 to 4 are journal rows and row 5 is the footer.
  return index.row() < in->count ? Kind::Row : Kind::Footer;
}

QModelIndex TJournalGroupModel::index(int row, int column, const QModelIndex &parent) const
{
  if (row < 0 || column < 0 || column >= columnCount() || row >= rowCount(parent))
    return QModelIndex();
  // rowCount answered: a parent with rows is a group row.
  Node *in = parent.isValid() ? NodeOf(parent)->groups[parent.row()].get() : m_root.get();
  return createIndex(row, column, in);
}

QModelIndex TJournalGroupModel::parent(const QModelIndex &child) const
{
  const Node *in = NodeOf(child);
  // Rows directly below the root are the top level, which Qt expects to have an invalid parent.
  if (!in || in == m_root.get())
    return QModelIndex();
  // The parent row is the containing group itself, found at its own position within its own
  // parent.
  return createIndex(in->row, 0, in->parent);
}

int TJournalGroupModel::rowCount(const QModelIndex &parent) const
{
  if (!parent.isValid())
    return int(m_root->groups.size());
  // Only column 0 carries children, as is usual for Qt trees; journal rows and footers have none.
  if (parent.column() > 0 || KindOf(parent) != Kind::Group)
    return 0;
  // The extra row is the footer: 5 journal rows give 6, and 2 inner groups give 3. The top level
  // has no footer.
  const Node *group = NodeOf(parent)->groups[parent.row()].get();
  // Its inner groups or its rows, then its footer.
  return (group->groups.empty() ? group->count : int(group->groups.size())) + 1;
}

int TJournalGroupModel::columnCount(const QModelIndex &) const { return int(m_journal->Columns().size()); }

bool TJournalGroupModel::hasChildren(const QModelIndex &parent) const
{
  return !parent.isValid() ? !m_root->groups.empty() : parent.column() == 0 && KindOf(parent) == Kind::Group;
}

// The view never has to fetch, because the row counts are known from the sums; RowsOf does the
// reading in steps.
bool TJournalGroupModel::canFetchMore(const QModelIndex &) const { return false; }

void TJournalGroupModel::fetchMore(const QModelIndex &) {}

TKVGridModel *TJournalGroupModel::RowsOf(Node *node, int upTo) const
{
  // The first request sets up the statement of this group; later ones continue with the same
  // model.
  if (!node->rows) {
    node->rows = std::make_unique<TKVGridModel>();
    node->rows->SetColumns(m_journal->Columns());
    node->rows->SetKeyField(m_journal->KeyField());
    QVariantList params = m_params;
    QStringList fields;
    // The position, counted from 1, of the first group value: after 2 statement values it is 3.
    const int firstValue = int(params.size()) + 1;
    // The statement's values, then the values of the groups from the outermost down to node.
    for (const Node *n = node; n && n->level >= 0; n = n->parent) {
      // The walk goes from the inside out, so both lists are filled at the front of their group
      // part. For A > Food after p1, p2 it inserts Food, then A before it, giving p1, p2, A, Food.
      fields.prepend(m_fields[n->level]);
      params.insert(firstValue - 1, n->value);
    }
    node->rows->SetQuery(m_connect, TJournalList::GroupRowsSql(m_sql, fields, firstValue), params);
  }
  TKVGridModel *rows = node->rows.get();
  // Reads on until row upTo is there or the data ends, so the model may still be shorter than
  // asked.
  while (upTo >= rows->rowCount() && rows->canFetchMore())
    rows->fetchMore();
  return rows;
}

QString TJournalGroupModel::GroupName(const QModelIndex &index) const
{
  const Node *in = NodeOf(index);
  if (!in || KindOf(index) != Kind::Group)
    return QString();
  const Node *group = in->groups[index.row()].get();
  const int column = m_journal->ColumnOf(m_fields[group->level]);
  // The field name serves as caption when the journal has no such column.
  const QString caption = column >= 0 ? m_journal->Columns()[column].Caption : m_fields[group->level];
  return caption + QStringLiteral("：") + GroupValueText(group->value);
}

Money TJournalGroupModel::GroupInc(const QModelIndex &index) const
{
  const Node *in = NodeOf(index);
  return in && KindOf(index) == Kind::Group ? in->groups[index.row()]->inc : Money();
}

Money TJournalGroupModel::GroupExp(const QModelIndex &index) const
{
  const Node *in = NodeOf(index);
  return in && KindOf(index) == Kind::Group ? in->groups[index.row()]->exp : Money();
}

int TJournalGroupModel::RowsRead(const QModelIndex &group) const
{
  const Node *in = NodeOf(group);
  if (!in || KindOf(group) != Kind::Group)
    return 0;
  const Node *node = in->groups[group.row()].get();
  // Reports without reading anything; a group not opened yet gives 0, as does one made of inner
  // groups.
  return node->rows ? node->rows->LoadedRows() : 0;
}

int TJournalGroupModel::TransIdOf(const QModelIndex &index) const
{
  if (KindOf(index) != Kind::Row)
    return 0;
  // May read further rows of the group to reach this one.
  TKVGridModel *rows = RowsOf(NodeOf(index), index.row());
  return rows->KeyOf(index.row()).toInt();
}

QVariant TJournalGroupModel::data(const QModelIndex &index, int role) const
{
  Node *in = NodeOf(index);
  if (!in)
    return QVariant();
  const Kind kind = KindOf(index);
  if (kind == Kind::Row) {
    TKVGridModel *rows = RowsOf(in, index.row());
    // The count comes from the earlier reading of the sums; if the group now yields fewer rows,
    // the surplus ones stay blank.
    return index.row() < rows->rowCount() ? rows->data(rows->index(index.row(), index.column()), role) : QVariant();
  }
  if (role == Qt::FontRole) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  // The flow columns are recognised by field name, so the footer follows any order of the
  // journal's columns.
  const QString field = m_journal->Columns()[index.column()].FieldName;
  if (kind == Kind::Group) {
    if (role == Qt::DisplayRole && index.column() == 0)
      return GroupName(index) + QStringLiteral("  ") + SumsText(GroupInc(index), GroupExp(index));
    return QVariant();
  }
  // The footer: the group's sums under the flow columns.
  const bool inc = field == u"Inc", exp = field == u"Exp";
  if (role == Qt::TextAlignmentRole && (inc || exp))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole)
    return QVariant();
  if (index.column() == 0)
    return QStringLiteral("小计");
  // For a footer the containing node is the very group it closes, so the sums are read from it
  // directly.
  if (inc)
    return QStringLiteral("(收入=%1)").arg(in->inc.Format(2, true));
  if (exp)
    return QStringLiteral("(支出=%1)").arg(in->exp.Format(2, true));
  return QVariant();
}

QVariant TJournalGroupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  return m_journal->headerData(section, orientation, role);
}
