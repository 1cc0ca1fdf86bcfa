/*
 * Lets the user create or change a plan: a description, a start date, a schedule and optionally
 * one planned income or expense, transfer or fund purchase. NewPlanOnDate and EditPlan fill the
 * fields through ResetForNew or LoadPlan and hand the dialog to RunPlanDialog. Saving runs
 * ValidateInput, then WritePlan, which copies the fields into a plan with FillCommon and
 * FillTransaction; these rely on the checks having passed. The radio buttons hold the kind of
 * transaction, and ApplyEnabling keeps the tab page and the automatic box in step with it. After a
 * save the plan's due occurrences are caught up.
 */
#include "PlanDlg.h"

#include "Calculator.h"
#include "CashTrans.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "ErrProcess.h"
#include "KeyDropDown.h"
#include "NewItems.h"
#include "PersonTypes.h"
#include "PlanCatchUp.h"
#include "Prompt.h"
#include "Refusal.h"
#include "Remind.h"
#include "Schedule.h"
#include "StockTrans.h"
#include "TransDlgFm.h"
#include "sdObject.h"
#include "sdUtils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace DialogFields;

namespace {
// The cycle of each item of cbFreq: day, week, month, year.
constexpr int kCycOfItem[] = {CycDay, CycWeek, CycMonth, CycYear};
// Serves three ends: the times a new plan starts with, the largest number ValidateInput accepts
// and the cap ShowCommon puts on a loaded plan.
constexpr int kDefaultTimes = 9999;
constexpr int kDefaultAhead = 3;
constexpr int kAmountChars = 12;
// The accounts an income or expense of a plan is booked to (cash and bank kinds 1-4).
constexpr quint16 kIncExpKinds = TransDlg::IncExpAcctKinds;
// The accounts of a planned transfer: kinds 1 to 10, 12 and 13.
constexpr quint16 kXferKinds = 0x37FE;
// The cash accounts of a fund purchase: kinds 1 to 4, 8, 9, 10 and 12.
constexpr quint16 kFundCashKinds = TransDlg::FeeAcctKinds;
// The masks have one bit for each account kind, bit n for kind n, so this one admits kind 10
// alone.
constexpr quint16 kFundAcctKinds = 1 << 10;

// The reverse of kCycOfItem. A cycle the list lacks, such as CycOnce, gives item 2, the month.
int ItemOfCyc(int cyc)
{
  for (int i = 0; i < 4; ++i)
    if (kCycOfItem[i] == cyc)
      return i;
  return 2;
}

QString PlanCaption() { return QStringLiteral("财务计划"); }

// A whole number typed into a field, or -1 when it is none.
int NumberOf(const QLineEdit *edit)
{
  bool ok = false;
  const int value = edit->text().trimmed().toInt(&ok);
  return ok ? value : -1;
}

QLineEdit *NumberEdit(QWidget *parent, const char *name)
{
  QLineEdit *edit = TextEdit(parent, name, 5);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setMaximumWidth(60);
  return edit;
}

// Starts at 0, an amount ValidateTransaction refuses, so a planned transaction cannot be saved
// until an amount has been entered.
TKVCalcuEdit *PlanAmountEdit(QWidget *parent, const char *name)
{
  TKVCalcuEdit *edit = AmountEdit(parent, name);
  edit->setMaxLength(kAmountChars);
  edit->SetValue(0);
  return edit;
}

// A page of labelled fields, in the order given (the page takes them).
QWidget *FieldPage(const QList<QPair<QString, QWidget *>> &rows)
{
  auto *page = new QWidget;
  auto *form = new QFormLayout(page);
  for (const auto &[caption, field] : rows)
    form->addRow(caption, field);
  return page;
}

// The first entry of a list chosen, when it has one.
void ChooseFirst(TKVDropDownList *list)
{
  // Keys of 0 or below are passed over, because validation counts them as no choice. Without a key
  // above 0 the selection stays as it was.
  for (int i = 0; i < list->Items().Count(); ++i)
    if (list->Items().KeyAt(i) > 0) {
      list->SetKey(list->Items().KeyAt(i));
      return;
    }
}
}  // namespace

