#pragma once
// The attribute grid of a register's overview page: rows of caption and value whose
// values are edited in place, each by its kind (free text, a pick from a list, an
// amount, true or false, a password). A row typed into raises Typed; a value committed
// with a new text raises Edited once the editor has closed. The password row shows
// stars, also while it is edited, and its text is never copied out of the grid.
#include "DicList.h"

#include <QAbstractTableModel>
#include <QList>
#include <QTableView>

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

class TAttrGridModel : public QAbstractTableModel {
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

// The grid itself: rows of caption and value, edited in place by kind.
class TAttrGrid : public QTableView {
  Q_OBJECT
public:
  explicit TAttrGrid(QWidget *parent = nullptr);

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
  TAttrGridModel *Model() const { return m_model; }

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
  TAttrGridModel *m_model;
  bool m_hooked = true;
};
