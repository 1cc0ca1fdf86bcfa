/*
 * Runs the save cycle shared by item editors: the subclass's SaveItem decides whether the form
 * closes, goes on to an empty item or stays as it is.
 */
#include "SaveNewEditorFm.h"

#include "DialogFields.h"

#include <QHBoxLayout>
#include <QPushButton>

TSaveNewEditorFm::TSaveNewEditorFm(QWidget *parent)
  : TDialogForm(parent)
{
  btnSaveNew = DialogFields::Button(QStringLiteral("保存并新添"), "btnSaveNew", pnlDlgClient);
  btnOK = DialogFields::Button(QStringLiteral("保存并退出"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消并退出"), "btnCancel", pnlDlgClient);
  SetButtonKind(btnSaveNew, TDlgButton::SaveNew);
  SetButtonKind(btnOK, TDlgButton::Save);
  SetButtonKind(btnCancel, TDlgButton::Cancel);
  connect(btnSaveNew, &QPushButton::clicked, this, [this] { btnSaveNewClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  // After an earlier save-and-add, cancelling still answers Accepted: SavedID 7 gives Accepted, 0
  // gives Rejected.
  connect(btnCancel, &QPushButton::clicked, this,
          [this] { done(SavedID > 0 ? QDialog::Accepted : QDialog::Rejected); });
}

QBoxLayout *TSaveNewEditorFm::EditorButtons()
{
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton *b : {btnSaveNew, btnOK, btnCancel})
    buttons->addWidget(b);
  return buttons;
}

void TSaveNewEditorFm::btnOKClick()
{
  if (SaveItem())
    done(QDialog::Accepted);
}

void TSaveNewEditorFm::btnSaveNewClick()
{
  // Leaving before ShowItem(0) keeps the typed fields when the save was refused.
  if (!SaveItem())
    return;
  RefreshCurrentChild();
  ShowItem(0);
  FirstField()->setFocus();
}

void TSaveNewEditorFm::showEvent(QShowEvent *event)
{
  TDialogForm::showEvent(event);
  // FirstField is pure virtual here, so it is called on showing, when the subclass is complete,
  // and not in the constructor.
  FirstField()->setFocus();
}
