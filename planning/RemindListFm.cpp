/*
 * Puts a reminder list under a header with an operate menu and keeps both in step with the open
 * book. A refresh loads the findings and the plans into the list, folds the panel when neither
 * gave a row, and then enables the menu by the focused row. A command passes from the menu to the
 * list, and the data is fetched again only when the command reports a possible change. Closing is
 * only signalled; hiding the panel is left to whoever listens.
 */
#include "RemindListFm.h"

#include "HeaderPanel.h"
#include "MainCtrl.h"
#include "PlanningForms.h"
#include "PlanningServices.h"
#include "Remind.h"
#include "RemindListView.h"

#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

TRemindListFm::TRemindListFm(QWidget *parent) : TChildForm(parent)
{
  setObjectName(QStringLiteral("RemindListFm"));
  pnlHeader = new THeaderPanel(pnlChildClientArea);
  pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
  pnlHeader->SetTitle(QStringLiteral("近期事务列表"));
  auto *body = new QVBoxLayout(pnlHeader);
  body->setContentsMargins(0, 0, 0, 0);
  RemindTreeList = new TRemindListView(true, pnlHeader);
  body->addWidget(RemindTreeList);
  ClientLayout()->addWidget(pnlHeader, 1);

  pmRemind = new QMenu(this);
  pmRemind->setObjectName(QStringLiteral("pmRemind"));
  pmRemind->addAction(QStringLiteral("提醒设置..."), this, [this] { RemindSetting(); });
  m_noRemind = pmRemind->addAction(QStringLiteral("以后不再提醒"), this, [this] { RunAction(raNoRemind); });
  m_execute = pmRemind->addAction(QStringLiteral("执行"), this, [this] { RunAction(raExecute); });
  m_jump = pmRemind->addAction(QStringLiteral("跳过"), this, [this] { RunAction(raSkip); });
  m_detail = pmRemind->addAction(QStringLiteral("详情"), this, [this] { RunAction(raDetail); });
  pmRemind->addSeparator();
  pmRemind->addAction(QStringLiteral("关闭本区域显示"), this, [this] { emit CloseRequested(); });
  pnlHeader->SetOperateMenu(pmRemind);
  // The focus may have moved since the last refresh, so the actions are enabled anew each time the
  // menu opens.
  connect(pmRemind, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  connect(pnlHeader, &THeaderPanel::CloseClick, this, [this] { emit CloseRequested(); });
  RemindTreeList->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in viewport coordinates, hence the mapping through the
  // viewport and not the list itself.
  connect(RemindTreeList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { pmRemind->popup(RemindTreeList->viewport()->mapToGlobal(at)); });
  UpdateActions();
}

TRemindListFm::~TRemindListFm() = default;

int TRemindListFm::PanelHeight() const
{
  const int rows = RemindTreeList->rowCount();
  if (rows == 0)
    return pnlHeader->HeaderHeight() + 2;
  // Three rows of 30 pixels, for example, add 3 * 30 + 8 = 98 to the two header heights.
  return pnlHeader->HeaderHeight() + RemindTreeList->horizontalHeader()->height() +
         rows * RemindTreeList->verticalHeader()->defaultSectionSize() + 8;
}

void TRemindListFm::RefreshData()
{
  if (TReminder *reminder = Reminder()) {
    // The flag spans both queries and is cleared afterwards, so it does not stay set on the
    // reminder object.
    reminder->SetForceRefresh(true);
    RemindTreeList->SetPart(false, AlertRemindRows(*reminder, TRemindScope::Panel));
    RemindTreeList->SetPart(true, PlanRemindRows(*reminder, TRemindScope::Panel));
    reminder->SetForceRefresh(false);
  } else {
    RemindTreeList->Clear();
  }
  RemindTreeList->setVisible(RemindTreeList->rowCount() > 0);
  // With rows the cap must be lifted again, or the fold of an earlier empty refresh would keep
  // clipping the list.
  pnlHeader->setMaximumHeight(RemindTreeList->rowCount() > 0 ? QWIDGETSIZE_MAX : PanelHeight());
  UpdateActions();
  TChildForm::RefreshData();
}

void TRemindListFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  RemindTreeList->ApplyThemeColors();
}

void TRemindListFm::UpdateActions()
{
  const int enabled = RemindTreeList->CurrentActions();
  m_noRemind->setEnabled(enabled & raNoRemind);
  m_execute->setEnabled(enabled & raExecute);
  m_jump->setEnabled(enabled & raSkip);
  m_detail->setEnabled(enabled & raDetail);
}

// The center that hosts the panel redraws with it; without one the panel refreshes.
void TRemindListFm::AfterChange()
{
  TMainCtrl *ctrl = PlanningController();
  if (ctrl && ctrl->Current)
    ctrl->Current->RefreshData();
  else
    RefreshData();
}

void TRemindListFm::RunAction(TRemindAction action)
{
  if (RemindTreeList->RunOnCurrent(action))
    AfterChange();
}

void TRemindListFm::RemindSetting()
{
  if (PlanningServices::ShowRemindSetDialog(0))
    AfterChange();
}

TChildForm *NewRemindListPanel() { return new TRemindListFm; }
