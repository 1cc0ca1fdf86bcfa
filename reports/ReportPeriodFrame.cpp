/*
 * Turns year, date and month controls into one period and keeps the preset list in step with them.
 * SetStartDate and SetEndDate write a date into the controls of all three modes, hidden ones
 * included, while PeriodStart and PeriodEnd read back those of the current mode. The frame's own
 * changes run under a TSuspend, which makes ControlChanged ignore them. SetMode refills the preset
 * list when the mode changes, so OfferSamePeriodLastYear and UsePresets belong after it.
 */
#include "ReportPeriodFrame.h"

#include "Clock.h"
#include "DatetimePicker.h"
#include "ReportSet.h"

#include <QComboBox>
#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace {
// Holds the change events of the date controls while the frame sets them itself.
struct TSuspend {
  // A count rather than a flag lets holds nest: ApplyPreset takes it to 1, SetStartDate to 2 and
  // back to 1, and events stay held until ApplyPreset returns.
  explicit TSuspend(int &count) : m_count(count) { ++m_count; }
  ~TSuspend() { --m_count; }
  int &m_count;
};
}

QComboBox *TReportPeriodFrame::MonthList(QWidget *parent)
{
  auto *box = new QComboBox(parent);
  // The item index is the month minus 1, which the date setters and the period getters rely on.
  for (int m = 1; m <= 12; ++m)
    box->addItem(QStringLiteral("%1月").arg(m, 2, 10, QLatin1Char(' ')));
  return box;
}

QSpinBox *TReportPeriodFrame::YearSpin(QWidget *parent)
{
  auto *spin = new QSpinBox(parent);
  // The spin box clamps to this range: a start date in 1975 shows as 1980, and the year and month
  // modes then read the period back as 1980.
  spin->setRange(1980, 2999);
  spin->setValue(2000);
  return spin;
}

TReportPeriodFrame::TReportPeriodFrame(QWidget *parent) : QWidget(parent)
{
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  lblYearType = new QLabel(QStringLiteral("统计年度"), this);
  edtYearTypeValue = YearSpin(this);
  cbDateSectType = new QComboBox(this);
  lblDateTypeBegin = new QLabel(QStringLiteral("开始日期"), this);
  edtDateTypeBegin = new TKVDatetimePicker(this);
  lblDateTypeEnd = new QLabel(QStringLiteral("结束日期"), this);
  edtDateTypeEnd = new TKVDatetimePicker(this);
  lblMonthTypeBegin = new QLabel(QStringLiteral("开始月份"), this);
  edtMonthTypeBeginYear = YearSpin(this);
  cbMonthTypeBeginMonth = MonthList(this);
  lblMonthTypeEnd = new QLabel(QStringLiteral("结束月份"), this);
  edtMonthTypeEndYear = YearSpin(this);
  cbMonthTypeEndMonth = MonthList(this);

  grid->addWidget(lblYearType, 0, 0);
  grid->addWidget(edtYearTypeValue, 0, 1);
  grid->addWidget(cbDateSectType, 1, 0, 1, 3);
  grid->addWidget(lblDateTypeBegin, 2, 0);
  grid->addWidget(edtDateTypeBegin, 2, 1, 1, 2);
  grid->addWidget(lblDateTypeEnd, 3, 0);
  grid->addWidget(edtDateTypeEnd, 3, 1, 1, 2);
  grid->addWidget(lblMonthTypeBegin, 4, 0);
  grid->addWidget(edtMonthTypeBeginYear, 4, 1);
  grid->addWidget(cbMonthTypeBeginMonth, 4, 2);
  grid->addWidget(lblMonthTypeEnd, 5, 0);
  grid->addWidget(edtMonthTypeEndYear, 5, 1);
  grid->addWidget(cbMonthTypeEndMonth, 5, 2);

  // The activated signal comes from a user's choice and not from setCurrentIndex, so selecting an
  // entry in code neither applies a preset nor emits Edited. The dates are set before Edited, so a
  // listener reads the new period.
  connect(cbDateSectType, &QComboBox::activated, this, [this](int index) {
    ApplyPreset(index);
    emit Edited();
  });
  for (TKVDatetimePicker *picker : {edtDateTypeBegin, edtDateTypeEnd})
    connect(picker, &QLineEdit::textChanged, this, [this] { ControlChanged(); });
  for (QSpinBox *spin : {edtYearTypeValue, edtMonthTypeBeginYear, edtMonthTypeEndYear})
    connect(spin, &QSpinBox::valueChanged, this, [this] { ControlChanged(); });
  for (QComboBox *box : {cbMonthTypeBeginMonth, cbMonthTypeEndMonth})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { ControlChanged(); });
  // m_mode starts at -1, so this first call gets past the equality test and hides the controls of
  // the other modes.
  SetMode(DateRangeMode);
}

