/*
 * Runs the register of an insurance account: its list of entries with typing into the grid, and
 * the overview page of the policy's attributes. Two static tables describe the attribute rows by
 * small functions that read, check and set the policy's fields, and some rows are hidden for
 * social insurance. A grid row passes ValidateGridRow and is then turned by SaveGridRow into the
 * transaction class of its activity. The activity also decides which amount column is open, so
 * ChangeRowType moves the amount along when it changes. Saving certain attributes re-dates the
 * premium plan in the same database transaction.
 */
#include "InsureRegisterFm.h"

#include "BusinessUT.h"
#include "Calculator.h"
#include "DicFill.h"
#include "DicList.h"
#include "GoodsTrans.h"
#include "InsureAcctPlanDlg.h"
#include "InvestAccts.h"
#include "KeyDropDown.h"
#include "OverviewPage.h"
#include "RegisterColumns.h"
#include "TranslList.h"
#include "sdUtils.h"

#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {
// The rows of the policy the register looks for.
enum class TInsureAttr { None, PayYears, BeginDate, EndDate };

constexpr int InsureAcctKind = 13;
// Person types are bits: 7 = 1 + 2 + 4 takes in the family, the institutions and the type of bit
// 2.
constexpr int InsPersonFamily = 1, InsPersonInstitution = 4, InsPersonAll = 7;
constexpr quint16 PayingAcctKinds = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4);
const QString InsureDateFormat = QStringLiteral("yyyy-MM-dd");

