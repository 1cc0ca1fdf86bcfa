/*
 * Sets up a register for one account kind: the constructor fixes the kind and hands the attribute
 * tables to the overview, and the overrides check and save those attributes as a whole table.
 */
#include "ValueRegisterFm.h"

#include "AcctAttrTable.h"
#include "DicFill.h"
#include "DicTableUT.h"
#include "MainCtrl.h"
#include "NewItems.h"
#include "OverviewPage.h"
#include "WindowClasses.h"

#include <QLabel>
#include <QLayout>
#include <QMenu>

TValueRegisterFm::TValueRegisterFm(int acctKind, const TAcctAttrTable &attrs, const TAcctAttrTable &state,
                                   QWidget *parent)
  : TDealFm(parent)
  , m_kind(acctKind)
{
  SetCommandPages(TRegCmd::Add, {});
  SetCommandPages(TRegCmd::Cancel, {});
  lblAcctType = AcctTypeLabel();
  Overview->SetAttrTables(attrs, state);
  OfferNewAccountOfKind(acctKind);
}

QAction *TValueRegisterFm::AddReportItem(QMenu *menu, const QString &caption, const char *className)
{
  // The name is copied because the click comes later, when className may no longer point to valid
  // text.
  const QString name = QString::fromLatin1(className);
  QAction *item = menu->addAction(caption, this, [name] {
    if (Controller())
      Controller()->ShowChild(name, 0, false, 0);
  });
  // Decided once, as the item is added; a menu filled anew asks again.
  item->setEnabled(WindowClasses::CanOpen(name));
  return item;
}

int TValueRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  return FillAccountsOfKinds(AcctKindBit(m_kind), list);
}

void TValueRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  // With no account open the attribute rows stay unfilled.
  if (Account())
    Overview->FillAttrs(*Account());
}

bool TValueRegisterFm::ValidateAttrRow(int) { return ValidateAttrTable(); }

bool TValueRegisterFm::SaveAttrRow(int, QString &reason) { return SaveAttrTable(reason); }
