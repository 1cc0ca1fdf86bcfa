/*
 * Converts stored transactions into TRANS elements and streams them out. WriteTransList walks the
 * rows of a date range; for each row that passes the account filter, Load fetches the transaction
 * through an object of its type and Fill copies it into a neutral record of IDs. Write then
 * follows the type's layout, resolving the IDs to names through the reference writer, which may
 * add the referenced records to the document. A transaction that cannot be loaded still leaves an
 * empty TRANS, and its ID is collected.
 */
#include "TransRecordWriter.h"

#include "CashTrans.h"
#include "ErrProcess.h"
#include "DepositTrans.h"
#include "GoodsTrans.h"
#include "InOutValue.h"
#include "LoanTrans.h"
#include "StockTrans.h"

using namespace InOutValue;

TTransRecordWriter::TTransRecordWriter(TInOut &io, TRefWriter &refs) : m_refs(refs), m_io(io) {}
TTransRecordWriter::~TTransRecordWriter() = default;

// Returns true only when the object was created, loaded and copied; on any failure rec stays
// Empty, which is what WriteTransList tests.
bool TTransRecordWriter::Load(int id, int transType, TTransRecord &rec)
{
  rec = TTransRecord();
  if (transType < 0 || transType >= int(m_objects.size()))
    return false;
  // One object per type is created on first need and reused for later transactions of that type,
  // so nothing may hold on to it between two loads.
  auto &object = m_objects[std::size_t(transType)];
  if (!object)
    object = TStdTransaction::CreateByType(transType);
  return object && (LoadForAccountZero ? object->LoadForAcct(id, 0) : object->Load(id)) && Fill(*object, rec);
}

namespace {
// Holdings, money-side adjustments and value changes: the kinds of TAcctBalaAdjust.
void FillAdjustRecord(TAcctBalaAdjust &t, TTransRecord &r)
{
  r.AcctID[0] = t.AcctID;
  // The concrete class decides what TransObjectID means: the held object in the first two
  // branches, a currency in the last.
  if (dynamic_cast<TStockIn *>(&t)) {
    r.ObjectID = t.TransObjectID;
    r.Quantity = t.GetAmount();
    r.Cost = t.GetCost();
  } else if (dynamic_cast<TPracInOut *>(&t)) {
    r.ObjectID = t.TransObjectID;
    r.Quantity = t.Amount;  // the change, signed
  } else {
    // The sign comes from the stored raw amount and is written separately as INCDEC: a raw value
    // below 0 gives -1, while 0 counts as 1.
    r.Amount[0] = t.GetAmount();
    r.Sign = t.Amount.Raw() < 0 ? -1 : 1;
    r.CurrID[0] = t.TransObjectID;
  }
}

void FillXferRecord(TXfer &t, TTransRecord &r)
{
  r.AcctID[0] = t.FromAcct;
  r.AcctID[1] = t.ToAcct;
  // These two types have a currency and an amount on either side, so both pairs are filled. Other
  // transfers have one of each, in index 0.
  if (r.TransType == TTT_CurrExchange || r.TransType == TTT_CurrChgXfer) {
    r.CurrID[0] = t.FromCurrencyID;
    r.CurrID[1] = t.ToCurrencyID;
    r.Amount[0] = t.GetFromAmount();
    r.Amount[1] = t.ToAmount.Abs();
  } else {
    r.CurrID[0] = t.ToCurrencyID;
    r.Amount[0] = t.GetAmount();
  }
}

// Covers the classes that Fill has not matched. The first cast that succeeds wins; if none does,
// the record keeps just the common values, and Fill still reports success.
void FillGoodsRecord(TStdTransaction &t, TTransRecord &r)
{
  if (auto *x = dynamic_cast<TPracAssetBuy *>(&t)) {
    r.AcctID[0] = x->GoodsAcct;
    r.AcctID[1] = x->CashAcct;
    r.ObjectID = x->ItemObjectID;
    r.Quantity = x->GetQuantity();
    r.Amount[0] = x->GetMoney();
  } else if (auto *e = dynamic_cast<TAssetEncash *>(&t)) {
    r.AcctID[0] = e->AssetAcct;
    r.AcctID[1] = e->CashAcct;
    r.Amount[0] = e->GetMoney();
    r.Amount[1] = e->GetValue();
  } else if (auto *a = dynamic_cast<TAssetInvest *>(&t)) {
    r.AcctID[0] = a->AssetAcct;
    r.AcctID[1] = a->CashAcct;
    r.Amount[0] = a->GetMoney();
    r.Amount[1] = a->GetValue();
  } else if (auto *i = dynamic_cast<TInsurePayFee *>(&t)) {
    r.AcctID[0] = i->InsureAcct;
    r.AcctID[1] = i->CashAcct;
    r.Amount[0] = i->GetAmount();
    // Reaches the file as NOTAFFECTBALA, and only for a type whose layout has a Flag slot, which
    // is type 48 in this group.
    r.Flag = i->NoSaving;
  }
}
}

