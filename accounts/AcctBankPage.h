#pragma once
// The opening page of the bank-account wizards, " 开户信息 ": whether the account is an
// online account, its bank (or online bank), account number, open date and opening
// amount, and, where the wizard offers them, the funding account and the account group;
// "详细资料..." edits the rest of the account's bank details. ShowOnline switches the
// bank row between the institutions and the installed online-bank plug-ins.

#include "AcctGuideForm.h"
#include "GroupedPage.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TAcctDetail;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
class TPluginList;

class TAcctBankPage : public TGroupedPage {
  Q_OBJECT
public:
  struct Options {
    bool Online = true;   // the 联网账户 box
    bool Funding = true;  // 资金来源账户
    bool Group = false;   // 所属账户组
  };
  TAcctBankPage(const char *name, Options options, QWidget *parent = nullptr);
  ~TAcctBankPage() override;

  // Fills the lists for a fresh account of currency and shows the defaults.
  void Prepare(const TAcctDetail &detail, int currency);
  // The funding accounts of a currency (kept: the chosen one when still listed).
  void LoadFunding(int currency);
  void ShowOnline(bool online);
  bool IsOnline() const;
  // Copies the page into the detail: online state, number, online bank or bank.
  void StoreDetail(TAcctDetail &detail) const;
  // Runs the details dialog on detail with the name typed, then shows what it holds.
  void EditDetail(TAcctDetail &detail, const QString &name);
  TOpeningBalance Opening(int personID);
  // The group chosen (0 for none, also for "<所有账户>").
  int GroupID() const;

  QCheckBox *ckbIsOnline = nullptr;
  TKVDropDownList *edtBank;
  QComboBox *edtOnlineBank;
  QLineEdit *edtAcctNo;
  TKVDatetimePicker *edtOpenDate;
  TKVCalcuEdit *edtOpenBalance;
  TKVDropDownList *edtCapitalAcct = nullptr;
  TKVDropDownList *edtAcctGroup = nullptr;
  QPushButton *btnDetail;

private:
  void LoadGroups();
  std::unique_ptr<TPluginList> m_plugins;
};
