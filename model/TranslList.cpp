/*
 * Chooses the SQL statement for a kind of register and runs it with the account and date range
 * bound. Full lists are opened either on Query(), which keeps the rows, or on a separate
 * forward-only cursor on the current connection. Running balances take a lighter path: LoadSteps
 * feeds a TIterBalance from cursors that read just keys and amounts, starting from an opening
 * balance the caller supplies. The single totals are read through local queries or cursors and
 * become zero when the reading fails.
 */
#include "TranslList.h"

#include "IterBalance.h"

const char *TTranslList::SqlOf(TRegisterList kind)
{
  switch (kind) {
  case TRegisterList::Cash: return SQL_CashList;
  case TRegisterList::Invest: return SQL_InvestList;
  case TRegisterList::FixedDeposit: return SQL_FixedDepositList;
  case TRegisterList::Debt: return SQL_DebtList;
  case TRegisterList::Asset: return SQL_AssetList;
  case TRegisterList::Prac: return SQL_PracList;
  case TRegisterList::Insure: return SQL_InsureList;
  case TRegisterList::Exchange: return SQL_ExchangeList;
  }
  // Reached only by a value outside the enumerators. With no default label, a compiler that checks
  // enum switches can report a kind added later without a case.
  return SQL_CashList;
}

QVariantList TTranslList::ParamsOf(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end)
{
  // The order matters: the statements number their placeholders, so these become ?1, ?2 and ?3,
  // and a currency appended after them becomes ?4.
  QVariantList params{acct, begin, end};
  if (kind == TRegisterList::Cash)
    params << currency;
  return params;
}

bool TTranslList::Open(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end)
{
  return Query().OpenSQL(QString::fromUtf8(SqlOf(kind)), ParamsOf(kind, acct, currency, begin, end));
}

std::unique_ptr<TRowCursor> TTranslList::OpenCursor(TRegisterList kind, int acct, int currency, const QDate &begin,
                                                    const QDate &end)
{
  return std::make_unique<TRowCursor>(CurrentConnection(), QString::fromUtf8(SqlOf(kind)),
                                      ParamsOf(kind, acct, currency, begin, end));
}

bool TTranslList::OpenCashList(int acct, int currency, const QDate &begin, const QDate &end)
{
  return Open(TRegisterList::Cash, acct, currency, begin, end);
}

bool TTranslList::OpenInvestList(int acct, const QDate &begin, const QDate &end)
{
  // The 0 is a filler: ParamsOf drops the currency for every kind but Cash.
  return Open(TRegisterList::Invest, acct, 0, begin, end);
}

bool TTranslList::OpenFixedDepositList(int acct, const QDate &begin, const QDate &end)
{
  return Open(TRegisterList::FixedDeposit, acct, 0, begin, end);
}

bool TTranslList::OpenDebtList(int acct, const QDate &begin, const QDate &end)
{
  return Open(TRegisterList::Debt, acct, 0, begin, end);
}

bool TTranslList::OpenAssetList(int acct, const QDate &begin, const QDate &end)
{
  return Open(TRegisterList::Asset, acct, 0, begin, end);
}

bool TTranslList::OpenPracList(int acct, const QDate &begin, const QDate &end)
{
  return Open(TRegisterList::Prac, acct, 0, begin, end);
}

bool TTranslList::OpenInsureList(int acct, const QDate &begin, const QDate &end)
{
  return Open(TRegisterList::Insure, acct, 0, begin, end);
}

bool TTranslList::OpenExchangeList(int acct, const QDate &begin, const QDate &end)
{
  return Open(TRegisterList::Exchange, acct, 0, begin, end);
}

Money TTranslList::BalanceBefore(int acct, int obj, const QDate &date)
{
  TKvQuery q;
  // The date itself is excluded: for 2024-03-01, rows up to 2024-02-29 count. An account without
  // earlier rows still yields one row holding 0, so a zero result does not tell an empty account
  // from a failed query.
  if (!q.OpenSQL(QString::fromUtf8(SQL_BalanceBefore), {acct, obj, date}) || q.RecordCount() == 0)
    return Money();
  return q.FieldByName(QStringLiteral("Bala")).AsCurrency();
}

