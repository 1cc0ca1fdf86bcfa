/*
 * Edits one income or expense category through a single TCategory object kept for the dialog's
 * life. LoadCategory has to run before the dialog is executed: it fills the list of parents and
 * decides whether the object stands for a new record or a loaded one. Radio clicks and the closing
 * of the parent list both lead to ParentChosen, which copies the parent's fixed flag. The OK
 * button runs SaveCategory, and only its success sets SavedID and accepts the dialog.
 */
#include "EditCategoryFm.h"

#include "Category.h"
#include "DialogFields.h"
#include "DicList.h"
#include "KeyDropDown.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <tuple>

namespace RefData {

using namespace DialogFields;

namespace {
constexpr char SaveRefusedText[] = "收支项目没有保存：账本拒绝了这次修改（原因已记入错误日志）。";
}

TEditCategoryFm::TEditCategoryFm(QWidget *parent)
  : TDialogForm(parent)
  , m_category(std::make_unique<TCategory>())
  , m_parent(std::make_unique<TCategory>())
{
  setWindowTitle(QStringLiteral("收支项目"));
  RzEditName = GbkTextEdit(pnlDlgClient, "RzEditName", m_category->NameLimit);
  RzEditDesc = GbkTextEdit(pnlDlgClient, "RzEditDesc", m_category->DescriptionLimit);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("收支项目名称"), RzEditName);
  form->addRow(QStringLiteral("说明"), RzEditDesc);

  auto *group = new QGroupBox(QStringLiteral(" 类型 "), pnlDlgClient);
  group->setObjectName(QStringLiteral("grpType"));
  RzCheckBoxFixed = new QCheckBox(QStringLiteral("固定收支"), group);
  RzCheckBoxFixed->setObjectName(QStringLiteral("RzCheckBoxFixed"));
  // LoadCategory does not touch this box for a new category, so the value set here is the one a
  // new category starts with.
  RzCheckBoxFixed->setChecked(true);
  RdIncome = new QRadioButton(QStringLiteral("收入"), group);
  RdIncome->setObjectName(QStringLiteral("RdIncome"));
  RdExpense = new QRadioButton(QStringLiteral("支出"), group);
  RdExpense->setObjectName(QStringLiteral("RdExpense"));
  RdChild = new QRadioButton(QStringLiteral("从属于一级项目"), group);
  RdChild->setObjectName(QStringLiteral("RdChild"));
  SelCategory = KeyDropDown(group, "SelCategory");
  SelCategory->AllowNone = false;
  auto *grid = new QGridLayout(group);
  grid->addWidget(RzCheckBoxFixed, 0, 0, 1, 2);
  grid->addWidget(RdIncome, 1, 0);
  grid->addWidget(RdExpense, 1, 1);
  grid->addWidget(RdChild, 2, 0);
  grid->addWidget(SelCategory, 2, 1);

