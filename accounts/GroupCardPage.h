#pragma once
// The first page of the account-group wizards: the bank, the name of the card (or
// passbook) that becomes the group's name, its currency and its owner. Choosing a bank
// while the name is blank, or still the name a bank gave, names the card after the bank
// ("(" + bank + ")" + the wizard's suffix); a name the user typed stays.

#include "GroupedPage.h"

class QLineEdit;
class TKVDropDownList;

class TGroupCardPage : public TGroupedPage {
  Q_OBJECT
public:
  TGroupCardPage(const QString &title, const QString &nameSuffix, QWidget *parent = nullptr);

  // Fills the lists: no bank, the book's base currency, no owner, an empty name.
  void Prepare();
  // The name after a bank was chosen (see above).
  void NameAfterBank();
  int BankID() const;
  int OwnerID() const;

  TKVDropDownList *edtBank;
  QLineEdit *edtName;
  TKVDropDownList *edtCurrType;
  TKVDropDownList *edtOwner;

private:
  QString m_suffix;
};
