#pragma once
// The grid of the reference-data lists (securities, funds, bonds, prices): one
// query of the open book shown read-only, its rows known by a key column, a row menu
// whose row commands are enabled only when the right click hit a row and their action
// is enabled, and a signal whenever the current row or the rows change, so that a
// window enables its edit and delete commands by the current row.

#include "GridModel.h"
#include "GridView.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>

class QAction;

class TRefListGrid : public TKVBrowseGrid {
  Q_OBJECT
public:
  TRefListGrid(const QString &keyField, QWidget *parent = nullptr);

  void SetColumns(const QVector<TGridColumn> &columns);
  // Opens the statement (read through the model's catalogue) with the grid frozen; the
  // row that was current stays current when it is still listed.
  bool Open(const char *sql, const QVariantList &params = {});
  int RowCount() const;
  // The rows shown (what the find dialog searches).
  TKVGridModel *Model() { return &m_model; }
  // The key of the current row, 0 when there is none.
  int CurrentKey() const;
  QVariant CurrentValue(const QString &field) const;
  // Makes the row of that key current; false when it is not listed.
  bool LocateKey(int key);
  // Makes the first row whose field holds the text current; false when none does.
  bool LocateText(const QString &field, const QString &text);
  // The row menu: its entries in order (nullptr adds a divider); those of rowCommands
  // need the right click to hit a row.
  void SetRowMenu(const QList<QAction *> &entries, const QList<QAction *> &rowCommands);
  // Captions given to the menu entries of actions each time the menu opens.
  void SetMenuCaption(QAction *action, const QString &caption);

signals:
  void CurrentRowChanged();
  // A double click on a row.
  void RowActivated();

private:
  TKVGridModel m_model;
  QList<QAction *> m_rowCommands;
  QHash<QAction *, QAction *> m_menuEntries;  // source action to its entry in the menu
};

// A column of the reference lists.
TGridColumn RefColumn(const QString &field, const QString &caption, TGridColumnKind kind = TGridColumnKind::Text,
                      int width = 90);
TGridColumn HiddenColumn(const QString &field);

// For the lists that keep their own model (currencies, practical items): a read-only
// column as given (no thousands separators), and a grid of that model that selects
// one whole row and is never edited in place.
TGridColumn ListColumn(const char *field, const char *caption, TGridColumnKind kind, int width);
TKVBrowseGrid *MakeListGrid(QWidget *parent, TKVGridModel *model, const char *name);
