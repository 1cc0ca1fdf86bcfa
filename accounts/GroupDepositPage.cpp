/*
 * Edits one fixed deposit and keeps its end date, rate and maturity sum in step with the input. A
 * change of type, term, currency or open date goes through RefreshTerm, which looks the rate up
 * and then calls RefreshSum; a change of an amount, the tax box or the rate itself goes to
 * RefreshSum alone, so a typed rate survives it. Both tabs are recomputed even while hidden, but
 * checking, saving and the summary use only the one TabOfType names. CheckFields has to pass
 * before NewAcct, because it brings the figures up to date.
 */
#include "GroupDepositPage.h"

#include "Calculator.h"
#include "DatetimePicker.h"
#include "DepositAcct.h"
#include "DialogFields.h"
#include "KeyDropDown.h"
#include "NewFixedDepositAcct.h"
#include "WidgetRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

namespace {
// These are positions in pgcDeposit and must follow the order of the addTab calls in the
// constructor.
constexpr int TabBasic = 0, TabZCZQ = 1, TabLCZQ = 2;
// The position of a name is the key stored in edtType, so the order has to agree with the dk
// constants and with the titles in ShowType.
const char *const TypeNames[] = {"整存整取", "零存整取", "定活两便", "存本取息", "整存零取", "教育储蓄"};

QString YesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

bool Instalment(int type) { return type == dkInstalmentIn || type == dkInstalmentOut || type == dkEducation; }

Money AmountIn(const TKVCalcuEdit &edit) { return DialogFields::AmountOf(edit).Rounded(4); }
}  // namespace

int TDepositTermTab::Months() const
{
  const QString unit = edtTermType->currentText();
  if (unit == QStringLiteral("年"))
    return edtTerm->value() * 12;
  if (unit == QStringLiteral("月"))
    return edtTerm->value();
  return 0;
}

// The name, currency, date, balance and funding fields belong to the base class and are only
// placed into the first tab here. No signal of the currency list is connected, since its changes
// arrive through CurrencyChanged.
TGroupDepositPage::TGroupDepositPage(const char *pageName, const QString &title, const char *fieldPrefix,
                                     const TSubAcctTexts &texts, QWidget *parent)
  : TGroupSubPage(pageName, title, fieldPrefix, texts, parent)
{
  const QString prefix = QStringLiteral("edt") + QLatin1String(fieldPrefix);
  pgcDeposit = new QTabWidget;
  pgcDeposit->setObjectName(QStringLiteral("pgc") + QLatin1String(fieldPrefix));
  AddRow(QString(), pgcDeposit);

  auto *basic = new QWidget;
  auto *form = new QFormLayout(basic);
  edtType = DialogFields::KeyDropDown(nullptr, "edtType");
  edtType->setObjectName(prefix + QStringLiteral("Type"));
  edtType->AllowNone = false;
  for (int type = 0; type < 6; ++type)
    edtType->PutItem(QString::fromUtf8(TypeNames[type]), type);
  ckbTaxDeduct = new QCheckBox(QStringLiteral("是否扣除利息税"));
  ckbTaxDeduct->setObjectName(QStringLiteral("ckb") + QLatin1String(fieldPrefix) + QStringLiteral("TaxDeduct"));
  form->addRow(QStringLiteral("账户名称"), edtName);
  form->addRow(QStringLiteral("币种"), edtCurrType);
  form->addRow(QStringLiteral("种类"), edtType);
  form->addRow(QStringLiteral("开户日期"), edtOpenDate);
  form->addRow(QStringLiteral("开户余额"), edtOpenBala);
  form->addRow(QStringLiteral("资金来源账户"), edtCapital);
  form->addRow(QString(), ckbTaxDeduct);
  pgcDeposit->addTab(basic, QStringLiteral("基本信息"));
  BuildTab(ZCZQ, fieldPrefix, false);
  BuildTab(LCZQ, fieldPrefix, true);
  pgcDeposit->addTab(ZCZQ.Tab, QStringLiteral("整存整取存单"));
  pgcDeposit->addTab(LCZQ.Tab, QStringLiteral("零存整取存单"));

  edtType->OnCloseUp = [this] { ShowType(); };
  connect(edtOpenDate, &QLineEdit::editingFinished, this, [this] { RefreshTerms(); });
  connect(edtOpenBala, &QLineEdit::textChanged, this, [this] { RefreshSums(); });
  // clicked reports the user's clicks but not setChecked, so code that sets the box itself has to
  // refresh the sums afterwards, as ShowType does.
  connect(ckbTaxDeduct, &QCheckBox::clicked, this, [this] { RefreshSums(); });
  for (TDepositTermTab *tab : {&ZCZQ, &LCZQ}) {
    connect(tab->edtTerm, &QSpinBox::valueChanged, this, [this, tab] { RefreshTerm(*tab); });
    connect(tab->edtTermType, &QComboBox::currentIndexChanged, this, [this, tab] { RefreshTerm(*tab); });
    // textEdited fires for typing only. The rate that RefreshTerm writes with setText therefore
    // does not come back through this connection.
    connect(tab->edtRate, &QLineEdit::textEdited, this, [this, tab] { RefreshSum(*tab); });
    TNewFixedDepositAcct::GuardRateField(*tab->edtRate);
  }
  connect(LCZQ.edtInitSum, &QLineEdit::textChanged, this, [this] { RefreshSum(LCZQ); });
}

