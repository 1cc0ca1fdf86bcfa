#include "RegisterCommands.h"

#include <array>

namespace {
struct TCommandDef {
  TRegCmd Id;
  const char *Caption;  // UTF-8
};

constexpr std::array<TCommandDef, size_t(TRegCmd::Count)> CommandCatalogue{{
    {TRegCmd::Add, "新添"},
    {TRegCmd::Cancel, "取消"},
    {TRegCmd::Delete, "删除"},
    {TRegCmd::Modify, "修改"},
    {TRegCmd::Export, "导出记录"},
    {TRegCmd::Find, "查找"},
    {TRegCmd::Options, "选项"},
    {TRegCmd::Help, "如何做"},
    {TRegCmd::AddIncExp, "新添收支"},
    {TRegCmd::OtherActs, "其它活动"},
    {TRegCmd::Mature, "到期/续存"},
    {TRegCmd::Withdraw, "取款"},
    {TRegCmd::Deposit, "存款"},
    {TRegCmd::PracBuy, "购买"},
    {TRegCmd::PracSell, "卖出"},
    {TRegCmd::PracCheck, "物品清点"},
    {TRegCmd::PracDep, "物品折旧"},
    {TRegCmd::PracList, "物品现价表"},
    {TRegCmd::Buy, "买入"},
    {TRegCmd::Sell, "卖出"},
    {TRegCmd::FeeSet, "费率设置"},
    {TRegCmd::InsurePay, "缴纳保费"},
    {TRegCmd::InsureGet, "保费返还"},
    {TRegCmd::Borrow, "借入"},
    {TRegCmd::Lend, "借出"},
    {TRegCmd::FxTrade, "外汇交易"},
    {TRegCmd::CurrChange, "货币兑换"},
    {TRegCmd::Transfer, "转账"},
    {TRegCmd::Adjust, "余额调整"},
    {TRegCmd::AssetInvest, "资产投资"},
    {TRegCmd::AssetEncash, "资产变现"},
    {TRegCmd::AssetIncrement, "资产增值"},
    {TRegCmd::AssetDevaluate, "资产贬值"},
    {TRegCmd::Subscribe, "申购"},
    {TRegCmd::Redeem, "赎回"},
}};

constexpr bool CommandCatalogueInOrder()
{
  for (size_t i = 0; i < CommandCatalogue.size(); ++i)
    if (size_t(CommandCatalogue[i].Id) != i)
      return false;
  return true;
}
static_assert(CommandCatalogueInOrder(), "the register command catalogue lists each TRegCmd once, in the enum's order");
}  // namespace

namespace RegCommands {

QString Caption(TRegCmd id) { return QString::fromUtf8(CommandCatalogue.at(size_t(id)).Caption); }

TRegPages PageOfTab(int tab)
{
  switch (tab) {
  case 0: return TRegPage::Entries;
  case 1: return TRegPage::Overview;
  case 2: return TRegPage::Holdings;
  default: return {};
  }
}

}  // namespace RegCommands
