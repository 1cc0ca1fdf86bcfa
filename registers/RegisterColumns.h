#pragma once
// The columns a register grid can show, each with one id and one entry in the column
// catalogue: the field of the account's list it shows, its caption, kind, width and
// flags. A register lists the ids of its columns (TDealFm::GridColumns) and may give a
// column another caption for its account kind (TDealFm::ColumnCaption); everything
// else about a column is said here once.
#include "GridModel.h"

#include <QVector>

enum class TRegCol {
  TransDate,     // "交易日期"
  CategoryID,    // "收支项目": the category, or the type of other rows
  Inc,           // "收 入": money into the account
  Exp,           // "支 出": money out of the account
  ID,            // the transaction (the grid's key)
  Description,   // "说 明", with its list of stored texts
  PersonID,      // "人 员"
  Bala,          // "余 额": the running balance
  TransType,     // the transaction's type
  XX,            // the counter account
  FIID,          // the online download's id (downloaded rows show blue)
  CategoryName,  // the category's or the type's text as the list reads it
  CAcct,         // "资金账户": the cash account of an investment row
  Interest,      // "利 息": the interest a deposit's row carries
  TransObjectID, // "证券代码名称": the security of an investment row
  Price,         // "价 格": the unit price (a floating-point number)
  Quantity,      // "数 量": whole units
  Commission,    // "佣 金"
  TotalFee,      // "费 用"
  AMT,           // "金 额": the money of an investment row
  // The household-goods register's
  PriceQuant,    // "价 格": the unit price as an amount
  TransName,     // "活 动": the type's name
  // The insurance register's
  Decr,          // "领取金额": money the policy paid out
  // The loan register's
  Corpus,        // "本 金": the principal a row moves
  Charge,        // "金 额": principal and interest together
  BalaIn,        // "待收本金": the running principal still to be collected
  BalaOut,       // "应偿本金": the running principal still owed
  // The foreign-exchange register's
  OutCurr,       // "卖出货币": the currency leaving the account
  InCurr,        // "买入货币": the currency entering it
  QuoteName,     // "报价方式": which currency the rate quotes in the other (computed)
  Rate,          // "汇 率": the rate as a positive number, its direction kept in Price
  OutSum,        // "卖出金额"
  InSum,         // "买入金额"
  Count
};

namespace RegColumns {
// The list's field of a column.
QString Field(TRegCol id);
// The column as the catalogue gives it (its caption the catalogue's).
TGridColumn Column(TRegCol id);
QString Caption(TRegCol id);
// The id of a list field, case aside; TRegCol::Count when the catalogue has none.
TRegCol IdOfField(const QString &field);
}  // namespace RegColumns

// A column's value in a row being saved.
inline QVariant ValueOf(const TGridRowEdit &edit, TRegCol id) { return edit.Value(RegColumns::Field(id)); }
// An amount cell's value; zero when the cell holds no amount.
inline Money MoneyIn(const QVariant &value)
{
  return value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>() : Money();
}
inline Money AmountOf(const TGridRowEdit &edit, TRegCol id) { return MoneyIn(ValueOf(edit, id)); }
