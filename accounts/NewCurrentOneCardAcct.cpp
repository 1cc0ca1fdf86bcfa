/*
 * Configures the group wizard for a current passbook with its captions and messages, then makes
 * three current-deposit sub-account pages, attaches them in order and keeps a pointer to each.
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
  const TCurrentSubPages current = MakeCurrentSubPages();
  BaseAcct = current.Base;
  CurrAcct1 = current.Curr1;
  CurrAcct2 = current.Curr2;
  AttachSubPages({BaseAcct, CurrAcct1, CurrAcct2});
}
