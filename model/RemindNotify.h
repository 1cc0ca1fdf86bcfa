#pragma once
// The reminder object keeps the data version at which it last built its lists; the
// idle check rebuilds them when the version has moved since. A change of a schedule
// raises the data version and then tells the reminder object that it is up to date
// at the new version, so that such a change alone does not start a rebuild. The
// reminder object connects its hook here; without a hook the call does nothing.

#include <functional>

void SetReminderStampHook(std::function<void(int version)> hook);
// Sets the reminder object's version stamp to version.
void SetReminderStamp(int version);
