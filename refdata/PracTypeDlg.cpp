/*
 * Builds the editor for kinds of household items and the button column it shares with other small
 * editors. The shared part knows nothing of kinds: it works through the save and showNew callbacks
 * and a reference to the id last saved. KindID decides whether SaveKind adds or renames, and
 * LastSaved remembers across several entries whether anything was stored.
 */
#include "PracTypeDlg.h"

#include "DialogFields.h"
#include "TransObject.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The button pointers are references so that the dialog's own members are filled in here.
// lastSaved is kept by reference and read when cancel is clicked, so it must live as long as the
// dialog; save and showNew are copied into the handlers.
void AddEditorBody(TDialogForm &dlg, QFormLayout *form, const std::function<bool()> &save,
                   const std::function<void()> &showNew, const int &lastSaved, QPushButton *&saveNew,
                   QPushButton *&saveExit, QPushButton *&cancel)
{
  auto *body = new QHBoxLayout;
  body->setContentsMargins(15, 15, 15, 15);
  body->setSpacing(12);
  body->addLayout(form, 1);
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
  dlg.ClientLayout()->addLayout(body);

  TDialogForm *d = &dlg;
  QDialog *ends = d;  // the dialog base keeps done() protected; QDialog reaches the same override
  QObject::connect(saveNew, &QPushButton::clicked, d, [d, save, showNew] {
    if (!save())
      return;
    // The child window is told before the fields are emptied; a refused save returns earlier and
    // leaves the entry as typed.
    d->RefreshCurrentChild();
    showNew();
  });
  QObject::connect(saveExit, &QPushButton::clicked, d, [ends, save] {
    if (save())
      ends->done(QDialog::Accepted);
  });
  QObject::connect(cancel, &QPushButton::clicked, d,
                   [ends, &lastSaved] { ends->done(lastSaved > 0 ? QDialog::Accepted : QDialog::Rejected); });
}

TPracTypeDlg::TPracTypeDlg(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("物品分类"));
  auto *form = new QFormLayout;
  edName = DialogFields::TextEdit(pnlDlgClient, "edName", TPracType::NameMaxLen);
  form->addRow(QStringLiteral("分类名称"), edName);
  AddEditorBody(
      *this, form, [this] { return SaveKind(); }, [this] { ShowKind(0); }, LastSaved, btnSaveNew, btnSaveExit,
      btnCancel);
  setMinimumWidth(360);
  ShowKind(0);
}

void TPracTypeDlg::ShowKind(int id)
{
  TPracType kind;
  // A kind that cannot be loaded is shown as a new one, so saving then adds a kind.
  if (id > 0 && !kind.Load(id))
    id = 0;
  KindID = id;
  edName->setText(id > 0 ? kind.TypeName : QString());
  edName->setFocus();
}

bool TPracTypeDlg::SaveKind()
{
  TPracType kind;
  // An existing kind is loaded first and only its name replaced. If it has vanished meanwhile, the
  // save is refused instead of adding it anew.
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
  // KindID takes the stored id, so another save without ShowKind(0) in between changes the same
  // kind.
  LastSaved = KindID = kind.ID;
  return true;
}

int ShowNewPracTypeDlg()
{
  TPracTypeDlg dlg;
  dlg.exec();
  return dlg.LastSaved;
}

int ExecuteEditPracTypeDlg(int kindID)
{
  TPracTypeDlg dlg;
  dlg.ShowKind(kindID);
  // Kind 7 saved with "保存并退出" gives 7. After "保存并新添" and cancel, LastSaved is 7 and the dialog
  // ends accepted, but KindID is 0, so the result is -1.
  return dlg.exec() == QDialog::Accepted ? (dlg.KindID > 0 ? dlg.KindID : -1) : -1;
}
