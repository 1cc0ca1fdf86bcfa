#include "NewNMarketDebtAcct.h"

#include "AcctBasicPage.h"
#include "AcctKinds.h"
#include "KeyDropDown.h"

TNewNMarketDebtAcct::TNewNMarketDebtAcct(QWidget *parent)
  : TInvestAcctGuide(std::make_unique<TNMarketDebtAcct>(), {QStringLiteral("开户银行"), true},
                     QStringLiteral("国债账户信息"), parent)
{
  setObjectName(QStringLiteral("NewNMarketDebtAcct"));
  setWindowTitle(QStringLiteral("新建国债账户"));
  BasicPage->edtCurrType->OnAddNew = {};
  // The funding account pays in the account's currency: the list follows the choice.
  BasicPage->edtCurrType->OnCloseUp = [this] { FollowTradeCurrency(); };
  AttachInvestPages();
  resize(600, 460);
}
