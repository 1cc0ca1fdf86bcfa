/*
 * Keeps ordered in-memory lists of the open book's entries and translates between an entry's ID,
 * its markup text and its names. Edits go through Append, RemoveAllOf and Reindex, and lookups
 * through Refresh; m_staleFrom ties the two sides together, so code that moves or removes entries,
 * or changes their Text or ID, has to call Reindex. The loaders set Loading while they copy query
 * rows, which turns off the replacing of entries with the same ID. One holder per open book owns
 * the tables and reads them on demand, and the save hooks registered at the end pass later changes
 * to them.
 */
#include "DicTableUT.h"

#include "AcctObjBalance.h"
#include "BookContext.h"
#include "DicList.h"
#include "Gbk.h"

#include <algorithm>

// ---- text functions ------------------------------------------------------------------

QString DicDisplayText(const QString &text)
{
  // Only the suffix is cut, nothing is trimmed, so a child category keeps its two leading blanks
  // here. "USD,Dollar`$003E7749" becomes "USD | Dollar".
  QString out = text.left(text.indexOf(u'`') < 0 ? text.size() : text.indexOf(u'`'));
  const qsizetype comma = out.indexOf(u',');
  if (comma >= 0)
    out.replace(comma, 1, QStringLiteral(" | "));
  return out;
}

namespace {
// The trimmed text without its colour suffix and, where the entries have one, its second
// column, which follows the last comma (a name may hold commas of its own).
QString WithoutMarkup(const QString &text, bool secondColumn)
{
  // Trimming comes before the cuts: it drops a child category's indent, but a blank just before
  // the accent or comma stays.
  QString out = text.trimmed();
  const qsizetype colour = out.indexOf(u'`');
  if (colour >= 0)
    out.truncate(colour);
  // The colour has to be gone before the comma is sought. "  Tea, milk,支  出`$00426CC4" gives "Tea,
  // milk", because only the last comma starts the second column.
  const qsizetype comma = secondColumn ? out.lastIndexOf(u',') : -1;
  if (comma >= 0)
    out.truncate(comma);
  return out;
}
}  // namespace

// With character 4 between "600" and "Steel A", the plain form is "600" and the squeezed form
// "600SteelA". The plain form is also the key of the name hash, so a change here changes what
// IndexOfName finds.
QString CleanDicName(const QString &text, bool squeeze, bool secondColumn)
{
  QString out = WithoutMarkup(text, secondColumn);
  if (squeeze) {
    out.remove(u' ');
    out.remove(DicCodeSeparator);
  } else {
    const qsizetype at = out.indexOf(DicCodeSeparator);
    if (at >= 0)
      out.truncate(at);
  }
  return out;
}

// The counterpart of the cut in CleanDicName: of "600", character 4 and "Steel A" it returns
// "Steel A". Without a separator both functions return the same text, apart from squeezing.
QString ShownDicName(const QString &text, bool secondColumn)
{
  const QString out = WithoutMarkup(text, secondColumn);
  const qsizetype at = out.indexOf(DicCodeSeparator);
  return at >= 0 ? out.mid(at + 1).trimmed() : out;
}

// The width is a minimum: 7 at width 3 gives "007", while 1234 at width 3 stays "1234".
QString ZeroPadInt(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QChar(u'0')); }

// ---- TDicTable ---------------------------------------------------------------------------

TDicTable::~TDicTable() = default;

int TDicTable::IndexOfID(int id) const
{
  Refresh();
  return m_first.value(id, -1);
}

// The match is exact and case-sensitive against the clean name, so the caller passes a name
// without indent, colour or second column. An entry made of code and name is found by its code.
int TDicTable::IndexOfName(const QString &name) const
{
  Refresh();
  return m_firstByName.value(name, -1);
}

// A hashed position below m_staleFrom is still right, since edits from there on cannot move
// earlier entries. Otherwise the first entry can only lie in the stale part, which is scanned.
// With fresh hashes m_staleFrom is INT_MAX, so the scan does not run and a miss costs one hash
// lookup.
int TDicTable::FirstOfID(int id) const
{
  const int at = m_first.value(id, -1);
  if (at >= 0 && at < m_staleFrom)
    return at;
  for (int i = m_staleFrom; i < Count(); ++i)
    if (m_items[size_t(i)]->ID == id)
      return i;
  return -1;
}

