// The system information document of the exporter: what an online-banking plug-in is
// told of the open book so that the statements it returns name currencies, categories
// and accounts the importer can find.

#include "Export.h"
#include "ExportRefs.h"
#include "InOutValue.h"

#include <stdexcept>

using namespace InOutValue;

namespace {
// A null column becomes empty text, so a missing day is not written as if it were a real one.
QString SysColumnDay(const TField &field) { return field.IsNull() ? QString() : InOutValue::DayText(field.AsDate()); }

QString SysColumnNumber(const TField &field) { return field.IsNull() ? QString() : NumberText(field.AsFloat()); }

QString SysColumnInt(const TField &field) { return field.IsNull() ? QString() : IntText(field.AsInteger()); }

// Turns the failure result of a read into an exception, so GetSysInfoXml never goes on to
// serialize a document with a list cut short. The text reaches the caller as UTF-8.
void CheckSysRead(bool ok)
{
  if (!ok)
    throw std::runtime_error(QStringLiteral("账簿数据不能读取").toStdString());
}
}  // namespace

// Builds the whole document in the exporter's shared Document() and returns it as bytes. The root
// must exist before the four writers run, since they look up or add their sections in that same
// document.
QByteArray TExport::GetSysInfoXml()
{
  // Lives until the function returns, so all four lists are read within this one transaction.
  TReadTransaction snapshot(Query().Connection());
  Document().Clear();
  TXmlElement *root = Document().CreateRoot(QStringLiteral("SysInfo"));
  root->Set(QStringLiteral("InfoVer"), QStringLiteral("4.5"));
  WriteSysCurrencies();
  WriteSysCategories();
  WriteSysAccounts();
  WriteSysGroups();
  QByteArray bytes = Document().ToBytes();
  // The bytes are already a separate copy, so the tree can go; root must not be used after this.
  // The name lists made by WriteSysCategories are dropped with it.
  Document().Clear();
  m_refs.reset();
  // Existing pairs are reduced first, otherwise the second replace would double their carriage
  // return. Text "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
  bytes.replace("\r\n", "\n");
  bytes.replace("\n", "\r\n");
  return bytes;
}

// Columns are taken by position, so the select must keep the order name, abbreviation,
// cash-or-exchange flag, price. The section is asked for inside the row callback, so a query
// without rows adds no CurrList.
void TExport::WriteSysCurrencies()
{
  CheckSysRead(Query().ForEachRow(Sql(SQL_SysCurrencies), {}, [this](const TRowCursor &row) {
    FindSection(QStringLiteral("CurrList"), true)
        ->Append(QStringLiteral("Currency"))
        ->Set(QStringLiteral("CNNAME"), row.Field(0).AsString())
        .Set(QStringLiteral("ENABBR"), row.Field(1).AsString())
        .Set(QStringLiteral("CASHORBILL"), IntText(row.Field(2).AsInteger()))
        .Set(QStringLiteral("RMBPRICE"), NumberText(row.Field(3).AsCurrency().ToDouble()));
  }));
}

// The rows and order of the exchange file's category list, without its hidden flag.
void TExport::WriteSysCategories()
{
  // The reference names are loaded before WriteCategories runs, and a list that cannot be read
  // ends the export here.
  m_refs = std::make_unique<TExportRefs>(*this, 0, BeginDate, EndDate);
  CheckSysRead(m_refs->LoadNames());
  WriteCategories();
  // The list is looked up without creating it, so a null result is expected and means there is
  // nothing to strip.
  if (TXmlElement *list = FindSection(QStringLiteral("CATEGORYLIST"), false))
    for (TXmlElement *category : list->Children())
      category->Remove(QStringLiteral("HIDE"));
}

// Columns are read by name, so the select may reorder them but not rename them. Columns passed
// through the SysColumn helpers keep null apart from zero: a null Term gives empty text, a stored
// 0 gives the text of 0.
void TExport::WriteSysAccounts()
{
  CheckSysRead(Query().ForEachRow(Sql(SQL_SysAccounts), {}, [this](const TRowCursor &row) {
    auto text = [&row](const char *column) { return row.FieldByName(QString::fromLatin1(column)).AsString(); };
    auto field = [&row](const char *column) { return row.FieldByName(QString::fromLatin1(column)); };
    FindSection(QStringLiteral("AcctList"), true)
        ->Append(QStringLiteral("AcctInfo"))
        ->Set(QStringLiteral("Name"), text("Name"))
        .Set(QStringLiteral("Type"), IntText(field("AcctType").AsInteger()))
        .Set(QStringLiteral("AcctNo"), text("AcctNo"))
        .Set(QStringLiteral("CardNo"), text("CardNo"))
        .Set(QStringLiteral("ClientNo"), text("ClientNo"))
        .Set(QStringLiteral("InstID"), IntText(field("BankID").AsInteger()))
        .Set(QStringLiteral("IsOnline"), BoolText(field("IsOnline").AsInteger() != 0))
        .Set(QStringLiteral("CurrName"), text("ChineseName"))
        .Set(QStringLiteral("CurrType"), SysColumnInt(field("CashOrBill")))
        .Set(QStringLiteral("LastDown"), SysColumnDay(field("LastDownloadDate")))
        .Set(QStringLiteral("Rate"), SysColumnNumber(field("Rate")))
        .Set(QStringLiteral("Tele"), text("Tele"))
        .Set(QStringLiteral("Contact"), text("Contact"))
        .Set(QStringLiteral("Descri"), text("Description"))
        .Set(QStringLiteral("DepType"), SysColumnInt(field("DepType")))
        .Set(QStringLiteral("DepTerm"), SysColumnInt(field("Term")))
        .Set(QStringLiteral("DepInitSum"),
             field("InitSum").IsNull() ? QString() : MoneyText(field("InitSum").AsCurrency()))
        .Set(QStringLiteral("DepTaxDeduct"), BoolText(field("TaxDeduct").AsInteger() != 0))
        .Set(QStringLiteral("DepBeginDate"), SysColumnDay(field("BeginDate")));
  }));
}

// Reads six columns by position; a change to the select's column order has to be repeated here.
void TExport::WriteSysGroups()
{
  CheckSysRead(Query().ForEachRow(Sql(SQL_SysGroups), {}, [this](const TRowCursor &row) {
    FindSection(QStringLiteral("AcctGroupList"), true)
        ->Append(QStringLiteral("AcctGroupInfo"))
        ->Set(QStringLiteral("Name"), row.Field(0).AsString())
        .Set(QStringLiteral("AcctNo"), row.Field(1).AsString())
        .Set(QStringLiteral("CardNo"), row.Field(2).AsString())
        .Set(QStringLiteral("ClientNo"), row.Field(3).AsString())
        .Set(QStringLiteral("InstID"), IntText(row.Field(4).AsInteger()))
        .Set(QStringLiteral("IsOnline"), BoolText(row.Field(5).AsInteger() != 0));
  }));
}
