/*
 * Sets up the group wizard with the captions and messages of a passbook and gives it two deposit
 * sub-account pages. The constructor is the only code here; the steps, the checks and the saving
 * are left to TAcctGroupGuide.
 */
#include "NewDepositOneCardAcct.h"

#include "GroupDepositPage.h"

TNewDepositOneCardAcct::TNewDepositOneCardAcct(QWidget *parent)
  : TAcctGroupGuide("NewDepositOneCardAcct",
                    {QStringLiteral("新建定期一本通账户"), QStringLiteral(" 定期一本通信息 "), QStringLiteral(")定期一本通"),
                     QStringLiteral("定期一本通信息"), QStringLiteral("请输入定期一本通名称！"),
                     QStringLiteral("已有相同名称的定期一本通存在，请重新输入定期一本通名称！")},
                    parent)
{
  DepositAcct1 = new TGroupDepositPage("DepositAcct1", QStringLiteral(" 基本子账户信息 "), "DepositChild1",
                                       {QStringLiteral("基本子账户信息"), QStringLiteral("基本子账户名称不能为空！"),
                                        QStringLiteral("基本子账户的名称已存在，清重新输入！")});
  DepositAcct2 = new TGroupDepositPage("DepositAcct2", QStringLiteral(" 定期子账户1信息 "), "DepositChild2",
                                       {QStringLiteral("定期子账户1信息"), QString(),
                                        QStringLiteral("定期子账户1的名称已存在，清重新输入！")});
  // The base sub-account goes first, the further fixed deposit second.
  AttachSubPages({DepositAcct1, DepositAcct2});
}
