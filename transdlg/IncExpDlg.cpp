/*
 * Builds and runs two modal dialogs that record one amount against one account, for income or
 * expense and for a fee or interest. ExecuteDialog loads the drop-downs first, then either shows
 * the passed transaction or creates one and resets the fields, and ends in ShowModal.
 * ValidateInput checks the fields and FillTransaction copies them into Transaction, so the copy
 * relies on the check having passed. Both dialogs read their amount through ReadAmount, and AcctID
 * carries the account that a new entry starts with.
 */
#include "IncExpDlg.h"

#include "Calculator.h"
#include "CashTrans.h"
#include "Category.h"
#include "DicFill.h"
#include "IncExpCaption.h"
#include "KeyDropDown.h"
#include "AcctServices.h"
#include "NewItems.h"
#include "sdObject.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace TransDlg {

namespace {
// Cash, current deposit, credit card and cheque accounts.
constexpr quint16 IncExpAcctKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4);
// Those and the stock, treasury-bond, open-fund and foreign-exchange accounts.
constexpr quint16 FeeAcctKinds = IncExpAcctKinds | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);
constexpr int PersonFamily = 1, PersonOther = 2;
constexpr int CashAndBankGroup = 1;

TKVDropDownList *NewDropDown(QWidget *parent, const char *name)
{
  auto *list = new TKVDropDownList(parent);
  list->setObjectName(QLatin1String(name));
  list->AllowNone = true;
  return list;
}

TKVCalcuEdit *NewAmountEdit(QWidget *parent)
{
  auto *edit = new TKVCalcuEdit(parent);
  edit->setObjectName(QStringLiteral("edAmount"));
  edit->SetDisplayFormat(QStringLiteral("0.00"));
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return edit;
}

// Offers a new account of the cash-and-bank group and answers it when the list holds it.
TAddNewNotifyEvent NewAccountInto(TKeyListModel &list)
{
  // The lambda holds the list by reference, so the list has to outlive the handler; here the
  // handler sits on the drop-down whose own items it fills.
  return [&list](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfKindIntoList(list, CashAndBankGroup, false);
  };
}
}  // namespace

// Thousands separators go before parsing, and a half-typed sign or point counts as 0. The text
// 1,234.565 becomes 1234.565 and rounds half up to 1234.57. When parsing fails amount is 0, but a
// parsed value out of range stays in amount although the result is false.
bool ReadAmount(const TKVCalcuEdit &edit, Money &amount)
{
  // The text is the value in the field's display format: what is shown is what is kept.
  QString text = edit.text().trimmed();
  text.remove(u',');
  amount = Money();
  if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String(".") || text == QLatin1String("-."))
    return true;
  Money parsed;
  if (!Money::TryParse(text, parsed))
    return false;  // more than an amount holds
  amount = parsed.Rounded(2, RoundMode::HalfUp);
  return AmountInRange(amount);
}

Money AmountOf(const TKVCalcuEdit &edit)
{
  Money m;
  // On failure m may still hold the out-of-range value, so a fresh 0 is returned instead.
  return ReadAmount(edit, m) ? m : Money();
}

// ---- income and expense -------------------------------------------------------------------

TIncExpDlgFm::TIncExpDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
  , m_category(std::make_unique<TCategory>())
{
  setWindowTitle(QStringLiteral("普通收支"));
  SelCategory = NewDropDown(RzPanel1, "SelCategory");
  SelAcct = NewDropDown(RzPanel1, "SelAcct");
  SelPerson = NewDropDown(RzPanel1, "SelPerson");
  edAmount = NewAmountEdit(RzPanel1);
  AddInputRow(QStringLiteral("收支项目"), SelCategory);
  AddInputRow(QStringLiteral("收支账户"), SelAcct);
  AddInputRow(QStringLiteral("人员"), SelPerson);
  AddInputRow(QStringLiteral("收支金额"), edAmount);

  auto *descRow = new QWidget(RzPanel1);
  auto *descLayout = new QHBoxLayout(descRow);
  descLayout->setContentsMargins(0, 0, 0, 0);
  descLayout->setSpacing(2);
  edDescription->setParent(descRow);
  btn1 = new QToolButton(descRow);
  btn1->setObjectName(QStringLiteral("btn1"));
  btn1->setText(QStringLiteral(">>"));
  btn1->setFocusPolicy(Qt::NoFocus);
  descLayout->addWidget(edDescription, 1);
  descLayout->addWidget(btn1);
  AddDescriptionRow(descRow);
  setTabOrder(edAmount, edDescription);

  selDesp = new TKVTreeCloumDropDownList(this);
  selDesp->AllowNone = true;
  // The show flag follows the save: a cancelled dialog leaves newId at -1 and show false.
  selDesp->OnAddNew = [this](QObject *, int &newId, bool &show) {
    show = IncExpCaptions::AddIncExpCaption(newId, selDesp->Items());
  };
  connect(btn1, &QToolButton::clicked, this, [this] { DropDescriptions(); });

  SelCategory->OnAddNew = AddNewOfKind(QStringLiteral("CATEGORY"), SelCategory->Items());
  SelPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), SelPerson->Items());
  SelAcct->OnAddNew = NewAccountInto(SelAcct->Items());
  setMinimumWidth(480);
}

