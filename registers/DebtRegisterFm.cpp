/*
 * Shows one loan's bookings in an editable grid with totals below, and on an overview page its
 * terms, its state and its repayment schedule. OpenGridQuery reads the rows with their running
 * balance; the footer and the schedule reuse what that reading collected while it is still
 * current, and otherwise do without it. A typed row passes ValidateGridRow and is turned by
 * SaveGridRow into one of four transaction classes. Principal lent counts positive and principal
 * borrowed negative, and the footer shows absolute amounts under captions picked by the sign.
 */
#include "DebtRegisterFm.h"

#include "AcctObjBalance.h"
#include "AmountPanel.h"
#include "Calculator.h"
#include "DebtAttrs.h"
#include "DebtPayAheadDlgFm.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "KeyDropDown.h"
#include "LoanAcct.h"
#include "LoanScheduleModel.h"
#include "LoanTrans.h"
#include "MainCtrl.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "RateChangeDlg.h"
#include "Themes.h"
#include "TranslList.h"
#include "WindowClasses.h"
#include "sdUtils.h"

#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>

namespace {
// The four activities a grid row can be saved as. The menu also starts types such as 37, 38 and
// 51, which SaveGridRow turns down.
constexpr int LendType = 33, BorrowType = 34, PayType = 35, CollectType = 36;
const QColor ScheduleLineColor(198, 195, 198);

// The name of an activity the grid's rows may take.
QString ActivityName(int type)
{
  switch (type) {
  case LendType: return QStringLiteral("借出");
  case BorrowType: return QStringLiteral("借入");
  case PayType: return QStringLiteral("付款");
  case CollectType: return QStringLiteral("收款");
  // The empty name also means that a type is no grid activity; CellActionClick relies on that.
  default: return QString();
  }
}

// The charge of a row typed into: principal and interest together.
Money ChargeOf(const TGridRowEdit &edit)
{
  return AmountOf(edit, TRegCol::Corpus) + AmountOf(edit, TRegCol::Interest);
}

// The name of a transaction type as the book lists it.
QString BookTypeName(int type)
{
  // The book's own wording comes first, and a type absent from its list falls back to the fixed
  // name.
  TKeyStrings types;
  LoadCashTransTypes(types);
  for (const TKeyItem &item : types)
    if (item.Key == type)
      return item.Text;
  return ActivityName(type);
}

// The schedule's cells: texts right-aligned but the first two, a red payment when it
// is negative, and a thin line under every row.
class TScheduleCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    // The cell is painted first so that the line lies on top of it. Saving and restoring the
    // painter keeps the line's pen from reaching the next cell.
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(ScheduleLineColor);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

QString AcctName(int id)
{
  // With no dictionary or an id of 0 or less the name is empty and no lookup is made.
  TDicTableList *dics = DicTableList();
  return dics && id > 0 ? dics->AcctTable().NameOf(id) : QString();
}
}  // namespace

