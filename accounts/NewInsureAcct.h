#pragma once
// The wizard of new insurance accounts, "新建保险账户". The first page picks the class:
// a commercial policy ("人身保险", "财产险", "投资分红险") or social insurance ("社保").
// A commercial policy goes through the basic page, the policy's page, the premiums
// already paid and the premium plan; Finish writes the account, its premium plan and
// the premiums already paid (a premium payment dated the booking day) in one database
// transaction. Social insurance goes from the basic page to the social page: one
// account per type ticked there, named after the common name with "-" and the type,
// each with its own opening balance; Finish writes all of them, with their openings,
// in one database transaction: all or none. The last page sums up what will be made.

#include "AcctGuideForm.h"

#include <array>
#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TAcctBasicPage;
class TGroupedPage;
class TInsureAcct;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
class TPremiumPlanPanel;

class TNewInsureAcct : public TAcctGuideForm {
  Q_OBJECT
public:
  // The pages, by index.
  enum Page { PageClass, PageBasic, PagePolicy, PagePaid, PagePlan, PageSocial, PageConfirm };
  // The social-insurance types in their order, kind codes 10-15.
  static constexpr int SocialTypes = 6;
  static constexpr int FirstSocialKind = 10;
  static QString SocialTypeName(int index);

  explicit TNewInsureAcct(QWidget *parent = nullptr);
  ~TNewInsureAcct() override;

  bool CheckGuideData() override;
  bool SaveGuideData() override;
  // The defaults of a fresh run; the run calls it before it shows the wizard.
  void PrepareGuide(int startMode = 0) override;
  bool IsSocial() const;
  // The help page of the insurance chosen: social insurance or a commercial policy.
  QString HelpTopic() const override;
  // The summary the last page shows.
  QString Summary() const;

  // Page 0
  QRadioButton *rbLife, *rbProperty, *rbInvest, *rbSocial;
  // Page 1
  TAcctBasicPage *BasicPage;
  // Page 2
  TGroupedPage *PolicyPage;
  TKVDropDownList *edtInsureType0, *edtInstitution0, *edtOwner0, *edtInsurer0, *edtBeneficiary0;
  TKVCalcuEdit *edtAmount0;
  QSpinBox *edtYears0;
  TKVDatetimePicker *edtBeginDate0, *edtEndDate0;
  QCheckBox *ckbIsForLife0;
  // Page 3
  TGroupedPage *PaidPage;
  TKVDatetimePicker *edtOpenDate0;
  TKVCalcuEdit *edtOpenBala0;
  QCheckBox *ckbAsSave0;
  // Page 4
  TPremiumPlanPanel *PlanPanel;
  // Page 6
  TKVDropDownList *edtSIOwner;
  TKVDatetimePicker *edtSIOpenDate;
  QTabWidget *pgcSocial;
  struct TSocialTab {
    QCheckBox *ckbJoined;
    TKVCalcuEdit *edtBala;
    QCheckBox *ckbAsSave;
  };
  std::array<TSocialTab, SocialTypes> SocialTabs{};
  // Page 7
  QPlainTextEdit *mmSummary;

private:
  QWidget *MakeClassPage();
  TGroupedPage *MakePolicyPage();
  TGroupedPage *MakePaidPage();
  QWidget *MakePlanPage();
  QWidget *MakeSocialPage();
  QWidget *MakeConfirmPage();
  void NextClick(bool &allowChange);
  void BackClick(bool &allowChange);
  void LoadPersonLists();
  void FillKinds();
  QString ClassName() const;
  // The name of the social account of a type: the common name, "-" and the type.
  QString SocialName(int index) const;
  bool SaveSocial();
  bool SaveCommercial();

  std::unique_ptr<TInsureAcct> m_acct;
};