// The cast is not checked at run time, so the attribute tables may be used only with an account
// that is a TInsureAcct.
TInsureAcct &PolicyOfAcct(TStdAcct &acct) { return static_cast<TInsureAcct &>(acct); }
bool IsCommercialPolicy(const TStdAcct &acct)
{
  return !TInsureRegisterFm::IsSocialKind(static_cast<const TInsureAcct &>(acct).InsureType);
}
QString InsureTrueFalse(bool on) { return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// The kinds keyed by code + 1: code 0 is a kind, key 0 none.
TKeyStrings InsureKinds()
{
  TKeyStrings kinds;
  TDicList::GetInsureKinds(kinds, 0);
  // The attribute row undoes this shift: it offers InsureType + 1 as its key and stores the key
  // less 1, so code 0 travels as key 1.
  for (TKeyItem &kind : kinds)
    kind.Key += 1;
  return kinds;
}

QDate InsureDateOfText(const QString &text) { return QDate::fromString(text.trimmed(), InsureDateFormat); }

// Reads an amount with or without thousands commas: "12,000.50" is parsed as 12000.50. Empty text
// is a valid zero; other text that is no amount gives false.
bool InsureMoneyOfText(QString text, Money &amount)
{
  text = text.trimmed().remove(u',');
  return text.isEmpty() ? (amount = Money(), true) : Money::TryParse(text, amount);
}

// Builds a row that picks a person for one field of the policy. The field is a pointer to member,
// so one builder serves the institution and the three persons of the policy. The functions capture
// by value because the static table outlives this call.
TAcctAttr InsurePersonAttr(const QString &name, int typeBits, int TInsureAcct::*field)
{
  return {.Name = name,
          .Kind = TAttrKind::Pick,
          .Items = [typeBits] { return PersonChoices(typeBits); },
          .Key = [field](TStdAcct &acct) { return PolicyOfAcct(acct).*field; },
          .Set = [field](TStdAcct &acct, const TAttrValue &value) { PolicyOfAcct(acct).*field = value.Key; }};
}

TAcctAttr InsureCheckAttr(const QString &name, bool TInsureAcct::*field)
{
  return {.Name = name,
          .Kind = TAttrKind::Check,
          .Text = [field](TStdAcct &acct) { return InsureTrueFalse(PolicyOfAcct(acct).*field); },
          .Set = [field](TStdAcct &acct, const TAttrValue &value) { PolicyOfAcct(acct).*field = value.Checked(); }};
}

// Builds the row of the begin or the end date. isEnd tells which stored date the new one is
// compared with.
TAcctAttr InsureDateAttr(TInsureAttr id, const QString &name, QDate TInsureAcct::*field, bool isEnd)
{
  return {.Id = AttrId(id),
          .Name = name,
          .Text = [field](TStdAcct &acct) { return (PolicyOfAcct(acct).*field).toString(InsureDateFormat); },
          .Set = [field](TStdAcct &acct, const TAttrValue &value) { PolicyOfAcct(acct).*field = InsureDateOfText(value.Text); },
          .Check = [isEnd](TStdAcct &acct, const TAttrValue &value) {
            const QDate date = InsureDateOfText(value.Text);
            if (!IsStorableDate(date))
              return QStringLiteral("请输入正确的日期（格式为yyyy-MM-dd）！");
            const TInsureAcct &p = PolicyOfAcct(acct);
            // A new end is held against the stored begin and a new begin against the stored end.
            // With a begin of 2024-01-01, an end of 2023-12-31 is refused, while the same day for
            // both passes.
            const bool reversed = isEnd ? date < p.BeginDate : date > p.EndDate;
            return reversed ? QStringLiteral("生效日期不能大于终止日期！") : QString();
          },
          .Shown = IsCommercialPolicy};
}

const TAcctAttrTable &InsureAttrs()
{
  // Built once, on the first call, and shared by all registers. The functions in it therefore get
  // the account as an argument and must not hold on to one.
  static const TAcctAttrTable table{
      AcctNameAttr(QStringLiteral("账户名称"), {QStringLiteral("账户名称不能为空！"), QStringLiteral("账户名称已经存在！")}),
      {.Name = QStringLiteral("账户说明"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return acct.Description; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Description = value.Text.trimmed(); }},
      {.Name = QStringLiteral("账户币种"), .Text = [](TStdAcct &acct) { return CurrencyName(acct.CurrType); }},
      {.Name = QStringLiteral("账户所有人"),
       .Kind = TAttrKind::Pick,
       .Items = [] { return PersonChoices(InsPersonFamily); },
       .Key = [](TStdAcct &acct) { return acct.Owner; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Owner = value.Key; }},
      InsurePersonAttr(QStringLiteral("保险机构"), InsPersonInstitution, &TInsureAcct::Institution),
      {.Name = QStringLiteral("保险种类"),
       .Kind = TAttrKind::Pick,
       .Items = InsureKinds,
       .Key = [](TStdAcct &acct) { return PolicyOfAcct(acct).InsureType + 1; },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { PolicyOfAcct(acct).InsureType = value.Key - 1; }},
      InsurePersonAttr(QStringLiteral("投保人"), InsPersonAll, &TInsureAcct::InsuredOwner),
      InsurePersonAttr(QStringLiteral("被保险人"), InsPersonAll, &TInsureAcct::Insurer),
      InsurePersonAttr(QStringLiteral("受益人"), InsPersonAll, &TInsureAcct::Beneficiary),
      {.Name = QStringLiteral("投保金额"),
       .Kind = TAttrKind::Currency,
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return PolicyOfAcct(acct).Amount.Format(2, true); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { InsureMoneyOfText(value.Text, PolicyOfAcct(acct).Amount); },
       .Check = [](TStdAcct &, const TAttrValue &value) {
         // Parsed into a local, so a check leaves the policy untouched; Set parses the text again
         // into the policy's own field.
         Money amount;
         return InsureMoneyOfText(value.Text, amount) ? QString() : QStringLiteral("请输入正确的投保金额！");
       },
       .Shown = IsCommercialPolicy},
      [] {
        // The row is built in a function called on the spot, as it needs ReadOnlyFor on top of
        // what InsureCheckAttr gives.
        TAcctAttr row = InsureCheckAttr(QStringLiteral("终生有效"), &TInsureAcct::IsForLife);
        // Social insurance lasts as the law says.
        row.ReadOnlyFor = [](const TStdAcct &acct) { return !IsCommercialPolicy(acct); };
        return row;
      }(),
      InsureCheckAttr(QStringLiteral("作为资产进行统计"), &TInsureAcct::AsSave),
      {.Id = AttrId(TInsureAttr::PayYears),
       .Name = QStringLiteral("缴费年限"),
       .Tag = 1,
       .Text = [](TStdAcct &acct) { return QString::number(PolicyOfAcct(acct).Years); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { PolicyOfAcct(acct).Years = value.Text.trimmed().toInt(); },
       .Check = [](TStdAcct &, const TAttrValue &value) {
         // toInt answers 0 for unreadable text too; ok tells that apart from a typed 0, which is
         // allowed.
         bool ok = false;
         const int years = value.Text.trimmed().toInt(&ok);
         return ok && years >= 0 && years <= 100 ? QString() : QStringLiteral("请输入正确的缴费年限！");
       },
       .Shown = IsCommercialPolicy},
      {.Name = QStringLiteral("是否终止"),
       .Kind = TAttrKind::Check,
       .Text = [](TStdAcct &acct) { return InsureTrueFalse(acct.IsFinished()); },
       .Set = [](TStdAcct &acct, const TAttrValue &value) { acct.Finished = value.Checked(); },
       .Shown = IsCommercialPolicy},
      InsureDateAttr(TInsureAttr::BeginDate, QStringLiteral("生效日期"), &TInsureAcct::BeginDate, false),
      InsureDateAttr(TInsureAttr::EndDate, QStringLiteral("终止日期"), &TInsureAcct::EndDate, true),
  };
  return table;
}

// These rows have no Set: they show figures that come from the entries and are not typed in.
const TAcctAttrTable &InsureState()
{
  static const TAcctAttrTable table{
      {.Name = QStringLiteral("最后交易日期"), .Text = [](TStdAcct &acct) { return DateTimeToCnStr(acct.LastTransDate()); }},
      {.Name = QStringLiteral("余额"),
       .Kind = TAttrKind::Currency,
       .Text = [](TStdAcct &acct) { return acct.Balance().Format(2, true); }},
  };
  return table;
}

// Also names 49 and 50, which a row can show although the cell's own menu offers only 46, 47 and
// 48. Other types give an empty text.
QString InsureTypeName(int type)
{
  switch (type) {
  case 46: return QStringLiteral("缴纳保费");
  case 47: return QStringLiteral("退保");
  case 48: return QStringLiteral("保费返还");
  case 49: return QStringLiteral("价值增加");
  case 50: return QStringLiteral("价值减少");
  default: return QString();
  }
}
}  // namespace

TInsureRegisterFm::TInsureRegisterFm(QWidget *parent) : TDealFm(parent)
{
  setWindowTitle(QStringLiteral("保险账户明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::InsurePay, pages, [this] { NewTransactionOfType(TTT_InsurePayFee); }, 0);
  AddCommand(TRegCmd::InsureGet, pages, [this] { NewTransactionOfType(TTT_InsureGetFee); }, 1);
  // The button gets no action of its own; its activities come from the menu attached next.
  QToolButton *other = AddCommand(TRegCmd::OtherActs, pages, {}, 2);
  OtherMenu = AddTypeMenu(other, {{QStringLiteral("退保"), TTT_InsureOver},
                                  {QStringLiteral("价值增加"), TTT_InsureBalaIn},
                                  {QStringLiteral("价值减少"), TTT_InsureBalaOut}});
  // Kept so that LoadTransactionsPage can switch the two value changes on and off.
  actBalaIn = TypeItem(OtherMenu, TTT_InsureBalaIn);
  actBalaOut = TypeItem(OtherMenu, TTT_InsureBalaOut);
  GridPersonTypes = 7;

  QList<QPair<int, QString>> actions;
  // This is the order of the menu, not of the codes: premium, benefit, surrender.
  for (const int type : {46, 48, 47})
    actions.append({type, InsureTypeName(type)});
  SetCellActions(actions);

  AcctTypeLabel();
  Overview->SetAttrTables(InsureAttrs(), InsureState());
  Overview->pnlDetail->hide();
  OfferNewAccountOfKind(InsureAcctKind);
  // Kept like the action below it, so that LoadAttributesPage can hide both; otherwise the menu of
  // a social policy would keep a stray separator.
  actPlanSep = Overview->AttrMenu->addSeparator();
  actPlan = Overview->AttrMenu->addAction(QStringLiteral("保险缴费计划"), this, [this] { ShowPlanDlg(); });
}

// Null when there is no account and when it is of another class, so callers test the result before
// using it.
TInsureAcct *TInsureRegisterFm::Policy() const { return dynamic_cast<TInsureAcct *>(Account()); }

QVector<TRegCol> TInsureRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::TransType, C::Inc, C::Decr, C::CAcct, C::Bala, C::Description, C::PersonID, C::FIID,
          C::ID,        C::XX};
}

// The footer's two total fields serve other figures here: the first heads the premiums paid and
// the second the benefits received. UpdateFooterTotals fills them to match.
QString TInsureRegisterFm::TotalCaption(TRegTotal total) const
{
  switch (total) {
  case TRegTotal::Difference: return QStringLiteral("本期缴费总额");
  case TRegTotal::Balance: return QStringLiteral("本期领取总额");
  default: return QString();
  }
}

TRegColumnTable TInsureRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  // An amount of nothing shows empty.
  const auto amount = [](const QVariant &v) {
    const Money m = v.value<Money>();
    return m.IsZero() ? QString() : m.Format(2, true);
  };
  // The activity: the type's name shown, its digits and button choosing another one.
  return {{.Id = C::TransType,
           .Show = TRegColShow::Activity,
           .Width = 100,
           .CellButton = true,
           .ChoosesType = true,
           .DisplayText = [](const QVariant &type) { return InsureTypeName(type.toInt()); }},
          {.Id = C::Inc, .Caption = QStringLiteral("缴费金额"), .Width = 110, .DisplayText = amount},
          {.Id = C::Decr, .Width = 110, .DisplayText = amount},
          {.Id = C::CAcct,
           .Width = 120,
           .DisplayText = [](const QVariant &key) { return key.toInt() > 0 ? TStdAcct::GetAcctName(key.toInt()) : QString(); }},
          {.Id = C::Description, .Show = TRegColShow::ListOnly}};
}

