#pragma once
// The field kit of the dialogs and wizard pages: every entry dialog and wizard takes its
// key drop-downs, amount edits, text edits and hint rows from here, so that a field
// looks and behaves the same in every window (names for the tests and the focus, the
// none entry of a pick list, amounts right-aligned in their display format).

#include "Calculator.h"
#include "KeyDropDown.h"
#include "Money.h"

#include <QPixmap>
#include <QString>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace DialogFields {
// The format of an entry's amount: two decimals.
inline constexpr char EntryAmountFormat[] = "0.00";

// A key drop-down named name whose list may offer the none entry.
TKVDropDownList *KeyDropDown(QWidget *parent, const char *name);
// An amount edit named name, shown in format, right-aligned.
TKVCalcuEdit *AmountEdit(QWidget *parent, const char *name, const QString &format = QLatin1String(EntryAmountFormat));
// The amount typed into an amount edit, as stored (ten-thousandths of the value shown,
// rounded to cents); false when it is beyond what one entry may carry (MaxEntryAmount).
bool ReadAmount(const TKVCalcuEdit &edit, Money &amount);
// The same, 0 when the amount is beyond it.
Money AmountOf(const TKVCalcuEdit &edit);
// An add-new handler for an account list: a new account of the kind group (1: cash
// and bank), answered when the list holds it.
TAddNewNotifyEvent NewAccountInto(TKeyListModel &list, int kindGroup);
// A one-line text edit named name that takes at most maxLength characters.
QLineEdit *TextEdit(QWidget *parent, const char *name, int maxLength);
// A one-line text edit for a text the book keeps to maxBytes GBK bytes (a Chinese
// character two): it takes no more than is kept, so that nothing typed is cut unseen.
QLineEdit *GbkTextEdit(QWidget *parent, const char *name, int maxBytes);

// A dialog button named name that Enter does not press unless it has the focus.
QPushButton *Button(const QString &caption, const char *name, QWidget *parent);

// The small lamp shown beside hint texts.
QPixmap LightPicture();
// A hint row in layout at index (-1: at the end): the lamp and the wrapped text beside
// it. Answers the label that holds the lamp.
QLabel *AddHint(QBoxLayout *layout, const QString &text, int index = -1);
}  // namespace DialogFields
