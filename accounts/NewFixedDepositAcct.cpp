/*
 * Creates a fixed-deposit account of one of six types, from a selection page and three type pages
 * that the types share. Next on the selection page sets m_type, which picks the page and steers
 * the calculations; RefreshTerms then derives the end date and looks up the rate, and RefreshSums
 * works out the balance and maturity amount. PrepareGuide has to run first, as it empties the
 * account record and fills the pages. On Finish, CheckGuideData brings the figures up to date
 * before SaveGuideData copies them into the record and hands it with the opening balance to
 * SaveAccount.
 */
#include "NewFixedDepositAcct.h"

#include "AcctDetailDlg.h"

#include "AcctName.h"
#include "AcctServices.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DepositAcct.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "DicList.h"
#include "FixedDepositPage.h"
#include "KeyDropDown.h"
#include "NewItems.h"
#include "PersonTypes.h"
#include "WizardBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// These indexes have to match the order in which the constructor passes the pages to AttachPages.
constexpr int PageSel = 0, PageZczq = 1, PageLczq = 2, PageDhlb = 3;
const QString StartDateRefused = QStringLiteral("请重新输入起存日期！");

}  // namespace

// Six decimals guarantee a decimal point that stops the stripping of zeros: 2.75 becomes
// "2.750000" and then "2.75", while 10 ends as "10." and then "10", not "1".
QString TNewFixedDepositAcct::RateText(double percent)
{
  QString text = QString::number(percent, 'f', 6);
  while (text.endsWith(u'0'))
    text.chop(1);
  if (text.endsWith(u'.'))
    text.chop(1);
  return text;
}

namespace {
// What the rate of a page was looked up for; a page whose key changed looks it up again.
QString RateKey(const TFixedDepositPage *page, int type)
{
  // The type is part of the key because several types share a page, while their rates are looked
  // up separately.
  return QStringLiteral("%1/%2/%3/%4")
      .arg(type)
      .arg(page->TermMonths())
      .arg(page->edtCurrType->Key())
      .arg(page->edtBeginDate->text());
}
}  // namespace

TNewFixedDepositAcct::TNewFixedDepositAcct(QWidget *parent)
  : TAcctGuideForm(parent)
  , m_acct(std::make_unique<TFixedDepositAcct>())
{
  setObjectName(QStringLiteral("NewFixedDepositAcct"));
  setWindowTitle(QStringLiteral("新建定期账户"));

  Sel = new QWidget;
  Sel->setObjectName(QStringLiteral("Sel"));
  auto *selLayout = new QVBoxLayout(Sel);
  auto *group = new QGroupBox(QStringLiteral("定期类型 "), Sel);
  auto *grid = new QGridLayout(group);
  auto radio = [group](const char *name, const QString &caption) {
    auto *rb = new QRadioButton(caption, group);
    rb->setObjectName(QLatin1String(name));
    return rb;
  };
  rbZCZQ = radio("rbZCZQ", QStringLiteral("整存整取"));
  rbCbqx = radio("rbCbqx", QStringLiteral("存本取息"));
  rbLCZQ = radio("rbLCZQ", QStringLiteral("零存整取"));
  rbZclq = radio("rbZclq", QStringLiteral("整存零取"));
  rbDhlb = radio("rbDhlb", QStringLiteral("定活两便"));
  rbJycx = radio("rbJycx", QStringLiteral("教育储蓄"));
  grid->addWidget(rbZCZQ, 0, 0);
  grid->addWidget(rbCbqx, 0, 1);
  grid->addWidget(rbLCZQ, 1, 0);
  grid->addWidget(rbZclq, 1, 1);
  grid->addWidget(rbDhlb, 2, 0);
  grid->addWidget(rbJycx, 2, 1);
  rbZCZQ->setChecked(true);
  selLayout->addWidget(group);
  DialogFields::AddHint(selLayout, QStringLiteral("在银行独立开立的定期存单。"));
  DialogFields::AddHint(selLayout, QStringLiteral("如果定期账户是属于定期一本通或者一卡通中的子账户，"
                                                  "可先开立定期一本通或一卡通账户组，然后在此建立定期"
                                                  "子账户，并将其设置到该账户组下，即可方便地管理。"));
  DialogFields::AddHint(selLayout, QStringLiteral("定期存款到期软件将会自动提醒，无须设置。可在“我的"
                                                  "账务中心”“计划中心”“近期提醒”等处查看提醒详情。"));
  selLayout->addStretch(1);

  zczq = new TFixedDepositPage(TDepositPageLayout::LumpSum, "zczq");
  lczq = new TFixedDepositPage(TDepositPageLayout::Instalment, "lczq");
  dhlb = new TFixedDepositPage(TDepositPageLayout::NoTerm, "dhlb");
  dhlb->pgcAcctInfo->setTabText(1, QStringLiteral(" 定活两便存单 "));
  AttachPages({Sel, zczq, lczq, dhlb});
  for (TFixedDepositPage *page : {zczq, lczq, dhlb})
    ConnectPage(page);
  WizardCtrl->OnNextClick = [this](bool &allow) { NextFromSel(allow); };
  WizardCtrl->OnBackClick = [this](bool &allow) { BackToSel(allow); };
  resize(640, 470);
}

