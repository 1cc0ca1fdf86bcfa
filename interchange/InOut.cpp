/*
 * Loads, searches and saves the XML exchange document and turns the names used in it into IDs of
 * the open book. LoadNameLists fills one hash per name list through a single shared query, and
 * look-ups then answer from memory, with AppendName adding rows as they are written. Finders keyed
 * by one attribute share FindRecord, which indexes a section as it grows and starts again when the
 * document's generation changes. Saving strips passwords before writing; loading strips them after
 * a successful read and then takes the root parameters.
 */
#include "InOut.h"

#include "DurableFile.h"
#include "InOutValue.h"
#include "KvMessages.h"
#include "RegularFile.h"
#include "SettingUT.h"
#include "TransObject.h"
#include "XmlSafeReader.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The order must follow TSection, because the section number is the index here. The strings are
// also the ini keys, so a renamed one no longer finds its stored choice and reads as true.
const char *const SectionKeys[TInOut::SectionCount] = {
  "AcctInfo", "TransInfo", "Person", "Currency", "ExchangePrice", "Category", "Budget",
  "PlanDiary", "Prac", "Security", "Fund", "Debt", "TransFee", "RemindSet"};
}

QString TInOut::SectionKey(int section) { return QString::fromLatin1(SectionKeys[section]); }

TInOut::TInOut() : m_query(std::make_unique<TKvQuery>()) {}
TInOut::~TInOut() = default;

// Section 3 gives the mask 8: switching it on ORs in 8, switching it off ANDs with 0xFFF7. The
// shift works in a wider type, hence the casts back to sixteen bits.
void TInOut::SetSection(int section, bool on)
{
  if (on)
    Sections |= quint16(1u << section);
  else
    Sections &= quint16(~(1u << section));
}

void TInOut::LoadOptions()
{
  Sections = 0;
  TKVIniFile &ini = Settings()->IniFile();
  for (int s = 0; s < SectionCount; ++s)
    SetSection(s, ini.ReadBool(OptionSection, SectionKey(s), true));
}

bool TInOut::SaveOptions()
{
  TKVIniFile &ini = Settings()->IniFile();
  bool ok = true;
  for (int s = 0; s < SectionCount; ++s)
    ok = ini.WriteBool(OptionSection, SectionKey(s), HasSection(s)) && ok;
  return ok;
}

bool TInOut::LoadNames(TNameList list, const char *sql)
{
  m_names[list].clear();
  m_firstOf[list].clear();
  if (list == FundList)
    m_fundExact.clear();
  // Column 0 must be the name and column 1 the ID in every list statement. The statements order by
  // ID, so of several rows with the same name the lowest ID is the one looked up.
  return m_query->ForEachRow(Sql(sql), {}, [this, list](const TRowCursor &row) {
    AppendName(list, row.Field(0).AsString(), row.Field(1).AsInteger());
  });
}

void TInOut::AppendName(TNameList list, const QString &name, int id)
{
  m_names[list].append({name, id});
  // A name listed twice answers its first entry.
  const QString folded = name.toCaseFolded();
  if (!m_firstOf[list].contains(folded))
    m_firstOf[list].insert(folded, id);
  // Funds differing only in letter case need their own hash: with "ABC" as 4 and "abc" as 9, the
  // folded hash holds only 4, while this one keeps both. Empty short names stay out.
  if (list == FundList && !name.isEmpty() && !m_fundExact.contains(name))
    m_fundExact.insert(name, id);
}

bool TInOut::LoadNameLists()
{
  bool ok = LoadNames(AccountList, SQL_AccountNames);
  ok = LoadNames(AcctGroupList, SQL_GroupNames) && ok;
  ok = LoadNames(PersonList, SQL_PersonNames) && ok;
  ok = LoadNames(CurrencyList, SQL_CurrencyNames) && ok;
  ok = LoadNames(SecurityList, SQL_SecurityNames) && ok;
  ok = LoadNames(FundList, SQL_FundNames) && ok;
  ok = LoadNames(DebtObjectList, SQL_DebtObjectNames) && ok;
  ok = LoadNames(PracObjList, SQL_PracObjNames) && ok;
  ok = LoadNames(PracTypeList, SQL_PracTypeNames) && ok;
  ok = LoadNames(CategoryList, SQL_CategoryNames) && ok;
  return LoadNames(BudgetList, SQL_BudgetNames) && ok;
}

