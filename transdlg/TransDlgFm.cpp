/*
 * Provides the common form of all entry dialogs and the table that creates them by transaction
 * type. The static functions prepare a dialog, then RunDialog calls ExecuteDialog, which loads the
 * lists, shows a given entry or makes a blank one, and runs the window. A save click validates,
 * copies the fields into Transaction and saves it, with TransID carrying the entry's key between
 * saves. Derived dialogs declare their amount fields in a table that drives showing, clearing,
 * checking and filling. Results are 1 for saved, 2 for closed otherwise and -1 for failure.
 */
#include "TransDlgFm.h"
#include "sdUtils.h"

#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "ErrProcess.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "Refusal.h"
#include "Schedule.h"
#include "StdAcct.h"
#include "Themes.h"
#include "TransBase.h"
#include "TransDlgRegistry.h"
#include "TradeValues.h"
#include "TransObject.h"
#include "AcctObjBalance.h"
#include "sdObject.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <map>

namespace TransDlg {

namespace {
// A function-local static is built on first use, so registration works even if it runs during
// static initialization.
std::map<int, TTransDlgCreator> &Creators()
{
  static std::map<int, TTransDlgCreator> creators;
  return creators;
}

// Runs a dialog made for an entry function; it is freed when this returns.
int RunDialog(TTransDlgFm &dlg, TStdTransaction *trans)
{
  // No exception leaves the entry functions: a failure while loading, showing or running is logged
  // and becomes -1.
  try {
    return dlg.ExecuteDialog(trans);
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TTransDlgFm.ExecuteDialog"));
    return -1;
  }
}

constexpr char PlanPrefix[] = "收支计划-";
constexpr char ExecutePlanPrefix[] = "执行收支计划-";
}  // namespace

void RegisterTransDialog(int transType, TTransDlgCreator creator)
{
  // A type outside 0 to TransTypeCount - 1 is dropped silently.
  if (transType < 0 || transType >= TransTypeCount)
    return;
  Creators()[transType] = std::move(creator);
  // The same launcher is registered for every type; it passes the type on, and NewTransaction
  // finds the creator by it.
  TransDlgs::Register(transType, [](int type, int acct, int extra, int mode) {
    return TTransDlgFm::NewTransaction(type, acct, extra, mode);
  });
}

std::unique_ptr<TTransDlgFm> CreateTransDialog(int transType)
{
  // find is used rather than operator[], which would insert an empty creator for an unknown type.
  const auto it = Creators().find(transType);
  if (it == Creators().end() || !it->second)
    return nullptr;
  return std::unique_ptr<TTransDlgFm>(it->second());
}

// ---- the form ----------------------------------------------------------------------------

TTransDlgFm::TTransDlgFm(QWidget *parent)
  : TDialogForm(parent)
{
  // The date row is added here, but the description widgets are only created. A derived
  // constructor adds its own rows first and then calls AddDescriptionRow, which puts the
  // description below them.
  RzPanel1 = new QWidget(pnlDlgClient);
  RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
  RzPanel1->setAutoFillBackground(true);
  m_input = new QGridLayout(RzPanel1);
  m_input->setContentsMargins(12, 12, 12, 12);
  m_input->setHorizontalSpacing(10);
  m_input->setVerticalSpacing(8);
  m_input->setColumnStretch(1, 1);

  lbdate = new QLabel(QStringLiteral("日期"), RzPanel1);
  edTransDate = new TKVDatetimePicker(RzPanel1);
  edTransDate->setObjectName(QStringLiteral("edTransDate"));
  AddInputRow(lbdate, edTransDate);

  lbDescription = new QLabel(QStringLiteral("说明"), RzPanel1);
  edDescription = new QLineEdit(RzPanel1);
  edDescription->setObjectName(QStringLiteral("edDescription"));
  edDescription->setMaxLength(TStdTransaction().DescriptionMax);

  btnSaveNew = new QPushButton(QStringLiteral("保存并新添"), pnlDlgClient);
  btnSaveExit = new QPushButton(QStringLiteral("保存并退出"), pnlDlgClient);
  btnCancel = new QPushButton(QStringLiteral("取消"), pnlDlgClient);
  btnSaveNew->setObjectName(QStringLiteral("btnSaveNew"));
  btnSaveExit->setObjectName(QStringLiteral("btnSaveExit"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Without this, Qt would make whichever button has the focus the default one, and Enter would no
  // longer mean btnSaveExit.
  for (QPushButton *b : {btnSaveNew, btnSaveExit, btnCancel})
    b->setAutoDefault(false);
  btnSaveExit->setDefault(true);
  SetButtonKind(btnSaveNew, TDlgButton::SaveNew);
  SetButtonKind(btnSaveExit, TDlgButton::Save);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  connect(btnSaveNew, &QPushButton::clicked, this, [this] { btnSaveNewClick(); });
  connect(btnSaveExit, &QPushButton::clicked, this, [this] { btnSaveExitClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
  LayoutButtons();
}

TTransDlgFm::~TTransDlgFm() = default;

void TTransDlgFm::LayoutButtons()
{
  auto *row = new QHBoxLayout;
  row->setContentsMargins(15, 15, 15, 15);
  row->setSpacing(12);
  row->addWidget(RzPanel1, 1);
  auto *column = new QVBoxLayout;
  column->setSpacing(15);
  // A wide input panel must not squeeze the captions beside their pictures.
  for (QPushButton *b : {btnSaveNew, btnSaveExit, btnCancel}) {
    b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 48);
    column->addWidget(b);
  }
  column->addStretch(1);
  row->addLayout(column);
  ClientLayout()->addLayout(row);
}

void TTransDlgFm::AddInputRow(QLabel *label, QWidget *field)
{
  // A new row goes below the existing ones, so the order of calls is the order on screen. An empty
  // grid already counts one row, so the first call fills row 1 and leaves row 0 empty.
  const int r = m_input->rowCount();
  label->setBuddy(field);
  m_input->addWidget(label, r, 0);
  m_input->addWidget(field, r, 1);
}

void TTransDlgFm::AddInputRow(const QString &caption, QWidget *field)
{
  AddInputRow(new QLabel(caption, RzPanel1), field);
}

void TTransDlgFm::AddDescriptionRow(QWidget *descriptionField)
{
  AddInputRow(lbDescription, descriptionField ? descriptionField : edDescription);
  // AddInputRow made the whole field widget the buddy; when a container was passed, the caption's
  // shortcut must still lead to the line edit.
  lbDescription->setBuddy(edDescription);
}

void TTransDlgFm::ApplyTheme()
{
  TDialogForm::ApplyTheme();
  QPalette p = RzPanel1->palette();
  p.setColor(QPalette::Window, Themes::ToQColor(Themes::Scheme().Dialog.MainPanelColor));
  RzPanel1->setPalette(p);
}

namespace {
// The fields of a layout item in the order it shows them: a field that takes Tab
// itself, else those of its layout (or its children, when it has none).
void CollectFields(QLayoutItem *item, QList<QWidget *> &fields)
{
  // itemAtPosition gives null for an empty cell.
  if (!item)
    return;
  if (QWidget *w = item->widget()) {
    // A widget that spans columns is found once per cell, so it would otherwise be listed twice.
    if (fields.contains(w))
      return;
    if (w->focusPolicy() & Qt::TabFocus) {
      fields << w;
    } else if (QLayout *inner = w->layout()) {
      // A container that takes no focus is opened up. Its own fields go through the same duplicate
      // test, so a two-column box of radio buttons lists each button once. A plain label adds
      // nothing.
      for (int i = 0; i < inner->count(); ++i)
        CollectFields(inner->itemAt(i), fields);
    } else {
      for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->focusPolicy() & Qt::TabFocus && !fields.contains(child))
          fields << child;
    }
  } else if (QLayout *layout = item->layout()) {
    for (int i = 0; i < layout->count(); ++i)
      CollectFields(layout->itemAt(i), fields);
  }
}
}  // namespace

QList<QWidget *> TTransDlgFm::TabChain() const
{
  QList<QWidget *> chain;
  // Walks row by row, left to right, so Tab follows the visible layout and not the order in which
  // the widgets were created; the buttons come last.
  for (int r = 0; r < m_input->rowCount(); ++r)
    for (int c = 0; c < m_input->columnCount(); ++c)
      CollectFields(m_input->itemAtPosition(r, c), chain);
  for (QPushButton *b : {btnSaveNew, btnSaveExit, btnCancel})
    chain << b;
  return chain;
}

void TTransDlgFm::ChainTabOrder()
{
  const QList<QWidget *> chain = TabChain();
  for (qsizetype i = 1; i < chain.size(); ++i)
    setTabOrder(chain[i - 1], chain[i]);
  m_tabChained = true;
}

void TTransDlgFm::keyPressEvent(QKeyEvent *event)
{
  // Enter in the description clicks the current default button. The visibility test matters for a
  // planned entry, where btnSaveExit is hidden and btnSaveNew is the default.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focusWidget() == edDescription) {
    for (QPushButton *b : {btnSaveExit, btnSaveNew})
      if (b->isDefault() && b->isVisible() && b->isEnabled()) {
        event->accept();
        b->click();
        return;
      }
  }
  TDialogForm::keyPressEvent(event);
}

void TTransDlgFm::showEvent(QShowEvent *event)
{
  // Chained on first show, when the derived constructors have added all their rows.
  if (!m_tabChained)
    ChainTabOrder();
  TDialogForm::showEvent(event);
  if (edTransDate->isEnabled())
    edTransDate->setFocus();
}

// Every result other than 1 becomes 2, which keeps -1 free for failures before the window opens.
int TTransDlgFm::ShowModal() { return exec() == 1 ? 1 : 2; }

void TTransDlgFm::AdoptTransaction(std::unique_ptr<TStdTransaction> trans)
{
  // Transaction points into m_owned here. For an edited entry it points to the caller's object
  // instead, which must outlive the dialog.
  m_owned = std::move(trans);
  Transaction = m_owned.get();
}

void TTransDlgFm::ResetForNew()
{
  // Key 0 makes the next save a new entry even if a stored one was being edited. The date is left
  // alone, so a series of entries keeps it.
  TransID = 0;
  edDescription->clear();
  edTransDate->setFocus();
}

int TTransDlgFm::ExecuteDialog(TStdTransaction *trans)
{
  // The lists come first, so that ShowTransaction can choose among their rows.
  LoadLists(trans);
  if (trans) {
    Transaction = trans;
    if (!ShowTransaction(*trans))
      return -1;
  } else {
    AdoptTransaction(MakeTransaction());
    ResetForNew();
  }
  return ShowModal();
}

bool TTransDlgFm::ValidateInput()
{
  const QDate d = edTransDate->date();
  // Both limits are excluded: the accepted dates run from 1899-12-31 to 2999-12-31.
  if (!d.isValid() || d <= QDate(1899, 12, 30) || d >= QDate(3000, 1, 1))
    return Refuse(QString::fromUtf8(DateRefusedText), edTransDate);
  return true;
}

bool TTransDlgFm::CheckAmount(TKVCalcuEdit *edit, Money &amount)
{
  if (!DialogFields::ReadAmount(*edit, amount))
    return Refuse(QString::fromUtf8(AmountTooLargeText), edit);
  return true;
}

// ---- the table of amount fields -----------------------------------------------------------

namespace {
double AtDecimals(const TKVCalcuEdit &edit, int decimals)
{
  // Rounds half away from zero: 12.3456 at 3 decimals is scaled to 12345.6, rounded to 12346 and
  // returned as 12.346.
  const double scale = std::pow(10.0, decimals);
  return std::round(edit.Value() * scale) / scale;
}
}  // namespace

// The order of declaration is the order of checking, so the first refused field is the one
// reported.
void TTransDlgFm::DeclareField(TEntryField field) { m_fields.push_back(std::move(field)); }

TFieldValue TTransDlgFm::FieldValue(const TEntryField &field) const
{
  TFieldValue v;
  v.Value = AtDecimals(*field.Edit, field.Decimals);
  // AsTyped takes the amount from the edit itself; otherwise it comes from the value already
  // rounded to the field's decimals.
  v.Amount = field.AsTyped ? DialogFields::AmountOf(*field.Edit) : Money::FromDouble(v.Value);
  return v;
}

void TTransDlgFm::AddFieldRows(std::initializer_list<TKVCalcuEdit *> edits)
{
  for (TKVCalcuEdit *edit : edits) {
    const auto field =
      std::find_if(m_fields.begin(), m_fields.end(), [edit](const TEntryField &f) { return f.Edit == edit; });
    // An edit must be declared before its row is added, since the caption comes from the
    // declaration; otherwise it gets no row.
    if (field == m_fields.end())
      continue;
    const QString caption = QString::fromUtf8(field->Caption);
    if (!field->Percent) {
      AddInputRow(caption, edit);
      continue;
    }
    auto *box = new QWidget(RzPanel1);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QStringLiteral("%"), box));
    AddInputRow(caption, box);
  }
}

