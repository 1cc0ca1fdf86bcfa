/*
 * Shows every stored price of one object in a modal dialog and lets the user add, change or delete
 * them. The object, its kind and the word for its price are fixed at construction; the kind
 * selects both the class the name is loaded from and the query. Each change is stored at once,
 * then Reload reads the grid again and restores the position, so closing has nothing left to save.
 */
#include "SecurityPriceHistoryFm.h"

#include "Clock.h"
#include "DialogFields.h"
#include "DicList.h"
#include "EditSecurityPriceFm.h"
#include "RefListGrid.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

// If the object cannot be loaded the name stays empty, and the title and the price dialogs go
// without it.
TSecurityPriceHistoryFm::TSecurityPriceHistoryFm(int object, int kind, const QString &word, QWidget *parent)
  : TDialogForm(parent), m_object(object), m_kind(kind), m_word(word)
{
  if (kind == pkFund) {
    TOpenFundObj fund;
    if (fund.Load(object))
      m_name = fund.FullName;
  } else {
    TSecuritiesObj security;
    if (security.Load(object))
      m_name = security.SecuName;
  }
  setWindowTitle(m_name + QStringLiteral(" 的") + word + QStringLiteral("历史记录"));
  SetResizable(true);
  Grid = new TRefListGrid(QStringLiteral("ID"), pnlDlgClient);
  Grid->setObjectName(QStringLiteral("Grid"));
  TGridColumn priceColumn = RefColumn(QStringLiteral("MessureQuant"), word, TGridColumnKind::Price, 110);
  // Rows are keyed by ID here, not by the object as in the price window's grids, so a row's key
  // only tells that a row is current; the object is always m_object.
  Grid->SetColumns({HiddenColumn(QStringLiteral("ID")),
                    RefColumn(QStringLiteral("Pricedate"), QStringLiteral("日期"), TGridColumnKind::Date, 100),
                    priceColumn, HiddenColumn(QStringLiteral("ObjectID"))});
  StyleDialogGrid(Grid);
  btnAdd = DialogFields::Button(QStringLiteral("添加"), "btnAdd", pnlDlgClient);
  btnDelete = DialogFields::Button(QStringLiteral("删除"), "btnDelete", pnlDlgClient);
  btnEdit = DialogFields::Button(QStringLiteral("修改"), "btnEdit", pnlDlgClient);
  btnClose = DialogFields::Button(QStringLiteral("关闭"), "btnClose", pnlDlgClient);
  actAdd = new QAction(QStringLiteral("添加价格"), this);
  actEdit = new QAction(QStringLiteral("修改价格"), this);
  actDelete = new QAction(QStringLiteral("删除价格"), this);
  Grid->SetRowMenu({actAdd, actEdit, actDelete}, {actEdit, actDelete});
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDelete);
  buttons->addWidget(btnEdit);
  buttons->addStretch(1);
  buttons->addWidget(btnClose);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(Grid, 1);
  layout->addLayout(buttons);
  ClientLayout()->addLayout(layout);
  resize(380, 420);

  connect(actAdd, &QAction::triggered, this, [this] { AddClick(); });
  connect(actEdit, &QAction::triggered, this, [this] { EditClick(); });
  connect(actDelete, &QAction::triggered, this, [this] { DeleteClick(); });
  connect(btnAdd, &QPushButton::clicked, actAdd, &QAction::trigger);
  connect(btnEdit, &QPushButton::clicked, actEdit, &QAction::trigger);
  connect(btnDelete, &QPushButton::clicked, actDelete, &QAction::trigger);
  // The result code carries no meaning, as ShowPriceHistory ignores it.
  connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
  connect(Grid, &TRefListGrid::RowActivated, actEdit, &QAction::trigger);
  connect(Grid, &TRefListGrid::CurrentRowChanged, this, [this] { UpdateCommands(); });
  Reload();
}

void TSecurityPriceHistoryFm::UpdateCommands()
{
  const bool row = Grid->CurrentKey() > 0;
  actEdit->setEnabled(row);
  actDelete->setEnabled(row);
  btnEdit->setEnabled(row);
  btnDelete->setEnabled(row);
}

// Takes one of two ways back to a position: a valid date selects that day's row, an invalid one
// puts the scroll bar back where it was.
void TSecurityPriceHistoryFm::Reload(const QDate &current)
{
  // Read before Open, because filling the grid anew can move the scroll bar.
  const int scroll = Grid->verticalScrollBar()->value();
  Grid->Open(m_kind == pkFund ? TDicList::SQL_FundQuotes : TDicList::SQL_SecuQuotes, {m_object});
  // The day is sought as text, year first and with two-digit month and day, so the column must
  // hold dates in that form.
  if (current.isValid())
    Grid->LocateText(QStringLiteral("Pricedate"), current.toString(QStringLiteral("yyyy-MM-dd")));
  else
    Grid->verticalScrollBar()->setValue(scroll);
  UpdateCommands();
}

void TSecurityPriceHistoryFm::AddClick()
{
  // Today is only the proposal; the dialog reports through this variable which day was stored. If
  // it stays unset it is invalid, and Reload keeps the scroll position.
  QDate stored;
  if (ExecutePriceDlg(m_object, 0, m_name, Clock::Today(), m_word, m_kind, &stored) > 0)
    Reload(stored);
}

// The key is checked here as well, so a call without a current row opens no dialog. Afterwards the
// same day is selected again.
void TSecurityPriceHistoryFm::EditClick()
{
  if (Grid->CurrentKey() <= 0)
    return;
  const QDate date = DatePartOfText(Grid->CurrentValue(QStringLiteral("Pricedate")).toString());
  if (ExecutePriceDlg(m_object, 1, m_name, date, m_word, m_kind) > 0)
    Reload(date);
}

void TSecurityPriceHistoryFm::DeleteClick()
{
  // Without a current row the question is not asked at all.
  if (Grid->CurrentKey() <= 0 || !AskYesNo(QStringLiteral("您是否真的要删除此") + m_word + QStringLiteral("？")))
    return;
  const QDate date = DatePartOfText(Grid->CurrentValue(QStringLiteral("Pricedate")).toString());
  std::unique_ptr<TStdTransObject> o = TStdTransObject::CreateByID(m_object);
  auto *quoted = dynamic_cast<TQuotedObject *>(o.get());
  // A null cast and a result of 0 or less both count as refusal; nothing has changed then, so the
  // grid is left as it is.
  if (!quoted || quoted->DeletePriceAt(date) <= 0) {
    Refuse(m_word + QStringLiteral("没有删除：账本拒绝了这次修改。"));
    return;
  }
  // The deleted day has no row to return to, so no date is passed and the scroll position is kept.
  Reload();
}

// Returns only when the dialog is closed, so a caller can reload its own list right after this
// call.
void ShowPriceHistory(int object, int kind, const QString &word)
{
  TSecurityPriceHistoryFm dlg(object, kind, word);
  dlg.exec();
}
