/*
 * Runs a two-page guide that creates one current account. A single m_acct serves each run:
 * PrepareGuide empties it and fills the pages from it, CheckGuideData judges what the widgets
 * hold, and SaveGuideData copies the widgets into it before handing it to SaveAccount. The detail
 * editor is the exception, as it works on m_acct->Detail directly while the guide is open.
 */
#include "NewCurrentAcct.h"

#include "AcctBankPage.h"
#include "AcctBasicPage.h"
#include "AcctName.h"
#include "KeyDropDown.h"
#include "StdAcct.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// These indexes must follow the order of the list given to AttachPages, since Refuse gets them to
// name the page at fault.
constexpr int PageBasic = 0;
constexpr int PageBank = 1;
}

TNewCurrentAcct::TNewCurrentAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(TStdAcct::CreateByKind(akCurrent))
{
  setObjectName(QStringLiteral("NewCurrentAcct"));
  setWindowTitle(QStringLiteral("新建活期账户"));
  BasicPage = new TAcctBasicPage;
  BasicPage->AddHint(QStringLiteral("在银行独立开立的活期账户，包括一般的银行借记卡和存折。"));
  BasicPage->AddHint(QStringLiteral("如果您开立的是活期一本通，需要先建立一个活期一本通的账户组，然后在此建立各币种的"
                                    "活期子账户，并将其设置到该活期一本通账户组下，即可方便地管理。"));
  BankPage = new TAcctBankPage("P2", {true, true, true});
  BankPage->AddHint(QStringLiteral("此处的开户日期和余额并不一定等于您在银行实际开户的日期和余额，而是指您准备从哪一天"
                                   "开始对这个账户的收支账目进行管理，那一天的账户余额是多少。"));
  Notebook1 = AttachPages({BasicPage, BankPage});
  // The key is read when the list closes, so the funding choices follow the currency just picked;
  // PrepareGuide loads them for the initial one.
  BasicPage->edtCurrType->OnCloseUp = [this] { BankPage->LoadFunding(BasicPage->edtCurrType->Key()); };
  connect(BankPage->btnDetail, &QPushButton::clicked, this,
          [this] { BankPage->EditDetail(m_acct->Detail, BasicPage->edtAcctName->text()); });
  resize(600, 460);
}

TNewCurrentAcct::~TNewCurrentAcct() = default;

void TNewCurrentAcct::PrepareGuide()
{
  // Without this reset, a run that saves nothing would return the id of the run before.
  SetNewID(0);
  FirstPage();
  m_acct->Clear();
  m_acct->AcctType = akCurrent;
  BasicPage->Prepare(*m_acct);
  // Comes after BasicPage->Prepare, because it reads the currency from that page's drop-down.
  BankPage->Prepare(m_acct->Detail, BasicPage->edtCurrType->Key());
  BasicPage->edtAcctName->setFocus();
}

int TNewCurrentAcct::ExecuteGuide(int)
{
  PrepareGuide();
  exec();
  return NewID();
}

bool TNewCurrentAcct::CheckGuideData()
{
  // The name is taken from the edit box, as m_acct gets it only on saving; an empty answer means
  // the name is accepted.
  const QString why = AcctNameRefusal(*m_acct, BasicPage->edtAcctName->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageBasic, BasicPage->edtAcctName);
  if (BasicPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), PageBasic, BasicPage->edtCurrType);
  // Index -1 is Qt's "nothing selected"; the bank and the number are demanded only for an online
  // account.
  if (BankPage->IsOnline() && BankPage->edtOnlineBank->currentIndex() < 0)
    return Refuse(QStringLiteral("请选择联网银行！"), PageBank, BankPage->edtOnlineBank);
  if (BankPage->IsOnline() && BankPage->edtAcctNo->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入联网账号"), PageBank, BankPage->edtAcctNo);
  return true;
}

bool TNewCurrentAcct::SaveGuideData()
{
  BasicPage->Store(*m_acct);
  BankPage->StoreDetail(m_acct->Detail);
  // Cleared first so that a second save does not list the group twice: group 7 gives just "7", and
  // 0 leaves the list empty.
  m_acct->GroupIDs.clear();
  if (BankPage->GroupID() > 0)
    m_acct->GroupIDs.append(QString::number(BankPage->GroupID()));
  return SaveAccount(*m_acct, BankPage->Opening(m_acct->Owner));
}
