/*
 * Writes the records that other exported records refer to, such as accounts, persons, currencies
 * and securities, into the XML document held by m_io. LoadNames() has to run first, because the
 * Ref methods take the names they hand out from its tables. A Ref method turns a book id into the
 * name for the caller's element and, where the export asks for it, has the matching Write method
 * add the full record. The Write methods share OpenRecord() as their gate, reuse an element that
 * already exists, and may pull in further records, such as an account's owner, currency and linked
 * account.
 */
#include "RefWriter.h"

#include "InOutValue.h"

using namespace InOutValue;

TRefWriter::TRefWriter(TInOut &io) : m_io(io) {}
TRefWriter::~TRefWriter() = default;

bool TRefWriter::LoadNames()
{
  const bool ok = m_io.LoadNameLists();
  for (int list = 0; list < TInOut::NameListCount; ++list) {
    QHash<int, QString> &byID = m_names[list];
    byID.clear();
    // The lists run from name to id and are turned round here. When several names share an id, the
    // first one met is kept.
    for (const auto &entry : m_io.Names(TInOut::TNameList(list))) {
      if (byID.contains(entry.second))
        continue;
      if (list == TInOut::CurrencyList) {
        // A currency entry is its name, a bar and its type: "X|1" becomes name "X" and type 1.
        // Cutting at the last bar leaves a bar inside the name intact.
        const qsizetype bar = entry.first.lastIndexOf(u'|');
        byID.insert(entry.second, entry.first.left(bar));
        m_currencyType.insert(entry.second, entry.first.mid(bar + 1).toInt());
      } else {
        byID.insert(entry.second, entry.first);
      }
    }
  }
  return ok;
}

bool TRefWriter::FirstTime(int kind, int id)
{
  // Kind goes into the upper 32 bits and id into the lower: kind 2 with id 5 gives 8589934597. The
  // cast to quint32 keeps a negative id from spreading its sign into the kind bits.
  const qint64 key = (qint64(kind) << 32) | quint32(id);
  if (m_written.contains(key))
    return false;
  // Marked before the record is written, which is what ends a loop of accounts linked to each
  // other or of categories that lead back to themselves.
  m_written.insert(key);
  return true;
}

QString TRefWriter::PlaceholderName(int kind) { return QStringLiteral("已注销%1类型").arg(kind); }

// Stands in for an account that a record lacks (id 0). It is found again by its name, so each kind
// gets one, and it is marked hidden and written off.
TXmlElement *TRefWriter::WritePlaceholder(int kind)
{
  const QString name = PlaceholderName(kind);
  if (TXmlElement *e = m_io.FindAccountNode(name, false))
    return e;
  TXmlElement *e = m_io.FindAccountNode(name, true);
  e->Set(QStringLiteral("TYPE"), IntText(kind))
      .Set(QStringLiteral("CURRNAME"), QStringLiteral("人民币"))
      .Set(QStringLiteral("CURRTYPE"), QStringLiteral("0"))
      .Set(QStringLiteral("HIDEFLAG"), BoolText(true))
      .Set(QStringLiteral("WRITEOFF"), BoolText(true));
  PlaceholderPeriod(*e);
  static const char *const kindChild[14] = {nullptr, nullptr, nullptr, "CREDITCARDACCT", nullptr, "DEPOSITEACCT",
                                           "DEBTACCT", "ASSETACCT", "SECUACCT", nullptr, nullptr, nullptr, nullptr,
                                           "INSUREACCT"};
  // The table is indexed by account kind, so 5 appends DEPOSITEACCT and 13 INSUREACCT. The range
  // test comes first because a kind outside 1 to 13 must not index it.
  if (kind > 0 && kind < 14 && kindChild[kind])
    e->Append(QString::fromLatin1(kindChild[kind]));
  return e;
}

// Id 0 means no account: the result is empty, or the placeholder's name if a placeholder kind is
// given. For other ids the record is written when both the caller and the export choice allow it,
// or when AlwaysWritten() insists. The name is returned whether or not a record was written, and
// is empty for an unknown id.
QString TRefWriter::AccountRef(int id, int placeholderKind, bool onDemand)
{
  if (id == 0) {
    if (placeholderKind <= 0)
      return QString();
    WritePlaceholder(placeholderKind);
    return PlaceholderName(placeholderKind);
  }
  if ((onDemand && OnDemand(TInOut::AcctInfo)) || AlwaysWritten(id))
    WriteAccount(id);
  return m_names[TInOut::AccountList].value(id);
}

