/*
 * Edits one security in a dialog that serves a single record: the constructor loads the object,
 * builds the fields and fills them, and btnOKClick checks, saves and closes. The chosen type
 * controls the rest of the form, since the currency is shown for type 11 alone. TypeChanged
 * applies this once at the end of the constructor and again at each change of the list. The two
 * functions at the end differ in what they preset, a type or the list of types of a market.
 */
#include "EditSecurityFm.h"

#include "BusinessUT.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "DicList.h"
#include "KeyDropDown.h"
#include "Refusal.h"
#include "TransObject.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

// Market 1 trades six types and each other market a single one, not in numerical order: market 2
// gives type 8 and market 3 gives type 7. A number outside 1 to 6 gives all eleven types, which
// also keeps the array index in range.
QList<int> TEditSecurityFm::MarketTypes(int market)
{
  static const QList<int> byMarket[] = {{1, 2, 3, 4, 5, 6}, {8}, {7}, {9}, {10}, {11}};
  return market >= 1 && market <= 6 ? byMarket[market - 1] : QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
}

TEditSecurityFm::TEditSecurityFm(int id, int type, const QList<int> &types, QWidget *parent)
  : TDialogForm(parent), m_security(std::make_unique<TSecuritiesObj>())
{
  // If the load fails, the dialog adds a security instead.
  const bool editing = id > 0 && m_security->Load(id);
  setWindowTitle((editing ? QStringLiteral("修改") : QStringLiteral("添加")) + QStringLiteral("股票"));
  edName = DialogFields::TextEdit(pnlDlgClient, "edName", 20);
  edCode = DialogFields::TextEdit(pnlDlgClient, "edCode", 8);
  cbType = new QComboBox(pnlDlgClient);
  cbType->setObjectName(QStringLiteral("cbType"));
  // Each entry carries its type number as data, because the position does not tell it: in the list
  // for market 2, type 8 is at index 0.
  for (int t : types.isEmpty() ? MarketTypes(0) : types)
    cbType->addItem(TDicList::SecuTypeName(t), t);
  lbCurrency = new QLabel(QStringLiteral("币种"), pnlDlgClient);
  cbCurrency = DialogFields::KeyDropDown(pnlDlgClient, "cbCurrency");
  cbCurrency->setReadOnly(true);
  LoadCurrencyDropDown(cbCurrency->Items());
  // The start value for each security; only a loaded one of type 11 replaces it with its own
  // currency below.
  cbCurrency->SetKey(BookBaseCurrency());
  btnOK = DialogFields::Button(QStringLiteral("确定"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);
  auto *form = new QFormLayout;
  form->addRow(QStringLiteral("名称"), edName);
  form->addRow(QStringLiteral("代码"), edCode);
  form->addRow(QStringLiteral("类型"), cbType);
  form->addRow(lbCurrency, cbCurrency);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addLayout(form);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  setMinimumWidth(300);

  if (editing) {
    const TSecuritiesObj &s = *m_security;
    const bool inUse = m_security->IsInUse();
    edName->setText(s.SecuName);
    edCode->setText(s.SecuCode);
    // findData answers -1 for a type that is not offered, and qMax turns that into the first
    // entry.
    cbType->setCurrentIndex(qMax(0, cbType->findData(s.SecuType)));
    cbType->setEnabled(!inUse);
    if (s.SecuType == 11) {
      cbCurrency->SetKey(s.CurrType);
      cbCurrency->setEnabled(!inUse);
    }
  } else {
    m_security->Clear();
    cbType->setCurrentIndex(type == 0 ? 0 : qMax(0, cbType->findData(type)));
  }
  // Called directly because the signal is connected only on the next line, so the index set above
  // has not reached TypeChanged.
  TypeChanged();
  connect(cbType, &QComboBox::currentIndexChanged, this, [this] { TypeChanged(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TEditSecurityFm::~TEditSecurityFm() = default;

int TEditSecurityFm::ChosenType() const { return cbType->currentData().toInt(); }

void TEditSecurityFm::TypeChanged()
{
  const bool own = ChosenType() == 11;
  lbCurrency->setVisible(own);
  cbCurrency->setVisible(own);
}

void TEditSecurityFm::showEvent(QShowEvent *event)
{
  TDialogForm::showEvent(event);
  edName->setFocus();
}

// A failed check returns without calling done, which leaves the dialog open with its input.
void TEditSecurityFm::btnOKClick()
{
  TSecuritiesObj &s = *m_security;
  const QString name = edName->text().trimmed();
  if (name.isEmpty()) {
    Refuse(QStringLiteral("请输入证券名称！"), edName);
    return;
  }
  const QString code = edCode->text().trimmed();
  if (code.isEmpty()) {
    Refuse(QStringLiteral("请输入证券代码！"), edCode);
    return;
  }
  if (s.CodeExists(edCode->text())) {
    Refuse(QStringLiteral("已有相同代码的证券存在，请重新输入证券代码！"), edCode);
    return;
  }
  // Copies for undoing a failed save, restored by position below.
  const auto before = std::make_tuple(s.SecuName, s.SecuCode, s.SecuType, s.CurrType, s.ID);
  s.SecuName = name;
  s.SecuCode = code;
  s.SecuType = ChosenType();
  // The key is read whether or not the field is visible.
  s.CurrType = cbCurrency->Key();
  // Must come before Save, or a reason left by an earlier operation could be shown for this one.
  Refusal::Clear();
  if (!s.Save()) {
    std::tie(s.SecuName, s.SecuCode, s.SecuType, s.CurrType, s.ID) = before;
    const QString why = Refusal::Last();
    Refuse(why.isEmpty() ? QStringLiteral("证券没有保存：账本拒绝了这次修改。") : why, edName);
    return;
  }
  SavedID = s.ID;
  done(QDialog::Accepted);
}

int ExecuteEditSecurityDlg(int id, int type)
{
  TEditSecurityFm dlg(id, type);
  return dlg.ExecuteForId();
}

int ExecuteAddSecurityDlg(int market)
{
  // The id -1 means adding, and type 0 preselects the first type of the market: for market 4 that
  // is type 9, its only one.
  TEditSecurityFm dlg(-1, 0, TEditSecurityFm::MarketTypes(market));
  return dlg.ExecuteForId();
}