TDebtRegisterFm::TDebtRegisterFm(QWidget *parent) : TDealFm(parent)
{
  setWindowTitle(QStringLiteral("借贷款账目"));
  RunningBalance().TotalField = QStringLiteral("ISum");
  RunningBalance().TypeField = QStringLiteral("TransType");  // the repayment table's recorded rows
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::Borrow, pages, [this] { NewTransactionOfType(BorrowType); }, 0);
  AddCommand(TRegCmd::Lend, pages, [this] { NewTransactionOfType(LendType); }, 1);
  // The command has no action of its own; the menu attached to it starts the transactions.
  QToolButton *other = AddCommand(TRegCmd::OtherActs, pages, {}, 2);
  OtherMenu = AddTypeMenu(other, {{QStringLiteral("收款"), CollectType}, {QStringLiteral("付款"), PayType},
                                  {QStringLiteral("分期付款"), 37},        {QStringLiteral("分期收款"), 38},
                                  {QStringLiteral("坏账"), 51}});
  GridPersonTypes = 1 | 2;
  QList<QPair<int, QString>> actions;
  // The same four types that CellActionClick accepts, so each action offered in the cell can be
  // carried out.
  for (const int type : {BorrowType, LendType, CollectType, PayType})
    actions.append({type, ActivityName(type)});
  SetCellActions(actions);

  // Footer: the principal and the interest of the range, the principal left.
  pnlFooter->show();
  editsum->hide();
  lblAcctType = AcctTypeLabel();

  Overview->SetAttrTables(DebtAttrs::Attrs(), DebtAttrs::State());
  Overview->pnlDetail->hide();
  // Emptied before the loan's own items go in. The early repayment item is kept in a member
  // because LoadAttributesPage hides it for a loan without a plan.
  Overview->AttrMenu->clear();
  miPayAhead = Overview->AttrMenu->addAction(QStringLiteral("提前还贷"), this, [this] { PayAhead(); });
  Overview->AttrMenu->addAction(QStringLiteral("利率调整历史"), this, [this] { ShowRateHistory(); });
  Overview->AttrMenu->addSeparator();
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [] {
    if (Controller())
      TNewItems(Controller()).NewAccountOfType(akDebt, 1, true);
  });
  miDebtRights = Overview->StateMenu->addAction(QStringLiteral("查看债权债务表"), this, [] {
    if (Controller())
      Controller()->ShowChild(QString::fromLatin1(WindowClass::RptDebtRights), 0, false, 0);
  });
  // The report is opened through the controller's registry: off until it is installed.
  connect(Overview->StateMenu, &QMenu::aboutToShow, this,
          [this] { miDebtRights->setEnabled(bool(ChildForms::Find(QString::fromLatin1(WindowClass::RptDebtRights)))); });
  // The rate row opens the rate history (double click), as the menu item does.
  connect(Overview->AttrGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    // The row is recognised by its id and not by a fixed position, because rows can be hidden and
    // the others then move up.
    if (index.isValid() && DebtAttrs::Attrs().IdAt<TLoanAttr>(*Overview->AttrGrid, index.row()) == TLoanAttr::Rate)
      ShowRateHistory();
  });
  // "剩余期次" is the one state row the user changes; it is written at once.
  Overview->StateGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                       | QAbstractItemView::EditKeyPressed);
  connect(Overview->StateGrid, &TAttrGrid::Edited, this, [this](int row) { StateEdited(row); });
  BuildSchedulePanel();
}

// Null when no account is open or when it is not a loan, so callers have to test the result before
// using it.
TDebtAcct *TDebtRegisterFm::Loan() const { return dynamic_cast<TDebtAcct *>(Account()); }

void TDebtRegisterFm::ApplyTheme(int kind)
{
  TDealFm::ApplyTheme(kind);
  // The strip exists only after BuildSchedulePanel has run; a theme applied earlier stops here.
  if (!m_scheduleStrip)
    return;
  QPalette palette = m_scheduleStrip->palette();
  palette.setColor(QPalette::Window, Themes::ToQColor(Themes::Scheme().ChildForm.PanelColor));
  m_scheduleStrip->setPalette(palette);
  // A plain widget fills its background from the palette only when this is switched on.
  m_scheduleStrip->setAutoFillBackground(true);
}

void TDebtRegisterFm::PayAhead()
{
  // Edits still open in the register are settled first, so the dialog does not load a loan that is
  // about to change.
  if (!CheckPendingEdits())
    return;
  TDebtPayAheadDlgFm::ShowPayAhead(AcctID());
  // The version differs from the stamp only when the data changed in the meantime, so a cancelled
  // dialog causes no reload.
  if (DataVersion() != DataStamp)
    RefreshData();
}

void TDebtRegisterFm::ShowRateHistory()
{
  if (!CheckPendingEdits())
    return;
  TRateChangeDlg::ShowRateHistory(AcctID());
  if (DataVersion() != DataStamp)
    RefreshData();
}

// ---- transactions page -----------------------------------------------------------------------

QVector<TRegCol> TDebtRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryName, C::Interest,    C::Corpus,   C::Charge, C::CAcct, C::BalaIn, C::BalaOut,
          C::Description, C::PersonID,   C::ID,          C::TransType, C::TransName, C::XX, C::FIID};
}