// Builds the fields from top to bottom and then connects them. WireAddNew has to come after
// BuildTransPanel, which creates the lists it hooks into.
TPlanDlg::TPlanDlg(QWidget *parent) : TDialogForm(parent), m_kinds(new QButtonGroup(this))
{
  setObjectName(QStringLiteral("PlanDlg"));
  setWindowTitle(PlanCaption());
  auto *body = new QVBoxLayout;
  body->setContentsMargins(12, 12, 12, 12);
  auto *name = new QFormLayout;
  edName = TextEdit(pnlDlgClient, "edName", TSchedule::DescribeMax);
  dpkDate = new TKVDatetimePicker(pnlDlgClient);
  dpkDate->setObjectName(QStringLiteral("dpkDate"));
  name->addRow(QStringLiteral("计划内容"), edName);
  name->addRow(QStringLiteral("开始日期"), dpkDate);
  body->addLayout(name);
  body->addWidget(BuildSchedulePanel());
  body->addWidget(BuildTransPanel());
  auto *buttons = new QHBoxLayout;
  btnHelp = Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  btnSave = Button(QStringLiteral("确定"), "btnSave", pnlDlgClient);
  btnClose = Button(QStringLiteral("取消"), "btnClose", pnlDlgClient);
  SetButtonKind(btnHelp, TDlgButton::Help);
  SetButtonKind(btnSave, TDlgButton::Ok);
  SetButtonKind(btnClose, TDlgButton::Cancel);
  buttons->addWidget(btnHelp);
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnClose);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);

  // A refused or failed save leaves the dialog open with the input intact, so the user can correct
  // it and try again.
  connect(btnSave, &QPushButton::clicked, this, [this] {
    if (SavePlan())
      done(Accepted);
  });
  // Once a save has gone through, closing still reports Accepted, so RunPlanDialog does not take
  // the saved plan for a cancelled one.
  connect(btnClose, &QPushButton::clicked, this, [this] { done(m_saved ? Accepted : Rejected); });
  // idClicked comes from the user's clicks only, not from setChecked, which is why SetKind calls
  // ApplyEnabling itself.
  connect(m_kinds, &QButtonGroup::idClicked, this, [this] { ApplyEnabling(); });
  // Qt reports -1 for a click where no tab lies. Tab n belongs to kind n + 1, since the kind
  // without a transaction has no page: tab 1, the transfer, gives kind 2.
  connect(PageInc, &QTabWidget::tabBarClicked, this, [this](int page) {
    if (page >= 0 && RdNo->isEnabled())
      SetKind(page + 1);
  });
  WireAddNew();
  setMinimumWidth(520);
}

TPlanDlg::~TPlanDlg() = default;

// Rd1 and Rd2 share the group box as parent and so exclude each other without a button group of
// their own.
QWidget *TPlanDlg::BuildSchedulePanel()
{
  gbSchedule = new QGroupBox(QStringLiteral(" 发生频率"), pnlDlgClient);
  gbSchedule->setObjectName(QStringLiteral("gbSchedule"));
  auto *grid = new QVBoxLayout(gbSchedule);
  Rd1 = new QRadioButton(QStringLiteral("一次性"), gbSchedule);
  Rd1->setObjectName(QStringLiteral("Rd1"));
  Rd2 = new QRadioButton(QStringLiteral("每"), gbSchedule);
  Rd2->setObjectName(QStringLiteral("Rd2"));
  edFreq = NumberEdit(gbSchedule, "edFreq");
  cbFreq = new QComboBox(gbSchedule);
  cbFreq->setObjectName(QStringLiteral("cbFreq"));
  cbFreq->addItems({QStringLiteral("天"), QStringLiteral("周"), QStringLiteral("月"), QStringLiteral("年")});
  edTimes = NumberEdit(gbSchedule, "edTimes");
  auto *repeat = new QHBoxLayout;
  repeat->addWidget(Rd2);
  repeat->addWidget(edFreq);
  repeat->addWidget(cbFreq);
  repeat->addWidget(new QLabel(QStringLiteral("执行"), gbSchedule));
  repeat->addWidget(edTimes);
  repeat->addWidget(new QLabel(QStringLiteral("次"), gbSchedule));
  repeat->addStretch(1);
  edAttention = new QSpinBox(gbSchedule);
  edAttention->setObjectName(QStringLiteral("edAttention"));
  // The spin box forces values into this range, also those set by code: a plan loaded with 0 days
  // ahead shows 1, and a later save stores 1.
  edAttention->setRange(1, 10);
  auto *ahead = new QHBoxLayout;
  ahead->addWidget(new QLabel(QStringLiteral("提前"), gbSchedule));
  ahead->addWidget(edAttention);
  ahead->addWidget(new QLabel(QStringLiteral("天提醒"), gbSchedule));
  ahead->addStretch(1);
  auto *once = new QHBoxLayout;
  once->addWidget(Rd1);
  once->addStretch(1);
  grid->addLayout(once);
  grid->addLayout(repeat);
  grid->addLayout(ahead);
  // Touching the repeat fields chooses a repeating plan.
  for (QLineEdit *edit : {edFreq, edTimes})
    connect(edit, &QLineEdit::textEdited, this, [this] { Rd2->setChecked(true); });
  // textEdited and activated fire for the user's own input only, so ShowCommon and ResetForNew can
  // fill these fields without turning a one-time plan into a repeating one.
  connect(cbFreq, &QComboBox::activated, this, [this] { Rd2->setChecked(true); });
  return gbSchedule;
}

