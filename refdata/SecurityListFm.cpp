/*
 * Lists securities under a type filter, where 0 stands for all of them. The constructor takes the
 * filter from the settings without loading anything; RefreshData then picks the query by m_filter
 * and writes the filter back. Edits, conversions and a changed filter go through RefreshData, so
 * title, rows and stored setting stay in step.
 */
#include "SecurityListFm.h"

#include "DicList.h"
#include "EditSecurityFm.h"
#include "EditSecurityPriceFm.h"
#include "FindDlgFM.h"
#include "RefListGrid.h"
#include "SecurityCodeConvertFm.h"
#include "SecurityPriceHistoryFm.h"
#include "SettingUT.h"

#include <QAction>
#include <QVBoxLayout>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <algorithm>
#include <iterator>

namespace {
constexpr char ListIniSection[] = "TSecurityListFm";
constexpr char FilterKey[] = "SecuType";
// The filter menu in its order: all, then the types.
constexpr int FilterTypes[] = {0, 2, 1, 6, 5, 4, 3, 8, 7, 9, 10, 11};
}  // namespace

TSecurityListFm::TSecurityListFm() : TRefListFm(QStringLiteral("TransObjID"))
{
  setObjectName(QStringLiteral("TSecurityListFm"));
  actAdd->setText(QStringLiteral("添加股票"));
  actEdit->setText(QStringLiteral("修改股票"));
  actDelete->setText(QStringLiteral("删除股票"));
  actHistory = new QAction(QStringLiteral("价格历史"), this);
  actConvert = new QAction(QStringLiteral("代码转换"), this);
  connect(actHistory, &QAction::triggered, this, [this] { HistoryClick(); });
  connect(actConvert, &QAction::triggered, this, [this] { ConvertClick(); });
  lbTitle = new QLabel(GetTitle(), pnlChildClientArea);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  ClientLayout()->insertWidget(0, lbTitle);
  TGridColumn type = RefColumn(QStringLiteral("SecuTypeName"), QStringLiteral("类型"), TGridColumnKind::Text, 90);
  // Despite its name the column holds the numeric type; only the display turns it into text.
  // UpdateActions relies on the number.
  type.DisplayText = [](const QVariant &v) { return TDicList::SecuTypeName(v.toInt()); };
  Grid->SetColumns({HiddenColumn(QStringLiteral("TransObjID")),
                    RefColumn(QStringLiteral("SecuCode"), QStringLiteral("代码")),
                    RefColumn(QStringLiteral("SecuName"), QStringLiteral("名称"), TGridColumnKind::Text, 150), type});
  StyleListGrid(Grid);
  // The conversion action is not in the row menu; it is reached through actConvert from outside
  // this list.
  Grid->SetRowMenu({actAdd, actEdit, actDelete, nullptr, actHistory}, {actEdit, actDelete, actHistory});

  FilterMenu = new QMenu(this);
  auto *group = new QActionGroup(this);
  for (int t : FilterTypes) {
    QAction *item = FilterMenu->addAction(t == 0 ? QStringLiteral("所有股票") : TDicList::SecuTypeName(t));
    item->setCheckable(true);
    item->setData(t);
    group->addAction(item);
    connect(item, &QAction::triggered, this, [this, t] { SetFilter(t); });
  }
  int stored = Settings() ? Settings()->IniFile().ReadInteger(QLatin1String(ListIniSection), QLatin1String(FilterKey), 0) : 0;
  // A stored number that is not in the menu, say 12, falls back to 0. Otherwise the list would be
  // filtered by a type with no menu item checked.
  if (std::find(std::begin(FilterTypes), std::end(FilterTypes), stored) == std::end(FilterTypes))
    stored = 0;
  // Set directly and not through SetFilter, which would load the list during construction.
  m_filter = stored;
  for (QAction *item : FilterMenu->actions())
    item->setChecked(item->data().toInt() == stored);
  FinishCreate();
}

// The check marks are set before the early return, so they also follow a call from code.
// setChecked does not emit triggered, so the items do not call back into this method.
void TSecurityListFm::SetFilter(int type)
{
  for (QAction *item : FilterMenu->actions())
    item->setChecked(item->data().toInt() == type);
  if (type == m_filter)
    return;
  m_filter = type;
  RefreshData();
  CloseFindDialog();
}

void TSecurityListFm::RefreshData()
{
  TChildForm::RefreshData();
  lbTitle->setText(m_filter == 0 ? GetTitle()
                                 : QStringLiteral("%1(%2)").arg(GetTitle(), TDicList::SecuTypeName(m_filter)));
  if (m_filter == 0)
    Grid->Open(TDicList::SQL_AllSecurities);
  else
    Grid->Open(TDicList::SQL_SecuritiesOfType, {m_filter});
  if (Settings())
    Settings()->IniFile().WriteInteger(QLatin1String(ListIniSection), QLatin1String(FilterKey), m_filter);
}

// With filter 2 any current row can be edited; with filter 0 the row's type must also be above 0.
// A key of 0 or less means there is no current row.
void TSecurityListFm::UpdateActions()
{
  TRefListFm::UpdateActions();
  const bool row = Grid->CurrentKey() > 0;
  // An index is listed under all securities only, and is not edited.
  actEdit->setEnabled(row && (m_filter != 0 || Grid->CurrentValue(QStringLiteral("SecuTypeName")).toInt() > 0));
  actHistory->setEnabled(row);
  actConvert->setEnabled(row);
}

void TSecurityListFm::AddClick()
{
  // Passes -1 in place of a key. PresetType gives 1 under filter 0 and the filter itself
  // otherwise, so filter 6 starts with type 6.
  if (ExecuteEditSecurityDlg(-1, PresetType()) > 0)
    RefreshData();
}

void TSecurityListFm::EditClick()
{
  // Asks the action and not just the key, so a direct call also respects the rule for rows of type
  // 0.
  if (actEdit->isEnabled() && ExecuteEditSecurityDlg(Grid->CurrentKey(), 0) > 0)
    RefreshData();
}

void TSecurityListFm::DeleteClick()
{
  DeleteCurrent(QStringLiteral("您不能删除已经使用的证券！"), QStringLiteral("您是否真的要删除此证券？"));
}

// No reload follows, because the columns here show no price.
void TSecurityListFm::HistoryClick()
{
  if (Grid->CurrentKey() > 0)
    ShowPriceHistory(Grid->CurrentKey(), pkSecurity, PriceWord(pkSecurity));
}

// A conversion may rename the row or remove it by a merge, so the list is read again.
void TSecurityListFm::ConvertClick()
{
  if (Grid->CurrentKey() > 0 && ExecuteSecurityCodeConvertDlg(Grid->CurrentKey()) > 0)
    RefreshData();
}
