/*
 * Guides the user through a loan, borrowed or lent, and saves it with its opening and the
 * instalments already paid. Field changes run through Recalc, which works out the instalment and
 * the principal left; NextClick and BackClick leave out pages that do not apply to the chosen
 * repayment mode or direction. CheckGuideData tests the fields and must pass before SaveGuideData
 * turns them into signed account values. SaveAccount is then given BookOpeningAndPaid as a
 * callback for the transactions. AfterClose may start a second wizard for an asset bought with the
 * loan and link the two.
 */
#include "NewDebtAcct.h"

#include "AcctName.h"
#include "AcctWizards.h"
#include "BusinessUT.h"
#include "CashTrans.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "FinCalc.h"
#include "GroupedPage.h"
#include "KeyDropDown.h"
#include "LoanAcct.h"
#include "LoanTrans.h"
#include "PersonTypes.h"
#include "Refusal.h"
#include "sdUtils.h"
#include "WizardBar.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <cmath>

namespace {
constexpr int AssetKind = 7;
constexpr quint16 PayingKinds = 0x1E;  // cash, current deposit, credit card, cheque
// Bit n of such a mask stands for account kind n, so kind 7 gives 128; 0x1E above has bits 1 to 4
// set.
constexpr quint16 AssetKinds = 1 << AssetKind;
constexpr int CorpusMaxChars = 12;

// The order is shared with the table in MonthsOf, which turns the index of a unit into months;
// change both together.
QStringList PeriodUnits() { return {QStringLiteral("年"), QStringLiteral("季度"), QStringLiteral("月")}; }

QSpinBox *NumberEdit(const char *name, int lowest, int highest, int value)
{
  auto *edit = new QSpinBox;
  edit->setObjectName(QLatin1String(name));
  edit->setRange(lowest, highest);
  edit->setValue(value);
  // valueChanged then waits until the entry is finished. Typing 120 does not pass through 1 and
  // 12, which would recalculate at each digit and could refuse a half-typed count of paid periods.
  edit->setKeyboardTracking(false);
  edit->setAlignment(Qt::AlignRight);
  return edit;
}

QComboBox *UnitBox(const char *name, int index)
{
  auto *box = new QComboBox;
  box->setObjectName(QLatin1String(name));
  box->addItems(PeriodUnits());
  box->setCurrentIndex(index);
  return box;
}

// Fields side by side in one form row.
QWidget *Line(std::initializer_list<QWidget *> parts)
{
  auto *line = new QWidget;
  auto *layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget *part : parts)
    layout->addWidget(part);
  layout->addStretch();
  return line;
}

QString AmountText(const TKVCalcuEdit &edit) { return DialogFields::AmountOf(edit).Format(2); }
}  // namespace

TNewDebtAcct::TNewDebtAcct(QWidget *parent) : TAcctGuideForm(parent), m_loan(std::make_unique<TDebtAcct>())
{
  setObjectName(QStringLiteral("NewDebtAcct"));
  setWindowTitle(QStringLiteral("新建借贷款账户"));
  BuildBasicPage();
  BuildLoanPage();
  BuildRepayPage();
  BuildPaidPage();
  BuildSummaryPage();
  BuildAssetPage();
  // The order of this list gives the page indexes that the navigation and the refusals go by.
  Notebook1 = AttachPages({pgBasic, pgLoan, pgRepay, pgPaid, pgSummary, pgAsset});
  // Connected only now, when the fields Recalc reads and writes all exist; the starting values set
  // while building do not reach it.
  ConnectFigures();
  WizardCtrl->OnNextClick = [this](bool &allow) { NextClick(allow); };
  WizardCtrl->OnBackClick = [this](bool &allow) { BackClick(allow); };
  resize(620, 500);
}

TNewDebtAcct::~TNewDebtAcct() = default;

// ---- pages -------------------------------------------------------------------------------

