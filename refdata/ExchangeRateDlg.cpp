/*
 * Edits the rate between two chosen currencies, either for a new pair or for a stored one. Object
 * and Measure remember the pair on display, while the drop-downs hold what the user has chosen
 * since; SaveRate compares the two to tell a new pair, a changed rate and a changed pair apart.
 * LastSaved carries the id of the saved rate out to the two Execute functions.
 */
#include "ExchangeRateDlg.h"

#include "Calculator.h"
#include "DialogFields.h"
#include "PracTypeDlg.h"
#include "DicFill.h"
#include "FinCalc.h"
#include "KeyDropDown.h"
#include "Price.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


TExchangeRateDlg::TExchangeRateDlg(QWidget *parent)
  : TDialogForm(parent)
{
  setWindowTitle(QStringLiteral("外汇汇率"));
  auto *form = new QFormLayout;
  form->setSpacing(8);
  selCurr1 = DialogFields::KeyDropDown(pnlDlgClient, "selCurr1");
  selCurr2 = DialogFields::KeyDropDown(pnlDlgClient, "selCurr2");
  auto *pair = new QWidget(pnlDlgClient);
  auto *pairRow = new QHBoxLayout(pair);
  pairRow->setContentsMargins(0, 0, 0, 0);
  pairRow->addWidget(selCurr1, 1);
  pairRow->addWidget(new QLabel(QStringLiteral(" 比 "), pair));
  pairRow->addWidget(selCurr2, 1);
  lbQuote = new QLabel(pnlDlgClient);
  lbQuote->setObjectName(QStringLiteral("lbQuote"));
  edRate = DialogFields::AmountEdit(pnlDlgClient, "edRate", QStringLiteral("0.0000"));
  edRate->setMaxLength(12);
  form->addRow(QStringLiteral("货币"), pair);
  form->addRow(QStringLiteral("报价方式："), lbQuote);
  form->addRow(QStringLiteral("汇率"), edRate);
  // The editor body receives two actions: SaveRate to store the input, and ShowPair(0, 0) to empty
  // the fields for another pair.
  AddEditorBody(
      *this, form, [this] { return SaveRate(); }, [this] { ShowPair(0, 0); }, LastSaved, btnSaveNew, btnSaveExit,
      btnCancel);

  for (TKVDropDownList *list : {selCurr1, selCurr2}) {
    list->OnAddNew = AddNewOfKind(QStringLiteral("CURRENCY"), list->Items());
    list->OnCloseUp = [this] { UpdateQuote(); };
    LoadCurrencyDropDown(list->Items());
    list->InsertNoneEntry();
  }
  setMinimumWidth(460);
  // Comes last because it sets the keys of the lists filled above and the quote caption.
  ShowPair(0, 0);
}

bool TExchangeRateDlg::ShowPair(int object, int measure)
{
  TCurrencyPrice price;
  // With 0 and 0 nothing is read. A failed read returns before any field changes, so the pair
  // shown before stays.
  if ((object > 0 || measure > 0) && !price.LoadPair(object, measure))
    return Refuse(QStringLiteral("读取失败！"));
  Object = object;
  Measure = measure;
  selCurr1->SetKey(object);
  selCurr2->SetKey(measure);
  edRate->SetValue(object > 0 ? price.MessureQuant.ToDouble() : 0.0);
  UpdateQuote();
  selCurr1->setFocus();
  return true;
}

void TExchangeRateDlg::UpdateQuote()
{
  const int a = selCurr1->Key(), b = selCurr2->Key();
  // A key of 0 or below means no currency is chosen, and a quote needs both.
  if (a <= 0 || b <= 0) {
    lbQuote->clear();
    return;
  }
  // The pair and what the rate counts: one unit of the first in units of the second.
  lbQuote->setText(QStringLiteral("%1（1%2折合%3）")
                       .arg(TCurrExchangeCalc::PairCaption(a, b), selCurr1->text(), selCurr2->text()));
}

bool TExchangeRateDlg::SaveRate()
{
  const int a = selCurr1->Key(), b = selCurr2->Key();
  if (a <= 0)
    return Refuse(QStringLiteral("请输入货币！"), selCurr1);
  if (b <= 0)
    return Refuse(QStringLiteral("请输入货币！"), selCurr2);
  if (a == b)
    return Refuse(QStringLiteral("请输入两种不同的货币！"), selCurr2);
  Money rate;
  if (edRate->text().trimmed().isEmpty() || !DialogFields::ReadAmount(*edRate, rate) || edRate->Value() <= 0)
    return Refuse(QStringLiteral("请输入汇率！"), edRate);
  TCurrencyPrice price;
  // The row is loaded under the pair shown, not the pair chosen. If 2 and 1 were shown and 3 and 1
  // are chosen, the row of 2 and 1 is loaded and deleted, and the rate is then saved for 3 and 1.
  if (Object > 0 && !price.LoadPair(Object, Measure))
    return Refuse(QStringLiteral("读取失败！"));
  // A pair changed to other currencies replaces the row it was.
  if (Object > 0 && (Object != a || Measure != b) && !price.Delete())
    return Refuse(QStringLiteral("保存失败！"));
  price.ObjectID = a;
  price.MessureObjectID = b;
  price.ObjectQuant = Money::FromInt(1);
  price.MessureQuant = Money::FromDouble(edRate->Value()).Rounded(4);
  // The dialog has no date field, so the date comes from FixedPriceDate.
  price.PriceDate = FixedPriceDate();
  if (!price.Save())
    return Refuse(QStringLiteral("保存失败！"));
  // The key the row was written under.
  TCurrencyPrice saved;
  LastSaved = saved.LoadPair(a, b) ? saved.ID : 0;
  // From now on the saved pair counts as the one shown, so saving again changes this row instead
  // of adding another.
  Object = a;
  Measure = b;
  return true;
}

int ExecuteNewExchangeRateDlg()
{
  TExchangeRateDlg dlg;
  dlg.exec();
  // The result of exec is ignored on purpose of the return value: a rate may have been saved
  // before the dialog was cancelled.
  return dlg.LastSaved;
}

int ExecuteEditExchangeRateDlg(int &object, int &measure)
{
  TExchangeRateDlg dlg;
  if (!dlg.ShowPair(object, measure))
    return 0;
  // On cancel the caller's object and measure stay as they were.
  if (dlg.exec() != QDialog::Accepted)
    return 0;
  object = dlg.Object;
  measure = dlg.Measure;
  return dlg.LastSaved;
}
