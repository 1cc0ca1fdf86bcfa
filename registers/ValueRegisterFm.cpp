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
  pnlFooter->show();
  lblAcctType = new QLabel(pnlFooter);
  lblAcctType->setObjectName(QStringLiteral("lblAcctType"));
  pnlFooter->layout()->addWidget(lblAcctType);

  Overview->SetAttrTables(attrs, state);
  Overview->AttrMenu->clear();
  Overview->AttrMenu->addAction(QStringLiteral("创建新账户"), this, [acctKind] {
    if (Controller())
      TNewItems(Controller()).NewAccountOfType(acctKind, 1, true);
  });
}

QAction *TValueRegisterFm::AddReportItem(QMenu *menu, const QString &caption, const char *className)
{
  const QString name = QString::fromLatin1(className);
  QAction *item = menu->addAction(caption, this, [name] {
    if (Controller())
      Controller()->ShowChild(name, 0, false, 0);
  });
  item->setEnabled(WindowClasses::CanOpen(name));
  return item;
}

void TValueRegisterFm::ShowKindLabel(const QString &kindName)
{
  if (Account())
    lblAcctType->setText(QStringLiteral("账户类型：(") + CurrencyName(Account()->CurrType) + u')' + kindName);
}

int TValueRegisterFm::FillSameKindAccounts(QList<QPair<QString, int>> &list)
{
  TKeyStrings accounts;
  LoadAcctStrings(AcctKindBit(m_kind), accounts, 3, {}, AcctID());
  for (const TKeyItem &item : accounts)
    list.append({item.Text, item.Key});
  return int(list.size());
}

void TValueRegisterFm::LoadAttributesPage()
{
  TDealFm::LoadAttributesPage();
  if (Account())
    Overview->FillAttrs(*Account());
}

bool TValueRegisterFm::ValidateAttrRow(int) { return Account() && Overview->ValidateAttrs(*Account()); }

bool TValueRegisterFm::SaveAttrRow(int, QString &reason)
{
  if (!Account()) {
    reason = QStringLiteral("这个账户已不在账本中。");
    return false;
  }
  return Overview->SaveAttrs(*Account(), reason);
}
