/*
 * Runs the register of the money accounts: a grid of transactions that can be edited in place, a
 * footer, and an overview page with a pie of the month. In the grid, the category and description
 * cells open pick lists that write their choice into the row; an edited row is checked by
 * ValidateGridRow and then stored by SaveGridRow as an income or expense. The category decides
 * which of the two it is, and the sign of the stored amount follows from that. Overview edits are
 * checked and saved as a whole table, not row by row.
 */
#include "CashRegisterFm.h"

#include "Calculator.h"
#include "CashTrans.h"
#include "Category.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "IncExpCaption.h"
#include "KeyDropDown.h"
#include "MainCtrl.h"
#include "MoneyAttrs.h"
#include "MonthPiePanel.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "TranslList.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include "WindowClasses.h"

namespace {
const QString RowRefused = QStringLiteral("请输入收支项目和正确的收支金额！");
}  // namespace

TCashRegisterFm::TCashRegisterFm(QWidget *parent) : TDealFm(parent)
{
  setWindowTitle(QStringLiteral("资金账目"));
  // The money registers' own buttons come first; the base's "新添" is theirs "新添收支".
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::AddIncExp, pages, [this] { NewTransactionOfType(1); }, 0);
  QToolButton *other = AddCommand(TRegCmd::OtherActs, pages, {}, 1);
  SetCommandPages(TRegCmd::Add, {});
  GridPersonTypes = 1 | 2;  // family members and other contacts
  OtherMenu = AddTypeMenu(other, {{QStringLiteral("转账"), 4},
                                  {QStringLiteral("对账"), 7},
                                  {QStringLiteral("分拆收支"), 3},
                                  {QStringLiteral("货币兑换"), 6}});

  // Footer of the money registers.
  pnlFooter->show();
  lblAcctType = AcctTypeLabel();

  // Overview page: the money accounts' attribute rows, no balance detail, this month's pie.
  Overview->SetAttrTables(MoneyAttrs::Attrs(), MoneyAttrs::State());
  Overview->pnlDetail->hide();
  pnlPie = new TMonthPiePanel;
  Overview->AddPanel(pnlPie, 320);
  // The controller is looked up when the pie is clicked, not when the form is built, and nothing
  // happens while there is none.
  pnlPie->ShowDetails = [] {
    if (Controller())
      Controller()->ShowChild(QString::fromLatin1(WindowClass::RptYearIncExp), 0, false, 1);
  };
  Overview->AttrMenu->clear();
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [] {
    if (Controller())
      TNewItems(Controller()).NewAccountForNeeds(6, true);
  });
  Overview->StateMenu->addAction(QStringLiteral("对账"), this, [this] { NewTransactionOfType(7); });
  // A double click opens the category list only when the grid is editable and this very cell is
  // too, so rows that must be changed by dialog are left alone.
  connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
    if (GridDBQuery->Editable() && index.column() == GridDBQuery->CategoryColumn
        && (GridDBQuery->flags(index) & Qt::ItemIsEditable))
      DBGrid->PressCellButton(index);
  });
  BuildChangeTypeMenu();
}

void TCashRegisterFm::BuildChangeTypeMenu()
{
  // "活动类型改为": the types a money account can carry, in three groups (0 a separator).
  TKeyStrings types;
  // The names come from the book's own list, so the menu shows the same words as the book; the
  // numbers below only choose the types and their order.
  LoadCashTransTypes(types);
  const auto nameOf = [&types](int type) {
    for (const TKeyItem &item : types)
      if (item.Key == type)
        return item.Text;
    return QString();
  };
  ChangeTypeMenu = new QMenu(QStringLiteral("活动类型改为"), GridMenu);
  const QList<QPair<QString, QList<int>>> groups{
      {QStringLiteral("资金"), {0, 1, 2, 3, 4, 6, 7, -1, 8, 9, 10}},
      {QStringLiteral("证券"), {13, 14, 16, 17, 18, 19, -1, 22, 23, 24, 25, 26, -1, 29, 30, 31, 32, -1, 52}},
      {QStringLiteral("其它"), {33, 34, 35, 36, 37, 38, -1, 39, 40, -1, 42, 43, -1, 46, 47, 48}}};
  for (const auto &[caption, list] : groups) {
    QMenu *group = ChangeTypeMenu->addMenu(caption);
    for (int type : list) {
      // A negative entry makes the separator. The 0 that opens the first group is a type like the
      // others and is looked up by name.
      if (type < 0) {
        group->addSeparator();
        continue;
      }
      const QString name = nameOf(type);
      if (name.isEmpty())
        continue;  // a type the book does not list
      group->addAction(name, this, [this, type] { ChangeTransType(type); });
    }
  }
  GridMenu->addMenu(ChangeTypeMenu);
  GridMenu->addSeparator();
  // Decided each time the menu opens, because the current row changes in between. A row without a
  // positive key, such as one not yet saved, has no transaction to change.
  connect(GridMenu, &QMenu::aboutToShow, this, [this] {
    const int row = DBGrid->currentIndex().row();
    ChangeTypeMenu->setEnabled(row >= 0 && GridDBQuery->KeyOf(row).toLongLong() > 0);
  });
}

