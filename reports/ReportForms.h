#pragma once
// The report windows' factories, attached to their window classes.

class TMainCtrl;

// Registers the report window classes with the controller's factories (ChildForms).
void RegisterReportForms();
// The main controller the report windows tell when they can print (none in tests).
void SetReportController(TMainCtrl *ctrl);
