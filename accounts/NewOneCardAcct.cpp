/*
 * Sets up the wizard of a one-card group by handing its captions and refusal texts to
 * TAcctGroupGuide and giving it five sub-account pages. The three current-deposit pages come from
 * the shared MakeCurrentSubPages, while the two fixed-deposit pages are built here.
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
  const TCurrentSubPages current = MakeCurrentSubPages();
  BaseAcct = current.Base;
  CurrAcct1 = current.Curr1;
  CurrAcct2 = current.Curr2;
  DepositAcct1 = new TGroupDepositPage("DepositAcct1", QStringLiteral(" 定期子账户1信息 "), "DepositChild1",
                                       {QStringLiteral("定期子账户1信息"), QString(),
                                        QStringLiteral("定期子账户1的名称已存在，清重新输入！")});
  DepositAcct2 = new TGroupDepositPage("DepositAcct2", QStringLiteral(" 定期子账户2信息 "), "DepositChild2",
                                       {QStringLiteral("定期子账户2信息"), QString(),
                                        QStringLiteral("定期子账户2的名称已存在，清重新输入！")});
  // Comes last, once all five pointers are set; the list puts the base sub-account first.
  AttachSubPages({BaseAcct, CurrAcct1, CurrAcct2, DepositAcct1, DepositAcct2});
}
