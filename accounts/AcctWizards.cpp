/*
 * Keeps two tables of makers, plain and linked, with one slot per account kind, and builds or runs
 * wizards from them. InstallAcctWizards fills the tables and hands the shell its entry points, so
 * it has to run before Create can answer a wizard. CreateLinked prefers a linked maker and
 * otherwise builds the plain wizard and tells it the other account. InstallNewAccountCommands
 * separately ties the commands and two windows to the main controller.
 */
#include "AcctWizards.h"

#include "AccountManagerFm.h"
#include "AcctGuideForm.h"
#include "AcctServices.h"
#include "ChildForm.h"
#include "Commands.h"
#include "NewItems.h"
#include "EditAccountGroupFm.h"
#include "NewAcctTypeDlg.h"
#include "NewAssetAcct.h"
#include "NewCashAcct.h"
#include "NewCheckAcct.h"
#include "NewCreditCardAcct.h"
#include "NewCurrentAcct.h"
#include "NewCurrentOneCardAcct.h"
#include "NewDebtAcct.h"
#include "NewDepositOneCardAcct.h"
#include "NewExchangeAcct.h"
#include "NewNMarketDebtAcct.h"
#include "NewOnlineBankAcct.h"
#include "NewOneCardAcct.h"
#include "NewOpenFundAcct.h"
#include "NewPracAcct.h"
#include "NewSecurityAcct.h"
#include "NewTwoCurrCreditAcct.h"
#include "NewFixedDepositAcct.h"
#include "NewInsureAcct.h"
#include "SavingAccountListFm.h"
#include "SavingRateFm.h"
#include "WindowClasses.h"
#include "ChildForm.h"

#include <array>

namespace {
// Class names are plain ASCII and captions are UTF-8, which is why ClassOfKind and CaptionOfKind
// decode them differently. The row order must agree with the numbers used in InstallAcctWizards:
// the sixth row and Register(6) both mean TNewDebtAcct.
struct TWizardKind {
  const char *className;
  const char *caption;
};

// Indexed by kind - 1.
constexpr std::array<TWizardKind, AcctWizards::LastKind> WizardKinds{{
  {"TNewCashAcct", "新建现金账户"},
  {"TNewCurrentAcct", "新建活期账户"},
  {"TNewCreditCardAcct", "新建信用卡账户"},
  {"TNewCheckAcct", "新建支票账户"},
  {"TNewFixedDepositAcct", "新建定期账户"},
  {"TNewDebtAcct", "新建借贷款账户"},
  {"TNewAssetAcct", "新建重大资产账户"},
  {"TNewSecurityAcct", "新建股票账户"},
  {"TNewNMarketDebtAcct", "新建国债账户"},
  {"TNewOpenFundAcct", "新建开放式基金账户"},
  {"TNewPracAcct", "新建家居物品账户"},
  {"TNewExchangeAcct", "新建外汇交易账户"},
  {"TNewInsureAcct", "新建保险账户"},
  {"TNewOneCardAcct", "新建一卡通账户"},
  {"TNewCurrentOneCardAcct", "新建活期一本通账户"},
  {"TNewDepositOneCardAcct", "新建定期一本通账户"},
  {"TNewTwoCurrCreditAcct", "新建双币信用卡账户"},
}};

// Guards each table access by kind - 1: kind 17 reaches the last slot, 16, while 0 or 18 would
// fall outside the array.
bool ValidKind(int kind) { return kind >= AcctWizards::FirstKind && kind <= AcctWizards::LastKind; }

// The table is created on first use, so it exists however early a maker is registered. A slot
// starts as an empty function, which counts as no wizard.
std::array<AcctWizards::TMaker, AcctWizards::LastKind> &Makers()
{
  static std::array<AcctWizards::TMaker, AcctWizards::LastKind> makers;
  return makers;
}

std::array<AcctWizards::TLinkedMaker, AcctWizards::LastKind> &LinkedMakers()
{
  static std::array<AcctWizards::TLinkedMaker, AcctWizards::LastKind> makers;
  return makers;
}
}

