#pragma once
// The report windows: one row each (ReportDescriptor.h), attached to their window classes.

#include "ReportDescriptor.h"

#include <QList>

class TMainCtrl;

// The rows of the report windows, one per window class.
const QList<TReportDescriptor> &ReportTable();
// The row of a window class; a class without a row is a fault of the program (raises).
const TReportDescriptor &ReportRow(const char *className);
// Registers the report window classes with the controller's factories (ChildForms).
void RegisterReportForms();
// The main controller the report windows tell when they can print (none in tests).
void SetReportController(TMainCtrl *ctrl);