// Both tabs share these fields, but lbYcje and edtInitSum are made for the instalment tab only and
// stay nullptr on the other. Object names join kind, prefix, tab and field: a prefix "A" gives
// "edtALCZQRate".
void TGroupDepositPage::BuildTab(TDepositTermTab &tab, const char *fieldPrefix, bool instalment)
{
  using namespace DialogFields;
  const QString name = QLatin1String(fieldPrefix) + (instalment ? QStringLiteral("LCZQ") : QStringLiteral("ZCZQ"));
  tab.Tab = new QWidget;
  tab.Tab->setObjectName(QStringLiteral("tbs") + name);
  auto *form = new QFormLayout(tab.Tab);
  tab.edtTerm = new QSpinBox;
  tab.edtTerm->setObjectName(QStringLiteral("edt") + name + QStringLiteral("Term"));
  tab.edtTerm->setRange(0, 10000);
  tab.edtTerm->setValue(1);
  tab.edtTermType = new QComboBox;
  tab.edtTermType->setObjectName(QStringLiteral("edt") + name + QStringLiteral("TermType"));
  tab.edtTermType->addItems({QStringLiteral("年"), QStringLiteral("月")});
  tab.edtTermType->setCurrentIndex(1);
  tab.edtRate = new QLineEdit;
  tab.edtRate->setObjectName(QStringLiteral("edt") + name + QStringLiteral("Rate"));
  auto *validator = new QDoubleValidator(0, 1.0e9, 6, tab.edtRate);  // the range is checked as the field is left
  validator->setNotation(QDoubleValidator::StandardNotation);
  tab.edtRate->setValidator(validator);
  tab.edtRate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  tab.edtRate->setPlaceholderText(QStringLiteral("未查到利率，请输入"));
  tab.edtEndDate = new TKVDatetimePicker;
  tab.edtEndDate->setObjectName(QStringLiteral("edt") + name + QStringLiteral("EndDate"));
  tab.edtEndDate->setEnabled(false);
  tab.edtEndSum = AmountEdit(nullptr, "edtEndSum", QStringLiteral("0.00;-0.00"));
  tab.edtEndSum->setObjectName(QStringLiteral("edt") + name + QStringLiteral("EndSum"));
  tab.lbMatureSum = new QLabel(QStringLiteral("到期本息合计"));
  tab.ckbIsRemind = new QCheckBox(QStringLiteral("提醒"));
  tab.ckbIsRemind->setObjectName(QStringLiteral("ckb") + name + QStringLiteral("IsRemind"));
  tab.ckbAutoMature = new QCheckBox(QStringLiteral("到期自动续存"));
  tab.ckbAutoMature->setObjectName(QStringLiteral("ckb") + name + QStringLiteral("AutoMature"));
  if (instalment) {
    tab.lbYcje = new QLabel(QStringLiteral("月存金额"));
    tab.edtInitSum = AmountEdit(nullptr, "edtInitSum", QStringLiteral("0.00;-0.00"));
    tab.edtInitSum->setObjectName(QStringLiteral("edt") + name + QStringLiteral("InitSum"));
    form->addRow(tab.lbYcje, tab.edtInitSum);
    form->addRow(QStringLiteral("年利率(%)"), tab.edtRate);
    form->addRow(QStringLiteral("存期"), WidgetRow({tab.edtTerm, tab.edtTermType}));
  } else {
    form->addRow(QStringLiteral("存期"), WidgetRow({tab.edtTerm, tab.edtTermType}));
    form->addRow(QStringLiteral("年利率(%)"), tab.edtRate);
  }
  form->addRow(QStringLiteral("到期日期"), tab.edtEndDate);
  form->addRow(tab.lbMatureSum, tab.edtEndSum);
  form->addRow(QString(), WidgetRow({tab.ckbIsRemind, tab.ckbAutoMature}));
}

