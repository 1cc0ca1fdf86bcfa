/*
 * Builds the opening page of an account wizard and carries its values to and from the caller's
 * TAcctDetail. Prepare fills the lists and sets the defaults; StoreDetail, Opening and GroupID
 * read the fields afterwards. Fields the wizard did not ask for are null pointers, so the methods
 * test them before use.
 */
#include "AcctBankPage.h"

#include "AcctDetailDlg.h"
#include "BookExchange.h"
#include "BusinessUT.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "DicList.h"
#include "EditAccountGroupFm.h"
#include "KeyDropDown.h"
#include "PersonTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

TAcctBankPage::TAcctBankPage(const char *name, Options options, QWidget *parent)
    : TGroupedPage(name, QStringLiteral(" 开户信息 "), parent), m_plugins(std::make_unique<TPluginList>())
{
  using namespace DialogFields;
  if (options.Online) {
    ckbIsOnline = new QCheckBox(QStringLiteral("联网账户"));
    ckbIsOnline->setObjectName(QStringLiteral("ckbIsOnline"));
    AddRow(QString(), ckbIsOnline);
    // The handler uses fields created further down, so the box must not be toggled before the rows
    // exist.
    connect(ckbIsOnline, &QCheckBox::toggled, this, [this](bool on) { ShowOnline(on); });
  }
  edtBank = KeyDropDown(nullptr, "edtBank");
  edtBank->OnAddNew = AddNewOfKind(QStringLiteral("Institution"), edtBank->Items());
  edtOnlineBank = new QComboBox;
  edtOnlineBank->setObjectName(QStringLiteral("edtOnlineBank"));
  edtAcctNo = TextEdit(nullptr, "edtAcctNo", 50);
  edtOpenDate = new TKVDatetimePicker;
  edtOpenDate->setObjectName(QStringLiteral("edtOpenDate"));
  edtOpenBalance = AmountEdit(nullptr, "edtOpenBalance", QStringLiteral("0.00;-0.00"));
  edtOpenBalance->setText(QStringLiteral("0.00"));
  AddRow(QStringLiteral("开户银行"), edtBank);
  AddRow(QStringLiteral("联网银行"), edtOnlineBank);
  AddRow(QStringLiteral("账号"), edtAcctNo);
  AddRow(QStringLiteral("开户日期"), edtOpenDate);
  AddRow(QStringLiteral("开户余额"), edtOpenBalance);
  if (options.Funding) {
    edtCapitalAcct = KeyDropDown(nullptr, "edtCapitalAcct");
    AddRow(QStringLiteral("资金来源账户"), edtCapitalAcct);
  }
  if (options.Group) {
    edtAcctGroup = KeyDropDown(nullptr, "edtAcctGroup");
    edtAcctGroup->AllowNone = false;
    edtAcctGroup->OnAddNew = [this](QObject *, int &newId, bool &) {
      newId = ExecuteAccountGroupDlg(-1);
      // The list is filled again so that it contains the new group by the time its id is handed
      // back. A result of 0 or less leaves it alone.
      if (newId > 0)
        LoadGroups();
    };
    AddRow(QStringLiteral("所属账户组"), edtAcctGroup);
  }
  btnDetail = Button(QStringLiteral("详细资料..."), "btnDetail", this);
  AddRow(QString(), btnDetail);
  // Comes last because it shows and hides rows, which must already be in the form.
  ShowOnline(false);
}

// Defined here because the header only declares TPluginList, and unique_ptr needs the full type to
// delete it.
TAcctBankPage::~TAcctBankPage() = default;

void TAcctBankPage::LoadGroups()
{
  // Needs the group field, so callers test the option first. Clearing avoids listing groups twice.
  edtAcctGroup->ClearItems();
  for (const auto &[id, name] : TDicList::AcctGroups())
    edtAcctGroup->PutItem(name, id);
}

void TAcctBankPage::LoadFunding(int currency)
{
  if (!edtCapitalAcct)
    return;
  TAcctGuideForm::LoadFundingList(*edtCapitalAcct, currency);
}

void TAcctBankPage::Prepare(const TAcctDetail &detail, int currency)
{
  FillOnlineBankList(edtOnlineBank, *m_plugins);
  LoadPersonDropDown(PersonTypes::Institutions, edtBank->Items());
  edtBank->InsertNoneEntry();
  edtBank->SetKey(detail.InstitutionID);
  edtAcctNo->setText(detail.AcctNo());
  if (ckbIsOnline)
    ckbIsOnline->setChecked(detail.IsOnline);
  // Called directly as well, since setChecked sends no signal when the state stays the same, and
  // some pages have no box.
  ShowOnline(detail.IsOnline);
  edtOpenDate->setDate(Clock::Today());
  edtOpenBalance->SetValue(0);
  if (edtCapitalAcct) {
    // Cleared before loading, because LoadFunding keeps a chosen account that is still listed and
    // would carry over an earlier choice.
    edtCapitalAcct->SetKey(0);
    LoadFunding(currency);
  }
  if (edtAcctGroup) {
    LoadGroups();
    edtAcctGroup->SetKey(0);
  }
}

void TAcctBankPage::ShowOnline(bool online)
{
  // Leaving online mode drops the chosen online bank, so switching back starts with none selected.
  if (!online)
    edtOnlineBank->setCurrentIndex(-1);
  Form()->setRowVisible(edtOnlineBank, online);
  Form()->setRowVisible(edtBank, !online);
}

bool TAcctBankPage::IsOnline() const { return ckbIsOnline && ckbIsOnline->isChecked(); }

void TAcctBankPage::StoreDetail(TAcctDetail &detail) const
{
  detail.IsOnline = IsOnline();
  detail.SetAcctNo(edtAcctNo->text());
  // Only the bank field of the current mode is written; the other one keeps its value in the
  // detail.
  if (detail.IsOnline)
    detail.BankID = SelectedOnlineBank(edtOnlineBank);
  else
    detail.InstitutionID = edtBank->Key();
}

void TAcctBankPage::EditDetail(TAcctDetail &detail, const QString &name)
{
  // Stored first so the dialog opens with what was typed; afterwards the bank and number it may
  // have changed are shown on the page.
  StoreDetail(detail);
  ShowAcctDetailDlg(name, detail, QStringLiteral("账户"));
  if (IsOnline())
    SelectOnlineBank(edtOnlineBank, detail.BankID);
  else
    edtBank->SetKey(detail.InstitutionID);
  edtAcctNo->setText(detail.AcctNo());
}

TOpeningBalance TAcctBankPage::Opening(int personID)
{
  edtOpenBalance->SetValue(edtOpenBalance->Value());
  TOpeningBalance opening;
  opening.Amount = Money::FromDouble(edtOpenBalance->Value());
  opening.OpenDate = edtOpenDate->date();
  opening.PersonID = personID;
  // No funding field, or a key of 0 or less, gives 0.
  opening.FundingAcct = edtCapitalAcct && edtCapitalAcct->Key() > 0 ? edtCapitalAcct->Key() : 0;
  return opening;
}

// Key 7 gives 7; keys 0 and -1, or a page without the field, give 0.
int TAcctBankPage::GroupID() const { return edtAcctGroup && edtAcctGroup->Key() > 0 ? edtAcctGroup->Key() : 0; }