TNewFixedDepositAcct::~TNewFixedDepositAcct() = default;

void TNewFixedDepositAcct::ConnectPage(TFixedDepositPage *page)
{
  // The bank details go into the account's own record and are saved with it.
  connect(page->btnAcctDetail, &QPushButton::clicked, this, [this, page] {
    ShowAcctDetailDlg(page->edtAcctName->text(), m_acct->Detail, QStringLiteral("账户"));
  });
  // A new person is loaded into the lists of all three pages, not just the one it was made from,
  // so that they agree when the user goes back and picks another type. The currency handler below
  // does the same.
  page->edtOwner->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = AcctService::NewPerson(0);
    for (TFixedDepositPage *p : {zczq, lczq, dhlb}) {
      LoadPersonDropDown(PersonTypes::Family, p->edtOwner->Items());
      p->edtOwner->InsertNoneEntry();
      if (newId > 0)
        p->edtOwner->SetKey(newId);
    }
  };
  page->edtCurrType->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = AcctService::ShowNewCurrencyDlg();
    for (TFixedDepositPage *p : {zczq, lczq, dhlb}) {
      LoadCurrencyDropDown(p->edtCurrType->Items());
      if (newId > 0)
        p->edtCurrType->SetKey(newId);
    }
  };
  page->edtOpenCapitalAcct->OnAddNew = DialogFields::NewAccountInto(page->edtOpenCapitalAcct->Items(), 0);
  page->edtAcctGroup->OnAddNew = [this, page](QObject *, int &newId, bool &) {
    newId = AcctService::ExecuteAccountGroupDlg(-1);
    if (newId <= 0)
      return;
    LoadGroupLists();
    page->edtAcctGroup->SetKey(newId);
  };
  page->edtCurrType->OnCloseUp = [this, page] {
    LoadFundingList(page);
    if (page->Layout() != TDepositPageLayout::NoTerm)
      RefreshTerms(page, page->edtCurrType);
  };
  if (page->Layout() == TDepositPageLayout::NoTerm)
    return;
  connect(page->edtBeginDate, &QLineEdit::editingFinished, this,
          [this, page] { RefreshTerms(page, page->edtBeginDate); });
  connect(page->edtTerm, &QSpinBox::valueChanged, this, [this, page] { RefreshTerms(page, page->edtTerm); });
  connect(page->cbTermType, &QComboBox::currentIndexChanged, this,
          [this, page] { RefreshTerms(page, page->cbTermType); });
  connect(page->edtInitSum, &QLineEdit::textChanged, this, [this, page] { RefreshSums(page); });
  // textEdited fires for typing only, so the rate RefreshTerms puts in with setText does not start
  // a calculation of its own; RefreshTerms calls RefreshSums itself.
  connect(page->edtRate, &QLineEdit::textEdited, this, [this, page] { RefreshSums(page); });
  GuardRateField(*page->edtRate);
  connect(page->ckbTaxDeduct, &QCheckBox::clicked, this, [this, page] { RefreshSums(page); });
  connect(page->ckbIsRemind, &QCheckBox::clicked, this, [this, page] { ApplyRemindRule(page); });
  connect(page->ckbAutoMature, &QCheckBox::clicked, this, [this, page] { ApplyRemindRule(page); });
}

