/*
 * Computes the tax on one income from its kind, the amount and a threshold the user can change.
 * Typing an income or choosing another kind marks the tax field as still to be computed. Calculate
 * checks both amounts, passes them to TTaxCalc::CalcTax and shows the result.
 */
#include "TaxCalcFm.h"

#include "FinCalc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
// The order is part of the calculation: the position in this list, 0 to 10, is what CalcTax
// receives as the kind. Inserting or sorting entries here without changing CalcTax would tax the
// wrong kind.
const QStringList IncomeKinds = {QStringLiteral("月工资/薪金所得（普通劳动者）"),
                                 QStringLiteral("月工资/薪金所得（外籍人员、驻外人员）"),
                                 QStringLiteral("个体工商户生产、经营所得（年度）"),
                                 QStringLiteral("对企事业单位的承包经营、承租经营所得"),
                                 QStringLiteral("劳务报酬所得"),
                                 QStringLiteral("稿酬所得"),
                                 QStringLiteral("特许权使用费所得"),
                                 QStringLiteral("利息、股息、红利所得"),
                                 QStringLiteral("财产租赁所得"),
                                 QStringLiteral("财产转让所得"),
                                 QStringLiteral("偶然所得、其他所得")};
}

TTaxCalcFm::TTaxCalcFm(QWidget *parent) : TCalcDialog(QStringLiteral("个人所得税计算器"), parent)
{
  auto *fields = new QGroupBox(pnlDlgClient);
  auto *form = new QFormLayout(fields);
  RzCbType = new QComboBox(fields);
  RzCbType->setObjectName(QStringLiteral("RzCbType"));
  RzCbType->addItems(IncomeKinds);
  form->addRow(QStringLiteral("收入类型"), RzCbType);
  edIncome = AddEdit(form, QStringLiteral("税前收入/纯利润(元)"), "edIncome", 14, QStringLiteral("."));
  edPoint = AddEdit(form, QStringLiteral("起征额(元)"), "edPoint", 14, QStringLiteral("."));
  edTax = AddEdit(form, QStringLiteral("所得税(元)"), "edTax", 14, QStringLiteral("."));
  // There is no group of options here, since the tax is the one figure this dialog computes, so
  // nullptr takes its place.
  FinishLayout(fields, nullptr);

  OnTyped(edIncome, [this] { SetComputed(edTax, true, QString()); });
  connect(RzCbType, &QComboBox::currentIndexChanged, this, [this] { SetComputed(edTax, true, QString()); });
  SetComputed(edTax, true, QString());
  // Just a starting value: Calculate reads the threshold from the field each time, so an amount
  // typed over it counts.
  edPoint->setText(QStringLiteral("1600"));
  edIncome->setText(QStringLiteral("0"));
  edIncome->setFocus();
}

void TTaxCalcFm::ShowTaxCalculator(QWidget *owner)
{
  TTaxCalcFm dlg(owner);
  dlg.exec();
}

bool TTaxCalcFm::Calculate()
{
  double income = 0, threshold = 0;
  if (!NumberOf(edIncome, income) || income < 0)
    return Refuse(QStringLiteral("请在税前收入/纯利润输入一个正数。"), edIncome);
  if (!NumberOf(edPoint, threshold) || threshold < 0)
    return Refuse(QStringLiteral("请在起征额输入一个正数。"), edPoint);
  return Compute([&] {
    const double tax = TTaxCalc::CalcTax(RzCbType->currentIndex(), income, threshold);
    edTax->setText(UpToFourDecimals(tax));
  });
}
