/*
 * Sets up the guide for a card account grouping five sub-accounts: one basic, two current and two
 * deposit. As the constructor only passes texts and pages to TAcctGroupGuide, a change in how the
 * group is checked or saved belongs in that base or in the page classes.
 */
#include "NewOneCardAcct.h"

#include "GroupDepositPage.h"
#include "GroupSubPage.h"

TNewOneCardAcct::TNewOneCardAcct(QWidget *parent)
  : TAcctGroupGuide("NewOneCardAcct",
                    {QStringLiteral("新建一卡通账户"), QStringLiteral(" 一卡通信息 "), QStringLiteral(")一卡通"),
                     QStringLiteral("一卡通信息"), QStringLiteral("请输入一卡通名称！"),
                     QStringLiteral("已有相同名称的一卡通存在，请重新输入一卡通名称！")},
                    parent)
{
  // Only this page brings a message for an empty name; the four after it pass a null string in
  // that place.
  BaseAcct = new TGroupAcctPage("BaseAcctInfo", QStringLiteral(" 基本子账户信息 "), "BaseChild",
                                {QStringLiteral("基本子账户信息"), QStringLiteral("基本子账户名称不能为空！"),
                                 QStringLiteral("基本子账户的名称已存在，清重新输入！")},
                                false);
  // The object name and the child name differ from page to page, which keeps two pages of the same
  // class distinguishable.
  CurrAcct1 = new TGroupAcctPage("CurrAcct1", QStringLiteral(" 活期子账户1信息 "), "CurrChild1",
                                 {QStringLiteral("活期子账户1信息"), QString(),
                                  QStringLiteral("活期子账户1的名称已存在，清重新输入！")},
                                 false);
  CurrAcct2 = new TGroupAcctPage("CurrAcct2", QStringLiteral(" 活期子账户2信息 "), "CurrChild2",
                                 {QStringLiteral("活期子账户2信息"), QString(),
                                  QStringLiteral("活期子账户2的名称已存在，清重新输入！")},
                                 false);
  // Deposits use their own page class, whose constructor takes the same names and texts but no
  // closing flag.
  DepositAcct1 = new TGroupDepositPage("DepositAcct1", QStringLiteral(" 定期子账户1信息 "), "DepositChild1",
                                       {QStringLiteral("定期子账户1信息"), QString(),
                                        QStringLiteral("定期子账户1的名称已存在，清重新输入！")});
  DepositAcct2 = new TGroupDepositPage("DepositAcct2", QStringLiteral(" 定期子账户2信息 "), "DepositChild2",
                                       {QStringLiteral("定期子账户2信息"), QString(),
                                        QStringLiteral("定期子账户2的名称已存在，清重新输入！")});
  // The list holds the basic page first, then the current and the deposit pages; a further
  // sub-account needs its page added here too.
  AttachSubPages({BaseAcct, CurrAcct1, CurrAcct2, DepositAcct1, DepositAcct2});
}