void TInsureRegisterFm::OpenGridQuery()
{
  OpenListWithBalance(TRegisterList::Insure, 0, TTranslList::SQL_InsureList);
}

void TInsureRegisterFm::LoadTransactionsPage()
{
  TDealFm::LoadTransactionsPage();
  // The value of a policy can be raised or lowered by hand only when it counts as an asset. Asked
  // on each load of the page, since AsSave can be changed on the overview page; without a policy
  // both items are off.
  const bool asset = Policy() && Policy()->AsSave;
  actBalaIn->setEnabled(asset);
  actBalaOut->setEnabled(asset);
}

void TInsureRegisterFm::UpdateFooterTotals()
{
  // The base class goes first, because the lines below replace its contents of the two total
  // fields.
  TDealFm::UpdateFooterTotals();
  EditInc->hide();
  EditEXp->hide();
  // Both totals are shown as amounts, without sign.
  editsum->setText(RunningBalance().InTotal.Format(2, true));
  editBaba->setText(RunningBalance().OutTotal.Format(2, true));
  ShowAcctType(QStringLiteral("保险"));
}

int TInsureRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  return FillAccountsOfKinds(1 << InsureAcctKind, list);
}

void TInsureRegisterFm::AddByDialog() { NewTransactionOfType(TTT_InsurePayFee); }

