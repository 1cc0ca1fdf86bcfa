#pragma once
// The overview page of a register (its tab "账户概况"): the account's attributes in an
// inspector whose rows are edited in place, its state in a second inspector, and the
// balance of each transaction object the account holds. Registers add their rows and
// panels (the money registers this month's pie).
//
// An attribute typed into stays pending until it is saved: a row the register refuses
// (its check or its save) is reported and kept as typed, so that leaving the window
// asks again instead of dropping the edit. The online-banking password row shows
// stars, also while it is edited, and is never copied out of the inspector.
#include "AmountPanel.h"
#include "DicList.h"
#include "Money.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QScrollArea>
#include <QTableView>
#include <functional>

class QLabel;
class QTreeWidget;
class TPieFrame;
class TStdAcct;
class TPluginList;

enum class TAttrKind { Text, Pick, Currency, Check, Masked };

struct TAttrRow {
  QString Name;     // fixed: how the register finds the row
  QString Caption;  // shown; a register may change it
  TAttrKind Kind = TAttrKind::Text;
  int Tag = 0;      // 1: free text
  bool Visible = true;
  bool ReadOnly = false;
  QString Text;
  TKeyStrings Items;  // the choices of a pick row
};

class TInspectorModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  QList<TAttrRow> Rows;
  bool RedNegatives = false;  // values that begin with "-" are drawn in red
  void Changed(int row);
  int Append(const TAttrRow &row);

signals:
  void ValueCommitted(int row);
};

// Rows of caption and value; values are edited in place by kind.
class TAttrInspector : public QTableView {
  Q_OBJECT
public:
  explicit TAttrInspector(QWidget *parent = nullptr);

  int AddRow(const QString &name, TAttrKind kind = TAttrKind::Text, int tag = 0, bool readOnly = false);
  // The row of a name, -1 when there is none.
  int Row(const QString &name) const;
  const TAttrRow &At(int row) const { return m_model->Rows[row]; }
  int Count() const { return int(m_model->Rows.size()); }
  QString Text(int row) const { return m_model->Rows[row].Text; }
  void SetText(int row, const QString &text);
  void SetCaption(int row, const QString &caption);
  void SetVisible(int row, bool visible);
  // Fills a pick row with items and shows the text of the one whose key is selected.
  void FillPickRow(int row, const TKeyStrings &items, int selected);
  // The key of the pick item whose text the row shows (0 for none).
  int PickKey(int row) const;
  int VisibleRowCount() const;
  int RowHeight() const;
  void SetRedNegatives(bool on) { m_model->RedNegatives = on; }
  TInspectorModel *Model() const { return m_model; }

  // Ends an open edit, keeping (commit) or dropping what it holds.
  void EndEdit(bool commit);
  bool IsEditing() const;
  // While unhooked a committed value raises no Edited.
  void SetHooked(bool on) { m_hooked = on; }

signals:
  void Typed(int row);
  // A row's value was committed with a new text (delivered after the edit has closed).
  void Edited(int row);

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  TInspectorModel *m_model;
  bool m_hooked = true;
};

class TOverviewPage : public QScrollArea {
  Q_OBJECT
public:
  static constexpr int NarrowWidth = 400;

  explicit TOverviewPage(QWidget *parent = nullptr);

  TAmountPanel *pnlAttr = nullptr, *pnlState = nullptr, *pnlDetail = nullptr;
  TAttrInspector *AttrInspector = nullptr, *StateInspector = nullptr;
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
  void LayoutAttrPanels();
  void LayoutDetailPanel();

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
  Money m_total;
  bool m_pending = false;
  int m_pendingRow = -1;
};

// ---- the money registers (cash, current deposit, credit card, cheque) ------------------

namespace MoneyAttrs {
// The attribute rows of the money registers, in order.
void AddRows(TAttrInspector &attrs);
void AddStateRows(TAttrInspector &state);
// Fills the rows of the account's kind (others hidden) and its state. keepEdits leaves
// the attribute rows as typed (an edit still pending) and refreshes the state only.
void Fill(TAttrInspector &attrs, TAttrInspector &state, TStdAcct &acct, TPluginList &plugins, bool keepEdits);
// The check of an edited row: false after a warning that says why.
bool Validate(TAttrInspector &attrs, TStdAcct &acct);
// Applies the rows to the account and saves it; false with the reason when the book
// refused it.
bool Save(TAttrInspector &attrs, TStdAcct &acct, QString &reason);
}

// This month's income or expense of a money account by top category, in the book's
// base currency, for the pie of the overview page.
struct TPieCategory {
  QString Name;
  double Net = 0;
  double Income = 0;
  double Expense = 0;
};
QList<TPieCategory> LoadMonthPieData(int acctID, const QDate &from, const QDate &to);

// The pie panel of the money registers: income or expense of this month.
class TMonthPiePanel : public TAmountPanel {
  Q_OBJECT
public:
  explicit TMonthPiePanel(QWidget *parent = nullptr);
  TPieFrame *PieFrame = nullptr;
  QMenu *PieMenu = nullptr;
  bool ExpenseView = false;
  // Reads this month's figures (today from the program's clock) and draws them.
  void Load(int acctID);
  void Draw();
  std::function<void()> ShowDetails;

private:
  QList<TPieCategory> m_data;
};
