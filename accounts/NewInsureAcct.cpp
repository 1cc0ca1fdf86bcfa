/*
 * Builds the pages of the insurance wizard, steers Next and Back along one of two paths, and turns
 * the fields into saved accounts. The radio buttons of the first page decide the path: IsSocial is
 * asked again at every branch, so nothing else records the choice. PrepareGuide resets the fields
 * for a run, NextClick fills the kinds and the summary on the way, CheckGuideData validates, and
 * SaveGuideData writes. The saving code relies on the check having passed, because it does not
 * repeat those tests. The fields hold the input until Finish; only then are the account objects
 * filled from them.
 */
#include "NewInsureAcct.h"

#include "AcctBasicPage.h"
#include "AcctName.h"
#include "BusinessUT.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "DicList.h"
#include "ErrProcess.h"
#include "GoodsTrans.h"
#include "GroupedPage.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "PersonTypes.h"
#include "PremiumPlanPanel.h"
#include "WizardBar.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>
#include <vector>

namespace {
// Room kept in the name for the "-" and the type appended to a social account's name.
constexpr int PolicySocialNameRoom = 6;
// The kind drop-down keys its entries by kind code + 1: code 0 is a kind, key 0 none.
int PolicyKindOfKey(int key) { return key - 1; }

QString SummaryYesNo(bool on) { return on ? QStringLiteral("是") : QStringLiteral("否"); }

QCheckBox *PolicyCheck(const QString &caption, const char *name)
{
  auto *box = new QCheckBox(caption);
  box->setObjectName(QLatin1String(name));
  return box;
}

TKVDatetimePicker *PolicyDatePicker(const char *name)
{
  auto *picker = new TKVDatetimePicker;
  picker->setObjectName(QLatin1String(name));
  return picker;
}

// Books a premium already paid on a saved policy (nothing for an amount of 0).
bool BookPaidPremium(int acct, const QString &acctName, Money amount, const QDate &date, int person)
{
  // Rounding comes before the zero test, so an amount that vanishes in the rounding counts as
  // nothing paid. The true returned then means success, and the caller's transaction goes on.
  amount = amount.Rounded(4);
  if (amount.IsZero())
    return true;
  // The payment refers to the policy by its ID, so the account must have been saved before this
  // runs. Both save paths call it right after the account's own save, inside the same transaction.
  TInsurePayFee fee;
  fee.InsureAcct = acct;
  fee.SetAmount(amount);
  fee.SetTransDate(date);
  fee.PersonID = person;
  fee.Description = TAcctGuideForm::OpeningText(acctName);
  return fee.Save();
}
}  // namespace

// The index is shared by the tabs, SocialTabs and the kind codes: index 3 is "医疗", its tab is the
// fourth, and its kind is 10 + 3 = 13. Reordering the names would therefore give new accounts the
// wrong kind. An index outside 0 to 5 gives an empty string.
QString TNewInsureAcct::SocialTypeName(int index)
{
  static const char16_t *const names[SocialTypes] = {u"养老", u"工伤", u"失业", u"医疗", u"生育", u"住房公积金"};
  return index >= 0 && index < SocialTypes ? QString::fromUtf16(names[index]) : QString();
}

TNewInsureAcct::TNewInsureAcct(QWidget *parent) : TAcctGuideForm(parent), m_acct(std::make_unique<TInsureAcct>())
{
  setObjectName(QStringLiteral("NewInsureAcct"));
  setWindowTitle(QStringLiteral("新建保险账户"));
  BasicPage = new TAcctBasicPage;
  BasicPage->AddHint(QStringLiteral("“所有人”是一个可选项，如果您不需要强调账户的所有人，可以选“<无>”。"));
  PolicyPage = MakePolicyPage();
  PaidPage = MakePaidPage();
  // The order must match the enum Page, since NextClick, BackClick and the refusals address pages
  // by these indexes. The object names of the pages (P0, P2 and so on) are not indexes: the social
  // page is P6 but has index 5.
  AttachPages({MakeClassPage(), BasicPage, PolicyPage, PaidPage, MakePlanPage(), MakeSocialPage(), MakeConfirmPage()});
  // A handler that leaves allow untouched lets the bar make its ordinary step. One that sets it to
  // false has chosen the page itself through SetPageIndex.
  WizardCtrl->OnNextClick = [this](bool &allow) { NextClick(allow); };
  WizardCtrl->OnBackClick = [this](bool &allow) { BackClick(allow); };
  resize(660, 470);
}

