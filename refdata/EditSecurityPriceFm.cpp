/*
 * Enters the price of a fund or a security for one date. The kind selects the object class, the
 * list offered and the label; mode 1 changes the price of a fixed date, while other modes let the
 * user enter the date. An object id of 1 or more fixes the object, otherwise it is picked from the
 * list. On OK the object is loaded afresh and takes the price through AddPrice; the new id and the
 * date are then kept for ExecutePriceDlg to hand back.
 */
#include "EditSecurityPriceFm.h"

#include "Calculator.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "KeyDropDown.h"
#include "NumberText.h"
#include "Refusal.h"
#include "TransObject.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

QString PriceWord(int kind) { return kind == pkFund ? QStringLiteral("净值") : QStringLiteral("价格"); }

namespace {
// Any kind other than pkFund is treated as a security. The result is null for an id below 1 or a
// failed load, so callers must test it; otherwise they own the object.
std::unique_ptr<TQuotedObject> LoadQuoted(int object, int kind)
{
  std::unique_ptr<TQuotedObject> o;
  if (kind == pkFund)
    o = std::make_unique<TOpenFundObj>();
  else
    o = std::make_unique<TSecuritiesObj>();
  if (object < 1 || !o->Load(object))
    return nullptr;
  return o;
}
}  // namespace

