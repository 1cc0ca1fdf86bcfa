#pragma once
// The stored descriptions that the description drop-downs offer: the entry functions
// of the dialog that adds or edits one (TIncExpCapionDlgFm) and of the list that adds,
// edits and deletes them (TIncExpCapionEditDlgFm).

#include <QString>

class TKeyListModel;

namespace TransDlg {

namespace IncExpCaptions {
// True when the user saved: id and text then hold the saved description.
bool EditIncExpCaption(int &id, QString &text);
// A new description for a drop-down: true and its id when saved (the drop-down's items
// reloaded), false and id -1 when cancelled.
bool AddIncExpCaption(int &id, TKeyListModel &dropDown);
// Shows the list; true only when it ended with OK.
bool ShowIncExpCaptionList();
}

}  // namespace TransDlg
