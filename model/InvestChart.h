#pragma once
// The investment pie of the investing center and the portfolio chart: what the open
// book's investments are worth today by investment category, in the base currency.

#include "AcctObjBalance.h"
#include "ChartData.h"

// One slice per entry whose whole-number value is above 0, labelled with its name;
// the slice marks are hidden when such a name is longer than 10 bytes (GBK). No title
// lines: the caller shows "无数据" itself when no slice results.
TChartData InvestmentPie(const TNamedValues &values);
// InvestmentPie of the balance cache's valuation (ValueByInvestKind in the base
// currency); a chart without slices when no book is open. A holding without a known
// rate or price counts in no slice and is named in a title line.
TChartData FillInvestmentPie();