// Opens the current row's transaction as another type and answers what EditTransactionAs does. The
// answer is -1 when no saved row is current or the pending edits could not be settled.
int TCashRegisterFm::ChangeTransType(int type)
{
  const int row = DBGrid->currentIndex().row();
  // The id is read before CheckPendingEdits, so the transaction chosen is the one edited even if
  // settling the edits moves the current row.
  const qint64 id = row >= 0 ? GridDBQuery->KeyOf(row).toLongLong() : 0;
  if (id <= 0 || !CheckPendingEdits())
    return -1;
  return EditTransactionAs(int(id), type);
}

// True means the click was handled here; cells of other columns go to the base.
bool TCashRegisterFm::CellButtonClick(const QModelIndex &cell, QChar search)
{
  if (cell.column() == GridDBQuery->CategoryColumn) {
    PickCategory(cell.row(), search);
    return true;
  }
  if (cell.column() == GridDBQuery->Col(TRegCol::Description)) {
    PickDescription(cell.row(), search);
    return true;
  }
  return TDealFm::CellButtonClick(cell, search);
}

void TCashRegisterFm::PickCategory(int row, QChar search)
{
  TKVTreeCloumDropDownList list;
  // A new row offers the visible categories; a saved one also its own hidden one.
  const bool saved = !GridDBQuery->IsNewRow(row);
  LoadCategoryColDropDown(list.Items(), saved);
  const QModelIndex cell = GridDBQuery->index(row, GridDBQuery->CategoryColumn);
  const int old = GridDBQuery->ValueAt(row, GridDBQuery->CategoryColumn).toInt();
  if (saved)
    RemoveHiddenCategories(list.Items(), old);
  // The handler holds list by reference, which works because it is a local that outlives the
  // drop-down call below.
  list.OnAddNew = [&list](QObject *, int &newId, bool &show) {
    show = TNewItems::AddCategoryToColumnList(QString(), newId, list.Items());
  };
  int key = old;
  QString text;
  // Closing the list, picking the same category again or picking an entry without a positive key
  // leaves the row untouched, so no edit is started for nothing.
  if (!list.DropDownAt(DBGrid->viewport(), DBGrid->visualRect(cell), key, text, search) || key == old || key <= 0)
    return;
  // The row's type follows the category: an income category makes an income row.
  if (GridDBQuery->setData(cell, key) && GridDBQuery->TypeColumn >= 0)
    GridDBQuery->setData(GridDBQuery->index(row, GridDBQuery->TypeColumn), list.TransTypeOfKey(key));
}

void TCashRegisterFm::PickDescription(int row, QChar search)
{
  const int column = GridDBQuery->Col(TRegCol::Description);
  TKVTreeCloumDropDownList list;
  // Allows the "<无>" choice, which comes back as key 0. That is why the test below drops only
  // negative keys, unlike the one in PickCategory.
  list.AllowNone = true;
  TKeyStrings texts;
  LoadMemoTemplates(texts);
  for (const TKeyItem &item : texts)
    list.PutItem(item.Text, item.Key);
  list.OnAddNew = [&list](QObject *, int &newId, bool &show) {
    show = TransDlg::IncExpCaptions::AddIncExpCaption(newId, list.Items());
  };
  // No stored text is chosen at first; "<无>" empties the description.
  int key = -1;
  QString text;
  const QModelIndex cell = GridDBQuery->index(row, column);
  if (!list.DropDownAt(DBGrid->viewport(), DBGrid->visualRect(cell), key, text, search) || key < 0)
    return;
  const QString chosen = key == 0 ? QString() : DicDisplayText(list.Items().Item(list.Items().IndexOfKey(key)).Text);
  // Compared without outer blanks, so that picking the text the row already shows does not count
  // as an edit.
  const QString current = GridDBQuery->ValueAt(row, column).toString().trimmed();
  if (chosen != current)
    GridDBQuery->setData(cell, chosen.isEmpty() ? QVariant() : QVariant(chosen));
  // The open editor shows what the row now holds.
  if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget()); editor && DBGrid->isAncestorOf(editor))
    editor->setText(chosen);
}

// Answers the column Tab should go to, or -1 when this rule does not apply. A row of type 1 goes
// to the income column and one of type 2 to the expense column; other types get -1.
int TCashRegisterFm::TabColumn(const QModelIndex &cell)
{
  // From the category to the amount of the row's side, when the category stands before both.
  const TRegisterGridModel *m = GridDBQuery;
  if (cell.column() != m->CategoryColumn || m->IncColumn < 0 || m->ExpColumn < 0)
    return -1;
  const QHeaderView *header = DBGrid->horizontalHeader();
  // Positions on screen are compared, not model columns, because header sections can be moved. If
  // either amount stands before the category, the jump would go backwards and is not made.
  const int at = header->visualIndex(cell.column());
  if (at > header->visualIndex(m->IncColumn) || at > header->visualIndex(m->ExpColumn))
    return -1;
  const int type = m->ValueAt(cell.row(), m->TypeColumn).toInt();
  return type == 1 ? m->IncColumn : type == 2 ? m->ExpColumn : -1;
}

