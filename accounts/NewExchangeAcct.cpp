/*
 * Keeps one account record for the life of the wizard. PrepareGuide empties it and fills both
 * pages, CheckGuideData tests the name and currency shown, and SaveGuideData copies the pages back
 * and passes the record with its opening balance to SaveAccount. The bank details are edited
 * straight in that record, so PrepareGuide has to run before each new account.
 */
#include "NewExchangeAcct.h"

#include "AcctBankPage.h"
#include "AcctBasicPage.h"
#include "AcctKinds.h"
#include "AcctName.h"
#include "ExchangeSetting.h"
#include "Calculator.h"
#include "KeyDropDown.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
constexpr int PageExchangeBasic = 0;
}

TNewExchangeAcct::TNewExchangeAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(std::make_unique<TExchangeAcct>())
{
  setObjectName(QStringLiteral("NewExchangeAcct"));
  setWindowTitle(QStringLiteral("新建外汇交易账户"));
  BasicPage = new TAcctBasicPage;
  BasicPage->setObjectName(QStringLiteral("One"));
  BasicPage->AddHint(QStringLiteral("设定“币种”，将用于该账户折算合计时的单位。"));
  BankPage = new TAcctBankPage("Two", {false, false, false});
  if (auto *caption = qobject_cast<QLabel *>(BankPage->Form()->labelForField(BankPage->edtOpenBalance)))
    caption->setText(QStringLiteral("开户金额"));
  connect(BankPage->btnDetail, &QPushButton::clicked, this,
          [this] { BankPage->EditDetail(m_acct->Detail, BasicPage->edtAcctName->text()); });
  Notebook1 = AttachPages({BasicPage, BankPage});
  resize(600, 440);
}

TNewExchangeAcct::~TNewExchangeAcct() = default;

void TNewExchangeAcct::PrepareGuide(int)
{
  SetNewID(0);
  FirstPage();
  m_acct->Clear();
  // The type is set after Clear, so that emptying the record cannot undo it.
  m_acct->AcctType = akExchange;
  BasicPage->Prepare(*m_acct);
  // The preset currency replaces the one Prepare filled in, and has to be in place before the bank
  // page is prepared with it.
  BasicPage->edtCurrType->SetKey(ExchangeCurrencySetting());
  BankPage->Prepare(m_acct->Detail, BasicPage->edtCurrType->Key());
  BasicPage->edtAcctName->setFocus();
}

bool TNewExchangeAcct::CheckGuideData()
{
  const QString why = AcctNameRefusal(*m_acct, BasicPage->edtAcctName->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageExchangeBasic, BasicPage->edtAcctName);
  if (BasicPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), PageExchangeBasic, BasicPage->edtCurrType);
  return true;
}

bool TNewExchangeAcct::SaveGuideData()
{
  BasicPage->Store(*m_acct);
  BankPage->StoreDetail(m_acct->Detail);
  return SaveAccount(*m_acct, BankPage->Opening(m_acct->Owner));
}