// Defined here and not in the header, because the unique_ptr needs the complete TInsureAcct to
// delete it and the header only forward-declares that class.
TNewInsureAcct::~TNewInsureAcct() = default;

// ---- pages -------------------------------------------------------------------------------

QWidget *TNewInsureAcct::MakeClassPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("P0"));
  auto *layout = new QVBoxLayout(page);
  auto *title = new QGroupBox(QStringLiteral(" 保险类别 "), page);
  auto *inner = new QVBoxLayout(title);
  auto *text = new QLabel(QStringLiteral("保险分为商业保险和社会保险两大类。社会保险包括养老、工伤、失业、医疗、生育"
                                         "保险和住房公积金六种，每种参保类型将各建立一个账户；商业保险包括人身保险、"
                                         "财产险和投资分红险等。"),
                          title);
  text->setWordWrap(true);
  inner->addWidget(text);
  auto radio = [](const QString &caption, const char *name, QWidget *parent) {
    auto *rb = new QRadioButton(caption, parent);
    rb->setObjectName(QLatin1String(name));
    return rb;
  };
  auto *commercial = new QGroupBox(QStringLiteral("商业保险"), title);
  auto *row = new QHBoxLayout(commercial);
  rbLife = radio(QStringLiteral("人身保险"), "rbLife", commercial);
  rbProperty = radio(QStringLiteral("财产险"), "rbProperty", commercial);
  rbInvest = radio(QStringLiteral("投资分红险"), "rbInvest", commercial);
  for (QRadioButton *rb : {rbLife, rbProperty, rbInvest})
    row->addWidget(rb);
  auto *social = new QGroupBox(QStringLiteral("社会保险"), title);
  auto *socialRow = new QHBoxLayout(social);
  rbSocial = radio(QStringLiteral("社保"), "rbSocial", social);
  socialRow->addWidget(rbSocial);
  // One choice across both groups.
  for (QRadioButton *rb : {rbLife, rbProperty, rbInvest, rbSocial}) {
    // Qt's automatic exclusion works only among buttons with the same parent, and these four sit
    // in two group boxes. It is switched off and replaced by the handler below, which covers both
    // boxes.
    rb->setAutoExclusive(false);
    connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
      // Unticking the others makes them emit toggled(false), which ends here, so the handlers do
      // not set each other off in a loop.
      if (!on)
        return;
      for (QRadioButton *other : {rbLife, rbProperty, rbInvest, rbSocial})
        if (other != rb)
          other->setChecked(false);
    });
  }
  inner->addWidget(commercial);
  inner->addWidget(social);
  layout->addWidget(title);
  layout->addStretch(1);
  return page;
}