QVector<TRegCol> TCashRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryID, C::Inc, C::Exp, C::ID, C::Description, C::PersonID, C::Bala,
          C::TransType, C::XX, C::FIID, C::CategoryName};
}

QString TCashRegisterFm::TotalCaption(TRegTotal total) const
{
  switch (total) {
  case TRegTotal::In: return QStringLiteral("流入合计");
  case TRegTotal::Out: return QStringLiteral("流出合计");
  default: return TDealFm::TotalCaption(total);
  }
}

void TCashRegisterFm::OpenGridQuery()
{
  // Without an account the currency is 0, and the list is still opened with it.
  const int currency = Account() ? Account()->CurrType : 0;
  // The running balance is kept by day: the grid reads only the rows it shows.
  OpenListByDays(TRegisterList::Cash, currency, TTranslList::SQL_CashList, {currency});
}

void TCashRegisterFm::UpdateFooterTotals()
{
  TDealFm::UpdateFooterTotals();
  // Written only while the label is empty, so later refreshes leave it alone. Kinds count from 1
  // and the array from 0: kind 3 takes kinds[2], "信用卡"; a kind outside 1 to 5 leaves the label
  // empty.
  if (lblAcctType->text().isEmpty() && Account()) {
    static const char *const kinds[] = {"现金", "活期", "信用卡", "支票", "定期"};
    const int kind = Account()->AcctType;
    if (kind >= 1 && kind <= 5)
      ShowAcctType(QString::fromUtf8(kinds[kind - 1]));
  }
}

int TCashRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  return FillAccountsOfKinds(0x1E, list);
}

bool TCashRegisterFm::ValidateGridRow(const TGridRowEdit &edit, QString &reason)
{
  const int category = ValueOf(edit, TRegCol::CategoryID).toInt();
  const Money inc = AmountOf(edit, TRegCol::Inc), exp = AmountOf(edit, TRegCol::Exp);
  // A row needs a category and may not have both sides filled: 50 in and 20 out is refused. Two
  // zero amounts pass this test.
  if (category <= 0 || (inc.Raw() > 0 && exp.Raw() > 0)) {
    reason = RowRefused;
    return false;
  }
  // An empty reason means the amounts are acceptable, so the text itself serves as the result.
  reason = TooLargeAmountReason({inc, exp});
  return reason.isEmpty();
}

// Stores an edited row and answers the transaction's id, or -1 with the reason when it could not
// be begun or written. amount receives the row's signed effect on the account: positive for money
// in, negative for money out.
qint64 TCashRegisterFm::SaveGridRow(TGridRowEdit &edit, Money &amount, QString &reason)
{
  TIncExp trans(StoreBook);
  if (!BeginRowSave(edit, trans, reason))
    return -1;
  const int category = ValueOf(edit, TRegCol::CategoryID).toInt();
  trans.SetCategory(category);
  const Money inc = AmountOf(edit, TRegCol::Inc), exp = AmountOf(edit, TRegCol::Exp);
  // Read after SetCategory, because the type follows the category and the signs below depend on
  // it.
  const int type = trans.TransType();
  if (inc.Raw() > 0) {
    // An amount on the side opposite to the category is stored negative. With an expense category,
    // 30 typed as income is stored as -30 while amount is +30; 100 typed as expense is stored as
    // 100 while amount is -100.
    trans.SetAmount(type == 1 ? inc : -inc);
    amount = inc;
  } else {
    trans.SetAmount(type == 2 ? exp : -exp);
    amount = -exp;
  }
  if (!SaveRowTransaction(trans, reason, QStringLiteral("这条收支没有记入账本（写入失败），输入的内容仍保留在这一行。")))
    return -1;
  // Counted only after the transaction is written, so a failed save does not raise the category's
  // use count.
  TCategory().IncFreq(category, true);
  // The row shows at once what the list would show: its type and its category.
  edit.SetValue(RegColumns::Field(TRegCol::TransType), trans.TransType());
  edit.SetValue(RegColumns::Field(TRegCol::CategoryName), TRegisterGridModel::CategoryName(category));
  return trans.ID;
}

// ---- overview page -----------------------------------------------------------------------

void TCashRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  if (!Account())
    return;
  pnlPie->Load(AcctID());
  // A refresh while an attribute edit is pending keeps what was typed.
  Overview->FillAttrs(*Account());
}

// The row number is ignored: the checks of the whole table run, so a bad value in another row also
// holds back this edit.
bool TCashRegisterFm::ValidateAttrRow(int)
{
  return Account() && Overview->ValidateAttrs(*Account());
}

// Saves all attribute rows together, whichever was edited. Without an account there is nothing to
// save into, and the reason says so.
bool TCashRegisterFm::SaveAttrRow(int, QString &reason)
{
  if (!Account()) {
    reason = QStringLiteral("这个账户已不在账本中。");
    return false;
  }
  return Overview->SaveAttrs(*Account(), reason);
}
