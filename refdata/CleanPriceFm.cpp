/*
 * Collects a date condition and a choice of price kinds in a dialog and hands them to the
 * quote-pruning calls. The OK handler checks the fields, copies them into a TPriceCleanup and runs
 * it, so the deletion itself reads no widget. A refused input or a failed run leaves the dialog
 * open with its fields as they were. A full success sets SavedID and accepts the dialog, and the
 * function at the end turns the outcome into 1 or 0.
 */
#include "CleanPriceFm.h"

#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "Price.h"
#include "sdUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

bool TPriceCleanup::Run() const
{
  // Each prune call stands left of "&& ok", so a failed stock step does not keep the fund step
  // from running but still makes the result false. With both flags off nothing is deleted and the
  // result is true.
  bool ok = true;
  if (Stocks)
    ok = (ByPeriod ? PruneSecuQuotesBetween(Last, First) : PruneSecuQuotes(Before)) && ok;
  if (Funds)
    ok = (ByPeriod ? PruneFundQuotesBetween(Last, First) : PruneFundQuotes(Before)) && ok;
  return ok;
}

TCleanPriceFm::TCleanPriceFm(QWidget *parent) : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("价格整理"));
  const QDate today = Clock::Today();
  auto *intro = new QLabel(QStringLiteral("    进行价格数据的整理，删除无用数据，可提高系统的数据处理效率和速度，"
                                          "建议您每两到三个月进行一次整理。"),
                           pnlDlgClient);
  intro->setWordWrap(true);
  auto picker = [this](const char *name, const QDate &date) {
    auto *p = new TKVDatetimePicker(pnlDlgClient);
    p->setObjectName(QLatin1String(name));
    p->setDate(date);
    return p;
  };
  rbBefore = new QRadioButton(QStringLiteral("删除日期"), pnlDlgClient);
  rbBefore->setChecked(true);
  // addMonths falls back to the last day of a shorter month: opened on 31 May, this field shows 30
  // April and the period below starts on 28 or 29 February.
  dtBefore = picker("dtBefore", today.addMonths(-1));
  rbPeriod = new QRadioButton(QStringLiteral("删除日期 从"), pnlDlgClient);
  dtFirst = picker("dtFirst", today.addMonths(-3));
  dtLast = picker("dtLast", today.addMonths(-1));
  auto *condition = new QGroupBox(QStringLiteral(" 整理条件 "), pnlDlgClient);
  auto *row1 = new QHBoxLayout;
  row1->addWidget(rbBefore);
  row1->addWidget(dtBefore);
  row1->addWidget(new QLabel(QStringLiteral("之前的所有价格数据"), condition));
  row1->addStretch(1);
  auto *row2 = new QHBoxLayout;
  row2->addWidget(rbPeriod);
  row2->addWidget(dtFirst);
  row2->addWidget(new QLabel(QStringLiteral("到"), condition));
  row2->addWidget(dtLast);
  row2->addWidget(new QLabel(QStringLiteral("之间的所有价格数据"), condition));
  row2->addStretch(1);
  // Installing the rows here moves both radio buttons into the condition box. They must keep one
  // common parent, since that is what makes them exclude each other.
  auto *cond = new QVBoxLayout(condition);
  cond->addLayout(row1);
  cond->addLayout(row2);
  auto *range = new QGroupBox(QStringLiteral(" 整理范围 "), pnlDlgClient);
  cbStocks = new QCheckBox(QStringLiteral("包括股票价格数据"), range);
  cbFunds = new QCheckBox(QStringLiteral("包括开放式基金价格数据"), range);
  cbStocks->setChecked(true);
  cbFunds->setChecked(true);
  auto *ranges = new QHBoxLayout(range);
  ranges->addWidget(cbStocks);
  ranges->addWidget(cbFunds);
  ranges->addStretch(1);
  btnOK = DialogFields::Button(QStringLiteral("确定"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addWidget(intro);
  layout->addWidget(condition);
  layout->addWidget(range);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TCleanPriceFm::btnOKClick()
{
  // Stopped here because Run would report success for an empty range without deleting a price.
  if (!cbStocks->isChecked() && !cbFunds->isChecked()) {
    Refuse(QStringLiteral("请选择整理范围！"), cbStocks);
    return;
  }
  for (TKVDatetimePicker *field : {dtBefore, dtFirst, dtLast})
    if (!field->HasValidDate()) {
      Refuse(QStringLiteral("请输入有效日期！"), field);
      return;
    }
  if (dtLast->date() < dtFirst->date()) {
    Refuse(QStringLiteral("起始日期不能大于终止日期！"), dtFirst);
    return;
  }
  TPriceCleanup cleanup;
  cleanup.ByPeriod = rbPeriod->isChecked();
  cleanup.Before = dtBefore->date();
  cleanup.First = dtFirst->date();
  cleanup.Last = dtLast->date();
  cleanup.Stocks = cbStocks->isChecked();
  cleanup.Funds = cbFunds->isChecked();
  // The wait cursor is taken off before either message shows, so the user answers with a normal
  // pointer.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = cleanup.Run();
  QApplication::restoreOverrideCursor();
  if (!ok) {
    Refuse(QStringLiteral("价格整理没有完成：账本拒绝了这次修改，请稍后再试。"));
    return;
  }
  ShowMsg(QStringLiteral("价格整理完毕！"), QString(), MB::ICONWARNING);
  SavedID = 1;
  done(QDialog::Accepted);
}

int ExecuteCleanPriceDlg()
{
  TCleanPriceFm dlg;
  return dlg.ExecuteForId() > 0 ? 1 : 0;
}
