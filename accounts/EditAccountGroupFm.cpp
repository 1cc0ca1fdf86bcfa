/*
 * Builds a one-page form around a single m_group that is loaded or blanked, edited and then saved
 * in place. Prepare has to run before the form is shown, since it resets the answer to 0 and fills
 * m_group. OkClick then takes the name from the field, and only a successful save sets a new
 * answer.
 */
#include "EditAccountGroupFm.h"

#include "AcctDetailDlg.h"
#include "DialogFields.h"
#include "ErrProcess.h"
#include "GroupedPage.h"
#include "WizardBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

TEditAccountGroupFm::TEditAccountGroupFm(QWidget *parent) : TAcctGuideForm(parent)
{
  setObjectName(QStringLiteral("EditAccountGroupFm"));
  auto *page = new TGroupedPage("Default", QStringLiteral(" 账户组 "));
  RzEditName = DialogFields::TextEdit(nullptr, "RzEditName", TStdGroup::NameMaxLen);
  btnDetail = DialogFields::Button(QStringLiteral("详细资料..."), "btnDetail", page);
  page->AddRow(QStringLiteral("账户组名"), RzEditName);
  page->AddRow(QString(), btnDetail);
  page->AddHint(QStringLiteral("        账户组用于管理具有相同性质或用途的一组账户。比如：银行提供的定期一本通，"
                               "其间可包含多笔存单。我们就可建立一个账户组，集中管理其下的存单。"));
  AttachPages({page});
  WizardCtrl->SetCaptionOfFinish(QStringLiteral("确定"));
  WizardCtrl->BackButton()->hide();
  WizardCtrl->OnFinishClick = [this] { OkClick(); };
  connect(btnDetail, &QPushButton::clicked, this,
          [this] { ShowAcctDetailDlg(RzEditName->text(), m_group.Detail, QStringLiteral("账户组")); });
  resize(520, 300);
}

bool TEditAccountGroupFm::Prepare(int groupID)
{
  SetNewID(0);
  if (groupID <= 0) {
    setWindowTitle(QStringLiteral("添加账户组"));
    m_group.Clear();
    m_group.ID = -1;
    RzEditName->clear();
  } else {
    setWindowTitle(QStringLiteral("修改账户组"));
    if (!m_group.Load(groupID))
      return false;
    RzEditName->setText(m_group.Name);
  }
  WizardCtrl->UpdateButtons();
  // Hidden again after UpdateButtons, so that the refresh of the bar cannot leave a back button on
  // a one-page form.
  WizardCtrl->BackButton()->hide();
  RzEditName->setFocus();
  return true;
}

bool TEditAccountGroupFm::OkClick()
{
  const QString typed = RzEditName->text();
  if (typed.trimmed().isEmpty())
    return Refuse(QStringLiteral("请输入账户组名称！"), RzEditName);
  if (m_group.NameExists(typed))
    return Refuse(QStringLiteral("已有相同名称的账户组存在，请重新输入账户组名称！"), RzEditName);
  const QString oldName = m_group.Name;
  const int oldID = m_group.ID;
  m_group.Name = typed;
  bool saved = false;
  try {
    saved = m_group.Save();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, QStringLiteral("TEditAccountGroupFm.OkClick"));
  }
  if (!saved) {
    // Save works on m_group itself, so the name and ID are put back after a failure. A new group
    // is then at -1 again, and the next click starts from the same state as the first.
    m_group.Name = oldName;
    m_group.ID = oldID;
    return Refuse(QStringLiteral("账户组未能保存，账本没有改变。请检查后再试。"), RzEditName);
  }
  SetNewID(m_group.ID);
  accept();
  return true;
}

// Closing the editor without saving answers 0, also for an existing group, because Prepare has set
// the answer to 0.
int ExecuteAccountGroupDlg(int groupID)
{
  TEditAccountGroupFm editor;
  if (!editor.Prepare(groupID))
    return 0;
  editor.exec();
  return editor.NewID();
}