QWidget *TPlanDlg::BuildTransPanel()
{
  gbTrans = new QGroupBox(QStringLiteral(" 收支/转账/基金申购"), pnlDlgClient);
  gbTrans->setObjectName(QStringLiteral("gbTrans"));
  auto *box = new QVBoxLayout(gbTrans);
  auto *radios = new QHBoxLayout;
  RdNo = new QRadioButton(QStringLiteral("无"), gbTrans);
  RdIncExp = new QRadioButton(QStringLiteral("收支"), gbTrans);
  RdXfer = new QRadioButton(QStringLiteral("转账"), gbTrans);
  RdFund = new QRadioButton(QStringLiteral("基金申购"), gbTrans);
  const char *names[] = {"RdNo", "RdIncExp", "RdXfer", "RdFund"};
  // The ids run from 0 in the order of the buttons and are the values Kind returns. The buttons,
  // the names and the tabs added below must keep matching orders, because ApplyEnabling finds the
  // page as kind - 1.
  int id = 0;
  for (QRadioButton *radio : {RdNo, RdIncExp, RdXfer, RdFund}) {
    radio->setObjectName(QLatin1String(names[id]));
    m_kinds->addButton(radio, id++);
    radios->addWidget(radio);
  }
  radios->addStretch(1);
  chkAutoExecute = new QCheckBox(QStringLiteral("自动执行"), gbTrans);
  chkAutoExecute->setObjectName(QStringLiteral("chkAutoExecute"));
  radios->addWidget(chkAutoExecute);
  box->addLayout(radios);
  PageInc = new QTabWidget(gbTrans);
  PageInc->setObjectName(QStringLiteral("PageInc"));
  PageInc->addTab(BuildIncExpPage(), QStringLiteral("收支"));
  PageInc->addTab(BuildXferPage(), QStringLiteral("转账"));
  PageInc->addTab(BuildFundPage(), QStringLiteral("基金申购"));
  box->addWidget(PageInc);
  return gbTrans;
}

// The fields are created without a parent; the form layout gives them to the page, and the tab
// widget takes the page over. The other two pages are built the same way.
QWidget *TPlanDlg::BuildIncExpPage()
{
  SelTrans = KeyDropDown(nullptr, "SelTrans");
  SelAcct = KeyDropDown(nullptr, "SelAcct");
  SelPerson = KeyDropDown(nullptr, "SelPerson");
  edAmount = PlanAmountEdit(nullptr, "edAmount");
  return FieldPage({{QStringLiteral("收支项目"), SelTrans},
                    {QStringLiteral("资金账户"), SelAcct},
                    {QStringLiteral("人员"), SelPerson},
                    {QStringLiteral("金额"), edAmount}});
}

QWidget *TPlanDlg::BuildXferPage()
{
  SelOutAcct = KeyDropDown(nullptr, "SelOutAcct");
  SelInAcct = KeyDropDown(nullptr, "SelInAcct");
  edAmountXfer = PlanAmountEdit(nullptr, "edAmountXfer");
  SelPersonXfer = KeyDropDown(nullptr, "SelPersonXfer");
  return FieldPage({{QStringLiteral("转出账户"), SelOutAcct},
                    {QStringLiteral("转入账户"), SelInAcct},
                    {QStringLiteral("金额"), edAmountXfer},
                    {QStringLiteral("人员"), SelPersonXfer}});
}

