/*
 * Holds one account object that the two shared pages fill and that is reused from run to run.
 * PrepareGuide empties it and resets the pages, CheckBankFields tests the input, and
 * StoreBankFields copies it into the account before a derived wizard saves.
 */
#include "BankAcctGuide.h"

#include "AcctBasicPage.h"
#include "AcctName.h"
#include "KeyDropDown.h"
#include "StdAcct.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// These indexes must match the page order in AttachBankPages, or a refusal would open the wrong
// page.
constexpr int PageBankBasic = 0;
constexpr int PageBank = 1;
}

// acct must not be null and must already carry its AcctType. The kind is read from m_acct because
// acct has been moved from by then.
TBankAcctGuide::TBankAcctGuide(std::unique_ptr<TStdAcct> acct, const char *bankPageName,
                               TAcctBankPage::Options options, QWidget *parent)
  : TAcctGuideForm(parent)
  , m_acct(std::move(acct))
  , m_kind(m_acct->AcctType)
{
  BasicPage = new TAcctBasicPage;
  BankPage = new TAcctBankPage(bankPageName, options);
  BankPage->AddHint(QStringLiteral("此处的开户日期和余额并不一定等于您在银行实际开户的日期和余额，而是指您准备从哪一天"
                                   "开始对这个账户的收支账目进行管理，那一天的账户余额是多少。"));
  BasicPage->edtCurrType->OnCloseUp = [this] { BankPage->LoadFunding(BasicPage->edtCurrType->Key()); };
  connect(BankPage->btnDetail, &QPushButton::clicked, this,
          [this] { BankPage->EditDetail(m_acct->Detail, BasicPage->edtAcctName->text()); });
}

TBankAcctGuide::~TBankAcctGuide() = default;

void TBankAcctGuide::AttachBankPages(const QList<QWidget *> &pages)
{
  Notebook1 = AttachPages(QList<QWidget *>{BasicPage, BankPage} + pages);
}

void TBankAcctGuide::PrepareGuide(int)
{
  SetNewID(0);
  FirstPage();
  m_acct->Clear();
  // Set again after Clear so that each run starts with the constructor's kind.
  m_acct->AcctType = m_kind;
  BasicPage->Prepare(*m_acct);
  // Comes after the basic page, whose currency decides which funding accounts are listed.
  BankPage->Prepare(m_acct->Detail, BasicPage->edtCurrType->Key());
  PrepareOwn();
  BasicPage->edtAcctName->setFocus();
}

bool TBankAcctGuide::CheckBankFields(const QString &nameEmpty, const QString &acctNoEmpty)
{
  const QString why =
      AcctNameRefusal(*m_acct, BasicPage->edtAcctName->text(), {nameEmpty, QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageBankBasic, BasicPage->edtAcctName);
  if (BasicPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), PageBankBasic, BasicPage->edtCurrType);
  if (BankPage->IsOnline() && BankPage->edtOnlineBank->currentIndex() < 0)
    return Refuse(QStringLiteral("请选择联网银行！"), PageBank, BankPage->edtOnlineBank);
  if (BankPage->IsOnline() && BankPage->edtAcctNo->text().trimmed().isEmpty())
    return Refuse(acctNoEmpty, PageBank, BankPage->edtAcctNo);
  return true;
}

void TBankAcctGuide::StoreBankFields()
{
  BasicPage->Store(*m_acct);
  BankPage->StoreDetail(m_acct->Detail);
}
