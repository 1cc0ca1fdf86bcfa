#pragma once
// Registers the reference-data windows with the main controller (the category and
// person lists) and their dialogs with the shell's services (the category editor and
// the new-person dialog that the add-new entries of the drop-downs open).
void RegisterRefDataForms();

class TMainCtrl;
// The main controller whose print button the lists update after they read their rows
// again; none in tests that do not set one.
void SetRefDataController(TMainCtrl *ctrl);

namespace RefData {
// The main window's print button follows the current window's rows.
void UpdateCanPrint();
}