QWidget *TPlanDlg::BuildFundPage()
{
  SelFundAccount = KeyDropDown(nullptr, "SelFundAccount");
  SelFund = KeyDropDown(nullptr, "SelFund");
  SelFinAccount = KeyDropDown(nullptr, "SelFinAccount");
  edAmtFund = PlanAmountEdit(nullptr, "edAmtFund");
  // The funds and cash accounts on offer depend on the currency of the fund account, so both lists
  // are loaded again when this one closes.
  SelFundAccount->OnCloseUp = [this] { FundAccountChosen(); };
  return FieldPage({{QStringLiteral("基金账户"), SelFundAccount},
                    {QStringLiteral("申购基金"), SelFund},
                    {QStringLiteral("资金账户"), SelFinAccount},
                    {QStringLiteral("基金申购定额"), edAmtFund}});
}

void TPlanDlg::WireAddNew()
{
  SelTrans->OnAddNew = AddNewOfKind(QStringLiteral("Category"), SelTrans->Items());
  SelPerson->OnAddNew = AddNewOfKind(QStringLiteral("Family"), SelPerson->Items());
  SelPersonXfer->OnAddNew = AddNewOfKind(QStringLiteral("Family"), SelPersonXfer->Items());
  SelFund->OnAddNew = AddNewOfKind(QStringLiteral("OpenFund"), SelFund->Items());
  // The cash-account lists offer a new cash or bank account, as the transfer's do.
  for (TKVDropDownList *list : {SelAcct, SelOutAcct, SelInAcct, SelFinAccount})
    list->OnAddNew = NewAccountInto(list->Items(), TransDlg::CashAndBankGroup);
  SelFundAccount->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(SelFundAccount->Items(), 10, 0, false);
    if (newId > 0)
      FundAccountChosen();
  };
}

// Fills the lists and sets starting choices. The transfer's two accounts get none here, so the
// user has to pick both. FundAccountChosen runs last because it reads the fund account that
// ChooseFirst has just selected.
void TPlanDlg::LoadLists()
{
  LoadAcctDropDown(kIncExpKinds, SelAcct->Items());
  LoadCategoryDropDown(SelTrans->Items(), false);
  LoadPersonDropDown(PersonTypes::Family, SelPerson->Items());
  SelPerson->InsertNoneEntry();
  LoadPersonDropDown(PersonTypes::Family, SelPersonXfer->Items());
  SelPersonXfer->InsertNoneEntry();
  LoadAcctDropDown(kXferKinds, SelOutAcct->Items());
  LoadAcctDropDown(kXferKinds, SelInAcct->Items());
  LoadAcctDropDown(kFundAcctKinds, SelFundAccount->Items());
  for (TKVDropDownList *list : {SelAcct, SelTrans, SelFundAccount})
    ChooseFirst(list);
  SelPerson->SetKey(0);
  SelPersonXfer->SetKey(0);
  FundAccountChosen();
}

// Reloads the fund and cash account lists for the chosen fund account and keeps the earlier
// choices where the new lists still hold them. Anything that sets SelFundAccount by code must call
// this before setting the other two keys.
void TPlanDlg::FundAccountChosen()
{
  const int acct = SelFundAccount->Key();
  int currency = acct > 0 ? TransDlg::TTransDlgFm::AcctCurrency(acct, true) : 0;
  // A failed lookup becomes 0, and with 0 the cash accounts are loaded without a currency filter.
  if (currency < 0)
    currency = 0;
  // Read before the reload, to be looked up in the new lists. If fund 12 is no longer listed its
  // key becomes 0 and the first fund is chosen instead; a cash account that is gone falls back to
  // the none entry.
  const int fund = SelFund->Key(), cash = SelFinAccount->Key();
  LoadFundDropDown(currency, SelFund->Items());
  LoadAcctDropDown(kFundCashKinds, SelFinAccount->Items(), 3, currency > 0 ? QList<int>{currency} : QList<int>{});
  SelFinAccount->InsertNoneEntry();
  SelFund->SetKey(SelFund->Items().IndexOfKey(fund) >= 0 ? fund : 0);
  SelFinAccount->SetKey(SelFinAccount->Items().IndexOfKey(cash) >= 0 ? cash : 0);
  if (SelFund->Key() <= 0)
    ChooseFirst(SelFund);
}