// ---- the figures -------------------------------------------------------------------------

bool TNewFixedDepositAcct::StartDateAcceptable(const QDate &start, int months)
{
  // Taking the term off the last date keeps the end date within year 9999: for 12 months the
  // latest start is 31 December 9998. The lower limit is exclusive, so 1 January 1900 itself is
  // refused.
  return start.isValid() && start > QDate(1900, 1, 1) && start <= QDate(9999, 12, 31).addMonths(-months);
}

std::optional<double> TNewFixedDepositAcct::LookupRatePercent(int months, int depositType, int currency)
{
  const std::optional<double> rate = TFixedDepositAcct::StoredRate(months, depositType, currency);
  if (!rate)
    return std::nullopt;
  return *rate / TFixedDepositAcct::RateScale * 100.0;
}

// For a deposit paid out monthly this is the full sum whatever the date: 500 over 12 months gives
// 6000. The other types have nothing before the start, the full sum from the end date on, and a
// part counted by calendar months in between.
Money TNewFixedDepositAcct::InstalmentBalance(int depositType, Money monthly, int months, const QDate &start,
                                              const QDate &end, const QDate &today)
{
  if (depositType == dkInstalmentOut)
    return monthly * months;
  if (today < start)
    return Money();
  if (today >= end)
    return monthly * months;
  // The months begun since the start; the first instalment, paid on the start day,
  // stays in the balance for the rest of its month too.
  const int n = (today.year() - start.year()) * 12 + today.month() - start.month();
  // In the start month n is 0 and is raised to 1. A start in November 2023 seen in February 2024
  // gives 12 + 2 - 11 = 3 instalments.
  return monthly * qMax(1, n);
}

// Tries a decimal point first and the field's own locale only if that fails. Empty and unreadable
// text both give no value, which callers can tell from a rate of 0.
std::optional<double> TNewFixedDepositAcct::RateOfField(const QLineEdit &edit)
{
  const QString text = edit.text().trimmed();
  if (text.isEmpty())
    return std::nullopt;
  bool ok = false;
  const double rate = QLocale::c().toDouble(text, &ok);
  if (ok)
    return rate;
  const double local = edit.locale().toDouble(text, &ok);
  return ok ? std::optional<double>(local) : std::nullopt;
}

// A field without a readable rate gives no refusal here; CheckGuideData tests for that case
// itself.
QString TNewFixedDepositAcct::RateFieldRefusal(const QLineEdit &edit)
{
  const std::optional<double> rate = RateOfField(edit);
  return rate ? TFixedDepositAcct::YearRateRefusal(*rate) : QString();
}

void TNewFixedDepositAcct::GuardRateField(QLineEdit &edit)
{
  // The field is also the connection's context object, so the captured reference is not used after
  // the field is gone.
  connect(&edit, &QLineEdit::editingFinished, &edit, [&edit] {
    const QString why = RateFieldRefusal(edit);
    if (auto *dlg = qobject_cast<TDialogForm *>(edit.window()); dlg && !why.isEmpty())
      dlg->Refuse(why, &edit);
  });
}

std::optional<double> TNewFixedDepositAcct::RateShown(const TFixedDepositPage *page) const
{
  return RateOfField(*page->edtRate);
}

// The sender is the field that was changed, or null when the page is just being entered. False
// means that the start date was refused or the call was nested; the figures then stay as they
// were.
bool TNewFixedDepositAcct::RefreshTerms(TFixedDepositPage *page, QWidget *sender)
{
  if (m_refreshing)
    return false;
  const int months = page->TermMonths();
  const QDate start = page->edtBeginDate->date();
  if (!StartDateAcceptable(start, months)) {
    // Showing a refusal can move the focus and so end the editing of a field, which would call
    // this method again; the flag turns that nested call away.
    m_refreshing = true;
    Refuse(StartDateRefused, sender);
    m_refreshing = false;
    return false;
  }
  // Qt's addMonths stays within the target month: 31 January 2024 plus one month is 29 February.
  page->edtEndDate->setDate(start.addMonths(months));
  const std::optional<double> rate = LookupRatePercent(months, m_type, page->edtCurrType->Key());
  // The looked-up rate replaces a typed one. With none stored the field is emptied, and
  // CheckGuideData then asks for a rate.
  page->edtRate->setText(rate ? RateText(*rate) : QString());
  // The key is noted even when no rate was found, so that CheckGuideData keeps a rate typed in
  // afterwards.
  page->setProperty("rateKey", RateKey(page, m_type));
  // A change of currency leaves the reminder date alone; a change of term or start date moves it
  // to the start date.
  if (page->edtMonthSaveRemindBegin && sender != page->edtCurrType)
    page->edtMonthSaveRemindBegin->setDate(start);
  RefreshSums(page);
  return true;
}

