/*
 * Shows a modal hint with a check box that turns it off. The choice is written on the click
 * itself, so it holds however the dialog is closed. ShowPanelCloseHint does not read the setting.
 */
#include "PnlCloseQueryDlgFm.h"

#include "SettingUT.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPnlCloseQueryDlgFm::TPnlCloseQueryDlgFm(QWidget *parent) : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("提示"));
  ClientLayout()->addWidget(new QLabel(QStringLiteral("该区域将被关闭,你可以通过右键菜单重新打开。"), pnlDlgClient));
  RzCheckBox1 = new QCheckBox(QStringLiteral("以后不再提示"), pnlDlgClient);
  ClientLayout()->addWidget(RzCheckBox1);
  auto *ok = new QPushButton(QStringLiteral("确定"), pnlDlgClient);
  ok->setDefault(true);
  ClientLayout()->addWidget(ok, 0, Qt::AlignRight);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(RzCheckBox1, &QCheckBox::clicked, this, [this] {
    // The stored value is inverted: ticking writes false, unticking writes true. Without settings
    // nothing is written.
    if (Settings())
      Settings()->IniFile().WriteBool(QStringLiteral("Korvane"), QStringLiteral("PnlCloseQuery"),
                                      !RzCheckBox1->isChecked());
  });
  FinishCreate();
}

void ShowPanelCloseHint()
{
  TPnlCloseQueryDlgFm dlg;
  dlg.exec();
}
