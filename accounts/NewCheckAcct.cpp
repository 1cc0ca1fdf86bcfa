/*
 * Collects a cheque account over two entry pages and an editable summary, then saves it from the
 * summary alone. The summary has its own widgets, so values exist twice and are moved by the three
 * copy methods: forward on Next, back on Back, and forward once more when CheckGuideData runs
 * before the summary was reached. The drop-downs of both sides must also list the same entries,
 * which PrepareGuide sets up and the add-new handlers keep. CheckGuideData has to run before
 * SaveGuideData, since the save reads the summary without refreshing it.
 */
#include "NewCheckAcct.h"

#include "AcctBankPage.h"
#include "AcctBasicPage.h"
#include "AcctDetailDlg.h"
#include "AcctName.h"
#include "BusinessUT.h"
#include "Calculator.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "GroupedPage.h"
#include "KeyDropDown.h"
#include "StdAcct.h"
#include "WizardBar.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace {
constexpr int PageOne = 0;
constexpr int PageTwo = 1;
constexpr int PageLast = 2;

// The same list in both drop-downs of a kind, the key kept.
void CopyList(TKVDropDownList *from, TKVDropDownList *to)
{
  // The entries go over before the key, so that the key set next has its entry in the new list.
  to->Items().SetItems(from->Items().Items());
  to->SetKey(from->Key());
}
}

TNewCheckAcct::TNewCheckAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(TStdAcct::CreateByKind(akCheck))
{
  using namespace DialogFields;
  setObjectName(QStringLiteral("NewCheckAcct"));
  setWindowTitle(QStringLiteral("新建支票账户"));
  BasicPage = new TAcctBasicPage;
  BasicPage->setObjectName(QStringLiteral("One"));
  BasicPage->AddHint(QStringLiteral("请先设置这个账户的基本信息。"));
  BasicPage->AddHint(QStringLiteral("*此处选定的币种，将作为这个账户收支时使用的币种。\n*请注意，其中所有人是一个可选项，"
                                    "如果您想强调这个账户的所有权属于某个家庭成员， 那么您可以设置它，如果没有这个需要，"
                                    "可以不选。"));
  BankPage = new TAcctBankPage("Two", {false, false, false});
  BankPage->btnDetail->hide();
  BankPage->AddHint(QStringLiteral("请选择您这个账户的金融机构信息，您的开户行和账号。"));
  BankPage->AddHint(QStringLiteral("此处的开户日期和余额并不一定等于您在银行实际开户的日期和余额，而是指您准备从哪一天"
                                   "开始对这个账户的收支账目进行管理，那一天的账户余额是多少。"));

  auto *last = new TGroupedPage("Last", QStringLiteral("基本信息"));
  edtAcctName = TextEdit(nullptr, "edtAcctName", TStdAcct::NameMaxLen);
  edtDescription = TextEdit(nullptr, "edtDescription", TStdAcct::DescMaxLen);
  edtCurrType = KeyDropDown(nullptr, "edtCurrType");
  edtOwner = KeyDropDown(nullptr, "edtOwner");
  edtAcctNo = TextEdit(nullptr, "edtAcctNo", 50);
  edtBank = KeyDropDown(nullptr, "edtBank");
  edtOpenDate = new TKVDatetimePicker;
  edtOpenDate->setObjectName(QStringLiteral("edtOpenDate"));
  edtOpenBalance = AmountEdit(nullptr, "edtOpenBalance", QStringLiteral("0.00;-0.00"));
  btnDetail = Button(QStringLiteral("详细资料..."), "btnDetail", last);
  last->AddRow(QStringLiteral("账户名称"), edtAcctName);
  last->AddRow(QStringLiteral("说明"), edtDescription);
  last->AddRow(QStringLiteral("币种"), edtCurrType);
  last->AddRow(QStringLiteral("所有人"), edtOwner);
  last->AddRow(QStringLiteral("账号"), edtAcctNo);
  last->AddRow(QStringLiteral("开户银行"), edtBank);
  last->AddRow(QStringLiteral("开户日期"), edtOpenDate);
  last->AddRow(QStringLiteral("开户金额"), edtOpenBalance);
  last->AddRow(QString(), btnDetail);
  Notebook1 = AttachPages({BasicPage, BankPage, last});

  // An entry added through either drop-down of a kind is listed and chosen in both.
  auto twin = [](TKVDropDownList *a, TKVDropDownList *b, const QString &kind) {
    // One handler is made for each direction. The init-captures keep the pair's pointers by value,
    // as the loop variables are gone by the time a handler runs.
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}})
      from->OnAddNew = [from = from, to = to, kind](QObject *sender, int &newId, bool &display) {
        AddNewOfKind(kind, from->Items())(sender, newId, display);
        // With a key of 0 or less there is no new entry to share, and the other list and its
        // choice stay as they are.
        if (newId > 0) {
          to->Items().SetItems(from->Items().Items());
          to->SetKey(newId);
        }
      };
  };
  twin(BasicPage->edtOwner, edtOwner, QStringLiteral("Family"));
  twin(BasicPage->edtCurrType, edtCurrType, QStringLiteral("Currency"));
  twin(BankPage->edtBank, edtBank, QStringLiteral("Institution"));

  // The index tested is that of the page being left: leaving PageOne fills the basic fields of the
  // summary, leaving PageTwo the bank fields.
  WizardCtrl->OnNextClick = [this](bool &) {
    if (WizardCtrl->PageIndex() == PageOne)
      CopyBasicToLast();
    else if (WizardCtrl->PageIndex() == PageTwo)
      CopyBankToLast();
  };
  WizardCtrl->OnBackClick = [this](bool &) {
    if (WizardCtrl->PageIndex() == PageLast)
      CopyLastBack();
  };
  connect(btnDetail, &QPushButton::clicked, this, [this] {
    // What the summary shows is put into Detail first, so the dialog opens with unsaved edits, and
    // is read back afterwards in case the dialog changed it.
    m_acct->Detail.InstitutionID = edtBank->Key();
    m_acct->Detail.SetAcctNo(edtAcctNo->text());
    ShowAcctDetailDlg(edtAcctName->text(), m_acct->Detail, QStringLiteral("账户"));
    edtBank->SetKey(m_acct->Detail.InstitutionID);
    edtAcctNo->setText(m_acct->Detail.AcctNo());
  });
  resize(600, 480);
}

