/*
 * Configures TInvestAcctGuide for open-end fund accounts: closing the currency list refreshes the
 * funding list through FollowTradeCurrency, and the pages are attached after the hint has been
 * added to the source page.
 */
#include "NewOpenFundAcct.h"

#include "AcctBasicPage.h"
#include "AcctKinds.h"
#include "KeyDropDown.h"

TNewOpenFundAcct::TNewOpenFundAcct(QWidget *parent)
  : TInvestAcctGuide(std::make_unique<TOpenFundAcct>(), {QStringLiteral("开户银行"), true},
                     QStringLiteral("基金账户信息"), parent)
{
  setObjectName(QStringLiteral("NewOpenFundAcct"));
  setWindowTitle(QStringLiteral("新建开放式基金账户"));
  BasicPage->edtCurrType->OnCloseUp = [this] { FollowTradeCurrency(); };
  SourcePage->AddHint(QStringLiteral("您可选择其它账户作为您的资金来源账户。您在证券交易中的"
                                     "往来金额将发生在该资金来源账户。"));
  AttachInvestPages();
  resize(600, 460);
}