void TNewDebtAcct::BuildBasicPage()
{
  using namespace DialogFields;
  pgBasic = new TGroupedPage("Basic", QStringLiteral(" 基本信息 "));
  edtAcctName0 = TextEdit(nullptr, "edtAcctName0", TStdAcct::NameMaxLen);
  edtDescription0 = TextEdit(nullptr, "edtDescription0", TStdAcct::DescMaxLen);
  edtOwner0 = KeyDropDown(nullptr, "edtOwner0");
  edtOwner0->OnAddNew = AddNewOfKind(QStringLiteral("Family"), edtOwner0->Items());
  edtCreditor0 = KeyDropDown(nullptr, "edtCreditor0");
  edtCreditor0->OnAddNew = AddNewOfKind(QStringLiteral("Institution"), edtCreditor0->Items());
  edtCautionern0 = KeyDropDown(nullptr, "edtCautionern0");
  edtCautionern0->OnAddNew = AddNewOfKind(QStringLiteral("Institution"), edtCautionern0->Items());
  edtCurrType0 = KeyDropDown(nullptr, "edtCurrType0");
  edtCurrType0->AllowNone = false;
  edtCurrType0->OnAddNew = AddNewOfKind(QStringLiteral("Currency"), edtCurrType0->Items());
  rbBorrow0 = new QRadioButton(QStringLiteral("借入"));
  rbBorrow0->setObjectName(QStringLiteral("rbBorrow0"));
  rbLend0 = new QRadioButton(QStringLiteral("借出"));
  rbLend0->setObjectName(QStringLiteral("rbLend0"));
  rbBorrow0->setChecked(true);
  pgBasic->AddRow(QStringLiteral("账户名称"), edtAcctName0);
  pgBasic->AddRow(QStringLiteral("账户说明"), edtDescription0);
  pgBasic->AddRow(QStringLiteral("所有人"), edtOwner0);
  lbCreditor0 = new QLabel(QStringLiteral("借自"));
  pgBasic->Form()->addRow(lbCreditor0, edtCreditor0);
  pgBasic->AddRow(QStringLiteral("担保人"), edtCautionern0);
  pgBasic->AddRow(QStringLiteral("币种"), edtCurrType0);
  pgBasic->AddRow(QString(), Line({rbBorrow0, rbLend0}));
  // One button is enough: the two exclude each other, so choosing rbLend0 also toggles this one.
  connect(rbBorrow0, &QRadioButton::toggled, this, [this] { DirectionChanged(); });
}

void TNewDebtAcct::BuildLoanPage()
{
  pgLoan = new TGroupedPage("Loan", QStringLiteral(" 借款与贷款信息 "));
  edtCorpusSum0 = DialogFields::AmountEdit(nullptr, "edtCorpusSum0", QStringLiteral("0.00;-0.00"));
  edtCorpusSum0->setMaxLength(CorpusMaxChars);
  edtPeriod0 = NumberEdit("edtPeriod0", 0, TLoanCalc::MaxCount, 1);
  cbPeriodMod0 = UnitBox("cbPeriodMod0", 0);
  edtAnnualRate0 = DialogFields::TextEdit(nullptr, "edtAnnualRate0", 16);
  edtAnnualRate0->setAlignment(Qt::AlignRight);
  cbPayMode0 = new QComboBox;
  cbPayMode0->setObjectName(QStringLiteral("cbPayMode0"));
  // The index in this list is what PayMode returns, so the captions must stay in the order of the
  // mode constants.
  cbPayMode0->addItems({QStringLiteral("不定"), QStringLiteral("等额本息"), QStringLiteral("等额本金")});
  edtBeginDate0 = new TKVDatetimePicker;
  edtBeginDate0->setObjectName(QStringLiteral("edtBeginDate0"));
  pgLoan->AddRow(QStringLiteral("初始本金"), edtCorpusSum0);
  pgLoan->AddRow(QStringLiteral("借贷期"), Line({edtPeriod0, cbPeriodMod0}));
  pgLoan->AddRow(QStringLiteral("年利率(%)"), edtAnnualRate0);
  pgLoan->AddRow(QStringLiteral("还款方式"), cbPayMode0);
  pgLoan->AddRow(QStringLiteral("借贷发生日"), edtBeginDate0);
  pgLoan->AddHint(QStringLiteral("请输入准确的初始本金、借贷发生日，以便计算利息。"));
  pgLoan->AddHint(QStringLiteral("还款方式中，等额本息每次还款金额相同，是最常用的方式。"));
  pgLoan->AddHint(QStringLiteral("等额本金方式，每次还款金额将逐次递减。"));
}