void TNewFixedDepositAcct::RefreshSums(TFixedDepositPage *page)
{
  if (page->Layout() == TDepositPageLayout::NoTerm)
    return;
  const int months = page->TermMonths();
  const QDate start = page->edtBeginDate->date();
  const Money amount = DialogFields::AmountOf(*page->edtInitSum).Rounded(4);
  if (page->edtBala)
    page->edtBala->SetValue(
        InstalmentBalance(m_type, amount, months, start, start.addMonths(months), Clock::Today()).ToDouble());
  const std::optional<double> rate = RateShown(page);
  if (!rate || !start.isValid()) {
    page->edtEndSum->clear();
    return;
  }
  // The lump sum paid out in monthly parts is the monthly amount times the months.
  const Money principal = m_type == dkInstalmentOut ? amount * months : amount;
  page->edtEndSum->SetValue(TFixedDepositAcct::CalcEndAmount(m_type, page->ckbTaxDeduct->isChecked(), start,
                                                             principal.ToDouble(), months, *rate)
                                .ToDouble());
}

// Switching the reminder off clears ckbAutoMature as well as disabling it, because SaveGuideData
// reads the tick whether or not the box is enabled.
void TNewFixedDepositAcct::ApplyRemindRule(TFixedDepositPage *page)
{
  const bool remind = page->ckbIsRemind->isChecked();
  if (!remind)
    page->ckbAutoMature->setChecked(false);
  page->ckbAutoMature->setEnabled(remind);
}

void TNewFixedDepositAcct::LoadFundingList(TFixedDepositPage *page)
{
  // The base class has to be named: the method of the same name here hides the inherited one.
  TAcctGuideForm::LoadFundingList(*page->edtOpenCapitalAcct, page->edtCurrType->Key());
}

// ---- pages -------------------------------------------------------------------------------

int TNewFixedDepositAcct::TickedType() const
{
  if (rbCbqx->isChecked())
    return dkInterestOut;
  if (rbLCZQ->isChecked())
    return dkInstalmentIn;
  if (rbZclq->isChecked())
    return dkInstalmentOut;
  if (rbDhlb->isChecked())
    return dkNoTerm;
  if (rbJycx->isChecked())
    return dkEducation;
  return dkLumpSum;
}

TFixedDepositPage *TNewFixedDepositAcct::PageOfType(int depositType) const
{
  // The three types with a monthly amount share lczq; the default covers lump-sum and interest-out
  // deposits.
  switch (depositType) {
  case dkInstalmentIn:
  case dkInstalmentOut:
  case dkEducation: return lczq;
  case dkNoTerm: return dhlb;
  default: return zczq;
  }
}

void TNewFixedDepositAcct::PrepareTypePage(int depositType)
{
  // Indexed by the deposit type, so the order has to follow the values of the dk constants, and a
  // new type needs a title here.
  static const char *const tabTitles[] = {"整存整取存单", "零存整取存单", " 定活两便存单 ",
                                          "存本取息存单", "整存零取存单", "教育储蓄存单"};
  TFixedDepositPage *page = PageOfType(depositType);
  page->pgcAcctInfo->setTabText(1, QString::fromUtf8(tabTitles[depositType]));
  if (page != lczq)
    return;
  const bool out = depositType == dkInstalmentOut;
  page->lbYcje->setText(out ? QStringLiteral("月取金额") : QStringLiteral("月存金额"));
  page->lbMonthSaveRemindBegin->setText(out ? QStringLiteral("月取款提醒从") : QStringLiteral("月存款提醒从"));
  page->lbMatureSum->setText(out ? QStringLiteral("到期利息合计") : QStringLiteral("到期本息合计"));
  const bool education = depositType == dkEducation;
  // SaveGuideData reads this box even while it is hidden, so education savings have to be unticked
  // here. For the other two types the tick returns to the record's value on each entry.
  page->ckbTaxDeduct->setChecked(!education && m_acct->TaxDeduct);
  page->ckbTaxDeduct->setVisible(!education);
}