int TInOut::IDOfName(TNameList list, const QString &name) const
{
  return m_firstOf[list].value(name.toCaseFolded(), 0);
}

// The currency list holds names joined as name|flag by SQL_CurrencyNames, so cashOrBill 1 becomes
// the suffix "|1" here. A currency added through AppendName must be given in the same joined form,
// or this look-up misses it.
int TInOut::CurrencyIDOf(const QString &name, int cashOrBill) const
{
  // the book keeps an exchange variant's name with its mark ("美元(汇)"); a file may
  // give it with or without
  const QString flag = u'|' + QString::number(cashOrBill);
  if (const int id = IDOfName(CurrencyList, TCurrencyObj::StoredName(name, cashOrBill) + flag))
    return id;
  return IDOfName(CurrencyList, name + flag);
}

int TInOut::FundIDOf(const QString &shortName) const
{
  return shortName.isEmpty() ? 0 : m_fundExact.value(shortName, 0);
}

TXmlElement *TInOut::FindSection(const QString &name, bool create)
{
  TXmlElement *root = m_document.Root();
  if (!root) {
    if (!create)
      return nullptr;
    root = m_document.CreateRoot(QString::fromLatin1(RootName));
  }
  if (TXmlElement *section = root->Child(name))
    return section;
  return create ? root->Append(name) : nullptr;
}

// Looks a record up through an index kept per section, element, key attribute and match mode. The
// index remembers how many children it has scanned, so after 3 scanned and 2 appended only
// children 3 and 4 are visited. The first record with a key wins.
TXmlElement *TInOut::FindRecord(const QString &section, const QString &element, const QString &keyAttr,
                                const QString &key, TMatch match, bool create)
{
  TXmlElement *s = FindSection(section, create);
  if (!s)
    return nullptr;
  // The section's records by key (records are written with their key before the next
  // look-up), brought up to date with the records appended since the last look-up and
  // made again when the section or the document is another one, or lost records.
  const auto fold = [match](const QString &text) { return match == TMatch::IgnoreCase ? text.toCaseFolded() : text; };
  // The match mode is part of the key because a folded and an exact index of the same records hold
  // different strings.
  const QString indexKey = section + u'\n' + element + u'\n' + keyAttr + (match == TMatch::IgnoreCase ? u'i' : u'e');
  TRecordIndex &index = m_records[indexKey];
  // The generation is compared as well as the pointer, since a section of a newly built document
  // could lie at the address of an old one. Fewer children than were scanned means records were
  // removed, and stored pointers may be stale.
  if (index.document != m_document.Generation() || index.section != s || index.indexed > s->ChildCount())
    index = TRecordIndex{m_document.Generation(), s, 0, {}};
  for (; index.indexed < s->ChildCount(); ++index.indexed) {
    TXmlElement *e = s->ChildAt(index.indexed);
    const QString k = fold(e->Get(keyAttr));
    if (e->Name() == element && !index.first.contains(k))
      index.first.insert(k, e);
  }
  const Qt::CaseSensitivity cs = match == TMatch::IgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  if (TXmlElement *e = index.first.value(fold(key))) {
    if (e->Get(keyAttr).compare(key, cs) == 0)
      return e;
    // A key changed after its record was indexed: the long way, and a new index next time.
    index = TRecordIndex{};
    // The reset index has a null section, which cannot equal s, so the next look-up scans from
    // child 0. When this scan finds nothing either, control goes on to the create step.
    for (TXmlElement *other : s->Children(element))
      if (other->Get(keyAttr).compare(key, cs) == 0)
        return other;
  }
  if (!create)
    return nullptr;
  // The new record is not entered in the index here; the next look-up picks it up because the
  // child count has grown. Its key must be set by then, or it would be indexed under an empty
  // text.
  TXmlElement *e = s->Append(element);
  e->Set(keyAttr, key);
  return e;
}

TXmlElement *TInOut::FindAccountNode(const QString &name, bool create)
{
  return FindRecord(QStringLiteral("ACCTLIST"), QStringLiteral("ACCOUNT"), QStringLiteral("NAME"), name,
                    TMatch::IgnoreCase, create);
}

