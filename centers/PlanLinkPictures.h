#pragma once
// The pictures beside the four links of the planning center's "计划制订" panel, drawn
// in code in the theme's colour: a calendar (制订财务计划), a budget sheet (制订收支预算),
// a target (制订理财目标) and a bell (设置理财提醒).

#include <QColor>
#include <QPixmap>

namespace PlanLinkPictures {
constexpr int Size = 32;
enum Picture { Calendar = 1, Budget = 2, Goal = 3, Remind = 4 };
// The picture (1-4) in colour; an empty picture for any other number.
QPixmap Draw(int picture, const QColor &color);
}
