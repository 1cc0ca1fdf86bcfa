#pragma once
// The account-group editor, "添加账户组" / "修改账户组": the group's name and, through
// "详细资料...", its bank details. "确定" refuses an empty name and the name of another
// group (the group's own name passes), then saves the group with its details in one
// transaction. A save the book refuses is told and the editor stays open with its input.

#include "AcctGuideForm.h"
#include "AcctKinds.h"

class QLineEdit;
class QPushButton;

class TEditAccountGroupFm : public TAcctGuideForm {
  Q_OBJECT
public:
  explicit TEditAccountGroupFm(QWidget *parent = nullptr);

  // Shows a new group (id 0 or below) or loads the group of id; false when there is no
  // such group.
  bool Prepare(int groupID);
  // Prepare for a run of the editor; ExecuteAccountGroupDlg runs it only on a group it found.
  void PrepareGuide(int groupID = 0) override { Prepare(groupID); }
  // The "确定" of the bar: checks, saves, closes; false (editor open) when refused.
  bool OkClick();
  TStdGroup &Group() { return m_group; }

  QLineEdit *RzEditName;
  QPushButton *btnDetail;

private:
  TStdGroup m_group;
};

// Adds (groupID <= 0) or edits a group: its id when saved, 0 otherwise.
int ExecuteAccountGroupDlg(int groupID);
