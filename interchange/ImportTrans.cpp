// The importer's transactions: the statement ranges a file replaces (modes 2 and 3),
// the transactions of TRANSLIST, and the balances a statement sets (opening, closing
// and online balances), then the loans' counters as the file has them.

#include "Import.h"

#include "BalanceList.h"
#include "CashTrans.h"
#include "Category.h"
#include "DepositTrans.h"
#include "GoodsTrans.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "StockTrans.h"
#include "TransRecordReader.h"

#include <algorithm>

namespace {
// Marks written to the FIID of balance adjustments: the first for opening and closing balances,
// the second for online ones. PostBalanceAdjustment treats them differently.
const char *const BalaAdjust = "BalaAdjust";
const char *const OnlineBalaAdjust = "OnlineBalaAdjust";

QList<TXmlElement *> AccountsOf(TInOut &io)
{
  const TXmlElement *list = io.FindSection(QStringLiteral("ACCTLIST"), false);
  return list ? list->Children(QStringLiteral("ACCOUNT")) : QList<TXmlElement *>();
}

// A transfer kept because its other side is an account the file leaves alone.
qint64 KeptKey(int type, const QDate &date, int a, int b)
{
  // The smaller account comes first, so the key does not depend on direction: 5 to 9 and 9 to 5
  // both end in (5 << 12) ^ 9 = 20489. The day number starts at bit 24 and the type at bit 48. The
  // book's rows and the file's records must go through this same formula to match.
  return (qint64(date.toJulianDay()) << 24) ^ (qint64(type) << 48) ^ (qint64(qMin(a, b)) << 12) ^ qMax(a, b);
}

// The key of a transaction of the book as its record in a file gives it: a type whose
// record names one account (a dividend in shares names no cash account, though the
// book notes the holding's linked one) is keyed by that account alone.
qint64 KeptKeyOfBook(int type, const QDate &date, int first, int second)
{
  const TTransLayout *layout = TTransLayout::Of(type);
  const bool named = layout && std::any_of(layout->Attrs.cbegin(), layout->Attrs.cend(),
                                           [](const auto &a) { return a.Slot == TTransLayout::Acct1; });
  // With holding 7 and linked account 3, a type without a second account attribute is keyed as (7,
  // 0), which is what its record in the file yields. A type without a layout is keyed the same
  // way.
  return KeptKey(type, date, first, named ? second : 0);
}
}

// Pairs the file's accounts with their IDs in the book and leaves out those the book lacks. It
// also sets the progress range to the number of pairs, so callers step once per pair.
QList<QPair<const TXmlElement *, int>> TImport::BookAccounts()
{
  QList<QPair<const TXmlElement *, int>> accounts;
  for (const TXmlElement *e : AccountsOf(*this))
    if (const int id = AccountIDOf(AttrText(*e, "NAME").trimmed()); id > 0)
      accounts.append({e, id});
  SetProgressMax(int(accounts.size()));
  return accounts;
}

// Tells whether an account's transactions are to be replaced, and between which days.
// DelTransDateType 1 uses both ends, 2 the beginning alone and 3 the end alone; an end not used
// stays invalid, which means open.
bool TImport::RangeOf(const TXmlElement &acct, TRange &range) const
{
  const TXmlElement *trans = acct.Child(QStringLiteral("TRANS"));
  if (!trans || (AddTransType != 2 && AddTransType != 3))
    return false;
  // Clears whatever the caller's range held, so an end that is not read cannot keep an earlier
  // account's date.
  range = TRange();
  if ((DelTransDateType == 1 || DelTransDateType == 2) && !AttrText(*trans, "BEGINDATE").trimmed().isEmpty())
    range.begin = AttrDate(*trans, "BEGINDATE");
  if ((DelTransDateType == 1 || DelTransDateType == 3) && !AttrText(*trans, "ENDDATE").trimmed().isEmpty())
    range.end = AttrDate(*trans, "ENDDATE");
  // At least one valid end is required; without this, an account with no readable dates would have
  // its whole history replaced.
  return range.begin.isValid() || range.end.isValid();
}

