/*
 * Runs the scrolling overview page: it places the attribute, state, balance and added panels and
 * looks after unsaved attribute edits. LayoutAttrPanels sets widths and columns, then
 * LayoutDetailPanel sets heights and stacks what lies below, so they run in that order at each
 * resize. The row tables must be set before FillAttrs can show an account. Typing marks a row as
 * pending, and a pending edit keeps FillAttrs from overwriting the grid until it is saved or
 * dropped. ValidateRow, SaveRow, Saved and Reload are hooks of the owner, and each may be left
 * empty.
 */
#include "OverviewPage.h"

#include "AcctObjBalance.h"
#include "BusinessUT.h"
#include "DicFill.h"
#include "PriceMemory.h"
#include "sdUtils.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// Follows the subject that the caller of CheckPendingAttrs passes in.
const QString AskSaveAttrs = QStringLiteral("已经改变，保存吗？");
constexpr int PanelGap = 16;   // between the attribute and state panels
constexpr int PanelLeft = 16;  // the page's left margin
constexpr int BelowGap = 8;    // between panels stacked one below the other
constexpr int MinRows = 4;

// The text of an object as the list shows it (the stored names join their parts with
// the character 4).
QString ShownName(QString name) { return name.replace(QChar(4), QChar(u' ')); }

// The question before a pending attribute edit is left.
int AskSavePending(const QString &subject)
{
  return Prompt::Ask({subject + AskSaveAttrs, DefaultCaption(), MB::YESNOCANCEL | MB::ICONQUESTION});
}
}  // namespace

// ---- TOverviewPage ----------------------------------------------------------------------

