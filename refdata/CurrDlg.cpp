/*
 * Edits one currency record at a time, with CurrencyID deciding whether a save changes a stored
 * record or adds one. ShowCurrency fills the fields and sets that id; SaveCurrency loads the
 * record again, checks the fields, writes them and notes the new id in LastSaved. The editor body
 * drives both through the callbacks given in the constructor, and the two functions at the end
 * report LastSaved to the caller.
 */
#include "CurrDlg.h"

#include "Calculator.h"
#include "DialogFields.h"
#include "PracTypeDlg.h"
#include "TransObject.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

namespace {
// Every letter typed into the abbreviation shows upper-case.
class TUpperCase : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString &input, int &) const override
  {
    // The range covers the ASCII letters, so "usd" becomes "USD", while Chinese characters lie
    // above it and stay as typed. The result is Acceptable in every case: this validator rewrites
    // the text and never blocks a key.
    for (QChar &c : input)
      if (c.unicode() >= 32 && c.unicode() <= 124)
        c = c.toUpper();
    return Acceptable;
  }
};
}  // namespace

TCurrDlg::TCurrDlg(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("货币信息"));
  auto *form = new QFormLayout;
  form->setSpacing(8);
  edName = DialogFields::TextEdit(pnlDlgClient, "edName", TCurrencyObj::ChineseNameMaxLen);
  edAbbr = DialogFields::TextEdit(pnlDlgClient, "edAbbr", TCurrencyObj::EnglishAbbrMaxLen);
  edAbbr->setValidator(new TUpperCase(edAbbr));
  edRate = DialogFields::AmountEdit(pnlDlgClient, "edRate", QStringLiteral("0.0000"));
  edRate->setMaxLength(12);
  auto *kinds = new QWidget(pnlDlgClient);
  auto *kindRow = new QHBoxLayout(kinds);
  kindRow->setContentsMargins(0, 0, 0, 0);
  rbCash = new QRadioButton(QStringLiteral("现钞"), kinds);
  rbBill = new QRadioButton(QStringLiteral("现汇"), kinds);
  rbCash->setObjectName(QStringLiteral("rbCash"));
  rbBill->setObjectName(QStringLiteral("rbBill"));
  kindRow->addWidget(rbCash);
  kindRow->addWidget(rbBill);
  kindRow->addStretch(1);
  form->addRow(QStringLiteral("货币名称"), edName);
  form->addRow(QStringLiteral("英文缩写"), edAbbr);
  form->addRow(QStringLiteral("对人民币汇率"), edRate);
  form->addRow(QStringLiteral("钞汇"), kinds);
  // The first callback saves; the second blanks the form so that another currency can be entered.
  AddEditorBody(
      *this, form, [this] { return SaveCurrency(); }, [this] { ShowCurrency(0); }, LastSaved, btnSaveNew, btnSaveExit,
      btnCancel);
  setMinimumWidth(400);
  ShowCurrency(0);
}

// An id that cannot be loaded is treated as 0, so the form then stands on a new currency.
void TCurrDlg::ShowCurrency(int id)
{
  TCurrencyObj currency;
  if (id > 0 && !currency.Load(id))
    id = 0;
  CurrencyID = id;
  edName->setText(id > 0 ? currency.ChineseName : QString());
  edAbbr->setText(id > 0 ? currency.EnglishAbbr : QString());
  edRate->SetValue(id > 0 ? currency.RMBPrice.ToDouble() : 0.0);
  (id > 0 && currency.CashOrBill == 1 ? rbBill : rbCash)->setChecked(true);
  // For id 2 the name, abbreviation and kind are locked and the rate stays open; for id 1 the rate
  // is locked too; for id 0 or 4 everything is open.
  const bool builtIn = id > 0 && id <= BuiltInCurrencies;
  for (QWidget *w : {static_cast<QWidget *>(edName), static_cast<QWidget *>(edAbbr), static_cast<QWidget *>(rbCash),
                     static_cast<QWidget *>(rbBill)})
    w->setEnabled(!builtIn);
  edRate->setEnabled(id != 1);
  (builtIn ? static_cast<QWidget *>(edRate) : edName)->setFocus();
}

bool TCurrDlg::SaveCurrency()
{
  // An existing record is loaded before its fields are overwritten, so the save works on that
  // record and not on a new one.
  TCurrencyObj currency;
  if (CurrencyID > 0 && !currency.Load(CurrencyID))
    return Refuse(QStringLiteral("保存失败！"));
  const QString name = edName->text().trimmed();
  const QString abbr = edAbbr->text().trimmed();
  const int kind = rbBill->isChecked() ? 1 : 0;
  if (name.isEmpty())
    return Refuse(QStringLiteral("请输入货币名称！"), edName);
  if (abbr.isEmpty())
    return Refuse(QStringLiteral("请输入英文简称！"), edAbbr);
  // The name is compared in the form StoredName gives it, which depends on the kind as well; the
  // record and the message take the name as typed.
  if (currency.NameExists(TCurrencyObj::StoredName(name, kind), kind)) {
    edName->selectAll();
    return Refuse(QStringLiteral("货币名称") + name + QStringLiteral("已经存在"), edName);
  }
  if (currency.AbbrExists(abbr, kind))
    return Refuse(QStringLiteral("英文简称") + abbr + QStringLiteral("已经存在"), edAbbr);
  Money rate;
  if (!DialogFields::ReadAmount(*edRate, rate) || edRate->Value() <= 0)
    return Refuse(QStringLiteral("请输入汇率！"), edRate);
  currency.ChineseName = name;
  currency.EnglishAbbr = abbr;
  // Rates are kept to four decimals: 7.12344 is saved as 7.1234.
  currency.RMBPrice = Money::FromDouble(edRate->Value()).Rounded(4);
  currency.CashOrBill = kind;
  if (!currency.Save())
    return Refuse(QStringLiteral("保存失败！"));
  LastSaved = currency.ID;
  // From here the form stands on the saved record, so saving again without a reset changes it and
  // adds no second one.
  CurrencyID = currency.ID;
  return true;
}

// The way the dialog ended does not matter here: currencies saved before a cancel stay saved, and
// the caller has to learn of them.
int ShowNewCurrencyDlg()
{
  TCurrDlg dlg;
  dlg.exec();
  return dlg.LastSaved;
}

int ExecuteEditCurrencyDlg(int currencyID)
{
  TCurrDlg dlg;
  dlg.ShowCurrency(currencyID);
  return dlg.exec() == QDialog::Accepted ? dlg.LastSaved : -1;
}
