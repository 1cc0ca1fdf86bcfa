#pragma once
// Registers the currency window with the main controller's
// class table and installs the dialogs the shell reaches through its account services.
void RegisterCurrencyForms();
