/*
 * Builds a modal check list and moves its ticks to and from a list of flags, matched by position.
 * ExecuteCustomFuncDlg drives one run: fill the items, tick them from the flags, run the dialog
 * through a replaceable function, then copy the ticks back only on acceptance. Items must be set
 * before ticks, because filling the list clears it.
 */
#include "CustomFuncDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TCustomFuncDlg::TCustomFuncDlg(QWidget *parent) : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("定制快捷功能"));
  auto *layout = new QHBoxLayout;
  ChkList = new QListWidget(pnlDlgClient);
  layout->addWidget(ChkList, 1);
  auto *buttons = new QVBoxLayout;
  BitBtn3 = new QPushButton(QStringLiteral("全选"), pnlDlgClient);
  BitBtn4 = new QPushButton(QStringLiteral("全部清除"), pnlDlgClient);
  btnOk = new QPushButton(QStringLiteral("确定"), pnlDlgClient);
  btnCancel = new QPushButton(QStringLiteral("取消"), pnlDlgClient);
  btnOk->setDefault(true);
  for (QPushButton *b : {BitBtn3, BitBtn4})
    buttons->addWidget(b);
  buttons->addStretch();
  for (QPushButton *b : {btnOk, btnCancel})
    buttons->addWidget(b);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  auto tickAll = [this](Qt::CheckState state) {
    for (int i = 0; i < ChkList->count(); ++i)
      ChkList->item(i)->setCheckState(state);
  };
  connect(BitBtn3, &QPushButton::clicked, this, [tickAll] { tickAll(Qt::Checked); });
  connect(BitBtn4, &QPushButton::clicked, this, [tickAll] { tickAll(Qt::Unchecked); });
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FinishCreate();
}

void TCustomFuncDlg::SetItems(const QStringList &captions)
{
  ChkList->clear();
  for (const QString &caption : captions) {
    // The list as parent both appends the item and owns it.
    auto *item = new QListWidgetItem(caption, ChkList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

void TCustomFuncDlg::SetChecks(const QList<bool> &flags)
{
  // Only ticks, never unticks, so it counts on the unticked items SetItems leaves; surplus flags
  // or items are ignored.
  for (int j = 0; j < flags.size() && j < ChkList->count(); ++j)
    if (flags[j])
      ChkList->item(j)->setCheckState(Qt::Checked);
}

void TCustomFuncDlg::GetChecks(QList<bool> &flags) const
{
  // Grows a short list but keeps surplus entries: with 3 items, 1 flag becomes 3, while 5 flags
  // keep their last two.
  for (int i = 0; i < ChkList->count(); ++i) {
    if (i >= flags.size())
      flags.append(false);
    flags[i] = ChkList->item(i)->checkState() == Qt::Checked;
  }
}

std::function<int(TCustomFuncDlg &)> &CustomFuncDlgRunner()
{
  // Returned by reference, so an assignment to it changes each later run.
  static std::function<int(TCustomFuncDlg &)> run = [](TCustomFuncDlg &dlg) { return dlg.exec(); };
  return run;
}

int ExecuteCustomFuncDlg(QList<bool> &flags, const QStringList &captions)
{
  TCustomFuncDlg dlg;
  dlg.SetItems(captions);
  dlg.SetChecks(flags);
  const int result = CustomFuncDlgRunner()(dlg);
  if (result == QDialog::Accepted)
    dlg.GetChecks(flags);
  return result;
}