// The record stays owned by the table. Its address survives sorting and growth, because the vector
// holds pointers, but it ends when the entry is replaced or removed or the table is cleared.
const ADicRec *TDicTable::FindID(int id) const
{
  const int at = IndexOfID(id);
  return at < 0 ? nullptr : m_items[size_t(at)].get();
}

QString TDicTable::NameOf(int id, bool squeeze) const
{
  const ADicRec *rec = FindID(id);
  return rec ? CleanDicName(rec->Text, squeeze, m_secondColumn) : QString();
}

QString TDicTable::ShownNameOf(int id) const
{
  const ADicRec *rec = FindID(id);
  return rec ? ShownDicName(rec->Text, m_secondColumn) : QString();
}

// An ID of 0 can also be a real result: the statement for item kinds adds an entry with ID 0.
// Where that matters, IndexOfName tells a miss (-1) from a hit.
int TDicTable::IDOfName(const QString &name) const
{
  const int at = IndexOfName(name);
  return at < 0 ? 0 : m_items[size_t(at)]->ID;
}

// Duplicates of an ID are kept, and the hashes go on pointing to the first one. Callers that want
// a single entry remove the old ones beforehand.
void TDicTable::Append(std::unique_ptr<ADicRec> rec)
{
  const int at = int(m_items.size());
  m_items.push_back(std::move(rec));
  if (m_staleFrom != Fresh)
    return;  // the next lookup indexes it with the rest
  const ADicRec &added = *m_items.back();
  if (!m_first.contains(added.ID))
    m_first.insert(added.ID, at);
  const QString name = CleanDicName(added.Text, false, m_secondColumn);
  if (!m_firstByName.contains(name))
    m_firstByName.insert(name, at);
}

// Takes the minimum so that several edits before the next lookup leave the earliest changed
// position: edits at 40 and then 12 give 12, and a later one at 30 changes nothing.
void TDicTable::Reindex(int from) { m_staleFrom = std::min(m_staleFrom, from); }

// Runs inside const lookups and rewrites the mutable hashes, so even reading one table from two
// threads at once needs a lock.
void TDicTable::Refresh() const
{
  if (m_staleFrom == Fresh)
    return;
  const int from = m_staleFrom;
  m_staleFrom = Fresh;
  // Positions from the stale point on are dropped before the walk. If they stayed, the contains
  // tests below would take an outdated position for the first one and keep it.
  for (auto it = m_first.begin(); it != m_first.end();)
    it = it.value() >= from ? m_first.erase(it) : std::next(it);
  for (auto it = m_firstByName.begin(); it != m_firstByName.end();)
    it = it.value() >= from ? m_firstByName.erase(it) : std::next(it);
  for (int i = from; i < Count(); ++i) {
    const ADicRec &rec = *m_items[size_t(i)];
    if (!m_first.contains(rec.ID))
      m_first.insert(rec.ID, i);
    const QString name = CleanDicName(rec.Text, false, m_secondColumn);
    if (!m_firstByName.contains(name))
      m_firstByName.insert(name, i);
  }
}

// Works regardless of Loading, unlike RemoveByID. It uses FirstOfID rather than IndexOfID so that
// a run of replacements does not rebuild the hashes each time.
void TDicTable::RemoveAllOf(int id)
{
  const int first = FirstOfID(id);
  if (first < 0)
    return;
  m_items.erase(std::remove_if(m_items.begin() + first, m_items.end(),
                               [id](const std::unique_ptr<ADicRec> &r) { return r->ID == id; }),
                m_items.end());
  // Entries before the first removed one have kept their positions, so the hashes stay valid up to
  // there.
  Reindex(first);
}