// checkedId is -1 while no button is checked; qMax turns that into 0, the id of RdNo.
int TPlanDlg::Kind() const { return qMax(0, m_kinds->checkedId()); }

void TPlanDlg::SetKind(int kind)
{
  if (QAbstractButton *radio = m_kinds->button(kind))
    radio->setChecked(true);
  ApplyEnabling();
}

// Brings the page, the automatic box and the schedule buttons into line with the chosen kind. It
// can run repeatedly, as it works from the buttons' present state alone.
void TPlanDlg::ApplyEnabling()
{
  const int kind = Kind();
  PageInc->setEnabled(kind != pkNone);
  // A fund purchase cannot be automatic. The box is cleared as well as disabled, because WritePlan
  // stores its check mark without asking whether it is enabled.
  const bool automatic = kind == pkIncExp || kind == pkXfer;
  chkAutoExecute->setEnabled(automatic);
  if (!automatic)
    chkAutoExecute->setChecked(false);
  if (kind != pkNone)
    PageInc->setCurrentIndex(kind - 1);
  // Makes sure one of the two schedule buttons is checked, with the one-time plan as the fallback.
  if (!Rd2->isChecked())
    Rd1->setChecked(true);
}

void TPlanDlg::ResetForNew(const QDate &start)
{
  // WritePlan loads a stored plan only for an id above 0, so -1 makes the save create a new one.
  m_planID = -1;
  LoadLists();
  edName->clear();
  dpkDate->setDate(start);
  Rd2->setChecked(true);
  edFreq->setText(QStringLiteral("1"));
  cbFreq->setCurrentIndex(ItemOfCyc(CycMonth));
  edTimes->setText(QString::number(kDefaultTimes));
  edAttention->setValue(kDefaultAhead);
  for (TKVCalcuEdit *edit : {edAmount, edAmountXfer, edAmtFund})
    edit->SetValue(0);
  chkAutoExecute->setChecked(true);
  SetKind(pkNone);
  // SetKind leaves the current tab alone when there is no transaction, so the first page is
  // brought forward here.
  PageInc->setCurrentIndex(0);
}

void TPlanDlg::ShowCommon(const TSchedule &plan)
{
  edName->setText(plan.Describe);
  dpkDate->setDate(plan.BeginDate);
  if (plan.Cyc == CycOnce) {
    Rd1->setChecked(true);
  } else {
    Rd2->setChecked(true);
    cbFreq->setCurrentIndex(ItemOfCyc(plan.Cyc));
  }
  // FillCommon stores a one-time plan with frequency 0. Showing 1 gives the field a valid value
  // should the user switch the plan to repeating.
  edFreq->setText(QString::number(qMax(1, plan.Frequency)));
  // A stored count above 9999 would be refused by ValidateInput, so it is shown, and on saving
  // written back, as 9999.
  edTimes->setText(QString::number(qMin(plan.RepeatTimes, kDefaultTimes)));
  edAttention->setValue(plan.AheadDays);
}

// Shows a stored transaction on the page of its kind. Both the class and the type number must fit;
// for anything else the kind stays as LoadPlan set it, without a transaction.
void TPlanDlg::ShowTransaction(const TStdTransaction &trans)
{
  const int type = trans.TransType();
  if (const auto *incExp = dynamic_cast<const TIncExp *>(&trans); incExp && (type == 1 || type == 2)) {
    SetKind(pkIncExp);
    SelTrans->SetKey(incExp->GetCategory());
    SelPerson->SetKey(incExp->PersonID);
    // The field takes amounts above 0 only, so the sign of a stored amount is dropped.
    edAmount->SetValue(incExp->GetAmount().Abs().ToDouble());
    SelAcct->SetKey(incExp->AcctID);
  } else if (const auto *xfer = dynamic_cast<const TXfer *>(&trans); xfer && type == TTT_CashXfer) {
    SetKind(pkXfer);
    SelOutAcct->SetKey(xfer->GetFromAcct());
    SelInAcct->SetKey(xfer->GetToAcct());
    SelPersonXfer->SetKey(xfer->PersonID);
    edAmountXfer->SetValue(xfer->GetAmount().ToDouble());
  } else if (const auto *buy = dynamic_cast<const TStockTrans *>(&trans); buy && type == TTT_FundBuy) {
    SetKind(pkFund);
    SelFundAccount->SetKey(buy->SecuAcct);
    // Has to stand between the fund account and the two keys below: it reloads their lists for
    // this account's currency, and keys set earlier would be looked up in the wrong lists.
    FundAccountChosen();
    SelFinAccount->SetKey(buy->CashAcct);
    SelFund->SetKey(buy->SecurityID);
    edAmtFund->SetValue(buy->GetMoney().ToDouble());
  }
}

