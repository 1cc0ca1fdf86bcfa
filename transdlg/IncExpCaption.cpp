#include "IncExpCaption.h"
#include "sdUtils.h"

#include "Category.h"
#include "DicFill.h"
#include "Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace TransDlg {

namespace {
bool AskYes(const QString &text)
{
  return Prompt::Ask({text, DefaultCaption(), MB::YESNO | MB::ICONQUESTION}) == ID::YES;
}
QPushButton *Button(const QString &caption, const char *name, QWidget *parent)
{
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}
}  // namespace

// ---- one description ---------------------------------------------------------------------

TIncExpCapionDlgFm::TIncExpCapionDlgFm(QWidget *parent)
  : TDialogForm(parent)
  , m_caption(std::make_unique<TIncExpCaption>())
{
  lbName = new QLabel(QStringLiteral("备选收支说明："), pnlDlgClient);
  RzEditName = new QLineEdit(pnlDlgClient);
  RzEditName->setObjectName(QStringLiteral("RzEditName"));
  RzEditName->setMaxLength(100);
  RzBtnSave = Button(QStringLiteral("保存"), "RzBtnSave", pnlDlgClient);
  RzBtnCancel = Button(QStringLiteral("取消"), "RzBtnCancel", pnlDlgClient);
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
  const QString name = RzEditName->text().trimmed();
  if (name.isEmpty()) {
    Refuse(QStringLiteral("请输入说明主题名称！"), RzEditName);
    return;
  }
  if (m_caption->NameExists(name)) {
    Refuse(QStringLiteral("已有相同名称的说明主题存在，请重新输入说明主题名称！"), RzEditName);
    return;
  }
  const bool stored = m_caption->ID >= 1;
  if (stored && !AskYes(QStringLiteral("您是否真的要修改此说明？")))
    return;
  const QString oldName = m_caption->Name;
  const int oldID = m_caption->ID;
  m_caption->Name = name;
  if (!m_caption->Save()) {
    m_caption->Name = oldName;
    m_caption->ID = oldID;
    Refuse(QStringLiteral("说明没有保存：账本拒绝了这次修改。"), RzEditName);
    return;
  }
  done(QDialog::Accepted);
}

// ---- the list ----------------------------------------------------------------------------------

TIncExpCapionEditDlgFm::TIncExpCapionEditDlgFm(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("备选收支说明"));
  auto *label = new QLabel(QStringLiteral("备选收支说明列表："), pnlDlgClient);
  RzlbName = new QListWidget(pnlDlgClient);
  RzlbName->setObjectName(QStringLiteral("RzlbName"));
  btnNew = Button(QStringLiteral("新增"), "btnNew", pnlDlgClient);
  RzBitBtn1 = Button(QStringLiteral("编辑"), "RzBitBtn1", pnlDlgClient);
  btndel = Button(QStringLiteral("删除"), "btndel", pnlDlgClient);
  btnCancel = Button(QStringLiteral("关闭"), "btnCancel", pnlDlgClient);
  btnHelp = Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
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
    it->setData(Qt::UserRole, item.Key);
  }
  connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
  connect(RzBitBtn1, &QPushButton::clicked, this, [this] { EditClick(); });
  connect(RzlbName, &QListWidget::itemDoubleClicked, this, [this] { EditClick(); });
  connect(btndel, &QPushButton::clicked, this, [this] { btndelClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TIncExpCapionEditDlgFm::btnNewClick()
{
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
  if (RzlbName->count() == 0 || !it)
    return;
  int id = it->data(Qt::UserRole).toInt();
  QString text = it->text();
  if (IncExpCaptions::EditIncExpCaption(id, text))
    it->setText(text);
}

void TIncExpCapionEditDlgFm::btndelClick()
{
  QListWidgetItem *it = RzlbName->currentItem();
  if (RzlbName->count() == 0 || !it || !AskYes(QStringLiteral("您是否真的要删除此说明？")))
    return;
  TIncExpCaption caption;
  if (!caption.Load(it->data(Qt::UserRole).toInt()) || !caption.Delete()) {
    Refuse(QStringLiteral("说明没有删除：账本拒绝了这次修改。"));
    return;
  }
  delete it;
}

// ---- entry functions ------------------------------------------------------------------------

namespace IncExpCaptions {

bool EditIncExpCaption(int &id, QString &text)
{
  TIncExpCapionDlgFm dlg;
  dlg.LoadCaption(id);
  if (dlg.exec() != QDialog::Accepted)
    return false;
  id = dlg.Caption().ID;
  text = dlg.Caption().Name;
  return true;
}

bool AddIncExpCaption(int &id, TKeyListModel &dropDown)
{
  id = -1;
  QString text;
  int newID = -1;
  if (!EditIncExpCaption(newID, text))
    return false;
  id = newID;
  TKeyStrings names;
  LoadMemoTemplates(names);
  dropDown.Clear();
  for (const TKeyItem &item : names)
    dropDown.AddOrReplace(item.Text, item.Key);
  return true;
}

bool ShowIncExpCaptionList()
{
  TIncExpCapionEditDlgFm dlg;
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace IncExpCaptions

}  // namespace TransDlg