QString TRefWriter::PersonRef(int id)
{
  if (id <= 0)
    return QString();
  if (OnDemand(TInOut::Person))
    WritePerson(id);
  return m_names[TInOut::PersonList].value(id);
}

QString TRefWriter::CategoryRef(int id)
{
  if (id <= 0)
    return QString();
  if (OnDemand(TInOut::Category))
    WriteCategory(id);
  return m_names[TInOut::CategoryList].value(id);
}

QString TRefWriter::SecurityRef(int id)
{
  // The id is not tested here, since OpenRecord() turns away zero and negative ones; the name
  // below needs its own test. FundRef(), BondRef() and PracRef() follow the same pattern.
  if (OnDemand(TInOut::Security))
    WriteSecurity(id);
  return id > 0 ? m_names[TInOut::SecurityList].value(id) : QString();
}

QString TRefWriter::FundRef(int id)
{
  if (OnDemand(TInOut::Fund))
    WriteFund(id);
  return id > 0 ? m_names[TInOut::FundList].value(id) : QString();
}

QString TRefWriter::BondRef(int id)
{
  if (OnDemand(TInOut::Debt))
    WriteBond(id);
  return id > 0 ? m_names[TInOut::DebtObjectList].value(id) : QString();
}

QString TRefWriter::PracRef(int id)
{
  if (OnDemand(TInOut::Prac))
    WritePrac(id);
  return id > 0 ? m_names[TInOut::PracObjList].value(id) : QString();
}

// A currency is identified by name and type together, hence two results. An unknown id gives an
// empty name and type 0.
void TRefWriter::CurrencyRef(int id, bool onDemand, QString &name, int &cashOrBill)
{
  if (onDemand && OnDemand(TInOut::Currency))
    WriteCurrency(id);
  name = m_names[TInOut::CurrencyList].value(id);
  cashOrBill = m_currencyType.value(id);
}

// Opens the row a Write method needs, or returns false for an id that is not positive, was handled
// before or has no row. The id is marked before the query runs, so one that fails is not tried
// again.
bool TRefWriter::OpenRecord(int kind, int id, const char *sql, TKvQuery &q)
{
  if (id <= 0 || !FirstTime(kind, id))
    return false;
  return q.OpenSQL(Sql(sql), {id}) && q.RecordCount() > 0;
}

void TRefWriter::SetCurrency(TXmlElement &e, int currency, bool onDemand)
{
  QString name;
  int cashOrBill = 0;
  CurrencyRef(currency, onDemand, name, cashOrBill);
  e.Set(QStringLiteral("CURRNAME"), name).Set(QStringLiteral("CURRTYPE"), IntText(cashOrBill));
}

TXmlElement *TRefWriter::WriteAccount(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::AccountList, id, SQL_Account, q))
    return nullptr;
  const QString name = q.FieldByName(QStringLiteral("Name")).AsString();
  // An account of this name is left as it is, and its owner, currency and linked account are not
  // followed from here.
  if (TXmlElement *existing = m_io.FindAccountNode(name, false))
    return existing;
  const int kind = q.FieldByName(QStringLiteral("AcctType")).AsInteger();
  const int linked = q.FieldByName(QStringLiteral("CAcct")).AsInteger();
  const QString owner = PersonRef(q.FieldByName(QStringLiteral("Owner")).AsInteger());
  TXmlElement *e = m_io.FindAccountNode(name, true);
  e->Set(QStringLiteral("TYPE"), IntText(kind)).Set(QStringLiteral("OWNER"), owner);
  SetCurrency(*e, q.FieldByName(QStringLiteral("CurrType")).AsInteger(), true);
  e->Set(QStringLiteral("DESCRIPTION"), q.FieldByName(QStringLiteral("Description")).AsString())
      .Set(QStringLiteral("HIDEFLAG"), BoolText(q.FieldByName(QStringLiteral("HideFlag")).AsInteger() != 0))
      .Set(QStringLiteral("WRITEOFF"), BoolText(q.FieldByName(QStringLiteral("WriteOff")).AsInteger() != 0));
  // CACCT takes its name from the loaded list, so it does not depend on the linked record being
  // written yet.
  if (linked > 0)
    e->Set(QStringLiteral("CACCT"), m_names[TInOut::AccountList].value(linked));
  AccountDetails(id, kind, *e);
  // The linked account is written whatever the export choice, once this one is complete. If 4
  // links to 7 and 7 back to 4, the second visit to 4 ends in OpenRecord().
  if (linked > 0)
    WriteAccount(linked);
  return e;
}

