#pragma once
// The small dialogs that add one dictionary entry on the spot (a person, an
// institution, a category, a currency, a household item or kind, a fund, a bond). Each
// checks its texts as they will be saved (trimmed and cut to their limits), refuses a
// blank or duplicate name, saves through the model's own class and answers the new id;
// a refused save is told to the user and the input stays for another try.

#include "DialogForm.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

struct TEntryField {
  TEntryField(QString label, int byteLimit, QString blankMessage = QString())
    : Label(std::move(label)), ByteLimit(byteLimit), BlankMessage(std::move(blankMessage))
  {
  }
  QString Label;
  int ByteLimit = 0;    // GBK bytes kept by the save
  QString BlankMessage;  // refuses a blank field; empty: the label and "不能为空！"
};

// Why the texts cannot be saved, and the field that gets the focus.
struct TEntryRefusal {
  QString Message;  // empty: nothing refuses them
  int Field = 0;
};

struct TNewEntrySpec {
  QString Caption;
  QList<TEntryField> Fields;
  QString ChoiceLabel;                  // empty: no choice
  QList<QPair<QString, int>> Choices;   // text, value
  // The texts as they will be saved: what refuses them, if anything.
  std::function<TEntryRefusal(const QStringList &texts, int choice)> Check;
  // Saves a new entry: its id, 0 when the save failed.
  std::function<int(const QStringList &texts, int choice)> Save;
};

class TNewEntryDlg : public TDialogForm {
  Q_OBJECT
public:
  explicit TNewEntryDlg(TNewEntrySpec spec, QWidget *parent = nullptr);

  QLineEdit *Edit(int field) const { return m_edits[field]; }
  QComboBox *Choice() const { return m_choice; }
  QPushButton *btnOK;
  QPushButton *btnCancel;
  // The texts as the save will store them.
  QStringList SavedTexts() const;

private:
  void OkClick();
  TNewEntrySpec m_spec;
  QList<QLineEdit *> m_edits;
  QComboBox *m_choice = nullptr;
};

// Runs the dialog of spec modally: the new entry's id, 0 when cancelled.
int ShowNewEntryDlg(const TNewEntrySpec &spec);

// The program's entry dialogs by kind; TNewItems reaches them through AcctServices.
namespace NewEntrySpecs {
TNewEntrySpec Person(int personType);  // 0 family member, 1 other contact, 2 institution
TNewEntrySpec Category();
TNewEntrySpec Currency();
TNewEntrySpec PracType();
TNewEntrySpec PracObj();
TNewEntrySpec OpenFund();
TNewEntrySpec NMarketBond();
// A security of a type the stock account's market (1-6) trades; any type for another.
TNewEntrySpec Security(int market);
// Fills the entries of AcctServices that nobody installed yet with these dialogs.
void Install();
}
