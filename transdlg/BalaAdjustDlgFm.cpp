/*
 * Builds a form from a layout that names its captions, radio buttons, account kinds and amount
 * callbacks, and keeps the currency in step with the chosen account. Closing the account list,
 * adding an account or resetting the form leads to FollowAccount, which fixes the currency to the
 * account's own or opens the choice. CheckCommon gives subclasses one sequence of checks to call
 * from their own validation.
 */
#include "BalaAdjustDlgFm.h"

#include "BusinessUT.h"
#include "CashTrans.h"
#include "DialogFields.h"
#include "DicFill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace TransDlg {

using namespace DialogFields;

// AcctKinds is copied into m_kinds because LoadLists needs it after construction, when the layout
// may be gone.
TBalaAdjustDlgFm::TBalaAdjustDlgFm(const TLayout &layout, QWidget *parent)
  : TTransDlgFm(parent)
  , m_kinds(layout.AcctKinds)
{
  setWindowTitle(layout.Caption);
  selAcct = KeyDropDown(RzPanel1, "selAcct");
  selCurr = KeyDropDown(RzPanel1, "selCurr");
  selPerson = KeyDropDown(RzPanel1, "selPerson");
  // Only the person can be left empty.
  selAcct->AllowNone = false;
  selCurr->AllowNone = false;
  selPerson->AllowNone = true;
  edAmount = AmountEdit(RzPanel1, layout.AmountName);
  edAmount->setMaxLength(12);
  DeclareField({.Edit = edAmount, .Caption = layout.AmountCaption, .Empty = layout.NoAmount,
                .Refused = "金额不能为零和负数", .Rule = layout.AmountRule, .AsTyped = true, .Get = layout.GetAmount,
                .Set = layout.SetAmount});
  // The two buttons share this parent, which makes Qt treat them as exclusive: checking one clears
  // the other.
  auto *radios = new QWidget(RzPanel1);
  RdFirst = new QRadioButton(layout.First, radios);
  RdFirst->setObjectName(QLatin1String(layout.FirstName));
  RdSecond = new QRadioButton(layout.Second, radios);
  RdSecond->setObjectName(QLatin1String(layout.SecondName));
  RdFirst->setChecked(true);
  auto *radioRow = new QHBoxLayout(radios);
  radioRow->setContentsMargins(0, 0, 0, 0);
  radioRow->addWidget(RdFirst);
  radioRow->addWidget(RdSecond);
  radioRow->addStretch(1);
  AddInputRow(QStringLiteral("账户"), selAcct);
  AddInputRow(layout.CurrencyCaption, selCurr);
  if (layout.BookBalanceRow) {
    LbOrigin = new QLabel(QStringLiteral("0.00"), RzPanel1);
    LbOrigin->setObjectName(QStringLiteral("LbOrigin"));
    LbOrigin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AddInputRow(QStringLiteral("账面余额"), LbOrigin);
  }
  AddFieldRows({edAmount});
  AddInputRow(QString(), radios);
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddDescriptionRow();

  // FollowAccount is virtual and is called from the lambda, not from the constructor, so a
  // subclass override is reached when the list closes.
  selAcct->OnCloseUp = [this] { FollowAccount(); };
  selAcct->OnAddNew = [this, add = NewAccountInto(selAcct->Items(), 0)](QObject *sender, int &id, bool &show) {
    add(sender, id, show);
    // When add leaves show false, the selected account and its currency stay unchanged.
    if (show) {
      selAcct->SetKey(id);
      FollowAccount();
    }
  };
  selCurr->OnAddNew = AddNewOfKind(QStringLiteral("Currency"), selCurr->Items());
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  setMinimumWidth(460);
}

void TBalaAdjustDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadCurrencyDropDown(selCurr->Items());
  LoadPersonDropDown(0, selPerson->Items());
  selPerson->InsertNoneEntry();
  // A stored entry keeps its account listed.
  int kept = 0;
  // A null trans fails both casts, leaving kept at 0.
  if (const auto *adjust = dynamic_cast<const TAcctBalaAdjust *>(trans))
    kept = adjust->AcctID;
  else if (const auto *reconcile = dynamic_cast<const TReconcile *>(trans))
    kept = reconcile->AcctID;
  LoadAcctDropDown(m_kinds, selAcct->Items(), 3, {}, kept);
  // Runs after the currency list is filled, so that the key set here has an entry to select.
  ShowCurrency(BookBaseCurrency(), true);
}

void TBalaAdjustDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selAcct->SetKey(AcctID);
  ClearFields();
  selPerson->SetKey(0);
  // Must come after SetKey, since the currency is derived from the account now selected.
  FollowAccount();
}

// No account gives -1, which FollowAccount treats like an unknown currency: it shows the base
// currency and leaves the choice open.
int TBalaAdjustDlgFm::AcctCurrencyOf(int acct) const { return acct > 0 ? AcctCurrency(acct, true) : -1; }

void TBalaAdjustDlgFm::ShowCurrency(int currency, bool choosable)
{
  selCurr->SetKey(currency);
  selCurr->setEnabled(choosable);
}

void TBalaAdjustDlgFm::FollowAccount()
{
  const int currency = AcctCurrencyOf(selAcct->Key());
  if (currency > 0)
    ShowCurrency(currency, false);
  else
    ShowCurrency(BookBaseCurrency(), true);
}

// The account is checked before the currency, which depends on it, and the amount comes last; the
// first refusal ends the check.
bool TBalaAdjustDlgFm::CheckCommon(const QString &noAcctText)
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (selAcct->Key() <= 0)
    return Refuse(noAcctText, selAcct);
  if (selCurr->Key() <= 0)
    return Refuse(QStringLiteral("请选择货币"), selCurr);
  return CheckFields();
}

}  // namespace TransDlg
