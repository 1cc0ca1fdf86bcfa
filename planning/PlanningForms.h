#pragma once
// The plans and diary windows of the planning layer: the plan and diary list, the
// financial calendar, and the plan and diary dialogs behind the shell's planning
// services. The program registers them once at start-up.

void RegisterPlanningForms();