void TTransDlgFm::ShowFields(TStdTransaction &trans)
{
  for (const TEntryField &field : m_fields)
    if (field.Get)
      field.Edit->SetValue(field.Get(trans));
}

void TTransDlgFm::ClearFields()
{
  for (const TEntryField &field : m_fields)
    if (!field.KeptForNew)
      field.Edit->SetValue(0);
}

bool TTransDlgFm::CheckFields()
{
  bool derivedCurrent = false;
  for (const TEntryField &field : m_fields) {
    TKVCalcuEdit *edit = field.Edit;
    // DerivedCurrent runs at most once per check, just before the first derived field. The fields
    // declared earlier, such as price and quantity, have passed by then, so a recomputation uses
    // accepted values and its result is checked below.
    if (field.Derived && !derivedCurrent) {
      if (!DerivedCurrent())
        return false;
      derivedCurrent = true;
    }
    if (field.Empty && edit->text().trimmed().isEmpty())
      return RefuseField(QString::fromUtf8(field.Empty), edit);
    Money typed;
    // The size limit is tested before the value is judged; typed is only needed for the call.
    if ((field.Kind == TFieldKind::Amount || field.Kind == TFieldKind::Quantity) && !CheckAmount(edit, typed))
      return false;
    const TFieldValue v = FieldValue(field);
    // The rules judge the same value that FillFields will store: with AsTyped the amount,
    // otherwise the rounded one. A typed 0.0004 at 3 decimals becomes 0 and fails the Positive
    // rule.
    const double value = field.AsTyped ? v.Amount.ToDouble() : v.Value;
    const bool refused = (field.Rule == TFieldRule::Positive && value <= 0)
                         || (field.Rule == TFieldRule::NotNegative && value < 0)
                         || (field.Rule == TFieldRule::NotZero && value == 0);
    if (refused)
      return RefuseField(QString::fromUtf8(field.Refused), edit);
    // A Max of 0 or less means no upper limit; a value equal to Max passes.
    if (field.Max > 0 && value > field.Max)
      return RefuseField(QString::fromUtf8(field.OutOfRange), edit);
  }
  return true;
}

