/*
 * Sets up the group wizard for a credit card with two sub-accounts and adds two rules: the second
 * sub-account gets a default name made from the card's, and the two must differ in currency. Both
 * overrides call TAcctGroupGuide first and then add their own step. The order in which the pages
 * are attached gives CurrAcct1 the index 1 that CheckSubPage tests.
 */
#include "NewTwoCurrCreditAcct.h"

#include "GroupCardPage.h"
#include "GroupSubPage.h"
#include "KeyDropDown.h"

#include <QLineEdit>

TNewTwoCurrCreditAcct::TNewTwoCurrCreditAcct(QWidget *parent)
  : TAcctGroupGuide("NewTwoCurrCreditAcct",
                    {QStringLiteral("新建双币信用卡账户"), QStringLiteral(" 双币信用卡信息 "), QStringLiteral(")双币信用卡"),
                     QStringLiteral("双币信用卡信息"), QStringLiteral("请输入双币信用卡名称！"),
                     QStringLiteral("已有相同名称的双币信用卡存在，请重新输入双币信用卡名称！")},
                    parent)
{
  BaseAcct = new TGroupAcctPage("BaseAcctInfo", QStringLiteral(" 卡内基本子账户信息 "), "BaseChild",
                                {QStringLiteral("基本子账户信息"), QStringLiteral("基本子账户名称不能为空！"),
                                 QStringLiteral("基本子账户的名称已存在，清重新输入！"),
                                 QStringLiteral("卡内基本子账户名称不能为空！"),
                                 QStringLiteral("卡内基本子账户的名称已存在，清重新输入！")},
                                true);
  CurrAcct1 = new TGroupAcctPage("CurrAcct1", QStringLiteral(" 卡内子账户1信息 "), "CurrChild1",
                                 {QStringLiteral("信用卡子账户1信息"), QStringLiteral("信用卡子账户1名称不能为空！"),
                                  QStringLiteral("信用卡子账户1的名称已存在，清重新输入！"),
                                  QStringLiteral("卡内子账户1名称不能为空！"),
                                  QStringLiteral("卡内子账户1的名称已存在，清重新输入！")},
                                 true);
  AttachSubPages({BaseAcct, CurrAcct1});
}

void TNewTwoCurrCreditAcct::CardAccepted()
{
  TAcctGroupGuide::CardAccepted();
  // Only a blank name is filled, so one the user typed is kept. A card named "Gold" gives
  // "Gold-卡内子账户1".
  if (CurrAcct1->edtName->text().trimmed().isEmpty())
    CurrAcct1->edtName->setText(CardPage->edtName->text() + QStringLiteral("-卡内子账户1"));
}

bool TNewTwoCurrCreditAcct::CheckSubPage(int index, bool forNext)
{
  // The general checks go first, so the currencies are compared only on a page that passes them.
  // forNext merely decides whether Refuse is handed the currency box or no widget.
  if (!TAcctGroupGuide::CheckSubPage(index, forNext))
    return false;
  // A card of two currencies: the second card in the base card's currency can only be a
  // slip (Finish asks too, in case the card's currency was changed afterwards).
  if (index == 1 && CurrAcct1->edtCurrType->Key() == BaseAcct->edtCurrType->Key())
    return Refuse(QStringLiteral("卡内子账户1的币种和卡内基本子账户的币种相同，请重新选择！"),
                  forNext ? nullptr : static_cast<QWidget *>(CurrAcct1->edtCurrType));
  return true;
}
