#pragma once
// The base form of the transaction entry dialogs and the factory that picks the dialog
// of a transaction type. The class functions of TTransDlgFm are the only way in: they
// make the dialog, prime it for a new, a stored or a planned transaction, show it
// modally and answer its modal result (1 a save closed it, 2 cancelled or closed, -1 no
// dialog could be opened).
//
// A dialog never writes SQL: it fills a transaction object of the model and calls its
// save. An error while filling stops the save; a save the model refuses is told to the
// user and the dialog stays open with the input as typed.
//
// A dialog of a type derives from TTransDlgFm: it lays out its fields on RzPanel1 from
// the field kit (AddInputRow, then AddDescriptionRow), fills its lists (LoadLists),
// shows a stored transaction (ShowTransaction), makes a new one (MakeTransaction),
// checks with Refuse (ValidateInput), copies the fields into the object
// (FillTransaction), and registers itself with RegisterTransDialog.
//
// Its amount, quantity, price and rate fields are rows of one table (DeclareField): the
// edit, its caption, its rule and how it is read from and written to the transaction.
// ShowFields, ClearFields, CheckFields and FillFields are loops over that table; a
// dialog lays declared fields out with AddFieldRows and checks its other fields itself.
//
// Tab goes through the fields as the input panel shows them, row by row and left to
// right, then through the buttons; the base sets it when the dialog first shows, so a
// dialog never orders its fields itself. Enter in the description saves with the
// default button ("保存并退出", or the one save button of a plan being executed).

#include "DialogForm.h"
#include "Money.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TKVCalcuEdit;
class TKVDatetimePicker;
class TKVDropDownList;
class TPlanTrans;
class TStdTransaction;

namespace TransDlg {

class TTransDlgFm;

// What a declared field holds: an amount or a quantity is checked against what one
// entry carries (MaxEntryAmount); a price or a rate is not.
enum class TFieldKind { Amount, Quantity, Price, Rate };

// The value of a declared field as a save reads it: Value at the field's decimals, and
// Amount the same value as stored (or the amount as typed, for a field read AsTyped).
struct TFieldValue {
  double Value = 0;
  Money Amount;
};

// Which values of a field a save takes: above 0, 0 and above, any but 0, or any.
enum class TFieldRule { Positive, NotNegative, NotZero, Any };

// One amount, quantity, price or rate field of an entry dialog. Checked in the order
// declared: an empty field is refused with Empty (none: it reads 0), a value outside
// Rule with Refused, a value above Max (when above 0) with OutOfRange; each refusal
// puts the focus on the field.
struct TEntryField {
  TKVCalcuEdit *Edit = nullptr;
  const char *Caption = nullptr;
  TFieldKind Kind = TFieldKind::Amount;
  int Decimals = 2;  // the places the value is kept to
  const char *Empty = nullptr;
  const char *Refused = nullptr;
  TFieldRule Rule = TFieldRule::Positive;
  double Max = 0;
  const char *OutOfRange = nullptr;
  bool AsTyped = false;     // read as typed and stored (ReadAmount), not at Decimals
  bool Derived = false;     // follows other fields: brought up to date before its check
  bool KeptForNew = false;  // a new entry keeps the value
  bool Percent = false;     // its row shows "%" behind the field
  std::function<double(TStdTransaction &)> Get;                  // none: not shown from the entry
  std::function<void(TStdTransaction &, const TFieldValue &)> Set;  // none: not written to it
};

// The get and set of a field bound to a Money value of the transaction class T.
template <class T>
auto MoneyOf(Money (T::*get)() const)
{
  return [get](TStdTransaction &t) { return (dynamic_cast<const T &>(t).*get)().ToDouble(); };
}
template <class T>
auto MoneyOf(Money (T::*get)())
{
  return [get](TStdTransaction &t) { return (dynamic_cast<T &>(t).*get)().ToDouble(); };
}
template <class T>
auto MoneyInto(void (T::*set)(Money))
{
  return [set](TStdTransaction &t, const TFieldValue &v) { (dynamic_cast<T &>(t).*set)(v.Amount); };
}

// The same for a Money member of T.
template <class T>
auto MoneyOf(Money T::*member)
{
  return [member](TStdTransaction &t) { return (dynamic_cast<const T &>(t).*member).ToDouble(); };
}
template <class T>
auto MoneyInto(Money T::*member)
{
  return [member](TStdTransaction &t, const TFieldValue &v) { dynamic_cast<T &>(t).*member = v.Amount; };
}
// The same for a number member of T (a price).
template <class T>
auto ValueOf(double T::*member)
{
  return [member](TStdTransaction &t) { return dynamic_cast<const T &>(t).*member; };
}
template <class T>
auto ValueInto(double T::*member)
{
  return [member](TStdTransaction &t, const TFieldValue &v) { dynamic_cast<T &>(t).*member = v.Value; };
}

using TTransDlgCreator = std::function<TTransDlgFm *()>;

// The dialog class of a type; a later registration replaces an earlier one. The type
// is also offered to the shell's link commands and menus.
void RegisterTransDialog(int transType, TTransDlgCreator creator);
// Registers the dialogs of this library (income, expense, other fees or interest) and
// the stored-description dialogs the shell's commands open.
void RegisterTransDialogs();
// A new dialog of the type (owned by the caller), or nullptr when the type has none.
std::unique_ptr<TTransDlgFm> CreateTransDialog(int transType);

// The message shown when the model refuses to save a transaction.
inline constexpr char SaveRefusedText[] = "交易没有保存：账本拒绝了这次修改（原因已记入错误日志）。请检查输入后重试。";
inline constexpr char SaveRefusedReasonText[] = "交易没有保存：";
inline constexpr char FillFailedText[] = "交易没有保存：填写交易时出错。";
inline constexpr char DateRefusedText[] = "请输入正确的日期格式";
inline constexpr char NoAmountText[] = "请输入金额";
// A save whose amount follows price and quantity could not compute it.
inline constexpr char RecalcFailedText[] = "无法根据单价和数量计算金额，请检查输入。";

// The accounts (bit n for kind n) an income or expense is booked to: cash, current
// deposit, credit card and cheque accounts.
inline constexpr quint16 IncExpAcctKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4);
// Those and the stock, treasury-bond, open-fund and foreign-exchange accounts.
inline constexpr quint16 FeeAcctKinds = IncExpAcctKinds | (1 << 8) | (1 << 9) | (1 << 10) | (1 << 12);
// The kind group whose new account an account list offers: cash and bank.
inline constexpr int CashAndBankGroup = 1;