  btnOk = Button(QStringLiteral("确定"), "btnOk", pnlDlgClient);
  btnCancel = Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  btnHelp = Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  btnOk->setDefault(true);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton *b : {btnOk, btnCancel, btnHelp})
    buttons->addWidget(b);

  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 12, 15, 12);
  layout->addLayout(form);
  layout->addWidget(group);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  setMinimumWidth(380);

  // Opening the list also selects its radio button; ParentChosen and SaveCategory look at RdChild
  // first and would otherwise ignore the parent picked.
  SelCategory->OnDropDown = [this] { RdChild->setChecked(true); };
  SelCategory->OnCloseUp = [this] { ParentChosen(); };
  // The clicked signal is not emitted by setChecked, so loading a sub-category does not replace
  // its own stored fixed flag with that of its parent.
  for (QRadioButton *r : {RdIncome, RdExpense, RdChild})
    connect(r, &QRadioButton::clicked, this, [this] { ParentChosen(); });
  connect(btnOk, &QPushButton::clicked, this, [this] {
    if (SaveCategory()) {
      SavedID = m_category->ID;
      accept();
    }
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Defined here because the header only declares TCategory, and unique_ptr needs the full type to
// delete it.
TEditCategoryFm::~TEditCategoryFm() = default;

void TEditCategoryFm::LoadCategory(int id)
{
  // The parents offered: every first-level category of the user but this one.
  SelCategory->ClearItems();
  for (const auto &[parentID, name] : TDicList::ChildCategories(0, id))
    SelCategory->PutItem(name, parentID);
  const bool parentsOffered = SelCategory->Items().Count() > 0;
  RdChild->setEnabled(parentsOffered);
  SelCategory->setEnabled(parentsOffered);

  // An id whose load fails is handled like a new category.
  if (id <= 0 || !m_category->Load(id)) {
    setWindowTitle(QStringLiteral("新建收支项目"));
    m_category->Clear();
    // Marks the object as new until SaveCategory turns the -1 into 0.
    m_category->ID = -1;
    RdIncome->setChecked(true);
  } else {
    setWindowTitle(QStringLiteral("修改收支项目"));
    RzEditName->setText(m_category->Name);
    RzEditDesc->setText(m_category->Description);
    RzCheckBoxFixed->setChecked(m_category->Mandatory);
    if (m_category->ParentID == 0) {
      RdIncome->setChecked(m_category->CType == 1);
      RdExpense->setChecked(m_category->CType == 2);
    } else {
      RdChild->setChecked(true);
      SelCategory->SetKey(m_category->ParentID);
    }
    // A parent cannot become a child; a built-in category keeps its type and place.
    if (RdChild->isEnabled() && m_category->HasChildren()) {
      RdChild->setEnabled(false);
      SelCategory->setEnabled(false);
    }
    // Disabling the group box disables the fixed flag, the radio buttons and the parent list
    // together; name and description stay editable.
    if (m_category->IsSystem())
      RzCheckBoxFixed->parentWidget()->setEnabled(false);
  }
  RzEditName->setFocus();
}

void TEditCategoryFm::ParentChosen()
{
  if (!SelCategory->isEnabled() || !RdChild->isChecked() || SelCategory->Key() <= 0)
    return;
  // The parent is loaded into an object of its own, so the category being edited is not disturbed.
  // If the load fails, the box stays as it is.
  if (m_parent->Load(SelCategory->Key()))
    RzCheckBoxFixed->setChecked(m_parent->Mandatory);
}

bool TEditCategoryFm::SaveCategory()
{
  const QString name = RzEditName->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入收支项目名称！"), RzEditName);
  if (m_category->NameExists(name))
    return Refuse(QStringLiteral("已有相同名称的收支项目存在，请重新输入收支项目名称！"), RzEditName);
  if (RdChild->isChecked() && SelCategory->Key() <= 0)
    return Refuse(QStringLiteral("请选择所从属的一级项目！"), SelCategory);

  // A refused save leaves the object as it was loaded, so that a second try starts over.
  TCategory &c = *m_category;
  // Holds copies of the fields taken before the first assignment. The std::tie after a failed save
  // writes them back by position, so both lists must name the same fields in the same order. ID
  // belongs to them because it may change from -1 to 0 below.
  const auto before = std::make_tuple(c.ID, c.Loaded, c.Name, c.Description, c.Mandatory, c.ParentID, c.CType, c.Freq);
  c.Name = name;
  c.Description = RzEditDesc->text();
  c.Mandatory = RzCheckBoxFixed->isChecked();
  if (RdChild->isChecked()) {
    c.ParentID = SelCategory->Key();
  } else {
    c.ParentID = 0;
    // Only a first-level category takes its type from the radio buttons, 1 for income and 2 for
    // expense; the branch above leaves CType alone.
    c.CType = RdIncome->isChecked() ? 1 : 2;
  }
  // A new category enters Save with ID 0, while a loaded one keeps its positive id.
  if (c.ID < 0)
    c.ID = 0;
  if (!c.Save()) {
    std::tie(c.ID, c.Loaded, c.Name, c.Description, c.Mandatory, c.ParentID, c.CType, c.Freq) = before;
    return Refuse(QString::fromUtf8(SaveRefusedText), RzEditName);
  }
  return true;
}

int ExecuteCategoryDlgPreset(int categoryID, int notify)
{
  TEditCategoryFm dlg;
  dlg.NotifyOnClose = notify != 0;
  dlg.LoadCategory(categoryID);
  // A negative result becomes 0, so a caller needs to test only for a positive id.
  return qMax(0, dlg.ExecuteForId());
}

int ExecuteCategoryDlg(int categoryID) { return ExecuteCategoryDlgPreset(categoryID, 1); }

}  // namespace RefData