// Walks AccountsOf directly instead of calling BookAccounts, which would reset the progress range
// while ClearStatementRanges is stepping through it.
QSet<int> TImport::ReplacedAccounts()
{
  QSet<int> ids;
  for (const TXmlElement *acct : AccountsOf(*this)) {
    TRange range;
    const int id = AccountIDOf(AttrText(*acct, "NAME").trimmed());
    if (id > 0 && RangeOf(*acct, range))
      ids.insert(id);
  }
  return ids;
}

// Selects but does not delete. A row whose other side is an account not being replaced stays in
// the book: its key and that account go into the optional lists, and its ID is not returned. Rows
// with no other side, or with the same account on both, are returned.
QList<int> TImport::TransactionsIn(int account, const TRange &range, QList<qint64> *keptTransfers,
                                   QList<int> *otherSides)
{
  const QSet<int> replaced = ReplacedAccounts();
  QList<int> ids;
  // An open end is widened to a date beyond any ordinary transaction, so one query serves all
  // ranges.
  const QDate begin = range.begin.isValid() ? range.begin : QDate(1, 1, 1);
  const QDate end = range.end.isValid() ? range.end : QDate(9999, 12, 31);
  Query().ForEachRow(Sql(SQL_InRangeTransactions), {account, account, begin, end}, [&](const TRowCursor &row) {
    const int id = row.FieldByName(QStringLiteral("ID")).AsInteger();
    const int a1 = row.FieldByName(QStringLiteral("AcctNo1")).AsInteger();
    const int a2 = row.FieldByName(QStringLiteral("AcctNo2")).AsInteger();
    // For account 7, the rows (7, 3) and (3, 7) both give 3.
    const int other = a1 == account ? a2 : a1;
    if (other > 0 && other != account && !replaced.contains(other)) {
      if (keptTransfers)
        keptTransfers->append(KeptKeyOfBook(row.FieldByName(QStringLiteral("TransType")).AsInteger(),
                                            row.FieldByName(QStringLiteral("TDate")).AsDateTime().date(), a1, a2));
      if (otherSides)
        otherSides->append(other);
    } else {
      ids.append(id);
    }
  });
  return ids;
}

// Notes the holdings a transaction affects before removing it, since they are looked up by its ID.
// RecalcTouchedCosts later reads these notes from m_touched. The from date is the start of the
// replaced range, not the transaction's own day.
void TImport::DeleteTransactions(const QList<int> &ids, const QDate &from)
{
  for (int id : ids) {
    Query().ForEachRow(Sql(SQL_HoldingsOf), {id}, [&](const TRowCursor &row) {
      const QPair<int, int> holding{row.Field(0).AsInteger(), row.Field(1).AsInteger()};
      // The earliest day wins: a holding noted from day 10 and then from day 3 keeps day 3, so the
      // recalculation covers both deletions.
      if (!m_touched.contains(holding) || from < m_touched.value(holding))
        m_touched.insert(holding, from);
    });
    Query().ExecSQL(Sql(SQL_DeleteStatementsOf), {id});
    Query().ExecSQL(Sql(SQL_DeleteTransactionOf), {id});
  }
}

// Returns the balances of one account at a date, keyed by object. An object without a row is
// simply absent, which AdjustBalancesTo reads as zero.
QHash<int, Money> TImport::BookBalances(int account, const QDate &date)
{
  QHash<int, Money> balances;
  Query().ForEachRow(Sql(SQL_BalanceAt), {account, date}, [&](const TRowCursor &row) {
    balances.insert(row.FieldByName(QStringLiteral("Obj")).AsInteger(),
                    row.FieldByName(QStringLiteral("Bal")).AsCurrency());
  });
  return balances;
}

