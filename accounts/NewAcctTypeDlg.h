#pragma once
// The account-kind picker, "新建账户": the kinds a kind mask admits (bit n for kind n; 0
// admits kinds 1-13), each with its description, shown as large icons or as a list of
// kind and description. The cheque kind is never offered. "确定" answers the selected
// kind (the first listed when none is selected), an empty list answers 0.

#include "DialogForm.h"

#include <QList>

class QLabel;
class QListWidget;
class QRadioButton;
class QTreeWidget;

struct TAcctTypeEntry {
  QString Caption;
  int Kind = 0;
  QString Description;
};

class TNewAcctTypeDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TNewAcctTypeDlg(quint16 kindMask, QWidget *parent = nullptr);

  // The entries a mask admits, in list order, each caption once.
  static QList<TAcctTypeEntry> EntriesOfMask(quint16 kindMask);
  // The kind "确定" answers now.
  int ChosenKind() const;
  QString CaptionOfKind(int kind) const;
  void SetIconView(bool icons);

  QListWidget *lvAcctType;    // large icons
  QTreeWidget *lvAcctList;    // "账户类型" and "说明"
  QRadioButton *rbIcon;
  QRadioButton *rbList;
  QLabel *lbDescription;

private:
  void SelectRow(int row);
  int CurrentRow() const;
  QList<TAcctTypeEntry> m_entries;
};

// Runs the picker: the chosen kind, 0 when cancelled or nothing is offered, and 0 (after
// saying so) for a kind this program cannot create yet.
int ShowNewAcctTypeDlg(int kindMask);
