/*
 * Turns a TRANS element into record values by finding the layout of its type and copying the
 * child's attributes slot by slot. The common attributes are read first because the type among
 * them selects the layout. IDs stay 0 here; the record carries names for the caller to resolve.
 */
#include "TransRecordReader.h"

#include "InOutValue.h"
#include "sdObject.h"

using namespace InOutValue;

namespace {
// A parse failure is not passed on; the caller gets the value as ParseMoney leaves it, starting
// from a default Money.
Money RecordMoneyOf(const TXmlElement &e, const char *name)
{
  Money m;
  ParseMoney(e.Get(QString::fromLatin1(name)), m);
  return m;
}
}

bool TTransRecordReader::Read(const TXmlElement &trans, TTransRecord &rec)
{
  rec = TTransRecord();
  // Returns true with Empty still set, so a caller must test Empty as well as the result.
  if (trans.Attributes().isEmpty() && trans.ChildCount() == 0)
    return true;
  rec.Empty = false;
  rec.Date = ParseDate(trans.Get(QStringLiteral("TRANSDATE")));
  rec.TransType = ParseInt(trans.Get(QStringLiteral("TRANSTYPE")), -1);
  rec.PersonName = trans.Get(QStringLiteral("PERSON"));
  rec.Description = trans.Get(QStringLiteral("DESCRIPTION"));
  rec.FIID = trans.Get(QStringLiteral("FIID"));
  const TTransLayout *layout = TTransLayout::Of(rec.TransType);
  if (!layout)
    return false;
  const TXmlElement *child = trans.Child(QString::fromLatin1(layout->Element));
  if (!child)
    return false;
  for (const TTransLayout::TAttr &a : layout->Attrs) {
    const QString name = QString::fromLatin1(a.Name);
    switch (a.Slot) {
    case TTransLayout::Acct0: rec.AcctName[0] = child->Get(name); break;
    case TTransLayout::Acct1: rec.AcctName[1] = child->Get(name); break;
    case TTransLayout::Person:
      // The child's own PERSON replaces the one from TRANS even when blank; if absent, the outer
      // name stays.
      if (child->Has(name))
        rec.PersonName = child->Get(name);
      break;
    case TTransLayout::Category:
    case TTransLayout::Security:
    case TTransLayout::Fund:
    case TTransLayout::Bond:
    case TTransLayout::Prac: rec.ObjectName = child->Get(name); break;
    case TTransLayout::Curr0:
    case TTransLayout::Curr1: {
      const int i = a.Slot == TTransLayout::Curr0 ? 0 : 1;
      rec.CurrName[i] = child->Get(name + QStringLiteral("CURRNAME"));
      rec.CurrType[i] = ParseInt(child->Get(name + QStringLiteral("CURRTYPE")), 0);
      break;
    }
    case TTransLayout::Amount0: rec.Amount[0] = RecordMoneyOf(*child, a.Name); break;
    case TTransLayout::Amount1: rec.Amount[1] = RecordMoneyOf(*child, a.Name); break;
    case TTransLayout::Quantity: rec.Quantity = RecordMoneyOf(*child, a.Name); break;
    case TTransLayout::Cost: rec.Cost = RecordMoneyOf(*child, a.Name); break;
    case TTransLayout::TotalFee: rec.TotalFee = RecordMoneyOf(*child, a.Name); break;
    case TTransLayout::Commission: rec.Commission = RecordMoneyOf(*child, a.Name); break;
    case TTransLayout::Price: ParseNumber(child->Get(name), rec.Price); break;
    case TTransLayout::Flag: rec.Flag = ParseBool(child->Get(name), false); break;
    // 1 increases; any other value, or none, decreases
    case TTransLayout::Sign: rec.Sign = ParseInt(child->Get(name).trimmed(), -1) == 1 ? 1 : -1; break;
    case TTransLayout::Lines:
      for (const TXmlElement *line : child->Children(name))
        rec.Lines.append({0, line->Get(QStringLiteral("CATEGORY")), RecordMoneyOf(*line, "AMOUNT")});
      break;
    }
  }
  // A blank QUANTITY and an explicit 0 may give the same amount, so AmountGiven records the
  // difference. NEWBALA is in no layout and has to be read here.
  if (rec.TransType == TTT_Reconcile) {
    rec.AmountGiven = !child->Get(QStringLiteral("QUANTITY")).trimmed().isEmpty();
    rec.NewBalance = RecordMoneyOf(*child, "NEWBALA");
  }
  return true;
}