namespace {
// The record Add and AddCategory append: text and id, Int1 1, Int2 0 and the first
// index text.
std::unique_ptr<ADicRec> NewRecord(const QString &text, int id, const QString &text1)
{
  auto rec = std::make_unique<ADicRec>();
  rec->Text = text;
  rec->ID = id;
  rec->Index.Int1 = 1;
  rec->Index.Int2 = 0;
  rec->Index.Text1 = text1;
  return rec;
}
} // namespace

void TDicTable::Add(const QString &text, int id, const QString &text1) { AddEx(text, id, text1, QString()); }

void TDicTable::AddEx(const QString &text, int id, const QString &text1, const QString &text2)
{
  auto rec = NewRecord(text, id, text1);
  rec->Index.Text2 = text2;
  // While loading, rows are appended without a search for older entries, so rows sharing an ID all
  // stay in the list.
  if (!Loading) {
    // A table read after the commit already holds what a save puts: keeping that
    // entry spares a reindex per saved object.
    if (HoldsOnly(*rec))
      return;
    RemoveAllOf(id);
  }
  Append(std::move(rec));
}

// Compares the text and every field of TIndex. An entry with category data never counts as equal,
// since the records AddEx builds carry none. FirstOfID has already found the first entry, so only
// those after it need checking for a second one.
bool TDicTable::HoldsOnly(const ADicRec &rec) const
{
  const int at = FirstOfID(rec.ID);
  if (at < 0)
    return false;
  const ADicRec &held = *m_items[size_t(at)];
  if (held.Text != rec.Text || !(held.Index == rec.Index) || held.Extra.has_value())
    return false;
  return std::none_of(m_items.begin() + at + 1, m_items.end(),
                      [&rec](const std::unique_ptr<ADicRec> &r) { return r->ID == rec.ID; });
}

void TDicTable::Delete(int index)
{
  if (index < 0 || index >= Count())
    return;
  m_items.erase(m_items.begin() + index);
  Reindex(index);
}

void TDicTable::RemoveByID(int id)
{
  if (!Loading)
    RemoveAllOf(id);
}

// An empty list matches empty hashes, so the table counts as fresh and the appends that follow
// index their entries directly. Filter, FilterEnabled and Loading keep their values.
void TDicTable::Clear()
{
  m_items.clear();
  m_first.clear();
  m_firstByName.clear();
  m_staleFrom = Fresh;
}

namespace {
// Whether "," + value + "," occurs in the list ",v1,v2,".
bool ListHas(const QString &list, const QString &value)
{
  // The commas on both sides make whole values match: "1" is found in ",1,5," but not in
  // ",11,21,".
  return list.contains(u',' + value + u',');
}

// Bits 2 and 5 give ",2,5,". A set with no bit from 1 to 13 gives ",", which is not empty and
// therefore lets no entry pass in Accept.
QString KindListText(quint16 kinds)
{
  QString text = QStringLiteral(",");
  for (int kind = 1; kind <= 13; ++kind)
    if (kinds & (1u << kind))
      text += QString::number(kind) + u',';
  return text;
}
} // namespace

bool TDicTable::Accept(int index) const
{
  if (!FilterEnabled)
    return true;
  const TIndex &entry = m_items[size_t(index)]->Index;
  // Only 0 and 1 are compared; the default 3 leaves the attribute out of the test. All conditions
  // have to hold together. The index is not checked, so it must lie within the list.
  if ((Filter.Int1 == 0 || Filter.Int1 == 1) && Filter.Int1 != entry.Int1)
    return false;
  if ((Filter.Int2 == 0 || Filter.Int2 == 1) && Filter.Int2 != entry.Int2)
    return false;
  if (!Filter.Text1.isEmpty() && !ListHas(Filter.Text1, entry.Text1))
    return false;
  // A kind set stands in for Text2 during the test; the filter itself is left as it is.
  const QString text2 = Filter.KindSet != 0 ? KindListText(Filter.KindSet) : Filter.Text2;
  return text2.isEmpty() || ListHas(text2, entry.Text2);
}

// ---- categories ----------------------------------------------------------------------------

namespace {
// Sort looks for these same marks in the entry text to separate expense from income, so the text
// built by CategoryDicText and the ranking depend on identical spelling, including the two blanks.
constexpr char16_t ExpenseMark[] = u"支  出";
constexpr char16_t IncomeMark[] = u"收  入";
} // namespace