// ---- grid entry --------------------------------------------------------------------------

bool TInsureRegisterFm::CanEditCell(int transType, TRegCol column) const
{
  // A row without an activity is open in every column. ChangeRowType depends on this while it
  // moves an amount.
  if (transType <= 0)
    return true;
  // Premiums (46) go into Inc, surrenders and benefits (47, 48) into Decr. Types 49 and 50 match
  // neither test, so both amounts of such a row are locked.
  if (column == TRegCol::Inc)
    return transType == 46;
  if (column == TRegCol::Decr)
    return transType == 47 || transType == 48;
  return true;
}

void TInsureRegisterFm::CellActionClick(QAction *item)
{
  if (item)
    ChangeRowType(item->data().toInt());
}

// Gives the current row another activity and takes its amount along. Nothing happens without a
// current row, for a type outside 46 to 48, in a list that is not editable, or when the row
// already has that type.
void TInsureRegisterFm::ChangeRowType(int type)
{
  const int row = DBGrid->currentIndex().row();
  if (row < 0 || type < 46 || type > 48 || !GridDBQuery->Editable())
    return;
  const int typeColumn = GridDBQuery->TypeColumn;
  if (typeColumn < 0 || GridDBQuery->ValueAt(row, typeColumn).toInt() == type)
    return;
  const int inc = GridDBQuery->Col(TRegCol::Inc), decr = GridDBQuery->Col(TRegCol::Decr);
  const Money premium = GetColumnValue(row, TRegCol::Inc).value<Money>();
  const Money benefit = GetColumnValue(row, TRegCol::Decr).value<Money>();
  // While the row has no activity both amount columns take a value; the new activity
  // then locks the one it does not use.
  const int into = type == 46 ? inc : decr, away = type == 46 ? decr : inc;
  // The amount in the column being left wins if it is above zero; otherwise the one already in the
  // target column stays. A premium of 500 turned into type 48 moves to Decr and empties Inc. Going
  // from 47 to 48 with a benefit of 300, the premium is zero, so 300 is written back where it was.
  const Money moved = type == 46 ? (benefit.Raw() > 0 ? benefit : premium) : (premium.Raw() > 0 ? premium : benefit);
  // Takes the activity away first, since the old one would still lock the column the amount moves
  // into. The new type is set last, once both amounts are in place.
  GridDBQuery->setData(GridDBQuery->index(row, typeColumn), -1);
  GridDBQuery->setData(GridDBQuery->index(row, away), QVariant());
  GridDBQuery->setData(GridDBQuery->index(row, into), moved.IsZero() ? QVariant() : QVariant::fromValue(moved));
  GridDBQuery->setData(GridDBQuery->index(row, typeColumn), type);
  DBGrid->viewport()->update();
}

