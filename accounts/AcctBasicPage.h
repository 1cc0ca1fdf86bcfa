#pragma once
// The first page of the new-account wizards, " 基本信息 ": the account's name,
// description, currency and owner. A wizard adds its own hint rows (and any rows of its
// kind) after making it; Prepare shows a fresh account, Store copies the fields back.

#include "GroupedPage.h"

class QLineEdit;
class TKVDropDownList;
class TStdAcct;

class TAcctBasicPage : public TGroupedPage {
  Q_OBJECT
public:
  explicit TAcctBasicPage(QWidget *parent = nullptr);

  // Fills the currency and owner lists and shows acct; the currency starts at the
  // book's base currency, the owner at acct's (none for a fresh account).
  void Prepare(const TStdAcct &acct);
  // Copies name, description, currency and owner into acct.
  void Store(TStdAcct &acct) const;

  QLineEdit *edtAcctName;
  QLineEdit *edtDescription;
  TKVDropDownList *edtCurrType;
  TKVDropDownList *edtOwner;
};
