/*
 * Lays out the entry fields of one deposit page and computes nothing beyond the term in months.
 * The layout given to the constructor decides which rows are built, and its number ends most field
 * names, so pages of different layouts can sit in one wizard without a clash of names. Code that
 * uses a page has to look at the layout, or test the optional pointers for nullptr as TermMonths
 * does, before it touches them.
 */
#include "FixedDepositPage.h"

#include "DatetimePicker.h"
#include "DialogFields.h"
#include "StdAcct.h"
#include "WidgetRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QString Named(const char *field, int suffix) { return QLatin1String(field) + QString::number(suffix); }

// Renames a widget and hands it back with its own type, so that creating, naming and assigning fit
// in one expression. The DialogFields helpers set the bare name first and this replaces it:
// "edtOwner" on a page of layout 2 becomes "edtOwner2".
template <class W> W *Name(W *w, const char *field, int suffix)
{
  w->setObjectName(Named(field, suffix));
  return w;
}
}  // namespace

TFixedDepositPage::TFixedDepositPage(TDepositPageLayout layout, const char *pageName, QWidget *parent)
  : QWidget(parent)
  , m_layout(layout)
{
  using namespace DialogFields;
  setObjectName(QLatin1String(pageName));
  const int n = int(layout);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);

  edtAcctGroup = Name(KeyDropDown(this, "edtAcctGroup"), "edtAcctGroup", n);
  edtAcctGroup->DisplayNoneText = QStringLiteral("<无>");
  btnAcctDetail = Name(Button(QStringLiteral("详细资料"), "btnAcctDetail", this), "btnAcctDetail", n);
  auto *top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("所属账户组")));
  top->addWidget(edtAcctGroup, 1);
  top->addWidget(btnAcctDetail);
  outer->addLayout(top);

  pgcAcctInfo = Name(new QTabWidget(this), "pgcAcctInfo", n);
  outer->addWidget(pgcAcctInfo, 1);

  auto *basic = new QWidget;
  auto *basicForm = new QFormLayout(basic);
  edtAcctName = Name(TextEdit(basic, "edtAcctName", TStdAcct::NameMaxLen), "edtAcctName", n);
  edtDescription = Name(TextEdit(basic, "edtDescription", TStdAcct::DescMaxLen), "edtDescription", n);
  edtOwner = Name(KeyDropDown(basic, "edtOwner"), "edtOwner", n);
  edtCurrType = Name(KeyDropDown(basic, "edtCurrType"), "edtCurrType", n);
  edtCurrType->AllowNone = false;
  basicForm->addRow(QStringLiteral("账户名称"), edtAcctName);
  basicForm->addRow(QStringLiteral("说明"), edtDescription);
  basicForm->addRow(QStringLiteral("所有人"), edtOwner);
  basicForm->addRow(QStringLiteral("币种"), edtCurrType);
  pgcAcctInfo->addTab(basic, layout == TDepositPageLayout::NoTerm ? QStringLiteral(" 基本信息 ")
                                                                  : QStringLiteral("基本信息"));

  TypeTab = new QWidget;
  auto *form = new QFormLayout(TypeTab);
  edtInitSum = Name(AmountEdit(TypeTab, "edtInitSum"), "edtInitSum", n);
  lbYcje = new QLabel(QStringLiteral("存款金额"), TypeTab);
  form->addRow(lbYcje, edtInitSum);
  if (layout == TDepositPageLayout::Instalment) {
    edtBala = Name(AmountEdit(TypeTab, "edtBala"), "edtBala", n);
    form->addRow(QStringLiteral("当前余额"), edtBala);
  }
  // Skipping this block leaves edtTerm and cbTermType at nullptr, which TermMonths answers with 0.
  if (layout != TDepositPageLayout::NoTerm) {
    edtTerm = Name(new QSpinBox(TypeTab), "edtTerm", n);
    edtTerm->setRange(0, 10000);
    edtTerm->setValue(1);
    cbTermType = Name(new QComboBox(TypeTab), "cbTermType", n);
    cbTermType->addItems({QStringLiteral("年"), QStringLiteral("月")});
    // Index 1 is "月", so together with the value 1 a fresh page stands at one month, not one year.
    cbTermType->setCurrentIndex(1);
    form->addRow(QStringLiteral("存期"), WidgetRow({edtTerm, cbTermType}));
  }
  edtBeginDate = Name(new TKVDatetimePicker(TypeTab), "edtBeginDate", n);
  form->addRow(QStringLiteral("起存日期"), edtBeginDate);
  if (layout != TDepositPageLayout::NoTerm) {
    edtRate = Name(new QLineEdit(TypeTab), "edtRate", n);
    auto *validator = new QDoubleValidator(0, 1.0e9, 6, edtRate);  // the range is checked as the field is left
    // Standard notation keeps exponents such as 1e3 out of the field.
    validator->setNotation(QDoubleValidator::StandardNotation);
    edtRate->setValidator(validator);
    edtRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The hint shows only while the field is empty, so an unknown rate has to be left blank and
    // not written as 0.
    edtRate->setPlaceholderText(QStringLiteral("未查到利率，请输入"));
    form->addRow(QStringLiteral("年利率(%)"), edtRate);
    edtEndDate = Name(new TKVDatetimePicker(TypeTab), "edtEndDate", n);
    // The user cannot type here; the date has to be set by code.
    edtEndDate->setEnabled(false);
    form->addRow(QStringLiteral("到期日期"), edtEndDate);
    edtEndSum = Name(AmountEdit(TypeTab, "edtEndSum"), "edtEndSum", n);
    lbMatureSum = new QLabel(QStringLiteral("到期本息合计"), TypeTab);
    form->addRow(lbMatureSum, edtEndSum);
  }
  if (layout == TDepositPageLayout::Instalment) {
    lbMonthSaveRemindBegin = new QLabel(QStringLiteral("月存款提醒从"), TypeTab);
    edtMonthSaveRemindBegin = new TKVDatetimePicker(TypeTab);
    // Only the instalment layout has this field, so its name goes without the suffix.
    edtMonthSaveRemindBegin->setObjectName(QStringLiteral("edtMonthSaveRemindBegin"));
    form->addRow(lbMonthSaveRemindBegin, WidgetRow({edtMonthSaveRemindBegin, new QLabel(QStringLiteral("开始"))}));
  }
  edtOpenCapitalAcct = Name(KeyDropDown(TypeTab, "edtOpenCapitalAcct"), "edtOpenCapitalAcct", n);
  form->addRow(QStringLiteral("开户资金来源"), edtOpenCapitalAcct);
  ckbTaxDeduct = Name(new QCheckBox(QStringLiteral("是否扣除利息税"), TypeTab), "ckbTaxDeduct", n);
  QList<QWidget *> boxes{ckbTaxDeduct};
  if (layout != TDepositPageLayout::NoTerm) {
    ckbIsRemind = Name(new QCheckBox(QStringLiteral("到期提醒"), TypeTab), "ckbIsRemind", n);
    ckbAutoMature = Name(new QCheckBox(QStringLiteral("到期自动续存"), TypeTab), "ckbAutoMature", n);
    boxes << ckbIsRemind << ckbAutoMature;
  }
  auto *boxRow = new QWidget;
  auto *boxLayout = new QHBoxLayout(boxRow);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  for (QWidget *b : boxes)
    boxLayout->addWidget(b);
  boxLayout->addStretch(1);
  form->addRow(boxRow);
  // The tab gets no title here, because one layout serves several kinds of deposit; the code that
  // creates the page has to set the text on pgcAcctInfo.
  pgcAcctInfo->addTab(TypeTab, QString());
}

// Goes by the text of the unit and not by its index, so these strings must stay equal to the items
// the constructor adds. A value of 2 gives 24 with "年" and 2 with "月".
int TFixedDepositPage::TermMonths() const
{
  if (!edtTerm || !cbTermType)
    return 0;
  const QString unit = cbTermType->currentText();
  if (unit == QStringLiteral("年"))
    return edtTerm->value() * 12;
  if (unit == QStringLiteral("月"))
    return edtTerm->value();
  return 0;
}
