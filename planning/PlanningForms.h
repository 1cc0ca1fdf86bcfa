#pragma once
// The planning windows: the budget editor, the plan and diary list, the financial
// calendar, and the plan and diary dialogs behind the shell's planning
// services. The program registers them once at start-up and hands them the main
// controller, through which one of them opens the other.

class TMainCtrl;
struct TCommandContext;

void RegisterPlanningForms();
// The controller of the run (none in tests, where nothing is opened).
void SetPlanningController(TMainCtrl *ctrl);
TMainCtrl *PlanningController();
// The context in which the planning pages run their link commands (the main window's).
void SetPlanningCommandContext(TCommandContext *context);