class TTransDlgFm : public TDialogForm {
  Q_OBJECT
public:
  explicit TTransDlgFm(QWidget *parent = nullptr);
  ~TTransDlgFm() override;

  // ---- class functions
  static int NewTransaction(int transType, int acctID = 0, int extra = 0, int mode = 0);
  static int EditTransaction(int transID, int mode = 0);
  static int EditTransactionOfAcct(int transID, int transType, int acctID, int mode = 0);
  static int ExecutePlannedTransaction(int planID);
  // The currency of an account; -1 when it cannot be loaded; 0 (any) for a
  // foreign-exchange account unless anyKind.
  static int AcctCurrency(int acctID, bool anyKind);
  // The market of a stock account (1 A shares ... 5 NASDAQ, 11 for other markets); 0
  // when the account cannot be loaded.
  static int SecurityAcctMarket(int acctID);
  // The fee rate of an open-end fund as a fraction: subscription or redemption. Warns
  // "费率读取失败" and answers 0 when the fund cannot be read.
  static double FundFeeRate(int fundID, bool subscription);

  // ---- fields the entry functions set
  int TransID = 0;
  int Mode = 0;
  TStdTransaction *Transaction = nullptr;
  int Extra = 0;
  int AcctID = 0;
  int LastFundAcct = 0;
  bool OwnsTransaction = false;
  TPlanTrans *PlanTrans = nullptr;

