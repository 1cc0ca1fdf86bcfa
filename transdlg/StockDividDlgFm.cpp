#include "StockDividDlgFm.h"