void TInsureRegisterFm::PrepareCAcctList(int currentAcct, TKeyListModel &list)
{
  LoadAcctDropDown(PayingAcctKinds, list, 3, {}, currentAcct);
}

// Wants an activity and an amount above zero in the column which that activity uses. The first
// failure ends the check with its reason.
bool TInsureRegisterFm::ValidateGridRow(const TGridRowEdit &edit, QString &reason)
{
  const int type = ValueOf(edit, TRegCol::TransType).toInt();
  if (type <= 0) {
    reason = QStringLiteral("请选择交易活动！");
    return false;
  }
  if (type == 46 && AmountOf(edit, TRegCol::Inc).Raw() <= 0) {
    reason = QStringLiteral("请输入正确的交费金额！");
    return false;
  }
  if ((type == 47 || type == 48) && AmountOf(edit, TRegCol::Decr).Raw() <= 0) {
    reason = QStringLiteral("请输入正确的领取金额！");
    return false;
  }
  // The reason is also the verdict: an empty text means neither amount is too large and the row
  // passes.
  reason = TooLargeAmountReason({AmountOf(edit, TRegCol::Inc), AmountOf(edit, TRegCol::Decr)});
  return reason.isEmpty();
}

// Writes the row as a transaction and returns its id, or -1 when it was not written. On success,
// amount tells the caller how far the row changes the policy's value.
qint64 TInsureRegisterFm::SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason)
{
  const int type = ValueOf(edit, TRegCol::TransType).toInt();
  // The surrender and benefit classes are held as a TInsurePayFee too, so the filling and saving
  // below is the same for all three activities.
  std::unique_ptr<TInsurePayFee> trans;
  if (type == 46)
    trans = std::make_unique<TInsurePayFee>(StoreBook);
  else if (type == 47)
    trans = std::make_unique<TInsureOver>(StoreBook);
  else if (type == 48)
    trans = std::make_unique<TInsureGetFee>(StoreBook);
  else
    return -1;
  // A new row has no stored key yet and goes on with 0, which skips the loading below.
  const int id = edit.IsNew ? 0 : edit.Key.toInt();
  // A row that keeps its activity keeps what the grid does not show (a premium that
  // leaves the policy's value alone); one that changes it is written afresh.
  std::unique_ptr<TStdTransaction> stored = id > 0 ? TStdTransaction::LoadTransaction(id, StoreBook) : nullptr;
  if (id > 0 && !stored) {
    reason = RowGoneReason();
    return -1;
  }
  // Load runs only if the stored activity equals the chosen one. When a row goes from 46 to 48,
  // trans starts without the stored details.
  if (stored && stored->TransType() == type && !trans->Load(id)) {
    reason = RowGoneReason();
    return -1;
  }
  // Needed where Load was skipped: a row with a changed activity still keeps its stored id.
  trans->ID = id;
  FillRowCommon(edit, *trans);
  trans->InsureAcct = AcctID();
  trans->CashAcct = qMax(0, ValueOf(edit, TRegCol::CAcct).toInt());
  // Takes the same column that CanEditCell leaves open for the activity.
  trans->SetAmount(type == 46 ? AmountOf(edit, TRegCol::Inc) : AmountOf(edit, TRegCol::Decr));
  if (!SaveRowTransaction(*trans, reason, QStringLiteral("这条记录没有记入账本（写入失败），输入的内容仍保留在这一行。")))
    return -1;
  // What the policy's own value changed by.
  amount = trans->NoSaving ? Money() : trans->Amount;
  // Read from the transaction after the save, because the local id is still 0 for a new row.
  return trans->ID;
}

