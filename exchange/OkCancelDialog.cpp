/*
 * Builds the three standard buttons of a dialog and locks the dialog while a file operation runs.
 * The constructor only fills the button row; it enters the layout when the subclass calls
 * AddButtonRow after adding its own controls. EnableControls(false) sets m_working, which reject()
 * checks before closing.
 */
#include "OkCancelDialog.h"

#include "DialogFields.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TOkCancelDialogFm::TOkCancelDialogFm(QWidget *parent) : TDialogForm(parent)
{
  BtnOk = DialogFields::Button(QStringLiteral("确定"), "BtnOk", pnlDlgClient);
  BtnOk->setDefault(true);
  BtnCancel = DialogFields::Button(QStringLiteral("取消"), "BtnCancel", pnlDlgClient);
  BtnHelp = DialogFields::Button(QStringLiteral("帮助"), "BtnHelp", pnlDlgClient);
  SetButtonKind(BtnOk, TDlgButton::Ok);
  SetButtonKind(BtnCancel, TDlgButton::Cancel);
  SetButtonKind(BtnHelp, TDlgButton::Help);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  m_buttons = new QHBoxLayout;
  m_buttons->addStretch();
  m_buttons->addWidget(BtnOk);
  m_buttons->addWidget(BtnCancel);
  m_buttons->addWidget(BtnHelp);
}

void TOkCancelDialogFm::AddButtonRow()
{
  ClientLayout()->addLayout(m_buttons);
  FinishCreate();
}

void TOkCancelDialogFm::reject()
{
  if (!m_working)
    TDialogForm::reject();
}

void TOkCancelDialogFm::EnableControls(bool on)
{
  m_working = !on;
  // The search is recursive, so it also finds the buttons and edits a subclass made, such as those
  // of PathRow. Each gets the same state, whatever it had before.
  for (QPushButton *b : findChildren<QPushButton *>())
    b->setEnabled(on);
  for (QLineEdit *e : findChildren<QLineEdit *>())
    e->setEnabled(on);
}

// The new widgets are handed back through the two reference parameters; the row widget is their
// parent.
QWidget *TOkCancelDialogFm::PathRow(QLineEdit *&edit, QPushButton *&browse, const char *editName,
                                    const char *browseName)
{
  auto *row = new QWidget(pnlDlgClient);
  auto *layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  edit = DialogFields::TextEdit(row, editName, 255);
  edit->setMinimumWidth(320);
  browse = DialogFields::Button(QStringLiteral("浏览..."), browseName, row);
  layout->addWidget(edit, 1);
  layout->addWidget(browse);
  return row;
}
