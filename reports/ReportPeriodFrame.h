#pragma once
// The period of a report as a frame of its own: a year (mode 0), a range of dates
// (mode 1) or a range of whole months (mode 2), each with the date presets of the
// reports ("所有" ... "自定义日期", and "本日" in the date-range mode only). Choosing a
// preset fills the dates; changing a date, a month or a month's year by hand selects
// "自定义日期". Setting a preset never does. A choice of a preset and a change by hand
// are reported by Edited.

#include <QDate>
#include <QWidget>

class QComboBox;
class QLabel;
class QSpinBox;
class TKVDatetimePicker;

class TReportPeriodFrame : public QWidget {
  Q_OBJECT
public:
  enum { YearMode = 0, DateRangeMode = 1, MonthRangeMode = 2 };
  explicit TReportPeriodFrame(QWidget *parent = nullptr);

  int Mode() const { return m_mode; }
  // Shows the controls of the mode (clamped to 0-2) and refills the preset list.
  void SetMode(int mode);
  // Lays the controls out in one row that takes the width it is given (a report's option
  // panel), the begin and end of a range of dates labelled begin and end.
  void SetInRow(const QString &begin, const QString &end);
  // Offers "去年同期" (DateSectLastYear) after the presets of a range of dates; choosing it
  // leaves the dates to the window, which follows its first period (SetStartDate, SetEndDate).
  void OfferSamePeriodLastYear();
  // A window's own list of presets: entry n is preset n, no custom entry; changing a
  // date by hand then leaves the chosen entry as it is.
  void UsePresets(const QStringList &names);
  // Selects the preset (no item when the list has no such index) and sets the dates
  // of presets 0-10 and 12 on today (Clock); other indexes leave the dates.
  void ApplyPreset(int index);
  void SetStartDate(const QDate &date);
  void SetEndDate(const QDate &date);
  // The selected preset; -1 when none.
  int PresetIndex() const;
  // The first and last day of the period the controls show; null in no mode.
  QDate PeriodStart() const;
  QDate PeriodEnd() const;

  QLabel *lblYearType;
  QSpinBox *edtYearTypeValue;
  QComboBox *cbDateSectType;
  QLabel *lblDateTypeBegin;
  TKVDatetimePicker *edtDateTypeBegin;
  QLabel *lblDateTypeEnd;
  TKVDatetimePicker *edtDateTypeEnd;
  QLabel *lblMonthTypeBegin;
  QSpinBox *edtMonthTypeBeginYear;
  QComboBox *cbMonthTypeBeginMonth;
  QLabel *lblMonthTypeEnd;
  QSpinBox *edtMonthTypeEndYear;
  QComboBox *cbMonthTypeEndMonth;

signals:
  void Edited();

private:
  void ControlChanged();
  static QComboBox *MonthList(QWidget *parent);
  static QSpinBox *YearSpin(QWidget *parent);
  int m_mode = -1;
  int m_suspended = 0;
  bool m_ownPresets = false;
};
