/*
 * Lists the current reminders, alerts and due plans together, and lets the user act on the
 * selected one from the tool bar or a context menu. RefreshData rebuilds everything through Fill,
 * which asks the shared TReminder for both parts. The list view decides which actions the current
 * line allows, as a bit mask, and UpdateActions copies that mask to the buttons. An action or a
 * settings change that reports success triggers another refresh.
 */
#include "RecentRemindsFm.h"

#include "BusinessUT.h"
#include "MainCtrl.h"
#include "PlanningForms.h"
#include "PlanningServices.h"
#include "PrintGrid.h"
#include "Remind.h"
#include "RemindListView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

TRecentRemindsFm::TRecentRemindsFm(QWidget *parent) : TChildForm(parent)
{
  setObjectName(QStringLiteral("RecentRemindsFm"));
  btnSetting = AddToolButton("btnSetting", QStringLiteral("提醒设置"));
  btnDelRemind = AddToolButton("btnDelRemind", QStringLiteral("不再提醒"));
  btnExecute = AddToolButton("btnExecute", QStringLiteral("执行"));
  btnDetail = AddToolButton("btnDetail", QStringLiteral("详情"));
  btnJump = AddToolButton("btnJump", QStringLiteral("跳过"));
  btnCustom = AddToolButton("btnCustom", QStringLiteral("自定义"));
  sbHowTo = AddToolButton("sbHowTo", QStringLiteral("如何做"));
  ToolBarRow()->addStretch(1);

  RemindTreeList = new TRemindListView(false, pnlChildClientArea);
  ClientLayout()->addWidget(RemindTreeList, 1);
  pnlNoRemind = new QLabel(QStringLiteral("当前没有提醒"), pnlChildClientArea);
  pnlNoRemind->setObjectName(QStringLiteral("pnlNoRemind"));
  pnlNoRemind->setAlignment(Qt::AlignCenter);
  pnlNoRemind->setFrameShape(QFrame::Box);
  ClientLayout()->addWidget(pnlNoRemind, 1);
  auto *bottom = new QHBoxLayout;
  ckbNoRemindToday = new QCheckBox(QStringLiteral("今日不再提醒"), pnlChildClientArea);
  ckbNoRemindToday->setObjectName(QStringLiteral("ckbNoRemindToday"));
  bottom->addWidget(ckbNoRemindToday);
  bottom->addStretch(1);
  ClientLayout()->addLayout(bottom);

  m_popup = new QMenu(this);
  const std::pair<QToolButton *, TRemindAction> actions[] = {
      {btnDelRemind, raNoRemind}, {btnExecute, raExecute}, {btnDetail, raDetail}, {btnJump, raSkip}};
  m_popup->addAction(QStringLiteral("提醒设置"), this, [this] { RemindSetting(); });
  for (const auto &[button, action] : actions) {
    // A plain copy is needed because C++17 does not let a lambda capture a structured binding.
    const TRemindAction a = action;
    connect(button, &QToolButton::clicked, this, [this, a] { RunAction(a); });
    QAction *item = m_popup->addAction(button->text(), this, [this, a] { RunAction(a); });
    // The menu item takes its button's object name, which is how the aboutToShow handler below
    // finds the button to copy the state from. The settings item has no name and so stays enabled.
    item->setObjectName(button->objectName());
  }
  connect(m_popup, &QMenu::aboutToShow, this, [this] {
    // With no action allowed on the current line the mask is 0 and all the named items are greyed;
    // otherwise each follows its button.
    const int enabled = RemindTreeList->CurrentActions();
    for (QAction *item : m_popup->actions()) {
      const QString name = item->objectName();
      if (!name.isEmpty())
        item->setEnabled(findChild<QToolButton *>(name)->isEnabled() && enabled);
    }
  });
  RemindTreeList->setContextMenuPolicy(Qt::CustomContextMenu);
  // For a scroll area Qt gives the position in viewport coordinates, so it is mapped through the
  // viewport; mapping through the list itself would shift the menu by the header's size.
  connect(RemindTreeList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { m_popup->popup(RemindTreeList->viewport()->mapToGlobal(at)); });
  connect(btnSetting, &QToolButton::clicked, this, [this] { RemindSetting(); });
  connect(sbHowTo, &QToolButton::clicked, this, [this] { ShowWindowHelp(); });
  connect(RemindTreeList, &QTableWidget::currentCellChanged, this, [this] { UpdateActions(); });
  connect(ckbNoRemindToday, &QCheckBox::toggled, this, [](bool on) {
    if (TReminder *reminder = Reminder())
      reminder->SetSnoozeToday(on);
  });
  UpdateActions();
}

TRecentRemindsFm::~TRecentRemindsFm() = default;

bool TRecentRemindsFm::GetCanPrint() { return RemindTreeList->rowCount() > 0; }

void TRecentRemindsFm::Fill()
{
  TReminder *reminder = Reminder();
  if (!reminder) {
    RemindTreeList->Clear();
  } else {
    // Forced refresh covers both queries and must be switched off again afterwards, since the
    // reminder object is shared. The stamp then records the data version these rows were read at.
    reminder->SetForceRefresh(true);
    RemindTreeList->SetPart(false, AlertRemindRows(*reminder, TRemindScope::Window));
    RemindTreeList->SetPart(true, PlanRemindRows(*reminder, TRemindScope::Window));
    reminder->SetForceRefresh(false);
    reminder->SetStamp(DataVersion());
  }
  // Either the list or the "当前没有提醒" label is shown, never both. Without a reminder object the list
  // has been cleared, so the label appears.
  const bool empty = RemindTreeList->rowCount() == 0;
  RemindTreeList->setVisible(!empty);
  pnlNoRemind->setVisible(empty);
  UpdateActions();
}

void TRecentRemindsFm::RefreshData()
{
  Fill();
  {
    // Blocks toggled while the stored state is shown; otherwise the handler from the constructor
    // would write it back through SetSnoozeToday as if the user had clicked.
    const QSignalBlocker block(ckbNoRemindToday);
    TReminder *reminder = Reminder();
    ckbNoRemindToday->setChecked(reminder && reminder->IsSnoozedToday());
  }
  TChildForm::RefreshData();
  // Comes after Fill because GetCanPrint depends on the number of rows just loaded.
  CanPrintChanged();
}

void TRecentRemindsFm::PrintView() { PrintTreeList(RemindTreeList, GetTitle(), {PrintDateNote()}, {}); }

void TRecentRemindsFm::ApplyTheme(int kind)
{
  TChildForm::ApplyTheme(kind);
  RemindTreeList->ApplyThemeColors();
}

void TRecentRemindsFm::UpdateActions()
{
  // Each action is one bit: a line that allows only raDetail and raSkip enables those two buttons
  // and disables the others.
  const int enabled = RemindTreeList->CurrentActions();
  btnDelRemind->setEnabled(enabled & raNoRemind);
  btnExecute->setEnabled(enabled & raExecute);
  btnDetail->setEnabled(enabled & raDetail);
  btnJump->setEnabled(enabled & raSkip);
}

void TRecentRemindsFm::RunAction(TRemindAction action)
{
  // The list is rebuilt only when the action reports that it did something, so a cancelled one
  // keeps the current line.
  if (RemindTreeList->RunOnCurrent(action))
    RefreshData();
}

void TRecentRemindsFm::RemindSetting()
{
  if (PlanningServices::ShowRemindSetDialog(0))
    RefreshData();
}