void TTransDlgFm::FillFields(TStdTransaction &trans)
{
  for (const TEntryField &field : m_fields)
    if (field.Set)
      field.Set(trans, FieldValue(field));
}

Money TTransDlgFm::HeldBeforeEntry(int acct, int obj) const
{
  Money held;
  if (TAcctObjBalance *cache = AcctObjBalance())
    if (const TAcctObjBalanceItem *item = cache->FindItem(acct, obj))
      held = item->LastSum;
  // Only the book's own rows are in the balance.
  TTransStatementList stored;
  // The balance already contains the entry being edited, so its own rows are taken back out. With
  // a balance of 100 and a stored row of -30, the result is 100 + 30 = 130. A new entry has
  // TransID 0 and skips this.
  if (TransID > 0 && Transaction && Transaction->IsBookStore() && Transaction->LoadStatements(TransID, stored))
    for (int i = 0; i < stored.Count(); ++i)
      if (const TStatement row = stored.Get(i); row.AcctID == acct && row.TransObjectID == obj)
        held -= row.Amount;
  return held;
}

bool TTransDlgFm::ConfirmWithinHolding(Money held, Money quantity, const QString &acctName, const QString &objName,
                                       int decimals, QWidget *field)
{
  // Taking out exactly what is held passes without a question.
  if (quantity <= held)
    return true;
  if (AskYesNo(TradeValues::BeyondHoldingQuestion(acctName, objName, held, quantity, decimals)))
    return true;
  if (field)
    field->setFocus();
  return false;
}

