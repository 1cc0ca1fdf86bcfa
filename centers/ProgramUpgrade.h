#pragma once
// The program upgrade of the main menu ("在线升级(&U)", "离线升级(&L)") and of the silent
// check at start: InstallProgramUpgrade fills the shell's registry with the upgrade
// client, which asks the upgrade service under the https service root of the
// "OnlineUpdate" settings and hands a verified package or patch to the
// separate upgrade program "korvane-upgrade" beside the program, started as a child
// process with the package as its argument.

class TUpgrade;

// The client as the program sets it up; silent for the check at start.
void SetUpProgramUpgrade(TUpgrade &upgrade, bool silent);
void InstallProgramUpgrade();