TGroupedPage *TNewInsureAcct::MakePolicyPage()
{
  using namespace DialogFields;
  auto *page = new TGroupedPage("P2", QStringLiteral(" 保险账户信息 "));
  edtInsureType0 = KeyDropDown(nullptr, "edtInsureType0");
  edtInstitution0 = KeyDropDown(nullptr, "edtInstitution0");
  // The list's own items are handed to the handler, so each drop-down needs its own call; the
  // three person lists below get theirs in a loop with the kind "Family".
  edtInstitution0->OnAddNew = AddNewOfKind(QStringLiteral("Institution"), edtInstitution0->Items());
  edtAmount0 = AmountEdit(nullptr, "edtAmount0", QStringLiteral("0.00;-0.00"));
  edtYears0 = new QSpinBox;
  edtYears0->setObjectName(QStringLiteral("edtYears0"));
  edtYears0->setRange(0, 100);
  edtBeginDate0 = PolicyDatePicker("edtBeginDate0");
  edtEndDate0 = PolicyDatePicker("edtEndDate0");
  ckbIsForLife0 = PolicyCheck(QStringLiteral("终生有效"), "ckbIsForLife0");
  // The end date is only disabled, not cleared. Its date stays in the field, comes back into use
  // when the box is unticked, and is what SaveCommercial stores for a policy for life.
  connect(ckbIsForLife0, &QCheckBox::toggled, this, [this](bool on) { edtEndDate0->setEnabled(!on); });
  edtOwner0 = KeyDropDown(nullptr, "edtOwner0");
  edtInsurer0 = KeyDropDown(nullptr, "edtInsurer0");
  edtBeneficiary0 = KeyDropDown(nullptr, "edtBeneficiary0");
  for (TKVDropDownList *list : {edtOwner0, edtInsurer0, edtBeneficiary0})
    list->OnAddNew = AddNewOfKind(QStringLiteral("Family"), list->Items());
  page->AddRow(QStringLiteral("保险种类"), edtInsureType0);
  page->AddRow(QStringLiteral("保险机构"), edtInstitution0);
  page->AddRow(QStringLiteral("投保金额"), edtAmount0);
  page->AddRow(QStringLiteral("缴费年限"), edtYears0);
  page->AddRow(QStringLiteral("生效日期"), edtBeginDate0);
  page->AddRow(QStringLiteral("终止日期"), edtEndDate0);
  page->AddRow(QString(), ckbIsForLife0);
  page->AddRow(QStringLiteral("投保人"), edtOwner0);
  page->AddRow(QStringLiteral("被保险人"), edtInsurer0);
  page->AddRow(QStringLiteral("受益人"), edtBeneficiary0);
  return page;
}

TGroupedPage *TNewInsureAcct::MakePaidPage()
{
  auto *page = new TGroupedPage("P3", QStringLiteral(" 保险信息 "));
  edtOpenDate0 = PolicyDatePicker("edtOpenDate0");
  // This amount does not become an opening balance of a commercial policy; SaveCommercial books it
  // as a premium payment on the date of the field above.
  edtOpenBala0 = DialogFields::AmountEdit(nullptr, "edtOpenBala0", QStringLiteral("0.00;-0.00"));
  ckbAsSave0 = PolicyCheck(QStringLiteral("作为资产进行统计"), "ckbAsSave0");
  page->AddRow(QStringLiteral("记账日期"), edtOpenDate0);
  page->AddRow(QStringLiteral("已缴保费"), edtOpenBala0);
  page->AddRow(QString(), ckbAsSave0);
  page->AddHint(QStringLiteral("如果您的该保险具有资产价值，例如养老、投资类保险等，请选定“作为资产进行统计”。"));
  page->AddHint(QStringLiteral("如果您的保险属于消费类型，例如人身意外、车辆保险等，该账户将不作为资产统计，"
                               "只用于管理缴费、赔付等活动。"));
  return page;
}

QWidget *TNewInsureAcct::MakePlanPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("P4"));
  auto *layout = new QVBoxLayout(page);
  auto *group = new QGroupBox(QStringLiteral(" 保险缴费 "), page);
  auto *inner = new QVBoxLayout(group);
  PlanPanel = new TPremiumPlanPanel(group);
  inner->addWidget(PlanPanel);
  layout->addWidget(group);
  DialogFields::AddHint(layout, QStringLiteral("选择“固定账户定期扣款”，软件将按缴费频率从缴费账户中定期缴纳保费；"
                                               "选择“仅做提醒”，到期时只提醒您缴费。"));
  layout->addStretch(1);
  return page;
}

