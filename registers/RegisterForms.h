#pragma once
// The register windows of the account kinds, made by the main controller by class name.
// So far only the money accounts' register (TCashRegisterFm) is built.
class TMainCtrl;

// Registers the register classes with the controller's class registry (ChildForms).
void RegisterRegisterForms();
// The controller that opens registers from a register's account menu (nullptr: none).
void SetRegisterController(TMainCtrl *ctrl);
