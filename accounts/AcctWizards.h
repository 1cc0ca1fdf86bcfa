#pragma once
// The factory of the new-account wizards: account kind 1-17 to the wizard that creates
// an account of that kind. Each wizard registers its maker here; a kind whose wizard is
// not registered, and any kind outside 1-17, has no wizard (the caller then creates
// nothing and answers 0). InstallAcctWizards registers the wizards of this library and
// hands the factory to the shell (AcctServices().CreateAcctGuide).

#include <QString>
#include <functional>
#include <memory>

class TAcctGuideMain;
class TMainCtrl;

namespace AcctWizards {
constexpr int FirstKind = 1;
constexpr int LastKind = 17;

using TMaker = std::function<std::unique_ptr<TAcctGuideMain>()>;

// The class name and caption of the wizard of a kind; empty outside 1-17.
QString ClassOfKind(int kind);
QString CaptionOfKind(int kind);

// Registers (or, with an empty maker, removes) the wizard of a kind 1-17; false for any
// other kind.
bool Register(int kind, TMaker maker);
bool IsRegistered(int kind);
// A new wizard of the kind, owned by the caller; none when the kind has no wizard.
std::unique_ptr<TAcctGuideMain> Create(int kind);

// The loan wizard and the major-asset wizard start each other for an account linked to
// the one just made. A kind whose wizard must know the linked account when it is built
// registers a linked maker, which takes the other account's id; any other wizard is
// made plain and told the account (TAcctGuideForm::SetHandedInAcct). Registering a
// kind's plain wizard drops its linked maker.
using TLinkedMaker = std::function<std::unique_ptr<TAcctGuideMain>(int linkedAcct)>;
bool RegisterLinked(int kind, TLinkedMaker maker);
std::unique_ptr<TAcctGuideMain> CreateLinked(int kind, int linkedAcct);
// Runs the wizard of a kind for a new account linked to handedIn: the new account's
// id, 0 when cancelled or when the kind has no wizard.
int RunLinked(int kind, int handedIn, int startMode);
}

// Registers the wizards built so far and installs the factory into the shell.
void InstallAcctWizards();

// Lets the new-account commands of the menus, the tool bar and the links run the
// wizards through the new-account road of ctrl (none opens no register).
void InstallNewAccountCommands(TMainCtrl *ctrl);