TEditSecurityPriceFm::TEditSecurityPriceFm(int object, int mode, const QString &objectName, const QDate &date,
                                           const QString &word, int kind, QWidget *parent)
  : TDialogForm(parent), m_object(object), m_mode(mode), m_kind(kind), m_word(word)
{
  const QString objectLabel = kind == pkFund ? QStringLiteral("基金") : QStringLiteral("证券");
  lbObject = new QLabel(objectLabel, pnlDlgClient);
  cbObject = DialogFields::KeyDropDown(pnlDlgClient, "cbObject");
  cbObject->setReadOnly(true);
  if (kind == pkFund) {
    LoadAllFundsDropDown(cbObject->Items());
    cbObject->OnAddNew = AddNewOfKind(QStringLiteral("OpenFund"), cbObject->Items());
  } else {
    LoadAllSecuDropDown(cbObject->Items());
    cbObject->OnAddNew = AddNewOfKind(QStringLiteral("Security"), cbObject->Items());
  }
  cbObject->SetKey(object);
  lbObjectName = new QLabel(pnlDlgClient);
  lbObjectName->setObjectName(QStringLiteral("lbObjectName"));
  lbDate = new QLabel(QStringLiteral("日期"), pnlDlgClient);
  dtDate = new TKVDatetimePicker(pnlDlgClient);
  dtDate->setObjectName(QStringLiteral("dtDate"));
  dtDate->setDate(date);
  lbDateText = new QLabel(date.toString(QStringLiteral("yyyy-MM-dd")), pnlDlgClient);
  lbDateText->setObjectName(QStringLiteral("lbDateText"));
  lbPrice = new QLabel(word, pnlDlgClient);
  edPrice = DialogFields::AmountEdit(pnlDlgClient, "edPrice", QStringLiteral("0.0000;(0.0000)"));
  btnOK = DialogFields::Button(QStringLiteral("确定"), "btnOK", pnlDlgClient);
  btnCancel = DialogFields::Button(QStringLiteral("取消"), "btnCancel", pnlDlgClient);

  auto *grid = new QGridLayout;
  grid->addWidget(lbObject, 0, 0);
  grid->addWidget(cbObject, 0, 1);
  // Shares its cell with the list, as the two date widgets share theirs; the visibility calls
  // below leave one of each pair showing.
  grid->addWidget(lbObjectName, 0, 1);
  grid->addWidget(lbDate, 1, 0);
  grid->addWidget(dtDate, 1, 1);
  grid->addWidget(lbDateText, 1, 1);
  grid->addWidget(lbPrice, 2, 0);
  grid->addWidget(edPrice, 2, 1);
  grid->setColumnStretch(1, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(15, 15, 15, 15);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  setMinimumWidth(340);

  const bool given = object >= 1;
  std::unique_ptr<TQuotedObject> loaded = LoadQuoted(object, kind);
  cbObject->setVisible(!given);
  lbObjectName->setVisible(given);
  // The name comes from the list even when the list is hidden, so SetKey has to run before this.
  lbObjectName->setText(cbObject->text());
  dtDate->setVisible(mode != 1);
  lbDateText->setVisible(mode == 1);
  edPrice->SetValue(0);
  // Only a change starts from the stored price; an added price starts at 0.
  if (loaded && mode == 1)
    edPrice->SetValue(loaded->GetPriceAt(date).ToDouble());

  const QString verb = mode == 1 ? QStringLiteral("修改") : QStringLiteral("添加");
  // For mode 1, a security and the word 价格, an empty name gives 修改证券价格, and the name X gives 修改 X
  // 的价格.
  setWindowTitle(objectName.isEmpty() ? verb + objectLabel + word
                                      : verb + u' ' + objectName + QStringLiteral(" 的") + word);
  cbObject->OnCloseUp = [this] { ShowStoredPrice(); };
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// A given object takes precedence over the list, which is hidden in that case.
int TEditSecurityPriceFm::ObjectID() const { return m_object >= 1 ? m_object : cbObject->Key(); }

// Runs when the object list closes and offers the price that the picked object has for the date
// entered. Without an object or a price above zero, the field keeps its content.
void TEditSecurityPriceFm::ShowStoredPrice()
{
  std::unique_ptr<TQuotedObject> o = LoadQuoted(cbObject->Key(), m_kind);
  if (!o)
    return;
  const Money price = o->GetPriceAt(dtDate->date());
  if (price > Money())
    edPrice->SetValue(price.ToDouble());
}

void TEditSecurityPriceFm::showEvent(QShowEvent *event)
{
  TDialogForm::showEvent(event);
  edPrice->setFocus();
  // With the text selected, typing replaces the preset price at once.
  edPrice->selectAll();
}

void TEditSecurityPriceFm::btnOKClick()
{
  if (ObjectID() < 1) {
    Refuse(QStringLiteral("请选择代码！"), cbObject);
    return;
  }
  // In mode 1 the date is read back from the label, so this format must match the one the
  // constructor used to write it.
  const QDate date = m_mode == 1 ? QDate::fromString(lbDateText->text(), QStringLiteral("yyyy-MM-dd")) : dtDate->date();
  // The picker is hidden in mode 1, so its content counts only in the other modes.
  if (!date.isValid() || (m_mode != 1 && !dtDate->HasValidDate())) {
    Refuse(QStringLiteral("请输入有效日期！"), dtDate);
    return;
  }
  // Text without a number becomes -1 and is refused like a negative price; 0 is accepted.
  const double value = NumberText::ValueOr(edPrice->text(), -1);
  // Written as a negation so that a NaN, for which each comparison is false, is refused as well.
  if (!(value >= 0)) {
    Refuse(QStringLiteral("请输入有效") + m_word + QStringLiteral("！"), edPrice);
    return;
  }
  std::unique_ptr<TQuotedObject> o = LoadQuoted(ObjectID(), m_kind);
  Money price;
  // Rounds to four decimals and passes the result on as text: 1.23456 becomes 12345.6, then 12346,
  // and is parsed as 1.2346.
  if (!o || !Money::TryParse(QString::number(std::round(value * 10000) / 10000, 'f', 4), price)) {
    Refuse(QStringLiteral("请输入有效") + m_word + QStringLiteral("！"), edPrice);
    return;
  }
  // Cleared here so that a reason read after AddPrice comes from that call.
  Refusal::Clear();
  const int id = o->AddPrice(price, date);
  // An id of 0 or less means that the price was not stored; the dialog then stays open.
  if (id <= 0) {
    const QString why = Refusal::Last();
    Refuse(why.isEmpty() ? m_word + QStringLiteral("没有保存：账本拒绝了这次修改。") : why, edPrice);
    return;
  }
  SavedID = id;
  m_stored = date;
  done(QDialog::Accepted);
}

int ExecutePriceDlg(int object, int mode, const QString &objectName, const QDate &date, const QString &word, int kind,
                    QDate *storedDate)
{
  TEditSecurityPriceFm dlg(object, mode, objectName, date, word, kind);
  const int id = dlg.ExecuteForId();
  // The pointer may be null. The date is written after a cancel too, so a caller should look at
  // the returned id first.
  if (storedDate)
    *storedDate = dlg.StoredDate();
  return id;
}