TXmlElement *TRefWriter::WritePerson(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::PersonList, id, SQL_Person, q))
    return nullptr;
  const QString name = q.FieldByName(QStringLiteral("Name")).AsString();
  if (TXmlElement *existing = m_io.FindPersonNode(name, false))
    return existing;
  const int type = q.FieldByName(QStringLiteral("Type")).AsInteger();
  TXmlElement *e = m_io.FindPersonNode(name, true);
  // Birth and sex go out for type 0 only; the other types lack both attributes.
  if (type == 0)
    e->Set(QStringLiteral("BIRTH"), DateText(q.FieldByName(QStringLiteral("Birth")).AsDateTime()))
        .Set(QStringLiteral("SEX"), IntText(q.FieldByName(QStringLiteral("Sex")).AsInteger()));
  e->Set(QStringLiteral("ADDRESS"), q.FieldByName(QStringLiteral("Address")).AsString())
      .Set(QStringLiteral("CONNECT"), q.FieldByName(QStringLiteral("Connect")).AsString())
      .Set(QStringLiteral("TYPE"), IntText(type))
      .Set(QStringLiteral("THEICON"), IntText(q.FieldByName(QStringLiteral("Icon")).AsInteger()));
  return e;
}

TXmlElement *TRefWriter::WriteCurrency(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::CurrencyList, id, SQL_Currency, q))
    return nullptr;
  const QString name = q.FieldByName(QStringLiteral("ChineseName")).AsString();
  const int type = q.FieldByName(QStringLiteral("CashOrBill")).AsInteger();
  if (TXmlElement *existing = m_io.FindCurrencyNode(name, type, false))
    return existing;
  TXmlElement *e = m_io.FindCurrencyNode(name, type, true);
  e->Set(QStringLiteral("ENABBR"), q.FieldByName(QStringLiteral("EnglishAbbr")).AsString())
      .Set(QStringLiteral("RMBPRICE"), NumberText(q.FieldByName(QStringLiteral("RMBPrice")).AsCurrency().ToDouble()));
  return e;
}

TXmlElement *TRefWriter::WriteCategory(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::CategoryList, id, SQL_Category, q))
    return nullptr;
  const QString name = q.FieldByName(QStringLiteral("CName")).AsString();
  if (TXmlElement *existing = m_io.FindCategoryNode(name, false))
    return existing;
  const int parent = q.FieldByName(QStringLiteral("ID1")).AsInteger();
  TXmlElement *e = m_io.FindCategoryNode(name, true);
  e->Set(QStringLiteral("CTYPE"), IntText(q.FieldByName(QStringLiteral("CType")).AsInteger()))
      .Set(QStringLiteral("MANDATORY"), BoolText(q.FieldByName(QStringLiteral("Mandatory")).AsInteger() != 0))
      .Set(QStringLiteral("DESCRIPITON"), q.FieldByName(QStringLiteral("Description")).AsString())
      .Set(QStringLiteral("FREQ"), IntText(q.FieldByName(QStringLiteral("Freq")).AsInteger()))
      .Set(QStringLiteral("HIDE"), BoolText(q.FieldByName(QStringLiteral("HideFlag")).AsInteger() != 0))
      .Set(QStringLiteral("FNAME"), parent > 0 ? m_names[TInOut::CategoryList].value(parent) : QString());
  // Climbs the chain of parents until one has no parent or was handled before, so the name in
  // FNAME has its own record. The export choice is not asked again for them.
  if (parent > 0)
    WriteCategory(parent);
  return e;
}

TXmlElement *TRefWriter::WriteSecurity(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::SecurityList, id, SQL_Security, q))
    return nullptr;
  const QString code = q.FieldByName(QStringLiteral("SecuCode")).AsString();
  // Securities are matched by code, while SecurityRef() hands out the name from the loaded list.
  if (TXmlElement *existing = m_io.FindSecurityNode(code, false))
    return existing;
  TXmlElement *e = m_io.FindSection(QStringLiteral("SECURITIES"), true)->Append(QStringLiteral("SECURITY"));
  e->Set(QStringLiteral("TYPE"), IntText(q.FieldByName(QStringLiteral("SecuType")).AsInteger()))
      .Set(QStringLiteral("NAME"), q.FieldByName(QStringLiteral("SecuName")).AsString())
      .Set(QStringLiteral("CODE"), code);
  return e;
}

