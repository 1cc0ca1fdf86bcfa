/*
 * Fills the date-range menu and asks the user for a custom day. The items only report what was
 * chosen through the two callbacks; applying it to the filter and reloading is left to the caller.
 * An end that still sits at its bound counts as not chosen, both in the captions and for the
 * picker's starting day.
 */
#include "DateFilterMenu.h"

#include "Clock.h"
#include "MonthDay.h"
#include "ScreenPoint.h"

#include <QMenu>
#include <QWidget>

void FillDateFilterMenu(QMenu *menu, const TDateFilter &filter, std::function<void(TDateFilter::Sect)> chosen,
                        std::function<void(bool begin)> pickCustom)
{
  // Emptied first, so the same menu can be filled again before each showing.
  menu->clear();
  const QList<QPair<QString, TDateFilter::Sect>> presets{{QStringLiteral("显示所有记录"), TDateFilter::All},
                                                         {QStringLiteral("显示本月记录"), TDateFilter::Month},
                                                         {QStringLiteral("显示本周记录"), TDateFilter::Week}};
  for (const auto &[caption, sect] : presets) {
    // The callback is copied into the item, which outlives this call.
    QAction *item = menu->addAction(caption, menu, [chosen, sect = sect] { chosen(sect); });
    item->setCheckable(true);
    item->setChecked(filter.Kind == sect);
  }
  const QString fmt = QStringLiteral("yyyy-MM-dd");
  menu->addAction(filter.CustomBegin > TDateFilter::Floor()
                      ? QStringLiteral("自定义开始日期：") + filter.CustomBegin.toString(fmt)
                      : QStringLiteral("自定义开始日期"),
                  menu, [pickCustom] { pickCustom(true); });
  menu->addAction(filter.CustomEnd < TDateFilter::Ceiling()
                      ? QStringLiteral("自定义结束日期：") + filter.CustomEnd.toString(fmt)
                      : QStringLiteral("自定义结束日期"),
                  menu, [pickCustom] { pickCustom(false); });
}

bool PickCustomFilterDate(QWidget *button, const TDateFilter &filter, bool begin, QDate &date)
{
  // The picker opens on the custom day already set, or on today when there is none.
  date = begin ? (filter.CustomBegin > TDateFilter::Floor() ? filter.CustomBegin : Clock::Today())
               : (filter.CustomEnd < TDateFilter::Ceiling() ? filter.CustomEnd : Clock::Today());
  return PickDateAt(ScreenPoint(button, QPoint(0, button->height())), date) == 1;
}