QWidget *TNewInsureAcct::MakeSocialPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("P6"));
  auto *layout = new QVBoxLayout(page);
  auto *group = new QGroupBox(QStringLiteral(" 保险账户信息 "), page);
  auto *form = new QFormLayout(group);
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edtSIOwner = DialogFields::KeyDropDown(group, "edtSIOwner");
  edtSIOwner->OnAddNew = AddNewOfKind(QStringLiteral("Family"), edtSIOwner->Items());
  edtSIOpenDate = PolicyDatePicker("edtSIOpenDate");
  form->addRow(QStringLiteral("参保人"), edtSIOwner);
  form->addRow(QStringLiteral("记账日期"), edtSIOpenDate);
  pgcSocial = new QTabWidget(group);
  pgcSocial->setObjectName(QStringLiteral("pgcSocial"));
  // Fills SocialTabs, whose pointers are null until this has run; PrepareGuide, Summary and the
  // saving code use them without a test.
  for (int i = 0; i < SocialTypes; ++i) {
    auto *tab = new QWidget;
    auto *tabForm = new QFormLayout(tab);
    tabForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TSocialTab &t = SocialTabs[size_t(i)];
    t.ckbJoined = new QCheckBox(QStringLiteral("已参保"), tab);
    t.ckbJoined->setObjectName(QStringLiteral("ckbJoined%1").arg(i));
    t.edtBala = DialogFields::AmountEdit(tab, "edtBala", QStringLiteral("0.00;-0.00"));
    // Replaces the common name given on creation, so that each tab's widgets can be told apart by
    // number: edtBala0 to edtBala5, in step with ckbJoined and ckbAsSave.
    t.edtBala->setObjectName(QStringLiteral("edtBala%1").arg(i));
    t.ckbAsSave = new QCheckBox(QStringLiteral("作为资产统计"), tab);
    t.ckbAsSave->setObjectName(QStringLiteral("ckbAsSave%1").arg(i));
    tabForm->addRow(QString(), t.ckbJoined);
    tabForm->addRow(QStringLiteral("记账日余额"), t.edtBala);
    tabForm->addRow(QString(), t.ckbAsSave);
    pgcSocial->addTab(tab, SocialTypeName(i));
  }
  form->addRow(pgcSocial);
  layout->addWidget(group);
  layout->addStretch(1);
  return page;
}

QWidget *TNewInsureAcct::MakeConfirmPage()
{
  auto *page = new QWidget;
  page->setObjectName(QStringLiteral("P7"));
  auto *layout = new QVBoxLayout(page);
  auto *group = new QGroupBox(QStringLiteral(" 确认信息 "), page);
  auto *inner = new QVBoxLayout(group);
  inner->addWidget(new QLabel(QStringLiteral("请确认信息是否正确"), group));
  mmSummary = new QPlainTextEdit(group);
  mmSummary->setObjectName(QStringLiteral("mmSummary"));
  mmSummary->setReadOnly(true);
  inner->addWidget(mmSummary, 1);
  layout->addWidget(group, 1);
  return page;
}

// ---- the run -----------------------------------------------------------------------------

void TNewInsureAcct::LoadPersonLists()
{
  // The institution list gets institutions only, while the four person lists are loaded with
  // PersonTypes::All. All five then get a none entry and are set to key 0, so calling this again
  // drops whatever was chosen.
  LoadPersonDropDown(PersonTypes::Institutions, edtInstitution0->Items());
  for (TKVDropDownList *list : {edtOwner0, edtInsurer0, edtBeneficiary0, edtSIOwner})
    LoadPersonDropDown(PersonTypes::All, list->Items());
  for (TKVDropDownList *list : {edtInstitution0, edtOwner0, edtInsurer0, edtBeneficiary0, edtSIOwner}) {
    list->InsertNoneEntry();
    list->SetKey(0);
  }
}