// ---- overview page -----------------------------------------------------------------------

void TInsureRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  TInsureAcct *policy = Policy();
  if (!policy)
    return;
  Overview->FillAttrs(*policy);
  // Social insurance has no premium plan, so its menu entry goes together with the separator;
  // ShowPlanDlg turns such a policy down as well.
  const bool commercial = !IsSocialKind(policy->InsureType);
  actPlanSep->setVisible(commercial);
  actPlan->setVisible(commercial);
}

void TInsureRegisterFm::LayoutDetailPanel()
{
  TDealFm::LayoutDetailPanel();
  // Hidden again after the base class has laid out the page, to keep the state the constructor
  // set.
  Overview->pnlDetail->hide();
}

bool TInsureRegisterFm::ValidateAttrRow(int) { return ValidateAttrTable(); }

bool TInsureRegisterFm::SaveAttrRow(int row, QString &reason)
{
  TInsureAcct *policy = Policy();
  // Without a policy there is no plan to re-date, so only the attribute table is saved.
  if (!policy)
    return SaveAttrTable(reason);
  const TInsureAttr id = InsureAttrs().IdAt<TInsureAttr>(*Overview->AttrGrid, row);
  // A new payment period or begin date shifts the plan's dates. Other rows, the end date among
  // them, leave the plan alone.
  const bool redate = id == TInsureAttr::PayYears || id == TInsureAttr::BeginDate;
  TKvQuery q;
  // The policy and its re-dated plan are written together.
  const bool saved = WriteInTransaction(q, false, [&] {
    // The plan is re-dated only after the attributes were saved, so it works with the new values.
    // A failure of either part makes the whole step fail.
    return SaveAttrTable(reason) && (!redate || policy->SavePremiumPlan({}, true));
  });
  // A reason given by SaveAttrTable stands; this text fills in only when the failure left none.
  if (!saved && reason.isEmpty())
    reason = QStringLiteral("缴费计划没有随之改期，账户属性没有保存（写入失败），修改的内容仍保留。");
  return saved;
}

// Opens the premium plan of a commercial policy and answers true only when a plan was saved. The
// register is read again just in that case; a cancelled dialog leaves it as it is.
bool TInsureRegisterFm::ShowPlanDlg()
{
  TInsureAcct *policy = Policy();
  if (!policy || IsSocialKind(policy->InsureType))
    return false;
  if (!ShowInsureAcctPlanDlg(policy))
    return false;
  RefreshData();
  return true;
}