// The key is held within 0 to 5, so the result can index the title table; a key of -1 counts as 0.
int TGroupDepositPage::DepositType() const { return qBound(0, edtType->Key(), 5); }

const TDepositTermTab *TGroupDepositPage::TabOfType() const
{
  const int type = DepositType();
  if (type == dkNoTerm)
    return nullptr;
  return Instalment(type) ? &LCZQ : &ZCZQ;
}

// Reuses the choice made by the const overload. Casting const away is allowed because this
// overload runs on a non-const object.
TDepositTermTab *TGroupDepositPage::TabOfType()
{
  return const_cast<TDepositTermTab *>(std::as_const(*this).TabOfType());
}

void TGroupDepositPage::Prepare(int currency)
{
  edtType->SetKey(dkLumpSum);
  for (TDepositTermTab *tab : {&ZCZQ, &LCZQ}) {
    // Setting the term or its unit would otherwise run RefreshTerm on a page that is only half
    // reset. The blockers end with each pass of the loop, and the figures are computed by the
    // calls below.
    const QSignalBlocker term(tab->edtTerm), unit(tab->edtTermType);
    tab->edtTerm->setValue(1);
    tab->edtTermType->setCurrentIndex(1);
    tab->ckbIsRemind->setChecked(false);
    tab->ckbAutoMature->setChecked(false);
    tab->edtEndSum->SetValue(0);
  }
  LCZQ.edtInitSum->SetValue(0);
  ckbTaxDeduct->setChecked(false);
  pgcDeposit->setCurrentIndex(TabBasic);
  TGroupSubPage::Prepare(currency);  // ends with the currency's refresh
  ShowType();
}

void TGroupDepositPage::CurrencyChanged()
{
  TGroupSubPage::CurrencyChanged();
  RefreshTerms();
}

void TGroupDepositPage::ShowType()
{
  static const char *const titles[] = {"整存整取存单", "零存整取存单", "", "存本取息存单", "整存零取存单", "教育储蓄存单"};
  const int type = DepositType();
  const bool instalment = Instalment(type);
  pgcDeposit->setTabVisible(TabZCZQ, type == dkLumpSum || type == dkInterestOut);
  pgcDeposit->setTabVisible(TabLCZQ, instalment);
  // 定活两便 has no tab of its own and an empty title, so it must not rename the lump-sum tab.
  if (type != dkNoTerm)
    pgcDeposit->setTabText(instalment ? TabLCZQ : TabZCZQ, QString::fromUtf8(titles[type]));
  if (instalment) {
    const bool out = type == dkInstalmentOut;
    LCZQ.lbYcje->setText(out ? QStringLiteral("月取金额") : QStringLiteral("月存金额"));
    LCZQ.lbMatureSum->setText(out ? QStringLiteral("到期利息合计") : QStringLiteral("到期本息合计"));
    // Instalment types set the tax box themselves: ticked for 零存整取 and 整存零取, cleared for 教育储蓄,
    // where it is also hidden. The other types leave it as it was. RefreshTerms below carries the
    // new state into the sums.
    ckbTaxDeduct->setChecked(type != dkEducation);
  }
  ckbTaxDeduct->setVisible(type != dkEducation);
  RefreshTerms();
}

