#pragma once
// Registers the household-items window with the main controller's class table and
// installs the item and kind dialogs the shell reaches through its account services.
void RegisterPracForms();
