/*
 * Parses an online reply and turns its records into the comma-separated lines that OnlineApply
 * splits. Read comes first and leaves the records in doc, parsing a second time when they arrive
 * as text inside the outer element. RateLines and QuoteLines then find records by element name at
 * any depth, ignoring letter case, and join chosen children in a fixed order. The number and order
 * of those fields must stay in step with the writers in OnlineApply. The lists hold plain pointers
 * into the document, which must outlive them.
 */
#include "OnlineReply.h"

#include "XmlDocument.h"
#include "XmlElement.h"
#include "XmlSafeReader.h"

#include <QRegularExpression>
#include <vector>

namespace OnlineReply {
namespace {
const QString kRoot = QStringLiteral("string");

// The fragment without its XML declaration, ready to be wrapped in one root.
QString InnerFragment(QString text)
{
  // XML allows a declaration only at the very start, so one left inside the new root would make
  // the wrapped text malformed.
  static const QRegularExpression declaration(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)"));
  text.remove(declaration);
  return text.trimmed();
}

// The descendants of e in document order, with a stack rather than a call per level.
void CollectElements(const TXmlElement &e, const QString &name, QList<const TXmlElement *> &out)
{
  std::vector<const TXmlElement *> pending;
  // Pushed from last to first, so that they are popped in document order. For A with children B
  // and C, followed by D, the result is A, B, C, D; e itself is not tested.
  for (int i = e.ChildCount() - 1; i >= 0; --i)
    pending.push_back(e.ChildAt(i));
  while (!pending.empty()) {
    const TXmlElement *next = pending.back();
    pending.pop_back();
    if (next->Name().compare(name, Qt::CaseInsensitive) == 0)
      out.append(next);
    for (int i = next->ChildCount() - 1; i >= 0; --i)
      pending.push_back(next->ChildAt(i));
  }
}

// Copies src's text, attributes and descendants into dst (elements are not copyable).
void CopyInto(const TXmlElement &src, TXmlElement &dst)
{
  std::vector<std::pair<const TXmlElement *, TXmlElement *>> pending{{&src, &dst}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    to->AppendText(from->Text());
    for (const auto &a : from->Attributes())
      to->AddRead(a.first, a.second);
    // The children are appended to the copy in order right here, so the order in which the stack
    // later fills them doesn't matter.
    for (int i = 0; i < from->ChildCount(); ++i)
      pending.emplace_back(from->ChildAt(i), to->Append(from->ChildAt(i)->Name()));
  }
}

const TXmlElement *FirstElement(const TXmlElement &root, const QString &name)
{
  const QList<const TXmlElement *> all = Elements(root, name);
  return all.isEmpty() ? nullptr : all.first();
}

QString Joined(const TXmlElement &e, std::initializer_list<const char *> names)
{
  QStringList parts;
  // A missing child still gives an empty field, which keeps the later fields in their places.
  for (const char *name : names)
    parts << ChildText(e, QString::fromLatin1(name));
  return parts.join(u',');
}

// Security type of a reply record by its market and category codes; -1 skips it.
int SecuTypeOf(bool shenzhen, const QString &lb1, const QString &lb2)
{
  // The numbers agree with SecuTypeOfCode. Quotes looks at the type only for a security it would
  // have to add, so -1 doesn't stop the price of a known one.
  if (lb1 == QLatin1String("1"))
    return shenzhen ? 5 : 6;
  if (lb1 == QLatin1String("2"))
    return shenzhen ? 3 : 4;
  if (lb1 == QLatin1String("3")) {
    if (lb2 == QLatin1String("1"))
      return shenzhen ? 1 : 2;
    if (lb2 == QLatin1String("2"))
      return shenzhen ? 7 : 8;
    return -1;
  }
  return 0;
}

const char *QuoteElement(bool funds) { return funds ? "TBOPENFUNDNETVALUE" : "SPJ"; }
}

bool Read(const QByteArray &bytes, qint64 maxBytes, TXmlDocument &doc, QString &why)
{
  TXmlSafeReader outer(maxBytes);
  if (outer.Read(bytes, kRoot, doc) != TXmlSafeReader::Ok) {
    why = outer.ErrorText();
    return false;
  }
  const QString inner = InnerFragment(doc.Root()->Text());
  // With child elements the reply is already a plain record tree, and with no text there are no
  // records; in both cases doc is complete as it stands.
  if (doc.Root()->ChildCount() > 0 || inner.isEmpty())
    return true;
  // The fragment may hold several top-level elements, which XML permits only inside one root. The
  // bytes are UTF-8 to agree with the declaration.
  const QByteArray wrapped = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><string>" + inner.toUtf8() + "</string>";
  TXmlDocument records;
  TXmlSafeReader reader(maxBytes);
  if (reader.Read(wrapped, kRoot, records) != TXmlSafeReader::Ok) {
    why = reader.ErrorText();
    return false;
  }
  // doc is replaced only after the second parse has succeeded; until then it holds the outer
  // reply.
  doc.Clear();
  TXmlElement *root = doc.CreateRoot(kRoot);
  CopyInto(*records.Root(), *root);
  return true;
}

QList<const TXmlElement *> Elements(const TXmlElement &root, const QString &name)
{
  QList<const TXmlElement *> out;
  CollectElements(root, name, out);
  return out;
}

QString ChildText(const TXmlElement &e, const QString &name)
{
  // Looks at direct children only, unlike Elements, and takes the first match. A missing child and
  // an empty one give the same answer.
  for (const TXmlElement *child : e.Children())
    if (child->Name().compare(name, Qt::CaseInsensitive) == 0)
      return child->Text().trimmed();
  return QString();
}

int RateRecordCount(TRateKind kind, const TXmlElement &root)
{
  switch (kind) {
  case DepositRates:
    // The same three element names as in RateLines, so the count equals the number of lines.
    return int(Elements(root, QStringLiteral("INFORMBSAVERATE")).size() +
               Elements(root, QStringLiteral("INFOFOREIGNSAVERATE")).size() +
               Elements(root, QStringLiteral("INFOOTHERSAVERATE")).size());
  case ExchangeRates: return int(Elements(root, QStringLiteral("INFOQUOTEPRICE")).size());
  case TradingFees: return int(Elements(root, QStringLiteral("InfoDealFee")).size());
  }
  return 0;
}

QStringList RateLines(TRateKind kind, const TXmlElement &root)
{
  QStringList lines;
  if (kind == ExchangeRates) {
    for (const TXmlElement *e : Elements(root, QStringLiteral("INFOQUOTEPRICE")))
      lines << Joined(*e, {"CURRNAME", "CURRSYMBOL", "SELLPRICE"});
    return lines;
  }
  if (kind == TradingFees) {
    for (const TXmlElement *e : Elements(root, QStringLiteral("InfoDealFee")))
      lines << Joined(*e, {"BondType", "YJ", "YHS", "ZDYJ", "GHF", "FJF", "JSF", "JYGF"});
    return lines;
  }
  // The currency name is put in front to make the four fields DepositRates expects: name, kind,
  // term and rate.
  for (const TXmlElement *e : Elements(root, QStringLiteral("INFORMBSAVERATE")))
    lines << QStringLiteral("人民币,") + Joined(*e, {"TYPEID", "SAVEENDTERM", "RATE"});
  for (const TXmlElement *e : Elements(root, QStringLiteral("INFOFOREIGNSAVERATE"))) {
    QString name = ChildText(*e, QStringLiteral("CURRNAME"));
    if (ChildText(*e, QStringLiteral("MoneyID")) == QLatin1String("3"))
      name = QStringLiteral("港元");
    QString id = ChildText(*e, QStringLiteral("ID"));
    const int n = id.toInt();
    // IDs 2 to 6 all become kind 2, which DepositTypeOf turns into type 40; other ids pass
    // unchanged.
    if (n >= 2 && n <= 6)
      id = QStringLiteral("2");
    lines << name + u',' + id + u',' + Joined(*e, {"SAVEENDTERM", "RATE"});
  }
  // The fixed kind 6 becomes type 25 in DepositTypeOf.
  for (const TXmlElement *e : Elements(root, QStringLiteral("INFOOTHERSAVERATE")))
    lines << QStringLiteral("人民币,6,") + Joined(*e, {"SAVETERM", "RATE"});
  return lines;
}

QDate ServerDate(const TXmlElement &root)
{
  const TXmlElement *time = FirstElement(root, QStringLiteral("TBSERVERTIME"));
  // TBTIME is searched only below TBSERVERTIME, so one elsewhere in the reply is not taken for the
  // server's time.
  const TXmlElement *tb = time ? FirstElement(*time, QStringLiteral("TBTIME")) : nullptr;
  if (!tb)
    return QDate();
  return QDate::fromString(ChildText(*tb, QStringLiteral("TIME")).left(10), Qt::ISODate);
}

int QuoteRecordCount(bool funds, const TXmlElement &root)
{
  return int(Elements(root, QString::fromLatin1(QuoteElement(funds))).size());
}

QStringList QuoteLines(bool funds, const TXmlElement &root, const QDate &given)
{
  QString date;
  if (const TXmlElement *tb = FirstElement(root, QStringLiteral("TBDATE")))
    date = ChildText(*tb, QStringLiteral("DATE"));
  // The reply's own date wins over given. If given is invalid too, the header is "date,,0" and
  // Quotes falls back to its own date or today.
  if (date.isEmpty())
    date = given.toString(Qt::ISODate);
  QStringList lines{QStringLiteral("date,") + date + QStringLiteral(",0")};
  for (const TXmlElement *e : Elements(root, QString::fromLatin1(QuoteElement(funds)))) {
    if (funds) {
      lines << Joined(*e, {"CoDe", "SHORTNAME", "FUNDPERNETVALUE"});
      continue;
    }
    const bool shenzhen = ChildText(*e, QStringLiteral("CS")) == QLatin1String("1");
    const int type = SecuTypeOf(shenzhen, ChildText(*e, QStringLiteral("LB1")), ChildText(*e, QStringLiteral("LB2")));
    // The market digit makes the seven-character code Quotes requires: CS "1" with DM "399001"
    // gives "8399001", another CS gives a leading 7. The type follows as the fourth field, which
    // fund lines don't have.
    lines << QString(shenzhen ? u'8' : u'7') + ChildText(*e, QStringLiteral("DM")) + u',' + Joined(*e, {"JC", "JG"}) +
                 u',' + QString::number(type);
  }
  return lines;
}

}