// Joins everything a rate lookup depends on, so that CheckFields can tell whether the rate in the
// field still belongs to the page. The term counts in months, so 1 "年" and 12 "月" give the same
// key. The rate is no part of it, and typing one does not make the key stale.
QString TGroupDepositPage::RateKey(const TDepositTermTab &tab) const
{
  return QStringLiteral("%1/%2/%3/%4").arg(DepositType()).arg(tab.Months()).arg(edtCurrType->Key()).arg(edtOpenDate->text());
}

void TGroupDepositPage::RefreshTerms()
{
  RefreshTerm(ZCZQ);
  RefreshTerm(LCZQ);
}

// Overwrites the rate, typed or not, with the one looked up, or empties the field when none is
// found. With an unacceptable start date it returns early and leaves the end date, rate, sum and
// stored key as they were; the old key then shows CheckFields that the tab is out of date.
void TGroupDepositPage::RefreshTerm(TDepositTermTab &tab)
{
  const int months = tab.Months();
  const QDate open = edtOpenDate->date();
  if (!TNewFixedDepositAcct::StartDateAcceptable(open, months))
    return;  // Next and Finish say why
  // addMonths falls back to the last day of a shorter month, so one month from the 31st of January
  // ends on the last day of February.
  tab.edtEndDate->setDate(open.addMonths(months));
  const std::optional<double> rate =
      TNewFixedDepositAcct::LookupRatePercent(months, DepositType(), edtCurrType->Key());
  tab.edtRate->setText(rate ? TNewFixedDepositAcct::RateText(*rate) : QString());
  tab.Tab->setProperty("rateKey", RateKey(tab));
  RefreshSum(tab);
}

void TGroupDepositPage::RefreshSums()
{
  RefreshSum(ZCZQ);
  RefreshSum(LCZQ);
}

std::optional<double> TGroupDepositPage::RateOf(const TDepositTermTab &tab) const
{
  return TNewFixedDepositAcct::RateOfField(*tab.edtRate);
}

// Without a rate or a valid open date the sum is emptied, so no figure from earlier input remains.
// Otherwise the lump-sum tab takes the opening balance as principal, while the instalment tab
// works from the monthly amount and adds the opening balance to the result.
void TGroupDepositPage::RefreshSum(TDepositTermTab &tab)
{
  const std::optional<double> rate = RateOf(tab);
  const QDate open = edtOpenDate->date();
  if (!rate || !open.isValid()) {
    tab.edtEndSum->clear();
    return;
  }
  const int type = DepositType();
  const int months = tab.Months();
  const Money balance = AmountIn(*edtOpenBala);
  Money sum;
  if (&tab == &LCZQ) {
    const Money monthly = AmountIn(*tab.edtInitSum);
    // The lump sum paid out in monthly parts is the monthly amount times the months.
    const Money principal = type == dkInstalmentOut ? monthly * months : monthly;
    // With 100 a month for 12 months, 整存零取 passes 1200 as the principal; the other two instalment
    // types pass 100 and leave the number of months to CalcEndAmount.
    sum = TFixedDepositAcct::CalcEndAmount(type, ckbTaxDeduct->isChecked(), open, principal.ToDouble(), months, *rate)
          + balance;
  } else {
    sum = TFixedDepositAcct::CalcEndAmount(type, ckbTaxDeduct->isChecked(), open, balance.ToDouble(), months, *rate);
  }
  tab.edtEndSum->SetValue(sum.ToDouble());
}

