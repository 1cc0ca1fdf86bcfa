/*
 * Takes the details of a cash account on two pages and saves them with an opening entry. One
 * account object lives as long as the wizard: PrepareGuide empties it and fills the pages for a
 * run, CheckGuideData tests the fields, and SaveGuideData moves them into the object and hands it
 * to SaveAccount with the opening. SaveGuideData tests nothing itself, so it relies on the check
 * having passed.
 */
#include "NewCashAcct.h"

#include "AcctBasicPage.h"
#include "AcctName.h"
#include "AcctOpeningPage.h"
#include "DatetimePicker.h"
#include "KeyDropDown.h"
#include "StdAcct.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {
constexpr int PageCashBasic = 0;
constexpr int PageCashOpening = 1;
}

TNewCashAcct::TNewCashAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(TStdAcct::CreateByKind(akCash))
{
  setObjectName(QStringLiteral("NewCashAcct"));
  setWindowTitle(QStringLiteral("新建现金账户"));
  BasicPage = new TAcctBasicPage;
  imgHint1 = BasicPage->AddHint(QStringLiteral("您可以使用一个现金账户来管理家庭中的所有现金，也可以"
                                               "每个成员建立一个现金账户分别管理。"));
  imgHint2 = BasicPage->AddHint(QStringLiteral("“所有人”是一个可选项，如果您不需要强调账户的所有人，"
                                               "可以选“<无>”。"));
  OpeningPage = new TAcctOpeningPage;
  imgHint3 = OpeningPage->AddHint(QStringLiteral("开户日期和开户金额是指您准备从何时开始记录本现金账"
                                                 "户的收支情况，当时的余额是多少。"));
  Notebook1 = AttachPages({BasicPage, OpeningPage});
  // These point at the pages' own widgets, so a value read here is the one the page shows and
  // nothing has to be copied between them.
  edtAcctName = BasicPage->edtAcctName;
  edtDescription = BasicPage->edtDescription;
  edtCurrType = BasicPage->edtCurrType;
  edtOwner = BasicPage->edtOwner;
  edtOpenDate = OpeningPage->edtOpenDate;
  edtOpenBalance = OpeningPage->edtOpenBalance;
  resize(560, 380);
}

TNewCashAcct::~TNewCashAcct() = default;

void TNewCashAcct::PrepareGuide(int)
{
  SetNewID(0);
  FirstPage();
  m_acct->AcctType = akCash;
  m_acct->Clear();
  BasicPage->Prepare(*m_acct);
  OpeningPage->Prepare();
  edtAcctName->setFocus();
}

bool TNewCashAcct::CheckGuideData()
{
  const QString why =
      AcctNameRefusal(*m_acct, edtAcctName->text(), {QStringLiteral("账户名称不能为空"), QStringLiteral("已有相同名称账户")});
  if (!why.isEmpty())
    return Refuse(why, PageCashBasic, edtAcctName);
  if (edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种"), PageCashBasic, edtCurrType);
  if (!edtOpenDate->HasValidDate())
    return Refuse(QStringLiteral("请选择开户日期"), PageCashOpening, edtOpenDate);
  return true;
}

bool TNewCashAcct::SaveGuideData()
{
  BasicPage->Store(*m_acct);
  // Store has to come first: the opening is built from the Owner it has just written to the
  // account.
  return SaveAccount(*m_acct, OpeningPage->Opening(m_acct->Owner));
}