void TNewFixedDepositAcct::NextFromSel(bool &allowChange)
{
  if (WizardCtrl->PageIndex() != PageSel)
    return;
  // The bar's own step is cancelled because the target need not be the next page.
  allowChange = false;
  m_type = TickedType();
  PrepareTypePage(m_type);
  TFixedDepositPage *page = PageOfType(m_type);
  WizardCtrl->SetPageIndex(page == zczq ? PageZczq : page == lczq ? PageLczq : PageDhlb);
  WizardCtrl->SetFinished(true);
  if (page->Layout() != TDepositPageLayout::NoTerm)
    RefreshTerms(page, nullptr);
  page->edtAcctName->setFocus();
}

void TNewFixedDepositAcct::BackToSel(bool &allowChange)
{
  // The page zczq directly follows the selection page, so the bar's own step back is right for it;
  // the other two have to jump.
  const int index = WizardCtrl->PageIndex();
  if (index != PageLczq && index != PageDhlb)
    return;
  allowChange = false;
  WizardCtrl->SetPageIndex(PageSel);
}

void TNewFixedDepositAcct::PrepareGuide(int)
{
  SetNewID(0);
  FirstPage();
  m_acct->Clear();
  rbZCZQ->setChecked(true);
  // Set before the fields are filled, since a changed amount can run RefreshSums, which reads the
  // type.
  m_type = dkLumpSum;
  LoadGroupLists();
  for (TFixedDepositPage *page : {zczq, lczq, dhlb}) {
    LoadPersonDropDown(PersonTypes::Family, page->edtOwner->Items());
    page->edtOwner->InsertNoneEntry();
    page->edtOwner->SetKey(m_acct->Owner);
    LoadCurrencyDropDown(page->edtCurrType->Items());
    page->edtCurrType->SetKey(BookBaseCurrency());
    // Reads the currency from the field, so it has to follow the SetKey above.
    LoadFundingList(page);
    page->edtOpenCapitalAcct->SetKey(0);
    page->edtAcctGroup->SetKey(0);
    page->edtAcctName->setText(m_acct->Name.isEmpty() ? QStringLiteral("我的定期存款") : m_acct->Name);
    page->edtDescription->setText(m_acct->Description);
    page->edtInitSum->SetValue(m_acct->InitSum.ToDouble());
    page->edtBeginDate->setDate(page == dhlb ? Clock::Today() : m_acct->BeginDate);
    page->ckbTaxDeduct->setChecked(m_acct->TaxDeduct);
    page->pgcAcctInfo->setCurrentIndex(0);
    if (page == dhlb)
      continue;
    page->edtRate->setText(RateText(m_acct->GetYearRate()));
    page->edtEndDate->setDate(m_acct->EndDate);
    page->edtEndSum->SetValue(0);
    page->ckbIsRemind->setChecked(m_acct->IsRemindOn());
    page->ckbAutoMature->setChecked(m_acct->AutoMature);
    ApplyRemindRule(page);
    if (page->edtBala)
      page->edtBala->SetValue(0);
    if (page->edtMonthSaveRemindBegin)
      page->edtMonthSaveRemindBegin->setDate(m_acct->PlanStart);
  }
}

void TNewFixedDepositAcct::LoadGroupLists()
{
  const QList<QPair<int, QString>> groups = TDicList::AcctGroups();
  for (TFixedDepositPage *page : {zczq, lczq, dhlb}) {
    // Each page's choice is set again after the refill, so a group made on one page does not
    // disturb the others.
    const int kept = page->edtAcctGroup->Key();
    page->edtAcctGroup->ClearItems();
    for (const auto &[id, name] : groups)
      if (id > 0)
        page->edtAcctGroup->PutItem(name, id);
    page->edtAcctGroup->InsertNoneEntry();
    page->edtAcctGroup->SetKey(kept);
  }
}

// ---- Finish ------------------------------------------------------------------------------

