#pragma once
// The base of the registers of accounts that hold a value rather than money: the
// household goods and the major assets. Nothing is typed into their grids: every entry
// goes through the kind's dialogs. The base holds what these registers share: the
// footer's account-kind label, the list of the kind's other accounts, the overview's
// attribute rows as one table (checked and saved as a whole), "创建新账户" of the kind
// and the menu item that opens the kind's report (disabled while the report is not
// there).
#include "DealFm.h"

class QLabel;
class QMenu;
class TAcctAttrTable;

class TValueRegisterFm : public TDealFm {
  Q_OBJECT
public:
  TValueRegisterFm(int acctKind, const TAcctAttrTable &attrs, const TAcctAttrTable &state, QWidget *parent = nullptr);

  QLabel *lblAcctType = nullptr;

protected:
  int FillSameKindAccounts(QList<QPair<QString, int>> &list) override;
  bool AllowsGridEntry() const override { return false; }
  void LoadAttributesPage() override;
  bool ValidateAttrRow(int row) override;
  bool SaveAttrRow(int row, QString &reason) override;
  // A menu item that opens the report window of className, enabled only while that
  // window can be opened.
  QAction *AddReportItem(QMenu *menu, const QString &caption, const char *className);

private:
  int m_kind;
};