void TNewDebtAcct::BuildRepayPage()
{
  pgRepay = new TGroupedPage("Repay", QStringLiteral(" 按揭还款信息 "));
  edtPayFreq0 = NumberEdit("edtPayFreq0", 0, TDebtAcct::MaxPayFreq, 1);
  cbPayFreqType0 = UnitBox("cbPayFreqType0", 2);
  lbPaySum0 = new QLabel(QStringLiteral("每期还款金额"));
  edtPaySum0 = DialogFields::AmountEdit(nullptr, "edtPaySum0", QStringLiteral("0.00;-0.00"));
  edtPaySum0->setReadOnly(true);
  lbPlanAcct0 = new QLabel(QStringLiteral("资金账户"));
  edtPlanAcct0 = DialogFields::KeyDropDown(nullptr, "edtPlanAcct0");
  edtPlanAcct0->OnAddNew = DialogFields::NewAccountInto(edtPlanAcct0->Items(), 1);
  edAheadDays = NumberEdit("edAheadDays", 0, 999, 3);
  pgRepay->AddRow(QStringLiteral("还款频率"), Line({edtPayFreq0, cbPayFreqType0}));
  pgRepay->Form()->addRow(lbPaySum0, edtPaySum0);
  pgRepay->Form()->addRow(lbPlanAcct0, edtPlanAcct0);
  pgRepay->AddRow(QStringLiteral("提前"), Line({edAheadDays, new QLabel(QStringLiteral("天提醒"))}));
  pgRepay->AddHint(QStringLiteral("如果还款方式是等额本息，则每期还款金额填入本息总额；"));
  pgRepay->AddHint(QStringLiteral("如果是等额本金，则填入每期偿还本金金额，利息另算。"));
}

void TNewDebtAcct::BuildPaidPage()
{
  pgPaid = new TGroupedPage("Paid", QStringLiteral(" 按揭还款信息 "));
  edtPaidTimes0 = NumberEdit("edtPaidTimes0", 0, TLoanCalc::MaxCount, 0);
  edtRemainSum0 = DialogFields::AmountEdit(nullptr, "edtRemainSum0", QStringLiteral("0.00;-0.00"));
  edtRemainSum0->setReadOnly(true);
  pgPaid->AddRow(QStringLiteral("已还期数"), edtPaidTimes0);
  pgPaid->AddRow(QStringLiteral("剩余本金"), edtRemainSum0);
  pgPaid->AddHint(QStringLiteral("如果该按揭已经偿还了一段时间，请输入已还期数。"));
}

void TNewDebtAcct::BuildSummaryPage()
{
  pgSummary = new TGroupedPage("Last", QStringLiteral(" 确认信息 "));
  edtResult = new QPlainTextEdit;
  edtResult->setObjectName(QStringLiteral("edtResult"));
  edtResult->setReadOnly(true);
  edtResult->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Room for every line of a loan repaid in instalments.
  edtResult->setMinimumHeight(edtResult->fontMetrics().lineSpacing() * 21);
  pgSummary->Form()->addRow(new QLabel(QStringLiteral("请确认信息是否正确")));
  pgSummary->Form()->addRow(edtResult);
}

