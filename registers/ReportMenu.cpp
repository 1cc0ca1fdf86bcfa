/*
 * Builds a menu whose items open report windows by class name through the main controller.
 */
#include "ReportMenu.h"

#include "ChildForm.h"
#include "DealFm.h"
#include "MainCtrl.h"

#include <QMenu>

QMenu *MakeReportMenu(QWidget *parent, const QList<QPair<QString, const char *>> &items)
{
  auto *menu = new QMenu(parent);
  for (const auto &[caption, className] : items) {
    QAction *item = menu->addAction(caption, menu, [name = className] {
      if (TDealFm::Controller())
        TDealFm::Controller()->ShowChild(QString::fromLatin1(name), 0, false, 0);
    });
    item->setObjectName(QString::fromLatin1(className));
  }
  // Checked at each opening rather than once at build time, so a window class registered later
  // still enables its item.
  QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
    for (QAction *item : menu->actions())
      item->setEnabled(bool(ChildForms::Find(item->objectName())));
  });
  return menu;
}