TNewCheckAcct::~TNewCheckAcct() = default;

void TNewCheckAcct::CopyBasicToLast()
{
  edtAcctName->setText(BasicPage->edtAcctName->text());
  edtDescription->setText(BasicPage->edtDescription->text());
  edtOwner->SetKey(BasicPage->edtOwner->Key());
  edtCurrType->SetKey(BasicPage->edtCurrType->Key());
}

void TNewCheckAcct::CopyBankToLast()
{
  edtOpenDate->setDate(BankPage->edtOpenDate->date());
  edtOpenBalance->SetValue(BankPage->edtOpenBalance->Value());
  edtBank->SetKey(BankPage->edtBank->Key());
  edtAcctNo->setText(BankPage->edtAcctNo->text());
}

// Copies the fields of both pages at once, not just those of the page Back lands on, because the
// user may step back further and Next would then overwrite the summary with stale values.
void TNewCheckAcct::CopyLastBack()
{
  BasicPage->edtAcctName->setText(edtAcctName->text());
  BasicPage->edtDescription->setText(edtDescription->text());
  BasicPage->edtOwner->SetKey(edtOwner->Key());
  BasicPage->edtCurrType->SetKey(edtCurrType->Key());
  BankPage->edtOpenDate->setDate(edtOpenDate->date());
  BankPage->edtOpenBalance->SetValue(edtOpenBalance->Value());
  BankPage->edtBank->SetKey(edtBank->Key());
  BankPage->edtAcctNo->setText(edtAcctNo->text());
}

void TNewCheckAcct::PrepareGuide(int startMode)
{
  SetNewID(0);
  FirstPage();
  m_acct->Clear();
  m_acct->AcctType = akCheck;
  BasicPage->Prepare(*m_acct);
  // Needs BasicPage prepared before it, as it is given the currency key chosen there.
  BankPage->Prepare(m_acct->Detail, BasicPage->edtCurrType->Key());
  // The lists come before the two value copies below, which set keys in these same drop-downs.
  CopyList(BasicPage->edtCurrType, edtCurrType);
  CopyList(BasicPage->edtOwner, edtOwner);
  CopyList(BankPage->edtBank, edtBank);
  CopyBasicToLast();
  CopyBankToLast();
  // Mode 1 skips both entry pages; their values were copied already, so the summary is complete
  // when it opens.
  if (startMode == 1)
    WizardCtrl->SetPageIndex(PageLast);
  WizardCtrl->UpdateButtons();
  (startMode == 1 ? edtAcctName : BasicPage->edtAcctName)->setFocus();
}

bool TNewCheckAcct::CheckGuideData()
{
  // The checks read the summary: Finish before it (a wizard started on its first pages)
  // takes the pages' values into it first.
  if (WizardCtrl->PageIndex() != PageLast) {
    // On the summary itself this copy is left out, as it would overwrite what the user edited
    // there.
    CopyBasicToLast();
    CopyBankToLast();
  }
  auto refuse = [this](const QString &message, QWidget *field) { return Refuse(message, field); };
  const QString why = AcctNameRefusal(*m_acct, edtAcctName->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return refuse(why, edtAcctName);
  if (edtCurrType->Key() <= 0)
    return refuse(QStringLiteral("请选择币种！"), edtCurrType);
  return true;
}

bool TNewCheckAcct::SaveGuideData()
{
  m_acct->Name = edtAcctName->text();
  m_acct->Description = edtDescription->text();
  m_acct->CurrType = edtCurrType->Key();
  m_acct->Owner = edtOwner->Key();
  m_acct->Detail.IsOnline = false;
  m_acct->Detail.SetAcctNo(edtAcctNo->text());
  m_acct->Detail.InstitutionID = edtBank->Key();
  edtOpenBalance->SetValue(edtOpenBalance->Value());
  TOpeningBalance opening;
  opening.Amount = Money::FromDouble(edtOpenBalance->Value());
  opening.OpenDate = edtOpenDate->date();
  opening.PersonID = m_acct->Owner;
  return SaveAccount(*m_acct, opening);
}