namespace AcctWizards {
QString ClassOfKind(int kind)
{
  return ValidKind(kind) ? QString::fromLatin1(WizardKinds[kind - 1].className) : QString();
}

QString CaptionOfKind(int kind)
{
  return ValidKind(kind) ? QString::fromUtf8(WizardKinds[kind - 1].caption) : QString();
}

bool Register(int kind, TMaker maker)
{
  if (!ValidKind(kind))
    return false;
  // An empty maker is accepted too: the slot becomes empty and IsRegistered then answers false,
  // though this call answers true.
  Makers()[kind - 1] = std::move(maker);
  // A linked maker left in place would still win in CreateLinked and bypass the new plain maker.
  // RegisterLinked must therefore come after Register for the same kind.
  LinkedMakers()[kind - 1] = nullptr;
  return true;
}

bool IsRegistered(int kind) { return ValidKind(kind) && bool(Makers()[kind - 1]); }

std::unique_ptr<TAcctGuideMain> Create(int kind)
{
  // Calling an empty std::function throws, so a missing maker has to be caught here.
  if (!IsRegistered(kind))
    return nullptr;
  return Makers()[kind - 1]();
}

bool RegisterLinked(int kind, TLinkedMaker maker)
{
  if (!ValidKind(kind))
    return false;
  LinkedMakers()[kind - 1] = std::move(maker);
  return true;
}

std::unique_ptr<TAcctGuideMain> CreateLinked(int kind, int linkedAcct)
{
  // The range test comes first because it protects the index. A linked maker is used even when the
  // kind has no plain one.
  if (ValidKind(kind) && LinkedMakers()[kind - 1])
    return LinkedMakers()[kind - 1](linkedAcct);
  std::unique_ptr<TAcctGuideMain> guide = Create(kind);
  // The maker's type promises only a TAcctGuideMain. The cast gives null both for a wizard not
  // derived from TAcctGuideForm, which then runs without the linked account, and for a kind with
  // no wizard.
  if (auto *wizard = dynamic_cast<TAcctGuideForm *>(guide.get()))
    wizard->SetHandedInAcct(linkedAcct);
  return guide;
}

int RunLinked(int kind, int handedIn, int startMode)
{
  // The wizard is owned here and destroyed on return, so the id is all that outlives the run.
  std::unique_ptr<TAcctGuideMain> guide = CreateLinked(kind, handedIn);
  return guide ? guide->Run(startMode) : 0;
}
}

void InstallAcctWizards()
{
  AcctWizards::Register(1, [] { return std::make_unique<TNewCashAcct>(); });
  AcctWizards::Register(2, [] { return std::make_unique<TNewCurrentAcct>(); });
  AcctWizards::Register(3, [] { return std::make_unique<TNewCreditCardAcct>(); });
  AcctWizards::Register(4, [] { return std::make_unique<TNewCheckAcct>(); });
  AcctWizards::Register(5, [] { return std::make_unique<TNewFixedDepositAcct>(); });
  AcctWizards::Register(6, [] { return std::make_unique<TNewDebtAcct>(); });
  AcctWizards::Register(7, [] { return std::make_unique<TNewAssetAcct>(); });
  // Kind 7 needs the loan's id in its constructor. This line has to stay below the plain
  // registration of 7, which would clear it.
  AcctWizards::RegisterLinked(7, [](int loan) { return std::make_unique<TNewAssetAcct>(loan); });
  AcctWizards::Register(8, [] { return std::make_unique<TNewSecurityAcct>(); });
  AcctWizards::Register(9, [] { return std::make_unique<TNewNMarketDebtAcct>(); });
  AcctWizards::Register(10, [] { return std::make_unique<TNewOpenFundAcct>(); });
  AcctWizards::Register(11, [] { return std::make_unique<TNewPracAcct>(); });
  AcctWizards::Register(12, [] { return std::make_unique<TNewExchangeAcct>(); });
  AcctWizards::Register(13, [] { return std::make_unique<TNewInsureAcct>(); });
  AcctWizards::Register(14, [] { return std::make_unique<TNewOneCardAcct>(); });
  AcctWizards::Register(15, [] { return std::make_unique<TNewCurrentOneCardAcct>(); });
  AcctWizards::Register(16, [] { return std::make_unique<TNewDepositOneCardAcct>(); });
  AcctWizards::Register(17, [] { return std::make_unique<TNewTwoCurrCreditAcct>(); });
  AcctServices().CreateAcctGuide = [](int kind) { return AcctWizards::Create(kind); };
  AcctServices().HasAcctGuide = AcctWizards::IsRegistered;
  AcctServices().ShowNewAcctTypeDlg = ShowNewAcctTypeDlg;
  AcctServices().ExecuteAccountGroupDlg = ExecuteAccountGroupDlg;
  AcctServices().ShowNewOnlineBankAcct = TNewOnlineBankAcct::ShowNewOnlineBankAcct;
  ChildForms::Register(WindowClass::AccountManager, [] { return new TAccountManagerFm; });
  AcctServices().ShowSavingRates = [] { ::ShowSavingRates(); };
  ChildForms::Register(WindowClass::SavingAccountList, [] { return new TSavingAccountListFm; });
}

void InstallNewAccountCommands(TMainCtrl *ctrl)
{
  // Controller() hands out a reference, so this assignment sets the controller for the window
  // class, not for one window.
  TAccountManagerFm::Controller() = ctrl;
  TSavingAccountListFm::Controller() = ctrl;
  TCommandServices &services = CommandServices();
  // The handlers keep the bare ctrl pointer, so a controller given here must outlive them. A
  // TNewItems is made for each call, so no state passes from one command to the next.
  services.NewAccountOfType = [ctrl](int kind, int option, bool openRegister) {
    return TNewItems(ctrl).NewAccountOfType(kind, option, openRegister);
  };
  services.NewAccountOfKind = [ctrl](int kindGroup, bool openRegister) {
    return TNewItems(ctrl).NewAccountOfKind(kindGroup, openRegister);
  };
  services.NewAccountForNeeds = [ctrl](int needs, bool openRegister) {
    return TNewItems(ctrl).NewAccountForNeeds(needs, openRegister);
  };
  // The cast keeps the low 16 bits of the mask: 0x10001 arrives as 1.
  services.OpenFirstAccountOfMask = [ctrl](int kindMask) { TNewItems(ctrl).OpenFirstAccountOfMask(quint16(kindMask)); };
}