// The charge is read-only because it is the sum of principal and interest; ChargeOf adds them and
// SaveGridRow writes the result into the row.
TRegColumnTable TDebtRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  // The activity: the counter account and the type; its button chooses the activity.
  return {{.Id = C::CategoryName, .Show = TRegColShow::Activity, .Width = 150, .CellButton = true, .ChoosesType = true},
          {.Id = C::Charge, .ReadOnly = true},
          {.Id = C::CAcct, .DisplayText = [](const QVariant &key) { return AcctName(key.toInt()); }},
          {.Id = C::Description, .Show = TRegColShow::ListOnly},
          {.Id = C::TransName, .Show = TRegColShow::Internal}};
}

void TDebtRegisterFm::OpenGridQuery()
{
  // Both leftovers are dropped before the query, so that after a failed opening neither the footer
  // nor the schedule uses figures of an earlier reading.
  m_listInterest.reset();
  m_stepsRead.reset();
  if (OpenListWithBalance(TRegisterList::Debt, 0, TTranslList::SQL_DebtList)) {
    // The list's column total spares the footer a separate interest query, and the stamp records
    // which account, range and data the running balance belongs to.
    m_listInterest = RunningBalance().ColumnTotal;
    m_stepsRead = CurrentReading();
  }
}

// Account, date range and data version together identify a reading. If one of them has changed,
// the stored stamp no longer matches and FillSchedule leaves the kept rows aside.
TDebtRegisterFm::TStepsRead TDebtRegisterFm::CurrentReading() const
{
  return {AcctID(), DateFilter().Begin, DateFilter().End, DataVersion()};
}

Money TDebtRegisterFm::OpeningBalance(const QDate &begin)
{
  // The loan's own principal before the range (not its linked cash account's).
  return TTranslList::BalanceBefore(AcctID(), 0, begin);
}

void TDebtRegisterFm::UpdateFooterTotals()
{
  TDealFm::UpdateFooterTotals();
  TDebtAcct *loan = Loan();
  if (!loan)
    return;
  const Money principal = RunningBalance().InTotal - RunningBalance().OutTotal;
  // The total from the list serves once: exchange takes it out and leaves the member empty, so a
  // later update of the footer asks for the interest of the range afresh and does not repeat an
  // outdated sum.
  const Money interest = m_listInterest ? *std::exchange(m_listInterest, std::nullopt)
                                        : TTranslList::DebtInterest(AcctID(), DateFilter().Begin, DateFilter().End);
  TAcctObjBalance *cache = AcctObjBalance();
  const Money balance = cache ? cache->GetAcctBalance(AcctID(), false) : Money();
  const QString currency = u'(' + CurrencyName(loan->CurrType) + u')';
  lblAcctType->setText(loan->AssetAcctID > 0 ? QStringLiteral("资产账户：") + currency + AcctName(loan->AssetAcctID)
                                             : QStringLiteral("账户类型：") + currency + QStringLiteral("借贷款"));
  // The captions carry the direction because the amounts lose their sign below: 3,000 in and 5,000
  // out make -2,000, shown as 2,000 under the caption for net income.
  SetTotalCaption(TRegTotal::In, principal >= Money() ? QStringLiteral("本期本金净支出") : QStringLiteral("本期本金净收入"));
  SetTotalCaption(TRegTotal::Out, interest >= Money() ? QStringLiteral("本期利息总支出") : QStringLiteral("本期利息总收入"));
  SetTotalCaption(TRegTotal::Difference, QString());
  SetTotalCaption(TRegTotal::Balance, balance >= Money() ? QStringLiteral("待收本金余额") : QStringLiteral("应偿本金余额"));
  ShowAmount(EditInc, principal.Abs());
  ShowAmount(EditEXp, interest.Abs());
  ShowAmount(editBaba, balance.Abs());
}

int TDebtRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  return FillAccountsOfKinds(AcctKindBit(akDebt), list);
}

QVector<TRegCol> TDebtRegisterFm::InitGridColumnInfo() const
{
  return {TRegCol::Charge, TRegCol::Interest, TRegCol::Corpus, TRegCol::CAcct, TRegCol::XX};
}

void TDebtRegisterFm::PrepareCAcctList(int currentAcct, TKeyListModel &list)
{
  // Cash, current deposit, credit card, cheque, stocks, treasury bonds, open-end funds.
  LoadAcctDropDown(AcctKinds({1, 2, 3, 4, 8, 9, 10}), list, 3, {}, currentAcct);
}

