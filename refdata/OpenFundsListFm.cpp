/*
 * Shows the open-end funds in a grid keyed by TransObjID, with the fee rates converted to percent
 * for display. Add and edit go through the fund dialog and reload the grid when it returns a
 * positive id; delete uses the inherited DeleteCurrent. One extra action, actHistory, opens the
 * price history of the current fund and is enabled together with the row selection.
 */
#include "OpenFundsListFm.h"

#include "DicList.h"
#include "EditOpenFundFm.h"
#include "EditSecurityPriceFm.h"
#include "NumberText.h"
#include "RefListGrid.h"
#include "SecurityPriceHistoryFm.h"

#include <QAction>

namespace {
// A text column for a rate stored as a fraction: 0.015 is shown as 1.5, while the stored value
// stays as it is.
TGridColumn PercentColumn(const QString &field, const QString &caption)
{
  TGridColumn column = RefColumn(field, caption, TGridColumnKind::Text, 90);
  column.DisplayText = [](const QVariant &v) { return NumberText::Plain(v.toDouble() * 100); };
  return column;
}
}  // namespace

TOpenFundsListFm::TOpenFundsListFm() : TRefListFm(QStringLiteral("TransObjID"))
{
  setObjectName(QStringLiteral("TOpenFundsListFm"));
  actAdd->setText(QStringLiteral("添加开放式基金"));
  actEdit->setText(QStringLiteral("修改开放式基金"));
  actDelete->setText(QStringLiteral("删除开放式基金"));
  // Has to exist before SetRowMenu below, which takes the pointer.
  actHistory = new QAction(QStringLiteral("净值历史"), this);
  connect(actHistory, &QAction::triggered, this, [this] { HistoryClick(); });
  Grid->SetColumns({HiddenColumn(QStringLiteral("TransObjID")), RefColumn(QStringLiteral("Code"), QStringLiteral("代码")),
                    RefColumn(QStringLiteral("ShortName"), QStringLiteral("名称"), TGridColumnKind::Text, 150),
                    RefColumn(QStringLiteral("ChineseName"), QStringLiteral("币种"), TGridColumnKind::Text, 70),
                    PercentColumn(QStringLiteral("SGRate"), QStringLiteral("申购费率(%)")),
                    PercentColumn(QStringLiteral("SHRate"), QStringLiteral("赎回费率(%)"))});
  StyleListGrid(Grid);
  Grid->SetRowMenu({actAdd, actEdit, actDelete, nullptr, actHistory}, {actEdit, actDelete, actHistory});
  FinishCreate();
}

void TOpenFundsListFm::RefreshData()
{
  TChildForm::RefreshData();
  Grid->Open(TDicList::SQL_FundTable);
}

void TOpenFundsListFm::UpdateActions()
{
  // The inherited actions are updated first; the base class knows nothing of actHistory, so its
  // state is set here.
  TRefListFm::UpdateActions();
  actHistory->setEnabled(Grid->CurrentKey() > 0);
}

void TOpenFundsListFm::AddClick()
{
  if (ExecuteOpenFundDlg(-1) > 0)
    RefreshData();
}

void TOpenFundsListFm::EditClick()
{
  if (Grid->CurrentKey() > 0 && ExecuteOpenFundDlg(Grid->CurrentKey()) > 0)
    RefreshData();
}

void TOpenFundsListFm::DeleteClick()
{
  DeleteCurrent(QStringLiteral("您不能删除已经使用的开放式基金！"), QStringLiteral("您是否真的要删除此开放式基金？"));
}

void TOpenFundsListFm::HistoryClick()
{
  // Tested again here, so a trigger without a current row does nothing.
  if (Grid->CurrentKey() > 0)
    ShowPriceHistory(Grid->CurrentKey(), pkFund, PriceWord(pkFund));
}
