/*
 * Calls the register function of each per-book service in a fixed sequence, from prices through to
 * income and expense items.
 */
#include "BookServices.h"

#include "AcctObjBalance.h"
#include "BondCalc.h"
#include "Budget.h"
#include "DicTableUT.h"
#include "IncExpItems.h"
#include "PriceMemory.h"
#include "Remind.h"

void RegisterBookServices()
{
  RegisterPriceService();
  RegisterFeeService();
  RegisterBalanceService();
  RegisterDictionaryService();
  RegisterBudgetService();
  RegisterReminderService();
  RegisterIncExpService();
}
