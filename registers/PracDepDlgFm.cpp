/*
 * Lets the user give one held item a new current value. ShowItem fills the list from the balance
 * cache and selects an item, ItemChosen loads that item into m_item and shows its prices, and
 * SaveValue writes the typed price back through it. A null m_item means that no item is chosen or
 * that it could not be loaded, and saving then does nothing.
 */
#include "PracDepDlgFm.h"

#include "AcctObjBalance.h"
#include "Calculator.h"
#include "DialogFields.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPracDepDlgFm::TPracDepDlgFm(int acctID, QWidget *parent)
  : TDialogForm(parent)
  , m_acctID(acctID)
{
  setWindowTitle(QStringLiteral("物品折旧"));
  auto *body = new QHBoxLayout;
  body->setContentsMargins(15, 15, 15, 15);
  body->setSpacing(12);
  auto *form = new QFormLayout;
  form->setSpacing(8);
  SelObject = new QComboBox(pnlDlgClient);
  SelObject->setObjectName(QStringLiteral("SelObject"));
  lblOriginalPrice = new QLabel(QStringLiteral("0.00"), pnlDlgClient);
  lblOriginalPrice->setObjectName(QStringLiteral("lblOriginalPrice"));
  lblOriginalPrice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  EdPrice = DialogFields::AmountEdit(pnlDlgClient, "EdPrice");
  EdPrice->setMaxLength(12);
  form->addRow(QStringLiteral("物品名称"), SelObject);
  form->addRow(QStringLiteral("原    价"), lblOriginalPrice);
  form->addRow(QStringLiteral("现    价"), EdPrice);
  body->addLayout(form, 1);
  btnSave = DialogFields::Button(QStringLiteral("保存"), "btnSave", pnlDlgClient);
  btnClose = DialogFields::Button(QStringLiteral("关闭"), "btnClose", pnlDlgClient);
  SetButtonKind(btnSave, TDlgButton::Save);
  SetButtonKind(btnClose, TDlgButton::Cancel);
  auto *buttons = new QVBoxLayout;
  buttons->setSpacing(12);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnClose);
  buttons->addStretch(1);
  body->addLayout(buttons);
  ClientLayout()->addLayout(body);
  // activated comes only from a choice by the user, so ShowItem has to call ItemChosen itself
  // after setting the index.
  connect(SelObject, &QComboBox::activated, this, [this] { ItemChosen(); });
  connect(btnSave, &QPushButton::clicked, this, [this] {
    // The dialog closes only after a successful save; otherwise it stays open with the typed
    // price.
    if (SaveValue())
      done(QDialog::Accepted);
  });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  setMinimumWidth(400);
}

// Defined here because the header only declares TPracObject, and unique_ptr needs the full type to
// delete it.
TPracDepDlgFm::~TPracDepDlgFm() = default;

// A negative count is listed too, as only zero is left out. Without a balance cache the list is
// empty.
QList<QPair<QString, int>> TPracDepDlgFm::HeldItems(int acctID)
{
  QList<QPair<QString, int>> items;
  if (TAcctObjBalance *cache = AcctObjBalance())
    for (TAcctObjBalanceItem *item : cache->ItemsOfAcct(acctID)) {
      const QString name = item->TransObjID > 0 ? item->GetObjName() : QString();
      if (!name.isEmpty() && !item->LastSum.IsZero())
        items.append({name, item->TransObjID});
    }
  return items;
}

void TPracDepDlgFm::ShowItem(int itemID)
{
  SelObject->clear();
  for (const auto &[name, id] : HeldItems(m_acctID))
    SelObject->addItem(name, id);
  // The index is set even for no item: a combo box selects its first entry by itself when filled,
  // and findData gives -1 for an item not offered.
  SelObject->setCurrentIndex(itemID > 0 ? SelObject->findData(itemID) : -1);
  ItemChosen();
}

int TPracDepDlgFm::ItemID() const { return m_item ? m_item->ID : 0; }

void TPracDepDlgFm::ItemChosen()
{
  const int id = SelObject->currentIndex() >= 0 ? SelObject->currentData().toInt() : 0;
  // The previous item is dropped first, so a failed load leaves none behind that SaveValue could
  // write to.
  m_item.reset();
  if (id > 0) {
    m_item = std::make_unique<TPracObject>();
    if (!m_item->Load(id))
      m_item.reset();
  }
  EdPrice->SetValue(m_item ? m_item->Value.ToDouble() : 0.0);
  lblOriginalPrice->setText(m_item ? m_item->InitValue.Format(2, true) : QStringLiteral("0.00"));
}

bool TPracDepDlgFm::SaveValue()
{
  if (!m_item)
    return false;
  Money value;
  const QString text = EdPrice->text().trimmed();
  // Zero is accepted, so an item can be written down to nothing; an empty field is refused.
  if (text.isEmpty() || !DialogFields::ReadAmount(*EdPrice, value) || value < Money())
    return Refuse(QStringLiteral("请输入正确的现价"), EdPrice);
  const Money old = m_item->Value;
  m_item->Value = value;
  if (!m_item->Save()) {
    // Puts the old value back so that m_item does not keep a price that was never saved.
    m_item->Value = old;
    return Refuse(QStringLiteral("保存失败！"));
  }
  ShowMsg(QStringLiteral("物品现价修改成功。"));
  return true;
}

bool ShowPracDepDlg(int itemID, int acctID)
{
  TPracDepDlgFm dlg(acctID);
  dlg.ShowItem(itemID);
  return dlg.exec() == QDialog::Accepted;
}
