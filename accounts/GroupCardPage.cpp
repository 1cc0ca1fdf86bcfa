/*
 * Holds the four fields that describe a card and gives them their starting values. Prepare fills
 * the lists and resets the choices, after which the fields can be read through BankID and OwnerID.
 * The constructor does not connect NameAfterBank to the bank list, so the owner of the page has to
 * call it.
 */
#include "GroupCardPage.h"

#include "AcctKinds.h"
#include "BusinessUT.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "PersonTypes.h"

#include <QLineEdit>

TGroupCardPage::TGroupCardPage(const QString &title, const QString &nameSuffix, QWidget *parent)
  : TGroupedPage("OneCardInfo", title, parent)
  , m_suffix(nameSuffix)
{
  using namespace DialogFields;
  edtBank = KeyDropDown(nullptr, "edtBank");
  edtBank->OnAddNew = AddNewOfKind(QStringLiteral("Institution"), edtBank->Items());
  edtName = TextEdit(nullptr, "edtName", TStdGroup::NameMaxLen);
  edtCurrType = KeyDropDown(nullptr, "edtCurrType");
  edtCurrType->AllowNone = false;
  edtCurrType->OnAddNew = AddNewOfKind(QStringLiteral("Currency"), edtCurrType->Items());
  edtOwner = KeyDropDown(nullptr, "edtOwner");
  edtOwner->OnAddNew = AddNewOfKind(QStringLiteral("Family"), edtOwner->Items());
  AddRow(QStringLiteral("开户银行"), edtBank);
  AddRow(QStringLiteral("名称"), edtName);
  AddRow(QStringLiteral("币种"), edtCurrType);
  AddRow(QStringLiteral("所有人"), edtOwner);
}

void TGroupCardPage::Prepare()
{
  LoadPersonDropDown(PersonTypes::Institutions, edtBank->Items());
  edtBank->InsertNoneEntry();
  // The key is set after the list is filled and the empty entry added, so that 0 has an entry to
  // select.
  edtBank->SetKey(0);
  LoadCurrencyDropDown(edtCurrType->Items());
  edtCurrType->SetKey(BookBaseCurrency());
  LoadPersonDropDown(PersonTypes::Family, edtOwner->Items());
  edtOwner->InsertNoneEntry();
  edtOwner->SetKey(0);
  edtName->clear();
}

void TGroupCardPage::NameAfterBank()
{
  if (BankID() <= 0)
    return;
  const QString name = edtName->text();
  // A name containing the suffix counts as one made here and is replaced. Only the opening bracket
  // is added; the rest comes from m_suffix.
  if (name.trimmed().isEmpty() || name.contains(m_suffix))
    edtName->setText(u'(' + edtBank->text() + m_suffix);
}

// A negative key is answered as 0, so callers see one value for "no bank".
int TGroupCardPage::BankID() const { return qMax(0, edtBank->Key()); }

int TGroupCardPage::OwnerID() const { return qMax(0, edtOwner->Key()); }
