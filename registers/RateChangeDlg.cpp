/*
 * Shows the dated rates of one loan in a two-column list and passes each addition, change and
 * deletion to the loan object. ShowRateHistory loads the account first and opens the dialog only
 * when that worked, because the buttons act on the loan loaded there. The cell texts are also the
 * source for changing and deleting, so the formats written by DateText and PercentText must parse
 * back to the same values. A change goes to the loan first, and the list follows only once the
 * loan has accepted it.
 */
#include "RateChangeDlg.h"

#include "Clock.h"
#include "DebtRateSetDlg.h"
#include "DialogFields.h"
#include "LoanAcct.h"
#include "Refusal.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
QString DateText(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Four decimals match the whole-number rate used with the editor, whose unit is 0.0001 percent:
// 52500 shows as "5.2500" and reads back as 52500.
QString PercentText(double percent) { return QString::number(percent, 'f', 4); }
}  // namespace

TRateChangeDlg::TRateChangeDlg(QWidget *parent)
  : TDialogForm(parent)
  , m_loan(std::make_unique<TDebtAcct>())
{
  setWindowTitle(QStringLiteral("利率调整历史"));
  gbAccount = new QGroupBox(pnlDlgClient);
  tlRateChange = new QTreeWidget(gbAccount);
  tlRateChange->setObjectName(QStringLiteral("tlRateChange"));
  tlRateChange->setHeaderLabels({QStringLiteral("日期"), QStringLiteral("利率(%)")});
  tlRateChange->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  tlRateChange->setRootIsDecorated(false);
  tlRateChange->header()->setSectionResizeMode(QHeaderView::Stretch);
  auto *boxLayout = new QVBoxLayout(gbAccount);
  boxLayout->addWidget(tlRateChange);
  btnAdd = DialogFields::Button(QStringLiteral("新添"), "btnAdd", pnlDlgClient);
  btnModify = DialogFields::Button(QStringLiteral("修改"), "btnModify", pnlDlgClient);
  btnDelete = DialogFields::Button(QStringLiteral("删除"), "btnDelete", pnlDlgClient);
  btnClose = DialogFields::Button(QStringLiteral("关闭"), "btnClose", pnlDlgClient);
  auto *column = new QVBoxLayout;
  for (QPushButton *b : {btnAdd, btnModify, btnDelete, btnClose})
    column->addWidget(b);
  column->addStretch(1);
  auto *row = new QHBoxLayout;
  row->setContentsMargins(15, 15, 15, 15);
  row->addWidget(gbAccount, 1);
  row->addLayout(column);
  ClientLayout()->addLayout(row);
  resize(420, 300);
  connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
  connect(btnModify, &QPushButton::clicked, this, [this] { btnModifyClick(); });
  connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
  // Closing has nothing left to save: an accepted change was handed to the loan when it was made.
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

// Defined here because the header only forward-declares TDebtAcct, and unique_ptr needs the
// complete type to delete it.
TRateChangeDlg::~TRateChangeDlg() = default;

bool TRateChangeDlg::LoadAccount(int acctID)
{
  // The kind is read from the account's row: a loan object takes any id as a loan.
  const std::unique_ptr<TStdAcct> acct = TStdAcct::CreateByID(acctID);
  // Kind 0 stands for an id without an account, so it passes the wrong-kind message and gets the
  // not-found one below.
  const int kind = acct ? acct->AcctType : 0;
  if (kind != 0 && kind != akDebt) {
    Refuse(QStringLiteral("该账户不是借贷款账户！"));
    return false;
  }
  // The test of kind comes first, so the loan object is not asked to load an id that has no
  // account.
  if (kind == 0 || !m_loan->Load(acctID)) {
    Refuse(QStringLiteral("该账户不存在或已被删除！"));
    return false;
  }
  gbAccount->setTitle(QStringLiteral(" 账户：") + m_loan->Name + u' ');
  tlRateChange->clear();
  // The loan holds a rate as a fraction: 0.0525 times 100 is listed as "5.2500".
  for (const TLoanRate &r : m_loan->GetRates()) {
    auto *item = new QTreeWidgetItem(tlRateChange, {DateText(r.TDate), PercentText(r.Rate * 100)});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  return true;
}

bool TRateChangeDlg::StoreRate(const QDate &date, int rate)
{
  // Cleared first, so that a reason read below cannot be left over from an earlier refusal.
  Refusal::Clear();
  // The integer counts millionths of the fraction: 52500 is stored as 0.0525, which is 5.25
  // percent.
  if (!m_loan->SetRateAt(rate / 1000000.0, date)) {
    const QString why = Refusal::Last();
    Refuse(QStringLiteral("利率没有保存") + (why.isEmpty() ? QStringLiteral("：账本拒绝了这次修改。") : u'：' + why));
    return false;
  }
  const QString text = PercentText(rate / 10000.0);
  // A date has one row in the list: a rate stored at a listed date replaces that row's text
  // instead of adding a second row.
  const QList<QTreeWidgetItem *> same = tlRateChange->findItems(DateText(date), Qt::MatchExactly, 0);
  if (!same.isEmpty()) {
    same.first()->setText(1, text);
    return true;
  }
  auto *item = new QTreeWidgetItem(tlRateChange, {DateText(date), text});
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  return true;
}

void TRateChangeDlg::btnAddClick()
{
  QDate date = Clock::Today();
  int rate = 0;
  if (TDebtRateSetDlg::EditRate(date, rate))
    StoreRate(date, rate);
}

void TRateChangeDlg::btnModifyClick()
{
  QTreeWidgetItem *item = tlRateChange->currentItem();
  if (!item)
    return;
  QDate date = QDate::fromString(item->text(0), QStringLiteral("yyyy-MM-dd"));
  // Rounded, not cut off: the product of a parsed decimal can fall just below the whole number,
  // and a plain cast would then lose 0.0001 percent.
  int rate = int(std::lround(item->text(1).toDouble() * 10000));
  // A changed date adds a rate at that date; the old one stays.
  if (TDebtRateSetDlg::EditRate(date, rate))
    StoreRate(date, rate);
}

void TRateChangeDlg::btnDeleteClick()
{
  QTreeWidgetItem *item = tlRateChange->currentItem();
  if (!item)
    return;
  // The last rate is refused before the loan is asked; the list stands for the loan's rates in
  // this count.
  if (tlRateChange->topLevelItemCount() < 2) {
    Refuse(QStringLiteral("借贷款账户必须设置至少一个利率！"));
    return;
  }
  Refusal::Clear();
  if (!m_loan->DeleteRateAt(QDate::fromString(item->text(0), QStringLiteral("yyyy-MM-dd")))) {
    const QString why = Refusal::Last();
    Refuse(QStringLiteral("利率没有删除") + (why.isEmpty() ? QStringLiteral("：账本拒绝了这次修改。") : u'：' + why));
    return;
  }
  // Deleting the item also takes it out of the tree. It waits until the loan has dropped the rate,
  // so a refusal leaves the row in place.
  delete item;
}

void TRateChangeDlg::ShowRateHistory(int acctID)
{
  TRateChangeDlg dlg;
  if (dlg.LoadAccount(acctID))
    dlg.exec();
}