TOverviewPage::TOverviewPage(QWidget *parent) : QScrollArea(parent)
{
  setObjectName(QStringLiteral("OverviewPage"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_body = new QWidget(this);
  m_body->setObjectName(QStringLiteral("OverviewBody"));
  setWidget(m_body);
  // The two layout methods size the body themselves; with a resizable widget the scroll area would
  // override that size.
  setWidgetResizable(false);
  verticalScrollBar()->setSingleStep(8);

  pnlAttr = new TAmountPanel(m_body);
  pnlAttr->setObjectName(QStringLiteral("pnlAttr"));
  pnlAttr->SetTitle(QStringLiteral("账户属性"));
  AttrMenu = new QMenu(this);
  pnlAttr->SetHeadPopupMenu(AttrMenu);
  AttrGrid = new TAttrGrid(pnlAttr);
  AttrGrid->setObjectName(QStringLiteral("AttrGrid"));
  (new QVBoxLayout(pnlAttr))->addWidget(AttrGrid);
  pnlAttr->layout()->setContentsMargins(1, 0, 1, 1);

  pnlState = new TAmountPanel(m_body);
  pnlState->setObjectName(QStringLiteral("pnlState"));
  pnlState->SetTitle(QStringLiteral("账户状态"));
  StateMenu = new QMenu(this);
  pnlState->SetHeadPopupMenu(StateMenu);
  StateGrid = new TAttrGrid(pnlState);
  StateGrid->setObjectName(QStringLiteral("StateGrid"));
  StateGrid->SetRedNegatives(true);
  // The state rows are for reading, so no click or key may open an editor.
  StateGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  (new QVBoxLayout(pnlState))->addWidget(StateGrid);
  pnlState->layout()->setContentsMargins(1, 0, 1, 1);

  // Balance detail: a captioned strip, the list (or the text behind it) and the total.
  pnlDetail = new TAmountPanel(m_body);
  pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
  pnlDetail->SetTitle(QStringLiteral("余额明细"));
  auto *detail = new QVBoxLayout(pnlDetail);
  detail->setContentsMargins(1, 0, 1, 1);
  detail->setSpacing(0);
  m_detailStrip = new QWidget(pnlDetail);
  auto *strip = new QHBoxLayout(m_detailStrip);
  strip->setContentsMargins(2, 2, 2, 2);
  lblDetailObject = new QLabel(QStringLiteral("交易对象"), m_detailStrip);
  auto *balanceCaption = new QLabel(QStringLiteral("余额"), m_detailStrip);
  balanceCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The %s stays until LoadBalanceDetail puts the currency name in its place.
  lblDetailCurrency = new QLabel(QStringLiteral("折合%s"), m_detailStrip);
  lblDetailCurrency->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  strip->addWidget(lblDetailObject, 1);
  strip->addWidget(balanceCaption, 1);
  strip->addWidget(lblDetailCurrency, 1);
  detail->addWidget(m_detailStrip);
  DetailList = new QTreeWidget(pnlDetail);
  DetailList->setObjectName(QStringLiteral("DetailList"));
  DetailList->setColumnCount(3);
  DetailList->setHeaderHidden(true);
  DetailList->setRootIsDecorated(false);
  DetailList->setFrameShape(QFrame::NoFrame);
  // LayoutDetailPanel makes the list tall enough for its rows, so the page scrolls and not the
  // list.
  DetailList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  DetailList->header()->setSectionResizeMode(QHeaderView::Stretch);
  DetailList->setStyleSheet(QStringLiteral("QTreeWidget::item { border-bottom: 1px solid rgb(198,195,198); "
                                           "padding-left: 2px; padding-right: 2px; }"));
  detail->addWidget(DetailList);
  lblNoObjects = new QLabel(QStringLiteral("此账户目前没有交易对象。"), pnlDetail);
  lblNoObjects->setAlignment(Qt::AlignCenter);
  detail->addWidget(lblNoObjects);
  auto *footer = new QHBoxLayout;
  footer->setContentsMargins(4, 2, 4, 2);
  footer->addWidget(new QLabel(QStringLiteral("总计："), pnlDetail));
  lblDetailTotal = new QLabel(QStringLiteral("0.00"), pnlDetail);
  lblDetailTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  footer->addWidget(lblDetailTotal, 1);
  detail->addLayout(footer);
  DetailList->hide();

  m_bottom = new QLabel(m_body);

  // Typing alone makes the edit pending, before the editor is closed, so leaving the page in the
  // middle of it still asks.
  connect(AttrGrid, &TAttrGrid::Typed, this, [this](int row) {
    m_pending = true;
    m_pendingRow = row;
  });
  connect(AttrGrid, &TAttrGrid::Edited, this, &TOverviewPage::AttrEdited);
}

// Rebuilds the list from the cached balances of the account. Without a cache, or with no row left,
// the list gives way to the text lblNoObjects and the total is zero.
void TOverviewPage::LoadBalanceDetail(int acctID, int acctCurrency)
{
  DetailList->clear();
  m_total = Money();
  if (TAcctObjBalance *cache = AcctObjBalance()) {
    for (TAcctObjBalanceItem *item : cache->ItemsOfAcct(acctID)) {
      const QString name = item->GetObjName();
      // Objects without a name or with nothing outstanding are not listed.
      if (name.isEmpty() || item->LastSum.IsZero())
        continue;
      // A value beyond what an amount holds is shown as such and left out of the total.
      QString shown = QStringLiteral("#溢出");
      Money converted;
      try {
        // A balance of 100 at a rate of 7 shows 100.00 and 700.00 and adds 700 to the total. If
        // the product overflows, the exception leaves shown at its mark and the total unchanged.
        // The line is added either way, with the original balance visible.
        converted = item->LastSum.MulDouble(GetRate(item->TransObjID, acctCurrency));
        // Tested before adding, so the total itself cannot overflow. A value that fits alone but
        // not in the sum is marked as well.
        if (Money::CanAdd(m_total, converted)) {
          m_total += converted;
          shown = converted.Format(2, true);
        }
      } catch (const EMoneyOverflow &) {
      }
      auto *line = new QTreeWidgetItem(DetailList, {ShownName(name), item->LastSum.Format(2, true), shown});
      line->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      line->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
      // The text is tested, not the amount, so the overflow mark is never coloured.
      if (shown.startsWith(u'-'))
        line->setForeground(2, Qt::red);
    }
  }
  const bool rows = DetailList->topLevelItemCount() > 0;
  DetailList->setVisible(rows);
  lblNoObjects->setVisible(!rows);
  lblDetailCurrency->setText(QStringLiteral("折合%s").replace(QStringLiteral("%s"), CurrencyName(acctCurrency)));
  lblDetailTotal->setText(m_total.Format(2, true));
  // The empty style sheet takes back the red of an account shown earlier.
  lblDetailTotal->setStyleSheet(m_total.Raw() < 0 ? QStringLiteral("color: red") : QString());
}

// Gives each row as "name|balance|converted", in the order of the list.
QStringList TOverviewPage::DetailRows() const
{
  QStringList out;
  for (int i = 0; i < DetailList->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = DetailList->topLevelItem(i);
    out << item->text(0) + u'|' + item->text(1) + u'|' + item->text(2);
  }
  return out;
}

void TOverviewPage::AddPanel(QWidget *panel, int height)
{
  // Changing the parent hides a widget in Qt, hence the show at the end. The order of the calls is
  // the order of the panels from top to bottom; they are placed at the next layout.
  panel->setParent(m_body);
  m_panels.append({panel, height});
  panel->show();
}

void TOverviewPage::SetPanelHeight(QWidget *panel, int height)
{
  // The height is kept as well as applied, because LayoutDetailPanel sets the panel's geometry
  // from the kept value each time. The panels below move only at that next layout.
  for (auto &[added, kept] : m_panels)
    if (added == panel)
      kept = height;
  panel->resize(panel->width(), height);
}

void TOverviewPage::LayoutAttrPanels()
{
  // At or below NarrowWidth the panels keep the places and widths they have.
  const int client = viewport()->width();
  if (client <= NarrowWidth)
    return;
  // The 48 are three spaces of 16: left margin, gap and right margin. A width of 1000 gives
  // columns of 476, since 16 + 476 + 16 + 476 + 16 = 1000.
  const int half = (client - 48) / 2;
  // The first layout puts the panel at 8 from the top; later ones keep the place it has.
  pnlAttr->setGeometry(PanelLeft, pnlAttr->y() > 0 ? pnlAttr->y() : 8, half, pnlAttr->height());
  pnlState->setGeometry(pnlAttr->x() + half + PanelGap, pnlAttr->y(), half, pnlState->height());
  pnlDetail->resize(half, pnlDetail->height());
  for (const auto &[panel, height] : m_panels)
    panel->resize(client - 32, height);
  // Only the width is set; the height depends on the panels and follows in LayoutDetailPanel.
  m_body->resize(client, m_body->height());
}

void TOverviewPage::LayoutDetailPanel()
{
  // The room left in the viewport below the header of the attribute panel, never negative.
  const int limit = qMax(0, viewport()->height() - pnlAttr->y() - pnlAttr->HeaderHeight());
  auto sized = [limit](TAmountPanel *panel, TAttrGrid *rows) {
    // The floor is applied last and wins over the limit. With a header of 24 and ten rows of 20,
    // the wanted height is 226; a limit of 150 cuts it to 150, while a limit of 60 still gives the
    // floor of 24 + 80 = 104.
    const int floor = panel->HeaderHeight() + MinRows * rows->RowHeight();
    int height = panel->HeaderHeight() + rows->VisibleRowCount() * rows->RowHeight() + 2;
    if (height > limit)
      height = limit;
    panel->resize(panel->width(), qMax(height, floor));
  };
  sized(pnlAttr, AttrGrid);
  sized(pnlState, StateGrid);

  // Without the state panel the detail panel takes its place beside the attributes.
  const bool inStatePlace = pnlState->isHidden();
  // A hidden state panel must not push the panels below it down. The test is isHidden and not
  // isVisible, as the latter is also false while the page itself is not shown yet.
  int bottom = inStatePlace ? pnlAttr->geometry().bottom() : qMax(pnlAttr->geometry().bottom(), pnlState->geometry().bottom());
  if (!pnlDetail->isHidden()) {
    // An empty list has no size hint (-1), so the font gives the row height.
    const int rowHeight = DetailList->sizeHintForRow(0) > 0 ? DetailList->sizeHintForRow(0) : fontMetrics().height() + 6;
    const int listRows = qMax(2, DetailList->topLevelItemCount());
    const int list = DetailList->isVisible() || DetailList->topLevelItemCount() > 0 ? listRows * rowHeight
                                                                                   : 2 * rowHeight;
    // List and text get the same height, at least two rows, so the panel has the same layout
    // whichever of them is shown.
    DetailList->setFixedHeight(list);
    lblNoObjects->setFixedHeight(list);
    const int height = pnlDetail->HeaderHeight() + m_detailStrip->sizeHint().height() + list + 24;
    // The hidden state panel still has its geometry set by LayoutAttrPanels, so its x marks the
    // right column in both cases.
    pnlDetail->setGeometry(pnlState->x(), inStatePlace ? pnlAttr->y() : bottom + BelowGap, pnlDetail->width(), height);
    // Beside the attributes the detail panel may be the shorter one; the taller decides where the
    // next panel starts.
    bottom = qMax(bottom, pnlDetail->geometry().bottom());
  }
  for (const auto &[panel, height] : m_panels) {
    // A hidden panel leaves no gap, as bottom does not move.
    if (panel->isHidden())
      continue;
    panel->setGeometry(pnlAttr->x(), bottom + BelowGap, panel->width(), height);
    bottom = panel->geometry().bottom();
  }
  // An empty label below the last panel lets the page scroll to its end.
  m_bottom->setGeometry(pnlAttr->x(), bottom + BelowGap, 1, 1);
  m_body->resize(qMax(viewport()->width(), m_body->width()), bottom + BelowGap + 2);
}

void TOverviewPage::resizeEvent(QResizeEvent *event)
{
  QScrollArea::resizeEvent(event);
  // Widths and columns first: the second call reads positions the first one sets.
  LayoutAttrPanels();
  LayoutDetailPanel();
}

void TOverviewPage::wheelEvent(QWheelEvent *event)
{
  // A usual wheel notch reports 120, so 240 moves the page by 16 pixels. Finer steps, as from a
  // touchpad, come to 0 here and are left to the scroll area.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) {
    QScrollArea::wheelEvent(event);
    return;
  }
  // Turning the wheel away from the user gives a positive delta and moves the page up, hence the
  // minus. The scroll bar keeps the value within its range.
  verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * 8);
  event->accept();
}

