/*
 * Settles a book at CheckDate by replacing old rows with one adjustment per remaining total.
 * Execute does it in a single transaction: Collect fills Totals, ObjectsKnown vets them, the old
 * rows are deleted and WriteAdjustment saves each total. The totals must be read before the
 * deletes, since the adjustments are built from them. ExecuteOnFile runs the same Execute through
 * FileWork on a connection of its own. Totals, Error and Progress are shared by these steps.
 */
#include "CheckBook.h"

#include "AcctObjBalance.h"
#include "Book.h"
#include "BookSchema.h"
#include "CashTrans.h"
#include "ErrProcess.h"
#include "FileWork.h"
#include "GoodsTrans.h"
#include "LargeCache.h"

TCheckBook::TCheckBook() = default;
TCheckBook::~TCheckBook() = default;

// An index out of range leaves record untouched.
void TCheckBook::GetItem(int index, TSettlementTotal &record) const
{
  if (index >= 0 && index < Count())
    record = Totals[index];
}

int TCheckBook::AdjustmentType(const TSettlementTotal &total)
{
  // A total of exactly 0 counts as not up, so a stock left with only a cost gets TTT_StockOut.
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
  // AdjustmentType would book a total of unknown kind by its account kind alone, so the settlement
  // stops here, before anything is deleted.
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

// Deletes until a round removes fewer rows than Piece: 120000 rows take rounds of 50000, 50000 and
// 20000. The caller's done runs on across calls, so progress does not start again with the second
// table.
bool TCheckBook::DeleteInPieces(TBaseQuery &q, const char *sql, int &done, int count)
{
  constexpr int Piece = 50000;
  for (;;) {
    if (!q.ExecSQL(QString::fromUtf8(sql), {CheckDate, Piece}))
      return false;
    const int gone = q.RowsAffected();
    done += gone;
    if (Progress)
      Progress(qMin(done, count), count);
    if (gone < Piece)
      return true;
  }
}

bool TCheckBook::WriteAdjustment(const TSettlementTotal &total)
{
  std::unique_ptr<TStdTransaction> trans = TStdTransaction::CreateByType(AdjustmentType(total));
  // A type that creates some other class gives null, which fails the settlement.
  auto *adjust = dynamic_cast<TAcctBalaAdjust *>(trans.get());
  if (!adjust)
    return false;
  adjust->ID = 0;
  // Has to precede SetCost and SetAmount, which multiply by it. A total of -30 with cost 20 gives
  // Direction -1 and is stored as -30 and -20.
  adjust->Direction = total.tAmount >= Money() ? 1 : -1;
  adjust->SetAccount(total.AcctID);
  // The day before CheckDate: settling at 1 January dates the adjustment 31 December.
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

bool TCheckBook::ExecuteOnFile(const QString &book)
{
  Totals.clear();
  Error.clear();
  QString error;
  const QString shared = BookSchema::EnsureSharedDatabase(TBook::DataDir(), &error);
  // Kept because the work below points Progress at an object that belongs to the run; it is put
  // back afterwards, also after an exception.
  const auto told = Progress;
  const auto work = [&](TFileWorkProgress &progress) {
    TDBConnect connect;
    connect.SetBookPath(book);
    connect.Open();
    if (!BookSchema::AttachShared(connect, shared, &error))
      return false;
    // The model's objects made on this thread work on this connection.
    BindConnection(&connect);
    // Declared after connect and so destroyed before it: the binding is released while the
    // connection still exists, however the work ends.
    struct TRelease {
      TDBConnect *c;
      ~TRelease() { ReleaseConnection(c); }
    } release{&connect};
    progress.Set(0, 0);  // the total is known once the rows are counted
    Progress = [&progress](int done, int count) { progress.Set(done, count); };
    // Keeps Execute's commit callback from rebuilding the balance cache during this run.
    m_rebuildCache = false;
    const bool done = Execute();
    m_rebuildCache = true;
    return done;
  };
  bool ok = false;
  try {
    ok = FileWork::Run(QStringLiteral("正在结算账簿，请稍候..."), work);
  } catch (const std::exception &e) {
    error = QString::fromUtf8(e.what());
  }
  Progress = told;
  // A message set by Execute names the exact cause and is kept; otherwise the attach or exception
  // text is reported.
  if (!ok && Error.isEmpty() && !error.isEmpty()) {
    Error = QStringLiteral("账簿结算失败，账簿没有改动：%1").arg(error);
    TErrProcess::LogText(Error);
  }
  return ok;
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
    if (!tx.Begun() || !Collect(q) || !ObjectsKnown(q)) {
      // Totals is emptied on each failure, so it never lists a settlement that did not happen.
      Totals.clear();
      return false;
    }
    // Counted before the deletes, which would leave nothing to count.
    const int statements = q.GetValue(QString::fromUtf8(SQL_CountStatements), QStringLiteral("n"), {CheckDate}).toInt();
    const int transactions =
        q.GetValue(QString::fromUtf8(SQL_CountTransactions), QStringLiteral("n"), {CheckDate}).toInt();
    // With 1000 statements, 300 transactions and 20 totals the count is 1320, and the adjustments
    // report 1301 to 1320.
    const int count = statements + transactions + int(Totals.size());
    int done = 0;
    if (!DeleteInPieces(q, SQL_DeleteStatements, done, count) || !DeleteInPieces(q, SQL_DeleteTransactions, done, count)) {
      Totals.clear();
      return false;
    }
    // Set from the counts, not from the rows reported deleted, so the last adjustment lands
    // exactly on count.
    done = statements + transactions;
    for (int i = 0; i < Totals.size(); ++i) {
      if (!WriteAdjustment(Totals[i])) {
        Totals.clear();
        return false;
      }
      if (Progress)
        Progress(++done, count);
    }
    // Registered before the commit it waits for. It captures this, so the object must live until
    // then.
    TDbTransaction::AfterCommit(connect, [this] {
      if (m_rebuildCache && AcctObjBalance())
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