// A child named Tea of a type other than 1 becomes "  Tea,支  出`$00426CC4".
QString CategoryDicText(const QString &name, bool child, int ctype)
{
  const bool income = ctype == 1;
  return (child ? QStringLiteral("  ") : QString()) + name + u','
         + QString::fromUtf16(income ? IncomeMark : ExpenseMark) + u'`'
         + QLatin1String(income ? DicColourIncome : DicColourExpense);
}

void TCategoryDicTable::AddCategory(const QString &text, int id, const QString &hideText, int fatherID, int pFreq,
                                    int freq)
{
  if (!Loading)
    RemoveAllOf(id);
  auto rec = NewRecord(text, id, hideText);
  rec->Extra = TCategoryExtra{pFreq, freq, fatherID, id};
  // The sort comes after the append, so a new category moves to its place at once. Load switches
  // m_keepSorted off first and so sorts once at the end instead of once per row.
  Append(std::move(rec));
  if (m_keepSorted)
    Sort();
}

void TCategoryDicTable::SetSorted(bool on)
{
  m_keepSorted = on;
  if (on)
    Sort();
}

void TCategoryDicTable::Sort()
{
  // Descending by (PFreq, B, Freq, text) with B = 100000000 - 10*ID for a top category
  // and 99999999 - 10*parent for a child, so that children follow their parent.
  struct Key {
    qint64 pFreq, b, freq;
  };
  auto keyOf = [](const ADicRec &r) {
    const TCategoryExtra e = r.Extra.value_or(TCategoryExtra{});
    // Top category 7 gets 99999930, its children 99999929 and top category 8 gets 99999920, so the
    // children fall between the two. This works only while a child's PFreq equals its parent's,
    // because PFreq is compared first.
    const qint64 b = e.FatherID <= 0 ? 100000000LL - 10LL * r.ID : 99999999LL - 10LL * e.FatherID;
    return Key{e.PFreq, b, e.Freq};
  };
  auto greater = [&keyOf](const std::unique_ptr<ADicRec> &x, const std::unique_ptr<ADicRec> &y) {
    const Key a = keyOf(*x), b = keyOf(*y);
    if (a.pFreq != b.pFreq) return a.pFreq > b.pFreq;
    if (a.b != b.b) return a.b > b.b;
    if (a.freq != b.freq) return a.freq > b.freq;
    return Gbk::Compare(x->Text, y->Text) > 0;
  };
  // Equal keys end in reverse order of arrival.
  std::reverse(m_items.begin(), m_items.end());
  std::stable_sort(m_items.begin(), m_items.end(), greater);
  // Expense entries, then income entries (anything else after them, kept).
  auto rank = [](const ADicRec &r) {
    if (r.Text.contains(QStringView(ExpenseMark))) return 0;
    if (r.Text.contains(QStringView(IncomeMark))) return 1;
    return 2;
  };
  // The sort has to be stable: it moves whole groups by rank and keeps the order just made within
  // each of them.
  std::stable_sort(m_items.begin(), m_items.end(),
                   [&rank](const std::unique_ptr<ADicRec> &x, const std::unique_ptr<ADicRec> &y) {
                     return rank(*x) < rank(*y);
                   });
  // Any entry may have moved, so no hashed position can be kept.
  Reindex(0);
}

// Changes the entries in memory only. The hashes depend on ID and Text, not on Text1, so no
// Reindex is needed.
void TCategoryDicTable::ToggleHidden(int id)
{
  const int at = IndexOfID(id);
  if (at < 0)
    return;
  ADicRec &rec = *m_items[size_t(at)];
  const QString flag = rec.Index.Text1 == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
  rec.Index.Text1 = flag;
  const int father = rec.Extra ? rec.Extra->FatherID : 0;
  // A top category passes its new flag to all its children. A child that goes back to "0" also
  // sets its parent to "0", while a child set to "1" leaves the parent alone.
  if (father <= 0) {
    for (auto &item : m_items)
      if (item->Extra && item->Extra->FatherID == id)
        item->Index.Text1 = flag;
  } else if (flag == QLatin1String("0")) {
    for (auto &item : m_items)
      if (item->ID == father)
        item->Index.Text1 = flag;
  }
}

