/*
 * Supplies fixed-deposit dialogs with their account and person lists and the check of the chosen
 * accounts. The constructor makes the person list alone; a derived dialog calls AddAccountRows to
 * create the two account lists, which must come before LoadAccountLists, CheckAccounts and
 * DepositCurrency, as these use them. AddPersonRow is separate, so the person row can stand
 * wherever the dialog wants it.
 */
#include "FixDepDlgBase.h"

#include "DialogFields.h"
#include "DicFill.h"
#include "NewItems.h"
#include "PersonTypes.h"

namespace TransDlg {

using namespace DialogFields;

namespace {
constexpr int FixedDepositKind = 5;
}  // namespace

TFixDepDlgBase::TFixDepDlgBase(QWidget *parent) : TTransDlgFm(parent)
{
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  setMinimumWidth(460);
}

void TFixDepDlgBase::AddAccountRows(const char *depositName, const QString &depositCaption, const char *otherName,
                                    const QString &otherCaption)
{
  m_depositList = KeyDropDown(RzPanel1, depositName);
  m_otherList = KeyDropDown(RzPanel1, otherName);
  m_depositList->AllowNone = false;
  m_otherList->AllowNone = false;
  // An account added from this list is of the fixed-deposit kind; its ID goes back to the list
  // through newId.
  m_depositList->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(m_depositList->Items(), FixedDepositKind, 0, false);
  };
  m_otherList->OnAddNew = NewAccountInto(m_otherList->Items(), CashAndBankGroup);
  AddInputRow(depositCaption, m_depositList);
  AddInputRow(otherCaption, m_otherList);
}

void TFixDepDlgBase::AddPersonRow() { AddInputRow(QStringLiteral("人员"), selPerson); }

void TFixDepDlgBase::LoadAccountLists(quint16 otherKinds, int otherLinkFilter, int keptDeposit, int keptOther)
{
  LoadAcctDropDown(DepositAcctKinds, m_depositList->Items(), 3, {}, keptDeposit);
  LoadAcctDropDown(otherKinds, m_otherList->Items(), otherLinkFilter, {}, keptOther);
  LoadPersonDropDown(PersonTypes::All, selPerson->Items());
}

// A negative answer of AcctCurrency becomes 0.
int TFixDepDlgBase::DepositCurrency() const { return qMax(0, AcctCurrency(m_depositList->Key(), false)); }

bool TFixDepDlgBase::CheckAccounts()
{
  if (m_depositList->Key() <= 0)
    return Refuse(QString::fromUtf8(NoDepositText), m_depositList);
  if (m_otherList->Key() > 0) {
    const int mine = AcctCurrency(m_depositList->Key(), false);
    const int theirs = AcctCurrency(m_otherList->Key(), false);
    // Currencies are compared when both are known: 1 and 2 are refused, while a 0 for either one
    // passes.
    if (mine > 0 && theirs > 0 && mine != theirs)
      return Refuse(QString::fromUtf8(OtherCurrencyText), m_otherList);
  }
  return true;
}

}  // namespace TransDlg