bool TTransRecordWriter::Fill(TStdTransaction &t, TTransRecord &r)
{
  r = TTransRecord();
  r.TransType = t.TransType();
  // Without a layout the record could not be written, so it is left Empty.
  if (!TTransLayout::Of(r.TransType))
    return false;
  r.Empty = false;
  // Midnight in UTC keeps the calendar day independent of the local time zone; an invalid date
  // becomes a null date and time.
  r.Date = t.TDate.isValid() ? QDateTime(t.TDate, QTime(0, 0), Qt::UTC) : QDateTime();
  r.PersonID = t.PersonID;
  r.Description = t.Description;
  r.FIID = t.FIID;
  // Price and fees are copied whatever the type, since Write outputs just the slots that the
  // layout names.
  r.Price = t.Price;
  r.TotalFee = t.TotalFee;
  r.Commission = t.Commission;
  // The first matching cast decides the branch, so a derived class has to be tested before its
  // base. The reconciliation keeps its amount as stored, sign included, because its layout has no
  // INCDEC attribute to hold a direction.
  if (auto *reconcile = dynamic_cast<TReconcile *>(&t)) {
    r.AcctID[0] = reconcile->AcctID;
    r.Amount[0] = reconcile->Amount;
    r.CurrID[0] = reconcile->TransObjectID;
  } else if (auto *adjust = dynamic_cast<TAcctBalaAdjust *>(&t)) {
    FillAdjustRecord(*adjust, r);
  } else if (auto *fee = dynamic_cast<TInvestFee *>(&t)) {
    r.AcctID[0] = fee->AcctID;
    r.Flag = fee->IsFee;
    r.Amount[0] = fee->GetAmount();
  } else if (auto *incExp = dynamic_cast<TIncExp *>(&t)) {
    r.AcctID[0] = incExp->AcctID;
    r.ObjectID = incExp->CategoryID();
    r.Amount[0] = incExp->GetAmount();
  } else if (auto *split = dynamic_cast<TSplit *>(&t)) {
    r.AcctID[0] = split->AcctID;
    // The category name stays blank here and is filled in by Write.
    for (const TIncExpItem &item : split->Items)
      r.Lines.append({item.CategoryID, QString(), item.Amount});
  } else if (auto *xfer = dynamic_cast<TXfer *>(&t)) {
    FillXferRecord(*xfer, r);
  } else if (auto *withdraw = dynamic_cast<TCashwithdraw *>(&t)) {
    r.AcctID[0] = withdraw->FromAcct;
    r.AcctID[1] = withdraw->ToAcct;
    r.CurrID[0] = withdraw->CurrencyID;
    r.Amount[0] = withdraw->Principal;
    r.Amount[1] = withdraw->Interest;
    // Tested on top of the withdrawal values because only the maturity layout has the CONTINUE
    // attribute.
    if (auto *mature = dynamic_cast<TFixedDepositMature *>(&t))
      r.Flag = mature->Renew;
  } else if (auto *stock = dynamic_cast<TStockTrans *>(&t)) {
    r.AcctID[0] = stock->SecuAcct;
    r.AcctID[1] = stock->CashAcct;
    r.ObjectID = stock->SecurityID;
    r.Quantity = stock->GetQuantity();
    r.Amount[0] = stock->GetMoney();
    // The meaning is reversed on purpose of the attribute: NoCost true gives ISCOST false.
    if (auto *reinvest = dynamic_cast<TFundReInvest *>(&t))
      r.Flag = !reinvest->NoCost;
  } else if (auto *lend = dynamic_cast<TDebtLend *>(&t)) {
    r.AcctID[0] = lend->LoanAcct;
    r.AcctID[1] = lend->CashAcct;
    r.Amount[0] = lend->GetAmount();
  } else if (auto *repay = dynamic_cast<TDebtwithdrawal *>(&t)) {
    r.AcctID[0] = repay->LoanAcct;
    r.AcctID[1] = repay->CashAcct;
    r.Amount[0] = repay->GetPrincipal();
    r.Amount[1] = repay->GetInterest();
  } else {
    FillGoodsRecord(t, r);
  }
  return true;
}