TXmlElement *TInOut::FindAcctGroupNode(const QString &name, bool create)
{
  return FindRecord(QStringLiteral("ACCTLIST"), QStringLiteral("ACCTGROUP"), QStringLiteral("NAME"), name,
                    TMatch::IgnoreCase, create);
}

TXmlElement *TInOut::FindPersonNode(const QString &name, bool create)
{
  return FindRecord(QStringLiteral("PERSONS"), QStringLiteral("PERSON"), QStringLiteral("NAME"), name, TMatch::Exact,
                    create);
}

TXmlElement *TInOut::FindCategoryNode(const QString &name, bool create)
{
  return FindRecord(QStringLiteral("CATEGORYLIST"), QStringLiteral("CATEGORY"), QStringLiteral("NAME"), name,
                    TMatch::Exact, create);
}

TXmlElement *TInOut::FindPracNode(const QString &name, bool create)
{
  return FindRecord(QStringLiteral("PRACS"), QStringLiteral("PRAC"), QStringLiteral("NAME"), name, TMatch::Exact,
                    create);
}

TXmlElement *TInOut::FindSecurityNode(const QString &code, bool create)
{
  return FindRecord(QStringLiteral("SECURITIES"), QStringLiteral("SECURITY"), QStringLiteral("CODE"), code,
                    TMatch::Exact, create);
}

TXmlElement *TInOut::FindOpenFundNode(const QString &shortName, bool create)
{
  return FindRecord(QStringLiteral("OPENFUNDS"), QStringLiteral("OPENFUND"), QStringLiteral("SHORTNAME"), shortName,
                    TMatch::Exact, create);
}

TXmlElement *TInOut::FindDebtObjectNode(const QString &name, bool create)
{
  return FindRecord(QStringLiteral("DEBTOBJECTS"), QStringLiteral("DEBTOBJECT"), QStringLiteral("NAME"), name,
                    TMatch::Exact, create);
}

// A currency is identified by two attributes, so this scans the section on each call instead of
// using FindRecord. The name is compared exactly as given, without the second form that
// CurrencyIDOf tries.
TXmlElement *TInOut::FindCurrencyNode(const QString &name, int cashOrBill, bool create)
{
  TXmlElement *s = FindSection(QStringLiteral("CURRENCYS"), create);
  if (!s)
    return nullptr;
  const QString flag = QString::number(cashOrBill);
  for (TXmlElement *e : s->Children(QStringLiteral("CURRENCY")))
    if (e->Get(QStringLiteral("CNNAME")) == name && e->Get(QStringLiteral("CASHORBILL")) == flag)
      return e;
  if (!create)
    return nullptr;
  TXmlElement *e = s->Append(QStringLiteral("CURRENCY"));
  e->Set(QStringLiteral("CNNAME"), name).Set(QStringLiteral("CASHORBILL"), flag);
  return e;
}

TXmlElement *TInOut::FindChildNode(const TXmlElement *element, const QString &name)
{
  return element ? element->Child(name) : nullptr;
}

QString TInOut::FilterText(const QString &text) { return InOutValue::FilterText(text); }

void TInOut::WriteRootParameters()
{
  TXmlElement *root = m_document.Root() ? m_document.Root() : m_document.CreateRoot(QString::fromLatin1(RootName));
  // Money's raw value counts ten-thousandths, so 11000 is 1.1. DELTRANSDATETYPE is not written, so
  // a document with a root made here reads back with its default of 1.
  root->Set(QStringLiteral("VERSION"), InOutValue::MoneyText(Money::FromRaw(11000)))
      .Set(QStringLiteral("KEEPACCTONLINEBALA"), InOutValue::BoolText(KeepAcctOnlineBala))
      .Set(QStringLiteral("ADDTRANSTYPE"), InOutValue::IntText(AddTransType));
}

bool TInOut::ReadRootParameters()
{
  const TXmlElement *root = m_document.Root();
  if (!root)
    return false;
  // Set before parsing so that a document without VERSION does not keep the version of an earlier
  // read.
  Version = Money::FromRaw(9000);
  if (root->Has(QStringLiteral("VERSION")))
    InOutValue::ParseMoney(root->Get(QStringLiteral("VERSION")), Version);
  KeepAcctOnlineBala = InOutValue::ParseBool(root->Get(QStringLiteral("KEEPACCTONLINEBALA")), true);
  AddTransType = InOutValue::ParseInt(root->Get(QStringLiteral("ADDTRANSTYPE")), 1);
  DelTransDateType = InOutValue::ParseInt(root->Get(QStringLiteral("DELTRANSDATETYPE")), 1);
  return true;
}

