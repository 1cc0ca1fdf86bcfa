/*
 * Edits the name of one TIncExpCaption that the dialog owns. LoadCaption fills the object and the
 * edit field; saving checks the name, writes it to the object and stores it. The dialog closes as
 * accepted only after a successful save, so the caller can then read the result through Caption().
 */
#include "IncExpCapionDlgFm.h"

#include "Category.h"
#include "DialogFields.h"
#include "sdUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace TransDlg {

TIncExpCapionDlgFm::TIncExpCapionDlgFm(QWidget *parent)
  : TDialogForm(parent)
  , m_caption(std::make_unique<TIncExpCaption>())
{
  lbName = new QLabel(QStringLiteral("备选收支说明："), pnlDlgClient);
  RzEditName = new QLineEdit(pnlDlgClient);
  RzEditName->setObjectName(QStringLiteral("RzEditName"));
  RzEditName->setMaxLength(100);
  RzBtnSave = DialogFields::Button(QStringLiteral("保存"), "RzBtnSave", pnlDlgClient);
  RzBtnCancel = DialogFields::Button(QStringLiteral("取消"), "RzBtnCancel", pnlDlgClient);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(RzBtnSave);
  buttons->addWidget(RzBtnCancel);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addWidget(lbName);
  layout->addWidget(RzEditName);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  setMinimumWidth(360);
  connect(RzBtnSave, &QPushButton::clicked, this, [this] { RzBtnSaveClick(); });
  connect(RzBtnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// Defined here, where TIncExpCaption is a complete type; the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
TIncExpCapionDlgFm::~TIncExpCapionDlgFm() = default;

void TIncExpCapionDlgFm::LoadCaption(int id)
{
  setWindowTitle(id < 0 ? QStringLiteral("新增备选收支说明") : QStringLiteral("编辑备选收支说明"));
  m_caption->Load(id);
  RzEditName->setText(m_caption->Name);
}

void TIncExpCapionDlgFm::showEvent(QShowEvent *event)
{
  TDialogForm::showEvent(event);
  RzEditName->setFocus();
}

void TIncExpCapionDlgFm::RzBtnSaveClick()
{
  // Trimmed first, so a name of blanks counts as empty.
  const QString name = RzEditName->text().trimmed();
  if (name.isEmpty()) {
    Refuse(QStringLiteral("请输入说明主题名称！"), RzEditName);
    return;
  }
  if (m_caption->NameExists(name)) {
    Refuse(QStringLiteral("已有相同名称的说明主题存在，请重新输入说明主题名称！"), RzEditName);
    return;
  }
  // An ID of 1 or more marks a stored description; only changing one of those asks for
  // confirmation.
  const bool stored = m_caption->ID >= 1;
  if (stored && !AskYesNo(QStringLiteral("您是否真的要修改此说明？")))
    return;
  const QString oldName = m_caption->Name;
  const int oldID = m_caption->ID;
  m_caption->Name = name;
  if (!m_caption->Save()) {
    m_caption->Name = oldName;
    // Restored along with the name, so that a retry after a failed save still takes the same path,
    // new or edit, as the first attempt.
    m_caption->ID = oldID;
    Refuse(QStringLiteral("说明没有保存：账本拒绝了这次修改。"), RzEditName);
    return;
  }
  done(QDialog::Accepted);
}

}  // namespace TransDlg
