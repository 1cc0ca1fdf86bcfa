/*
 * Converts rates quoted per 100 units into a factor and a signed price, and shows such a quote in
 * a row of widgets. TRateLine keeps the direction, ids and names, while the rate lives only in
 * edRate, so Factor and StoredPrice follow what the user typed. SetCurrencies goes back to
 * direction 1 and may load a default rate, so ShowStored has to come after it for a stored entry.
 */
#include "RateLine.h"

#include "DialogFields.h"
#include "PriceMemory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <cmath>

namespace TransDlg {

namespace RateQuote {

namespace {
double Round4(double v) { return std::round(v * 10000.0) / 10000.0; }
}  // namespace

// A rate of 650 gives 6.5 in direction 1 and 100 / 650, about 0.154, in direction 2. The zero test
// also guards that division.
double Factor(double rate, int direction)
{
  if (rate == 0.0 || !std::isfinite(rate))
    return 0.0;
  return direction == 2 ? 100.0 / rate : rate / 100.0;
}

// 650 in direction 2 is stored as -6.5, which ShownRate turns back into 650 and direction 2; a
// price of 0 shows as direction 1.
double StoredPrice(double rate, int direction) { return direction == 2 ? -(rate / 100.0) : rate / 100.0; }

double ShownRate(double price, int &direction)
{
  direction = price < 0 ? 2 : 1;
  return Round4(std::abs(price) * 100.0);
}

double DefaultRate(int payCurrency, int recvCurrency, int direction)
{
  if (payCurrency == recvCurrency)
    return 100.0;
  // Direction 2 swaps the pair, because the quote then counts paying units per 100 receiving
  // units.
  const double rate = direction == 2 ? GetRate(recvCurrency, payCurrency) : GetRate(payCurrency, recvCurrency);
  return Round4(rate * 100.0);
}

}  // namespace RateQuote

namespace {
// Without a name the whole label stays empty, which is what Quoted tests.
QString FirstText(const QString &name) { return name.isEmpty() ? QString() : QStringLiteral("每100%1兑换").arg(name); }
}  // namespace

TRateLine::TRateLine(const QString &caption, QWidget *parent)
  : QWidget(parent)
{
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(5);
  Label6 = new QLabel(caption, this);
  LbCurr1 = new QLabel(this);
  LbCurr2 = new QLabel(this);
  LbCurr1->setObjectName(QStringLiteral("LbCurr1"));
  LbCurr2->setObjectName(QStringLiteral("LbCurr2"));
  edRate = DialogFields::AmountEdit(this, "edRate", QStringLiteral("0.0000"));
  edRate->setMaxLength(12);
  for (QLabel *l : {LbCurr1, LbCurr2}) {
    l->setCursor(Qt::PointingHandCursor);
    l->setToolTip(QStringLiteral("单击交换报价方向"));
    // A QLabel has no clicked signal, so the row watches the labels' mouse events itself.
    l->installEventFilter(this);
  }
  edRate->installEventFilter(this);
  row->addWidget(Label6);
  row->addWidget(LbCurr1);
  row->addWidget(edRate, 1);
  row->addWidget(LbCurr2);
}

bool TRateLine::eventFilter(QObject *watched, QEvent *event)
{
  if ((watched == LbCurr1 || watched == LbCurr2) && event->type() == QEvent::MouseButtonRelease) {
    Flip();
    return true;
  }
  // A rate is never negative: the minus key is refused.
  if (watched == edRate && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String("-"))
    return true;
  return QWidget::eventFilter(watched, event);
}

void TRateLine::ShowNames()
{
  const bool swapped = m_direction == 2;
  LbCurr1->setText(FirstText(swapped ? m_recvName : m_payName));
  LbCurr2->setText(swapped ? m_payName : m_recvName);
}

void TRateLine::SetCurrencies(int payID, const QString &payName, int recvID, const QString &recvName)
{
  m_payID = payID;
  m_recvID = recvID;
  m_payName = payName.trimmed();
  m_recvName = recvName.trimmed();
  m_direction = 1;
  ShowNames();
  // Quoted reads the labels, so ShowNames has to run before this test.
  if (m_payID > 0 && m_recvID > 0 && Quoted())
    edRate->SetValue(RateQuote::DefaultRate(m_payID, m_recvID, 1));
}

void TRateLine::ShowStored(double price)
{
  int direction = 1;
  const double rate = RateQuote::ShownRate(price, direction);
  m_direction = direction;
  ShowNames();
  edRate->SetValue(rate);
}

void TRateLine::Flip()
{
  if (LbCurr2->text().isEmpty() || m_payName == m_recvName)
    return;
  m_direction = m_direction == 1 ? 2 : 1;
  ShowNames();
  // Without both ids no default can be looked up: the direction changes and the number stays.
  if (m_payID > 0 && m_recvID > 0)
    edRate->SetValue(RateQuote::DefaultRate(m_payID, m_recvID, m_direction));
  edRate->setFocus();
}

double TRateLine::Rate() const { return edRate->Value(); }

bool TRateLine::Quoted() const { return !LbCurr1->text().isEmpty() && !LbCurr2->text().isEmpty(); }

}  // namespace TransDlg
