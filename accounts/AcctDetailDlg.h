#pragma once
// The bank details of an account or an account group, "账户详细资料" / "账户组详细资料":
// bank (or, for an online account, its online bank), numbers, rate, contact, password
// and note. The dialog edits the caller's detail record in place and writes nothing to
// the book: the account's or group's own save stores the record. "确定" checks what the
// record cannot take whole (a password longer than it keeps is refused, not cut) and
// then writes every field back; "取消" leaves the record as it was.

#include "DialogForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TAcctDetail;
class TKVCalcuEdit;
class TKVDropDownList;
class TPluginList;

class TAcctDetailDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TAcctDetailDlg(QWidget *parent = nullptr);
  ~TAcctDetailDlg() override;

  // Shows name and prefix ("账户", "账户组") and loads the record's fields.
  void Bind(const QString &name, TAcctDetail &detail, const QString &prefix);
  // Checks and writes the fields back; false (after saying why) when a field is refused.
  bool WriteBack();
  // The bytes of a password the record keeps.
  static constexpr int PasswordMaxBytes = 20;

  QLabel *lbAcctName;
  QCheckBox *ckbIsOnline;
  QLabel *lbBank;
  TKVDropDownList *edtBank;
  QLabel *lbOnlineBank;
  QComboBox *edtOnlineBank;
  QLineEdit *edtAcctNo;
  QLineEdit *edtCardNo;
  QLineEdit *edtClientNo;
  TKVCalcuEdit *edtRate;
  QLineEdit *edtTele;
  QLineEdit *edtContact;
  QLineEdit *edtPassword;
  QLineEdit *edtNote;

private:
  void ShowBankControl();
  TAcctDetail *m_detail = nullptr;
  std::unique_ptr<TPluginList> m_plugins;
};

// Fills a list with the installed online-bank plug-ins (name, id as item data); none
// while no plug-in is installed.
void FillOnlineBankList(QComboBox *list, const TPluginList &plugins);
// Selects the first item carrying id; no selection when none does.
void SelectOnlineBank(QComboBox *list, int id);
// The id of the selected plug-in; 0 for none.
int SelectedOnlineBank(const QComboBox *list);

// Runs the dialog on detail; true when it closed with "确定" (the record then holds the
// fields).
bool ShowAcctDetailDlg(const QString &name, TAcctDetail &detail, const QString &prefix);