TIncExpDlgFm::~TIncExpDlgFm() = default;

int TIncExpDlgFm::ExecuteDialog(TStdTransaction *trans)
{
  LoadPersonDropDown(PersonFamily | PersonOther, SelPerson->Items());
  if (trans) {
    Transaction = trans;
    auto *incExp = dynamic_cast<TIncExp *>(trans);
    if (!incExp)
      return -1;
    // Hidden categories come in first and are then pruned down to the one this entry uses, so an
    // old entry can still show its category.
    LoadCategoryDropDown(SelCategory->Items(), true);
    LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items(), 3, {}, incExp->AcctID);
    RemoveHiddenCategories(SelCategory->Items(), incExp->GetCategory());
    SelAcct->SetKey(incExp->AcctID);
    SelCategory->SetKey(incExp->GetCategory());
    SelPerson->SetKey(incExp->PersonID);
    edAmount->SetValue(incExp->GetAmount().Abs().ToDouble());
    AcctID = incExp->AcctID;
  } else {
    LoadCategoryDropDown(SelCategory->Items(), false);
    LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items());
    // The lists are filled and Transaction is set before ResetForNew, which clears that
    // transaction and may take the first account from the loaded list.
    AdoptTransaction(std::make_unique<TIncExp>(Mode));
    ResetForNew();
  }
  return ShowModal();
}

void TIncExpDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  SelCategory->SetKey(0);
  edAmount->SetValue(0);
  SelPerson->SetKey(0);
  // Without an account to start from, the first one listed becomes the default: AcctID 0 with a
  // first key of 7 selects 7. With an empty list AcctID stays as it is.
  if (AcctID <= 0 && SelAcct->Items().Count() > 0)
    AcctID = SelAcct->Items().KeyAt(0);
  SelAcct->SetKey(AcctID);
}

bool TIncExpDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelCategory->Key() <= 0) {
    Warn(QStringLiteral("请选择收支项目"), SelCategory);
    return false;
  }
  if (SelAcct->Key() <= 0) {
    Warn(QStringLiteral("请选择收支账户"), SelAcct);
    return false;
  }
  Money amount;
  if (!ReadAmount(*edAmount, amount)) {
    Warn(QString::fromUtf8(AmountTooLargeText), edAmount);
    return false;
  }
  // An entry of nothing can only be a slip; a negative amount is kept (a refund).
  if (amount == Money()) {
    Warn(QStringLiteral("请输入金额"), edAmount);
    return false;
  }
  return true;
}

bool TIncExpDlgFm::FillTransaction()
{
  // The reference cast throws std::bad_cast if Transaction is of another type; ExecuteDialog sets
  // it to a TIncExp before the dialog is shown.
  auto &incExp = dynamic_cast<TIncExp &>(*Transaction);
  incExp.SetAccount(SelAcct->Key());
  incExp.SetCategory(SelCategory->Key());
  // A key below 0 is stored as 0, so PersonID does not go negative.
  incExp.PersonID = qMax(0, SelPerson->Key());
  incExp.SetAmount(AmountOf(*edAmount));
  return true;
}

// Needs the category still selected, so it has to run before ResetForNew sets that key to 0.
void TIncExpDlgFm::AfterSave(bool saved)
{
  // The use counter that orders the category lists counts saved entries only; a
  // failure there is no reason to refuse the transaction.
  if (saved)
    m_category->IncFreq(SelCategory->Key(), true);
}

void TIncExpDlgFm::FillDescriptions()
{
  TKeyStrings names;
  LoadMemoTemplates(names);
  selDesp->ClearItems();
  for (const TKeyItem &item : names)
    selDesp->PutItem(item.Text, item.Key);
}

void TIncExpDlgFm::DropDescriptions()
{
  FillDescriptions();
  int key = -1;
  QString text;
  // The field's geometry is relative to its row widget, so it is shifted by the row's position in
  // the dialog: a field at (0, 0) in a row at (100, 200) gives (100, 200).
  if (selDesp->DropDownAt(this, edDescription->geometry().translated(edDescription->parentWidget()->mapTo(this, QPoint(0, 0))),
                          key, text))
    TakeDescription(key);
}