void TNewInsureAcct::PrepareGuide(int)
{
  SetNewID(0);
  // The wizard may still stand on the last page of an earlier run, so it is taken back to the
  // first one.
  FirstPage();
  m_acct->Clear();
  // The default name is set between Clear and Prepare: Clear would wipe it, and Prepare is handed
  // the account to set up the basic page.
  m_acct->Name = QStringLiteral("我的保险");
  rbLife->setChecked(true);
  BasicPage->Prepare(*m_acct);
  LoadPersonLists();
  // The kinds depend on the class of insurance, so the list stays empty until NextClick leaves the
  // first page and calls FillKinds. Key 0 means that no kind is chosen yet.
  edtInsureType0->ClearItems();
  edtInsureType0->SetKey(0);
  edtAmount0->SetValue(0);
  edtYears0->setValue(0);
  edtBeginDate0->setDate(m_acct->BeginDate);
  edtEndDate0->setDate(m_acct->EndDate);
  ckbIsForLife0->setChecked(false);
  // Unticking the box above emits toggled only if it was ticked, so the end date is enabled here
  // explicitly whatever the previous state.
  edtEndDate0->setEnabled(true);
  edtOpenDate0->setDate(Clock::Today());
  edtOpenBala0->SetValue(0);
  ckbAsSave0->setChecked(false);
  PlanPanel->LoadAccounts();
  // A fresh run proposes a yearly reminder with a zero amount, not a deduction from an account.
  PlanPanel->ShowPlan({ppRemind, pfYearly, 0, Money()});
  edtSIOpenDate->setDate(Clock::Today());
  for (TSocialTab &t : SocialTabs) {
    t.ckbJoined->setChecked(false);
    t.edtBala->SetValue(0);
    t.ckbAsSave->setChecked(false);
  }
  pgcSocial->setCurrentIndex(0);
  mmSummary->clear();
}

bool TNewInsureAcct::IsSocial() const { return rbSocial->isChecked(); }

QString TNewInsureAcct::HelpTopic() const
{
  return IsSocial() ? QStringLiteral("web\\e0505.htm") : QStringLiteral("web\\e0504.htm");
}

// Names the class for the summary. The life class is the fallback when none of the other three
// buttons is ticked, in line with FillKinds, which then uses group 1.
QString TNewInsureAcct::ClassName() const
{
  if (rbSocial->isChecked())
    return QStringLiteral("社保");
  if (rbProperty->isChecked())
    return QStringLiteral("财产险");
  if (rbInvest->isChecked())
    return QStringLiteral("投资分红险");
  return QStringLiteral("人身保险");
}

void TNewInsureAcct::FillKinds()
{
  const int group = rbProperty->isChecked() ? 2 : rbInvest->isChecked() ? 3 : 1;
  // The chosen key is read before the list is emptied, so going back to the first page and forward
  // again with the same class does not lose the choice.
  const int kept = edtInsureType0->Key();
  TKeyStrings kinds;
  TDicList::GetInsureKinds(kinds, group);
  edtInsureType0->ClearItems();
  // Keys are shifted by one because kind code 0 is a real kind and key 0 means none. Code 0 is
  // listed under key 1, and PolicyKindOfKey turns it back into 0 when saving.
  for (const TKeyItem &kind : kinds)
    edtInsureType0->PutItem(kind.Text, kind.Key + 1);
  // After a change of class the old key is usually not in the new list; the choice then falls back
  // to none, and CheckGuideData asks for a kind.
  edtInsureType0->SetKey(edtInsureType0->Items().IndexOfKey(kept) >= 0 ? kept : 0);
}

void TNewInsureAcct::NextClick(bool &allowChange)
{
  // On leaving the first page the name's length limit is set for the path chosen. The longest
  // suffix, "-住房公积金", has 6 characters, which is exactly the room held back, so a social account's
  // full name still fits NameMaxLen.
  switch (WizardCtrl->PageIndex()) {
  case PageClass:
    // A social account's name gets "-" and its type appended.
    BasicPage->edtAcctName->setMaxLength(IsSocial() ? TStdAcct::NameMaxLen - PolicySocialNameRoom : TStdAcct::NameMaxLen);
    if (!IsSocial())
      FillKinds();
    return;
  case PageBasic:
    // Social insurance jumps from page 1 straight to page 5, past the policy, paid and plan pages.
    // A commercial policy takes the ordinary step to page 2.
    if (IsSocial()) {
      allowChange = false;
      WizardCtrl->SetPageIndex(PageSocial);
    }
    return;
  case PagePlan:
    // The ordinary step from here would lead to the social page, so a commercial policy is moved
    // to the confirm page by hand. The summary is built first and anew each time, so changes made
    // after going back show up.
    allowChange = false;
    mmSummary->setPlainText(Summary());
    WizardCtrl->SetPageIndex(PageConfirm);
    return;
  case PageSocial:
    // No jump is needed: the confirm page is the next one after the social page.
    mmSummary->setPlainText(Summary());
    return;
  default:
    return;
  }
}