const char *TTranslList::StepsSqlOf(TRegisterList kind)
{
  switch (kind) {
  case TRegisterList::Cash: return SQL_CashSteps;
  case TRegisterList::Invest: return SQL_InvestSteps;
  case TRegisterList::FixedDeposit: return SQL_OwnRowsSteps;
  // LoadSteps handles this kind before asking for a cursor; OpenSteps turns the null into a null
  // cursor.
  case TRegisterList::Debt: return nullptr;
  case TRegisterList::Asset: return SQL_AssetSteps;
  case TRegisterList::Prac: return SQL_ExchangeSteps;
  // This statement returns one row per statement row, so a transaction can repeat: amounts 500 and
  // -200 arrive as two rows with the same key and make one step of 300.
  case TRegisterList::Insure: return SQL_OwnRowsSteps;
  case TRegisterList::Exchange: return SQL_ExchangeSteps;
  }
  return SQL_CashSteps;
}

const char *TTranslList::DaysSqlOf(TRegisterList kind)
{
  switch (kind) {
  case TRegisterList::Cash: return SQL_CashDays;
  case TRegisterList::Invest: return SQL_InvestDays;
  case TRegisterList::Prac: return SQL_PracDays;
  case TRegisterList::Exchange: return SQL_ExchangeDays;
  // Null means the kind cannot be read by day, so callers must test for it. DaySumsSqlOf has to
  // cover the same kinds as this switch.
  default: return nullptr;
  }
}

const char *TTranslList::DaySumsSqlOf(TRegisterList kind)
{
  switch (kind) {
  case TRegisterList::Cash: return SQL_CashDaySums;
  case TRegisterList::Invest: return SQL_InvestDaySums;
  case TRegisterList::Prac:
  // One date may come back in several rows to be added up: with three transactions on the first
  // side and one on the second, N arrives as 3 and 1, and the amounts follow in rows whose N is 0.
  case TRegisterList::Exchange: return SQL_OwnRowsDaySums;
  default: return nullptr;
  }
}

std::unique_ptr<TRowCursor> TTranslList::OpenSteps(TRegisterList kind, int acct, int currency, const QDate &begin,
                                                   const QDate &end)
{
  QVariantList params{acct, begin, end};
  // Unlike in ParamsOf, Invest needs the currency too: SQL_InvestList looks it up from the
  // account, while SQL_InvestSteps compares against ?4. A wrong currency matches no money rows and
  // leaves IterBala null.
  if (kind == TRegisterList::Cash || kind == TRegisterList::Invest)
    params << currency;
  const char *sql = StepsSqlOf(kind);
  return sql ? std::make_unique<TRowCursor>(CurrentConnection(), QString::fromUtf8(sql), params) : nullptr;
}

bool TTranslList::LoadSteps(TRegisterList kind, int acct, int currency, const QDate &begin, const QDate &end,
                            TIterBalance &steps, Money opening)
{
  if (kind != TRegisterList::Debt) {
    const std::unique_ptr<TRowCursor> cursor = OpenSteps(kind, acct, currency, begin, end);
    return cursor && steps.LoadFromCursor(*cursor, opening);
  }
  // All three readings share this list. The interest statement does not use ?1, but the account
  // must still come first to keep the dates at ?2 and ?3.
  const QVariantList params{acct, begin, end};
  TDBConnect *connect = CurrentConnection();
  TRowCursor transactions(connect, QString::fromUtf8(SQL_DebtStepTransactions), params);
  TRowCursor own(connect, QString::fromUtf8(SQL_DebtOwnAmounts), params);
  TRowCursor interest(connect, QString::fromUtf8(SQL_DebtInterestAmounts), params);
  return steps.LoadFromCursors(transactions, own, &interest, opening);
}

Money TTranslList::DebtInterest(int acct, const QDate &begin, const QDate &end)
{
  TRowCursor sum(CurrentConnection(), QString::fromUtf8(SQL_DebtInterest), {acct, begin, end});
  return sum.Next() ? sum.Field(0).AsCurrency() : Money();
}

Money TTranslList::MoneyMoved(int acct, const QDate &begin, const QDate &end)
{
  TKvQuery q;
  // An invalid begin selects the statement for all dates, which takes the account alone; end is
  // then ignored, even if valid.
  const bool read = begin.isValid() ? q.OpenSQL(QString::fromUtf8(SQL_MoneyMoved), {acct, begin, end})
                                    : q.OpenSQL(QString::fromUtf8(SQL_MoneyMovedEver), {acct});
  return read && !q.Eof() ? q.FieldByName(QStringLiteral("TheSum")).AsCurrency() : Money();
}
