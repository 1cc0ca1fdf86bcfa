#include "TransClipboard.h"

#include "Book.h"
#include "CashTrans.h"
#include "DepositTrans.h"
#include "GoodsTrans.h"
#include "LoanTrans.h"
#include "Refusal.h"
#include "StockTrans.h"
#include "TransBase.h"

namespace {
constexpr int ForexKind = 12;

bool IsTransfer(int type) { return type == TTT_CashXfer || type == TTT_CurrChgXfer || type == TTT_LZCashDeposit; }

bool IsMoneyKind(int kind) { return kind >= 1 && kind <= 3; }

// The one account a split, a bad-debt write-off or an investment fee is booked on.
int OwnAccount(const TStdTransaction &trans)
{
  if (auto *split = dynamic_cast<const TSplit *>(&trans))
    return split->AcctID;
  if (auto *fee = dynamic_cast<const TIncExp *>(&trans))
    return fee->AcctID;
  if (auto *adjust = dynamic_cast<const TAcctBalaAdjust *>(&trans))
    return adjust->AcctID;
  return 0;
}

QString KeepsOwnAccount(int type)
{
  switch (type) {
  case TTT_Split: return QStringLiteral("拆分收支");
  case TTT_DebtAdjust: return QStringLiteral("坏账核销");
  default: return QStringLiteral("投资费用和利息");
  }
}

// Sets the account the paste goes into on every kind of transaction whose class takes
// it; false for a class this table does not know.
bool SetTargetAccount(TStdTransaction &trans, int acctID)
{
  switch (trans.TransType()) {
  case TTT_Inc:
  case TTT_Exp:
    if (auto *t = dynamic_cast<TIncExp *>(&trans)) {
      t->SetAccount(acctID);  // the currency follows the account
      return true;
    }
    return false;
  case TTT_CurrExchange:
    if (auto *t = dynamic_cast<TCurrExchange *>(&trans)) {
      t->SetAccount(acctID);
      return true;
    }
    return false;
  case TTT_Reconcile:
    if (auto *t = dynamic_cast<TReconcile *>(&trans)) {
      t->AcctID = acctID;
      return true;
    }
    return false;
  case TTT_Cashwithdraw:
  case TTT_FixedDepositMature:
    if (auto *t = dynamic_cast<TCashwithdraw *>(&trans)) {
      t->FromAcct = acctID;
      return true;
    }
    return false;
  case TTT_DebtLend:
  case TTT_DebtBorrow:
    if (auto *t = dynamic_cast<TDebtLend *>(&trans)) {
      t->LoanAcct = acctID;
      return true;
    }
    return false;
  case TTT_DebtPay:
  case TTT_Debtwithdrawal:
  case TTT_DebtStagePay:
  case TTT_DebtStageWithdrawal:
    if (auto *t = dynamic_cast<TDebtwithdrawal *>(&trans)) {
      t->LoanAcct = acctID;
      return true;
    }
    return false;
  case TTT_PracAssetBuy:
  case TTT_PracAssetSell:
    if (auto *t = dynamic_cast<TPracAssetBuy *>(&trans)) {
      t->GoodsAcct = acctID;
      return true;
    }
    return false;
  case TTT_AssetInvest:
  case TTT_AssetEncash:
    if (auto *t = dynamic_cast<TAssetInvest *>(&trans)) {
      t->AssetAcct = acctID;
      return true;
    }
    return false;
  case TTT_InsurePayFee:
  case TTT_InsureOver:
  case TTT_InsureGetFee:
    if (auto *t = dynamic_cast<TInsurePayFee *>(&trans)) {
      t->InsureAcct = acctID;
      return true;
    }
    return false;
  default:
    break;
  }
  // Trades and income of holdings: the holding account, the cash currency following it.
  if (auto *t = dynamic_cast<TStockTrans *>(&trans)) {
    t->SetAccount(acctID);
    return true;
  }
  // Adjustments (0), units in and out (11, 12, 20, 21, 27, 28), stock-takings (41) and
  // value changes (44, 45, 49, 50, whose currency follows the account).
  if (auto *t = dynamic_cast<TAcctBalaAdjust *>(&trans)) {
    t->SetAccount(acctID);
    return true;
  }
  return false;
}
}  // namespace

TTransClipboard::TTransClipboard() = default;
TTransClipboard::~TTransClipboard() = default;