void TCategoryDicTable::SetFreq(int id, int value)
{
  const int at = IndexOfID(id);
  if (at < 0)
    return;
  ADicRec &rec = *m_items[size_t(at)];
  // An entry without category data is treated as a top category with no frequencies.
  if (!rec.Extra)
    rec.Extra = TCategoryExtra{0, 0, 0, id};
  // For a top category the value is also written to its children's PFreq, which keeps the family
  // together in Sort. Setting 12 on top category 7 gives it PFreq and Freq 12 and its children
  // PFreq 12; on a child only Freq changes.
  if (rec.Extra->FatherID <= 0) {
    rec.Extra->PFreq = value;
    for (auto &item : m_items)
      if (item->Extra && item->Extra->FatherID == id)
        item->Extra->PFreq = value;
  }
  rec.Extra->Freq = value;
  Sort();
}

bool TCategoryDicTable::Load()
{
  Clear();
  m_keepSorted = false;
  Loading = true;
  TKvQuery q;
  const bool ok = TDicList::OpenPlainCategoryChoices(q);
  for (; ok && !q.Eof(); q.Next())
    AddCategory(q.FieldByName(QStringLiteral("CCName")).AsString(), q.FieldByName(QStringLiteral("CateID")).AsInteger(),
                QString::number(q.FieldByName(QStringLiteral("HideFlag")).AsInteger()),
                q.FieldByName(QStringLiteral("fatherID")).AsInteger(), q.FieldByName(QStringLiteral("PFreq")).AsInteger(),
                q.FieldByName(QStringLiteral("Freq")).AsInteger());
  Loading = false;
  m_loaded = true;
  // Turning sorting on also sorts the rows just read, and from then on AddCategory keeps the
  // order.
  SetSorted(true);
  return ok;
}

// ---- accounts ------------------------------------------------------------------------------

void TAcctDicTable::AddAcct(const TAcctDicEntry &entry)
{
  // The replacement goes to the end of the list, so a saved account leaves the order of the load
  // statement until the next Load.
  RemoveAllOf(entry.ID);
  auto rec = std::make_unique<ADicRec>();
  rec->Text = entry.Name;
  rec->ID = entry.ID;
  // These attributes have to carry the same meaning as in Load, where Int1 is 1 when CAcct is 0.
  // Otherwise an account would pass different filters after a save than after a reopening.
  rec->Index.Int1 = entry.NoLinkedCash ? 1 : 0;
  rec->Index.Int2 = entry.Finished ? 1 : 0;
  rec->Index.Text1 = entry.CurrencyText;
  rec->Index.Text2 = entry.KindText;
  rec->Index.Hidden = entry.Hidden ? 1 : 0;
  rec->Index.GroupID = entry.GroupID;
  Append(std::move(rec));
}

bool TAcctDicTable::Accept(int index) const
{
  // Tested before the base, which accepts everything when FilterEnabled is off, so hidden accounts
  // stay out even without a filter.
  return m_items[size_t(index)]->Index.Hidden != 1 && TDicTable::Accept(index);
}

bool TAcctDicTable::Load()
{
  Clear();
  Loading = true;
  TKvQuery q;
  const bool ok = q.OpenSQL(QString::fromUtf8(TDicTableList::SQL_LoadAccts));
  for (; ok && !q.Eof(); q.Next()) {
    auto rec = std::make_unique<ADicRec>();
    rec->Text = q.FieldByName(QStringLiteral("AName")).AsString();
    rec->ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
    rec->Index.Int1 = q.FieldByName(QStringLiteral("CAcct")).AsInteger() == 0 ? 1 : 0;
    rec->Index.Int2 = q.FieldByName(QStringLiteral("Finished")).AsInteger() != 0 ? 1 : 0;
    rec->Index.Text1 = QString::number(q.FieldByName(QStringLiteral("CurrType")).AsInteger());
    rec->Index.Text2 = QString::number(q.FieldByName(QStringLiteral("AcctType")).AsInteger());
    // The statement already returns 1 here for an account that is written off, so one flag covers
    // both cases.
    rec->Index.Hidden = q.FieldByName(QStringLiteral("HideFlag")).AsInteger() != 0 ? 1 : 0;
    rec->Index.GroupID = q.FieldByName(QStringLiteral("GroupId")).AsInteger();
    Append(std::move(rec));
  }
  Loading = false;
  m_loaded = true;
  return ok;
}

