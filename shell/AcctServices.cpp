/*
 * Passes calls for dialogs and wizards on to functions held in one shared table. The wrappers look
 * the entry up at each call, so an entry set or reset later takes effect at once; the table must
 * be filled before a call can do anything. An empty entry gives 0, false or a null wizard, or does
 * nothing.
 */
#include "AcctServices.h"

TAcctServiceTable &AcctServices()
{
  // Built on first use, so it exists even for code that runs during static initialisation.
  static TAcctServiceTable table;
  return table;
}

std::unique_ptr<TAcctGuideMain> TAcctGuideMain::CreateAcctGuide(int kind)
{
  if (kind < 1 || kind > 17 || !AcctServices().CreateAcctGuide)
    return nullptr;
  return AcctServices().CreateAcctGuide(kind);
}

namespace {
// Calls entry when installed; else answers what a cancelled dialog answers.
template <class R, class F, class... A> R Call(const F &entry, R cancelled, A &&...args)
{
  // Calling an empty std::function would throw. R follows from cancelled: 0 makes the result an
  // int, false a bool.
  return entry ? entry(std::forward<A>(args)...) : cancelled;
}
}

namespace AcctService {
int ShowNewAcctTypeDlg(int kindMask) { return Call(AcctServices().ShowNewAcctTypeDlg, 0, kindMask); }
int ExecuteAccountGroupDlg(int groupID) { return Call(AcctServices().ExecuteAccountGroupDlg, 0, groupID); }
int ShowNewCurrencyDlg() { return Call(AcctServices().ShowNewCurrencyDlg, 0); }
int ShowNewPracDlg() { return Call(AcctServices().ShowNewPracDlg, 0); }
int ShowNewPracTypeDlg() { return Call(AcctServices().ShowNewPracTypeDlg, 0); }
int NewPerson(int personType) { return Call(AcctServices().NewPerson, 0, personType); }
int ExecuteCategoryDlg(int categoryID) { return Call(AcctServices().ExecuteCategoryDlg, 0, categoryID); }
int ExecuteCategoryDlgPreset(int categoryID, int preset)
{
  return Call(AcctServices().ExecuteCategoryDlgPreset, 0, categoryID, preset);
}
int ExecuteOpenFundDlg(int fundID) { return Call(AcctServices().ExecuteOpenFundDlg, 0, fundID); }
int ExecuteNMarketBondDlg(int bondID) { return Call(AcctServices().ExecuteNMarketBondDlg, 0, bondID); }
int ExecuteAddSecurityDlg(int market) { return Call(AcctServices().ExecuteAddSecurityDlg, 0, market); }
bool HasAcctGuide(int kind) { return AcctServices().HasAcctGuide && AcctServices().HasAcctGuide(kind); }
void ShowFeeRatesDialog(QWidget *owner)
{
  if (AcctServices().ShowFeeRatesDialog)
    AcctServices().ShowFeeRatesDialog(owner);
}
void ShowIncExpCaptionList()
{
  if (AcctServices().ShowIncExpCaptionList)
    AcctServices().ShowIncExpCaptionList();
}
// id and text go on by reference, so the entry can change the caller's values; without an entry
// both stay as they are.
bool EditIncExpCaption(int &id, QString &text)
{
  return AcctServices().EditIncExpCaption ? AcctServices().EditIncExpCaption(id, text) : false;
}
void ShowSavingRates()
{
  if (AcctServices().ShowSavingRates)
    AcctServices().ShowSavingRates();
}
bool ShowNewOnlineBankAcct(int pluginID) { return Call(AcctServices().ShowNewOnlineBankAcct, false, pluginID); }
}
