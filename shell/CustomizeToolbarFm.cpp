/*
 * Arranges the tool bar and lets the user change it. The tool bar is itself the record: its action
 * order is the button order, and a state property on each action tells shown, overflowed, hidden
 * by the user or fixed. LayoutOf writes this as text, and Apply reads it back, finding actions by
 * object name. The dialog works on the live tool bar, calls the relayout function after each
 * change and stores the layout when it is destroyed. ApplyToolbarLayout has to run first, as it
 * sets the states and keeps the default layout.
 */
#include "CustomizeToolbarFm.h"

#include "MainForm.h"
#include "Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const char kDefaultLayout[] = "kvDefaultLayout";
const QString kDefault = QStringLiteral("DEFAULT");
const QString kMore = QStringLiteral("RzTBMore");
const QString kCustomize = QStringLiteral("RzTBCustomize");
constexpr QSize kLabelButton(60, 50);
constexpr QSize kIconButton(40, 40);
constexpr int kIconLeft = 2;

QAction *Named(const QToolBar *toolBar, const QString &name)
{
  // An empty name matches nothing; otherwise an empty entry of a layout text would pick the first
  // action without a name.
  for (QAction *a : toolBar->actions())
    if (!name.isEmpty() && a->objectName() == name)
      return a;
  return nullptr;
}

// The tool buttons made anew by a move keep their size and their drop-down part.
void FitButtons(QToolBar *toolBar)
{
  // Icon-only buttons are 40 by 40, labelled ones 60 by 50, so the bar below becomes 42 or 52
  // high.
  const QSize size = toolBar->toolButtonStyle() == Qt::ToolButtonIconOnly ? kIconButton : kLabelButton;
  for (QAction *a : toolBar->actions()) {
    // Separators and other widgets that are not tool buttons keep their own size.
    auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(a));
    if (!button)
      continue;
    button->setMinimumSize(size);
    if (a->menu())
      button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  toolBar->setFixedHeight(size.height() + 2);
}

// Puts the controls in the given order, starting at position 0.
void Reorder(QToolBar *toolBar, const QList<QAction *> &order)
{
  // Works from left to right, so positions before i are final and later moves do not disturb them.
  // Turning A B C into C A B takes one move, C to 0; the other two are then in place and Move
  // returns at once.
  for (int i = 0; i < order.size(); ++i)
    ToolbarLayout::Move(toolBar, order.at(i), i);
  FitButtons(toolBar);
}

} // namespace

// ---- states ----

int ToolbarState::Of(const QAction *a) { return a->property(Property).toInt(); }

void ToolbarState::Show(QAction *a)
{
  // Fixed controls are not governed by the layout, so a layout text naming one leaves its
  // visibility alone.
  if (Of(a) == Fixed)
    return;
  a->setVisible(true);
  a->setProperty(Property, Shown);
}

// Kept apart from hiding by the user: the button is out of sight for lack of room, yet LayoutOf
// still saves it as shown.
void ToolbarState::HideForOverflow(QAction *a)
{
  a->setVisible(false);
  a->setProperty(Property, Overflowed);
}

void ToolbarState::HideByUser(QAction *a)
{
  a->setVisible(false);
  a->setProperty(Property, HiddenByUser);
}

// ---- the layout string ----

QString ToolbarLayout::LayoutOf(const QToolBar *toolBar)
{
  // Gives text such as "A|1,B|0,". Controls without an object name cannot be found again and are
  // left out. The comma at the end yields an empty entry, which Apply skips.
  QString layout;
  for (const QAction *a : toolBar->actions())
    if (!a->objectName().isEmpty())
      layout += a->objectName() + QLatin1String(ToolbarState::Of(a) == ToolbarState::HiddenByUser ? "|0," : "|1,");
  return layout;
}

// Empty until ApplyToolbarLayout has stored the default on this tool bar.
QString ToolbarLayout::DefaultOf(const QToolBar *toolBar) { return toolBar->property(kDefaultLayout).toString(); }