// A query that fails counts as finding nothing, so no closing balance is then remembered for the
// account.
bool TImport::HasLaterTransactions(int account, const QDate &date)
{
  return Query().OpenSQL(Sql(SQL_LaterTransaction), {account, date}) && Query().RecordCount() > 0;
}

// Books a difference as one cash adjustment, passing size and direction separately: -30 becomes an
// amount of 30 with direction -1. A zero difference adds no transaction.
void TImport::PostBalanceAdjustment(int account, int object, const QString &fiid, Money amount, const QDate &date)
{
  if (amount.IsZero())
    return;
  TCashAdjust adjust;
  adjust.SetAccount(account);
  adjust.TransObjectID = object;
  adjust.SetAmount(amount.Abs());
  adjust.SetDirection(amount > Money() ? 1 : -1);
  adjust.SetTransDate(date);
  // an online balance carries its mark only where a later import replaces it (mode 3)
  if (fiid == QLatin1String(BalaAdjust) || AddTransType == 3) {
    adjust.Description = QStringLiteral("联网余额调整");
    adjust.FIID = fiid;
  }
  Saved(adjust);
}

// Brings the account from the balances in book to those in target, one adjustment per object. With
// book {1: 100, 2: 40} and target {1: 130}, object 1 gets +30 and object 2 gets -40, because an
// object the target does not name is taken to zero.
void TImport::AdjustBalancesTo(int account, const QHash<int, Money> &book, const QString &fiid,
                               const QHash<int, Money> &target, const QDate &date)
{
  for (auto it = target.cbegin(); it != target.cend(); ++it)
    PostBalanceAdjustment(account, it.key(), fiid, it.value() - book.value(it.key()), date);
  for (auto it = book.cbegin(); it != book.cend(); ++it)
    if (!target.contains(it.key()))
      PostBalanceAdjustment(account, it.key(), fiid, -it.value(), date);
}

// Prepares the book for the file's transactions. It fills m_endBalances for AdjustClosingBalances,
// m_kept for ImportTransactionRecord and m_touched for RecalcTouchedCosts, so it has to run before
// all three.
void TImport::ClearStatementRanges()
{
  // Cleared even when the method then returns at once, so the later steps cannot act on notes from
  // an earlier run.
  m_endBalances.clear();
  m_kept.clear();
  m_touched.clear();
  if (AddTransType != 2 && AddTransType != 3 && KeepAcctOnlineBala)
    return;
  for (const auto &[e, account] : BookAccounts()) {
    StepProgress();
    // This is independent of the replacing modes: when online balances are not kept, their old
    // adjustments go even for an account without a range.
    if (!KeepAcctOnlineBala) {
      QList<int> online;
      // The IDs are gathered first and deleted once the rows have been read.
      Query().ForEachRow(Sql(SQL_OnlineAdjustments), {account, account},
                         [&](const TRowCursor &row) { online.append(row.Field(0).AsInteger()); });
      DeleteTransactions(online, QDate(1, 1, 1));
    }
    TRange range;
    if (!RangeOf(*e, range))
      continue;
    // The balance must be taken before the deletion below, which may change it. It is needed only
    // when later transactions build on it.
    if (AddTransType == 3 && range.end.isValid() && HasLaterTransactions(account, range.end))
      m_endBalances.insert(account, BookBalances(account, range.end));
    // Equal keys are counted, not merely noted: two identical transfers on one day give 2 and hold
    // back two records of the file.
    QList<qint64> kept;
    DeleteTransactions(TransactionsIn(account, range, &kept), range.begin.isValid() ? range.begin : QDate(1, 1, 1));
    for (qint64 key : kept)
      ++m_kept[key];
    const TXmlElement *trans = e->Child(QStringLiteral("TRANS"));
    // Opening balances are set in mode 3 alone, and need a first day to be posted on.
    if (AddTransType != 3 || !range.begin.isValid() || !trans)
      continue;
    // Collects BEGINBALA by currency, from TRANS for the account's own and from TRANSDETAIL for
    // others; a later value for the same currency replaces the earlier one. An empty target must
    // not reach AdjustBalancesTo, which would take every balance it is given to zero.
    QHash<int, Money> target;
    const int currType = AttrInt(*e, "CURRTYPE");
    if (!AttrText(*trans, "BEGINBALA").trimmed().isEmpty())
      if (const int c = CurrencyByName(AttrText(*e, "CURRNAME"), currType))
        target.insert(c, AttrMoney(*trans, "BEGINBALA"));
    for (const TXmlElement *d : trans->Children(QStringLiteral("TRANSDETAIL")))
      if (const int c = CurrencyByName(AttrText(*d, "CURRNAME"), currType))
        target.insert(c, AttrMoney(*d, "BEGINBALA"));
    // the opening balance counts what lies before the statement's first day
    if (!target.isEmpty())
      AdjustBalancesTo(account, BookBalances(account, range.begin.addDays(-1)), QString::fromLatin1(BalaAdjust), target,
                       range.begin);
  }
}