QString TInOut::DescriptionOf(const TXmlElement &record)
{
  // Both spellings occur as attribute names: the odd one is asked first and the regular one is the
  // fallback. Tidying the first string would lose the descriptions stored under it.
  if (record.Name() == u"CATEGORY")
    return record.Get(QStringLiteral("DESCRIPITON"), record.Get(QStringLiteral("DESCRIPTION")));
  return record.Get(QStringLiteral("DESCRIPTION"));
}

void TInOut::StepProgress()
{
  if (!ProgressWnd)
    return;
  SendKvMessage(ProgressWnd, KvMsg::ImportStep, 0);
  // Handlers of pending events run inside this call, in the middle of an export or import. If one
  // destroys the progress window, the QPointer becomes null and later steps return at once.
  QCoreApplication::processEvents();
}

void TInOut::SetProgressMax(int total)
{
  if (!ProgressWnd || total <= 0)
    return;
  SendKvMessage(ProgressWnd, KvMsg::ImportTotal, total);
  QCoreApplication::processEvents();
}

bool TInOut::InOutRunning() { return ExchangeRunning(); }

// Walks all children of ACCTLIST without a name filter, which covers accounts and groups alike.
// The section is looked up without create, so a document lacking it is left unchanged.
int TInOut::DropPasswords()
{
  const TXmlElement *list = FindSection(QStringLiteral("ACCTLIST"), false);
  if (!list)
    return 0;
  int dropped = 0;
  for (const TXmlElement *record : list->Children())
    for (TXmlElement *detail : record->Children(QStringLiteral("ACCTDETAIL")))
      dropped += detail->Remove(QStringLiteral("PASSWORD")) ? 1 : 0;
  return dropped;
}

bool TInOut::SaveToFile(const QString &path, QString *error)
{
  // This changes the document in memory too, so the passwords are also gone from it after saving.
  DropPasswords();
  return DurableFile::Replace(
      path,
      [this](const QString &temp, QString *why) {
        QFile file(temp);
        // NewOnly makes the open fail when the temporary name already exists, so no existing file
        // is overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
          if (why)
            *why = file.errorString();
          return false;
        }
        if (!m_document.WriteTo(file, why))
          return false;
        // Buffered data may fail to reach the file only at this point, for example on a full disk.
        // The destructor would close the file without reporting that.
        if (!file.flush()) {
          if (why)
            *why = file.errorString();
          return false;
        }
        return true;
      },
      error);
}

bool TInOut::OpenChosenFile(QFile &file, const QString &path, QString *error)
{
  // canonicalFilePath is empty for a path that does not exist; the original path is then used, so
  // that the failed open supplies the error text.
  const QString target = QFileInfo(path).canonicalFilePath();
  file.setFileName(target.isEmpty() ? path : target);
  QString why;
  if (RegularFile::Open(file, QIODevice::ReadOnly, &why))
    return true;
  if (error)
    *error = RegularFile::KindOf(file.fileName()) == RegularFile::Kind::Other
                 ? QStringLiteral("%1不是普通文件（而是文件夹、管道或设备），不能读取").arg(path)
                 : why;
  return false;
}

int TInOut::LoadFromFile(const QString &path, QString *error, const QString &streamSection,
                         const std::function<bool(const TXmlElement &)> &onRecord)
{
  QFile file;
  if (!OpenChosenFile(file, path, error))
    return TXmlSafeReader::CannotRead;
  TXmlSafeReader reader;
  // The progress window moves while a long file is checked and read.
  reader.SetProgress([this](int done, int total) {
    // The total must reach the window before its first step, and it is known only once the reader
    // reports step 1.
    if (done == 1)
      SetProgressMax(total);
    StepProgress();
  });
  const auto result = reader.Read(file, QString::fromLatin1(RootName), m_document, streamSection, onRecord);
  // A failed read returns before the root parameters are taken, so Version and the other settings
  // keep their earlier values.
  if (result != TXmlSafeReader::Ok) {
    if (error)
      *error = reader.ErrorText();
    return result;
  }
  DropPasswords();
  ReadRootParameters();
  return result;
}
