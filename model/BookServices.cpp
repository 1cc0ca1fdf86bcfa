#include "BookServices.h"

#include "AcctObjBalance.h"
#include "DicTableUT.h"
#include "PriceMemory.h"

void RegisterBookServices()
{
  RegisterPriceService();
  RegisterBalanceService();
  RegisterDictionaryService();  // after the balance cache, whose object names it sets
}
