#pragma once
// The transaction copied with "复制记录" in a register, kept so that "粘贴记录" can
// save copies of it into the same or another account. It is not the system clipboard:
// it lives in the book object's clipboard slot (TBook::ClipboardRecord), so it goes
// when the book closes, and each copy replaces the one held before.
//
// A transfer is held with the copying account's side as -1, the place the account
// pasted into takes. After every paste, saved or not, that side is -1 again, so the
// next paste never writes to the previous target.
//
// Copies that would not land on the account pasted into are refused with a reason: a
// split, a bad-debt write-off or an investment fee pasted into another account than its
// own, and a transfer pasted into its own other side.
#include "sdObject.h"

#include <QString>
#include <functional>
#include <memory>

class TClipBoardRecord;
class TStdTransaction;

class TTransClipboard : public TsdObject {
public:
  TTransClipboard();
  ~TTransClipboard() override;

  // The clipboard kept in slot, made there when the slot holds none.
  static TTransClipboard &Of(TClipBoardRecord &slot);
  // The open book's slot (installed by the program; nullptr when no book is open).
  static std::function<TClipBoardRecord *()> &SlotHook();
  // The open book's clipboard, nullptr when there is no book.
  static TTransClipboard *Current();

  // Loads the transaction as copied in the register of an account of acctKind (1-13)
  // and currency; false (nothing held any more) when it cannot be loaded or, for a
  // transfer, when neither side is the copying account.
  bool CopyTransaction(int acctKind, int acctID, int transID, int acctCurrency, int transType);
  // Whether the held transaction may go into an account of that kind and currency.
  bool CanPaste(int acctKind, int acctCurrency) const;
  // Saves a copy into the account; false with the reason (empty when the model gave
  // none) when it may not be pasted there or the save failed: nothing is then written.
  bool PasteTransaction(int acctKind, int acctID, int acctCurrency, QString *reason = nullptr);
  void Clear();

  bool IsEmpty() const { return !m_trans; }
  const TStdTransaction *Held() const { return m_trans.get(); }
  int HeldKind() const { return m_kind; }
  int HeldCurrency() const { return m_currency; }

private:
  // Puts the target account into the held transaction; false with a reason when the
  // copy would not be saved on it.
  bool PlaceTarget(int acctID, QString &reason);
  // A transfer's side held as -1 before the paste set it, back to -1.
  void RestorePlaceholder();

  std::unique_ptr<TStdTransaction> m_trans;
  int m_kind = 0;
  int m_currency = 0;
  enum class Side { None, From, To } m_placed = Side::None;
};
