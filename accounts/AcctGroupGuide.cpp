/*
 * Runs a wizard that creates an account group together with its sub-accounts. A derived class
 * hands its pages to AttachSubPages, which places them between the card page and the summary page,
 * so sub-page i sits at wizard page i + 1. NextClick and CheckGuideData share the same checks and
 * differ in the message wording and in when they run. SaveGuideData assumes those checks have
 * passed and writes the group first, because the accounts carry its id. The currency lists of the
 * pages are kept in step by AddCurrency and by the card's close-up handler.
 */
#include "AcctGroupGuide.h"

#include "AcctKinds.h"
#include "AcctName.h"
#include "BusinessUT.h"
#include "DicFill.h"
#include "ErrProcess.h"
#include "GroupCardPage.h"
#include "GroupSubPage.h"
#include "KeyDropDown.h"
#include "WizardBar.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <exception>

namespace {
constexpr int PageCard = 0;
}

TAcctGroupGuide::TAcctGroupGuide(const char *objectName, const TGroupGuideTexts &texts, QWidget *parent)
  : TAcctGuideForm(parent)
  , m_texts(texts)
{
  setObjectName(QLatin1String(objectName));
  setWindowTitle(texts.Caption);
  CardPage = new TGroupCardPage(texts.CardTitle, texts.NameSuffix);
  CardPage->edtBank->OnCloseUp = [this] { CardPage->NameAfterBank(); };
  CardPage->edtCurrType->OnCloseUp = [this] {
    // The handler is set before AttachSubPages has run, so there may be no page yet.
    if (SubPages.isEmpty())
      return;
    // The base page's list is disabled, so the user cannot set it there; the card's choice is
    // copied over and the page is then told of the change.
    SubPages.first()->edtCurrType->SetKey(CardPage->edtCurrType->Key());
    SubPages.first()->CurrencyChanged();
  };
  WizardCtrl->OnNextClick = [this](bool &allow) { NextClick(allow); };
}

TAcctGroupGuide::~TAcctGroupGuide() = default;

void TAcctGroupGuide::AttachSubPages(std::initializer_list<TGroupSubPage *> pages)
{
  // At least one page is required, as first() on an empty list is not allowed.
  SubPages = pages;
  // The base sub-account is in the card's currency.
  SubPages.first()->edtCurrType->setEnabled(false);
  for (TKVDropDownList *list : CurrencyLists())
    list->OnAddNew = [this, list](QObject *, int &newId, bool &) { newId = AddCurrency(*list); };
  auto *end = new TGroupedPage("End", QStringLiteral(" 确认信息 "));
  edtResult = new QPlainTextEdit;
  edtResult->setObjectName(QStringLiteral("edtResult"));
  edtResult->setReadOnly(true);
  edtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edtResult->setMinimumHeight(300);
  end->AddRow(QStringLiteral("请确认信息是否正确"), edtResult);
  // The order here fixes the page indexes that NextClick turns back into sub-page indexes.
  QList<QWidget *> all{CardPage};
  for (TGroupSubPage *page : SubPages)
    all << page;
  all << end;
  Notebook1 = AttachPages(all);
  resize(640, 520);
}

QList<TKVDropDownList *> TAcctGroupGuide::CurrencyLists() const
{
  QList<TKVDropDownList *> lists{CardPage->edtCurrType};
  for (TGroupSubPage *page : SubPages)
    lists << page->edtCurrType;
  return lists;
}

int TAcctGroupGuide::AddCurrency(TKVDropDownList &asker)
{
  // The keys are read before anything is reloaded, and kept[i] belongs to lists[i], so both loops
  // must run over the same list order.
  const QList<TKVDropDownList *> lists = CurrencyLists();
  QList<int> kept;
  for (const TKVDropDownList *list : lists)
    kept << list->Key();
  const int newId = AddDictionaryItem(QStringLiteral("Currency"), 0, asker.Items());
  if (newId <= 0)
    return 0;
  for (int i = 0; i < lists.size(); ++i) {
    LoadCurrencyDropDown(lists[i]->Items());
    lists[i]->SetKey(kept[i]);
  }
  // The drop-down that asked now shows the new currency; the pages follow its close-up.
  return newId;
}

void TAcctGroupGuide::PrepareGuide(int)
{
  // ExecuteGuide returns NewID after the dialog closes, so a cancelled run has to start from 0 and
  // not from the id of an earlier run.
  SetNewID(0);
  FirstPage();
  CardPage->Prepare();
  for (TGroupSubPage *page : SubPages)
    page->Prepare(CardPage->edtCurrType->Key());
  edtResult->clear();
  CardPage->edtName->setFocus();
}

bool TAcctGroupGuide::CheckCard()
{
  if (CardPage->edtName->text().trimmed().isEmpty())
    return Refuse(m_texts.NameEmpty, CardPage->edtName);
  TStdGroup group;
  if (group.NameExists(CardPage->edtName->text()))
    return Refuse(m_texts.NameTaken, CardPage->edtName);
  if (CardPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), CardPage->edtCurrType);
  return true;
}

void TAcctGroupGuide::CardAccepted()
{
  QLineEdit *base = SubPages.first()->edtName;
  // A name that is already there stays, including a default from an earlier pass, even if the
  // card's name has changed since.
  if (base->text().trimmed().isEmpty())
    base->setText(CardPage->edtName->text() + QStringLiteral("-基本子账户"));
}

