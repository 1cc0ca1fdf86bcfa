#pragma once
// The options menu of a window's date range (a register's, the journal's): the three
// presets and the two custom ends.

#include "DateFilter.h"

#include <functional>

class QMenu;
class QWidget;

// Fills menu: the presets (the current one checked) and the two custom ends with their
// dates; chosen gets the preset, pickCustom true for the begin and false for the end.
void FillDateFilterMenu(QMenu *menu, const TDateFilter &filter, std::function<void(TDateFilter::Sect)> chosen,
                        std::function<void(bool begin)> pickCustom);
// A custom end of filter picked below the button, answered in date; false when the user
// cancelled.
bool PickCustomFilterDate(QWidget *button, const TDateFilter &filter, bool begin, QDate &date);
