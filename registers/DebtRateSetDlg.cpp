/*
 * Asks for one date and one yearly rate and hands both back in the caller's units. EditRate fills
 * the fields, runs the dialog and reads them again, while the confirm button goes through
 * CheckRate, which keeps the dialog open when the loan class gives a reason to refuse. The field
 * shows percent, EditRate's caller uses ten-thousandths of a percent, and the loan class gets a
 * plain fraction.
 */
#include "DebtRateSetDlg.h"

#include "Calculator.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "LoanAcct.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

TDebtRateSetDlg::TDebtRateSetDlg(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("借贷款账户利率调整"));
  auto *box = new QGroupBox(QStringLiteral(" 借贷款账户利率调整 "), pnlDlgClient);
  auto *grid = new QGridLayout(box);
  edRateDate = new TKVDatetimePicker(box);
  edRateDate->setObjectName(QStringLiteral("edRateDate"));
  edRate = DialogFields::AmountEdit(box, "edRate", QStringLiteral("0.0000"));
  grid->addWidget(new QLabel(QStringLiteral("日期"), box), 0, 0);
  grid->addWidget(edRateDate, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("利率(%)"), box), 1, 0);
  grid->addWidget(edRate, 1, 1);
  btnOK = DialogFields::Button(QStringLiteral("确定"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  SetButtonKind(btnOK, TDlgButton::Ok);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addWidget(box);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (CheckRate())
      done(QDialog::Accepted);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

bool TDebtRateSetDlg::CheckRate()
{
  const QDate date = edRateDate->date();
  // Asking with a rate of 0 first tries the date by itself, so that a refusal here puts the focus
  // on the date and one from the next call on the rate.
  if (const QString why = TDebtAcct::RateAtRefusal(0, date); !why.isEmpty())
    return Refuse(why, edRateDate);
  // The loan class expects a fraction, so 5.58 percent goes in as 0.0558.
  if (const QString why = TDebtAcct::RateAtRefusal(edRate->Value() / 100, date); !why.isEmpty())
    return Refuse(why, edRate);
  return true;
}

bool TDebtRateSetDlg::EditRate(QDate &date, int &rate)
{
  TDebtRateSetDlg dlg;
  dlg.edRateDate->setDate(date);
  dlg.edRate->SetValue(rate / 10000.0);
  const bool ok = dlg.exec() == QDialog::Accepted;
  date = dlg.edRateDate->date();
  // Rounded because the product may land just under a whole number, where a plain cast would lose
  // one unit.
  rate = int(std::lround(dlg.edRate->Value() * 10000));
  return ok;
}
