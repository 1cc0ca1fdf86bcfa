// Times the open-fund register window over a fund account of 100,000 trades, as the
// user waits for it: the window made and refreshed (its list, running balance, valued
// holdings and footer) until its first screen is painted, a scroll to the first row, to
// the middle and back to the last, each painted, and the overview page with the
// holdings tree and pie.
//
//   kv_bench_fundregister [--dir <folder>] [--runs <n>]
//
// The first opening is once per process: the benchmark runs itself in three fresh
// processes, one after another (the later two with two runs each), and its figure is
// their median.
//
// The book is kv-fund-100000.kv4 in the folder (default $TMPDIR/korvane-bench), made on
// the first run: a household book of 1,000 everyday transactions and account 2001, an
// open-fund account holding three funds (two with a net asset value, one without),
// with 100,000 subscriptions, redemptions, dividends and reinvestments over ten years
// whose money stays in the account.
#include "BenchOpen.h"
#include "BenchRegisterWindow.h"
#include "Book.h"
#include "Clock.h"
#include "GenBook.h"
#include "OpenFundsRegisterFm.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QTextStream>
#include <algorithm>
#include <sqlite3.h>

using namespace BenchRegister;

namespace {
constexpr int FundAcct = 2001, Trades = 100000;
constexpr qint64 Unit = 10000;  // the stored ten-thousandths of one

bool Exec(sqlite3 *db, const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The fund account, its funds and trades, written in one database transaction with
// the rows the fund trades write (money on the account itself, in currency 1).
bool AddFundTrades(const QString &path, QString &error)
{
  sqlite3 *db = nullptr;
  if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
    error = QStringLiteral("cannot open the book");
    return false;
  }
  bool ok = Exec(db, "BEGIN")
            && Exec(db, "insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (2001, '基金账户', 10, 0, 1)");
  int funds[3] = {};
  for (int i = 0; ok && i < 3; ++i) {
    const QByteArray name = QStringLiteral("测试基金%1").arg(i + 1).toUtf8();
    sqlite3_stmt *st = nullptr;
    ok = sqlite3_prepare_v2(db, "insert into TBStdTransObject (ObjectTypeID, ObjName) values (4, ?)", -1, &st, nullptr)
             == SQLITE_OK
         && sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK
         && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    funds[i] = int(sqlite3_last_insert_rowid(db));
    const QByteArray fund = QStringLiteral("insert into TBOpenFund (TransObjID, FullName, ShortName, Code, CurrType, "
                                           "SGRate, SHRate) values (%1, '%2', '%2', '%3', 1, 0.015, 0.005)")
                                .arg(funds[i])
                                .arg(QString::fromUtf8(name))
                                .arg(110001 + i)
                                .toUtf8();
    ok = ok && Exec(db, fund.constData());
    // The third fund has no net asset value.
    if (ok && i < 2) {
      const QByteArray price = QStringLiteral("insert into TBStdPrice (PriceDate, ObjectID, MessureQuant, "
                                              "MessureObjectID, ObjectQuant) values ('2020-01-01', %1, %2, 1, 10000)")
                                   .arg(funds[i])
                                   .arg(10000 + 2345 * (i + 1))
                                   .toUtf8();
      ok = Exec(db, price.constData());
    }
  }
  sqlite3_stmt *header = nullptr, *row = nullptr;
  ok = ok
       && sqlite3_prepare_v2(db,
                             "insert into TBTransaction (TransType,Price,PersonID,Description,FIID,Commission,"
                             "TotalFee,TDate,UpdateTime,ItemID,CategoryID,AcctNo1,AcctNo2,Sum1,Sum2,AssetID1,"
                             "AssetID2) values (?,?,0,'',' ',?,?,?,?,0,?,2001,2001,?,?,?,1)",
                             -1, &header, nullptr)
              == SQLITE_OK
       && sqlite3_prepare_v2(db,
                             "insert into TBStatement (TransID,AcctID,CategoryID,TransObjectID,Amount,Cost,ESum,"
                             "TransDate,Description) values (?,?,?,?,?,?,?,?,'')",
                             -1, &row, nullptr)
              == SQLITE_OK;
  const QDate last = Clock::Today(), first = last.addYears(-10);
  const qint64 days = first.daysTo(last);
  for (int i = 0; ok && i < Trades; ++i) {
    const QByteArray date = first.addDays(days * i / Trades).toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    const int type = 29 + i % 4;  // subscription, redemption, dividend, reinvestment
    const int fund = funds[(i / 4) % 3];
    const qint64 units = (type == 29 ? 1000 : type == 30 ? -500 : type == 32 ? 10 : 0) * Unit;
    const qint64 money = (type == 29 ? -1200 : type == 30 ? 590 : type == 31 ? 12 : -12) * Unit;
    sqlite3_bind_int(header, 1, type);
    sqlite3_bind_double(header, 2, 1.2);
    sqlite3_bind_int64(header, 3, type == 29 ? 15000 : type == 30 ? 5000 : 0);
    sqlite3_bind_int64(header, 4, type == 29 ? 18 * Unit : type == 30 ? 3 * Unit : 0);
    sqlite3_bind_text(header, 5, date.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(header, 6, (date + " 12:00:00").constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(header, 7, type == 31 ? 24 : 20);
    sqlite3_bind_int64(header, 8, units);
    sqlite3_bind_int64(header, 9, money);
    sqlite3_bind_int(header, 10, fund);
    ok = sqlite3_step(header) == SQLITE_DONE;
    sqlite3_reset(header);
    const qint64 id = sqlite3_last_insert_rowid(db);
    struct R { int acct, category, object; qint64 amount, cost, esum; };
    QList<R> rows{{FundAcct, type == 31 ? 24 : 20, fund, units, type == 29 || type == 32 ? -money : 0, money},
                  {FundAcct, type == 31 ? 24 : 20, 1, type == 32 ? money : money, 0, 0}};
    if (type == 31 || type == 32)
      rows << R{-1, 24, 1, type == 31 ? -money : money, 0, 0};
    if (type == 32)
      rows << R{FundAcct, 24, 1, -money, 0, 0};
    for (const R &r : rows) {
      sqlite3_bind_int64(row, 1, id);
      sqlite3_bind_int(row, 2, r.acct);
      sqlite3_bind_int(row, 3, r.category);
      sqlite3_bind_int(row, 4, r.object);
      sqlite3_bind_int64(row, 5, r.amount);
      sqlite3_bind_int64(row, 6, r.cost);
      sqlite3_bind_int64(row, 7, r.esum);
      sqlite3_bind_text(row, 8, date.constData(), -1, SQLITE_TRANSIENT);
      ok = ok && sqlite3_step(row) == SQLITE_DONE;
      sqlite3_reset(row);
    }
  }
  sqlite3_finalize(header);
  sqlite3_finalize(row);
  ok = ok && Exec(db, "COMMIT");
  if (!ok)
    error = QString::fromUtf8(sqlite3_errmsg(db));
  sqlite3_close(db);
  return ok;
}

}  // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  QTextStream out(stdout);
  if (int code = 0; RanInFreshProcesses(args, out, code))
    return code;
  int runs = 0;
  const QString dir = BenchFolder(args, runs);
  const QString path = dir + QStringLiteral("/kv-fund-100000.kv4");
  if (!QFileInfo::exists(path)) {
    QString error;
    QElapsedTimer g;
    g.start();
    if (!BenchBook::Generate(path, 1000, &error, 20240615, BenchBook::TShape::Household)
        || !AddFundTrades(path, error)) {
      QFile::remove(path);
      out << "cannot make " << path << ": " << error << Qt::endl;
      return 1;
    }
    out << QStringLiteral("book made: %1 ms").arg(Ms(g), 0, 'f', 1) << Qt::endl;
  }
  BenchOpen::TOpenBook book;
  if (!book.Open(path, out))
    return 1;
  out << QStringLiteral("book opened with the program's services: %1 ms").arg(book.OpenMs, 0, 'f', 1) << Qt::endl;
  QString total;
  QList<TRun> list;
  for (int i = 0; i < runs; ++i)
    list.append(Time<TOpenFundsRegisterFm>(FundAcct, QSize(1000, 700), true,
                                           [&total](TOpenFundsRegisterFm &form) { total = form.editBaba->text(); }));
  out << "account total " << total << "; " << Summary(list, true) << Qt::endl;
  out << RegisterFigure(QStringLiteral("fundregister"), list, FundAcct) << Qt::endl;
  return 0;
}
