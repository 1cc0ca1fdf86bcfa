/*
 * Lists the stored descriptions and lets the user add, edit or delete them. The list is read once,
 * in the constructor, and each item carries its description's key under Qt::UserRole. After that
 * each handler changes the list itself, and only once its operation has succeeded, so the list
 * follows the book without being reloaded.
 */
#include "IncExpCapionEditDlgFm.h"

#include "Category.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "IncExpCaption.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace TransDlg {

TIncExpCapionEditDlgFm::TIncExpCapionEditDlgFm(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("备选收支说明"));
  auto *label = new QLabel(QStringLiteral("备选收支说明列表："), pnlDlgClient);
  RzlbName = new QListWidget(pnlDlgClient);
  RzlbName->setObjectName(QStringLiteral("RzlbName"));
  btnNew = DialogFields::Button(QStringLiteral("新增"), "btnNew", pnlDlgClient);
  RzBitBtn1 = DialogFields::Button(QStringLiteral("编辑"), "RzBitBtn1", pnlDlgClient);
  btndel = DialogFields::Button(QStringLiteral("删除"), "btndel", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("关闭"), "btnCancel", pnlDlgClient);
  btnHelp = DialogFields::Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  btnHelp->hide();
  auto *column = new QVBoxLayout;
  for (QPushButton *b : {btnNew, RzBitBtn1, btndel, btnCancel, btnHelp})
    column->addWidget(b);
  column->addStretch(1);
  auto *row = new QHBoxLayout;
  row->addWidget(RzlbName, 1);
  row->addLayout(column);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addWidget(label);
  layout->addLayout(row);
  ClientLayout()->addLayout(layout);
  resize(420, 320);

  TKeyStrings names;
  LoadMemoTemplates(names);
  for (const TKeyItem &item : names) {
    auto *it = new QListWidgetItem(item.Text, RzlbName);
    // The key links the row to its description; EditClick and btndelClick read it back from here.
    it->setData(Qt::UserRole, item.Key);
  }
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(RzBitBtn1, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(RzlbName, &QListWidget::itemDoubleClicked, this, [this] { EditClick(); });
  connect(btndel, &QPushButton::clicked, this, [this] { btndelClick(); });
  // Closing with Rejected takes nothing back: a confirmed deletion has already been carried out.
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TIncExpCapionEditDlgFm::btnNewClick()
{
  // A negative id asks for a new description; on success id and text hold the values for the new
  // row.
  int id = -1;
  QString text;
  if (!IncExpCaptions::EditIncExpCaption(id, text))
    return;
  auto *it = new QListWidgetItem(text, RzlbName);
  it->setData(Qt::UserRole, id);
  RzlbName->setCurrentItem(it);
}

void TIncExpCapionEditDlgFm::EditClick()
{
  QListWidgetItem *it = RzlbName->currentItem();
  // The list may have no current item, for instance when it is empty, and then there is nothing to
  // edit.
  if (RzlbName->count() == 0 || !it)
    return;
  int id = it->data(Qt::UserRole).toInt();
  QString text = it->text();
  // After a cancelled or failed edit the row keeps its old text.
  if (IncExpCaptions::EditIncExpCaption(id, text))
    it->setText(text);
}

void TIncExpCapionEditDlgFm::btndelClick()
{
  QListWidgetItem *it = RzlbName->currentItem();
  // The question comes last in the condition, so it is asked only when an item is selected.
  if (RzlbName->count() == 0 || !it || !AskYesNo(QStringLiteral("您是否真的要删除此说明？")))
    return;
  TIncExpCaption caption;
  // Delete works on a loaded description, so a failed Load skips it and leads to the same refusal.
  if (!caption.Load(it->data(Qt::UserRole).toInt()) || !caption.Delete()) {
    Refuse(QStringLiteral("说明没有删除：账本拒绝了这次修改。"));
    return;
  }
  // Deleting a QListWidgetItem also takes it out of its list; this waits until the book has
  // accepted the deletion.
  delete it;
}

}  // namespace TransDlg
