#pragma once
// The reference-data windows of securities, funds, bonds, prices and trading fees:
// their window classes, the entries the shell reaches them by (AcctServices), and the
// main controller they open each other through.

#include <QString>

class TMainCtrl;

namespace SecurityForms {
// Registers the window classes and installs the editors into AcctServices.
void Register();
// The controller that opens child windows; none in tests, where OpenChild then
// answers false.
void SetController(TMainCtrl *ctrl);
bool OpenChild(const QString &className, int page);
// The main window's print button follows what the current window can print now.
void UpdateCanPrint();
}
