#pragma once
// Four months of meals paid in cash, for the planning look programs' books.
#include "CashTrans.h"
#include "ModelFixture.h"

inline void AddLookMeals(int foodCategory)
{
  for (int day = 0; day < 120; day += 3) {
    TIncExp meal;
    meal.SetTransDate(QDate(2024, 2, 15).addDays(day));
    meal.SetAccount(ModelTest::Cash);
    meal.SetCategory(foodCategory);
    meal.SetAmount(Money::FromDouble(-35.5 - day));
    meal.Save();
  }
}
