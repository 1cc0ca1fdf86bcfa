#pragma once
// Registers the reference-data windows with the main controller (the category and
// person lists) and their dialogs with the shell's services (the category editor and
// the new-person dialog that the add-new entries of the drop-downs open).
void RegisterRefDataForms();
