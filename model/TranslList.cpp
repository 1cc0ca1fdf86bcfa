#include "TranslList.h"

bool TTranslList::OpenRange(const char *sql, int acct, const QDate &begin, const QDate &end, const QVariantList &more)
{
  QVariantList params{acct, begin, end};
  params += more;
  return Query().OpenSQL(QString::fromUtf8(sql), params);
}

bool TTranslList::OpenCashList(int acct, int currency, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_CashList, acct, begin, end, {currency});
}

bool TTranslList::OpenInvestList(int acct, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_InvestList, acct, begin, end);
}

bool TTranslList::OpenFixedDepositList(int acct, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_FixedDepositList, acct, begin, end);
}

bool TTranslList::OpenDebtList(int acct, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_DebtList, acct, begin, end);
}

bool TTranslList::OpenAssetList(int acct, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_AssetList, acct, begin, end);
}

bool TTranslList::OpenPracList(int acct, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_PracList, acct, begin, end);
}

bool TTranslList::OpenInsureList(int acct, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_InsureList, acct, begin, end);
}

bool TTranslList::OpenExchangeList(int acct, const QDate &begin, const QDate &end)
{
  return OpenRange(SQL_ExchangeList, acct, begin, end);
}

Money TTranslList::BalanceBefore(int acct, int obj, const QDate &date)
{
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_BalanceBefore), {acct, obj, date}) || q.RecordCount() == 0)
    return Money();
  return q.FieldByName(QStringLiteral("Bala")).AsCurrency();
}