// Enters the records in file order and stops before the next one once an error is set. A record
// that is merely skipped does not end the loop.
void TImport::ImportTransactions()
{
  const TXmlElement *list = FindSection(QStringLiteral("TRANSLIST"), false);
  if (!list)
    return;
  SetProgressMax(list->ChildCount());
  for (const TXmlElement *trans : list->Children()) {
    StepProgress();
    if (!m_error.isEmpty())
      return;
    ImportTransactionRecord(*trans);
  }
}

// Relies on the notes DeleteTransactions left in m_touched, so it must run before the next
// ClearStatementRanges empties them. If no holding was noted, it does nothing.
void TImport::RecalcTouchedCosts()
{
  // later sales of a holding whose earlier rows were deleted take their cost anew
  for (auto it = m_touched.cbegin(); it != m_touched.cend(); ++it)
    Contained([&] { return TBalanceList::RecalcCosts(it.key().first, 0, it.key().second, it.value()); });
}

namespace {
// The first account, the one a type cannot do without (none for a premium payment,
// either side for a transfer).
bool HasRequiredAccounts(const TTransRecord &rec)
{
  switch (rec.TransType) {
  case TTT_InsurePayFee: return true;
  case TTT_CashXfer: return rec.AcctID[0] > 0 || rec.AcctID[1] > 0;
  // Here the second account is the indispensable one; ImportTransactionRecord falls back to it
  // when the first is missing.
  case TTT_LZCashDeposit: return rec.AcctID[1] > 0;
  case TTT_CurrChgXfer: return rec.AcctID[0] > 0 && rec.AcctID[1] > 0;
  default: return rec.AcctID[0] > 0;
  }
}
}

