/*
 * Builds a form with a single quantity field over the held securities, serving two entry types
 * through one protected constructor. UnitsOut and UnitsField hand the typed quantity and its field
 * to the base.
 */
#include "StockOutDlgFm.h"

#include "CashTrans.h"
#include "DialogFields.h"
#include "StockTrans.h"

namespace TransDlg {

using namespace DialogFields;

TStockOutDlgFm::TStockOutDlgFm(int transType, QWidget *parent)
  : TStockDlgBase(transType, TCodeList::Held, false, transType == TTT_StockDivid, parent)
{
  setWindowTitle(transType == TTT_StockDivid ? QStringLiteral("送股") : QStringLiteral("划出证券"));
  edAmount = AmountEdit(RzPanel1, "edAmount", QLatin1String(StockQuantityFormat));
  edAmount->setMaxLength(8);
  DeclareUnitsMoved(edAmount, "数量/总面值");
  AddAccountRows();
  AddFieldRows({edAmount});
  AddPersonRow();
  AddDescriptionRow();
}

// Read at 0 decimals, matching the field's whole-unit format.
Money TStockOutDlgFm::UnitsOut() const { return Money::FromDouble(ValueAt(*edAmount, 0)); }
QWidget *TStockOutDlgFm::UnitsField() const { return edAmount; }

}  // namespace TransDlg
