#include "CheckBook.h"

#include "AcctObjBalance.h"
#include "CashTrans.h"
#include "ErrProcess.h"
#include "GoodsTrans.h"

namespace {
// The deletes of a large settlement touch most index pages of the settled years; a
// page cache that holds them keeps each page from being read again and again. The
// connection goes back to SQLite's default afterwards.
SQL_STATEMENT(SQL_LargeCache, "PRAGMA cache_size = -262144");
SQL_STATEMENT(SQL_DefaultCache, "PRAGMA cache_size = -2000");

struct TLargeCache {
  TBaseQuery &q;
  explicit TLargeCache(TBaseQuery &query) : q(query) { q.ExecSQL(QString::fromUtf8(SQL_LargeCache)); }
  ~TLargeCache() { q.ExecSQL(QString::fromUtf8(SQL_DefaultCache)); }
};
} // namespace

TCheckBook::TCheckBook() = default;
TCheckBook::~TCheckBook() = default;

void TCheckBook::GetItem(int index, TSettlementTotal &record) const
{
  if (index >= 0 && index < Count())
    record = Totals[index];
}

int TCheckBook::AdjustmentType(const TSettlementTotal &total)
{
  const bool up = total.tAmount > Money();
  switch (total.ObjType) {
  case 2: return TTT_PracInOut;
  case 3: return up ? TTT_StockIn : TTT_StockOut;
  case 4: return up ? TTT_FundIn : TTT_FundOut;
  case 5: return up ? TTT_NMarketBondIn : TTT_NMarketBondOut;
  default:
    // Money, and an object whose kind is unknown (its row is missing): by account kind.
    if (total.AcctType == 7)
      return up ? TTT_AssetIncrement : TTT_AssetDevaluate;
    if (total.AcctType == 13)
      return up ? TTT_InsureBalaIn : TTT_InsureBalaOut;
    return TTT_CashAdjust;
  }
}

QString TCheckBook::AdjustmentDescription(const QDate &checkDate)
{
  return QStringLiteral("%1年%2月%3日结算记录").arg(checkDate.year()).arg(checkDate.month()).arg(checkDate.day());
}

bool TCheckBook::Collect(TBaseQuery &q)
{
  if (!q.OpenSQL(QString::fromUtf8(SQL_Totals), {CheckDate}))
    return false;
  const TField acct = q.FieldByName(QStringLiteral("AcctID")), acctType = q.FieldByName(QStringLiteral("AcctType"));
  const TField obj = q.FieldByName(QStringLiteral("TransObjectID")), objType = q.FieldByName(QStringLiteral("ObjType"));
  const TField last = q.FieldByName(QStringLiteral("MaxTransDate"));
  const TField amount = q.FieldByName(QStringLiteral("tAmount")), cost = q.FieldByName(QStringLiteral("tCost"));
  for (q.First(); !q.Eof(); q.Next())
    Totals.append({acct.AsInteger(), acctType.AsInteger(), obj.AsInteger(), objType.AsInteger(), last.AsDateTime(),
                   amount.AsCurrency(), cost.AsCurrency()});
  q.Close();
  return true;
}

bool TCheckBook::ObjectsKnown(TBaseQuery &q)
{
  for (const TSettlementTotal &t : std::as_const(Totals)) {
    if (t.ObjType >= 1 && t.ObjType <= 5)
      continue;
    const QString name = q.GetValue(QString::fromUtf8(SQL_AcctName), QStringLiteral("Name"), {t.AcctID});
    Error = QStringLiteral("账户“%1”中有交易对象（编号 %2）已不存在的记录，无法结算，账簿没有改动。")
                .arg(name.isEmpty() ? QString::number(t.AcctID) : name)
                .arg(t.TransObjectID);
    TErrProcess::LogText(Error);
    return false;
  }
  return true;
}

bool TCheckBook::WriteAdjustment(const TSettlementTotal &total)
{
  std::unique_ptr<TStdTransaction> trans = TStdTransaction::CreateByType(AdjustmentType(total));
  auto *adjust = dynamic_cast<TAcctBalaAdjust *>(trans.get());
  if (!adjust)
    return false;
  adjust->ID = 0;
  adjust->Direction = total.tAmount >= Money() ? 1 : -1;
  adjust->SetAccount(total.AcctID);
  adjust->SetTransDate(CheckDate.addDays(-1));
  adjust->SetCost(total.tCost.Abs());
  // A household item's count is carried as it stands (below 0 where more was sold than
  // held), not taken as a count found by stock-taking.
  if (auto *count = dynamic_cast<TPracInOut *>(adjust))
    count->SetRawAmount(total.tAmount);
  else
    adjust->SetAmount(total.tAmount.Abs());
  adjust->TransObjectID = total.TransObjectID;
  adjust->Description = AdjustmentDescription(CheckDate);
  // A sum without an object is refused by the save by design (logged) and left out;
  // any other refusal or failure fails the settlement.
  return adjust->Save() || total.TransObjectID == 0;
}

bool TCheckBook::Execute()
{
  Totals.clear();
  Error.clear();
  if (!CheckDate.isValid())
    return false;
  try {
    TKvQuery q;
    TDBConnect *connect = q.Connection();
    TLargeCache cache(q);
    TDbTransaction tx(connect);
    if (!tx.Begun() || !Collect(q) || !ObjectsKnown(q) || !q.ExecSQL(QString::fromUtf8(SQL_DeleteStatements), {CheckDate})
        || !q.ExecSQL(QString::fromUtf8(SQL_DeleteTransactions), {CheckDate})) {
      Totals.clear();
      return false;
    }
    for (int i = 0; i < Totals.size(); ++i) {
      if (!WriteAdjustment(Totals[i])) {
        Totals.clear();
        return false;
      }
      if (Progress)
        Progress(i + 1, int(Totals.size()));
    }
    TDbTransaction::AfterCommit(connect, [] {
      if (AcctObjBalance())
        BuildAcctObjBalance();
    });
    if (!tx.Commit()) {
      Totals.clear();
      return false;
    }
    return true;
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TCheckBook.Execute"));
    Totals.clear();
    return false;
  }
}
