/*
 * Works out either the sell price that reaches a target yield or the yield of a given sell price,
 * for one holding. The caller's account, security, quantity and cost fill the form, and the option
 * decides which of the last two fields is the result. Calculate refuses bad input field by field,
 * then hands the figures to a TCalcSecuPrice built on the book's fees and writes its answer into
 * the result field.
 */
#include "SecuPriceCalcFm.h"

#include "BondCalc.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "FinCalc.h"
#include "KeyDropDown.h"
#include "StdAcct.h"
#include "sdUtils.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TSecuPriceCalcFm::TSecuPriceCalcFm(int acct, int security, qint64 quantity, double cost, QWidget *parent)
  : TCalcDialog(QStringLiteral("证券目标收益和价格计算器"), parent), m_acct(acct)
{
  auto *fields = new QGroupBox(pnlDlgClient);
  auto *form = new QFormLayout(fields);
  lblAcctCaption = new QLabel(QStringLiteral("证券账户"), fields);
  lblAcctName = new QLabel(acct > 0 ? TStdAcct::GetAcctName(acct) : QString(), fields);
  lblAcctName->setObjectName(QStringLiteral("lblAcctName"));
  form->addRow(lblAcctCaption, lblAcctName);
  ddlSecurity = DialogFields::KeyDropDown(fields, "ddlSecurity");
  LoadAllSecuDropDown(ddlSecurity->Items());
  ddlSecurity->SetKey(security);
  form->addRow(QStringLiteral("证券代码"), ddlSecurity);
  edtCost = AddEdit(form, QStringLiteral("持仓总成本"), "edtCost", 13, QStringLiteral("-."));
  edtQuantity = AddEdit(form, QStringLiteral("持仓数量"), "edtQuantity", 14, QStringLiteral("-."));
  edtProfitRate = AddEdit(form, QStringLiteral("目标收益率(%)"), "edtProfitRate", 14, QStringLiteral("-."));
  edtSellPrice = AddEdit(form, QStringLiteral("卖出单价"), "edtSellPrice", 14, QStringLiteral("-."));
  AddOptions(QStringLiteral(" 计算选项 "), {QStringLiteral("计算卖出单价"), QStringLiteral("计算目标收益率")},
             "rgCalcOption");
  FinishLayout(fields, RdoCalcOption);
  // The labels are built in either case and hidden afterwards, so the pointers stay valid without
  // an account.
  if (acct <= 0) {
    lblAcctCaption->hide();
    lblAcctName->hide();
  }

  edtCost->setText(QString::asprintf("%.2f", cost));
  edtQuantity->setText(QString::number(quantity));
  // Called by hand to mark the result field before the user has touched the options.
  OptionChanged();
  // Each handler acts just when its field is an input of the current option, so typing clears the
  // opposite field and not the one being typed in.
  OnTyped(edtProfitRate, [this] {
    if (Option() == coSellPrice)
      SetComputed(edtSellPrice, true, QString());
  });
  OnTyped(edtSellPrice, [this] {
    if (Option() == coYield)
      SetComputed(edtProfitRate, true, QString());
  });
}

TSecuPriceCalcFm::~TSecuPriceCalcFm() = default;

int TSecuPriceCalcFm::ShowSecuPriceCalc(int acct, int security, qint64 quantity, double cost, QWidget *parent)
{
  TSecuPriceCalcFm dlg(acct, security, quantity, cost, parent);
  dlg.exec();
  return 0;
}

void TSecuPriceCalcFm::OptionChanged()
{
  const bool yield = Option() == coYield;
  SetComputed(edtProfitRate, yield, QStringLiteral("0.00"));
  SetComputed(edtSellPrice, !yield, QStringLiteral("0.00"));
}

// Calculate passes fallbacks that its range checks refuse, so unreadable text and a number out of
// range end in the same message.
double TSecuPriceCalcFm::NumberOr(const QLineEdit *edit, double fallback)
{
  double value = 0;
  return NumberOf(edit, value) ? value : fallback;
}

bool TSecuPriceCalcFm::Calculate()
{
  if (ddlSecurity->Key() <= 0)
    return Refuse(QStringLiteral("请选择证券代码！"), ddlSecurity);
  const double cost = NumberOr(edtCost, -1);
  if (cost <= 0)
    return Refuse(QStringLiteral("请在持仓总成本中输入一个正数！"), edtCost);
  const QString quantityText = edtQuantity->text().trimmed();
  // toInt gives 0 for a whole number beyond the range of int, so 3000000000 is refused just as 0
  // is.
  const int quantity = IsIntText(quantityText) ? quantityText.toInt() : -1;
  if (quantity <= 0)
    return Refuse(QStringLiteral("请在持仓数量中输入一个正数！"), edtQuantity);
  // Both fields are read whatever the option is. The result field may hold text that is no number;
  // its fallback is harmless because each check below first looks at the option.
  const double price = NumberOr(edtSellPrice, -1);
  const double yield = NumberOr(edtProfitRate, -100);
  if (Option() == coYield && price <= 0)
    return Refuse(QStringLiteral("请在卖出单价中输入一个正数！"), edtSellPrice);
  if (Option() == coSellPrice && yield <= -100)
    return Refuse(QStringLiteral("请输入目标收益率！"), edtProfitRate);

  TCalcSecuPrice solver(BookFeeFunc());
  solver.SecurityID = ddlSecurity->Key();
  solver.AcctID = m_acct;
  solver.Quantity = quantity;
  solver.Cost = cost;
  // The field is in percent and the solver works with fractions: 10 becomes 0.1 here, and a yield
  // of 0.1 is shown as 10.0000 below.
  solver.Yield = yield / 100;
  return Compute([&] {
    if (Option() == coYield) {
      edtProfitRate->setText(QString::asprintf("%.4f", solver.YieldOf(price) * 100));
      return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor takes the wait cursor back when the block is left, also by an exception from
    // Solve. Without it the override would stay in force for the whole application.
    struct TRestore {
      ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    edtSellPrice->setText(QString::asprintf("%.4f", solver.Solve()));
  });
}
