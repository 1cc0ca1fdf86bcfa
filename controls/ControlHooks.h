#pragma once
// What the controls reach in the program above them; the program installs each at
// start-up, and until then a control answers as a cancelled dialog.

#include <QString>
#include <functional>

namespace ControlHooks {
// The add-new entry of a key drop-down: runs the dialog of a new entry of entryKind
// ("Currency", "Family", "Category", ...); true when one was saved, its id then in id.
using TAddDictionaryItem = std::function<bool(const QString &entryKind, int &id)>;
TAddDictionaryItem &AddDictionaryItem();
// The installed hook, or false when none is.
bool CallAddDictionaryItem(const QString &entryKind, int &id);
}