TXmlElement *TRefWriter::WriteFund(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::FundList, id, SQL_Fund, q))
    return nullptr;
  const QString shortName = q.FieldByName(QStringLiteral("ShortName")).AsString();
  // The short name is the key for funds; the code is just an attribute.
  if (TXmlElement *existing = m_io.FindOpenFundNode(shortName, false))
    return existing;
  TXmlElement *e = m_io.FindSection(QStringLiteral("OPENFUNDS"), true)->Append(QStringLiteral("OPENFUND"));
  e->Set(QStringLiteral("FULLNAME"), q.FieldByName(QStringLiteral("FullName")).AsString())
      .Set(QStringLiteral("SGRATE"), NumberText(q.FieldByName(QStringLiteral("SGRate")).AsFloat()))
      .Set(QStringLiteral("SHRATE"), NumberText(q.FieldByName(QStringLiteral("SHRate")).AsFloat()))
      .Set(QStringLiteral("SHORTNAME"), shortName)
      .Set(QStringLiteral("CODE"), q.FieldByName(QStringLiteral("Code")).AsString());
  SetCurrency(*e, q.FieldByName(QStringLiteral("CurrType")).AsInteger(), true);
  return e;
}

TXmlElement *TRefWriter::WriteBond(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::DebtObjectList, id, SQL_Bond, q))
    return nullptr;
  const QString name = q.FieldByName(QStringLiteral("DebtName")).AsString();
  if (TXmlElement *existing = m_io.FindDebtObjectNode(name, false))
    return existing;
  // Both helpers read the current row of q by reference, so they can be used only while that query
  // is open.
  auto date = [&q](const char *f) { return DateText(q.FieldByName(QString::fromLatin1(f)).AsDateTime()); };
  auto money = [&q](const char *f) { return MoneyText(q.FieldByName(QString::fromLatin1(f)).AsCurrency()); };
  TXmlElement *e = m_io.FindSection(QStringLiteral("DEBTOBJECTS"), true)->Append(QStringLiteral("DEBTOBJECT"));
  e->Set(QStringLiteral("PUBDATE"), date("PubDate"))
      .Set(QStringLiteral("ENDDATE"), date("EndDate"))
      .Set(QStringLiteral("PARVALUE"), money("ParValue"))
      .Set(QStringLiteral("TAXFLAG"), BoolText(q.FieldByName(QStringLiteral("TaxFlag")).AsInteger() != 0))
      .Set(QStringLiteral("NAME"), name)
      .Set(QStringLiteral("PAYDATE2"), date("PayDate2"))
      .Set(QStringLiteral("PAYCOST2"), money("PayCost2"))
      .Set(QStringLiteral("PAYTYPE"), IntText(q.FieldByName(QStringLiteral("PayType")).AsInteger()))
      .Set(QStringLiteral("RATE"), NumberText(q.FieldByName(QStringLiteral("Rate")).AsFloat()))
      .Set(QStringLiteral("PAYCOST1"), money("PayCost1"))
      .Set(QStringLiteral("PAYDATE1"), date("PayDate1"));
  SetCurrency(*e, q.FieldByName(QStringLiteral("CurrType")).AsInteger(), true);
  return e;
}

TXmlElement *TRefWriter::WritePrac(int id)
{
  TKvQuery q;
  if (!OpenRecord(TInOut::PracObjList, id, SQL_Prac, q))
    return nullptr;
  const QString name = q.FieldByName(QStringLiteral("PracName")).AsString();
  if (TXmlElement *existing = m_io.FindPracNode(name, false))
    return existing;
  // the item's currency is written whatever the currency choice
  const int currency = q.FieldByName(QStringLiteral("MessureObjID")).AsInteger();
  // WriteCurrency() is called directly to bypass the OnDemand() test in CurrencyRef(). An element
  // already present for that name and type is enough.
  if (!m_io.FindCurrencyNode(m_names[TInOut::CurrencyList].value(currency), m_currencyType.value(currency), false))
    WriteCurrency(currency);
  TXmlElement *e = m_io.FindPracNode(name, true);
  e->Set(QStringLiteral("TYPE"), q.FieldByName(QStringLiteral("TypeName")).AsString())
      .Set(QStringLiteral("DESCRIPTION"), q.FieldByName(QStringLiteral("Description")).AsString());
  // The currency was dealt with above, so false asks for the two attributes alone.
  SetCurrency(*e, currency, false);
  e->Set(QStringLiteral("PRICE"), MoneyText(q.FieldByName(QStringLiteral("Value")).AsCurrency()))
      .Set(QStringLiteral("INITPRICE"), MoneyText(q.FieldByName(QStringLiteral("InitValue")).AsCurrency()));
  return e;
}
