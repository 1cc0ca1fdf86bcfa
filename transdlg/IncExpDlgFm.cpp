/*
 * Enters one income or expense, with the amount handled by a declared field and the drop-downs
 * handled by hand. LoadLists fills the drop-downs, ShowTransaction puts a stored entry into them,
 * and MakeTransaction supplies an empty one for a new entry. CheckFields and FillFields apply the
 * amount's declared rule and setter, while ValidateInput and FillTransaction add the category,
 * account and person. The description list is loaded from the stored templates when it is dropped,
 * and a pick replaces the text in the field.
 */
#include "IncExpDlgFm.h"

#include "CashTrans.h"
#include "Category.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "IncExpCaption.h"
#include "PersonTypes.h"
#include "sdObject.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace TransDlg {

using namespace DialogFields;

// ---- income and expense -------------------------------------------------------------------

TIncExpDlgFm::TIncExpDlgFm(QWidget *parent)
  : TTransDlgFm(parent)
  , m_category(std::make_unique<TCategory>())
{
  setWindowTitle(QStringLiteral("普通收支"));
  SelCategory = KeyDropDown(RzPanel1, "SelCategory");
  SelAcct = KeyDropDown(RzPanel1, "SelAcct");
  SelPerson = KeyDropDown(RzPanel1, "SelPerson");
  edAmount = AmountEdit(RzPanel1, "edAmount");
  AddInputRow(QStringLiteral("收支项目"), SelCategory);
  AddInputRow(QStringLiteral("收支账户"), SelAcct);
  AddInputRow(QStringLiteral("人员"), SelPerson);
  // An entry of nothing can only be a slip; a negative amount is kept (a refund).
  DeclareField({.Edit = edAmount, .Caption = "收支金额", .Refused = NoAmountText, .Rule = TFieldRule::NotZero,
                .AsTyped = true, .Get = MoneyOf(&TIncExp::GetAmount), .Set = MoneyInto(&TIncExp::SetAmount)});
  // The row is built from the declaration above, so the field has to be declared first; its
  // NotZero rule refuses 0 but lets -20 through.
  AddFieldRows({edAmount});

  auto *descRow = new QWidget(RzPanel1);
  auto *descLayout = new QHBoxLayout(descRow);
  descLayout->setContentsMargins(0, 0, 0, 0);
  descLayout->setSpacing(2);
  edDescription->setParent(descRow);
  btn1 = new QToolButton(descRow);
  btn1->setObjectName(QStringLiteral("btn1"));
  btn1->setText(QStringLiteral(">>"));
  // Without a focus policy the button leaves the caret in the field being typed in when it is
  // clicked.
  btn1->setFocusPolicy(Qt::NoFocus);
  descLayout->addWidget(edDescription, 1);
  descLayout->addWidget(btn1);
  AddDescriptionRow(descRow);

  selDesp = new TKVTreeCloumDropDownList(this);
  selDesp->AllowNone = true;
  selDesp->OnAddNew = [this](QObject *, int &newId, bool &show) {
    show = IncExpCaptions::AddIncExpCaption(newId, selDesp->Items());
  };
  connect(btn1, &QToolButton::clicked, this, [this] { DropDescriptions(); });

  SelCategory->OnAddNew = AddNewOfKind(QStringLiteral("CATEGORY"), SelCategory->Items());
  SelPerson->OnAddNew = AddNewOfKind(QStringLiteral("FAMILY"), SelPerson->Items());
  SelAcct->OnAddNew = NewAccountInto(SelAcct->Items(), CashAndBankGroup);
  setMinimumWidth(480);
}

TIncExpDlgFm::~TIncExpDlgFm() = default;

// trans may be null: the cast then gives null too, and the lists are loaded as for a new entry,
// without hidden categories or a kept account.
void TIncExpDlgFm::LoadLists(const TStdTransaction *trans)
{
  LoadPersonDropDown(PersonTypes::Family | PersonTypes::Contacts, SelPerson->Items());
  // A stored entry keeps its account and its category, hidden or not.
  const auto *incExp = dynamic_cast<const TIncExp *>(trans);
  LoadCategoryDropDown(SelCategory->Items(), incExp != nullptr);
  if (incExp) {
    LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items(), 3, {}, incExp->AcctID);
    RemoveHiddenCategories(SelCategory->Items(), incExp->GetCategory());
  } else {
    LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items());
  }
}

bool TIncExpDlgFm::ShowTransaction(TStdTransaction &trans)
{
  auto *incExp = dynamic_cast<TIncExp *>(&trans);
  if (!incExp)
    return false;
  // The keys are picked from lists that LoadLists must have filled for this same entry.
  SelAcct->SetKey(incExp->AcctID);
  SelCategory->SetKey(incExp->GetCategory());
  SelPerson->SetKey(incExp->PersonID);
  // Signed as it was typed: a refund entered as a negative expense stays one when saved.
  ShowFields(trans);
  AcctID = incExp->AcctID;
  return true;
}

std::unique_ptr<TStdTransaction> TIncExpDlgFm::MakeTransaction() { return std::make_unique<TIncExp>(Mode); }

void TIncExpDlgFm::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  SelCategory->SetKey(0);
  ClearFields();
  SelPerson->SetKey(0);
  // Picks a default only when no account is known yet: AcctID 3 stays 3, while 0 takes the first
  // key of the loaded list.
  if (AcctID <= 0 && SelAcct->Items().Count() > 0)
    AcctID = SelAcct->Items().KeyAt(0);
  SelAcct->SetKey(AcctID);
}

bool TIncExpDlgFm::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  if (SelCategory->Key() <= 0)
    return Refuse(QStringLiteral("请选择收支项目"), SelCategory);
  if (SelAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择收支账户"), SelAcct);
  // The amount comes last, so a missing category or account is reported before a wrong amount.
  return CheckFields();
}

bool TIncExpDlgFm::FillTransaction()
{
  auto &incExp = dynamic_cast<TIncExp &>(*Transaction);
  incExp.SetAccount(SelAcct->Key());
  incExp.SetCategory(SelCategory->Key());
  incExp.PersonID = qMax(0, SelPerson->Key());
  FillFields(incExp);
  return true;
}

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
  // Reloaded at each drop, so descriptions edited in the meantime are offered.
  FillDescriptions();
  int key = -1;
  QString text;
  // Translates the field's place from row to dialog coordinates: x 4 in a row at x 90 becomes 94.
  if (selDesp->DropDownAt(this, edDescription->geometry().translated(edDescription->parentWidget()->mapTo(this, QPoint(0, 0))),
                          key, text))
    TakeDescription(key);
}

void TIncExpDlgFm::TakeDescription(int key)
{
  const QString text = key > 0 ? selDesp->TextOfKey(key) : QString();
  // Skipping an equal text keeps the cursor and the undo history, which setText resets.
  if (text != edDescription->text().trimmed())
    edDescription->setText(text);
  edDescription->setFocus();
}

}  // namespace TransDlg
