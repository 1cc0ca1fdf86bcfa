#pragma once
// The planning windows' factories: the budget editor.
void RegisterPlanningForms();
