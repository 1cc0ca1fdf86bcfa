#pragma once
// The report windows of the look programs: settings stored as the options dialog leaves
// them, and a window shown and pictured on its report and chart pages.

#include "LookShot.h"
#include "ReportForm.h"
#include "ReportPeriodFrame.h"
#include "KVIniFile.h"
#include "ReportSet.h"

#include <QDir>
#include <functional>
#include <memory>

namespace KvLook {
// Stores the settings of the report class for the book at bookPath: its title, the
// dates from to, the accounts of cash, deposits and foreign exchange, and what set adds.
inline void StoreReportSettings(const char *className, const QString &bookPath, const QString &title,
                                const QDate &from, const QDate &to, const std::function<void(TReportSet &)> &set)
{
  TReportSet s;
  s.SectionName = QString::fromLatin1(className);
  s.IniFile().FileName = TReportSet::SettingsFileName(bookPath);
  s.SetReportTitle(title);
  s.DateSectIndex = DateSectCustom;
  s.SetBeginDate(from);
  s.SetEndDate(to);
  s.AcctTypeSetStr = QStringLiteral("1,2,12");
  set(s);
  s.Save();
}

// Makes the report window as its factory does, shows and builds it, and saves its
// report page as reportPicture and its chart page as chartPicture (none when empty) in
// out; each stays on the screen hold ms when hold is above 0. The window is answered
// hidden.
template <class T>
std::unique_ptr<T> PictureReport(const char *className, const QDir &out, const QString &reportPicture,
                                 const QString &chartPicture, int hold)
{
  auto report = std::make_unique<T>();
  report->ClassName = QString::fromLatin1(className);
  report->FormCreate();
  report->resize(1100, 800);
  report->ApplyTheme(6);
  report->show();
  report->RefreshData();
  for (const QString &picture : {reportPicture, chartPicture}) {
    if (picture.isEmpty())
      continue;
    if (picture == chartPicture)
      report->SetPage(1);
    RunLoop(300);
    Save(report.get(), out, picture);
    if (hold > 0)
      RunLoop(hold);
  }
  report->hide();
  return report;
}
}  // namespace KvLook