void TDebtRegisterFm::CellActionClick(QAction *item)
{
  const int row = DBGrid->currentIndex().row();
  const int type = item ? item->data().toInt() : 0;
  // Stops when there is no current row, when the type is not one the grid can take, or when the
  // row already has it, so choosing the same activity again writes nothing.
  if (row < 0 || ActivityName(type).isEmpty() || GetColumnValue(row, TRegCol::TransType).toInt() == type)
    return;
  const QString name = ActivityName(type);
  // Only the grid's row changes here; the new type reaches the book when the row goes through
  // SaveGridRow. The name goes into two columns so that both agree with the type.
  GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->TypeColumn), type);
  GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->Col(TRegCol::TransName)), name);
  GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->Col(TRegCol::CategoryName)), name);
  DBGrid->viewport()->update();
}

bool TDebtRegisterFm::ValidateGridRow(const TGridRowEdit &edit, QString &reason)
{
  const int type = ValueOf(edit, TRegCol::TransType).toInt();
  const Money charge = ChargeOf(edit), corpus = AmountOf(edit, TRegCol::Corpus),
              interest = AmountOf(edit, TRegCol::Interest);
  // The first rule that fails sets the reason, and an empty reason means the row is accepted.
  // Lending and borrowing need a sum above 0, while paying and collecting only refuse negative
  // parts, so 0 of principal with 50 of interest passes.
  if (type <= 0)
    reason = QStringLiteral("请选择交易活动！");
  else if ((type == LendType || type == BorrowType) && charge <= Money())
    reason = QStringLiteral("金额不能为零或负数！");
  else if ((type == PayType || type == CollectType) && (charge < Money() || interest < Money() || corpus < Money()))
    reason = QStringLiteral("金额或利息不能为零！");
  else
    reason = TooLargeAmountReason({charge, corpus, interest});
  return reason.isEmpty();
}

// Returns the id of the saved transaction, or -1 with a reason. The amount handed back is the
// row's signed effect on the loan's principal, not the cash that moved.
qint64 TDebtRegisterFm::SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason)
{
  const int type = ValueOf(edit, TRegCol::TransType).toInt();
  const int cash = ValueOf(edit, TRegCol::CAcct).toInt();
  std::unique_ptr<TStdTransaction> trans;
  if (type == LendType || type == BorrowType) {
    std::unique_ptr<TDebtLend> lend;
    if (type == LendType)
      lend = std::make_unique<TDebtLend>(StoreBook);
    else
      lend = std::make_unique<TDebtBorrow>(StoreBook);
    if (!edit.IsNew && !lend->Load(edit.Key.toInt()))
      lend->ID = edit.Key.toInt();  // a row of another activity becomes this one
    // Lending and borrowing move principal only: what was typed is the amount.
    const Money charge = ChargeOf(edit);
    lend->LoanAcct = AcctID();
    lend->CashAcct = cash;
    lend->SetAmount(charge);
    // Lending 1,000 takes the balance from 0 to 1,000, borrowing 1,000 takes it to -1,000.
    amount = type == LendType ? charge : -charge;
    // The row has to show what is stored: 900 typed as principal and 100 as interest become 1,000
    // of principal and no interest.
    edit.SetValue(RegColumns::Field(TRegCol::Interest), QVariant::fromValue(Money()));
    edit.SetValue(RegColumns::Field(TRegCol::Corpus), QVariant::fromValue(charge));
    trans = std::move(lend);
  } else if (type == PayType || type == CollectType) {
    std::unique_ptr<TDebtwithdrawal> pay;
    if (type == PayType)
      pay = std::make_unique<TDebtPay>(StoreBook);
    else
      pay = std::make_unique<TDebtwithdrawal>(StoreBook);
    // When no payment can be loaded under the row's key, the id is set by hand, so the row keeps
    // its identity through a change of activity.
    if (!edit.IsNew && !pay->Load(edit.Key.toInt()))
      pay->ID = edit.Key.toInt();
    const Money corpus = AmountOf(edit, TRegCol::Corpus);
    pay->LoanAcct = AcctID();
    pay->CashAcct = cash;
    pay->SetPrincipal(corpus);
    pay->SetInterest(AmountOf(edit, TRegCol::Interest));
    // Interest leaves the principal alone, so only the principal part counts: paying 200 on -1,000
    // leaves -800, and collecting 200 on 1,000 leaves 800.
    amount = type == PayType ? corpus : -corpus;
    trans = std::move(pay);
  } else {
    reason = QStringLiteral("这种活动只能在它的对话框中修改。");
    return -1;
  }
  FillRowCommon(edit, *trans);
  // The display columns below are filled only after the save has worked; a failure returns before
  // them with the reason set.
  if (!SaveRowTransaction(*trans, reason, QStringLiteral("这条记录没有记入账本（写入失败），输入的内容仍保留在这一行。")))
    return -1;
  const QString name = BookTypeName(type);
  edit.SetValue(RegColumns::Field(TRegCol::Charge), QVariant::fromValue(ChargeOf(edit)));
  edit.SetValue(RegColumns::Field(TRegCol::XX), cash);
  edit.SetValue(RegColumns::Field(TRegCol::TransName), name);
  // With a cash account the cell reads as account name, bar and activity; without one it holds the
  // activity alone.
  edit.SetValue(RegColumns::Field(TRegCol::CategoryName), cash > 0 ? AcctName(cash) + u'|' + name : name);
  return trans->ID;
}

