/*
 * Builds the premium plan fields and converts between them and a TPremiumPlan. LoadAccounts fills
 * the account list, ShowPlan puts a plan into the fields, and Plan reads them back; Refusal judges
 * that same reading. User edits also move the plan kind, through signals and callbacks that end in
 * SetKind.
 */
#include "PremiumPlanPanel.h"

#include "Calculator.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace {
// Bit n stands for account kind n; bits 1 to 4 give 0x1E.
constexpr quint16 PayingKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4);
}

TPremiumPlanPanel::TPremiumPlanPanel(QWidget *parent) : QWidget(parent), m_kinds(new QButtonGroup(this))
{
  auto *form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cbPlanFreq = new QComboBox(this);
  cbPlanFreq->setObjectName(QStringLiteral("cbPlanFreq"));
  // The position is what a plan stores as its Frequency, so the order of these entries must not
  // change.
  cbPlanFreq->addItems({QStringLiteral("年缴"), QStringLiteral("月缴"), QStringLiteral("季度缴"), QStringLiteral("一次性缴")});
  edtPlanAmount = DialogFields::AmountEdit(this, "edtPlanAmount", QStringLiteral("0.00;-0.00"));
  edtPlanAmount->SetValue(0);
  edtPlanAcct = DialogFields::KeyDropDown(this, "edtPlanAcct");
  edtPlanAcct->OnAddNew = DialogFields::NewAccountInto(edtPlanAcct->Items(), 0);
  rdgRemindType = new QGroupBox(this);
  rdgRemindType->setObjectName(QStringLiteral("rdgRemindType"));
  auto *row = new QHBoxLayout(rdgRemindType);
  const QString captions[] = {QStringLiteral("固定账户定期扣款"), QStringLiteral("仅做提醒"), QStringLiteral("不提醒")};
  for (int kind = 0; kind < 3; ++kind) {
    rbRemindType[size_t(kind)] = new QRadioButton(captions[kind], rdgRemindType);
    // The button id equals the kind and the array index, which lets Kind and SetKind work without
    // a table.
    m_kinds->addButton(rbRemindType[size_t(kind)], kind);
    row->addWidget(rbRemindType[size_t(kind)]);
  }
  form->addRow(QStringLiteral("缴费频率"), cbPlanFreq);
  form->addRow(QStringLiteral("缴费金额"), edtPlanAmount);
  form->addRow(QStringLiteral("缴费账户"), edtPlanAcct);
  form->addRow(rdgRemindType);
  SetKind(ppRemind);

  // QLineEdit emits textEdited for the user's typing but not for setText, so filling the field
  // from code does not count as an edit.
  connect(edtPlanAmount, &QLineEdit::textEdited, this, [this] { SetKind(ppPlanned); });
  edtPlanAcct->OnCloseUp = [this] {
    // Picking the entry without an account leaves the kind as it was.
    if (edtPlanAcct->Key() > 0)
      SetKind(ppPlanned);
  };
  connect(cbPlanFreq, &QComboBox::activated, this, [this] { FrequencyChanged(); });
}

void TPremiumPlanPanel::FrequencyChanged()
{
  if (Kind() != ppNone)
    return;
  // An amount of 0 with account 12 chosen gives a planned payment; 0 with no account gives a
  // reminder.
  const bool something = edtPlanAmount->Value() != 0 || edtPlanAcct->Key() > 0;
  SetKind(something ? ppPlanned : ppRemind);
}

void TPremiumPlanPanel::LoadAccounts()
{
  // Read before the refill, which may no longer list this account; the choice then falls back to
  // 0.
  const int chosen = edtPlanAcct->Key();
  LoadAcctDropDown(PayingKinds, edtPlanAcct->Items());
  edtPlanAcct->InsertNoneEntry();
  edtPlanAcct->SetKey(edtPlanAcct->Items().IndexOfKey(chosen) >= 0 ? chosen : 0);
}

void TPremiumPlanPanel::ShowPlan(const TPremiumPlan &plan)
{
  // An out-of-range frequency is pulled to the nearest entry: 7 becomes 3, -1 becomes 0.
  cbPlanFreq->setCurrentIndex(qBound(0, plan.Frequency, cbPlanFreq->count() - 1));
  edtPlanAmount->SetValue(plan.Amount.ToDouble());
  // A paying account no longer listed (written off since) is still shown as chosen.
  if (plan.CashAcct > 0 && edtPlanAcct->Items().IndexOfKey(plan.CashAcct) < 0) {
    LoadAcctDropDown(PayingKinds, edtPlanAcct->Items(), 3, {}, plan.CashAcct);
    edtPlanAcct->InsertNoneEntry();
  }
  edtPlanAcct->SetKey(qMax(0, plan.CashAcct));
  // Set last, so that the plan's own kind stands after the fields are filled.
  SetKind(plan.Kind);
}

TPremiumPlan TPremiumPlanPanel::Plan() const
{
  TPremiumPlan plan;
  plan.Kind = Kind();
  plan.Frequency = cbPlanFreq->currentIndex();
  plan.CashAcct = qMax(0, edtPlanAcct->Key());
  // Writing the value back puts the field into its display format before the amount is read, so
  // this const method can change the text on screen.
  edtPlanAmount->SetValue(edtPlanAmount->Value());
  plan.Amount = DialogFields::AmountOf(*edtPlanAmount);
  return plan;
}

// QButtonGroup answers -1 when no button is checked; that reads as kind 0.
int TPremiumPlanPanel::Kind() const { return qMax(0, m_kinds->checkedId()); }

void TPremiumPlanPanel::SetKind(int kind)
{
  // A kind outside 0 to 2 leaves the checked button alone.
  if (kind >= 0 && kind < 3)
    rbRemindType[size_t(kind)]->setChecked(true);
}

QString TPremiumPlanPanel::Refusal(QWidget *&field) const
{
  field = nullptr;
  if (Kind() != ppPlanned)
    return QString();
  const TPremiumPlan plan = Plan();
  // The amount is tested before the account, so with both missing the focus goes to the amount;
  // negative amounts are refused too.
  if (plan.Amount.Raw() <= 0) {
    field = edtPlanAmount;
    return QStringLiteral("请输入保险缴费金额！");
  }
  if (plan.CashAcct <= 0) {
    field = edtPlanAcct;
    return QStringLiteral("请选择保险缴费账户！");
  }
  return QString();
}
