#pragma once
// The commands of the registers' tool bars, each with one id and one caption in the
// command catalogue, and the pages of a register a command's button shows on. A
// register adds its buttons by id (TDealFm::AddCommand) and finds them again by id
// (TDealFm::CommandButton); a caption is only what the user reads.
#include <QFlags>
#include <QKeySequence>
#include <QString>

enum class TRegCmd {
  // Every register's
  Add,        // "新添": a new grid row, or the register's entry dialog
  Cancel,     // "取消": drops the edit of the current row
  Delete,     // "删除"
  Modify,     // "修改": the current row in its dialog
  Export,     // "导出记录"
  Find,       // "查找"
  Options,    // "选项": the date-filter menu
  Help,       // "如何做"
  // The money registers'
  AddIncExp,  // "新添收支"
  OtherActs,  // "其它活动": transfer, reconciliation, split and exchange
  // The fixed-deposit register's
  Mature,     // "到期/续存"
  Withdraw,   // "取款"
  Deposit,    // "存款"
  // The household-goods register's
  PracBuy,    // "购买"
  PracSell,   // "卖出"
  PracCheck,  // "物品清点"
  PracDep,    // "物品折旧": a new current value of one item
  PracList,   // "物品现价表": the household-items window
  // The securities register's
  Buy,        // "买入"
  Sell,       // "卖出"
  FeeSet,     // "费率设置"
  // The insurance register's
  InsurePay,  // "缴纳保费"
  InsureGet,  // "保费返还"
  // The loan register's
  Borrow,     // "借入"
  Lend,       // "借出"
  // The foreign-exchange register's
  FxTrade,    // "外汇交易"
  CurrChange, // "货币兑换"
  Transfer,   // "转账"
  Adjust,     // "余额调整"
  // The major-asset register's
  AssetInvest,     // "资产投资"
  AssetEncash,     // "资产变现"
  AssetIncrement,  // "资产增值"
  AssetDevaluate,  // "资产贬值"
  // The open-fund register's
  Subscribe,  // "申购"
  Redeem,     // "赎回"
  Count
};

// The pages of a register: the transactions, the account's overview, the holdings.
enum class TRegPage { Entries = 1, Overview = 2, Holdings = 4 };
Q_DECLARE_FLAGS(TRegPages, TRegPage)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRegPages)

namespace RegCommands {
QString Caption(TRegCmd id);
// The key that works the command's button from the keyboard (Alt and a letter); a
// button with a menu opens it.
QKeySequence Key(TRegCmd id);
// Gives a tool bar button the command's key, named in its tip.
void GiveKey(class QAbstractButton *button, TRegCmd id);
// The page of a tab index (0 the transactions, 1 the overview, 2 the holdings; none
// for any other index).
TRegPages PageOfTab(int tab);
}  // namespace RegCommands