bool TNewFixedDepositAcct::CheckGuideData()
{
  TFixedDepositPage *page = PageOfType(m_type);
  const QString why = AcctNameRefusal(*m_acct, page->edtAcctName->text(),
                                      {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, page->edtAcctName);
  if (page->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择本币类型！"));
  // The same day is accepted. This test stands before the refresh below, which can move the
  // reminder date to the start date.
  if (page == lczq && page->edtBeginDate->date() > page->edtMonthSaveRemindBegin->date())
    return Refuse(QStringLiteral("月存取款提醒起始日不能早于起存日期！"), page->edtAcctName);
  // The figures are saved as they follow from what the page shows now.
  if (page->Layout() == TDepositPageLayout::NoTerm) {
    // This page asks for no term, so the record's own is used for the limit.
    if (!StartDateAcceptable(page->edtBeginDate->date(), m_acct->Term))
      return Refuse(StartDateRefused, page->edtBeginDate);
    return true;
  }
  if (!StartDateAcceptable(page->edtBeginDate->date(), page->TermMonths()))
    return Refuse(StartDateRefused, page->edtBeginDate);
  // A different key means that the type, term, currency or start date changed since the last
  // lookup, so the rate is looked up again. With the same key a typed rate is kept and only the
  // end date and sums are worked out.
  if (page->property("rateKey").toString() != RateKey(page, m_type)) {
    RefreshTerms(page, page->edtBeginDate);
  } else {
    page->edtEndDate->setDate(page->edtBeginDate->date().addMonths(page->TermMonths()));
    RefreshSums(page);
  }
  // The missing rate has to be tested first, because RateFieldRefusal is silent about it.
  if (!RateShown(page))
    return Refuse(QStringLiteral("没有查到此存期的利率，请输入年利率(%)！"), page->edtRate);
  if (const QString why = RateFieldRefusal(*page->edtRate); !why.isEmpty())
    return Refuse(why, page->edtRate);
  return true;
}

bool TNewFixedDepositAcct::SaveGuideData()
{
  TFixedDepositPage *page = PageOfType(m_type);
  TFixedDepositAcct &acct = *m_acct;
  acct.Name = page->edtAcctName->text().trimmed();
  acct.Description = page->edtDescription->text();
  acct.Owner = qMax(0, page->edtOwner->Key());
  acct.CurrType = page->edtCurrType->Key();
  // Emptied first, so that saving again after a failure does not add a second entry.
  acct.GroupIDs.clear();
  if (page->edtAcctGroup->Key() > 0)
    acct.GroupIDs << QString::number(page->edtAcctGroup->Key());
  acct.DepositKind = quint8(m_type);
  acct.InitSum = DialogFields::AmountOf(*page->edtInitSum).Rounded(4);
  acct.BeginDate = page->edtBeginDate->date();
  acct.TaxDeduct = page->ckbTaxDeduct->isChecked();
  TOpeningBalance opening;
  opening.AsDeposit = true;
  opening.PersonID = acct.Owner;
  opening.FundingAcct = qMax(0, page->edtOpenCapitalAcct->Key());
  if (page->Layout() == TDepositPageLayout::NoTerm) {
    acct.SetRemind(false);
    opening.Amount = acct.InitSum;
    opening.OpenDate = acct.BeginDate;
    return SaveAccount(acct, opening);
  }
  acct.SetYearRate(RateShown(page).value_or(0));
  acct.Term = page->TermMonths();
  acct.EndDate = page->edtEndDate->date();
  acct.EndAmount = DialogFields::AmountOf(*page->edtEndSum);
  acct.SetRemind(page->ckbIsRemind->isChecked());
  acct.SetAutoMature(page->ckbAutoMature->isChecked());
  if (page == lczq) {
    acct.PlanStart = page->edtMonthSaveRemindBegin->date();
    // For the monthly types InitSum is one month's amount, so the opening balance comes from
    // InstalmentBalance and is dated today: three instalments of 500 are booked as 1500 now, not
    // as 500 on the start date.
    opening.Amount = DialogFields::AmountOf(*page->edtBala).Rounded(4);
    opening.OpenDate = Clock::Today();
  } else {
    opening.Amount = acct.InitSum;
    opening.OpenDate = acct.BeginDate;
  }
  return SaveAccount(acct, opening);
}