void ToolbarLayout::Apply(QToolBar *toolBar, const QString &layout)
{
  QList<QAction *> order;
  QSet<QAction *> seen;
  for (const QString &entry : layout.split(u',')) {
    const qsizetype bar = entry.indexOf(u'|');
    // An entry without a bar is taken whole as the name, and its control is hidden, as is one with
    // anything but "1" after the bar.
    const QString name = (bar < 0 ? entry : entry.left(bar)).trimmed();
    QAction *a = Named(toolBar, name);
    // Names that no control has are ignored, and of a name given twice the first entry counts.
    if (!a || seen.contains(a))
      continue;
    seen.insert(a);
    if (bar >= 0 && entry.mid(bar + 1).trimmed() == u"1")
      ToolbarState::Show(a);
    else
      ToolbarState::HideByUser(a);
    order << a;
  }
  // The controls the layout does not name follow in their own order, the customise
  // and overflow buttons last.
  QAction *customize = Named(toolBar, kCustomize);
  QAction *more = Named(toolBar, kMore);
  for (QAction *a : toolBar->actions())
    if (!seen.contains(a))
      order << a;
  for (QAction *last : {customize, more})
    if (last) {
      // Taken out wherever it stands and appended again, so a layout text cannot place these two
      // elsewhere.
      order.removeAll(last);
      order << last;
    }
  Reorder(toolBar, order);
}

void ToolbarLayout::ApplyLabels(QToolBar *toolBar, bool on)
{
  toolBar->setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  FitButtons(toolBar);
}

// The position is counted in the bar without the moved action. In A B C, moving A to 2 leaves B C,
// where 2 is past the end, so A is appended and the result is B C A.
void ToolbarLayout::Move(QToolBar *toolBar, QAction *a, int position)
{
  QList<QAction *> actions = toolBar->actions();
  const qsizetype from = actions.indexOf(a);
  if (from < 0 || from == position)
    return;
  // The tool bar drops the button of a removed action and makes a new one on insertion, which is
  // why Reorder ends with FitButtons.
  toolBar->removeAction(a);
  actions = toolBar->actions();
  toolBar->insertAction(position >= 0 && position < actions.size() ? actions.at(position) : nullptr, a);
}

bool ToolbarLayout::Listed(const QAction *a)
{
  // These buttons are recognised by their caption, so a changed caption has to be changed here
  // too, or the button turns up in the dialog.
  static const QStringList hiddenCaptions{QStringLiteral("后退"), QStringLiteral("前进"), QStringLiteral("其他按钮"),
                                          QStringLiteral("自定义")};
  return !a->isSeparator() && !qobject_cast<const QWidgetAction *>(a) && !hiddenCaptions.contains(a->text()) &&
         ToolbarState::Of(a) != ToolbarState::Fixed;
}

void ApplyToolbarLayout(QToolBar *toolBar)
{
  // The starting state is read from the visibility the controls have now; fixed ones keep theirs.
  for (QAction *a : toolBar->actions())
    if (ToolbarState::Of(a) != ToolbarState::Fixed)
      a->setProperty(ToolbarState::Property, a->isVisible() ? ToolbarState::Shown : ToolbarState::HiddenByUser);
  // Stored once, before the user's layout is applied. Later calls find the property set and leave
  // it, so the default does not turn into the user's arrangement.
  if (!toolBar->property(kDefaultLayout).isValid())
    toolBar->setProperty(kDefaultLayout, ToolbarLayout::LayoutOf(toolBar));
  ToolbarLayout::ApplyLabels(toolBar, TMainForm::ToolbarShowLabel());
  // The word DEFAULT stands for no layout of the user's own, and the bar then stays as it was
  // built.
  const QString layout = TMainForm::ToolbarSettings();
  if (layout != kDefault)
    ToolbarLayout::Apply(toolBar, layout);
}

// ---- the dialog ----

