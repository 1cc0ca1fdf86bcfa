#include "RegisterCommands.h"

#include <QAbstractButton>

#include <array>

namespace {
struct TCommandDef {
  TRegCmd Id;
  const char *Caption;  // UTF-8
  // With Alt, the key of the command's button. A register's commands other than the
  // base's take E, G, I, J, K and O, which neither the base's commands (N C L M X F S W)
  // nor the main menus (B T D P R A H) take.
  char Key;
};

constexpr std::array<TCommandDef, size_t(TRegCmd::Count)> CommandCatalogue{{
    {TRegCmd::Add, "新添", 'N'},
    {TRegCmd::Cancel, "取消", 'C'},
    {TRegCmd::Delete, "删除", 'L'},
    {TRegCmd::Modify, "修改", 'M'},
    {TRegCmd::Export, "导出记录", 'X'},
    {TRegCmd::Find, "查找", 'F'},
    {TRegCmd::Options, "选项", 'S'},
    {TRegCmd::Help, "如何做", 'W'},
    {TRegCmd::AddIncExp, "新添收支", 'N'},
    {TRegCmd::OtherActs, "其它活动", 'O'},
    {TRegCmd::Mature, "到期/续存", 'E'},
    {TRegCmd::Withdraw, "取款", 'G'},
    {TRegCmd::Deposit, "存款", 'I'},
    {TRegCmd::PracBuy, "购买", 'E'},
    {TRegCmd::PracSell, "卖出", 'G'},
    {TRegCmd::PracCheck, "物品清点", 'I'},
    {TRegCmd::PracDep, "物品折旧", 'J'},
    {TRegCmd::PracList, "物品现价表", 'K'},
    {TRegCmd::Buy, "买入", 'E'},
    {TRegCmd::Sell, "卖出", 'G'},
    {TRegCmd::FeeSet, "费率设置", 'I'},
    {TRegCmd::InsurePay, "缴纳保费", 'E'},
    {TRegCmd::InsureGet, "保费返还", 'G'},
    {TRegCmd::Borrow, "借入", 'E'},
    {TRegCmd::Lend, "借出", 'G'},
    {TRegCmd::FxTrade, "外汇交易", 'E'},
    {TRegCmd::CurrChange, "货币兑换", 'G'},
    {TRegCmd::Transfer, "转账", 'I'},
    {TRegCmd::Adjust, "余额调整", 'J'},
    {TRegCmd::AssetInvest, "资产投资", 'E'},
    {TRegCmd::AssetEncash, "资产变现", 'G'},
    {TRegCmd::AssetIncrement, "资产增值", 'I'},
    {TRegCmd::AssetDevaluate, "资产贬值", 'J'},
    {TRegCmd::Subscribe, "申购", 'E'},
    {TRegCmd::Redeem, "赎回", 'G'},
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

QKeySequence Key(TRegCmd id) { return QKeySequence(Qt::ALT | Qt::Key(CommandCatalogue.at(size_t(id)).Key)); }

void GiveKey(QAbstractButton *button, TRegCmd id)
{
  // Only the shown window's buttons are visible, so one key serves a command of each.
  button->setShortcut(Key(id));
  button->setToolTip(button->text() + QStringLiteral(" (") + Key(id).toString(QKeySequence::NativeText) + u')');
}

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