void TNewInsureAcct::BackClick(bool &allowChange)
{
  // Mirrors the jumps of NextClick. Going back from the confirm page on the social path needs no
  // case, as the social page is the one just before it. A new jump in one method needs its
  // counterpart in the other.
  const int page = WizardCtrl->PageIndex();
  if (page == PageSocial) {
    allowChange = false;
    WizardCtrl->SetPageIndex(PageBasic);
  } else if (page == PageConfirm && !IsSocial()) {
    allowChange = false;
    WizardCtrl->SetPageIndex(PagePlan);
  }
}

// With the common name "我的保险" and index 0 this gives "我的保险-养老". The summary, the name check and
// SaveSocial all use it, so the name shown and checked is the one stored.
QString TNewInsureAcct::SocialName(int index) const
{
  return BasicPage->edtAcctName->text().trimmed() + u'-' + SocialTypeName(index);
}

// Reads the fields and not m_acct, because the account is filled only on Finish. The social path
// lists the common data once, then a block for each ticked type after a blank line, and returns
// before the commercial lines.
QString TNewInsureAcct::Summary() const
{
  QStringList lines{QStringLiteral("保险账户信息"), QStringLiteral("保险种类：") + ClassName()};
  const QString currency = BasicPage->edtCurrType->text();
  const QString owner = BasicPage->edtOwner->text();
  if (IsSocial()) {
    lines << QStringLiteral("说    明：") + BasicPage->edtDescription->text()
          << QStringLiteral("币    种：") + currency << QStringLiteral("所有人  ：") + owner
          << QStringLiteral("参保人  ：") + edtSIOwner->text() << QStringLiteral("记账日期：") + edtSIOpenDate->text();
    for (int i = 0; i < SocialTypes; ++i) {
      const TSocialTab &t = SocialTabs[size_t(i)];
      if (!t.ckbJoined->isChecked())
        continue;
      lines << QString() << QStringLiteral("账户名称：") + SocialName(i)
            << QStringLiteral("记账日余额：") + t.edtBala->text()
            << QStringLiteral("作为资产统计：") + SummaryYesNo(t.ckbAsSave->isChecked());
    }
    return lines.join(u'\n');
  }
  lines << QStringLiteral("账户名称：") + BasicPage->edtAcctName->text()
        << QStringLiteral("说    明：") + BasicPage->edtDescription->text() << QStringLiteral("币    种：") + currency
        << QStringLiteral("所有人  ：") + owner << QStringLiteral("保险机构：") + edtInstitution0->text()
        << QStringLiteral("保险种类：") + edtInsureType0->text() << QStringLiteral("投保人  ：") + edtOwner0->text()
        << QStringLiteral("被保险人：") + edtInsurer0->text() << QStringLiteral("受益人  ：") + edtBeneficiary0->text()
        << QStringLiteral("投保金额：") + edtAmount0->text() << QStringLiteral("生效日期：") + edtBeginDate0->text()
        << QStringLiteral("缴费年限：") + edtYears0->text() << QStringLiteral("终止日期：") + edtEndDate0->text()
        << QStringLiteral("终生有效：") + SummaryYesNo(ckbIsForLife0->isChecked())
        << QStringLiteral("记账日期：") + edtOpenDate0->text() << QStringLiteral("已缴保费：") + edtOpenBala0->text()
        << QStringLiteral("作为资产统计：") + SummaryYesNo(ckbAsSave0->isChecked());
  return lines.join(u'\n');
}