// Fills the dialog from a stored plan; on false the dialog must not be shown. The lists are loaded
// first, so that the keys set later find their entries.
bool TPlanDlg::LoadPlan(int planID)
{
  LoadLists();
  TPlanTrans plan;
  if (!plan.Load(planID) || (plan.Type != ScheduleRemind && plan.Type != SchedulePlan)) {
    TErrProcess::LogText(QStringLiteral("读取失败"));
    ShowMsg(QStringLiteral("计划读取失败，不能修改。"), PlanCaption(), MB::ICONWARNING);
    return false;
  }
  m_planID = planID;
  ShowCommon(plan);
  // The starting state, which a reminder keeps; ShowTransaction replaces it when there is a
  // planned transaction.
  SetKind(pkNone);
  if (plan.Type == SchedulePlan && plan.Transaction())
    ShowTransaction(*plan.Transaction());
  // Comes after the kind is set, since ApplyEnabling decides whether the box may be checked, and
  // before ShowReadOnly, since disabling the group makes isEnabled false and would hide a finished
  // plan's automatic mark.
  chkAutoExecute->setChecked(plan.AutoExecute && chkAutoExecute->isEnabled());
  if (plan.IsFinished())
    ShowReadOnly();
  return true;
}

void TPlanDlg::ShowReadOnly()
{
  btnSave->hide();
  btnClose->setText(QStringLiteral("关闭"));
  edName->setEnabled(false);
  gbSchedule->setEnabled(false);
  gbTrans->setEnabled(false);
}

// Checks the fields from top to bottom and stops at the first refusal, which names the field
// concerned. False means nothing may be written.
bool TPlanDlg::ValidateInput()
{
  const QString name = edName->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入计划名称"), edName);
  if (TSchedule::DescribeExists(name, m_planID))
    return Refuse(QStringLiteral("该计划名已存在，请重新输入"), edName);
  const QDate start = dpkDate->date();
  // Both limits are themselves refused: the first date accepted is 1900-01-02, the last
  // 2999-12-30.
  if (!start.isValid() || start <= QDate(1900, 1, 1) || start >= QDate(2999, 12, 31))
    return Refuse(QStringLiteral("请输入正确的日期格式"), dpkDate);
  // A one-time plan skips these checks, because FillCommon does not read the repeat fields for it.
  if (Rd2->isChecked()) {
    const int freq = NumberOf(edFreq);
    if (freq < 1 || freq > TSchedule::MaxFrequency)
      return Refuse(QStringLiteral("请输入正确的频率"), edFreq);
    const int times = NumberOf(edTimes);
    // An empty field or 0 asks for a count. Other bad input gets the second message: letters,
    // which NumberOf turns into -1, a negative number or 10000.
    if (edTimes->text().trimmed().isEmpty() || times == 0)
      return Refuse(QStringLiteral("请输入你执行计划的次数"), edTimes);
    if (times < 1 || times > kDefaultTimes)
      return Refuse(QStringLiteral("请输入正确的发生次数"), edTimes);
  }
  if (!ValidateTransaction())
    return false;
  // Asked last, when everything else has been accepted. A start date of today does not ask, and
  // answering no returns to the open dialog.
  if (Kind() != pkNone && chkAutoExecute->isChecked() && start < Clock::Today()) {
    const QString question =
      QStringLiteral("该计划的执行日期早于当前日期，可能会自动插入多条交易记录\r您是否确定保存？");
    if (Prompt::Ask({question, PlanCaption(), MB::YESNO | MB::ICONQUESTION}) != ID::YES)
      return false;
  }
  return true;
}

