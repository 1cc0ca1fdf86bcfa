/*
 * Builds the dialog that creates a budget or changes the properties of one, and saves it through
 * the caller's TBudget. Execute runs it modally; the constructor fills the fields, and the OK
 * button calls SaveBudget, which checks the input, copies it into the budget and saves. The OK
 * button closes the dialog only after a successful save, while a refused save puts the old values
 * back. Since m_budget is a reference, the caller's object must outlive the dialog and holds the
 * saved values afterwards.
 */
#include "AddBudgetFm.h"

#include "Budget.h"
#include "DialogFields.h"
#include "DicList.h"
#include "KeyDropDown.h"
#include "Refusal.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <tuple>

namespace Planning {

using namespace DialogFields;

TAddBudgetFm::TAddBudgetFm(TBudget &budget, bool isNew, QWidget *parent)
  : TDialogForm(parent), m_budget(budget), m_isNew(isNew)
{
  RzPanel1 = new QGroupBox(QStringLiteral(" 新建收支预算表 "), pnlDlgClient);
  RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
  edtName = GbkTextEdit(RzPanel1, "edtName", TBudget::NameLimit);
  edDescription = GbkTextEdit(RzPanel1, "edDescription", TBudget::DescriptionLimit);
  CbCurrtype = KeyDropDown(RzPanel1, "CbCurrtype");
  CbCurrtype->AllowNone = false;
  for (const TTransObjRow &currency : TDicList::TransObjects(1))
    CbCurrtype->PutItem(currency.ChineseName, currency.ID);
  // A currency is preselected so that a new budget can pass the currency check in SaveBudget
  // without a choice by the user.
  if (CbCurrtype->Items().Count() > 0)
    CbCurrtype->SetKey(CbCurrtype->Items().KeyAt(0));
  auto *form = new QFormLayout(RzPanel1);
  form->addRow(QStringLiteral("名称"), edtName);
  form->addRow(QStringLiteral("说明"), edDescription);
  form->addRow(QStringLiteral("币种"), CbCurrtype);

  Panel2 = new QGroupBox(QStringLiteral(" 新建预算表选项 "), pnlDlgClient);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  RzRadioButton1 = new QRadioButton(QStringLiteral("预算表项全部清零"), Panel2);
  RzRadioButton1->setObjectName(QStringLiteral("RzRadioButton1"));
  RzRadioButton1->setChecked(true);
  RzRadioButton2 = new QRadioButton(QStringLiteral("从当前预算表中复制"), Panel2);
  RzRadioButton2->setObjectName(QStringLiteral("RzRadioButton2"));
  auto *options = new QHBoxLayout(Panel2);
  options->addWidget(RzRadioButton1);
  options->addWidget(RzRadioButton2);

  btnSaveExit = Button(QStringLiteral("确定"), "btnSaveExit", pnlDlgClient);
  btnCancel = Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  btnHelp = Button(QStringLiteral("帮助"), "btnHelp", pnlDlgClient);
  btnHelp->hide();
  btnSaveExit->setDefault(true);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton *b : {btnSaveExit, btnCancel, btnHelp})
    buttons->addWidget(b);

  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 12, 15, 12);
  layout->addWidget(RzPanel1);
  layout->addWidget(Panel2);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  setMinimumWidth(360);

  if (m_isNew) {
    setWindowTitle(QStringLiteral("新建收支预算表"));
    // Only a suggestion, made from the id of the budget passed in: id 4 gives "我的预算 5". SaveBudget
    // still checks that the name is free.
    edtName->setText(QStringLiteral("我的预算 %1").arg(m_budget.ID + 1));
  } else {
    setWindowTitle(QStringLiteral("修改-%1-属性").arg(m_budget.Name));
    RzPanel1->setTitle(QStringLiteral("修改-%1").arg(m_budget.Name));
    edtName->setText(m_budget.Name);
    edDescription->setText(m_budget.Description);
    CbCurrtype->SetKey(m_budget.CurrTypeID);
    Panel2->hide();
  }
  connect(btnSaveExit, &QPushButton::clicked, this, [this] {
    if (SaveBudget()) {
      SavedID = m_budget.ID;
      accept();
    }
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  edtName->setFocus();
}

bool TAddBudgetFm::CopyLines() const { return m_isNew && RzRadioButton2->isChecked(); }

bool TAddBudgetFm::SaveBudget()
{
  const QString name = edtName->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("预算表名称不能为空！"), edtName);
  if (CbCurrtype->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), CbCurrtype);
  // In a new budget m_budget may still carry the id of the budget it was loaded from, as in
  // TBudgetFM::NewBudget. So 0 is passed, not that id; an edited budget passes its own id and can
  // keep its name.
  const int ignored = m_isNew ? 0 : m_budget.ID;
  if (TBudget::NameTaken(name, ignored))
    return Refuse(QStringLiteral("该预算表已经存在，请重新输入预算表名！"), edtName);

  // A refused save leaves the budget as it was, so that a second try starts over.
  TBudget &b = m_budget;
  const auto before = std::make_tuple(b.ID, b.Loaded, b.Name, b.Description, b.CurrTypeID, b.BudgetWay);
  b.Name = name;
  b.Description = edDescription->text();
  b.CurrTypeID = CbCurrtype->Key();
  b.BudgetWay = 1;  // saved properties show the budget by month
  // The id goes to 0 only after the old one is kept in "before", so a refused save can bring it
  // back.
  if (m_isNew)
    b.ID = 0;
  // Cleared before the save so that Why() below tells the reason of this save and not of an
  // earlier refusal.
  Refusal::Clear();
  if (!b.Save()) {
    const QString why = Refusal::Why();
    std::tie(b.ID, b.Loaded, b.Name, b.Description, b.CurrTypeID, b.BudgetWay) = before;
    return Refuse(why.isEmpty() ? QStringLiteral("预算表没有保存：账本拒绝了这次修改（原因已记入错误日志）。")
                                : QStringLiteral("预算表没有保存：%1。").arg(why),
                  edtName);
  }
  return true;
}

int TAddBudgetFm::Execute(TBudget &budget, bool isNew, bool *copyLines)
{
  TAddBudgetFm dlg(budget, isNew);
  if (dlg.exec() != QDialog::Accepted)
    return 0;
  // Written only after a successful save, so the caller must give the flag a start value.
  if (copyLines)
    *copyLines = dlg.CopyLines();
  return 1;
}

}  // namespace Planning