// ---- persons -------------------------------------------------------------------------------

QString TPersonDicTable::PersonText(const QString &name, int type)
{
  if (type == 1)
    return name + u'`' + QLatin1String(DicColourIncome);
  if (type == 2)
    return name + u'`' + QLatin1String(DicColourExpense);
  return name;
}

void TPersonDicTable::AddPerson(const QString &name, int id, int type)
{
  // Because the old entry is removed first, the person moves to the end of the list even when
  // nothing has changed.
  RemoveAllOf(id);
  AddEx(PersonText(name, type), id, QString(), QString::number(type));
}

bool TPersonDicTable::Load()
{
  Clear();
  Loading = true;
  TKvQuery q;
  const bool ok = q.OpenSQL(QString::fromUtf8(TDicTableList::SQL_LoadPersons));
  for (; ok && !q.Eof(); q.Next()) {
    const int type = q.FieldByName(QStringLiteral("Type")).AsInteger();
    // The type goes into Text2 and Text1 stays empty, so persons are filtered by type through
    // Filter.Text2, for example ",1,2,".
    AddEx(PersonText(q.FieldByName(QStringLiteral("Name")).AsString(), type),
          q.FieldByName(QStringLiteral("ID")).AsInteger(), QString(), QString::number(type));
  }
  Loading = false;
  m_loaded = true;
  return ok;
}

// ---- transaction objects -----------------------------------------------------------------

void TTransObjectDicTable::Put(const TObjDicEntry &entry)
{
  Table(entry.Kind).AddEx(entry.Text, entry.ID, entry.Text1, entry.Text2);
  // The IDs of item kinds come from a table of their own and could equal the ID of an unrelated
  // object, whose name in the balance cache would then be overwritten.
  if (entry.Kind != TObjDicKind::PracType)
    if (TAcctObjBalance *cache = AcctObjBalance())
      cache->RenameObject(entry.ID, DicDisplayText(entry.Text));
}

bool TTransObjectDicTable::Load()
{
  struct Source {
    TObjDicKind kind;
    const char *sql;
  };
  // The order matters only for the names the balance cache takes: the last wins.
  const Source sources[] = {
      {TObjDicKind::PracType, TDicTableList::SQL_LoadPracTypes},
      {TObjDicKind::Security, TDicTableList::SQL_LoadSecurities},
      {TObjDicKind::Bond, TDicTableList::SQL_LoadBonds},
      {TObjDicKind::Fund, TDicTableList::SQL_LoadFunds},
      {TObjDicKind::PracObj, TDicTableList::SQL_LoadPracObjs},
      {TObjDicKind::Currency, TDicTableList::SQL_LoadCurrencies},
  };
  bool ok = true;
  QHash<int, QString> cacheNames;
  for (const Source &source : sources) {
    TDicTable &table = Table(source.kind);
    table.Clear();
    table.Loading = true;
    TKvQuery q;
    const bool opened = q.OpenSQL(QString::fromUtf8(source.sql));
    // A failed statement leaves its own table empty and makes the result false, but the remaining
    // tables are still read.
    ok = ok && opened;
    for (; opened && !q.Eof(); q.Next()) {
      const QString text = q.FieldByName(QStringLiteral("ObjName")).AsString();
      const int id = q.FieldByName(QStringLiteral("TransObjID")).AsInteger();
      if (source.kind == TObjDicKind::Security) {
        // For securities the two filter texts are derived from the security type and currency:
        // Text1 is the market's currency and Text2 its group.
        const TSecurityMarket market = SecurityMarketOf(q.FieldByName(QStringLiteral("SecuType")).AsInteger(),
                                                        q.FieldByName(QStringLiteral("CurrType")).AsInteger());
        table.AddEx(text, id, QString::number(market.Currency), QString::number(market.Group));
      } else {
        // CurrType is not a currency for every source: the statements return the kind's own ID for
        // item kinds and the object's type for household items under that column name. Text1
        // filters by whichever it is.
        table.Add(text, id, QString::number(q.FieldByName(QStringLiteral("CurrType")).AsInteger()));
      }
      if (source.kind != TObjDicKind::PracType)
        cacheNames.insert(id, DicDisplayText(text));
    }
    table.Loading = false;
  }
  // The balance cache takes the names in one pass.
  if (TAcctObjBalance *cache = AcctObjBalance())
    for (TAcctObjBalanceItem *item : cache->Items()) {
      // Items whose ID was not among the rows read keep the name they have.
      const auto name = cacheNames.constFind(item->TransObjID);
      if (name != cacheNames.cend())
        item->SetObjName(*name);
    }
  m_loaded = true;
  return ok;
}