// ---- overview page ---------------------------------------------------------------------------

void TDebtRegisterFm::BuildSchedulePanel()
{
  pnlSchedule = new TAmountPanel;
  pnlSchedule->setObjectName(QStringLiteral("pnlSchedule"));
  pnlSchedule->SetTitle(QStringLiteral("按揭还款表"));
  auto *box = new QVBoxLayout(pnlSchedule);
  box->setContentsMargins(1, 0, 1, 1);  // the panel keeps its header clear itself
  box->setSpacing(0);
  using M = TLoanScheduleModel;
  ScheduleModel = new M(this);
  tlSchedule = new QTreeView(pnlSchedule);
  tlSchedule->setObjectName(QStringLiteral("tlSchedule"));
  tlSchedule->setRootIsDecorated(false);
  tlSchedule->setUniformRowHeights(true);  // the rows are one line each: none is measured
  tlSchedule->setSelectionMode(QAbstractItemView::NoSelection);
  tlSchedule->setFocusPolicy(Qt::NoFocus);
  // No scroll bar is needed because LayoutDetailPanel makes the list as tall as all its rows.
  tlSchedule->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tlSchedule->setModel(ScheduleModel);
  tlSchedule->setColumnHidden(M::ColSort, true);
  tlSchedule->setItemDelegate(new TScheduleCellDelegate(tlSchedule));
  tlSchedule->setColumnWidth(M::ColPeriod, 50);
  tlSchedule->setColumnWidth(M::ColDate, 100);
  // Relies on the columns from ColPayment up to ColRemain being numbered without gaps; ColRemain
  // itself gets no width here.
  for (int c = M::ColPayment; c < M::ColRemain; ++c)
    tlSchedule->setColumnWidth(c, 120);
  box->addWidget(tlSchedule);
  m_scheduleStrip = new QWidget(pnlSchedule);
  m_scheduleStrip->setObjectName(QStringLiteral("pnlScheduleStrip"));
  m_scheduleStrip->setFixedHeight(8);
  box->addWidget(m_scheduleStrip);
  box->addStretch(1);  // the panel's height is set to its rows: any rest goes below
  Overview->AddPanel(pnlSchedule, 200);
}

void TDebtRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  TDebtAcct *loan = Loan();
  if (!loan)
    return;
  // Comes before FillSchedule, which writes the remaining interest into a state row that must
  // already be in the grid.
  Overview->FillAttrs(*loan);
  miPayAhead->setVisible(loan->PayMode != TLoanCalc::pmNone);
  FillSchedule();
}

// The reference points into the model, so its content changes with the next FillSchedule.
const TPaySchedule &TDebtRegisterFm::Schedule() const { return ScheduleModel->Schedule(); }

