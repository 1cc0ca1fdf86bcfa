/*
 * Shows the treasury bonds in a grid keyed by TransObjID and routes add, edit and delete to the
 * bond dialog or the inherited DeleteCurrent. The constructor defines the columns, with display
 * functions that turn stored coupon dates and rates into readable text. After a dialog returns a
 * positive id, RefreshData runs the bond query again.
 */
#include "NMarketBondListFm.h"

#include "DicList.h"
#include "EditNMarketBondFm.h"
#include "NumberText.h"
#include "RefListGrid.h"
#include "sdUtils.h"

#include <QAction>

QString TNMarketBondListFm::CouponDayText(const QVariant &stored)
{
  // The year is parsed but dropped from the result; text without a valid date gives an empty cell.
  const QDate date = DatePartOfText(stored.toString());
  if (!date.isValid())
    return QString();
  return QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
}

TNMarketBondListFm::TNMarketBondListFm() : TRefListFm(QStringLiteral("TransObjID"))
{
  setObjectName(QStringLiteral("TNMarketBondListFm"));
  actAdd->setText(QStringLiteral("添加国债"));
  actEdit->setText(QStringLiteral("修改国债"));
  actDelete->setText(QStringLiteral("删除国债"));
  // Builds a coupon column, so that PayDate1 and PayDate2 share one width and one display
  // function.
  auto coupon = [](const QString &field, const QString &caption) {
    TGridColumn column = RefColumn(field, caption, TGridColumnKind::Text, 70);
    column.DisplayText = [](const QVariant &v) { return CouponDayText(v); };
    return column;
  };
  TGridColumn rate = RefColumn(QStringLiteral("Rate"), QStringLiteral("年利率(%)"), TGridColumnKind::Text, 80);
  // The rate is stored as a fraction: 0.07 * 100 is 7.000000000000001 in binary floating point,
  // and Plain's 15 digits show it as 7.
  rate.DisplayText = [](const QVariant &v) { return NumberText::Plain(v.toDouble() * 100); };
  Grid->SetColumns({HiddenColumn(QStringLiteral("TransObjID")),
                    RefColumn(QStringLiteral("DebtName"), QStringLiteral("名称"), TGridColumnKind::Text, 150),
                    RefColumn(QStringLiteral("ChineseName"), QStringLiteral("币种"), TGridColumnKind::Text, 60),
                    RefColumn(QStringLiteral("PubDate"), QStringLiteral("发行日"), TGridColumnKind::Date),
                    RefColumn(QStringLiteral("EndDate"), QStringLiteral("到期日"), TGridColumnKind::Date),
                    coupon(QStringLiteral("PayDate1"), QStringLiteral("付息日1")),
                    coupon(QStringLiteral("PayDate2"), QStringLiteral("付息日2")), rate,
                    RefColumn(QStringLiteral("ParValue"), QStringLiteral("面值"), TGridColumnKind::Amount, 80)});
  StyleListGrid(Grid);
  Grid->SetRowMenu({actAdd, actEdit, actDelete}, {actEdit, actDelete});
  FinishCreate();
}

void TNMarketBondListFm::RefreshData()
{
  TChildForm::RefreshData();
  Grid->Open(TDicList::SQL_BondTable);
}

void TNMarketBondListFm::AddClick()
{
  if (ExecuteNMarketBondDlg(-1) > 0)
    RefreshData();
}

void TNMarketBondListFm::EditClick()
{
  // The key test comes first, so without a current row no dialog opens.
  if (Grid->CurrentKey() > 0 && ExecuteNMarketBondDlg(Grid->CurrentKey()) > 0)
    RefreshData();
}

void TNMarketBondListFm::DeleteClick()
{
  DeleteCurrent(QStringLiteral("您不能删除已经使用的国债！"), QStringLiteral("您是否真的要删除此国债？"));
}
