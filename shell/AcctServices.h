#pragma once
// What the shell needs of the account and reference-data windows: the new-account
// wizards, the account-kind picker and the dialogs that add one dictionary entry.
// They are installed here at start-up (AcctServices()): the wizards, the kind picker,
// the group and saving-rate dialogs and the online-bank account by accounts/, the
// description list and editor by transdlg/, categories, persons and the currency,
// security and fee-rate dialogs by refdata/, and the short new-entry dialogs
// by shell/NewEntryDlg where no full editor replaces them. An entry not installed (as in
// a test) answers as a cancelled dialog: no wizard, an id of 0, false, or nothing at all.

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// A new-account wizard.
class TAcctGuideMain {
public:
  virtual ~TAcctGuideMain() = default;
  // Runs the wizard modally: the new account's id, 0 or less when cancelled. option
  // is 0, 1 from the main menu's new-account items, -1 or -2 for the loan wizard
  // (borrowed or lent money).
  virtual int Run(int option)
  {
    (void)option;
    return 0;
  }
  // The wizard for kind 1 to 17; none for any other kind, or while no wizards are
  // installed.
  static std::unique_ptr<TAcctGuideMain> CreateAcctGuide(int kind);
};

struct TAcctServiceTable {
  std::function<std::unique_ptr<TAcctGuideMain>(int kind)> CreateAcctGuide;
  std::function<bool(int kind)> HasAcctGuide;  // whether CreateAcctGuide makes one for kind
  // The chosen kind, 0 when cancelled, -1 for a new account group.
  std::function<int(int kindMask)> ShowNewAcctTypeDlg;
  std::function<int(int groupID)> ExecuteAccountGroupDlg;  // -1 for a new group
  std::function<int()> ShowNewCurrencyDlg;
  std::function<int()> ShowNewPracDlg;
  std::function<int()> ShowNewPracTypeDlg;
  std::function<int(int personType)> NewPerson;  // 0 family member, 1 other contact, 2 institution
  std::function<int(int categoryID)> ExecuteCategoryDlg;
  std::function<int(int categoryID, int preset)> ExecuteCategoryDlgPreset;
  std::function<int(int fundID)> ExecuteOpenFundDlg;
  std::function<int(int bondID)> ExecuteNMarketBondDlg;
  std::function<int(int market)> ExecuteAddSecurityDlg;  // market 1 to 6 of the stock account
  std::function<void(QWidget *owner)> ShowFeeRatesDialog;
  std::function<bool(int account)> ExecuteAccountFeeSetDlg;  // a stock account's own fee rates
  std::function<void()> ShowIncExpCaptionList;
  std::function<bool(int &id, QString &text)> EditIncExpCaption;  // id -1 adds a description
  std::function<void()> ShowSavingRates;
  std::function<bool(int pluginID)> ShowNewOnlineBankAcct;  // true when the run imported data
};

// The installed entries; app/ fills them, tests set and reset them.
TAcctServiceTable &AcctServices();

// The entries as the shell calls them.
namespace AcctService {
int ShowNewAcctTypeDlg(int kindMask);
bool HasAcctGuide(int kind);  // false while no wizards are installed
int ExecuteAccountGroupDlg(int groupID);
int ShowNewCurrencyDlg();
int ShowNewPracDlg();
int ShowNewPracTypeDlg();
int NewPerson(int personType);
int ExecuteCategoryDlg(int categoryID);
int ExecuteCategoryDlgPreset(int categoryID, int preset);
int ExecuteOpenFundDlg(int fundID);
int ExecuteNMarketBondDlg(int bondID);
int ExecuteAddSecurityDlg(int market);
void ShowFeeRatesDialog(QWidget *owner);
void ShowIncExpCaptionList();
bool EditIncExpCaption(int &id, QString &text);
void ShowSavingRates();
bool ShowNewOnlineBankAcct(int pluginID);
}