void TNewDebtAcct::BuildAssetPage()
{
  pgAsset = new TGroupedPage("Asset", QStringLiteral(" 关联资产 "));
  auto radio = [](const char *name, const QString &caption) {
    auto *rb = new QRadioButton(caption);
    rb->setObjectName(QLatin1String(name));
    return rb;
  };
  rbNoAsset = radio("rbNoAsset", QStringLiteral("不是。"));
  rbNewAsset = radio("rbNewAsset", QStringLiteral("是的，请立即生成一个关联的重大资产账户。"));
  rbHasAsset = radio("rbHasAsset", QStringLiteral("是的，且账簿中已经有对应的重大资产账户。"));
  rbNoAsset->setChecked(true);
  edtAssetAcct = DialogFields::KeyDropDown(nullptr, "edtAssetAcct");
  pgAsset->Form()->addRow(new QLabel(QStringLiteral("本项借贷款是否用于购买重大资产？")));
  for (QRadioButton *rb : {rbNoAsset, rbNewAsset, rbHasAsset})
    pgAsset->Form()->addRow(rb);
  pgAsset->AddRow(QStringLiteral("对应重大资产账户"), edtAssetAcct);
  edtAssetAcct->OnCloseUp = [this] {
    if (edtAssetAcct->Key() > 0)
      rbHasAsset->setChecked(true);
  };
}

void TNewDebtAcct::ConnectFigures()
{
  // Each input of the calculation leads to Recalc. The paid count goes through PaidTimesChanged
  // instead, which can turn a value down before anything is computed from it.
  connect(edtCorpusSum0, &QLineEdit::textChanged, this, [this] { Recalc(); });
  connect(edtAnnualRate0, &QLineEdit::textChanged, this, [this] { Recalc(); });
  for (QSpinBox *edit : {edtPeriod0, edtPayFreq0})
    connect(edit, &QSpinBox::valueChanged, this, [this] { Recalc(); });
  for (QComboBox *box : {cbPeriodMod0, cbPayMode0, cbPayFreqType0})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { Recalc(); });
  connect(edtPaidTimes0, &QSpinBox::valueChanged, this, [this] { PaidTimesChanged(); });
}

// ---- the figures -------------------------------------------------------------------------

int TNewDebtAcct::MonthsOf(int number, int unitIndex)
{
  // Months per unit, in the order of PeriodUnits: 2 quarters are 2 * 3 = 6 months. An index
  // outside the list, such as the -1 of a box with no choice, gives 0.
  static constexpr int months[] = {12, 3, 1};
  return unitIndex >= 0 && unitIndex < 3 ? number * months[unitIndex] : 0;
}

// Counts whole periods only: 20 months paid every 3 months are 20 / 3 = 6 payments, and the last 2
// months add none. A term or frequency of 0 gives 0 instead of a division by zero.
int TNewDebtAcct::PaymentCount(int termMonths, int monthsPerPayment)
{
  if (termMonths <= 0 || monthsPerPayment <= 0)
    return 0;
  return termMonths / monthsPerPayment;
}

// Rounds up to the next cent, so the amount shown is not below the computed one: 856.071 becomes
// 85607.1, then 85608, then 856.08. DropNoise comes before ceil because 1.1 * 100 is slightly
// above 110 as a double and would otherwise come out as 1.11.
Money TNewDebtAcct::InstalmentShown(double instalment)
{
  return Money::FromDouble(std::ceil(DropNoise(instalment * 100)) / 100);
}

// Counts from the start of the loan and not from the payment before, so a short month does not
// shift later dates. With monthly payments from 31 January, addMonths gives the last day of
// February for n = 1 but 31 March again for n = 2. AlignPayDay is also given the day of the start.
QDate TNewDebtAcct::PayDate(const QDate &begin, int n, int monthsPerPayment)
{
  return TLoanCalc::AlignPayDay(begin.addMonths(n * monthsPerPayment), begin.day());
}

int TNewDebtAcct::TermMonths() const { return MonthsOf(edtPeriod0->value(), cbPeriodMod0->currentIndex()); }

int TNewDebtAcct::MonthsPerPayment() const
{
  return MonthsOf(edtPayFreq0->value(), cbPayFreqType0->currentIndex());
}

bool TNewDebtAcct::Lending() const { return rbLend0->isChecked(); }

int TNewDebtAcct::PayMode() const { return cbPayMode0->currentIndex(); }

