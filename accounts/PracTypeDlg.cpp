/*
 * Edits the name of a household-item kind, new or existing, and lets the user enter several in a
 * row. KindID holds the kind being edited, 0 for a new one, and LastSaved the one written last.
 * ShowKind fills the field, SaveKind checks and writes it, and the buttons combine the two. The
 * free functions at the end run the dialog and turn those ids into a result for the caller.
 */
#include "PracTypeDlg.h"

#include "DialogFields.h"
#include "TransObject.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Hands the three buttons back through the reference parameters and leaves it to the caller to
// connect them. The stretch at the end keeps them at the top of their column.
void AddEditorButtons(TDialogForm &dlg, QHBoxLayout *body, QPushButton *&saveNew, QPushButton *&saveExit,
                      QPushButton *&cancel)
{
  saveNew = DialogFields::Button(QStringLiteral("保存并新添"), "btnSaveNew", dlg.pnlDlgClient);
  saveExit = DialogFields::Button(QStringLiteral("保存并退出"), "btnSaveExit", dlg.pnlDlgClient);
  cancel = DialogFields::Button(QStringLiteral("取消并退出"), "btnCancel", dlg.pnlDlgClient);
  TDialogForm::SetButtonKind(saveNew, TDlgButton::SaveNew);
  TDialogForm::SetButtonKind(saveExit, TDlgButton::Save);
  TDialogForm::SetButtonKind(cancel, TDlgButton::Cancel);
  auto *buttons = new QVBoxLayout;
  buttons->setSpacing(12);
  for (QPushButton *b : {saveNew, saveExit, cancel})
    buttons->addWidget(b);
  buttons->addStretch(1);
  body->addLayout(buttons);
}

TPracTypeDlg::TPracTypeDlg(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("物品分类"));
  auto *body = new QHBoxLayout;
  body->setContentsMargins(15, 15, 15, 15);
  body->setSpacing(12);
  auto *form = new QFormLayout;
  edName = DialogFields::TextEdit(pnlDlgClient, "edName", TPracType::NameMaxLen);
  form->addRow(QStringLiteral("分类名称"), edName);
  body->addLayout(form, 1);
  AddEditorButtons(*this, body, btnSaveNew, btnSaveExit, btnCancel);
  ClientLayout()->addLayout(body);
  connect(btnSaveNew, &QPushButton::clicked, this, [this] {
    if (!SaveKind())
      return;
    RefreshCurrentChild();
    // Sets KindID back to 0, so the next save adds a kind instead of renaming the one just
    // written.
    ShowKind(0);
  });
  connect(btnSaveExit, &QPushButton::clicked, this, [this] {
    if (SaveKind())
      done(QDialog::Accepted);
  });
  // Cancel after a save still reports Accepted, because that kind is already written.
  connect(btnCancel, &QPushButton::clicked, this,
          [this] { done(LastSaved > 0 ? QDialog::Accepted : QDialog::Rejected); });
  setMinimumWidth(360);
  ShowKind(0);
}

void TPracTypeDlg::ShowKind(int id)
{
  TPracType kind;
  // An id that cannot be loaded turns the dialog to entering a new kind.
  if (id > 0 && !kind.Load(id))
    id = 0;
  KindID = id;
  edName->setText(id > 0 ? kind.TypeName : QString());
  edName->setFocus();
}

bool TPracTypeDlg::SaveKind()
{
  TPracType kind;
  // The kind is loaded again at each save, so a record that can no longer be read is refused here.
  if (KindID > 0 && !kind.Load(KindID))
    return Refuse(QStringLiteral("保存失败"));
  const QString name = edName->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入分类名称"), edName);
  if (kind.NameExists(name))
    return Refuse(QStringLiteral("分类名称") + name + QStringLiteral("已经存在"), edName);
  kind.TypeName = name;
  if (!kind.Save())
    return Refuse(QStringLiteral("保存失败"));
  LastSaved = KindID = kind.ID;
  return true;
}

int ShowNewPracTypeDlg()
{
  TPracTypeDlg dlg;
  dlg.exec();
  // The exit code is not asked: if kinds 7 and 8 were saved and the user then cancels, 8 is
  // returned.
  return dlg.LastSaved;
}

int ExecuteEditPracTypeDlg(int kindID)
{
  TPracTypeDlg dlg;
  dlg.ShowKind(kindID);
  // KindID is tested as well, because Accepted can also come from Cancel with the dialog already
  // back on a new kind.
  return dlg.exec() == QDialog::Accepted ? (dlg.KindID > 0 ? dlg.KindID : -1) : -1;
}