// ---- Finish ------------------------------------------------------------------------------

bool TNewInsureAcct::CheckGuideData()
{
  QLineEdit *name = BasicPage->edtAcctName;
  // The two tests before the split apply to both paths. After them the first failing test ends the
  // check, and each refusal names the page to go to and, where there is one, the field.
  if (name->text().trimmed().isEmpty())
    return Refuse(QStringLiteral("账户名称不能为空！"), PageBasic, name);
  if (BasicPage->edtCurrType->Key() <= 0)
    return Refuse(QStringLiteral("请选择币种！"), PageBasic, BasicPage->edtCurrType);
  if (IsSocial()) {
    bool any = false;
    for (const TSocialTab &t : SocialTabs)
      any = any || t.ckbJoined->isChecked();
    if (!any)
      return Refuse(QStringLiteral("请至少选择一种已参保类型！"), PageSocial, nullptr);
    // Each ticked type is checked under its full name against a fresh account, since each will be
    // a new one. The suffixes differ, so accounts of the same run cannot clash with each other. A
    // refusal leads to the basic page, where the common part of the name is typed.
    for (int i = 0; i < SocialTypes; ++i) {
      if (!SocialTabs[size_t(i)].ckbJoined->isChecked())
        continue;
      TInsureAcct fresh;
      const QString full = SocialName(i);
      const QString why = AcctNameRefusal(fresh, full, {QStringLiteral("账户名称不能为空！"),
                                                        QStringLiteral("已有相同名称账户[") + full + u']'});
      if (!why.isEmpty())
        return Refuse(why, PageBasic, name);
    }
    return true;
  }
  const QString why =
      AcctNameRefusal(*m_acct, name->text(), {QStringLiteral("账户名称不能为空！"), QStringLiteral("已有相同名称账户！")});
  if (!why.isEmpty())
    return Refuse(why, PageBasic, name);
  if (edtInsureType0->Key() <= 0)
    return Refuse(QStringLiteral("请选择保险种类！"), PagePolicy, edtInsureType0);
  if (!edtBeginDate0->HasValidDate())
    return Refuse(QStringLiteral("请输入正确的生效日期！"), PagePolicy, edtBeginDate0);
  // The end date matters only for a policy with a term. Equal dates pass: a policy from May 1 to
  // May 1 is accepted, one ending April 30 is refused.
  if (!ckbIsForLife0->isChecked()) {
    if (!edtEndDate0->HasValidDate())
      return Refuse(QStringLiteral("请输入正确的终止日期！"), PagePolicy, edtEndDate0);
    if (edtBeginDate0->date() > edtEndDate0->date())
      return Refuse(QStringLiteral("终止日期不能小于生效日期！"), PagePolicy, edtEndDate0);
  }
  if (!edtOpenDate0->HasValidDate())
    return Refuse(QStringLiteral("请输入正确的记账日期！"), PagePaid, edtOpenDate0);
  // Starts as null and is passed to Refusal, so that the panel can point to the field at fault;
  // Refuse gets null if it names none.
  QWidget *field = nullptr;
  if (const QString planWhy = PlanPanel->Refusal(field); !planWhy.isEmpty())
    return Refuse(planWhy, PagePlan, field);
  return true;
}

bool TNewInsureAcct::SaveGuideData() { return IsSocial() ? SaveSocial() : SaveCommercial(); }