// Returns the rate in percent, as typed, and callers divide by 100. The C locale is used, so the
// decimal sign is a point whatever the system's language; empty text, text that is no number and
// infinities count as 0.
double TNewDebtAcct::RatePercent() const
{
  const QString text = edtAnnualRate0->text().trimmed();
  bool ok = false;
  const double rate = QLocale::c().toDouble(text, &ok);
  return ok && std::isfinite(rate) ? rate : 0;
}

Money TNewDebtAcct::Principal() const { return DialogFields::AmountOf(*edtCorpusSum0).Rounded(4); }

void TNewDebtAcct::Recalc()
{
  if (m_recalcing)
    return;
  m_recalcing = true;
  const double principal = Principal().ToDouble();
  // The first figure is the principal left, the second the payment of one period. Without a usable
  // schedule the whole principal is left and the payment is 0.
  std::pair<double, double> figures{principal, 0};
  try {
    figures = TDebtAcct::CalcRemainPrincipal(PayMode(), principal, RatePercent() / 100, PaymentCount(),
                                             MonthsPerPayment(), edtPaidTimes0->value());
  } catch (const std::exception &) {
    figures = {principal, 0};  // beyond what a schedule holds: the save refuses it
  }
  edtRemainSum0->SetValue(DropNoise(figures.first));
  edtPaySum0->SetValue(InstalmentShown(figures.second).ToDouble());
  m_recalcing = false;
}

// Accepts a count up to the number of payments in the term, else puts back the last accepted one.
// With 12 payments and 5 accepted earlier, entering 13 brings back 5.
void TNewDebtAcct::PaidTimesChanged()
{
  if (edtPaidTimes0->value() > PaymentCount()) {
    // setValue would otherwise call this method again. Recalc is not needed on this path, as the
    // figures still belong to the count before the refused one.
    const QSignalBlocker quiet(edtPaidTimes0);
    edtPaidTimes0->setValue(m_paidAccepted);
    Refuse(QStringLiteral("已还期数太大！"), edtPaidTimes0);
    return;
  }
  m_paidAccepted = edtPaidTimes0->value();
  Recalc();
}

void TNewDebtAcct::DirectionChanged()
{
  lbCreditor0->setText(Lending() ? QStringLiteral("借给") : QStringLiteral("借自"));
}

// ---- moving between pages ----------------------------------------------------------------

bool TNewDebtAcct::SummaryIsLast() const { return Lending() || HandedInAcct() > 0; }

// Clears allowChange wherever it moves the wizard itself, so that the bar's own step does not
// follow on top. Leaving the loan page prepares captions for the pages after it and, for a loan
// without instalments, jumps straight to the summary.
void TNewDebtAcct::NextClick(bool &allowChange)
{
  const int page = WizardCtrl->PageIndex();
  if (page == PageLoan) {
    const QString planCaption = Lending() ? QStringLiteral("收款资金账户") : QStringLiteral("还款资金账户");
    lbPlanAcct0->setText(planCaption);
    if (PayMode() == ModeNone) {
      allowChange = false;
      edtResult->setPlainText(SummaryLines().join(u'\n'));
      WizardCtrl->SetPageIndex(PageSummary);
      // The only page after the summary is the asset page. It is not needed for money lent or when
      // an asset account was handed in, so the summary then ends the wizard.
      if (SummaryIsLast())
        WizardCtrl->SetFinished(true);
      return;
    }
    lbPaySum0->setText(PayMode() == ModeEqualInstalment ? QStringLiteral("每期还款额") : QStringLiteral("每期本金额"));
    Recalc();
  } else if (page == PagePaid) {
    allowChange = false;
    edtResult->setPlainText(SummaryLines().join(u'\n'));
    WizardCtrl->SetPageIndex(PageSummary);
    if (SummaryIsLast())
      WizardCtrl->SetFinished(true);
  }
}

// Undoes the jump of NextClick: without it, Back from the summary of a loan without instalments
// would land on the paid-periods page, which such a loan skipped.
void TNewDebtAcct::BackClick(bool &allowChange)
{
  if (WizardCtrl->PageIndex() == PageSummary && PayMode() == ModeNone) {
    allowChange = false;
    WizardCtrl->SetPageIndex(PageLoan);
  }
}