// Takes rec by non-const reference because the resolved names are stored back into it along the
// way. An Empty record leaves trans untouched, and the reader recognizes such a bare TRANS as
// Empty.
void TTransRecordWriter::Write(TTransRecord &rec, TXmlElement &trans)
{
  const TTransLayout *layout = rec.Empty ? nullptr : TTransLayout::Of(rec.TransType);
  if (!layout)
    return;
  // Resolved once here; layouts with a Person slot repeat the same name on the child element.
  rec.PersonName = m_refs.PersonRef(rec.PersonID);
  trans.Set(QStringLiteral("TRANSDATE"), DateText(rec.Date))
      .Set(QStringLiteral("TRANSTYPE"), IntText(rec.TransType))
      .Set(QStringLiteral("PERSON"), rec.PersonName)
      .Set(QStringLiteral("DESCRIPTION"), rec.Description)
      .Set(QStringLiteral("FIID"), rec.FIID);
  TXmlElement *child = trans.Append(QString::fromLatin1(layout->Element));
  for (const TTransLayout::TAttr &a : layout->Attrs) {
    const QString name = QString::fromLatin1(a.Name);
    switch (a.Slot) {
    case TTransLayout::Acct0:
    case TTransLayout::Acct1: {
      const int i = a.Slot == TTransLayout::Acct0 ? 0 : 1;
      // An ID of 0 yields the placeholder account's name when the layout gives a kind, and
      // otherwise an empty name.
      rec.AcctName[i] = m_refs.AccountRef(rec.AcctID[i], a.PlaceholderKind, a.OnDemand);
      child->Set(name, rec.AcctName[i]);
      break;
    }
    case TTransLayout::Person: child->Set(name, rec.PersonName); break;
    case TTransLayout::Category: child->Set(name, rec.ObjectName = m_refs.CategoryRef(rec.ObjectID)); break;
    case TTransLayout::Security: child->Set(name, rec.ObjectName = m_refs.SecurityRef(rec.ObjectID)); break;
    case TTransLayout::Fund: child->Set(name, rec.ObjectName = m_refs.FundRef(rec.ObjectID)); break;
    case TTransLayout::Bond: child->Set(name, rec.ObjectName = m_refs.BondRef(rec.ObjectID)); break;
    case TTransLayout::Prac: child->Set(name, rec.ObjectName = m_refs.PracRef(rec.ObjectID)); break;
    case TTransLayout::Curr0:
    case TTransLayout::Curr1: {
      const int i = a.Slot == TTransLayout::Curr0 ? 0 : 1;
      // Fills both the currency name and the cash-or-exchange type, so it must come before the two
      // attributes are set.
      m_refs.CurrencyRef(rec.CurrID[i], a.OnDemand, rec.CurrName[i], rec.CurrType[i]);
      child->Set(name + QStringLiteral("CURRNAME"), rec.CurrName[i])
          .Set(name + QStringLiteral("CURRTYPE"), IntText(rec.CurrType[i]));
      break;
    }
    case TTransLayout::Amount0: child->Set(name, MoneyText(rec.Amount[0])); break;
    case TTransLayout::Amount1: child->Set(name, MoneyText(rec.Amount[1])); break;
    case TTransLayout::Quantity: child->Set(name, MoneyText(rec.Quantity)); break;
    case TTransLayout::Cost: child->Set(name, MoneyText(rec.Cost)); break;
    case TTransLayout::TotalFee: child->Set(name, MoneyText(rec.TotalFee)); break;
    case TTransLayout::Commission: child->Set(name, MoneyText(rec.Commission)); break;
    case TTransLayout::Price: child->Set(name, NumberText(rec.Price)); break;
    case TTransLayout::Flag: child->Set(name, BoolText(rec.Flag)); break;
    case TTransLayout::Sign: child->Set(name, IntText(rec.Sign)); break;
    case TTransLayout::Lines:
      // Adds one child element per line, named after the attribute: a split with two lines gives
      // SPLIT two INCEXP children. Without lines, SPLIT has just its ACCT attribute.
      for (TTransRecord::TLine &line : rec.Lines) {
        line.CategoryName = m_refs.CategoryRef(line.CategoryID);
        child->Append(name)
            ->Set(QStringLiteral("CATEGORY"), line.CategoryName)
            .Set(QStringLiteral("AMOUNT"), MoneyText(line.Amount));
      }
      break;
    }
  }
}

