/*
 * Sets up the bank account wizard for a current deposit: the base supplies pages, checks and
 * storing, and this class adds the hints, its own messages and the group the account joins.
 */
#include "NewCurrentAcct.h"

#include "AcctBasicPage.h"
#include "StdAcct.h"

TNewCurrentAcct::TNewCurrentAcct(QWidget *parent)
  : TBankAcctGuide(TStdAcct::CreateByKind(akCurrent), "P2", {true, true, true}, parent)
{
  setObjectName(QStringLiteral("NewCurrentAcct"));
  setWindowTitle(QStringLiteral("新建活期账户"));
  BasicPage->AddHint(QStringLiteral("在银行独立开立的活期账户，包括一般的银行借记卡和存折。"));
  BasicPage->AddHint(QStringLiteral("如果您开立的是活期一本通，需要先建立一个活期一本通的账户组，然后在此建立各币种的"
                                    "活期子账户，并将其设置到该活期一本通账户组下，即可方便地管理。"));
  AttachBankPages({});
  resize(600, 460);
}

bool TNewCurrentAcct::CheckGuideData()
{
  return CheckBankFields(QStringLiteral("账户名称不能为空！"), QStringLiteral("请输入联网账号"));
}

bool TNewCurrentAcct::SaveGuideData()
{
  StoreBankFields();
  TStdAcct &acct = Acct();
  // Emptied first, so a second save after a failed one does not list the group twice.
  acct.GroupIDs.clear();
  if (BankPage->GroupID() > 0)
    acct.GroupIDs.append(QString::number(BankPage->GroupID()));
  return SaveAccount(acct, BankPage->Opening(acct.Owner));
}