// ---- the attribute rows ------------------------------------------------------------------

void TOverviewPage::SetAttrTables(const TAcctAttrTable &attrs, const TAcctAttrTable &state)
{
  // The page keeps its own copies, because FillAttrs needs the tables again for each account. The
  // rows are added from these copies.
  m_attrs = attrs;
  m_state = state;
  m_attrs.AddRows(*AttrGrid);
  m_state.AddRows(*StateGrid);
}

void TOverviewPage::FillAttrs(TStdAcct &acct)
{
  // The state is refilled each time since it holds nothing typed. The attributes wait while an
  // edit is pending, or the typed text would be lost.
  m_state.Fill(*StateGrid, acct);
  if (!m_pending)
    m_attrs.Fill(*AttrGrid, acct);
}

// ---- the attribute edit cycle -----------------------------------------------------------

void TOverviewPage::ClearPending()
{
  m_pending = false;
  // -1 stands for no row; CheckPendingAttrs then falls back on the current one.
  m_pendingRow = -1;
}

// Checks first and saves only a row that passed; an empty hook counts as success. A refusal by
// ValidateRow shows no message here, while a failed save shows its reason, or a general text when
// it gives none.
bool TOverviewPage::ValidateAndSave(int row)
{
  if (ValidateRow && !ValidateRow(row))
    return false;
  QString reason;
  if (SaveRow && !SaveRow(row, reason)) {
    ShowMsg(reason.isEmpty() ? QStringLiteral("账户属性没有保存成功。") : reason, QString(), MB::ICONWARNING);
    return false;
  }
  return true;
}