TTransClipboard &TTransClipboard::Of(TClipBoardRecord &slot)
{
  if (auto *held = dynamic_cast<TTransClipboard *>(slot.Record()))
    return *held;
  slot.Set(std::make_unique<TTransClipboard>());
  return *static_cast<TTransClipboard *>(slot.Record());
}

std::function<TClipBoardRecord *()> &TTransClipboard::SlotHook()
{
  static std::function<TClipBoardRecord *()> hook;
  return hook;
}

TTransClipboard *TTransClipboard::Current()
{
  TClipBoardRecord *slot = SlotHook() ? SlotHook()() : nullptr;
  return slot ? &Of(*slot) : nullptr;
}

void TTransClipboard::Clear()
{
  m_trans.reset();
  m_kind = 0;
  m_currency = 0;
  m_placed = Side::None;
}

bool TTransClipboard::CopyTransaction(int acctKind, int acctID, int transID, int acctCurrency, int transType)
{
  Clear();
  std::unique_ptr<TStdTransaction> trans = TStdTransaction::LoadTransaction(transID, StoreBook);
  if (!trans)
    return false;
  if (IsTransfer(transType) || IsTransfer(trans->TransType())) {
    auto *xfer = dynamic_cast<TXfer *>(trans.get());
    if (!xfer)
      return false;
    if (xfer->FromAcct == acctID)
      xfer->FromAcct = -1;
    else if (xfer->ToAcct == acctID)
      xfer->ToAcct = -1;
    else
      return false;  // a copy would land on neither side of the account pasted into
  }
  m_trans = std::move(trans);
  m_kind = acctKind;
  m_currency = acctCurrency;
  return true;
}

bool TTransClipboard::CanPaste(int acctKind, int acctCurrency) const
{
  if (!m_trans)
    return false;
  if (acctCurrency != m_currency)
    return m_kind == ForexKind && acctKind == ForexKind;
  return acctKind == m_kind || (IsMoneyKind(acctKind) && IsMoneyKind(m_kind));
}

bool TTransClipboard::PlaceTarget(int acctID, QString &reason)
{
  const int type = m_trans->TransType();
  if (type == TTT_Split || type == TTT_DebtAdjust || type == TTT_InvestFee) {
    // These copies keep the account of the held record: only a paste into that very
    // account lands where the user pasted it.
    if (OwnAccount(*m_trans) == acctID)
      return true;
    reason = QStringLiteral("%1记录只能粘贴到它原来的账户：粘贴到这个账户会把复制的记录记在原来的账户上。")
                 .arg(KeepsOwnAccount(type));
    return false;
  }
  if (IsTransfer(type)) {
    auto &xfer = static_cast<TXfer &>(*m_trans);
    const int other = xfer.FromAcct == -1 ? xfer.ToAcct : xfer.FromAcct;
    if (other == acctID) {
      reason = QStringLiteral("转出账户和转入账户不能是同一个账户。");
      return false;
    }
    if (xfer.FromAcct == -1) {
      xfer.SetFromAcct(acctID);
      m_placed = Side::From;
    } else if (xfer.ToAcct == -1) {
      xfer.SetToAcct(acctID);
      m_placed = Side::To;
    }
    return true;
  }
  if (!SetTargetAccount(*m_trans, acctID)) {
    reason = QStringLiteral("这类记录不能粘贴。");
    return false;
  }
  return true;
}

void TTransClipboard::RestorePlaceholder()
{
  if (m_placed == Side::None)
    return;
  auto &xfer = static_cast<TXfer &>(*m_trans);
  if (m_placed == Side::From)
    xfer.FromAcct = -1;
  else
    xfer.ToAcct = -1;
  m_placed = Side::None;
}

bool TTransClipboard::PasteTransaction(int acctKind, int acctID, int acctCurrency, QString *reason)
{
  QString why;
  bool saved = false;
  if (!CanPaste(acctKind, acctCurrency)) {
    why = QStringLiteral("复制的记录不能粘贴到这个账户。");
  } else if (PlaceTarget(acctID, why)) {
    m_trans->ID = 0;
    Refusal::Clear();
    saved = m_trans->Save();  // one database transaction: all of the copy or nothing
    if (!saved)
      why = Refusal::Last();  // a value the book refuses says which
  }
  // Whether saved or not, the transfer's pasted side waits for the next account again.
  RestorePlaceholder();
  if (reason)
    *reason = why;
  return saved;
}
