/*
 * Lets the user enter a currency's rate for a day and writes it through TPrice.
 * ExecuteExchangePriceDlg builds the dialog and, for a stored price, calls ShowPrice before it
 * opens. ShowPrice sets m_existing, which later makes StorePrice load that price again before
 * changing it. The OK button closes the dialog when StorePrice returns true, so a refused input
 * can be corrected in place.
 */
#include "ExchangePriceDlg.h"

#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "Price.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int MeasureCurrency = 1;
}  // namespace

TExchangePriceDlg::TExchangePriceDlg(int currency, QWidget *parent)
  : TDialogForm(parent)
  , m_currency(currency)
{
  // The rate is counted in the book's first currency: the caption names it.
  setWindowTitle(QStringLiteral("对%1汇率").arg(CurrencyName(MeasureCurrency).trimmed()));
  auto *body = new QHBoxLayout;
  body->setContentsMargins(15, 15, 15, 15);
  body->setSpacing(12);
  auto *form = new QFormLayout;
  edDate = new TKVDatetimePicker(pnlDlgClient);
  edDate->setObjectName(QStringLiteral("edDate"));
  edDate->setDate(Clock::Today());
  edRate = DialogFields::AmountEdit(pnlDlgClient, "edRate", QStringLiteral("0.0000"));
  edRate->setMaxLength(12);
  form->addRow(QStringLiteral("日期:"), edDate);
  form->addRow(QStringLiteral("汇率:"), edRate);
  body->addLayout(form, 1);
  btnOk = DialogFields::Button(QStringLiteral("确定"), "btnOk", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  SetButtonKind(btnOk, TDlgButton::Ok);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  buttons->addStretch(1);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (StorePrice())
      done(QDialog::Accepted);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  setMinimumWidth(340);
}

bool TExchangePriceDlg::ShowPrice(const QDate &date)
{
  TPrice price;
  if (!price.LoadAt(m_currency, 0, date))
    return false;
  m_existing = true;
  edDate->setDate(price.PriceDate);
  // StorePrice finds the stored price again by this date, so the date must not change while
  // m_existing is set.
  edDate->setEnabled(false);
  edRate->SetValue(price.MessureQuant.ToDouble());
  return true;
}

bool TExchangePriceDlg::StorePrice()
{
  const QDate date = edDate->date();
  // Both limits are excluded: 1980-01-02 is the first day accepted and 2999-12-30 the last.
  if (!date.isValid() || date <= QDate(1980, 1, 1) || date >= QDate(2999, 12, 31))
    return Refuse(QStringLiteral("请输入正确的日期格式"), edDate);
  Money rate;
  if (!DialogFields::ReadAmount(*edRate, rate) || edRate->Value() <= 0)
    return Refuse(QStringLiteral("请输入正确的数据"), edRate);
  TPrice price;
  // A change starts from the stored price and fails if it can no longer be loaded; a new price
  // skips the load.
  if (m_existing && !price.LoadAt(m_currency, 0, date))
    return Refuse(QStringLiteral("保存失败！"));
  price.ObjectID = m_currency;
  price.MessureObjectID = MeasureCurrency;
  price.ObjectQuant = Money::FromInt(1);
  price.PriceDate = date;
  // Counted for the one unit set above: a rate of 7.12344 is stored as 7.1234.
  price.MessureQuant = Money::FromDouble(edRate->Value()).Rounded(4);
  if (!price.Save())
    return Refuse(QStringLiteral("保存失败！"));
  return true;
}

bool ExecuteExchangePriceDlg(int currency, int priceID, const QDate &date)
{
  TExchangePriceDlg dlg(currency);
  // priceID just separates changing (above 0) from adding; the price itself is looked up by
  // currency and date.
  if (priceID > 0 && !dlg.ShowPrice(date))
    return false;
  return dlg.exec() == QDialog::Accepted;
}