// Takes one record through reading, name lookup, reference checks and two duplicate tests before a
// transaction is created. Every early return leaves the transaction itself unsaved, though the
// name lookups have already run by the time of the later ones.
void TImport::ImportTransactionRecord(const TXmlElement &trans)
{
  if (!trans.Has(QStringLiteral("TRANSTYPE")))
    return;
  // Text that is not a number goes to FailRecord, while a number the reader does not accept goes
  // to Skip. A record without the attribute is passed over without a message.
  bool typeRead = false;
  trans.Get(QStringLiteral("TRANSTYPE")).trimmed().toInt(&typeRead);
  if (!typeRead) {
    FailRecord(trans, QStringLiteral("的交易类型不是数字"));
    return;
  }
  TTransRecord rec;
  if (!TTransRecordReader::Read(trans, rec) || rec.Empty) {
    Skip(trans, QStringLiteral("交易类型或交易内容无效"));
    return;
  }
  if (!rec.Date.isValid()) {
    Skip(trans, QStringLiteral("交易日期不能识别"));
    return;
  }
  // The layout lists the slots this type's record has, so names are looked up only where the type
  // uses them. The object kinds share ObjectID, and FillTransaction reads it according to the
  // transaction's class.
  const TTransLayout *layout = TTransLayout::Of(rec.TransType);
  for (const TTransLayout::TAttr &a : layout->Attrs) {
    switch (a.Slot) {
    case TTransLayout::Acct0: rec.AcctID[0] = AccountByName(rec.AcctName[0]); break;
    case TTransLayout::Acct1: rec.AcctID[1] = AccountByName(rec.AcctName[1]); break;
    case TTransLayout::Category: rec.ObjectID = CategoryByName(rec.ObjectName); break;
    case TTransLayout::Security: rec.ObjectID = SecurityByCode(rec.ObjectName); break;
    case TTransLayout::Fund: rec.ObjectID = FundByName(rec.ObjectName); break;
    case TTransLayout::Bond: rec.ObjectID = BondByName(rec.ObjectName); break;
    case TTransLayout::Prac: rec.ObjectID = ItemByName(rec.ObjectName); break;
    case TTransLayout::Curr0: rec.CurrID[0] = CurrencyByName(rec.CurrName[0], rec.CurrType[0]); break;
    case TTransLayout::Curr1: rec.CurrID[1] = CurrencyByName(rec.CurrName[1], rec.CurrType[1]); break;
    case TTransLayout::Lines:
      for (TTransRecord::TLine &line : rec.Lines)
        line.CategoryID = CategoryByName(line.CategoryName);
      break;
    default: break;
    }
  }
  // A lookup can raise an error. It is tested before the references are judged, so that the record
  // is not reported as merely having a missing account or currency.
  if (!m_error.isEmpty())
    return;
  const int objectSlot = layout->ObjectSlot();
  const bool currencyNeeded = std::any_of(layout->Attrs.cbegin(), layout->Attrs.cend(),
                                          [](const auto &a) { return a.Slot == TTransLayout::Curr0; });
  // A type without an object slot needs no object, and a household item may be missing: FillGoods
  // then stores -1. A currency exchange needs both its currencies.
  if (!HasRequiredAccounts(rec) || (objectSlot >= 0 && objectSlot != TTransLayout::Prac && rec.ObjectID <= 0) ||
      (currencyNeeded && rec.CurrID[0] <= 0) || (rec.TransType == TTT_CurrExchange && rec.CurrID[1] <= 0)) {
    Skip(trans, QStringLiteral("交易引用的账户、项目或货币不存在"));
    return;
  }
  const int account = rec.AcctID[0] > 0 ? rec.AcctID[0] : rec.AcctID[1];
  // a statement line a bank sent before is not entered twice
  if (!rec.FIID.isEmpty() && Query().OpenSQL(Sql(SQL_FiidExists), {rec.FIID, account, account}) &&
      Query().RecordCount() > 0)
    return;
  // a transfer kept in a replaced period is not entered a second time
  const qint64 key = KeptKey(rec.TransType, rec.Date.date(), rec.AcctID[0], rec.AcctID[1]);
  // Each match uses up one kept transfer: with a count of 2, two matching records are passed over
  // and a third is entered.
  if (auto it = m_kept.find(key); it != m_kept.end() && it.value() > 0) {
    --it.value();
    return;
  }
  std::unique_ptr<TStdTransaction> t = TStdTransaction::CreateByType(rec.TransType);
  if (!t)
    return;
  // Sets what is common to the types, the date without its time of day. The accounts, amounts and
  // objects depend on the class and are left to FillTransaction.
  t->SetTransDate(rec.Date.date());
  t->PersonID = PersonByName(rec.PersonName);
  t->Description = rec.Description;
  t->FIID = rec.FIID;
  t->Price = rec.Price;
  t->TotalFee = rec.TotalFee;
  t->Commission = rec.Commission;
  // A class FillTransaction does not know returns false, and the half-filled transaction is
  // dropped unsaved.
  if (FillTransaction(*t, rec))
    Saved(*t, trans);
}