// Checks only the page of the chosen kind; what was left on the other pages is neither checked nor
// saved.
bool TPlanDlg::ValidateTransaction()
{
  switch (Kind()) {
  case pkIncExp:
    if (SelAcct->Key() <= 0)
      return Refuse(QStringLiteral("请选择一个资金账户"), SelAcct);
    if (SelTrans->Key() <= 0)
      return Refuse(QStringLiteral("请选择一个收支项目或转入账户"), SelTrans);
    if (AmountOf(*edAmount).Raw() <= 0)
      return Refuse(QStringLiteral("请输入大于0的金额"), edAmount);
    return true;
  case pkXfer:
    if (SelOutAcct->Key() <= 0)
      return Refuse(QStringLiteral("请选择一个资金账户"), SelOutAcct);
    if (SelInAcct->Key() <= 0)
      return Refuse(QStringLiteral("请选择一个收支项目或转入账户"), SelInAcct);
    if (SelOutAcct->Key() == SelInAcct->Key())
      return Refuse(QStringLiteral("转出转入账户不能相同"), SelInAcct);
    // A transfer carries one amount and one currency, which FillTransaction takes from the
    // outgoing account, so both accounts must share it.
    if (TransDlg::TTransDlgFm::AcctCurrency(SelOutAcct->Key(), true)
        != TransDlg::TTransDlgFm::AcctCurrency(SelInAcct->Key(), true))
      return Refuse(QStringLiteral("转出转入账户货币不相同，不能转账"), SelInAcct);
    if (AmountOf(*edAmountXfer).Raw() <= 0)
      return Refuse(QStringLiteral("请输入大于0的金额"), edAmountXfer);
    return true;
  case pkFund: {
    if (SelFundAccount->Key() <= 0)
      return Refuse(QStringLiteral("请选择一个基金账户"), SelFundAccount);
    // The cash account of a fund purchase is optional. When one is chosen, the currencies are
    // compared only if both are known, that is above 0.
    if (SelFinAccount->Key() > 0) {
      const int fundCurrency = TransDlg::TTransDlgFm::AcctCurrency(SelFundAccount->Key(), true);
      const int cashCurrency = TransDlg::TTransDlgFm::AcctCurrency(SelFinAccount->Key(), true);
      if (fundCurrency > 0 && cashCurrency > 0 && fundCurrency != cashCurrency)
        return Refuse(QStringLiteral("账户的币种不一样，不能保存"), SelFinAccount);
    }
    if (SelFund->Key() <= 0)
      return Refuse(QStringLiteral("请选择一种基金"), SelFund);
    if (AmountOf(*edAmtFund).Raw() <= 0)
      return Refuse(QStringLiteral("请输入大于0的金额"), edAmtFund);
    return true;
  }
  default:
    return true;
  }
}

// Copies the fields into the plan. It expects ValidateInput to have passed, because NumberOf would
// otherwise put -1 into the frequency or the count.
void TPlanDlg::FillCommon(TSchedule &plan) const
{
  plan.Describe = edName->text().trimmed();
  plan.BeginDate = dpkDate->date();
  plan.AheadDays = edAttention->value();
  if (Rd1->isChecked()) {
    plan.Frequency = 0;
    plan.SetCyc(CycOnce);
  } else {
    // An empty choice in the combo box has index -1; qBound keeps the index inside the four
    // entries of kCycOfItem.
    plan.SetCyc(kCycOfItem[qBound(0, cbFreq->currentIndex(), 3)]);
    plan.Frequency = NumberOf(edFreq);
    plan.RepeatTimes = NumberOf(edTimes);
  }
}

