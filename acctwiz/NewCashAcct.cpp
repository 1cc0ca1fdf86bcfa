/*
 * Runs the two-page wizard that adds a cash account: name, description, currency and owner first,
 * then the opening date and amount. ExecuteGuide resets everything through PrepareGuide, shows the
 * dialog and returns the id of the new account. What the user enters stays in the widgets;
 * CheckGuideData tests it there, and SaveGuideData copies it into m_acct and hands that to
 * SaveAccount with the opening balance. The constructor builds both pages, so the fields exist
 * before PrepareGuide fills them.
 */
#include "NewCashAcct.h"

#include "AcctName.h"
#include "BusinessUT.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "StdAcct.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Positions in Notebook1, given to Refuse together with the field concerned. They must follow the
// order in which the constructor adds the pages.
constexpr int PageBasic = 0;
constexpr int PageOpening = 1;
constexpr int PersonFamily = 1;  // type set: family members

// A hint row: the lamp picture and the text beside it.
QLabel *AddHint(QVBoxLayout *layout, const QString &text)
{
  auto *row = new QHBoxLayout;
  auto *picture = new QLabel;
  picture->setAlignment(Qt::AlignTop);
  picture->setFixedWidth(28);
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  row->addWidget(picture);
  row->addWidget(label, 1);
  layout->addLayout(row);
  // The label is still without a picture; the caller keeps the pointer so that PrepareGuide can
  // load one into it.
  return picture;
}

// Gives back two layouts: the group's form through the reference, for the field rows, and the
// page's outer layout as the result. Hints and the closing stretch added to the outer one land
// beneath the group box.
QVBoxLayout *PageWithGroup(QWidget *page, const QString &title, QFormLayout *&form)
{
  auto *outer = new QVBoxLayout(page);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *group = new QGroupBox(title, page);
  form = new QFormLayout(group);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(10);
  outer->addWidget(group);
  return outer;
}
}

TNewCashAcct::TNewCashAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(TStdAcct::CreateByKind(akCash))
{
  setObjectName(QStringLiteral("NewCashAcct"));
  setWindowTitle(QStringLiteral("新建现金账户"));
  Notebook1 = new QStackedWidget(PageArea());
  Notebook1->setObjectName(QStringLiteral("Notebook1"));
  Notebook1->addWidget(BuildBasicPage());
  Notebook1->addWidget(BuildOpeningPage());
  AttachPages(Notebook1);
  resize(560, 380);
}

TNewCashAcct::~TNewCashAcct() = default;

QWidget *TNewCashAcct::BuildBasicPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("P1"));
  QFormLayout *form = nullptr;
  QVBoxLayout *outer = PageWithGroup(page, QStringLiteral(" 基本信息 "), form);

  edtAcctName = new QLineEdit;
  edtAcctName->setObjectName(QStringLiteral("edtAcctName"));
  edtAcctName->setToolTip(QStringLiteral("账户名称，必填项目"));
  // The length is capped while typing, at the limit the account class sets; the description below
  // works the same way.
  edtAcctName->setMaxLength(TStdAcct::NameMaxLen);
  edtDescription = new QLineEdit;
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  edtDescription->setMaxLength(TStdAcct::DescMaxLen);
  edtCurrType = new TKVDropDownList;
  edtCurrType->setObjectName(QStringLiteral("edtCurrType"));
  // The list offers the none entry although a currency is required; CheckGuideData refuses any key
  // of 0 or less.
  edtCurrType->AllowNone = true;
  edtCurrType->OnAddNew = AddNewOfKind(QStringLiteral("Currency"), edtCurrType->Items());
  edtOwner = new TKVDropDownList;
  edtOwner->setObjectName(QStringLiteral("edtOwner"));
  edtOwner->AllowNone = true;
  edtOwner->OnAddNew = AddNewOfKind(QStringLiteral("Family"), edtOwner->Items());

  form->addRow(QStringLiteral("账户名称"), edtAcctName);
  form->addRow(QStringLiteral("说明"), edtDescription);
  form->addRow(QStringLiteral("币种"), edtCurrType);
  form->addRow(QStringLiteral("所有人"), edtOwner);

  imgHint1 = AddHint(outer, QStringLiteral("您可以使用一个现金账户来管理家庭中的所有现金，也可以"
                                           "每个成员建立一个现金账户分别管理。"));
  imgHint2 = AddHint(outer, QStringLiteral("“所有人”是一个可选项，如果您不需要强调账户的所有人，"
                                           "可以选“<无>”。"));
  outer->addStretch();
  return page;
}

