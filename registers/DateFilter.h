#pragma once
// The date range of a register grid, kept per window class in "DealOption.ini" under
// DateSect ("ALL", "MONTH", "WEEK", "CUSTOM"), BeginDate and EndDate.
#include <QDate>
#include <QString>

class TKVIniFile;

struct TDateFilter {
  enum Sect { All, Month, Week, Custom };
  Sect Kind = All;
  QDate Begin, End;              // the grid's range, both days included
  QDate CustomBegin, CustomEnd;  // shown in the options menu

  static QDate Floor() { return QDate(1900, 1, 1); }
  static QDate Ceiling() { return QDate(2500, 1, 1); }
  // The range of "显示所有记录": every date a stored transaction can carry, so that no
  // saved record is hidden from its register.
  static QDate AllBegin() { return QDate(1, 1, 1); }
  static QDate AllEnd() { return QDate(9999, 12, 31); }
  static Sect SectOf(const QString &text);  // any other text: All
  static QString SectText(Sect sect);
  // The range of a preset for today.
  void ApplyPreset(Sect sect, const QDate &today);
  // Reads the section's choice (without writing the file).
  void Load(const TKVIniFile &ini, const QString &section, const QDate &today);
  // A chosen custom begin or end: the range becomes custom and both ends are written.
  void SetCustomBegin(const QDate &date, TKVIniFile &ini, const QString &section);
  void SetCustomEnd(const QDate &date, TKVIniFile &ini, const QString &section);

private:
  void WriteCustom(TKVIniFile &ini, const QString &section);
};
