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
  AddInputRow(layout.AmountCaption, edAmount);
  AddInputRow(QString(), radios);
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddDescriptionRow();

  selAcct->OnCloseUp = [this] { FollowAccount(); };
  selAcct->OnAddNew = [this, add = NewAccountInto(selAcct->Items(), 0)](QObject *sender, int &id, bool &show) {
    add(sender, id, show);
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
  if (const auto *adjust = dynamic_cast<const TAcctBalaAdjust *>(trans))
    kept = adjust->AcctID;
  else if (const auto *reconcile = dynamic_cast<const TReconcile *>(trans))
    kept = reconcile->AcctID;
  LoadAcctDropDown(m_kinds, selAcct->Items(), 3, {}, kept);
  ShowCurrency(BookBaseCurrency(), true);
}

void TBalaAdjustDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selAcct->SetKey(AcctID);
  edAmount->SetValue(0);
  selPerson->SetKey(0);
  FollowAccount();
}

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

bool TBalaAdjustDlgFm::CheckCommon(const QString &noAcctText, const QString &noAmountText)
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (selAcct->Key() <= 0)
    return Refuse(noAcctText, selAcct);
  if (selCurr->Key() <= 0)
    return Refuse(QStringLiteral("请选择货币"), selCurr);
  if (edAmount->text().trimmed().isEmpty())
    return Refuse(noAmountText, edAmount);
  return true;
}

bool TBalaAdjustDlgFm::TypedAmount(Money &amount) { return CheckAmount(edAmount, amount); }

bool TBalaAdjustDlgFm::CheckPositiveAmount(const QString &noAcctText)
{
  if (!CheckCommon(noAcctText, QStringLiteral("请输入金额")))
    return false;
  Money amount;
  if (!TypedAmount(amount))
    return false;
  if (amount <= Money())
    return Refuse(QStringLiteral("金额不能为零和负数"), edAmount);
  return true;
}

}  // namespace TransDlg
