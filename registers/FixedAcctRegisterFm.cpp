/*
 * Adapts the shared register window to fixed-deposit accounts, with its own columns and captions,
 * commands for three transaction types, and an overview page for the deposit's attributes and
 * state. TDealFm does the general work, and several overrides let it run first and then adjust the
 * result. Attributes are checked and stored through ValidateAttrRow and SaveAttrRow, while an edit
 * in the state grid goes to StateEdited, which saves it and refills the page. Account() can be
 * null, so the methods that use the account test it first.
 */
#include "FixedAcctRegisterFm.h"

#include "BookExchange.h"
#include "DepositAttrs.h"
#include "RegisterColumns.h"
#include "DicFill.h"
#include "MainCtrl.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "TranslList.h"
#include "WindowClasses.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>

namespace {
constexpr int DepositType = 8, WithdrawType = 9, MatureType = 10;
// The account kind, used as it stands for a new account and as a bit number in
// FillSameKindAccounts.
constexpr int FixedDepositKind = 5;
}  // namespace

TFixedAcctRegisterFm::TFixedAcctRegisterFm(QWidget *parent) : TDealFm(parent)
{
  setWindowTitle(QStringLiteral("定期账户明细"));
  const TRegPages pages = TRegPage::Entries | TRegPage::Overview;
  AddCommand(TRegCmd::Mature, pages, [this] { NewTransactionOfType(MatureType); }, 0);
  AddCommand(TRegCmd::Withdraw, pages, [this] { NewTransactionOfType(WithdrawType); }, 1);
  AddCommand(TRegCmd::Deposit, pages, [this] { NewTransactionOfType(DepositType); }, 2);
  // Add and Cancel are given no pages; entries are started by the three commands above, each with
  // its transaction type fixed.
  SetCommandPages(TRegCmd::Add, {});
  SetCommandPages(TRegCmd::Cancel, {});

  pnlFooter->show();
  lblAcctType = AcctTypeLabel();

  Overview->SetAttrTables(DepositAttrs::Attrs(), DepositAttrs::State());
  Overview->pnlDetail->hide();
  // Emptied first, so that the menu holds just what is added here.
  Overview->AttrMenu->clear();
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [] {
    if (Controller())
      TNewItems(Controller()).NewAccountOfType(FixedDepositKind, 1, true);
  });
  Overview->StateMenu->clear();
  Overview->StateMenu->addAction(QStringLiteral("查看定期存单"), this, [] {
    if (Controller())
      Controller()->ShowChild(QString::fromLatin1(WindowClass::SavingAccountList), 0, false, 0);
  });
  Overview->StateMenu->addSeparator();
  Overview->StateMenu->addAction(QStringLiteral("到期"), this, [this] { NewTransactionOfType(MatureType); });
  // "是否到期" is the one state row the user changes; it is written at once.
  Overview->StateGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                            | QAbstractItemView::EditKeyPressed);
  connect(Overview->StateGrid, &TAttrGrid::Edited, this, [this](int row) { StateEdited(row); });
}

QVector<TRegCol> TFixedAcctRegisterFm::GridColumns() const
{
  using C = TRegCol;
  return {C::TransDate, C::CategoryID, C::Inc,  C::Exp,  C::Interest, C::PersonID,    C::Bala,
          C::Description, C::FIID,    C::ID,   C::TransType, C::XX,   C::CategoryName};
}

TRegColumnTable TFixedAcctRegisterFm::ColumnTable() const
{
  using C = TRegCol;
  // An entry sets only what differs; the members it leaves out keep their defaults.
  return {{.Id = C::CategoryID, .Show = TRegColShow::Activity},
          {.Id = C::Inc, .Caption = QStringLiteral("存 入")},
          {.Id = C::Exp, .Caption = QStringLiteral("取 出")},
          {.Id = C::PersonID, .Show = TRegColShow::ListOnly},
          {.Id = C::Description, .Show = TRegColShow::ListOnly}};
}

QString TFixedAcctRegisterFm::TotalCaption(TRegTotal total) const
{
  // The wording follows the captions of the Inc and Exp columns in ColumnTable, so a change to one
  // calls for the other.
  switch (total) {
  case TRegTotal::In: return QStringLiteral("存入合计");
  case TRegTotal::Out: return QStringLiteral("取出合计");
  default: return TDealFm::TotalCaption(total);
  }
}

void TFixedAcctRegisterFm::OpenGridQuery()
{
  OpenListWithBalance(TRegisterList::FixedDeposit, 0, TTranslList::SQL_FixedDepositList);
}

void TFixedAcctRegisterFm::UpdateFooterTotals()
{
  TDealFm::UpdateFooterTotals();
  ShowAcctType(QStringLiteral("定期"));
}

int TFixedAcctRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  // The argument is a bit mask of account kinds: 1 << 5 is 32, which selects this kind alone.
  return FillAccountsOfKinds(1 << FixedDepositKind, list);
}

void TFixedAcctRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  if (Account())
    Overview->FillAttrs(*Account());
}

void TFixedAcctRegisterFm::LayoutDetailPanel()
{
  TDealFm::LayoutDetailPanel();
  // The constructor hid this panel already; hiding it again after the base layout keeps it hidden
  // whatever that layout did.
  Overview->pnlDetail->hide();
}

// The row number is not used: the overview page checks its attributes against the account. A
// missing account counts as invalid.
bool TFixedAcctRegisterFm::ValidateAttrRow(int) { return Account() && Overview->ValidateAttrs(*Account()); }

bool TFixedAcctRegisterFm::SaveAttrRow(int, QString &reason)
{
  if (!Account()) {
    reason = QStringLiteral("这个账户已不在账本中。");
    return false;
  }
  return Overview->SaveAttrs(*Account(), reason);
}

void TFixedAcctRegisterFm::StateEdited(int row)
{
  TAttrGrid *state = Overview->StateGrid;
  // The row is recognised by its attribute, not its position; an edit in any other state row ends
  // here without a save.
  if (!Account() || DepositAttrs::State().IdAt<TDepositAttr>(*state, row) != TDepositAttr::Finished)
    return;
  // A flag the book refused shows again as it is stored.
  QString reason;
  DepositAttrs::State().SaveRow(*state, row, *Account(), reason, QString());
  // Runs whether the save succeeded or not, so the page is filled from the account in both cases.
  Overview->FillAttrs(*Account());
}