QWidget *TNewCashAcct::BuildOpeningPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("P2"));
  QFormLayout *form = nullptr;
  QVBoxLayout *outer = PageWithGroup(page, QStringLiteral(" 开户信息 "), form);

  edtOpenDate = new TKVDatetimePicker;
  edtOpenDate->setObjectName(QStringLiteral("edtOpenDate"));
  edtOpenBalance = new TKVCalcuEdit;
  edtOpenBalance->setObjectName(QStringLiteral("edtOpenBalance"));
  edtOpenBalance->SetDisplayFormat(QStringLiteral("0.00;-0.00"));
  edtOpenBalance->setText(QStringLiteral("0.00"));
  form->addRow(QStringLiteral("开户日期"), edtOpenDate);
  form->addRow(QStringLiteral("开户金额"), edtOpenBalance);

  imgHint3 = AddHint(outer, QStringLiteral("开户日期和开户金额是指您准备从何时开始记录本现金账"
                                           "户的收支情况，当时的余额是多少。"));
  outer->addStretch();
  return page;
}

void TNewCashAcct::PrepareGuide()
{
  // Without this reset a second run that saves nothing could return the id of the account made
  // before.
  SetNewID(0);
  FirstPage();
  for (QLabel *hint : {imgHint1, imgHint2, imgHint3})
    LoadGuidePicture(QStringLiteral("Light"), hint);

  m_acct->AcctType = akCash;
  // The cleared account supplies the starting name, description and owner, so it has to be emptied
  // before the fields below read it.
  m_acct->Clear();
  LoadCurrencyDropDown(edtCurrType->Items());
  // The none entry joins the list after loading, and the key is set last, when the entry it
  // selects is in place. The owner list follows the same order.
  edtCurrType->InsertNoneEntry();
  edtCurrType->SetKey(BookBaseCurrency());
  LoadPersonDropDown(PersonFamily, edtOwner->Items());
  edtOwner->InsertNoneEntry();
  edtOwner->SetKey(m_acct->Owner);

  edtAcctName->setText(m_acct->Name);
  edtDescription->setText(m_acct->Description);
  edtOpenDate->setDate(Clock::Today());
  edtOpenBalance->SetValue(0);
  edtAcctName->setFocus();
}

// The result of exec is not used: the id alone tells the caller the outcome, and it stays 0 unless
// the run sets it.
int TNewCashAcct::ExecuteGuide(int startMode)
{
  (void)startMode;
  PrepareGuide();
  exec();
  return NewID();
}

// Tests run in page order and the first one that fails ends the check, so the user deals with one
// field at a time. The amount has no test here, so an opening balance of 0 is accepted.
bool TNewCashAcct::CheckGuideData()
{
  // The typed name goes in beside the account because m_acct does not take it over until
  // SaveGuideData.
  const QString why =
      AcctNameRefusal(*m_acct, edtAcctName->text(), {QStringLiteral("账户名称不能为空"), QStringLiteral("已有相同名称账户")});
  if (!why.isEmpty())
    return Refuse(why, PageBasic, edtAcctName);
  if (edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种"), PageBasic, edtCurrType);
  if (!edtOpenDate->HasValidDate())
    return Refuse(QStringLiteral("请选择开户日期"), PageOpening, edtOpenDate);
  return true;
}

// Repeats none of the tests, so it relies on CheckGuideData having passed: a currency key above 0
// and a valid date are taken for granted.
bool TNewCashAcct::SaveGuideData()
{
  m_acct->Name = edtAcctName->text();
  m_acct->Description = edtDescription->text();
  m_acct->CurrType = edtCurrType->Key();
  m_acct->Owner = edtOwner->Key();
  // The amount is what the field shows: its text written in the display format.
  edtOpenBalance->SetValue(edtOpenBalance->Value());
  TOpeningBalance opening;
  // Reads the value after it was written back in the two-decimal format: an entry of 12.344 shows
  // as 12.34 and is saved as 12.34.
  opening.Amount = Money::FromDouble(edtOpenBalance->Value());
  opening.OpenDate = edtOpenDate->date();
  // The owner is given twice, to the account and to its opening, and both must name the same
  // person.
  opening.PersonID = edtOwner->Key();
  return SaveAccount(*m_acct, opening);
}