// Returns false when streaming cannot start, a record cannot be streamed or reading the rows
// fails. The section must exist first, as the stream is opened on it.
bool TTransRecordWriter::WriteTransList(const QDate &begin, const QDate &end, int accountFilter)
{
  TXmlElement *section = m_io.FindSection(QStringLiteral("TRANSLIST"), true);
  TXmlDocument &doc = m_io.Document();
  if (!doc.StartStream(section))
    return false;
  const QVariantList range{begin, end};
  // The count uses the same date range but not the account filter, which is why progress steps for
  // skipped rows too.
  m_io.SetProgressMax(m_io.Query().GetValue(Sql(SQL_CountInRange), QStringLiteral("N"), range).toInt());
  TRowCursor rows(m_io.Query().Connection(), Sql(SQL_TransInRange), range);
  bool kept = true;
  while (kept && rows.Next()) {
    const int type = rows.FieldByName(QStringLiteral("TransType")).AsInteger();
    // A filter of 0 takes every row; otherwise the account may stand on either side of the
    // transaction.
    if (accountFilter == 0 || rows.FieldByName(QStringLiteral("AcctNo1")).AsInteger() == accountFilter
        || rows.FieldByName(QStringLiteral("AcctNo2")).AsInteger() == accountFilter) {
      TXmlElement trans(QStringLiteral("TRANS"));
      TTransRecord rec;
      const int id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
      // An unknown type is logged and not loaded, so rec keeps its initial Empty state and is
      // handled below like a failed load.
      if (!TTransLayout::Of(type))
        TErrProcess::LogText(QStringLiteral("不支持的数据格式TransType"));
      else if (Load(id, type, rec))
        Write(rec, trans);
      if (rec.Empty)
        m_unreadable.append(id);
      // Streamed even when empty, so the list has one TRANS for each row that passed the filter. A
      // false result ends the loop.
      kept = doc.StreamRecord(trans);
    }
    m_io.StepProgress();
  }
  // Next also returns false when reading breaks off, so the cursor is asked whether the end was a
  // real one.
  return kept && !rows.Failed();
}