TCustomizeToolbarFm::TCustomizeToolbarFm(QToolBar *toolBar, std::function<void()> relayout, QWidget *parent)
    : TDialogForm(parent), m_toolBar(toolBar), m_relayout(std::move(relayout))
{
  setObjectName(QStringLiteral("TCustomizeToolbarFm"));
  setWindowTitle(QStringLiteral("自定义工具栏"));
  auto *body = new QHBoxLayout;
  lbButtons = new QListWidget(pnlDlgClient);
  lbButtons->setObjectName(QStringLiteral("lbButtons"));
  // Rows are dragged within this list; the handlers connected below carry the new order over to
  // the tool bar.
  lbButtons->setDragDropMode(QAbstractItemView::InternalMove);
  lbButtons->setDefaultDropAction(Qt::MoveAction);
  lbButtons->setIconSize(QSize(32, 32));
  // Dragging near the top or bottom edge scrolls the list.
  lbButtons->setAutoScroll(true);
  lbButtons->setAutoScrollMargin(36);
  body->addWidget(lbButtons, 1);
  auto *side = new QVBoxLayout;
  btnUp = new QPushButton(QStringLiteral("上移"), pnlDlgClient);
  btnUp->setObjectName(QStringLiteral("btnUp"));
  btnDown = new QPushButton(QStringLiteral("下移"), pnlDlgClient);
  btnDown->setObjectName(QStringLiteral("btnDown"));
  btnRestore = new QPushButton(QStringLiteral("恢复为缺省"), pnlDlgClient);
  btnRestore->setObjectName(QStringLiteral("btnRestore"));
  btnClose = new QPushButton(QStringLiteral("关闭"), pnlDlgClient);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  side->addWidget(btnUp);
  side->addWidget(btnDown);
  side->addStretch(1);
  side->addWidget(btnRestore);
  side->addWidget(btnClose);
  body->addLayout(side);
  ClientLayout()->addLayout(body, 1);
  chkShowLabel = new QCheckBox(QStringLiteral("显示文字标签"), pnlDlgClient);
  chkShowLabel->setObjectName(QStringLiteral("chkShowLabel"));
  ClientLayout()->addWidget(chkShowLabel);

  connect(btnUp, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
  connect(btnDown, &QPushButton::clicked, this, [this] { MoveSelected(+1); });
  connect(btnRestore, &QPushButton::clicked, this, &TCustomizeToolbarFm::RestoreDefault);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(lbButtons, &QListWidget::currentRowChanged, this, &TCustomizeToolbarFm::UpdateButtons);
  connect(lbButtons, &QListWidget::itemChanged, this, &TCustomizeToolbarFm::ItemChanged);
  // A drop moves rows in the model; the tool bar follows once the drop is over.
  connect(lbButtons->model(), &QAbstractItemModel::rowsMoved, this,
          [this] { QTimer::singleShot(0, this, &TCustomizeToolbarFm::ListReordered); });
  // Insertion alone can also report a drop, and the zero timer waits until the dragged row has
  // left its old place. Rows inserted by the dialog itself are screened out by m_filling.
  connect(lbButtons->model(), &QAbstractItemModel::rowsInserted, this, [this] {
    if (!m_filling)
      QTimer::singleShot(0, this, &TCustomizeToolbarFm::ListReordered);
  });
  connect(chkShowLabel, &QCheckBox::toggled, this, [this](bool on) {
    // BuildList sets this box as well, and that must not count as the user's choice.
    if (m_filling || !m_toolBar)
      return;
    ToolbarLayout::ApplyLabels(m_toolBar, on);
    TMainForm::SetToolbarShowLabel(on);
    Changed();
  });
  FinishCreate();
  BuildList();
  resize(360, 420);
}

// Saves on every way of closing the dialog, since the changes are already in the tool bar and
// there is nothing to cancel.
TCustomizeToolbarFm::~TCustomizeToolbarFm()
{
  if (m_toolBar)
    TMainForm::SetToolbarSettings(ToolbarLayout::LayoutOf(m_toolBar));
}

void TCustomizeToolbarFm::BuildList()
{
  // Filling the list sets check marks, which sends itemChanged; the flag keeps ItemChanged from
  // treating that as input.
  m_filling = true;
  lbButtons->clear();
  chkShowLabel->setChecked(TMainForm::ToolbarShowLabel());
  if (m_toolBar)
    for (QAction *a : m_toolBar->actions()) {
      if (!ToolbarLayout::Listed(a))
        continue;
      auto *item = new QListWidgetItem(a->icon(), a->text(), lbButtons);
      // The row keeps the action's name instead of a pointer, and ActionOf looks it up again when
      // needed.
      item->setData(Qt::UserRole, a->objectName());
      // Rows can be dragged but do not accept drops, so a dragged row lands between others and not
      // on one.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
      const int state = ToolbarState::Of(a);
      // A button in the overflow is still one the user wants, so it is shown checked.
      item->setCheckState(state == ToolbarState::Shown || state == ToolbarState::Overflowed ? Qt::Checked
                                                                                            : Qt::Unchecked);
    }
  m_filling = false;
  lbButtons->setCurrentRow(lbButtons->count() > 0 ? 0 : -1);
  // Called directly as well, because with an empty list the current row need not change and no
  // signal would come.
  UpdateButtons();
}

QAction *TCustomizeToolbarFm::ActionOf(const QListWidgetItem *item) const
{
  return m_toolBar && item ? Named(m_toolBar, item->data(Qt::UserRole).toString()) : nullptr;
}

void TCustomizeToolbarFm::UpdateButtons()
{
  const int row = lbButtons->currentRow();
  btnUp->setEnabled(row > 0);
  btnDown->setEnabled(row >= 0 && row < lbButtons->count() - 1);
}

void TCustomizeToolbarFm::ItemChanged(QListWidgetItem *item)
{
  QAction *a = ActionOf(item);
  if (m_filling || !a)
    return;
  const bool shown = item->checkState() == Qt::Checked;
  const int state = ToolbarState::Of(a);
  // itemChanged also comes for changes other than the check mark. An overflowed button whose row
  // is checked counts as unchanged and stays in the overflow.
  if (shown == (state == ToolbarState::Shown || state == ToolbarState::Overflowed))
    return;
  if (shown)
    ToolbarState::Show(a);
  else
    ToolbarState::HideByUser(a);
  Changed();
}

void TCustomizeToolbarFm::MoveSelected(int step)
{
  const int row = lbButtons->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= lbButtons->count())
    return;
  // The flag keeps the insertion below from scheduling a second reordering; this method calls
  // ListReordered itself.
  m_filling = true;
  // takeItem hands the row over to this method, and insertItem gives it back to the list with its
  // check mark and name.
  QListWidgetItem *item = lbButtons->takeItem(row);
  lbButtons->insertItem(to, item);
  m_filling = false;
  // The selection follows the moved row, so repeated clicks carry the same button further.
  lbButtons->setCurrentRow(to);
  ListReordered();
}