int TTransDlgFm::SaveTransaction(TStdTransaction &trans)
{
  // These common values are set before FillTransaction, so a dialog's own filling can rely on them
  // or replace them. TransID decides between a new entry (0) and the stored one.
  trans.SetStore(Mode);
  trans.SetTransDate(edTransDate->date());
  trans.Description = edDescription->text();
  trans.ID = TransID;
  bool filled = false;
  try {
    filled = FillTransaction();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TTransDlgFm.FillTransaction"));
    Refuse(QString::fromUtf8(FillFailedText));
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TTransDlgFm.FillTransaction"));
    Refuse(QString::fromUtf8(FillFailedText));
  }
  if (!filled)
    return -1;
  // Cleared right before saving, so that a reason read afterwards belongs to this save and not to
  // an earlier one.
  Refusal::Clear();
  const bool saved = Guarded("TTransDlgFm.SaveTransaction", [&] { return SaveModel(trans); });
  // Keeping the new key makes a further save of the same entry go to that entry; ResetForNew sets
  // it back to 0.
  if (saved)
    TransID = trans.ID;
  // Runs after a failed save too, and before any message is shown.
  AfterSave(saved);
  if (!saved) {
    // The object keeps what was typed; only its key goes back to the one it had.
    trans.ID = TransID;
    // A value the book refuses is named; other failures are in the error log.
    const QString why = Refusal::Last();
    Refuse(why.isEmpty() ? QString::fromUtf8(SaveRefusedText) : QString::fromUtf8(SaveRefusedReasonText) + why);
    return -1;
  }
  return 0;
}