void TDebtRegisterFm::FillSchedule()
{
  TDebtAcct *loan = Loan();
  const bool planned = loan && loan->PayMode != TLoanCalc::pmNone;
  pnlSchedule->setVisible(planned);
  // The register's own reading of the rows, when it is still the loan's as they are.
  const TIterBalance *steps = m_stepsRead == CurrentReading() ? &RunningBalance() : nullptr;
  // A loan without a plan gets an empty schedule, which clears the rows of the account shown
  // before. A null steps pointer tells Build that there is no current reading to draw on.
  ScheduleModel->SetSchedule(planned ? LoanSchedule::Build(*loan, DateFilter().Begin, DateFilter().End, steps)
                                     : TPaySchedule());
  if (!planned)
    return;
  // The answer is negative when the row is not in the grid, and then nothing is written.
  const int left = DebtAttrs::State().GridRow(*Overview->StateGrid, TLoanAttr::InterestLeft);
  if (left >= 0)
    Overview->StateGrid->SetText(left, Schedule().InterestLeft.Format(2, true));
}

void TDebtRegisterFm::LayoutDetailPanel()
{
  // isHidden tells only whether the panel itself was hidden. isVisible would also be false while
  // the page around it is not on screen, and the height would then not be set.
  if (!pnlSchedule->isHidden()) {
    // The list shows every row; the page scrolls.
    const int rowHeight = tlSchedule->sizeHintForRow(0) > 0 ? tlSchedule->sizeHintForRow(0) : fontMetrics().height() + 6;
    // An empty list still gets the height of one row, and the row height falls back on the font
    // when there is no row to measure. A header of 24 and 12 rows of 20 give 24 + 240 + 4 = 268.
    const int list = tlSchedule->header()->sizeHint().height() + qMax(1, ScheduleModel->rowCount()) * rowHeight + 4;
    tlSchedule->setFixedHeight(list);
    Overview->SetPanelHeight(pnlSchedule, pnlSchedule->HeaderHeight() + list + m_scheduleStrip->height() + 2);
  }
  TDealFm::LayoutDetailPanel();
  // Done after the base layout, so the detail panel stays hidden whatever the base did with it.
  Overview->pnlDetail->hide();
}

// The row number is not used: the check is handed the loan and not one row. Without a loan the
// answer is false.
bool TDebtRegisterFm::ValidateAttrRow(int)
{
  return Loan() && Overview->ValidateAttrs(*Loan());
}

bool TDebtRegisterFm::SaveAttrRow(int row, QString &reason)
{
  TDebtAcct *loan = Loan();
  // A false answer carries a reason, so the user can be told why the row was not kept.
  if (!loan) {
    reason = QStringLiteral("这个账户已不在账本中。");
    return false;
  }
  return DebtAttrs::Attrs().SaveRow(*Overview->AttrGrid, row, *loan, reason,
                                    QStringLiteral("借贷款账户的这一项没有保存（写入失败），修改的内容仍保留。"));
}

void TDebtRegisterFm::StateEdited(int row)
{
  TAttrGrid *state = Overview->StateGrid;
  TDebtAcct *loan = Loan();
  // Edits reported for any other state row are ignored, since only the remaining count can be
  // written.
  if (!loan || DebtAttrs::State().IdAt<TLoanAttr>(*state, row) != TLoanAttr::RemainTimes)
    return;
  QString reason;
  // Text that is no number counts as 0, as it does in the row's Write, and so passes this test.
  if (DebtAttrs::NumberOf(state->Text(row), 0) < 0) {
    ShowMsg(QStringLiteral("剩余期次不能小于0！"), QString(), MB::ICONWARNING);
  } else if (!DebtAttrs::State().SaveRow(*state, row, *loan, reason, QStringLiteral("剩余期次没有保存（写入失败）。"))) {
    ShowMsg(reason, QString(), MB::ICONWARNING);
  } else {
    if (Controller())
      Controller()->RenameAccountWindow(AcctID(), loan->AcctType, loan->Name);
    RefreshData();
    return;
  }
  // Reached only when the value was refused or not saved: the rows are filled again from the loan,
  // replacing what was typed. A successful save returns earlier, after RefreshData.
  Overview->FillAttrs(*loan);
}