void TIncExpDlgFm::TakeDescription(int key)
{
  const QString text = key > 0 ? selDesp->TextOfKey(key) : QString();
  // setText would move the cursor to the end and drop the undo history, so an equal text is left
  // as typed, with its outer spaces.
  if (text != edDescription->text().trimmed())
    edDescription->setText(text);
  edDescription->setFocus();
}

// ---- other fees or interest ------------------------------------------------------------------

TInvestFeeDlgFm::TInvestFeeDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
{
  setWindowTitle(QStringLiteral("其它费用或利息"));
  selInvestAcct = NewDropDown(RzPanel1, "selInvestAcct");
  selPerson = NewDropDown(RzPanel1, "selPerson");
  edAmount = NewAmountEdit(RzPanel1);
  // Both radio buttons share this parent, which makes Qt treat them as exclusive: checking one
  // unchecks the other, and ResetForNew relies on that by setting RdDec alone.
  auto *kinds = new QWidget(RzPanel1);
  auto *kindLayout = new QHBoxLayout(kinds);
  kindLayout->setContentsMargins(0, 0, 0, 0);
  RdDec = new QRadioButton(QStringLiteral("费用"), kinds);
  RdAdd = new QRadioButton(QStringLiteral("利息收入"), kinds);
  RdDec->setObjectName(QStringLiteral("RdDec"));
  RdAdd->setObjectName(QStringLiteral("RdAdd"));
  kindLayout->addWidget(RdDec);
  kindLayout->addWidget(RdAdd);
  kindLayout->addStretch(1);
  AddInputRow(QStringLiteral("资金账户"), selInvestAcct);
  AddInputRow(QStringLiteral("人员"), selPerson);
  AddInputRow(QStringLiteral("金额"), edAmount);
  AddInputRow(QString(), kinds);
  AddDescriptionRow();
  selPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), selPerson->Items());
  selInvestAcct->OnAddNew = NewAccountInto(selInvestAcct->Items());
  setMinimumWidth(480);
}

TInvestFeeDlgFm::~TInvestFeeDlgFm() = default;

void TInvestFeeDlgFm::LoadAccounts(int acct, int extra)
{
  // The currency filter is used only when the text is a positive number: 2 gives the list {2},
  // while a text that is no number leaves the list empty and no currency named.
  bool known = false;
  const int currency = AcctCurrencyText(acct).toInt(&known);
  QList<int> currencies;
  if (known && currency > 0)
    currencies << currency;
  LoadAcctDropDown(FeeAcctKinds, selInvestAcct->Items(), 1, currencies, extra);
}

int TInvestFeeDlgFm::ExecuteDialog(TStdTransaction *trans)
{
  LoadPersonDropDown(0, selPerson->Items());
  if (trans) {
    auto *fee = dynamic_cast<TInvestFee *>(trans);
    if (!fee)
      return -1;
    Transaction = trans;
    LoadAccounts(fee->AcctID, fee->AcctID);
    AcctID = fee->AcctID;
    selInvestAcct->SetKey(fee->AcctID);
    edAmount->SetValue(fee->GetAmount().ToDouble());
    selPerson->SetKey(fee->PersonID);
    RdDec->setChecked(fee->IsFee);
    RdAdd->setChecked(!fee->IsFee);
  } else {
    AdoptTransaction(std::make_unique<TInvestFee>(Mode));
    // AcctID is read here as the starting account, and its currency narrows the list; ResetForNew
    // then selects that account.
    LoadAccounts(AcctID, 0);
    ResetForNew();
  }
  return ShowModal();
}

void TInvestFeeDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  selInvestAcct->SetKey(AcctID);
  selPerson->SetKey(0);
  edAmount->SetValue(0);
  RdDec->setChecked(true);
}

bool TInvestFeeDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (selInvestAcct->Key() <= 0) {
    Warn(QStringLiteral("请选择一个资金账户"), selInvestAcct);
    return false;
  }
  Money amount;
  if (!ReadAmount(*edAmount, amount)) {
    Warn(QString::fromUtf8(AmountTooLargeText), edAmount);
    return false;
  }
  if (amount < Money()) {
    Warn(QStringLiteral("请输入金额"), edAmount);
    return false;
  }
  return true;
}

bool TInvestFeeDlgFm::FillTransaction()
{
  auto &fee = dynamic_cast<TInvestFee &>(*Transaction);
  fee.SetAccount(selInvestAcct->Key());
  fee.SetFeeKind(RdDec->isChecked());
  fee.SetAmount(AmountOf(*edAmount));
  fee.PersonID = qMax(0, selPerson->Key());
  // ResetForNew selects AcctID, so a following new entry starts with the account just used.
  AcctID = selInvestAcct->Key();
  return true;
}

}  // namespace TransDlg