namespace {
// Shares or units take a quantity and cost, goods a raw count, and anything else an amount of
// money. The specific classes are tested first because the last branch accepts whatever remains.
void FillAdjust(TAcctBalaAdjust &t, const TTransRecord &r)
{
  t.SetAccount(r.AcctID[0]);
  if (dynamic_cast<TStockIn *>(&t)) {
    t.TransObjectID = r.ObjectID;
    t.SetAmount(r.Quantity);
    t.SetCost(r.Cost);
  } else if (auto *count = dynamic_cast<TPracInOut *>(&t)) {
    t.TransObjectID = r.ObjectID;
    count->SetRawAmount(r.Quantity);
  } else {
    // Without a currency in the record, the transaction keeps the object it was created with.
    if (r.CurrID[0] > 0)
      t.TransObjectID = r.CurrID[0];
    // INCDEC gives the direction, whatever the sign of the amount
    t.SetAmount(r.Sign < 0 ? -r.Amount[0].Abs() : r.Amount[0].Abs());
    // Amount and direction come from the same Sign: with -1, an amount of 50 or -50 is passed as
    // -50 and the direction as -1.
    if (auto *cash = dynamic_cast<TCashAdjust *>(&t))
      cash->SetDirection(r.Sign);
  }
}

// Distinguishes three shapes: an exchange inside one account with two currencies and two amounts,
// a transfer between accounts with two amounts, and a plain transfer with one currency and one
// amount.
void FillXfer(TXfer &t, const TTransRecord &r)
{
  if (auto *exchange = dynamic_cast<TCurrExchange *>(&t)) {
    exchange->SetAccount(r.AcctID[0]);
    t.FromCurrencyID = r.CurrID[0];
    t.ToCurrencyID = r.CurrID[1];
    t.SetFromAmount(r.Amount[0]);
    t.ToAmount = r.Amount[1];
  } else if (r.TransType == TTT_CurrChgXfer) {
    // Recognised by its type number, not its class. The record's currencies are not passed on, but
    // both amounts are, since the sum sent and the sum received can differ.
    t.SetFromAcct(r.AcctID[0]);
    t.SetToAcct(r.AcctID[1]);
    t.SetFromAmount(r.Amount[0]);
    t.ToAmount = r.Amount[1];
  } else {
    t.SetFromAcct(r.AcctID[0]);
    t.SetToAcct(r.AcctID[1]);
    t.SetCurrency(r.CurrID[0]);
    t.SetAmount(r.Amount[0]);
  }
}

// The last part of the chain in FillTransaction. Its false return is what marks a transaction as
// unknown.
bool FillGoods(TStdTransaction &t, const TTransRecord &r)
{
  if (auto *g = dynamic_cast<TPracAssetBuy *>(&t)) {
    g->GoodsAcct = r.AcctID[0];
    g->CashAcct = r.AcctID[1];
    // The reference check lets a missing item through, so -1 stands for a purchase without one.
    g->ItemObjectID = r.ObjectID > 0 ? r.ObjectID : -1;
    g->SetQuantity(r.Quantity);
    g->SetMoney(r.Amount[0]);
  } else if (auto *e = dynamic_cast<TAssetEncash *>(&t)) {
    e->AssetAcct = r.AcctID[0];
    e->CashAcct = r.AcctID[1];
    // The file's sign is dropped for both figures: the first amount is the money and the second
    // the asset's value.
    e->SetMoney(r.Amount[0].Abs());
    e->SetValue(r.Amount[1].Abs());
  } else if (auto *a = dynamic_cast<TAssetInvest *>(&t)) {
    a->AssetAcct = r.AcctID[0];
    a->CashAcct = r.AcctID[1];
    a->SetMoney(r.Amount[0].Abs());
    a->SetValue(r.Amount[1].Abs());
  } else if (auto *i = dynamic_cast<TInsurePayFee *>(&t)) {
    i->InsureAcct = r.AcctID[0];
    i->CashAcct = r.AcctID[1];
    i->SetAmount(r.Amount[0]);
    // Flag has a different meaning for each type: here it is NoSaving, elsewhere the fee kind, the
    // renewal or the cost of a reinvestment.
    i->NoSaving = r.Flag;
  } else {
    return false;
  }
  return true;
}
}