bool TTransDlgFm::SaveModel(TStdTransaction &trans) { return trans.Save(); }

void TTransDlgFm::btnSaveExitClick()
{
  if (!ValidateInput() || !Transaction)
    return;
  // The window closes only on success; after a refusal it stays open with the input.
  if (SaveTransaction(*Transaction) == 0)
    done(1);
}

void TTransDlgFm::btnSaveNewClick()
{
  if (!ValidateInput() || !Transaction)
    return;
  if (SaveTransaction(*Transaction) != 0)
    return;
  RefreshCurrentChild();
  // A planned entry is booked once per run, so the dialog closes instead of offering a blank
  // entry.
  if (PlanTrans) {
    done(1);
    return;
  }
  ResetForNew();
}

void TTransDlgFm::PrimeCaption()
{
  if (Mode == 2)
    setWindowTitle(QString::fromUtf8(PlanPrefix) + windowTitle());
}

// ---- class functions -----------------------------------------------------------------------

int TTransDlgFm::NewTransaction(int transType, int acctID, int extra, int mode)
{
  std::unique_ptr<TTransDlgFm> dlg = CreateTransDialog(transType);
  if (!dlg)
    return -1;
  // Everything is set before RunDialog, because that call loads the lists and does not return
  // until the window is closed.
  dlg->TransID = 0;
  dlg->Mode = mode;
  dlg->edTransDate->setDate(Clock::Today());
  dlg->AcctID = acctID;
  dlg->Extra = extra;
  dlg->PrimeCaption();
  dlg->OwnsTransaction = true;
  dlg->PlanTrans = nullptr;
  return RunDialog(*dlg, nullptr);
}

namespace {
int EditLoaded(std::unique_ptr<TStdTransaction> trans, int transID, int mode)
{
  // Also covers a failed load, since both edit functions pass their result straight in. trans is a
  // parameter and dlg a local, so the dialog is destroyed before the entry it points to.
  if (!trans)
    return -1;
  std::unique_ptr<TTransDlgFm> dlg = CreateTransDialog(trans->TransType());
  if (!dlg)
    return -1;
  dlg->TransID = transID;
  dlg->Mode = mode;
  dlg->edTransDate->setDate(trans->TransDate());
  dlg->edDescription->setText(trans->Description);
  if (mode == 2)
    dlg->setWindowTitle(QString::fromUtf8(PlanPrefix) + dlg->windowTitle());
  dlg->PlanTrans = nullptr;
  return RunDialog(*dlg, trans.get());
}
}  // namespace

