/*
 * Sets up the guide for a group account with three sub-accounts, one basic and two current, all on
 * the same page class. The constructor only supplies texts and pages; the running of the guide is
 * inherited from TAcctGroupGuide.
 */
#include "NewCurrentOneCardAcct.h"

#include "GroupSubPage.h"

TNewCurrentOneCardAcct::TNewCurrentOneCardAcct(QWidget *parent)
  : TAcctGroupGuide("NewCurrentOneCardAcct",
                    {QStringLiteral("新建活期一本通账户"), QStringLiteral(" 活期一本通信息 "), QStringLiteral(")活期一本通"),
                     QStringLiteral("活期一本通信息"), QStringLiteral("请输入一本通名称！"),
                     QStringLiteral("已有相同名称的一本通存在，请重新输入一本通名称！")},
                    parent)
{
  // The three texts are the page's title, the refusal of an empty name and the refusal of a name
  // already in use.
  BaseAcct = new TGroupAcctPage("BaseAcctInfo", QStringLiteral(" 基本子账户信息 "), "BaseChild",
                                {QStringLiteral("基本子账户信息"), QStringLiteral("基本子账户名称不能为空！"),
                                 QStringLiteral("基本子账户的名称已存在，清重新输入！")},
                                false);
  // Unlike the basic page, this one and the next carry no message for an empty name.
  CurrAcct1 = new TGroupAcctPage("CurrAcct1", QStringLiteral(" 活期子账户1信息 "), "CurrChild1",
                                 {QStringLiteral("活期子账户1信息"), QString(),
                                  QStringLiteral("活期子账户1的名称已存在，清重新输入！")},
                                 false);
  CurrAcct2 = new TGroupAcctPage("CurrAcct2", QStringLiteral(" 活期子账户2信息 "), "CurrChild2",
                                 {QStringLiteral("活期子账户2信息"), QString(),
                                  QStringLiteral("活期子账户2的名称已存在，清重新输入！")},
                                 false);
  // Runs last, once the three pages exist; a page left out of this list would not be attached to
  // the guide.
  AttachSubPages({BaseAcct, CurrAcct1, CurrAcct2});
}