QStringList TNewDebtAcct::SummaryLines() const
{
  const bool lending = Lending();
  QStringList lines{QStringLiteral("借贷款账户信息"),
                    QStringLiteral("账户名称：") + edtAcctName0->text(),
                    QStringLiteral("账户说明：") + edtDescription0->text(),
                    QStringLiteral("币    种：") + edtCurrType0->text(),
                    QStringLiteral("所 有 人：") + edtOwner0->text(),
                    QStringLiteral("借入借出：") + (lending ? QStringLiteral("借出") : QStringLiteral("借入")),
                    (lending ? QStringLiteral("借    给") : QStringLiteral("借    自")) + u'：' + edtCreditor0->text(),
                    QStringLiteral("担 保 人：") + edtCautionern0->text(),
                    QStringLiteral("初始本金：") + AmountText(*edtCorpusSum0),
                    QStringLiteral("借贷发生日：") + edtBeginDate0->text(),
                    QStringLiteral("借贷期：") + QString::number(edtPeriod0->value()) + cbPeriodMod0->currentText(),
                    QStringLiteral("年利率(%)：") + edtAnnualRate0->text(),
                    QStringLiteral("还款方式：") + cbPayMode0->currentText()};
  if (PayMode() == ModeNone)
    return lines;
  lines << QStringLiteral("还款频率：") + QString::number(edtPayFreq0->value()) + cbPayFreqType0->currentText()
        << (PayMode() == ModeEqualInstalment ? QStringLiteral("每期还款额：") : QStringLiteral("每期本金额："))
               + AmountText(*edtPaySum0)
        << QStringLiteral("资金账户：") + edtPlanAcct0->text()
        << QStringLiteral("已还期数：") + QString::number(edtPaidTimes0->value())
        << QStringLiteral("剩余本金：") + AmountText(*edtRemainSum0)
        << QStringLiteral("提前") + QString::number(edAheadDays->value()) + QStringLiteral("天提醒");
  return lines;
}

// ---- a run -------------------------------------------------------------------------------

void TNewDebtAcct::PrepareGuide(int startMode)
{
  SetNewID(0);
  FirstPage();
  m_loan->Clear();
  // Start mode -1 allows only borrowing and -2 only lending; other modes leave both open with
  // borrowing chosen.
  rbLend0->setEnabled(startMode != -1);
  rbBorrow0->setEnabled(startMode != -2);
  (startMode == -2 ? rbLend0 : rbBorrow0)->setChecked(true);
  // Called directly, since the toggled signal stays away when the choice is the same as in the
  // last run.
  DirectionChanged();

  LoadAcctDropDown(AssetKinds, edtAssetAcct->Items());
  edtAssetAcct->InsertNoneEntry();
  edtAssetAcct->SetKey(HandedInAcct());
  LoadAcctDropDown(PayingKinds, edtPlanAcct0->Items());
  edtPlanAcct0->InsertNoneEntry();
  edtPlanAcct0->SetKey(0);
  LoadCurrencyDropDown(edtCurrType0->Items());
  edtCurrType0->SetKey(BookBaseCurrency());
  LoadPersonDropDown(PersonTypes::Family, edtOwner0->Items());
  edtOwner0->InsertNoneEntry();
  edtOwner0->SetKey(m_loan->Owner);
  LoadPersonDropDown(PersonTypes::All, edtCreditor0->Items());
  edtCreditor0->InsertNoneEntry();
  edtCreditor0->SetKey(m_loan->Creditor);
  LoadPersonDropDown(PersonTypes::Others, edtCautionern0->Items());
  edtCautionern0->InsertNoneEntry();
  edtCautionern0->SetKey(m_loan->Cautionern);
  edtAcctName0->setText(m_loan->Name);
  edtDescription0->setText(m_loan->Description);
  edtBeginDate0->setDate(m_loan->BeginDate);

  // The asset wizard can be started only where it is installed.
  const bool assetWizard = AcctWizards::IsRegistered(AssetKind);
  rbNewAsset->setEnabled(assetWizard);
  rbNewAsset->setToolTip(assetWizard ? QString() : QStringLiteral("本程序尚不能新建重大资产账户，请选择其他项。"));
  rbNoAsset->setChecked(true);
  edtAcctName0->setFocus();
}

