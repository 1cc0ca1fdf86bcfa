#pragma once
// The replies of the online calculator service, read through the safe XML reader and
// turned into plain lines for the writers (OnlineApply.h).
//
// A reply is an XML document whose root element "string" holds, as escaped text, an
// XML fragment with the records (or, from some servers, the records themselves as
// child elements). Both layers are read by TXmlSafeReader: no DTD, no entity, the size
// limit of the online settings. A reply is never taken as a file name.
//
// Lines:
//   rates (kind 0): currency name, deposit kind, term, rate in percent;
//   exchange rates (kind 1): currency name, symbol, price;
//   fees (kind 2): BondType, YJ, YHS, ZDYJ, GHF, FJF, JSF, JYGF;
//   quotes: a header "date,<date>,0", then code, name, price and, for securities,
//           the security type; the security code carries its market digit ("8"
//           Shenzhen, "7" Shanghai) before the six digits.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TXmlDocument;
class TXmlElement;

namespace OnlineReply {
enum TRateKind { DepositRates = 0, ExchangeRates = 1, TradingFees = 2 };

// Reads bytes into doc (root "string", the records below it); false with why.
bool Read(const QByteArray &bytes, qint64 maxBytes, TXmlDocument &doc, QString &why);
// Every element below root of that name (letter case ignored), in document order.
QList<const TXmlElement *> Elements(const TXmlElement &root, const QString &name);
// The text of the first child of that name (letter case ignored), trimmed.
QString ChildText(const TXmlElement &e, const QString &name);

// How many records of kind the reply holds (the three lists together for deposit rates).
int RateRecordCount(TRateKind kind, const TXmlElement &root);
QStringList RateLines(TRateKind kind, const TXmlElement &root);
// The day of /string/TBSERVERTIME/TBTIME/TIME; invalid when missing.
QDate ServerDate(const TXmlElement &root);

// How many price records a quote reply holds.
int QuoteRecordCount(bool funds, const TXmlElement &root);
// The quote text of a price reply; the header carries the reply's date, else given.
QStringList QuoteLines(bool funds, const TXmlElement &root, const QDate &given);
}
