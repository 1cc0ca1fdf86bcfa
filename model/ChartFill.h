#pragma once
// The data of the charts the centers fill from the statistics.

#include "ChartData.h"

// This month's income and expense (first to last day of the calendar month of today),
// in the base currency, for the finance center's chart. Kind 0: the bars "收入" (the
// sum of the categories with a non-negative amount) and "支出" (the sum of the
// negative ones, as a positive amount), each in its own series. Kinds 1 and 2: a pie of
// the income or expense categories, the seven largest by themselves and the rest as
// "其它"; a second title line "无数据" when the side has no category. Income and
// Expense are answered for every kind.
struct TMonthIncExpChart {
  TChartData Chart;
  double Income = 0;
  double Expense = 0;
};

TMonthIncExpChart FillMonthIncExpChart(int kind);