// ---- the holder ------------------------------------------------------------------------------

TDicTableList::TDicTableList() { m_categories.Load(); }

namespace {
// The table, read first when it has not been read yet.
template <class Table> Table &LoadedTable(Table &table)
{
  // Each Load marks its table as loaded even when its query fails, so a failed read is not
  // repeated on every access; the table stays empty until Load is called again.
  if (!table.Loaded())
    table.Load();
  return table;
}
} // namespace

TCategoryDicTable &TDicTableList::CategoryTable() { return LoadedTable(m_categories); }

TAcctDicTable &TDicTableList::AcctTable() { return LoadedTable(m_accts); }

TPersonDicTable &TDicTableList::PersonTable() { return LoadedTable(m_persons); }

TTransObjectDicTable &TDicTableList::TransObjectTable() { return LoadedTable(m_transObjects); }

TDicTableList *DicTableList() { return BookContext::Find<TDicTableList>(); }

TDicTableList &RecreateDicTableList()
{
  // The old list goes before the new one is built, and the new constructor reads the categories
  // right away, so the book has to be open. References to tables of the old list end here.
  BookContext::Free<TDicTableList>();
  return BookContext::Install(std::make_unique<TDicTableList>());
}

void FreeDicTableList() { BookContext::Free<TDicTableList>(); }

namespace {
// The saves of accounts and transaction objects reach the dictionaries here. A
// dictionary not loaded yet reads the committed rows when it loads.
void ConnectSaveHooks()
{
  SetAcctDictionaryHooks(
      [](const TAcctDicEntry &entry) {
        // There is no list while no book is open, and the save then has nothing to update. The
        // hooks look the list up on every call instead of holding it, so they keep working after
        // it is recreated.
        TDicTableList *list = DicTableList();
        if (list && list->AcctTable().Loaded())
          list->AcctTable().AddAcct(entry);
      },
      [](int id) {
        if (TDicTableList *list = DicTableList())
          list->AcctTable().RemoveByID(id);
      });
  SetTransObjDictionaryHooks(
      [](const TObjDicEntry &entry) {
        // The first use reads the whole group of tables before the entry is put. If the rows read
        // already contain the same entry, AddEx leaves it in place.
        if (TDicTableList *list = DicTableList())
          list->TransObjectTable().Put(entry);
      },
      [](TObjDicKind kind, int id) {
        if (TDicTableList *list = DicTableList())
          list->TransObjectTable().Remove(kind, id);
      });
}
} // namespace

void RegisterDictionaryService()
{
  ConnectSaveHooks();
  TBookService service;
  service.name = QStringLiteral("dictionaries");
  service.order = BookServiceOrder::Dictionaries;
  service.openStep = BookOpenStep::Caches;
  // Building a new list at each opening keeps entries of the book opened before out of the
  // lookups.
  service.open = [](TBook &) { RecreateDicTableList(); };
  service.closeStep = BookCloseStep::Dictionaries;
  service.close = [] { FreeDicTableList(); };
  service.free = [] { FreeDicTableList(); };
  BookServices::Register(service);
}