bool TNewInsureAcct::SaveCommercial()
{
  TInsureAcct &acct = *m_acct;
  // Clearing first means that a second Finish after a failed one starts from an empty account and
  // not from what the first attempt left behind.
  acct.Clear();
  BasicPage->Store(acct);
  acct.Name = acct.Name.trimmed();
  // Undoes the shift of FillKinds: key 1 is stored as kind 0. CheckGuideData has refused keys of 0
  // and below, so the result cannot be negative.
  acct.InsureType = PolicyKindOfKey(edtInsureType0->Key());
  // Here and for the persons below, a key below 0 is stored as 0, the same as the none entry.
  acct.Institution = qMax(0, edtInstitution0->Key());
  acct.InsuredOwner = qMax(0, edtOwner0->Key());
  acct.Insurer = qMax(0, edtInsurer0->Key());
  acct.Beneficiary = qMax(0, edtBeneficiary0->Key());
  acct.Amount = AmountShown(*edtAmount0);
  acct.Years = edtYears0->value();
  acct.BeginDate = edtBeginDate0->date();
  acct.IsForLife = ckbIsForLife0->isChecked();
  // A policy for life keeps the end date shown; it is not checked against the start.
  acct.EndDate = edtEndDate0->HasValidDate() ? edtEndDate0->date() : acct.BeginDate;
  acct.AsSave = ckbAsSave0->isChecked();
  const TPremiumPlan plan = PlanPanel->Plan();
  const Money paid = AmountShown(*edtOpenBala0);
  const QDate date = edtOpenDate0->date();
  // The opening balance is passed empty because the premiums already paid are booked as a payment
  // instead. The callback needs the saved account's ID for that. If the plan cannot be saved, the
  // payment is not tried, and the false returned reports the failure to SaveAccount.
  return SaveAccount(acct, TOpeningBalance(), [&](const TStdAcct &saved) {
    return acct.SavePremiumPlan(plan) && BookPaidPremium(saved.ID, saved.Name, paid, date, acct.InsuredOwner);
  });
}

bool TNewInsureAcct::SaveSocial()
{
  // Keeps each account together with its opening amount until the transaction. The vector owns the
  // accounts, so they are gone when the method returns.
  struct TMade {
    std::unique_ptr<TInsureAcct> Acct;
    Money Opening;
  };
  std::vector<TMade> made;
  // All accounts are built before the transaction starts, so it contains only the writes. Unticked
  // types are skipped, whatever their tab holds.
  for (int i = 0; i < SocialTypes; ++i) {
    const TSocialTab &t = SocialTabs[size_t(i)];
    if (!t.ckbJoined->isChecked())
      continue;
    auto acct = std::make_unique<TInsureAcct>();
    BasicPage->Store(*acct);
    // Must come after Store, so that the name with the type replaces the common name of the basic
    // page.
    acct->Name = SocialName(i);
    acct->AsSave = t.ckbAsSave->isChecked();
    // The social page has one person field, so the same person is stored as policyholder, insured
    // and beneficiary.
    acct->Insurer = acct->InsuredOwner = acct->Beneficiary = qMax(0, edtSIOwner->Key());
    // Follows the tab index, not the count of accounts made: with only the first and fourth tabs
    // ticked, the kinds are 10 and 13.
    acct->InsureType = FirstSocialKind + i;
    acct->IsForLife = true;
    made.push_back({std::move(acct), AmountShown(*t.edtBala)});
  }
  const QDate date = edtSIOpenDate->date();
  const int person = qMax(0, edtSIOwner->Key());
  TKvQuery q;
  bool ok = false;
  try {
    // One transaction spans all the accounts. The first save or booking that fails returns false
    // and ends the loop, so that no part of the set is kept. Each account is saved before its
    // opening is booked, which needs the new ID.
    ok = WriteInTransaction(q, false, [&] {
      for (TMade &m : made)
        if (!m.Acct->Save() || !BookPaidPremium(m.Acct->ID, m.Acct->Name, m.Opening, date, person))
          return false;
      return true;
    });
  } catch (const std::exception &e) {
    // An exception is logged and becomes an ordinary false, so the caller sees one kind of
    // failure.
    TErrProcess::LogException(e, QStringLiteral("TNewInsureAcct.SaveSocial"));
    ok = false;
  }
  // With nothing ticked the loop above succeeds without writing, so the empty case is caught here;
  // back() on an empty vector would be undefined.
  if (!ok || made.empty())
    return false;
  // Several accounts may have been made, but only one ID can be reported: that of the last ticked
  // type. It is set only after success, so a failed run leaves the 0 from PrepareGuide.
  SetNewID(made.back().Acct->ID);
  return true;
}