// Also refreshes the figures, so it changes the page as well as testing it. If the stored key no
// longer matches, the rate is looked up again and replaces what the field held; if it matches, a
// typed rate stays and only the sum is redone. This comes before the rate checks because the
// lookup may empty the field.
bool TGroupDepositPage::CheckFields(TAcctGuideForm &guide)
{
  if (!TGroupSubPage::CheckFields(guide))
    return false;
  TDepositTermTab *shown = TabOfType();
  // A deposit without term has no months to test with, so its start date is checked as if for one
  // month.
  if (!shown)
    return TNewFixedDepositAcct::StartDateAcceptable(edtOpenDate->date(), 1)
           || guide.Refuse(QStringLiteral("请重新输入起存日期！"), edtOpenDate);
  TDepositTermTab &tab = *shown;
  if (!TNewFixedDepositAcct::StartDateAcceptable(edtOpenDate->date(), tab.Months()))
    return guide.Refuse(QStringLiteral("请重新输入起存日期！"), edtOpenDate);
  // The figures are saved as they follow from what the page shows now.
  if (tab.Tab->property("rateKey").toString() != RateKey(tab))
    RefreshTerm(tab);
  else
    RefreshSum(tab);
  if (!RateOf(tab))
    return guide.Refuse(QStringLiteral("没有查到此存期的利率，请输入年利率(%)！"), tab.edtRate);
  if (const QString why = TNewFixedDepositAcct::RateFieldRefusal(*tab.edtRate); !why.isEmpty())
    return guide.Refuse(why, tab.edtRate);
  return true;
}

// Copies the end date and maturity sum from the fields instead of computing them, and so relies on
// CheckFields having just refreshed them. The caller owns the account returned.
std::unique_ptr<TStdAcct> TGroupDepositPage::NewAcct()
{
  auto acct = std::make_unique<TFixedDepositAcct>();
  const int type = DepositType();
  acct->Name = edtName->text();
  acct->CurrType = edtCurrType->Key();
  acct->BeginDate = edtOpenDate->date();
  acct->TaxDeduct = ckbTaxDeduct->isChecked();
  acct->DepositKind = quint8(type);
  const TDepositTermTab *tab = TabOfType();
  if (!tab) {
    acct->InitSum = AmountIn(*edtOpenBala);
    acct->SetRemind(false);
    return acct;
  }
  // For the instalment types InitSum is the monthly amount, paid in or paid out, and not the
  // opening balance.
  acct->InitSum = Instalment(type) ? AmountIn(*tab->edtInitSum) : AmountIn(*edtOpenBala);
  // An empty rate would be stored as 0 here; CheckFields refuses it beforehand.
  acct->SetYearRate(RateOf(*tab).value_or(0));
  acct->Term = tab->Months();
  acct->EndDate = tab->edtEndDate->date();
  acct->EndAmount = DialogFields::AmountOf(*tab->edtEndSum);
  acct->SetRemind(tab->ckbIsRemind->isChecked());
  acct->SetAutoMature(tab->ckbAutoMature->isChecked());
  return acct;
}

// Reads the fields as they stand and refreshes nothing. The term appears with the unit chosen, so
// 1 "年" is listed as "1年" and not as 12 months, and a deposit without term skips the lines on
// rate, term and maturity.
QStringList TGroupDepositPage::Section() const
{
  const int type = DepositType();
  QStringList lines{Texts().Heading};
  lines << CommonLines({QStringLiteral("定期种类：") + edtType->text()});
  if (const TDepositTermTab *tab = TabOfType()) {
    if (Instalment(type))
      lines << (type == dkInstalmentOut ? QStringLiteral("月取金额") : QStringLiteral("月存金额")) + QStringLiteral("：")
                   + AmountText(*tab->edtInitSum);
    lines << QStringLiteral("年利率  ：") + tab->edtRate->text() + u'%'
          << QStringLiteral("存期    ：") + QString::number(tab->edtTerm->value()) + tab->edtTermType->currentText()
          << QStringLiteral("到期日期：") + tab->edtEndDate->text()
          << QStringLiteral("到期本息合计：") + AmountText(*tab->edtEndSum)
          << QStringLiteral("到期提醒：") + YesNo(tab->ckbIsRemind->isChecked())
          << QStringLiteral("到期自动续存：") + YesNo(tab->ckbAutoMature->isChecked());
  }
  lines << QStringLiteral("是否扣除利息税：") + YesNo(ckbTaxDeduct->isChecked());
  return lines;
}
