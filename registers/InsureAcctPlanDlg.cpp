/*
 * Shows and edits the premium plan of one insurance account. The constructor puts up a blank plan,
 * LoadPlan replaces it with the stored one, and OK runs SavePlan, which asks the panel for a
 * refusal before the account writes anything. The account is held by reference and must outlive
 * the dialog.
 */
#include "InsureAcctPlanDlg.h"

#include "DialogFields.h"
#include "InvestAccts.h"
#include "PremiumPlanPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TInsureAcctPlanDlg::TInsureAcctPlanDlg(TInsureAcct &acct, QWidget *parent) : TDialogForm(parent), m_acct(acct)
{
  setObjectName(QStringLiteral("InsureAcctPlanDlg"));
  setWindowTitle(QStringLiteral("保险缴费"));
  auto *body = new QVBoxLayout;
  body->setContentsMargins(15, 15, 15, 15);
  body->setSpacing(10);
  lblAcctName = new QLabel(pnlDlgClient);
  lblAcctName->setObjectName(QStringLiteral("lblAcctName"));
  body->addWidget(lblAcctName);
  PlanPanel = new TPremiumPlanPanel(pnlDlgClient);
  body->addWidget(PlanPanel);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = DialogFields::Button(QStringLiteral("确定"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  SetButtonKind(btnOK, TDlgButton::Save);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (SavePlan())
      done(QDialog::Accepted);
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  PlanPanel->LoadAccounts();
  // A yearly planned payment with no account and no amount; it stays on view when LoadPlan gets no
  // stored plan.
  PlanPanel->ShowPlan({ppPlanned, pfYearly, 0, Money()});
  setMinimumWidth(460);
}

void TInsureAcctPlanDlg::LoadPlan()
{
  lblAcctName->setText(QStringLiteral("账户名称：") + m_acct.Name);
  TPremiumPlan plan;
  if (m_acct.GetPremiumPlan(plan))
    PlanPanel->ShowPlan(plan);
}

bool TInsureAcctPlanDlg::SavePlan()
{
  QWidget *field = nullptr;
  // An empty text means the panel has no objection; otherwise field names the input the message
  // belongs to.
  if (const QString why = PlanPanel->Refusal(field); !why.isEmpty())
    return Refuse(why, field);
  if (!m_acct.SavePremiumPlan(PlanPanel->Plan()))
    return Refuse(QStringLiteral("缴费计划没有保存到账本（写入失败），请检查后再试。"));
  return true;
}

bool ShowInsureAcctPlanDlg(TInsureAcct *acct)
{
  // No account counts the same as a cancelled dialog.
  if (!acct)
    return false;
  TInsureAcctPlanDlg dlg(*acct);
  dlg.LoadPlan();
  return dlg.exec() == QDialog::Accepted;
}