void TReportPeriodFrame::SetMode(int mode)
{
  if (mode == m_mode)
    return;
  m_mode = std::clamp(mode, 0, 2);
  const bool year = m_mode == YearMode, dates = m_mode == DateRangeMode, months = m_mode == MonthRangeMode;
  lblYearType->setVisible(year);
  edtYearTypeValue->setVisible(year);
  cbDateSectType->setVisible(!year);
  for (QWidget *w : {static_cast<QWidget *>(lblDateTypeBegin), static_cast<QWidget *>(edtDateTypeBegin),
                     static_cast<QWidget *>(lblDateTypeEnd), static_cast<QWidget *>(edtDateTypeEnd)})
    w->setVisible(dates);
  for (QWidget *w : {static_cast<QWidget *>(lblMonthTypeBegin), static_cast<QWidget *>(edtMonthTypeBeginYear),
                     static_cast<QWidget *>(cbMonthTypeBeginMonth), static_cast<QWidget *>(lblMonthTypeEnd),
                     static_cast<QWidget *>(edtMonthTypeEndYear), static_cast<QWidget *>(cbMonthTypeEndMonth)})
    w->setVisible(months);
  QStringList names = DateSectNames();
  if (!dates)
    names = names.mid(0, 12);  // "本日" only for a range of dates
  cbDateSectType->clear();
  cbDateSectType->addItems(names);
  // The dates in the controls survive the refill and need not match a preset, so the custom entry
  // is selected.
  cbDateSectType->setCurrentIndex(DateSectCustom);
}

void TReportPeriodFrame::OfferSamePeriodLastYear()
{
  // Comparing the count with the index makes the new entry land exactly on DateSectLastYear; a
  // second call finds the count one higher and adds nothing.
  if (cbDateSectType->count() == DateSectLastYear)
    cbDateSectType->addItem(LastYearPresetName());
}

void TReportPeriodFrame::UsePresets(const QStringList &names)
{
  // In a window's own list the index DateSectCustom may be an ordinary preset or not exist, so
  // this flag keeps ControlChanged from selecting it.
  m_ownPresets = true;
  cbDateSectType->clear();
  cbDateSectType->addItems(names);
}

void TReportPeriodFrame::ApplyPreset(int index)
{
  cbDateSectType->setCurrentIndex(index >= 0 && index < cbDateSectType->count() ? index : -1);
  TSuspend hold(m_suspended);
  if (index == DateSectCustom || index < 0 || index > 12)
    return;
  if (const std::optional<TDateRange> range = BookDateSectRange(index, Clock::Today())) {
    // For example, the month mode lists 12 entries: index 12 has a range, but it selected no item
    // above and leaves the dates here.
    if (index >= cbDateSectType->count())
      return;  // a preset the list of this mode does not offer leaves the dates
    SetStartDate(range->Begin);
    // Both setters write the year box, so the end date goes last and decides it: 2023-12-15 to
    // 2024-01-14 leaves 2024.
    SetEndDate(range->End);
  }
}

void TReportPeriodFrame::SetStartDate(const QDate &date)
{
  TSuspend hold(m_suspended);
  edtYearTypeValue->setValue(date.year());
  edtDateTypeBegin->setDate(date);
  edtMonthTypeBeginYear->setValue(date.year());
  // A null date has month 0, which gives index -1 and selects no month; PeriodStart is then null
  // in month mode.
  cbMonthTypeBeginMonth->setCurrentIndex(date.month() - 1);
}

void TReportPeriodFrame::SetEndDate(const QDate &date)
{
  TSuspend hold(m_suspended);
  edtYearTypeValue->setValue(date.year());
  edtDateTypeEnd->setDate(date);
  edtMonthTypeEndYear->setValue(date.year());
  cbMonthTypeEndMonth->setCurrentIndex(date.month() - 1);
}

int TReportPeriodFrame::PresetIndex() const
{
  return cbDateSectType->currentIndex();
}

QDate TReportPeriodFrame::PeriodStart() const
{
  switch (m_mode) {
  case YearMode: return QDate(edtYearTypeValue->value(), 1, 1);
  case DateRangeMode: return edtDateTypeBegin->date();
  case MonthRangeMode: return QDate(edtMonthTypeBeginYear->value(), cbMonthTypeBeginMonth->currentIndex() + 1, 1);
  default: return {};
  }
}

QDate TReportPeriodFrame::PeriodEnd() const
{
  switch (m_mode) {
  case YearMode: return QDate(edtYearTypeValue->value(), 12, 31);
  case DateRangeMode: return edtDateTypeEnd->date();
  case MonthRangeMode:
    // Stepping back a day from the first of the next month finds the month's length: February 2024
    // goes to 1 March and then to 29 February.
    return QDate(edtMonthTypeEndYear->value(), cbMonthTypeEndMonth->currentIndex() + 1, 1).addMonths(1).addDays(-1);
  default: return {};
  }
}

void TReportPeriodFrame::ControlChanged()
{
  if (m_suspended != 0)
    return;
  // Selecting the custom entry in code does not send activated, so no preset overwrites the value
  // just typed and Edited goes out once.
  if (!m_ownPresets)
    cbDateSectType->setCurrentIndex(DateSectCustom);
  emit Edited();
}

void TReportPeriodFrame::SetInRow(const QString &begin, const QString &end)
{
  // A widget holds one layout, so the grid must go before the row can be installed. The controls
  // are children of the frame, not of the layout, and survive this.
  delete layout();
  auto *row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  lblDateTypeBegin->setText(begin);
  lblDateTypeEnd->setText(end);
  // The controls of all modes go into the row; hidden ones take no room, so SetMode can still
  // switch between them afterwards.
  for (QWidget *w : std::initializer_list<QWidget *>{
           lblYearType, edtYearTypeValue, cbDateSectType, lblDateTypeBegin, edtDateTypeBegin, lblDateTypeEnd,
           edtDateTypeEnd, lblMonthTypeBegin, edtMonthTypeBeginYear, cbMonthTypeBeginMonth, lblMonthTypeEnd,
           edtMonthTypeEndYear, cbMonthTypeEndMonth})
    row->addWidget(w);
  row->addStretch();
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}