// Copies the resolved record into the transaction by its class. The first matching cast wins, so a
// derived class that needs its own treatment must be tested before its base.
bool TImport::FillTransaction(TStdTransaction &t, const TTransRecord &r)
{
  if (auto *reconcile = dynamic_cast<TReconcile *>(&t)) {
    // Account, currency and date are in place before SetNewBalance is called, as they say which
    // balance is meant.
    reconcile->AcctID = r.AcctID[0];
    reconcile->TransObjectID = r.CurrID[0];
    // the adjustment as the file gives it, else what brings the balance to NEWBALA
    if (r.AmountGiven)
      reconcile->Amount = r.Amount[0];
    else
      reconcile->SetNewBalance(r.NewBalance);
  } else if (auto *adjust = dynamic_cast<TAcctBalaAdjust *>(&t)) {
    FillAdjust(*adjust, r);
  } else if (auto *fee = dynamic_cast<TInvestFee *>(&t)) {
    fee->SetFeeKind(r.Flag);
    fee->SetAccount(r.AcctID[0]);
    fee->SetAmount(r.Amount[0]);
  } else if (auto *incExp = dynamic_cast<TIncExp *>(&t)) {
    incExp->SetAccount(r.AcctID[0]);
    incExp->SetCategory(r.ObjectID);
    // a category of the other type keeps the record's effect on the account
    TCategory category;
    // The sign of the record is kept here, unlike in a plan: an expense of 80 stays 80 with an
    // expense category and becomes -80 with an income one.
    const bool sameType = category.Load(r.ObjectID) && category.CType == r.TransType;
    incExp->SetAmount(sameType ? r.Amount[0] : -r.Amount[0]);
  } else if (auto *split = dynamic_cast<TSplit *>(&t)) {
    split->SetAccount(r.AcctID[0]);
    // A line whose category was not found is left out, and the rest of the split is still entered.
    for (const TTransRecord::TLine &line : r.Lines)
      if (line.CategoryID > 0)
        split->Items.append({line.CategoryID, line.Amount, {}});
  } else if (auto *xfer = dynamic_cast<TXfer *>(&t)) {
    FillXfer(*xfer, r);
  } else if (auto *withdraw = dynamic_cast<TCashwithdraw *>(&t)) {
    withdraw->FromAcct = r.AcctID[0];
    withdraw->ToAcct = r.AcctID[1];
    withdraw->CurrencyID = r.CurrID[0];
    withdraw->Principal = r.Amount[0];
    withdraw->Interest = r.Amount[1];
    // A maturing deposit is filled like any withdrawal and then also takes its renewal flag.
    if (auto *mature = dynamic_cast<TFixedDepositMature *>(&t))
      mature->Renew = r.Flag;
  } else if (auto *stock = dynamic_cast<TStockTrans *>(&t)) {
    stock->SetAccount(r.AcctID[0]);
    stock->CashAcct = r.AcctID[1];
    stock->SecurityID = r.ObjectID;
    stock->SetQuantity(r.Quantity);
    stock->SetMoney(r.Amount[0]);
    // The flag is turned round: a set Flag means that the reinvestment has a cost.
    if (auto *reinvest = dynamic_cast<TFundReInvest *>(&t))
      reinvest->NoCost = !r.Flag;
  } else if (auto *lend = dynamic_cast<TDebtLend *>(&t)) {
    lend->LoanAcct = r.AcctID[0];
    lend->CashAcct = r.AcctID[1];
    // Lending and repayment differ by class, so their amounts are passed as sizes, whatever the
    // sign in the file.
    lend->SetAmount(r.Amount[0].Abs());
  } else if (auto *repay = dynamic_cast<TDebtwithdrawal *>(&t)) {
    repay->LoanAcct = r.AcctID[0];
    repay->CashAcct = r.AcctID[1];
    repay->SetPrincipal(r.Amount[0].Abs());
    repay->SetInterest(r.Amount[1].Abs());
  } else {
    return FillGoods(t, r);
  }
  return true;
}