// Creates the transaction for the chosen kind inside the plan, dates it to the plan's start and
// fills it from that kind's page. A person or cash account not chosen is stored as 0.
void TPlanDlg::FillTransaction(TPlanTrans &plan) const
{
  const QDate start = dpkDate->date();
  switch (Kind()) {
  case pkIncExp: {
    auto *incExp = dynamic_cast<TIncExp *>(plan.CreateTransaction(1));
    if (!incExp)
      return;
    incExp->SetTransDate(start);
    incExp->SetCategory(SelTrans->Key());
    incExp->SetAccount(SelAcct->Key());
    incExp->PersonID = qMax(0, SelPerson->Key());
    incExp->SetAmount(AmountOf(*edAmount));
    break;
  }
  case pkXfer: {
    auto *xfer = dynamic_cast<TXfer *>(plan.CreateTransaction(TTT_CashXfer));
    if (!xfer)
      return;
    xfer->SetTransDate(start);
    xfer->SetFromAcct(SelOutAcct->Key());
    xfer->SetToAcct(SelInAcct->Key());
    xfer->SetCurrency(qMax(0, TransDlg::TTransDlgFm::AcctCurrency(SelOutAcct->Key(), true)));
    xfer->PersonID = qMax(0, SelPersonXfer->Key());
    xfer->SetAmount(AmountOf(*edAmountXfer));
    break;
  }
  case pkFund: {
    auto *buy = dynamic_cast<TStockTrans *>(plan.CreateTransaction(TTT_FundBuy));
    if (!buy)
      return;
    buy->SetTransDate(start);
    buy->SetAccount(SelFundAccount->Key());
    buy->SecurityID = SelFund->Key();
    buy->CashAcct = qMax(0, SelFinAccount->Key());
    // How many units the money will buy is not known in advance, so the purchase is planned at a
    // price of 1: an amount of 500 gives quantity 500 and money 500.
    buy->Price = 1;
    const Money amount = AmountOf(*edAmtFund);
    buy->SetQuantity(amount);
    buy->SetMoney(amount);
    break;
  }
  default:
    break;
  }
}

// Returns the id of the saved plan, or 0 on failure. An existing plan is loaded before the fields
// go in, so that values the dialog does not show, such as the number of times executed, survive
// the save.
int TPlanDlg::WritePlan()
{
  // Clears any reason left from earlier, so that the one SavePlan shows belongs to this attempt.
  Refusal::Clear();
  if (Kind() == pkNone) {
    // A plan whose transaction is set to "无" keeps no planned transaction.
    TPlanTrans plan;
    if (m_planID > 0 && !plan.Load(m_planID))
      return 0;
    plan.AutoExecute = false;
    FillCommon(plan);
    return plan.SaveAsReminder() ? plan.ID : 0;
  }
  TPlanTrans plan;
  if (m_planID > 0 && !plan.Load(m_planID))
    return 0;
  plan.Type = SchedulePlan;
  FillCommon(plan);
  FillTransaction(plan);
  plan.AutoExecute = chkAutoExecute->isChecked();
  return plan.Save() ? plan.ID : 0;
}

bool TPlanDlg::SavePlan()
{
  if (!ValidateInput())
    return false;
  const int id = WritePlan();
  if (id <= 0) {
    const QString why = Refusal::Why();
    return Refuse(QStringLiteral("保存失败") + (why.isEmpty() ? QString() : QStringLiteral("：") + why));
  }
  m_saved = true;
  m_savedID = id;
  // The dialog now stands for a stored plan; another save from it would update that plan instead
  // of adding a second one.
  m_planID = id;
  return true;
}

namespace {
// Runs a filled dialog; after a save the plan is caught up and today's snooze of the
// reminders lifted when the plan starts by today.
int RunPlanDialog(TPlanDlg &dlg, int cancelled)
{
  // The value returned for a cancelled dialog is the caller's choice: -1 for a new plan, 0 for an
  // edited one.
  if (dlg.exec() != QDialog::Accepted || !dlg.Saved())
    return cancelled;
  const int id = dlg.SavedPlanID();
  // The dialog object outlives exec, so its kind and date can still be read here. The catch-up
  // works from the id and loads the plan afresh.
  RunPlanCatchUp(id, dlg.Kind() != TPlanDlg::pkNone);
  if (dlg.dpkDate->date() <= Clock::Today())
    if (TReminder *reminder = Reminder())
      reminder->SetSnoozeToday(false);
  return id;
}
}  // namespace

int TPlanDlg::NewPlan() { return NewPlanOnDate(Clock::Today()); }

int TPlanDlg::NewPlanOnDate(const QDate &start)
{
  TPlanDlg dlg;
  dlg.ResetForNew(start);
  return RunPlanDialog(dlg, -1);
}

// Returns the plan's id after a save, and 0 both when the plan cannot be loaded and when the user
// cancels.
int TPlanDlg::EditPlan(int planID)
{
  TPlanDlg dlg;
  if (!dlg.LoadPlan(planID))
    return 0;
  return RunPlanDialog(dlg, 0);
}
