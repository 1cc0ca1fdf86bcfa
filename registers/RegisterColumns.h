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
  // The major-asset register's
  Decr,          // "资产减少": the value taken out of the asset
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
