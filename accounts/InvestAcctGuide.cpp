/*
 * Runs the steps shared by the investment wizards, leaving the differences to virtual hooks. The
 * constructor builds the pages, but they enter the book only when AttachInvestPages is called.
 * PrepareGuide resets the account and fields for a run, CheckGuideData validates, and
 * SaveGuideData copies the fields into the one account object and saves it. Until then the summary
 * takes its text from the widgets and the hooks.
 */
#include "InvestAcctGuide.h"

#include "AcctBasicPage.h"
#include "AcctName.h"
#include "KeyDropDown.h"
#include "StdAcct.h"
#include "WizardBar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// These indexes must match the page order in AttachInvestPages: refusals and the summary refresh
// rely on them.
constexpr int PageInvestBasic = 0;
constexpr int PageInvestSource = 1;
}

// The account must not be null, because its kind is read at once. It is read through m_acct, which
// is declared before m_kind and so already holds the moved pointer.
TInvestAcctGuide::TInvestAcctGuide(std::unique_ptr<TStdAcct> acct, const TAcctSourcePage::Options &options,
                                   const QString &summaryTitle, QWidget *parent)
  : TAcctGuideForm(parent), m_acct(std::move(acct)), m_kind(m_acct->AcctType), m_summaryTitle(summaryTitle)
{
  BasicPage = new TAcctBasicPage;
  BasicPage->setObjectName(QStringLiteral("One"));
  SourcePage = new TAcctSourcePage(options);
  edtResult = new QPlainTextEdit;
  edtResult->setObjectName(QStringLiteral("edtResult"));
  edtResult->setReadOnly(true);
  edtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  connect(SourcePage->btnDetail, &QPushButton::clicked, this,
          [this] { SourcePage->EditDetail(m_acct->Detail, BasicPage->edtAcctName->text()); });
  // Compares with the page being left, so going back, changing a field and pressing Next again
  // rebuilds the summary.
  WizardCtrl->OnNextClick = [this](bool &) {
    if (WizardCtrl->PageIndex() == PageInvestSource)
      edtResult->setPlainText(SummaryText());
  };
}

TInvestAcctGuide::~TInvestAcctGuide() = default;

// Notebook1 stays null until this has run.
void TInvestAcctGuide::AttachInvestPages()
{
  auto *last = new TGroupedPage("Last", QStringLiteral(" 确认信息 "));
  last->AddRow(QStringLiteral("请确认信息是否正确"), edtResult);
  Notebook1 = AttachPages({BasicPage, SourcePage, last});
}

int TInvestAcctGuide::TradeCurrency() const { return BasicPage->edtCurrType->Key(); }

QString TInvestAcctGuide::TradeCurrencyName() const { return BasicPage->edtCurrType->text(); }

void TInvestAcctGuide::FollowTradeCurrency()
{
  SourcePage->LoadFunding(TradeCurrency());
  SourcePage->ShowCurrencyName(TradeCurrencyName());
}

void TInvestAcctGuide::PrepareGuide(int)
{
  SetNewID(0);
  FirstPage();
  // The kind remembered at construction is put back after Clear, before the basic page reads the
  // account, so each run describes the same kind.
  m_acct->Clear();
  m_acct->AcctType = m_kind;
  BasicPage->Prepare(*m_acct);
  // Runs before the source page is prepared, because an overridden TradeCurrency may depend on the
  // wizard's own fields.
  PrepareOwn();
  SourcePage->Prepare(m_acct->Detail, TradeCurrency());
  SourcePage->ShowCurrencyName(TradeCurrencyName());
  edtResult->clear();
  BasicPage->edtAcctName->setFocus();
}

QString TInvestAcctGuide::SummaryText() const
{
  QStringList lines{m_summaryTitle, QStringLiteral("账户名称：") + BasicPage->edtAcctName->text(),
                    QStringLiteral("说    明：") + BasicPage->edtDescription->text(),
                    QStringLiteral("所 有 人：") + BasicPage->edtOwner->text()};
  lines << OwnSummaryLines();
  lines << QStringLiteral("币    种：") + TradeCurrencyName();
  lines << SourcePage->SourceLines() << SourcePage->BankLines() << OwnTailLines();
  return lines.join(u'\n');
}

// An empty refusal text means the name is acceptable; only then does the wizard's own check run.
bool TInvestAcctGuide::CheckGuideData()
{
  const QString why = AcctNameRefusal(*m_acct, BasicPage->edtAcctName->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageInvestBasic, BasicPage->edtAcctName);
  return CheckOwn();
}

bool TInvestAcctGuide::SaveGuideData()
{
  // The basic page is stored first: StoreOwn can then adjust what it wrote, and the opening
  // balance below takes the owner from the account.
  BasicPage->Store(*m_acct);
  StoreOwn(*m_acct);
  SourcePage->StoreDetail(m_acct->Detail);
  m_acct->CAcct = SourcePage->LinkedAcct();
  return SaveAccount(*m_acct, SourcePage->Opening(m_acct->Owner));
}
