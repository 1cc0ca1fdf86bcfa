/*
 * Wires a grid to add, edit and delete actions whose handlers the subclasses supply. Each change
 * of the current row first updates the actions and then tells the host through DataChanged.
 */
#include "RefListFm.h"

#include "Clock.h"
#include "PrintGrid.h"
#include "RefListGrid.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QAction>
#include <QVBoxLayout>

TRefListFm::TRefListFm(const QString &keyField)
{
  Grid = new TRefListGrid(keyField, pnlChildClientArea);
  Grid->setObjectName(QStringLiteral("Grid"));
  ClientLayout()->addWidget(Grid);
  actAdd = new QAction(this);
  actEdit = new QAction(this);
  actDelete = new QAction(this);
  connect(actAdd, &QAction::triggered, this, [this] { AddClick(); });
  connect(actEdit, &QAction::triggered, this, [this] { EditClick(); });
  connect(actDelete, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(Grid, &TRefListGrid::RowActivated, this, [this] {
    if (actEdit->isEnabled())
      actEdit->trigger();
  });
  // The order matters: a host that reads the actions on DataChanged finds them already set for the
  // new row.
  connect(Grid, &TRefListGrid::CurrentRowChanged, this, [this] {
    UpdateActions();
    emit DataChanged();
  });
}

bool TRefListFm::GetCanPrint() { return Grid->RowCount() > 0; }

void TRefListFm::PrintView() { PrintTreeList(Grid, GetTitle(), {DateTimeToCnStr(Clock::Today())}, {}); }

void TRefListFm::UpdateActions()
{
  const bool row = Grid->CurrentKey() > 0;
  actEdit->setEnabled(row);
  actDelete->setEnabled(row);
}

void TRefListFm::DeleteCurrent(const QString &inUse, const QString &question)
{
  const int id = Grid->CurrentKey();
  if (id <= 0)
    return;
  // The object is created from its id alone, so one routine serves each kind of list; an id that
  // yields no object ends the command silently.
  std::unique_ptr<TStdTransObject> o = TStdTransObject::CreateByID(id);
  if (!o)
    return;
  if (o->IsInUse()) {
    ShowMsg(inUse, QString(), MB::ICONWARNING);
    return;
  }
  if (!AskYesNo(question))
    return;
  if (!o->Delete())
    ShowMsg(QStringLiteral("没有删除：账本拒绝了这次修改。"), QString(), MB::ICONWARNING);
  // Also reached after a refused deletion, so the grid shows the book's present state.
  RefreshData();
}