// Works from the balances as they stand after the file's transactions have been entered, so it
// must follow ImportTransactions. For each account the closing balance comes before the online
// one, which then counts that adjustment too.
void TImport::AdjustClosingBalances()
{
  for (const auto &[e, account] : BookAccounts()) {
    StepProgress();
    TRange range;
    // An entry exists only where later transactions were found. If the balance at the range's end
    // was 500 and is now 480, an adjustment of 20 on that day restores the base those later
    // transactions had.
    if (AddTransType == 3 && RangeOf(*e, range) && range.end.isValid() && m_endBalances.contains(account))
      AdjustBalancesTo(account, BookBalances(account, range.end), QString::fromLatin1(BalaAdjust),
                       m_endBalances.value(account), range.end);
    const TXmlElement *state = e->Child(QStringLiteral("ACCTSTAT"));
    if (KeepAcctOnlineBala || !state || AttrText(*state, "LASTDOWNDATE").trimmed().isEmpty() ||
        AttrText(*state, "ONLINEBALA").trimmed().isEmpty())
      continue;
    QDate date = AttrDate(*state, "LASTDOWNDATE");
    // The adjustment moves to the account's last transaction when that is later than LASTDOWNDATE:
    // with a download on day 5 and a last transaction on day 8, the online balance is compared and
    // posted on day 8.
    if (Query().OpenSQL(Sql(SQL_LastTransDate), {account, account}) && Query().RecordCount() > 0) {
      const QDate last = Query().FieldByName(QStringLiteral("D")).AsDateTime().date();
      if (last.isValid() && last > date)
        date = last;
    }
    const int currency = CurrencyByName(AttrText(*e, "CURRNAME"), AttrInt(*e, "CURRTYPE"));
    if (date.isValid() && currency > 0)
      AdjustBalancesTo(account, BookBalances(account, date), QString::fromLatin1(OnlineBalaAdjust),
                       {{currency, AttrMoney(*state, "ONLINEBALA")}}, date);
  }
  // Comes last, after all the adjustments, so that the file's own loan figures are what remains.
  RestoreLoanCounters();
}

// Applies to accounts that the file gives as loans with a DEBTACCT element and that can be loaded
// from the book; others are passed over.
void TImport::RestoreLoanCounters()
{
  for (const auto &[e, account] : BookAccounts()) {
    StepProgress();
    const TXmlElement *loan = e->Child(QStringLiteral("DEBTACCT"));
    if (AttrInt(*e, "TYPE") != akDebt || !loan)
      continue;
    TDebtAcct acct;
    if (!acct.Load(account))
      continue;
    Contained([&] {
      // The setters run from left to right and stop at the first that fails, so SetFinished is
      // reached only when the other three succeeded. A negative REMAINTIMES is stored as 0.
      return acct.SetRemainTimes(qMax(0, AttrInt(*loan, "REMAINTIMES"))) &&
             acct.SetPaySum(AttrMoney(*loan, "PAYSUM")) && acct.SetRemainSum(AttrMoney(*loan, "REMAINSUM")) &&
             acct.SetFinished(AttrBool(*loan, "ISFINISHED"));
    });
  }
}
