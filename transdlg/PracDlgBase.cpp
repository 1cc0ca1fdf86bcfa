/*
 * Holds what the goods purchase, sale and stock-taking forms share: accounts, price, quantity, the
 * derived amount, validation and saving. Editing price or quantity sets AmountsDirty through
 * WatchFigure, leaving the field recalculates the amount, and DerivedCurrent refuses while the
 * flag is still set. The derived classes lay out the rows and translate their entry types through
 * virtual methods. When a picker exists, SaveModel stores the item and the entry together.
 */
#include "PracDlgBase.h"

#include "BusinessUT.h"
#include "DatetimePicker.h"
#include "DialogFields.h"
#include "DicFill.h"
#include "GoodsTrans.h"
#include "NewItems.h"
#include "PracItemPicker.h"
#include "TransBase.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QLineEdit>

namespace TransDlg {

using namespace DialogFields;

namespace {
// The type given to an account that is added from the goods account list.
constexpr int GoodsKind = 11;
constexpr char QuantityFormat[] = "0";
}  // namespace

// The kind decides which inputs exist. A stock-taking gets no money account and no amount, and a
// sale gets no picker. The methods below test the pointers SelAcct, edAmount and m_picker, so a
// change here affects them too.
TPracDlgBase::TPracDlgBase(TKind kind, QWidget *parent)
  : TTransDlgFm(parent)
  , m_kind(kind)
{
  SelPracAcct = KeyDropDown(RzPanel1, "SelPracAcct");
  SelPracAcct->AllowNone = false;
  SelPracAcct->OnAddNew = [this](QObject *, int &newId, bool &) {
    newId = TNewItems(nullptr).NewAccountOfTypeIntoList(SelPracAcct->Items(), GoodsKind, 0, false);
  };
  EdPrice = AmountEdit(RzPanel1, "EdPrice");
  EdPrice->setMaxLength(12);
  edQuantity = AmountEdit(RzPanel1, "edQuantity", QString::fromLatin1(QuantityFormat));
  edQuantity->SetIntegersOnly(true);
  edQuantity->setMaxLength(8);
  if (kind != TKind::Check) {
    SelAcct = KeyDropDown(RzPanel1, "SelAcct");
    SelAcct->AllowNone = true;
    SelAcct->OnAddNew = NewAccountInto(SelAcct->Items(), CashAndBankGroup);
    edAmount = AmountEdit(RzPanel1, "edAmount");
    edAmount->setMaxLength(12);
    WatchFigure(EdPrice, m_lastPrice);
    WatchFigure(edQuantity, m_lastQuantity);
    for (TKVCalcuEdit *edit : {EdPrice, edQuantity})
      connect(edit, &QLineEdit::editingFinished, this, [this] { EdPriceExit(); });
  }
  // This has to follow the creation of the edits, because the declarations take their pointers.
  DeclareFigures();
  if (kind != TKind::Sell) {
    m_picker = std::make_unique<TPracItemPicker>(RzPanel1);
    connect(m_picker->SelObjectClass, &QComboBox::activated, this, [this] { m_picker->KindPicked(); });
    connect(m_picker->SelObject, &QComboBox::activated, this, [this] { ItemPicked(m_picker->SelectedItemID()); });
  }
  setMinimumWidth(480);
}

TPracDlgBase::~TPracDlgBase() = default;

void TPracDlgBase::AddHeading(const QString &text)
{
  auto *heading = new QLabel(text, RzPanel1);
  QFont f = heading->font();
  f.setBold(true);
  heading->setFont(f);
  // rowCount() gives the index after the last row, so the heading is appended below and spans both
  // columns.
  InputLayout()->addWidget(heading, InputLayout()->rowCount(), 0, 1, 2);
}

void TPracDlgBase::AddHintRow(const QString &text)
{
  auto *box = new QWidget(RzPanel1);
  auto *layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  AddHint(layout, text);
  InputLayout()->addWidget(box, InputLayout()->rowCount(), 0, 1, 2);
}

// Moves the date label and its editor to the current end of the layout. removeWidget only detaches
// them from the layout, so the same widgets can be added again.
void TPracDlgBase::MoveDateRowHere()
{
  InputLayout()->removeWidget(lbdate);
  InputLayout()->removeWidget(edTransDate);
  AddInputRow(lbdate, edTransDate);
}

// The connected lambda keeps a reference to last after this method returns, so last must live as
// long as the dialog. Typing 5 over 0 sets the flag, while rewriting 5 as 5.00 does not.
void TPracDlgBase::WatchFigure(TKVCalcuEdit *edit, double &last)
{
  // Only a change of the value counts: the display format rewriting the text as the
  // field is left changes nothing.
  connect(edit, &QLineEdit::textChanged, this, [this, edit, &last] {
    const double now = edit->Value();
    if (now != last)
      AmountsDirty = true;
    last = now;
  });
}

void TPracDlgBase::LoadLists(const TStdTransaction *trans)
{
  // A stored entry passes its own goods account along, and a new one passes 0.
  LoadAcctDropDown(PracAcctKinds, SelPracAcct->Items(), 3, {}, trans ? GoodsAcctOf(*trans) : 0);
  if (SelAcct)
    LoadAcctDropDown(IncExpAcctKinds, SelAcct->Items(), 3, {}, trans ? MoneyAcctOf(*trans) : 0);
  if (m_picker)
    m_picker->LoadLists();
}

void TPracDlgBase::ResetForNew()
{
  TTransDlgFm::ResetForNew();
  if (Transaction)
    Transaction->Clear();
  SelPracAcct->SetKey(AcctID);
  if (SelAcct)
    SelAcct->SetKey(0);
  if (m_picker) {
    m_picker->SelectKind(0);
    // QComboBox emits activated only for a choice by the user, so after a selection by code
    // KindPicked is called directly.
    m_picker->KindPicked();
    m_picker->SelectItem(-1);
  }
  ShowFigures(nullptr);
}

void TPracDlgBase::ShowFigures(TStdTransaction *trans)
{
  if (trans)
    ShowFields(*trans);
  else
    ClearFields();
  // Filling the fields fires textChanged and can set the flag, so it is cleared last. A stored
  // entry with price 10, quantity 3 and amount 25 thus keeps its 25.
  AmountsDirty = false;
}

void TPracDlgBase::ItemPicked(int itemID)
{
  EdPrice->SetValue(ItemValue(itemID).ToDouble());
  // Setting the price by code does not emit editingFinished, so the amount is recalculated here.
  if (edAmount)
    RecalcAmounts();
}

void TPracDlgBase::RecalcAmounts()
{
  if (!edAmount)
    return;
  try {
    // Half a cent is rounded up: a product of 3.705 becomes 3.71.
    const Money product = TypedPrice().Mul(AmountOf(*edQuantity)).Rounded(2, RoundMode::HalfUp);
    if (product >= Money())
      edAmount->SetValue(product.ToDouble());
  } catch (const EMoneyOverflow &) {
    return;  // the amount stays as it is; the next change tries again
  }
  // An overflow returns before this line, so a flag that was set stays set and DerivedCurrent
  // refuses.
  AmountsDirty = false;
}

void TPracDlgBase::EdPriceExit()
{
  // Without a changed price or quantity, an amount typed by hand is left alone.
  if (AmountsDirty)
    RecalcAmounts();
}

Money TPracDlgBase::TypedPrice() const { return AmountOf(*EdPrice); }

bool TPracDlgBase::ValidateInput()
{
  if (!TTransDlgFm::ValidateInput())
    return false;
  const int goods = SelPracAcct->Key();
  if (goods <= 0)
    return Refuse(QStringLiteral("请选择一个家庭物品账户"), SelPracAcct);
  if (SelAcct && SelAcct->Key() > 0) {
    const int own = AcctCurrency(goods, false), other = AcctCurrency(SelAcct->Key(), false);
    // Accounts are refused only when both currencies are known and differ; a currency of zero or
    // below counts as unknown.
    if (own > 0 && other > 0 && own != other)
      return Refuse(QStringLiteral("账户的币种不一样，不能保存"), SelAcct);
  }
  return CheckItem() && CheckFields();
}

bool TPracDlgBase::CheckItem()
{
  QWidget *field = nullptr;
  const QString why = m_picker ? m_picker->Refusal(&field) : QString();
  // An empty text from the picker means the item is acceptable. Without a picker this passes,
  // which is why the sale form overrides it.
  return why.isEmpty() || Refuse(why, field);
}

// Price, count, then the amount that follows them. A purchase or sale keeps the price
// as typed; a stock-taking shows the item's value and stores the count found.
void TPracDlgBase::DeclareFigures()
{
  const bool check = m_kind == TKind::Check;
  // In a stock-taking the price has no setter, because it belongs to the item and reaches it
  // through MakeItem. Naming std::function gives both branches of each conditional a common type.
  DeclareField({.Edit = EdPrice, .Empty = "请输入价格", .Refused = "价格不能为零和负数", .AsTyped = true,
                .Get = check ? std::function<double(TStdTransaction &)>([](TStdTransaction &t) {
                  return ItemValue(dynamic_cast<const TPracInOut &>(t).TransObjectID).ToDouble();
                })
                             : [](TStdTransaction &t) { return t.Price; },
                .Set = check ? nullptr
                             : std::function<void(TStdTransaction &, const TFieldValue &)>(
                                 [](TStdTransaction &t, const TFieldValue &v) { t.Price = v.Amount.ToDouble(); })});
  if (check) {
    DeclareField({.Edit = edQuantity, .Kind = TFieldKind::Quantity, .Empty = "请输入实际数量",
                  .Refused = "实际数量不能为负数", .Rule = TFieldRule::NotNegative, .AsTyped = true,
                  .Get = MoneyOf(&TPracInOut::GetAmount), .Set = MoneyInto(&TPracInOut::SetAmount)});
    return;
  }
  DeclareField({.Edit = edQuantity, .Kind = TFieldKind::Quantity, .Empty = "请输入数量", .Refused = "数量不能为零和负数",
                .AsTyped = true, .Get = MoneyOf(&TPracAssetBuy::GetQuantity),
                .Set = MoneyInto(&TPracAssetBuy::SetQuantity)});
  DeclareField({.Edit = edAmount, .Empty = NoAmountText, .Refused = "金额不能为零和负数", .AsTyped = true,
                .Derived = true, .Get = MoneyOf(&TPracAssetBuy::GetMoney), .Set = MoneyInto(&TPracAssetBuy::SetMoney)});
}

bool TPracDlgBase::DerivedCurrent()
{
  // The check can come while the cursor is still in a field, before editingFinished, so a pending
  // recalculation is done first.
  EdPriceExit();
  if (AmountsDirty)
    return Refuse(QString::fromUtf8(RecalcFailedText), EdPrice);
  return true;
}

bool TPracDlgBase::SaveModel(TStdTransaction &trans)
{
  // A sale refers to an existing item, so only the entry has to be saved.
  if (!m_picker)
    return trans.Save();
  int itemID = 0;
  {
    // Item and entry are written within one database transaction, and Commit is reached only when
    // both have succeeded.
    TDbTransaction work(trans.Query().Connection());
    if (!work.Begun())
      return false;
    const int currency = AcctCurrency(SelPracAcct->Key(), true);
    // The last argument is true only for a new purchase; an edited purchase and a stock-taking
    // pass false.
    itemID = m_picker->MakeItem(currency, TypedPrice(), m_kind == TKind::Buy && TransID < 1);
    if (itemID <= 0)
      return false;
    // The entry must have its item ID before Save. For a stock-taking, PutItem also fills in the
    // account and the count.
    PutItem(trans, itemID);
    if (!trans.Save() || !work.Commit())
      return false;
  }
  // The picker shows the item only after the commit, so a failed save does not change its
  // selection here.
  m_picker->ShowItem(itemID);
  return true;
}

}  // namespace TransDlg