bool TAcctGroupGuide::CheckSubPage(int index, bool forNext)
{
  TGroupSubPage *page = SubPages.at(index);
  const TSubAcctTexts &texts = page->Texts();
  if (!page->Wanted())
    return true;
  TCurrentAcct probe;
  const QString why = AcctNameRefusal(probe, page->edtName->text(),
                                      {forNext ? texts.NextEmpty : texts.Empty, forNext ? texts.NextTaken : texts.Taken});
  if (!why.isEmpty())
    return Refuse(why, page->edtName);
  // Two sub-accounts of one run cannot share a name either (the book compares names
  // without regard to letter case).
  const QString name = SavedAcctName(page->edtName->text());
  // Comparing with the earlier pages is enough, because CheckGuideData goes through the pages in
  // order: of three pages, page 1 is compared with 0, and page 2 with 0 and 1. Pages that are not
  // wanted are skipped, since they create no account.
  for (int i = 0; i < index; ++i)
    if (SubPages.at(i)->Wanted() && SavedAcctName(SubPages.at(i)->edtName->text()).compare(name, Qt::CaseInsensitive) == 0)
      return Refuse(forNext ? texts.NextTaken : texts.Taken, page->edtName);
  return page->CheckFields(*this);
}

bool TAcctGroupGuide::CheckGuideData()
{
  if (!CheckCard())
    return false;
  for (int i = 0; i < SubPages.size(); ++i)
    if (!CheckSubPage(i, false))
      return false;
  return true;
}

void TAcctGroupGuide::NextClick(bool &allowChange)
{
  const int index = WizardCtrl->PageIndex();
  if (index == PageCard) {
    allowChange = CheckCard();
    if (allowChange)
      CardAccepted();
    return;
  }
  const int sub = index - 1;
  // The summary page returns here: with three sub-pages it is page 4, giving sub = 3, and
  // allowChange keeps the value it came with.
  if (sub < 0 || sub >= SubPages.size())
    return;
  allowChange = CheckSubPage(sub, true);
  if (allowChange && sub == SubPages.size() - 1)
    edtResult->setPlainText(SummaryText());
}

QString TAcctGroupGuide::SummaryText() const
{
  QStringList lines{m_texts.Heading, QStringLiteral("名称    ：") + CardPage->edtName->text()};
  if (CardPage->BankID() > 0)
    lines << QStringLiteral("开户银行：") + CardPage->edtBank->text();
  lines << QStringLiteral("币种    ：") + CardPage->edtCurrType->text()
        << QStringLiteral("所有人  ：") + CardPage->edtOwner->text();
  for (const TGroupSubPage *page : SubPages)
    if (page->Wanted())
      lines << QString() << page->Section();
  return lines.join(u'\n');
}

bool TAcctGroupGuide::SaveGuideData()
{
  TStdGroup group;
  group.Name = CardPage->edtName->text();
  group.Detail.InstitutionID = CardPage->BankID();
  const int owner = CardPage->OwnerID();
  int baseID = 0;
  TKvQuery q;
  bool ok = false;
  try {
    ok = WriteInTransaction(q, false, [&] {
      // Saved first, since the accounts below need group.ID for their membership.
      if (!group.Save())
        return false;
      for (TGroupSubPage *page : SubPages) {
        if (!page->Wanted())
          continue;
        std::unique_ptr<TStdAcct> acct = page->NewAcct();
        acct->Owner = owner;
        acct->Detail.InstitutionID = CardPage->BankID();
        acct->GroupIDs = QStringList{QString::number(group.ID)};
        // The account is saved before its opening balance, which refers to acct->ID. Returning
        // false makes the whole transaction fail.
        if (!acct->Save() || !BookOpeningBalance(*acct, page->Opening(owner)))
          return false;
        if (page == SubPages.first())
          baseID = acct->ID;
      }
      return true;
    });
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TAcctGroupGuide.SaveGuideData"));
    ok = false;
  }
  if (!ok)
    return false;
  // Set after the transaction has succeeded, so the id of a rolled-back account is not reported.
  SetNewID(baseID);
  return true;
}

TAcctGroupGuide::TCurrentSubPages TAcctGroupGuide::MakeCurrentSubPages()
{
  // No parent is passed to the pages; AttachSubPages puts them into a stacked widget, which takes
  // ownership.
  TCurrentSubPages pages;
  pages.Base = new TGroupAcctPage("BaseAcctInfo", QStringLiteral(" 基本子账户信息 "), "BaseChild",
                                  {QStringLiteral("基本子账户信息"), QStringLiteral("基本子账户名称不能为空！"),
                                   QStringLiteral("基本子账户的名称已存在，清重新输入！")},
                                  false);
  pages.Curr1 = new TGroupAcctPage("CurrAcct1", QStringLiteral(" 活期子账户1信息 "), "CurrChild1",
                                   {QStringLiteral("活期子账户1信息"), QString(),
                                    QStringLiteral("活期子账户1的名称已存在，清重新输入！")},
                                   false);
  pages.Curr2 = new TGroupAcctPage("CurrAcct2", QStringLiteral(" 活期子账户2信息 "), "CurrChild2",
                                   {QStringLiteral("活期子账户2信息"), QString(),
                                    QStringLiteral("活期子账户2的名称已存在，清重新输入！")},
                                   false);
  return pages;
}