void TOverviewPage::AttrEdited(int row)
{
  m_pendingRow = row;
  if (!ValidateAndSave(row)) {
    // Refused: the row keeps what was typed and stays pending, so leaving asks again.
    m_pending = true;
    return;
  }
  // Cleared before Saved runs, so that a FillAttrs called from there refills the attribute rows
  // too.
  ClearPending();
  if (Saved)
    Saved();
}

// True means the caller may go on: nothing was pending, the edit was saved, or it was dropped.
// False means stay, because of a cancel or a refused save, and the edit is then pending again.
bool TOverviewPage::CheckPendingAttrs(const QString &subject)
{
  if (!m_pending)
    return true;
  // Taken back while the question is open, so a second call during it does not ask again. The row
  // number is kept for the answer.
  m_pending = false;
  switch (AskSavePending(subject)) {
  case ID::YES: {
    // The hook is off only around the closing of the editor, as the save follows here explicitly
    // and its result decides the return value.
    AttrGrid->SetHooked(false);
    AttrGrid->EndEdit(true);
    AttrGrid->SetHooked(true);
    // The row comes from the last Typed or Edited signal; without one, the current row of the grid
    // is saved.
    const int row = m_pendingRow >= 0 ? m_pendingRow : AttrGrid->currentIndex().row();
    if (!ValidateAndSave(row)) {
      m_pending = true;
      return false;
    }
    ClearPending();
    if (Saved)
      Saved();
    return true;
  }
  case ID::NO:
    // The editor is closed without taking its text, then Reload lets the owner show the stored
    // values. Pending is cleared before that, or FillAttrs would skip the attribute rows.
    AttrGrid->SetHooked(false);
    AttrGrid->EndEdit(false);
    AttrGrid->SetHooked(true);
    ClearPending();
    if (Reload)
      Reload();
    return true;
  // Cancel, and any other answer, leaves the edit as it was and its editor open.
  default:
    m_pending = true;
    return false;
  }
}