// Runs the asset wizard for a loan that was saved in this run. It stops at once if an asset
// account was handed in, the money was lent or another answer than rbNewAsset is chosen.
void TNewDebtAcct::AfterClose()
{
  if (NewID() <= 0 || HandedInAcct() > 0 || Lending() || !rbNewAsset->isChecked())
    return;
  const int assetID = AcctWizards::RunLinked(AssetKind, NewID(), 0);
  if (assetID <= 0)
    return;
  // A separate object loads the loan from the book, and only its link is changed. If saving that
  // fails, both accounts remain and the user is told.
  TDebtAcct loan;
  if (!loan.Load(NewID()))
    return;
  loan.AssetAcctID = assetID;
  if (!loan.Save())
    ShowMsg(QStringLiteral("重大资产账户已建立，但未能与借贷款账户[%1]关联。").arg(loan.Name), QString(),
            MB::OK | MB::ICONWARNING);
}

// ---- Finish ------------------------------------------------------------------------------

bool TNewDebtAcct::CheckGuideData()
{
  // Tests go in page order and stop at the first failure, which names the page and field to return
  // to.
  const QString why = AcctNameRefusal(*m_loan, edtAcctName0->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageBasic, edtAcctName0);
  if (edtCurrType0->Key() <= 0)
    return Refuse(QStringLiteral("请选择本币币种！"), PageBasic, edtCurrType0);
  // The direction says who owes whom: a principal below 0 would turn it round.
  if (Principal() < Money())
    return Refuse(QStringLiteral("初始本金不能为负数！"), PageLoan, edtCorpusSum0);
  // Repayment in instalments needs something to repay: no zero transactions, no plan.
  if (PayMode() != ModeNone && Principal().IsZero())
    return Refuse(QStringLiteral("分期还款的借贷款初始本金不能为零！"), PageLoan, edtCorpusSum0);
  // The book records dates before the year 3000: the term must end before it.
  const QDate begin = edtBeginDate0->date();
  // A loan without instalments needs just a valid start. Instalments are dated from it, so there
  // the end of the term must be a valid date too.
  if (!IsValidDate(begin)
      || (PayMode() != ModeNone && (begin < QDate(1900, 1, 1) || !IsValidDate(begin.addMonths(TermMonths())))))
    return Refuse(QStringLiteral("请重新设置借贷发生日！"), PageLoan, edtBeginDate0);
  // The term may have been shortened after the payments made were entered.
  if (PayMode() != ModeNone && edtPaidTimes0->value() > PaymentCount())
    return Refuse(QStringLiteral("已还期数太大！"), PagePaid, edtPaidTimes0);
  if (HandedInAcct() <= 0 && !Lending() && rbHasAsset->isChecked() && edtAssetAcct->Key() <= 0)
    return Refuse(QStringLiteral("请选择对应重大资产账户！"), PageAsset, edtAssetAcct);
  return true;
}