  // ---- virtual operations
  virtual void ResetForNew();
  virtual void LayoutButtons();
  // Fills the lists (LoadLists); with trans (edit or plan) takes it and shows its
  // values (ShowTransaction), without makes the dialog's own object (MakeTransaction)
  // and resets; then shows the dialog modally. -1 when trans is not of the dialog's
  // kind.
  int ExecuteDialog(TStdTransaction *trans);
  // Copies the controls into Transaction. False (or an exception) stops the save; the
  // dialog has then told the user why.
  virtual bool FillTransaction() = 0;
  // The checks before a save: the first that fails refuses (Refuse) and answers false.
  virtual bool ValidateInput();
  virtual void AfterSave(bool saved) { Q_UNUSED(saved); }
  // Writes the filled object; a dialog whose entry also changes another object writes
  // both here, in one database transaction.
  virtual bool SaveModel(TStdTransaction &trans);
  // Two account drop-downs may be booked against each other: the second has no choice,
  // or either account takes any currency (AcctCurrency without anyKind is 0), or both
  // accounts have the same currency.
  static bool SameAcctCurrency(const TKVDropDownList *list1, const TKVDropDownList *list2);
  void ApplyTheme() override;

  // The common save path: 0 when the object saved itself, -1 otherwise (the user has
  // been told why).
  int SaveTransaction(TStdTransaction &trans);
  // Makes the dialog's own transaction object (freed with the dialog).
  void AdoptTransaction(std::unique_ptr<TStdTransaction> trans);

  // The amount of edit as stored (ReadAmount); refuses one beyond what an entry carries.
  bool CheckAmount(TKVCalcuEdit *edit, Money &amount);
  // The table of amount fields (declaration order is check order) and its loops.
  void DeclareField(TEntryField field);
  void ShowFields(TStdTransaction &trans);
  void ClearFields();
  bool CheckFields();
  void FillFields(TStdTransaction &trans);
  // The value of a declared field as a save reads it.
  TFieldValue FieldValue(const TEntryField &field) const;
  // The rows of declared fields in the order given: each its caption and the field (with
  // "%" behind it when Percent).
  void AddFieldRows(std::initializer_list<TKVCalcuEdit *> edits);
  // What acct holds of obj over all dates (the balance cache), less what the stored
  // transaction being edited put there: what this entry may take out.
  Money HeldBeforeEntry(int acct, int obj) const;
  // Taking quantity out of a holding of held: more than held asks whether to save anyway
  // (TradeValues::BeyondHoldingQuestion, naming the account and what it holds, figures
  // at decimals). False, with the focus on field, when the user declines.
  bool ConfirmWithinHolding(Money held, Money quantity, const QString &acctName, const QString &objName,
                            int decimals, QWidget *field);
  // Shows the dialog modally: 1 when a save closed it, else 2 (cancelled or closed).
  int ShowModal();
  // Adds a labelled row to the input panel.
  void AddInputRow(QLabel *label, QWidget *field);
  void AddInputRow(const QString &caption, QWidget *field);

  QWidget *RzPanel1;
  QLabel *lbdate;
  TKVDatetimePicker *edTransDate;
  QLabel *lbDescription;
  QLineEdit *edDescription;
  QPushButton *btnSaveNew;
  QPushButton *btnSaveExit;
  QPushButton *btnCancel;

protected:
  // The steps of ExecuteDialog. LoadLists fills the pick lists for trans (nullptr for a
  // new entry); ShowTransaction shows a stored or planned transaction, false when it
  // is not of the dialog's kind; MakeTransaction makes the object of a new entry.
  virtual void LoadLists(const TStdTransaction *trans) = 0;
  virtual bool ShowTransaction(TStdTransaction &trans) = 0;
  virtual std::unique_ptr<TStdTransaction> MakeTransaction() = 0;

  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  QGridLayout *InputLayout() const { return m_input; }
  // The fields of the input panel in the order it shows them, then the buttons.
  QList<QWidget *> TabChain() const;
  // Puts the description row at the end of the input panel; subclasses call it after
  // adding their own rows (or add a widget holding the description themselves).
  void AddDescriptionRow(QWidget *descriptionField = nullptr);
  // Brings the fields that follow others up to date before the first of them is checked;
  // false (having refused) when it cannot.
  virtual bool DerivedCurrent() { return true; }
  // How CheckFields refuses a field: Refuse, unless a dialog tells it its own way.
  virtual bool RefuseField(const QString &message, QWidget *field) { return Refuse(message, field); }

private:
  void btnSaveNewClick();
  void btnSaveExitClick();
  void PrimeCaption();
  void ChainTabOrder();
  QGridLayout *m_input;
  bool m_tabChained = false;
  std::unique_ptr<TStdTransaction> m_owned;
  std::vector<TEntryField> m_fields;
};

}  // namespace TransDlg
