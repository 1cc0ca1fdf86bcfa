#pragma once
// Posting a key to a window, as if the user had pressed it: the key-down arrives after
// the current event is handled (a pop-up that closes first, then Tab moves the focus on).

#include <Qt>

class QObject;

// Posts a key-down of key (a Qt::Key) without modifiers to window; nothing for none.
void PostKeyDown(QObject *window, int key);