bool TNewDebtAcct::SaveGuideData()
{
  TDebtAcct &loan = *m_loan;
  loan.Clear();  // a refused attempt before leaves nothing behind
  const int perPayment = MonthsPerPayment(), termMonths = TermMonths(), count = PaymentCount();
  const bool lending = Lending();
  loan.Name = edtAcctName0->text();
  loan.Description = edtDescription0->text();
  // A handed-in account wins over the page's choice. With rbNewAsset no link is set here;
  // AfterClose adds it after the save.
  if (HandedInAcct() > 0)
    loan.AssetAcctID = HandedInAcct();
  else if (!lending && rbHasAsset->isChecked())
    loan.AssetAcctID = qMax(0, edtAssetAcct->Key());
  loan.Owner = qMax(0, edtOwner0->Key());
  loan.Creditor = qMax(0, edtCreditor0->Key());
  loan.Cautionern = qMax(0, edtCautionern0->Key());
  loan.CurrType = edtCurrType0->Key();
  const Money principal = Principal();
  // The sign carries the direction: 100000 lent is stored as 100000, borrowed as -100000. This
  // relies on CheckGuideData refusing a principal below 0.
  const Money signedPrincipal = lending ? principal : -principal;
  const int mode = PayMode();
  // The setters run until one refuses its value; terms is then false and the method returns before
  // SaveAccount is called.
  bool terms = loan.SetCorpusSum(signedPrincipal) && loan.SetBeginDate(edtBeginDate0->date())
               && loan.SetAnnualRate(RatePercent() / 100) && loan.SetPayMode(mode);
  loan.CAcct = qMax(0, edtPlanAcct0->Key());
  if (terms && mode != ModeNone)
    terms = loan.SetPayFreq(perPayment) && loan.SetTimes(count) && loan.SetPaySum(DialogFields::AmountOf(*edtPaySum0))
            && loan.SetRemainTimes(count);
  // Count and sum left start at their full values even if periods were already paid;
  // BookOpeningAndPaid records those payments as transactions of their own.
  terms = terms && loan.SetRemainSum(signedPrincipal) && loan.SetAheadDays(edAheadDays->value());
  if (!terms)
    return false;
  // Taken from the whole term, not from the payment count: 20 months paid every 3 months end after
  // 20 months, not after 18.
  loan.EndDate = loan.BeginDate.addMonths(termMonths);
  TOpeningBalance none;  // the loan books its own opening below
  return SaveAccount(loan, none, [this](const TStdAcct &) { return BookOpeningAndPaid(*m_loan); });
}

// Books the opening first and the paid instalments after it, all under loan.ID, so the loan must
// have been saved before. It returns false at the first transaction that cannot be saved and
// leaves the rest unbooked.
bool TNewDebtAcct::BookOpeningAndPaid(TDebtAcct &loan)
{
  const bool lending = Lending();
  const Money principal = Principal();
  if (!principal.IsZero()) {
    TCashAdjust adjust;
    adjust.SetAccount(loan.ID);
    adjust.SetDirection(lending ? 1 : -1);
    adjust.SetAmount(principal);
    adjust.TransObjectID = loan.CurrType;
    adjust.SetTransDate(loan.BeginDate);
    adjust.PersonID = loan.Owner;
    adjust.Description = OpeningText(loan.Name);
    if (!adjust.Save())
      return false;
  }
  const int paid = edtPaidTimes0->value();
  if (loan.PayMode == ModeNone || paid <= 0)
    return true;
  TScheduleList schedule;
  // Built from the terms stored in the loan but with the unsigned principal, as the choice between
  // the two transaction classes below tells the direction.
  TDebtAcct::BuildSchedule(loan.PayMode, loan.Times, loan.PayFreq, loan.GetAnnualRate(), principal.ToDouble(),
                           &schedule);
  const QString text = (lending ? QStringLiteral("分期收款[") : QStringLiteral("分期付款[")) + loan.Name + u']';
  // Ends at the shorter of the two, so a schedule with fewer rows than paid periods is not read
  // past its end.
  for (int i = 0; i < paid && i < schedule.size(); ++i) {
    std::unique_ptr<TDebtwithdrawal> instalment;
    if (lending)
      instalment = std::make_unique<TDebtStageWithdrawal>();
    else
      instalment = std::make_unique<TDebtStagePay>();
    instalment->LoanAcct = loan.ID;
    instalment->SetPrincipal(Money::FromDouble(schedule[i].Principal).Rounded(4));
    instalment->SetInterest(Money::FromDouble(schedule[i].Interest).Rounded(4));
    // The first payment is due one period after the start, hence i + 1: a loan of 15 January paid
    // monthly has row 0 on 15 February.
    instalment->SetTransDate(PayDate(loan.BeginDate, i + 1, loan.PayFreq));
    instalment->PersonID = loan.Owner;
    instalment->Description = text;
    if (!instalment->Save())
      return false;
  }
  return true;
}