int TTransDlgFm::EditTransaction(int transID, int mode)
{
  return EditLoaded(TStdTransaction::LoadTransaction(transID, mode), transID, mode);
}

int TTransDlgFm::EditTransactionOfAcct(int transID, int transType, int acctID, int mode)
{
  return EditLoaded(TStdTransaction::LoadTransactionForAcct(transID, mode, transType, acctID), transID, mode);
}

int TTransDlgFm::ExecutePlannedTransaction(int planID)
{
  TPlanTrans plan;
  if (!plan.Load(planID)) {
    TErrProcess::LogText(QStringLiteral("读取失败"));
    return -1;
  }
  // Uses the transaction the plan already holds, and loads it only when there is none.
  TStdTransaction *trans = plan.Transaction() ? plan.Transaction() : plan.LoadTransaction();
  if (!trans)
    return -1;
  std::unique_ptr<TTransDlgFm> dlg = CreateTransDialog(trans->TransType());
  if (!dlg)
    return -1;
  const int type = trans->TransType();
  // Key 0 and mode 0 make the save create a new book entry from the plan's values, leaving the
  // plan's own key out of it.
  dlg->TransID = 0;
  dlg->Mode = 0;
  dlg->edTransDate->setDate(plan.GetNextDate());
  dlg->edDescription->setText(trans->Description);
  // plan is declared before dlg and therefore outlives it, which keeps this pointer valid.
  dlg->PlanTrans = &plan;
  dlg->setWindowTitle(QString::fromUtf8(ExecutePlanPrefix) + dlg->windowTitle());
  dlg->btnSaveNew->setText(QStringLiteral("立即入账"));
  SetButtonKind(dlg->btnSaveNew, TDlgButton::None);
  // One save button remains; as btnSaveNew it goes through the PlanTrans branch of
  // btnSaveNewClick.
  dlg->btnSaveExit->hide();
  dlg->btnSaveNew->setDefault(true);
  const int result = RunDialog(*dlg, trans);
  // The two stage types are tested first, so MarkExecuted is not called for them. If marking
  // fails, the entry is already booked, so the user is told and the result stays 1.
  if (result == 1 && type != TTT_DebtStagePay && type != TTT_DebtStageWithdrawal && !plan.MarkExecuted())
    ShowMsg(QStringLiteral("交易已入账，但收支计划的执行次数没有更新。"), QString(), MB::OK | MB::ICONWARNING);
  return result;
}

bool TTransDlgFm::SameAcctCurrency(const TKVDropDownList *list1, const TKVDropDownList *list2)
{
  // Without a chosen second account there is nothing to compare.
  if (!list2 || list2->Key() <= 0)
    return true;
  const int c1 = AcctCurrency(list1 ? list1->Key() : 0, false);
  const int c2 = AcctCurrency(list2->Key(), false);
  // A currency of 0 matches any other: 0 and 2 pass, 1 and 2 do not.
  return c1 == 0 || c2 == 0 || c1 == c2;
}

int TTransDlgFm::AcctCurrency(int acctID, bool anyKind)
{
  std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(acctID);
  // -1 means the account could not be obtained, as opposed to 0 for an account of type 12 when
  // anyKind is false.
  if (!acct)
    return -1;
  if (acct->AcctType == 12 && !anyKind)
    return 0;
  return acct->CurrType;
}

int TTransDlgFm::SecurityAcctMarket(int acctID)
{
  TSecurityAcct acct;
  // 0 stands for no market: no account chosen, or one that could not be loaded.
  if (acctID <= 0 || !acct.Load(acctID))
    return 0;
  return acct.SecuAcctType == smOther ? 11 : int(acct.SecuAcctType);
}

double TTransDlgFm::FundFeeRate(int fundID, bool subscription)
{
  TOpenFundObj fund;
  if (fundID <= 0 || !fund.Load(fundID)) {
    // The 0 returned here looks like a rate of zero, so this message is what tells the two apart.
    ShowMsg(QStringLiteral("费率读取失败"), QString(), MB::OK | MB::ICONWARNING);
    return 0;
  }
  return subscription ? fund.SGRate : fund.SHRate;
}

}  // namespace TransDlg
