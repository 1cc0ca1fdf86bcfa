#pragma once
// The overview page of a register (its tab "账户概况"): the account's attributes in an
// grid whose rows are edited in place, its state in a second grid, and the
// balance of each transaction object the account holds. A register gives the rows of
// both grids as tables (AcctAttrTable.h) and adds its own panels (the money
// registers this month's pie).
//
// An attribute typed into stays pending until it is saved: a row the register refuses
// (its check or its save) is reported and kept as typed, so that leaving the window
// asks again instead of dropping the edit. The online-banking password row shows
// stars, also while it is edited, and is never copied out of the grid.
#include "AcctAttrTable.h"
#include "AmountPanel.h"
#include "AttrGrid.h"
#include "Money.h"

#include <QDate>
#include <QList>
#include <QScrollArea>
#include <functional>

class QLabel;
class QTreeWidget;

class TOverviewPage : public QScrollArea {
  Q_OBJECT
public:
  static constexpr int NarrowWidth = 400;

  explicit TOverviewPage(QWidget *parent = nullptr);

  TAmountPanel *pnlAttr = nullptr, *pnlState = nullptr, *pnlDetail = nullptr;
  TAttrGrid *AttrGrid = nullptr, *StateGrid = nullptr;
  QMenu *AttrMenu = nullptr, *StateMenu = nullptr;
  QLabel *lblDetailObject = nullptr, *lblDetailCurrency = nullptr;
  QTreeWidget *DetailList = nullptr;
  QLabel *lblDetailTotal = nullptr, *lblNoObjects = nullptr;

  // Fills the balance detail of the account from the balance cache: every object with
  // a name and a balance over all dates, converted into the account's currency at the
  // cached rate, and the total.
  void LoadBalanceDetail(int acctID, int acctCurrency);
  Money DetailTotal() const { return m_total; }
  // The detail rows as "name|balance|converted".
  QStringList DetailRows() const;

  // A register's own panel below the others (the pie), as wide as the page allows.
  void AddPanel(QWidget *panel, int height);
  // A register's panel sized anew (to the rows it now holds).
  void SetPanelHeight(QWidget *panel, int height);
  void LayoutAttrPanels();
  void LayoutDetailPanel();

  // The rows of the attribute and the state grid, added at once.
  void SetAttrTables(const TAcctAttrTable &attrs, const TAcctAttrTable &state);
  // Fills both grids from the account. While an attribute edit is pending the
  // attribute rows keep what was typed and only the state is refreshed.
  void FillAttrs(TStdAcct &acct);
  // The check and the save of the attribute rows (see TAcctAttrTable).
  bool ValidateAttrs(TStdAcct &acct) const { return m_attrs.Validate(*AttrGrid, acct); }
  bool SaveAttrs(TStdAcct &acct, QString &reason) const { return m_attrs.Save(*AttrGrid, acct, reason); }

  // The attribute edit cycle. The register checks a row (showing why it refuses) and
  // saves it (false with the reason); Saved runs after a save went through.
  std::function<bool(int row)> ValidateRow;
  std::function<bool(int row, QString &reason)> SaveRow;
  std::function<void()> Saved;
  // Puts the saved attributes back after the user dropped a pending edit.
  std::function<void()> Reload;
  bool Pending() const { return m_pending; }
  void ClearPending();
  // Before the window or the tab is left: false keeps it. subject names what changed.
  bool CheckPendingAttrs(const QString &subject);

protected:
  void resizeEvent(QResizeEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;

private:
  void AttrEdited(int row);
  bool ValidateAndSave(int row);
  QWidget *m_body;
  QWidget *m_detailStrip;
  QLabel *m_bottom;
  QList<QPair<QWidget *, int>> m_panels;
  TAcctAttrTable m_attrs, m_state;
  Money m_total;
  bool m_pending = false;
  int m_pendingRow = -1;
};