// The listed buttons take the places of the listed buttons in the list's order; the
// other controls stay where they are.
void TCustomizeToolbarFm::ListReordered()
{
  if (!m_toolBar)
    return;
  QList<QAction *> listed;
  for (int row = 0; row < lbButtons->count(); ++row)
    if (QAction *a = ActionOf(lbButtons->item(row)))
      listed << a;
  // Starts from the full order of the bar and replaces just the slots held by listed buttons. With
  // A, separator, B, C in the bar and C, A, B in the list, the result is C, separator, A, B.
  QList<QAction *> order = m_toolBar->actions();
  int next = 0;
  for (QAction *&slot : order)
    if (listed.contains(slot) && next < listed.size())
      slot = listed.at(next++);
  Reorder(m_toolBar, order);
  UpdateButtons();
  Changed();
}

void TCustomizeToolbarFm::RestoreDefault()
{
  if (!m_toolBar || Prompt::Ask({QStringLiteral("您是否希望工具栏恢复为缺省的设置？"), QStringLiteral("操作确认"),
                                 MB::YESNO | MB::ICONQUESTION}) != ID::YES)
    return;
  // The default must be saved before the next call, which reads the saved layout back and applies
  // it. The choice about labels is not touched.
  TMainForm::SetToolbarSettings(ToolbarLayout::DefaultOf(m_toolBar));
  ApplyToolbarLayout(m_toolBar);
  Changed();
  // The rows still show the old order and check marks, so the list is filled again.
  BuildList();
}

void TCustomizeToolbarFm::Changed()
{
  if (m_relayout)
    m_relayout();
}

void CustomizeToolbar(QToolBar *toolBar, QWidget *owner)
{
  if (!toolBar)
    return;
  // With an owner that is not the main form this is null, and changes are then made without
  // arranging the bar again.
  auto *main = qobject_cast<TMainForm *>(owner);
  TCustomizeToolbarFm form(toolBar, [main] {
    if (main)
      main->ArrangeToolBar();
  }, owner);
  // Returns when the dialog closes; form is then destroyed at the end of this function, which
  // saves the layout.
  form.exec();
}
