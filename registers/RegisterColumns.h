#pragma once
// The columns a register grid can show, each with one id and one entry in the column
// catalogue: the field of the account's list it shows, its caption, kind, width and
// flags. A register lists the ids of its columns (TDealFm::GridColumns) and says how it
// shows some of them otherwise in a table of rows (TRegColumnRow, TDealFm::ColumnTable):
// a caption for its account kind, a width, a column kept in the list but not shown, the
// activity column. Everything else about a column is said here once.
#include "GridModel.h"

#include <QVector>
#include <optional>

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

// How a register shows a catalogue column.
enum class TRegColShow : quint8 {
  Catalogue,  // as the catalogue says
  ListOnly,   // kept in the list and listed in the column chooser, not shown at first
  Internal,   // read by the register only: never shown nor listed
  // The register's activity column "活 动" (whichever field it shows): always shown,
  // captioned "活 动", listed in the column chooser as fixed.
  Activity
};

// A row of a register's column table: what the register changes of one of its columns,
// everything not given staying as the catalogue says.
struct TRegColumnRow {
  TRegCol Id = TRegCol::Count;
  QString Caption = {};  // none: the catalogue's
  TRegColShow Show = TRegColShow::Catalogue;
  int Width = 0;  // 0: the catalogue's
  std::optional<TGridColumnKind> Kind = {};
  bool ReadOnly = false;
  // Whether the cell also has a button (TDealFm::CellButtonClick); none: the catalogue's.
  std::optional<bool> CellButton = {};
  bool RightAlign = false;
  // The activity column whose button and digits open the cell-action menu.
  bool ChoosesType = false;
  // The text shown for a value; none: the catalogue's.
  std::function<QString(const QVariant &)> DisplayText = {};
};
using TRegColumnTable = QVector<TRegColumnRow>;

namespace RegColumns {
// The caption of every register's activity column.
QString ActivityCaption();
// The grid's columns: the catalogue's columns of ids, in their order, changed by the rows
// of the table that name them (in the table's order).
QVector<TGridColumn> Build(const QVector<TRegCol> &ids, const TRegColumnTable &table);
// The column of the table whose button chooses the row's type; fallback when none does.
TRegCol TypeChoiceColumn(const TRegColumnTable &table, TRegCol fallback);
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
