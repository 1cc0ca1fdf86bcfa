/*
 * Edits one open-end fund held in m_fund. The form is built once, and ShowFund refills it for a
 * loaded fund or a new one, also when the base editor asks through ShowItem. SaveItem checks name,
 * code and currency before it changes the object, then saves and puts the old values back on
 * failure. Fee rates are converted by a factor of 100 in both methods, which must stay in step.
 */
#include "EditOpenFundFm.h"

#include "BusinessUT.h"
#include "Calculator.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "NumberText.h"
#include "Refusal.h"
#include "TransObject.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

TEditOpenFundFm::TEditOpenFundFm(int id, QWidget *parent)
  : TSaveNewEditorFm(parent)
{
  edName = DialogFields::TextEdit(pnlDlgClient, "edName", 20);
  edCode = DialogFields::TextEdit(pnlDlgClient, "edCode", 10);
  cbCurrency = DialogFields::KeyDropDown(pnlDlgClient, "cbCurrency");
  cbCurrency->setReadOnly(true);
  LoadCurrencyDropDown(cbCurrency->Items());
  edSGRate = DialogFields::AmountEdit(pnlDlgClient, "edSGRate", QStringLiteral("0.00;(0.00)"));
  edSHRate = DialogFields::AmountEdit(pnlDlgClient, "edSHRate", QStringLiteral("0.00;(0.00)"));

  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("名称"), edName);
  form->addRow(QStringLiteral("代码"), edCode);
  form->addRow(QStringLiteral("币种"), cbCurrency);
  auto *fees = new QGroupBox(QStringLiteral(" 费率 "), pnlDlgClient);
  auto *feeForm = new QFormLayout(fees);
  feeForm->addRow(QStringLiteral("申购费率(%)"), edSGRate);
  feeForm->addRow(QStringLiteral("赎回费率(%)"), edSHRate);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addLayout(form);
  layout->addWidget(fees);
  layout->addLayout(EditorButtons());
  ClientLayout()->addLayout(layout);
  setMinimumWidth(380);

  // The fields and the currency list must exist before this call fills them.
  ShowFund(id);
}

TEditOpenFundFm::~TEditOpenFundFm() = default;

void TEditOpenFundFm::ShowFund(int id)
{
  // Starting from a new object keeps the previous fund's ID out of a fund added after it.
  m_fund = std::make_unique<TOpenFundObj>();
  const bool editing = id > 0 && m_fund->Load(id);
  setWindowTitle((editing ? QStringLiteral("修改") : QStringLiteral("添加")) + QStringLiteral("开放式基金"));
  if (editing) {
    edName->setText(m_fund->ShortName);
    edCode->setText(m_fund->Code);
    cbCurrency->SetKey(m_fund->CurrType);
    cbCurrency->setEnabled(!m_fund->IsInUse());
    // A stored 0.0125 is shown as 1.25; SaveItem divides by 100 again.
    edSGRate->SetValue(m_fund->SGRate * 100);
    edSHRate->SetValue(m_fund->SHRate * 100);
  } else {
    m_fund->Clear();
    edName->clear();
    edCode->clear();
    cbCurrency->SetKey(BookBaseCurrency());
    // Undoes the lock that a fund in use, shown earlier in this window, may have left.
    cbCurrency->setEnabled(true);
    edSGRate->SetValue(0);
    edSHRate->SetValue(0);
  }
}

QWidget *TEditOpenFundFm::FirstField() const { return edName; }

bool TEditOpenFundFm::SaveItem()
{
  // The trimmed texts are both checked and stored, so blanks around a name or code cannot make it
  // look different.
  const QString name = edName->text().trimmed();
  const QString code = edCode->text().trimmed();
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入基金名称！"), edName);
  if (m_fund->NameExists(name))
    return Refuse(QStringLiteral("已有相同名称的基金存在，请重新输入基金名称！"), edName);
  if (code.isEmpty())
    return Refuse(QStringLiteral("请输入基金代码！"), edCode);
  if (m_fund->CodeExists(code))
    return Refuse(QStringLiteral("已有相同代码的基金存在，请重新输入基金代码！"), edCode);
  if (cbCurrency->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), cbCurrency);
  TOpenFundObj &f = *m_fund;
  // Copies taken before the first change; the std::tie after a failed save relies on the same
  // fields in the same order.
  const auto before = std::make_tuple(f.ShortName, f.FullName, f.Code, f.CurrType, f.SGRate, f.SHRate, f.ID);
  f.ShortName = name;
  // The form has one name field, which supplies both names.
  f.FullName = name;
  f.Code = code;
  f.CurrType = cbCurrency->Key();
  f.SGRate = NumberText::ValueOr(edSGRate->text(), 0) / 100;
  f.SHRate = NumberText::ValueOr(edSHRate->text(), 0) / 100;
  // Drops any older reason, so that Last below can only report on this save.
  Refusal::Clear();
  if (!f.Save()) {
    std::tie(f.ShortName, f.FullName, f.Code, f.CurrType, f.SGRate, f.SHRate, f.ID) = before;
    const QString why = Refusal::Last();
    return Refuse(why.isEmpty() ? QStringLiteral("基金没有保存：账本拒绝了这次修改。") : why,
                  why.isEmpty() ? static_cast<QWidget *>(edName) : static_cast<QWidget *>(edSGRate));
  }
  SavedID = m_fund->ID;
  return true;
}

int ExecuteOpenFundDlg(int id)
{
  TEditOpenFundFm dlg(id);
  return dlg.ExecuteForId();
}
