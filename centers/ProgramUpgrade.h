#pragma once
// The program upgrade of the main menu ("在线升级(&U)", "离线升级(&L)") and of the silent
// check at start: InstallProgramUpgrade fills the shell's registry with the upgrade
// client, which asks the upgrade service under the https service root of the
// "OnlineUpdate" settings and hands the list of verified packages or a verified patch
// to the separate upgrade program "korvane-upgrade" beside the program, started as a
// child process; a download page opens in the system browser. The open book is closed
// before the hand-over.

class TUpgrade;

// The client as the program sets it up; silent for the check at start.
void SetUpProgramUpgrade(TUpgrade &upgrade, bool silent);
void InstallProgramUpgrade();
