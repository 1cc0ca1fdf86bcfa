/*
 * Computes a loan's repayment plan with TLoanCalc and shows it in a grid with totals. The
 * constructor keeps the loan's values, builds the widgets and fills the table once; after that a
 * click on a way of repaying runs FillSchedule again from the same values. Printing takes the grid
 * and the total labels as they stand, so it follows the last fill.
 */
#include "LoanScheduleFm.h"

#include "DialogFields.h"
#include "FinCalc.h"
#include "PrintGrid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// FillSchedule builds its cells in this order and PrintSchedule gives one width per entry, so a
// new column has to be added in all three places.
const QStringList ScheduleColumns = {QStringLiteral("期次"), QStringLiteral("本金"), QStringLiteral("利息"),
                                     QStringLiteral("每期还款额"), QStringLiteral("余款")};

// The grid owns the item and deletes the one that was in the cell before.
void SetCell(QTableWidget *grid, int row, int column, const QString &text)
{
  auto *item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->setItem(row, column, item);
}
}  // namespace

TLoanScheduleFm::TLoanScheduleFm(int count, int monthsPerPeriod, double yearlyRate, Money amount, QWidget *parent)
  : TDialogForm(parent), m_count(count), m_monthsPerPeriod(monthsPerPeriod), m_rate(yearlyRate), m_amount(amount)
{
  setWindowTitle(QStringLiteral("还款计划"));
  SetResizable(true);
  RdoOption = new QGroupBox(QStringLiteral(" 还款方式 "), pnlDlgClient);
  RdoOption->setObjectName(QStringLiteral("RdoOption"));
  m_options = new QButtonGroup(RdoOption);
  auto *options = new QHBoxLayout(RdoOption);
  for (const QString &caption : {QStringLiteral("等额付款"), QStringLiteral("等本付款")}) {
    auto *button = new QRadioButton(caption, RdoOption);
    // The id is the number of buttons already in the group, 0 and then 1, so the captions must
    // stay in the order of roEqualPayments and roEqualPrincipal.
    m_options->addButton(button, m_options->buttons().size());
    options->addWidget(button);
  }
  options->addStretch(1);
  m_options->button(roEqualPayments)->setChecked(true);

  StringGrid1 = new QTableWidget(pnlDlgClient);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setColumnCount(int(ScheduleColumns.size()));
  StringGrid1->setHorizontalHeaderLabels(ScheduleColumns);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setDefaultSectionSize(20);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // Has to follow the call for all columns, which would otherwise set the period column back to
  // stretching.
  StringGrid1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);

  lblPrincipal = new QLabel(pnlDlgClient);
  lblInterest = new QLabel(pnlDlgClient);
  lblTotal = new QLabel(pnlDlgClient);
  auto *totals = new QHBoxLayout;
  totals->addWidget(lblPrincipal);
  totals->addSpacing(10);
  totals->addWidget(lblInterest);
  totals->addStretch(1);
  totals->addWidget(lblTotal);

  BtnPrint = DialogFields::Button(QStringLiteral("打印"), "BtnPrint", pnlDlgClient);
  SetButtonKind(BtnPrint, TDlgButton::None);
  BtnClose = DialogFields::Button(QStringLiteral("关闭"), "BtnClose", pnlDlgClient);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BtnPrint);
  buttons->addWidget(BtnClose);

  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(12, 10, 12, 10);
  layout->addWidget(RdoOption);
  layout->addWidget(StringGrid1, 1);
  layout->addLayout(totals);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  resize(560, 460);

  // idClicked comes from clicks and not from setChecked, so the preselected option has filled
  // nothing yet; the call at the end of the constructor does the first fill.
  connect(m_options, &QButtonGroup::idClicked, this, [this](int) { FillSchedule(); });
  connect(BtnPrint, &QPushButton::clicked, this, [this] { PrintSchedule(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { reject(); });
  FillSchedule();
}

int TLoanScheduleFm::ShowLoanSchedule(int count, int monthsPerPeriod, double yearlyRate, Money amount, QWidget *parent)
{
  TLoanScheduleFm dlg(count, monthsPerPeriod, yearlyRate, amount, parent);
  return dlg.exec();
}

int TLoanScheduleFm::Option() const { return m_options->checkedId(); }

// Goes through click() so that idClicked fires and the table is rebuilt; setChecked would move the
// mark and leave the old rows. An id without a button is ignored.
void TLoanScheduleFm::SetOption(int option)
{
  if (QAbstractButton *b = m_options->button(option))
    b->click();
}

// Builds the whole table anew: the calculator fills a list of unrounded payments, each is rounded
// against the balance still open, and the totals are taken from the list.
void TLoanScheduleFm::FillSchedule()
{
  TScheduleList list;
  const double amount = m_amount.ToDouble();
  if (Option() == roEqualPrincipal)
    TLoanCalc::EqualPrincipalSchedule(m_count, m_monthsPerPeriod, amount, m_rate, &list);
  else
    TLoanCalc::EqualInstalmentSchedule(m_count, m_monthsPerPeriod, amount, m_rate, &list);

  StringGrid1->clearContents();
  // Row 0 stands for the loan itself, with its rate and full amount, so payment k of the list goes
  // into row k + 1 and 12 payments need 13 rows.
  StringGrid1->setRowCount(int(list.size()) + 1);
  SetCell(StringGrid1, 0, 2, QString::asprintf("年利率%0.2f", m_rate * 100) + u'%');
  SetCell(StringGrid1, 0, 4, m_amount.Format(2));
  Money remaining = m_amount;
  double totalPrincipal = 0, totalInterest = 0;
  for (int k = 0; k < list.size(); ++k) {
    // RoundPayment needs the balance before this payment, so the subtraction comes after it. With
    // 100.00 over three periods and principals rounded to 33.33 twice, the balance is 33.34 and
    // the last row takes all of it.
    const TRoundedPayment row = TLoanCalc::RoundPayment(list[k], k == list.size() - 1, remaining);
    remaining -= row.Principal;
    const QStringList cells = {QString::number(k + 1), row.Principal.Format(2), row.Interest.Format(2),
                               (row.Interest + row.Principal).Format(2), remaining.Format(2)};
    for (int c = 0; c < cells.size(); ++c)
      SetCell(StringGrid1, k + 1, c, cells[c]);
    // The totals add the unrounded values and are rounded to cents once, after the loop.
    totalPrincipal += list[k].Principal;
    totalInterest += list[k].Interest;
  }
  TLoanCalc::ClearSchedule(&list);
  const auto cents = [](double v) { return RoundCents(v, RoundMode::HalfEven).Format(2); };
  lblPrincipal->setText(QStringLiteral("本金 ") + cents(totalPrincipal));
  lblInterest->setText(QStringLiteral("利息 ") + cents(totalInterest));
  lblTotal->setText(QStringLiteral("总付款项 ") + cents(totalPrincipal + totalInterest));
}

// The headings are passed separately from the model, which supplies the rows. The column widths
// add up to 100, and the footer reuses the label texts with their captions.
void TLoanScheduleFm::PrintSchedule()
{
  PrintStringGrid(windowTitle(), ScheduleColumns,
                  {QStringLiteral("总计"), lblPrincipal->text(), lblInterest->text(), lblTotal->text()},
                  {10, 20, 20, 20, 30}, StringGrid1->model());
}
