/*
 * Lays out four labelled fields and moves their values between the widgets and an account object.
 * Prepare has to run before Store, because it loads the two lists whose keys Store reads. Neither
 * method checks a value or saves the account, so that is left to the caller.
 */
#include "AcctBasicPage.h"

#include "BusinessUT.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "PersonTypes.h"
#include "StdAcct.h"

#include <QLineEdit>

TAcctBasicPage::TAcctBasicPage(QWidget *parent) : TGroupedPage("P1", QStringLiteral(" 基本信息 "), parent)
{
  using namespace DialogFields;
  edtAcctName = TextEdit(nullptr, "edtAcctName", TStdAcct::NameMaxLen);
  edtAcctName->setToolTip(QStringLiteral("账户名称，必填项目"));
  edtDescription = TextEdit(nullptr, "edtDescription", TStdAcct::DescMaxLen);
  edtCurrType = KeyDropDown(nullptr, "edtCurrType");
  edtCurrType->OnAddNew = AddNewOfKind(QStringLiteral("Currency"), edtCurrType->Items());
  edtOwner = KeyDropDown(nullptr, "edtOwner");
  edtOwner->OnAddNew = AddNewOfKind(QStringLiteral("Family"), edtOwner->Items());
  AddRow(QStringLiteral("账户名称"), edtAcctName);
  AddRow(QStringLiteral("说明"), edtDescription);
  AddRow(QStringLiteral("币种"), edtCurrType);
  AddRow(QStringLiteral("所有人"), edtOwner);
}

void TAcctBasicPage::Prepare(const TStdAcct &acct)
{
  LoadCurrencyDropDown(edtCurrType->Items());
  edtCurrType->InsertNoneEntry();
  // The key comes from the book and not from acct.CurrType, and it is set after the list is filled
  // so that there is an entry to select.
  edtCurrType->SetKey(BookBaseCurrency());
  LoadPersonDropDown(PersonTypes::Family, edtOwner->Items());
  edtOwner->InsertNoneEntry();
  edtOwner->SetKey(acct.Owner);
  edtAcctName->setText(acct.Name);
  edtDescription->setText(acct.Description);
}

void TAcctBasicPage::Store(TStdAcct &acct) const
{
  acct.Name = edtAcctName->text();
  acct.Description = edtDescription->text();
  acct.CurrType = edtCurrType->Key();
  acct.Owner = edtOwner->Key();
}
