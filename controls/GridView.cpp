/*
 * Implements a table view for browsing, an entry grid built on it, and the delegate that paints
 * and edits their cells. The column kind picks the editor; what was typed passes from the editor
 * through commitData and setModelData into the model's row, and the row is committed when the
 * current cell moves to another row. An editor whose text is no value of its column is held in
 * m_refused, which blocks further commits and its closing until the user has been told. Many steps
 * run from a zero timer, so that the event in progress ends first. Column widths, order and
 * visibility can be kept in an ini file between runs.
 */
#include "GridView.h"

#include "ScreenPoint.h"
#include "Calculator.h"
#include "Clock.h"
#include "DatetimePicker.h"
#include "EditMenu.h"
#include "Glyphs.h"
#include "KVIniFile.h"
#include "KeyDropDown.h"
#include "sdUtils.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {
// Stored widths outside this range are taken as damaged: the column keeps its own.
constexpr int MaxStoredWidth = 4000;

// One factory shared by the delegates of all grids. As a local static it is built on first use, so
// it can be set at any point of start-up.
TKVGridDelegate::LookupEditorFactory &LookupFactory()
{
  static TKVGridDelegate::LookupEditorFactory factory;
  return factory;
}

bool IsMoney(TGridColumnKind kind)
{
  return kind == TGridColumnKind::Amount || kind == TGridColumnKind::Price;
}

// The column an editor was made for, and the text it was opened with.
const char ColumnProperty[] = "kvColumn";
const char ShownProperty[] = "kvShown";

// A right click into a cell editor: the grid's row menu when it has one, else the
// editing menu, both in Chinese.
void RouteEditorMenu(QLineEdit *edit, TKVBrowseGrid *grid)
{
  // Drops earlier handlers of this signal, so routing the same editor twice does not open two
  // menus for one click.
  QObject::disconnect(edit, &QWidget::customContextMenuRequested, nullptr, nullptr);
  edit->setContextMenuPolicy(Qt::CustomContextMenu);
  // The editor is the context of the connection and ends it when it goes; the grid is watched
  // separately, since the handler must not touch it once it is destroyed.
  QPointer<TKVBrowseGrid> owner(grid);
  QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit, owner](const QPoint &pos) {
    const QPoint at = ScreenPoint(edit, pos);
    if (owner && owner->PopupMenu) {
      owner->PopupMenu->popup(at);
      return;
    }
    QMenu *menu = ChineseEditMenu(edit, edit);
    // Without this, each right click would leave one more menu behind as a child of the editor
    // until the editor itself goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  });
}
}

// ---- key cell editor --------------------------------------------------------------

TKVCellPickEdit::TKVCellPickEdit(TKVEditGrid *grid, const QModelIndex &cell, QWidget *parent, bool typing)
    : QLineEdit(parent), m_grid(grid), m_cell(cell), m_typing(typing)
{
  // Without typing, the field only shows the text of the picked entry; keyPressEvent turns
  // characters into a search instead.
  setReadOnly(!typing);
  setFrame(false);
  auto *button = new QToolButton(this);
  button->setIcon(QIcon(Glyphs::Operate(14, Qt::black)));
  button->setCursor(Qt::ArrowCursor);
  button->setFocusPolicy(Qt::NoFocus);
  button->setAutoRaise(true);
  button->setObjectName(QStringLiteral("cellButton"));
  connect(button, &QToolButton::clicked, this, [this] { m_grid->PressCellButton(m_cell); });
  // Keeps a square button at the right end and the text clear of it: a field of 100 by 20 puts the
  // button at x = 80 and sets a right text margin of 20.
  auto place = [this, button] {
    const int side = qMax(0, height());
    button->setGeometry(width() - side, 0, side, side);
    setTextMargins(0, 0, side, 0);
  };
  place();
  connect(this, &QLineEdit::textChanged, button, place);  // sized once the cell is laid out
  QTimer::singleShot(0, button, place);
}

void TKVCellPickEdit::keyPressEvent(QKeyEvent *event)
{
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && alt)) {
    m_grid->PressCellButton(m_cell);
    return;
  }
  const QString text = event->text();
  // In a pick-only cell a visible ASCII character opens the pick with that character as the
  // search: "a" (97) does, a space (32) does not. Ctrl and Alt combinations stay with the line
  // edit, so copying still works.
  if (!m_typing && text.size() == 1 && text.at(0).unicode() >= 33 && text.at(0).unicode() <= 126
      && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    m_grid->PressCellButton(m_cell, text.at(0));
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TKVCellPickEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
  // A cell that takes typing keeps the usual double click of a line edit, which selects a word; a
  // pick-only cell opens its pick.
  if (m_typing) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  m_grid->PressCellButton(m_cell);
}

// ---- delegate -------------------------------------------------------------------

TKVGridDelegate::TKVGridDelegate(TKVBrowseGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// Affects editors created from now on, in all grids; one already open stays as it is.
void TKVGridDelegate::SetLookupEditorFactory(LookupEditorFactory factory)
{
  LookupFactory() = std::move(factory);
}

QWidget *TKVGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                       const QModelIndex &index) const
{
  const TKVGridModel *model = m_grid->GridModel();
  if (!model)
    return QStyledItemDelegate::createEditor(parent, option, index);
  const TGridColumn &column = model->Columns()[index.column()];
  QWidget *editor = nullptr;
  switch (column.Kind) {
  case TGridColumnKind::Date: {
    auto *picker = new TKVDatetimePicker(parent);
    picker->setFrame(false);
    editor = picker;
    break;
  }
  case TGridColumnKind::Lookup:
    // A lookup cell tries the registered factory first, then the pick field if the grid is an
    // entry grid with OnCellButton set. A factory may return null to pass on a column.
    if (LookupFactory())
      editor = LookupFactory()(parent, column);
    if (auto *editGrid = qobject_cast<TKVEditGrid *>(m_grid); !editor && editGrid && editGrid->OnCellButton)
      editor = new TKVCellPickEdit(editGrid, index, parent);
    if (editor)
      break;
    // With neither at hand, the lookup key is typed in as a whole number.
    [[fallthrough]];
  case TGridColumnKind::Integer: {
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Up to 18 digits always fit a signed 64-bit integer, whose largest value has 19.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,18}")), edit));
    editor = edit;
    break;
  }
  case TGridColumnKind::Amount:
  case TGridColumnKind::Price: {
    // The pattern lets "-1,234.5678" through and stops a fifth decimal while it is typed. The size
    // of the number is not checked here but in EditorTextValid.
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Whatever number is typed stays as typed; one beyond an amount is refused on leaving.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[-+]?[0-9,]*(\\.[0-9]{0,4})?")), edit));
    editor = edit;
    break;
  }
  case TGridColumnKind::Text:
    // Without a button or a handler for it, the editor stays null and the plain line edit below is
    // made.
    if (auto *editGrid = qobject_cast<TKVEditGrid *>(m_grid); column.Button && editGrid && editGrid->OnCellButton)
      editor = new TKVCellPickEdit(editGrid, index, parent, true);
    break;
  }
  if (!editor) {
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    editor = edit;
  }
  // EditorTextValid and RefuseEditor read this back, as the current cell may already be another
  // one when they run.
  editor->setProperty(ColumnProperty, index.column());
  if (auto *edit = qobject_cast<QLineEdit *>(editor))
    RouteEditorMenu(edit, m_grid);
  return editor;
}

void TKVGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
  const TKVGridModel *model = m_grid->GridModel();
  if (!model)
    return QStyledItemDelegate::setEditorData(editor, index);
  const TGridColumnKind kind = model->Columns()[index.column()].Kind;
  const QVariant value = index.data(Qt::EditRole);
  if (auto *picker = qobject_cast<TKVDatetimePicker *>(editor)) {
    picker->setDate(value.toDate().isValid() ? value.toDate() : Clock::Today());
    // An empty cell offers today's date, which the row takes when the cell is left.
    picker->setProperty(ShownProperty, value.toDate().isValid() ? picker->text() : QString());
    return;
  }
  if (auto *cell = qobject_cast<TKVCellPickEdit *>(editor)) {
    // A typing cell edits the stored value itself, while a pick cell shows the display text. That
    // text must never be written back as the value, which is why setModelData skips pick cells.
    cell->setText(cell->Typing() ? value.toString() : index.data(Qt::DisplayRole).toString());
    cell->setProperty(ShownProperty, cell->text());
    cell->setCursorPosition(0);
    return;
  }
  if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
    // A null amount opens as an empty field rather than as zero; otherwise a price shows four
    // decimals and an amount two.
    if (IsMoney(kind))
      edit->setText(value.isNull() ? QString() : value.value<Money>().Format(kind == TGridColumnKind::Price ? 4 : 2));
    else
      edit->setText(value.toString());
    // Taken after the formatting, so setModelData compares like with like. Decimals that the
    // format leaves out are not lost by merely opening and leaving the cell.
    edit->setProperty(ShownProperty, edit->text());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void TKVGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
  // An editor whose text is still what it was opened with changes nothing: a click into
  // a cell and away again leaves the row as it was.
  if (auto *edit = qobject_cast<QLineEdit *>(editor);
      edit && edit->property(ShownProperty).isValid() && edit->text() == edit->property(ShownProperty).toString())
    return;
  if (auto *picker = qobject_cast<TKVDatetimePicker *>(editor)) {
    if (picker->date().isValid())
      model->setData(index, picker->date());
    return;
  }
  if (auto *cell = qobject_cast<TKVCellPickEdit *>(editor); cell && !cell->Typing())
    return;  // the pick has put the key into the row
  if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
    // Blank input becomes a null value, not an empty string. Other text goes to the model as a
    // string, and turning it into the column's type is left to the model's setData.
    const QString text = edit->text().trimmed();
    model->setData(index, text.isEmpty() ? QVariant() : QVariant(text));
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

void TKVGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
  QStyledItemDelegate::initStyleOption(option, index);
  // A selected cell keeps the highlight of the palette; any other takes its colour from the grid,
  // where the entry grid marks the current row.
  if (!(option->state & QStyle::State_Selected))
    option->backgroundBrush = m_grid->CellColor(index);
  option->state &= ~QStyle::State_HasFocus;  // the row's colour shows where the focus is
  // An empty cell of a row being inserted shows its column caption in grey italics. This changes
  // only the painted option, never the value in the model.
  if (m_grid->ShowsPlaceholder(index) && option->text.trimmed().isEmpty() && m_grid->GridModel()) {
    option->text = m_grid->GridModel()->Columns()[index.column()].Caption;
    option->font.setItalic(true);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option->palette.setColor(QPalette::Text, Qt::gray);
  }
}

// Draws through Qt's own delegate, bypassing the direct painter in paint().
void TKVGridDelegate::PaintStyled(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
  QStyledItemDelegate::paint(painter, option, index);
}

namespace {
// Whether the direct painter can draw the cell as the style would: text on a plain
// background, no icon, no check box, no focus frame (a text that needs more than one
// line, or does not fit and is cut short, is seen to as it is laid out).
bool PlainTextCell(const QStyleOptionViewItem &option)
{
  constexpr auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
  return !(option.features & others) && !(option.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
         option.backgroundBrush.style() <= Qt::SolidPattern && option.textElideMode == Qt::ElideRight &&
         !option.text.contains(QChar::LineSeparator) && !option.text.contains(QLatin1Char('\n'));
}
}  // namespace

// Draws plain one-line text directly, with cached text layouts, and hands any other cell to Qt.
// The hand-over passes the untouched option, because the base class calls initStyleOption itself.
void TKVGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  if (!PlainTextCell(opt)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The style's text place: the cell less its item margin on either side.
  const QWidget *widget = opt.widget;
  const QStyle *style = widget ? widget->style() : QApplication::style();
  // Has to match the text margin of Qt's common style, or text would shift between cells drawn
  // here and cells drawn by the style. A metric of 2 gives a margin of 3, leaving 94 pixels of a
  // 100 pixel cell.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
  QTextLayout own;
  // Refers either to own or to an entry of the delegate's cache. It is used up before the next
  // LaidOut call, which may empty that cache.
  const QTextLayout &layout = LaidOut(opt, textRect.width(), own);
  const QTextLine line = layout.lineCount() > 0 ? layout.lineAt(0) : QTextLine();
  // A text that is too wide needs the ellipsis, which this painter does not draw, so Qt takes
  // over.
  if (line.isValid() && line.naturalTextWidth() > textRect.width()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // Picks the palette group by the cell's state, so disabled grids and inactive windows get their
  // own colours.
  QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
    group = QPalette::Inactive;
  const bool selected = opt.state & QStyle::State_Selected;
  if (selected)
    painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
  else if (opt.backgroundBrush.style() != Qt::NoBrush)
    painter->fillRect(opt.rect, opt.backgroundBrush);
  // An empty cell has no line to draw; its background is already painted.
  if (!line.isValid())
    return;
  // The style's place: the line's box aligned in the text place, the box's height
  // rounded to whole pixels.
  const QRect box = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                        layout.boundingRect().size().toSize(), textRect);
  // Only the top comes from the aligned box. The line was laid out across the full text width with
  // its alignment, so adding the box's left edge would shift right-aligned text twice.
  const QPointF at(textRect.x(), box.top());
  painter->save();
  // Keeps glyphs that reach beyond the row height or the cell edge from painting over the
  // neighbours.
  painter->setClipRect(opt.rect);
  painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
  layout.draw(painter, at);
  painter->restore();
}

// Returns the text laid out on one line, from the cache when possible. The caller's layout is
// filled and returned only for text in another font; for empty text it comes back untouched,
// without lines.
const QTextLayout &TKVGridDelegate::LaidOut(const QStyleOptionViewItem &option, int width, QTextLayout &layout) const
{
  if (option.text.isEmpty())
    return layout;
  const auto layOut = [&option, width](QTextLayout &into) {
    into.setText(option.text);
    into.setFont(option.font);
    // The glyphs shaped to measure the line are kept for drawing it.
    into.setCacheEnabled(true);
    QTextOption textOption;
    // Breaks only at explicit line separators, so a long text stays on one line and paint() can
    // measure its full width.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    into.setTextOption(textOption);
    into.beginLayout();
    into.createLine().setLineWidth(width);
    into.endLayout();
  };
  // The cache holds layouts of a single font. Letting others in, such as the italic captions of a
  // new row, would empty it at each change of font.
  if (option.font != m_grid->font()) {
    layOut(layout);
    return layout;
  }
  // The key carries no font, so a new font must clear the cache. The size limit clears it too,
  // which bounds memory when many different texts scroll past.
  if (m_laidFont != option.font || m_laid.size() >= 1024) {
    m_laid.clear();
    m_laidFont = option.font;
  }
  // Bit 30 marks right-to-left text and lies above the alignment flags, so the two cannot collide
  // in one integer.
  const TLaidKey key{option.text, width,
                     int(option.displayAlignment) | (option.direction == Qt::RightToLeft ? 1 << 30 : 0)};
  // A missing key is inserted here as a null pointer and filled in below.
  std::shared_ptr<QTextLayout> &laid = m_laid[key];
  if (!laid) {
    laid = std::make_shared<QTextLayout>();
    layOut(*laid);
  }
  return *laid;
}

bool TKVGridDelegate::eventFilter(QObject *object, QEvent *event)
{
  // A list or menu popped up from the cell is no leaving of the cell: the editor stays
  // and has the focus again when the pop-up closes.
  if (event->type() == QEvent::FocusOut
      && (QApplication::activePopupWidget() || TDropFM::Active()
          || static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason))
    return false;
  auto *editGrid = qobject_cast<TKVEditGrid *>(m_grid);
  if (editGrid && editGrid->IsEditGrid() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter acts as Tab in an entry grid.
      auto *editor = qobject_cast<QWidget *>(object);
      // The commit has to come before the close: if the grid refuses the text, it has marked the
      // editor by then and its closeEditor leaves it open. The next-item hint is the one Tab gives
      // as well.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

// ---- browse grid ----------------------------------------------------------------

TKVBrowseGrid::TKVBrowseGrid(QWidget *parent) : QTableView(parent)
{
  setItemDelegate(new TKVGridDelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(false);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSortIndicatorShown(false);
  horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortOnHeader(column); });
  connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &TKVBrowseGrid::HeaderMenu);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
    // Hiding a column reports a size of 0. Storing that would lose the width the column needs when
    // it is shown again.
    if (m_model && column < m_model->columnCount() && size > 0)
      m_model->Column(column).Width = size;
  });
}

void TKVBrowseGrid::paintEvent(QPaintEvent *event)
{
  // A keyed model is asked for the rows about to be painted before the base class reads them.
  if (m_model && m_model->Keyed()) {
    const QRect area = event->rect();
    // rowAt gives -1 below the last row. If the top of the area is there, nothing has to be
    // loaded; if only the bottom is, the range runs to the last row.
    const int first = rowAt(area.top());
    if (first >= 0) {
      const int last = rowAt(area.bottom());
      m_model->LoadShown(first, last >= 0 ? last : m_model->rowCount() - 1);
    }
  }
  QTableView::paintEvent(event);
}

TKVBrowseGrid::~TKVBrowseGrid()
{
  // Runs while the header still exists, since SaveLayout reads positions and widths from it.
  if (StoreToIni && m_model)
    SaveLayout();
}

void TKVBrowseGrid::SetGridModel(TKVGridModel *model)
{
  // Set before setModel, so that handlers running during the switch already see the new model.
  m_model = model;
  setModel(model);
  if (!model)
    return;
  setEditTriggers(model->Editable() ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < model->columnCount(); ++c) {
    const TGridColumn &column = model->Columns()[c];
    // At least one pixel, so a column with no width of its own can still be found and dragged
    // wider.
    setColumnWidth(c, std::max(1, column.Width));
    setColumnHidden(c, !column.Visible);
  }
  // Comes after the model's own widths and visibility, which the stored layout overrides.
  if (!IniFileName.isEmpty() && QFileInfo::exists(IniFileName))
    LoadLayout();
  // A stored sort is not applied again.
  horizontalHeader()->setSortIndicatorShown(false);
}

// Without a section name, window and grid names make one: "OrderFm" and "Grid1" give
// "OrderFm_Grid1". Loading and saving must see the same names, or the stored layout is not found.
QString TKVBrowseGrid::LayoutSection() const
{
  if (!IniSectionName.isEmpty())
    return IniSectionName;
  const QWidget *form = window();
  return (form ? form->objectName() : QString()) + QLatin1Char('_') + objectName();
}

bool TKVBrowseGrid::LoadLayout()
{
  if (!m_model || IniFileName.isEmpty())
    return false;
  TKVIniFile ini(IniFileName);
  const QString section = LayoutSection();
  if (!ini.SectionExists(section))
    return false;
  const int count = m_model->columnCount();
  // Each column: "<position>,<width>,<shown>"; unknown columns are skipped, damaged
  // parts leave the column as it is.
  QVector<int> position(count);
  for (int c = 0; c < count; ++c) {
    position[c] = c;
    TGridColumn &column = m_model->Column(c);
    // For example "2,120,1" asks for the third place, a width of 120 and a shown column. Each part
    // is checked by itself, so a bad width does not discard a good position.
    const QStringList parts = ini.ReadValue(section, column.FieldName).split(QLatin1Char(','));
    if (parts.size() != 3)
      continue;
    bool okPos = false, okWidth = false;
    const int pos = parts[0].trimmed().toInt(&okPos);
    const int width = parts[1].trimmed().toInt(&okWidth);
    if (okPos && pos >= 0 && pos < count)
      position[c] = pos;
    if (okWidth && width > 0 && width <= MaxStoredWidth) {
      column.Width = width;
      setColumnWidth(c, width);
    }
    const QString shown = parts[2].trimmed();
    // Goes through SetColumnShown, so a column with tag 100 stays visible even if "0" is stored.
    if (shown == QLatin1String("0") || shown == QLatin1String("1"))
      SetColumnShown(c, shown == QLatin1String("1"));
  }
  QVector<int> order(count);
  for (int c = 0; c < count; ++c)
    order[c] = c;
  // Stable, so columns claiming the same place keep the model's order: positions 1, 1, 0 give the
  // order 2, 0, 1.
  std::stable_sort(order.begin(), order.end(), [&position](int a, int b) { return position[a] < position[b]; });
  QHeaderView *header = horizontalHeader();
  // Places sections from left to right. Each move takes a section from its target or from further
  // right, so places already filled stay as they are.
  for (int visual = 0; visual < count; ++visual)
    header->moveSection(header->visualIndex(order[visual]), visual);
  return true;
}

bool TKVBrowseGrid::SaveLayout() const
{
  if (!m_model || IniFileName.isEmpty())
    return false;
  TKVIniFile ini(IniFileName);
  const QString section = LayoutSection();
  bool ok = true;
  for (int c = 0; c < m_model->columnCount(); ++c) {
    const TGridColumn &column = m_model->Columns()[c];
    // The header reports 0 for a hidden column, so the width remembered in the model is saved
    // instead.
    const int width = isColumnHidden(c) ? column.Width : columnWidth(c);
    // The write stands to the left of &&, so one failure is remembered but does not keep the
    // remaining columns from being written.
    ok = ini.WriteString(section, column.FieldName,
                         QStringLiteral("%1,%2,%3")
                             .arg(horizontalHeader()->visualIndex(c))
                             .arg(width)
                             .arg(isColumnHidden(c) ? 0 : 1)) && ok;
  }
  return ok;
}

void TKVBrowseGrid::SetColumnShown(int column, bool shown)
{
  if (!m_model || column < 0 || column >= m_model->columnCount())
    return;
  TGridColumn &col = m_model->Column(column);
  if (col.Tag == 100)
    shown = true;
  // What is being typed goes to the row first, as hiding the column may take its open editor away.
  PostEditor();
  col.Visible = shown;
  setColumnHidden(column, !shown);
  if (shown && columnWidth(column) <= 0)
    setColumnWidth(column, std::max(1, col.Width));
}

// Sends the text of the open editor to the row without closing the editor. False means an editor
// is refused and its text did not reach the row.
bool TKVBrowseGrid::PostEditor()
{
  if (state() != EditingState)
    return !EditorRefused();
  // The open editor is found by the focus: it is the focused widget inside the viewport. If the
  // focus is elsewhere, nothing is committed here.
  if (QWidget *focus = QApplication::focusWidget(); focus && viewport()->isAncestorOf(focus))
    commitData(focus);
  return !EditorRefused();
}

namespace {
void SetSelectionColors(QAbstractItemView *view, const QColor &base, const TGridColors &colors)
{
  QPalette pal = view->palette();
  // Sets both groups alike, so the selection keeps its colours when the window loses the focus.
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Base, base);
    pal.setColor(group, QPalette::AlternateBase, colors.Even);
    pal.setColor(group, QPalette::Highlight, colors.HighLight);
    pal.setColor(group, QPalette::HighlightedText, colors.HighLightText);
  }
  view->setPalette(pal);
}

void SetHeaderColor(QHeaderView *header, const QColor &color)
{
  const QColor line = color.darker(115);
  const QString sheet =
      QStringLiteral("QHeaderView::section { background: %1; border: none; border-right: 1px solid %2;"
                     " border-bottom: 1px solid %2; padding: 2px 4px; }")
          .arg(color.name(), line.name());
  // Themed again in the same colours (a window styles its grids with the rest of it and
  // may style one again), the header is not styled and measured again.
  if (header->styleSheet() != sheet)
    header->setStyleSheet(sheet);
}
}  // namespace

// For views that leave row colours to Qt: odd rows take the base colour and even rows the
// alternate one, so alternating has to be on.
void SetViewColors(QAbstractItemView *view, QHeaderView *header, const TGridColors &colors)
{
  SetSelectionColors(view, colors.Odd, colors);
  view->setAlternatingRowColors(true);
  if (header)
    SetHeaderColor(header, colors.Header);
  view->viewport()->update();
}

// Here the delegate asks the grid for each cell's colour, so the base colour only shows where
// there are no rows, and Qt's alternating stays off.
void TKVBrowseGrid::SetGridColors(const TGridColors &colors)
{
  ColorOdd = colors.Odd;
  Coloreven = colors.Even;
  SetSelectionColors(this, colors.Background, colors);
  SetHeaderColor(horizontalHeader(), colors.Header);
  viewport()->update();
}

QColor TKVBrowseGrid::RowColor(int row) const
{
  // Row numbers count from 1: the first row has the odd colour.
  return (row + 1) % 2 == 1 ? ColorOdd : Coloreven;
}

bool TKVBrowseGrid::SortOnHeader(int column)
{
  // Not while a row is in edit, since sorting would move it from under its editor.
  if (!m_model || column < 0 || column >= m_model->columnCount() || m_model->EditRow() >= 0)
    return false;
  if (m_model->Columns()[column].Calculated)
    return false;
  const QModelIndex current = currentIndex();
  // Row numbers change with the sort, so the current row is remembered by its key and looked up
  // again afterwards.
  const QVariant key = current.isValid() ? m_model->KeyOf(current.row()) : QVariant();
  // A click on the ascending sort column turns it descending; any other click sorts ascending.
  const Qt::SortOrder order = m_model->SortColumn() == column && m_model->SortOrder() == Qt::AscendingOrder
                                  ? Qt::DescendingOrder
                                  : Qt::AscendingOrder;
  const bool sorted = m_model->SortByColumn(column, order);
  QHeaderView *header = horizontalHeader();
  // Read back from the model rather than from the request, so the arrow shows the sort in force
  // even if this one failed.
  header->setSortIndicatorShown(m_model->SortColumn() >= 0);
  if (m_model->SortColumn() >= 0)
    header->setSortIndicator(m_model->SortColumn(), m_model->SortOrder());
  const int row = m_model->LocateKey(key);
  if (row >= 0) {
    setCurrentIndex(m_model->index(row, current.column()));
    scrollTo(currentIndex());
  }
  return sorted;
}

void TKVBrowseGrid::HeaderMenu(const QPoint &pos)
{
  if (ShowColumnListPopup)
    ShowColumnChooser(this, ScreenPoint(horizontalHeader(), pos));
}

QModelIndex TKVBrowseGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
  // Rows may be fetched in portions. Ctrl+End needs them all, or it would stop at the last row
  // fetched so far.
  if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier) && m_model)
    m_model->FetchAll();
  return QTableView::moveCursor(cursorAction, modifiers);
}

void TKVBrowseGrid::mousePressEvent(QMouseEvent *event)
{
  const QModelIndex hit = indexAt(event->position().toPoint());
  ClickedOnRow = hit.isValid();
  // The row under the pointer becomes current before the menu opens, so the menu acts on it. A
  // click beside the rows keeps the current one and leaves ClickedOnRow false.
  if (event->button() == Qt::RightButton && PopupMenu) {
    if (hit.isValid())
      setCurrentIndex(hit);
    PopupMenu->popup(event->globalPosition().toPoint());
    return;
  }
  QTableView::mousePressEvent(event);
}

void TKVBrowseGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
  QTableView::currentChanged(current, previous);
  // Moving between cells of one row does not emit the signal.
  if (current.row() != previous.row())
    emit AfterScroll(current.row());
}

// ---- edit grid ------------------------------------------------------------------

TKVEditGrid::TKVEditGrid(QWidget *parent) : TKVBrowseGrid(parent)
{
  setTabKeyNavigation(true);
  SetIsEditGrid(true);
}

void TKVEditGrid::SetGridModel(TKVGridModel *model)
{
  // The former model may live on; left connected, its failures would still be reported through
  // this grid.
  if (GridModel())
    disconnect(GridModel(), &TKVGridModel::RowCommitFailed, this, &TKVEditGrid::RowCommitFailed);
  TKVBrowseGrid::SetGridModel(model);
  if (model)
    connect(model, &TKVGridModel::RowCommitFailed, this, &TKVEditGrid::RowCommitFailed);
}

// The last loaded row does not count while more can be fetched, or a new row would be appended in
// the middle of the data.
bool TKVEditGrid::AtLastCell() const
{
  const QModelIndex current = currentIndex();
  const TKVGridModel *model = GridModel();
  return model && current.isValid() && current.row() == model->rowCount() - 1 && !model->canFetchMore() &&
         current.column() == LastVisibleColumn();
}

void TKVEditGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
  if (editor && editor == m_refused)
    return;  // the editor keeps what was typed until it is a value of its column
  // Tab (or Enter) out of the last cell of the last row appends a row.
  if (m_isEditGrid && hint == QAbstractItemDelegate::EditNextItem && AtLastCell()) {
    // Closed without a hint, so the base class does not move to a next cell of its own before the
    // new row gets the focus.
    TKVBrowseGrid::closeEditor(editor, QAbstractItemDelegate::NoHint);
    AppendAndFocus();
    return;
  }
  if (m_isEditGrid && hint == QAbstractItemDelegate::EditNextItem && OnTabColumn && GridModel()) {
    // OnTabColumn may name the column to go to in the same row. A negative, unknown or hidden
    // column means the usual next cell.
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? OnTabColumn(current) : -1;
    if (column >= 0 && column < GridModel()->columnCount() && !isColumnHidden(column)) {
      TKVBrowseGrid::closeEditor(editor, QAbstractItemDelegate::NoHint);
      setCurrentIndex(GridModel()->index(current.row(), column));
      return;
    }
  }
  TKVBrowseGrid::closeEditor(editor, hint);
}

// Checks dates and Amount columns; editors of other kinds pass. On failure, reason holds the text
// to show the user.
bool TKVEditGrid::EditorTextValid(QWidget *editor, QString &reason) const
{
  reason.clear();
  if (auto *picker = qobject_cast<TKVDatetimePicker *>(editor)) {
    if (picker->HasValidDate())
      return true;
    reason = DateRefusedText;
    return false;
  }
  const TKVGridModel *model = GridModel();
  bool known = false;
  const int column = editor ? editor->property(ColumnProperty).toInt(&known) : -1;
  auto *edit = qobject_cast<QLineEdit *>(editor);
  if (!model || !edit || !known || column < 0 || column >= model->columnCount()
      || model->Columns()[column].Kind != TGridColumnKind::Amount)
    return true;
  // Thousands separators are dropped before parsing, so "1,234.50" is read as 1234.50. Blank input
  // or a lone sign is not treated as too large.
  QString text = edit->text().trimmed();
  text.remove(u',');
  if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+"))
    return true;
  Money amount;
  if (Money::TryParse(text, amount) && AmountInRange(amount))
    return true;
  reason = QString::fromUtf8(AmountTooLargeText);
  return false;
}

void TKVEditGrid::commitData(QWidget *editor)
{
  // The message itself takes the focus and can trigger another commit. Ignoring it here keeps the
  // same editor from being refused a second time.
  if (editor && editor == m_refused)
    return;
  QString reason;
  if (!EditorTextValid(editor, reason)) {
    RefuseEditor(editor, reason);
    return;
  }
  TKVBrowseGrid::commitData(editor);
}

void TKVEditGrid::RefuseEditor(QWidget *editor, const QString &reason)
{
  m_refused = editor;
  // Told once the event that tried to leave the editor is over; then the editor has
  // the focus again with what was typed.
  QTimer::singleShot(0, this, [this, guard = QPointer<QWidget>(editor), reason] {
    ShowMsg(reason, QString(), MB::OK | MB::ICONWARNING);
    m_refused = nullptr;
    // The editor can be destroyed while the message is showing.
    if (!guard)
      return;
    bool known = false;
    const int column = guard->property(ColumnProperty).toInt(&known);
    const QModelIndex current = currentIndex();
    // If the focus has moved along the row, it returns to the editor's column. m_reverting makes
    // currentChanged skip its commit and editor steps during the move.
    if (known && GridModel() && current.isValid() && current.column() != column) {
      m_reverting = true;
      setCurrentIndex(GridModel()->index(current.row(), column));
      m_reverting = false;
    }
    guard->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(guard.data()))
      edit->selectAll();
  });
}

bool TKVEditGrid::PressCellButton(const QModelIndex &cell, QChar search)
{
  if (!OnCellButton || !cell.isValid())
    return false;
  // Making the cell current can commit the row being left. If that fails, currentChanged moves
  // back, and the test below notices it.
  if (currentIndex() != cell)
    setCurrentIndex(cell);
  if (currentIndex() != cell)
    return false;  // the row in edit did not let go
  return OnCellButton(cell, search);
}

void TKVEditGrid::SetIsEditGrid(bool on)
{
  m_isEditGrid = on;
  // Entry moves from cell to cell, whereas browsing selects whole rows.
  setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  viewport()->update();
}

bool TKVEditGrid::ShowsPlaceholder(const QModelIndex &index) const
{
  // Captions appear only in the current row, and only while that row is being inserted.
  return m_isEditGrid && index.row() == currentIndex().row() && GridModel() &&
         GridModel()->StateOf(index.row()) == TKVGridModel::RowState::Insert;
}

QColor TKVEditGrid::CellColor(const QModelIndex &index) const
{
  if (m_isEditGrid && index.row() == currentIndex().row())
    return ColorSelectRow;
  return TKVBrowseGrid::CellColor(index);
}

// Goes by the order on screen and returns a logical index: with columns shown as 2, 0, 1 and
// column 2 hidden, the result is 0. It is -1 when all are hidden.
int TKVEditGrid::FirstVisibleColumn() const
{
  const QHeaderView *header = horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual)
    if (!header->isSectionHidden(header->logicalIndex(visual)))
      return header->logicalIndex(visual);
  return -1;
}

int TKVEditGrid::LastVisibleColumn() const
{
  const QHeaderView *header = horizontalHeader();
  for (int visual = header->count() - 1; visual >= 0; --visual)
    if (!header->isSectionHidden(header->logicalIndex(visual)))
      return header->logicalIndex(visual);
  return -1;
}

// The open editor has to be posted before the row, or the row would be saved without the text
// still in the editor. Having no model counts as success.
bool TKVEditGrid::CommitEdit()
{
  TKVGridModel *model = GridModel();
  if (!model)
    return true;
  if (!PostEditor())
    return false;  // a cell holds no value of its column: the grid says so
  return model->CommitRow();  // a failure is reported by the model's signal
}

bool TKVEditGrid::AppendAndFocus()
{
  TKVGridModel *model = GridModel();
  if (!model || !model->Editable())
    return false;
  PostEditor();
  const int row = model->AppendRow();
  if (row < 0)
    return false;
  setCurrentIndex(model->index(row, FirstVisibleColumn()));
  scrollTo(currentIndex());
  return true;
}

void TKVEditGrid::OpenEditorLater()
{
  QTimer::singleShot(0, this, [this] {
    // Everything is tested again here, because the current cell, the focus or the grid's state may
    // have changed since the timer was set. The focus test keeps a grid moved by code from opening
    // an editor while the user types elsewhere.
    const QModelIndex index = currentIndex();
    if (m_isEditGrid && index.isValid() && isEnabled() && isVisible() && state() != EditingState &&
        (hasFocus() || viewport()->hasFocus()) && (model()->flags(index) & Qt::ItemIsEditable))
      edit(index);
  });
}

void TKVEditGrid::keyPressEvent(QKeyEvent *event)
{
  TKVGridModel *model = GridModel();
  if (!m_isEditGrid || !model) {
    TKVBrowseGrid::keyPressEvent(event);
    return;
  }
  int key = event->key();
  // From here on Enter is handled as Tab, which matches what the delegate does while an editor is
  // open.
  if (key == Qt::Key_Return || key == Qt::Key_Enter)
    key = Qt::Key_Tab;
  const QModelIndex current = currentIndex();
  const bool lastRow = current.isValid() && current.row() == model->rowCount() - 1 && !model->canFetchMore();
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (key == Qt::Key_Tab && !shift && AtLastCell()) {
    AppendAndFocus();
    return;
  }
  // Down on the last row appends a row, but not while the model still has rows to fetch.
  if (key == Qt::Key_Down && lastRow) {
    AppendAndFocus();
    return;
  }
  // Escape gives up the row in edit; with no such row it goes on to the base class.
  if (key == Qt::Key_Escape && model->EditRow() >= 0) {
    model->CancelRow();
    return;
  }
  if (key == Qt::Key_Tab && !shift && OnTabColumn && current.isValid()) {
    const int column = OnTabColumn(current);
    if (column >= 0 && column < model->columnCount() && !isColumnHidden(column)) {
      setCurrentIndex(model->index(current.row(), column));
      return;
    }
  }
  // The base class looks at the event's own key, so a remapped Enter is passed on as a real Tab
  // event to move to the next cell.
  if (key == Qt::Key_Tab && event->key() != Qt::Key_Tab) {
    QKeyEvent tab(event->type(), Qt::Key_Tab, event->modifiers());
    TKVBrowseGrid::keyPressEvent(&tab);
    return;
  }
  TKVBrowseGrid::keyPressEvent(event);
}

void TKVEditGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
  TKVBrowseGrid::currentChanged(current, previous);  // the open editor's text goes to the row
  TKVGridModel *model = GridModel();
  // While the grid is setting the focus back, the steps below must not run, or they would commit
  // and revert again.
  if (m_reverting || !model || !m_isEditGrid)
    return;
  if (m_refused) {
    // The editor left behind holds no value: the focus goes back to its cell.
    m_reverting = true;
    setCurrentIndex(previous);
    m_reverting = false;
    return;
  }
  // The row is committed only when the focus leaves it for another row; moving along it keeps it
  // in edit.
  if (previous.isValid() && current.row() != previous.row() && model->EditRow() == previous.row()) {
    if (!model->CommitRow()) {
      // The row stays in edit, with its input, and keeps the focus.
      m_reverting = true;
      setCurrentIndex(previous);
      m_reverting = false;
      viewport()->update();
      return;
    }
  }
  if (!current.isValid())
    return;
  // Moving onto a lookup cell within a new row opens its pick by itself. Arriving from another row
  // does not.
  if (current.row() == previous.row() && current.column() != previous.column() &&
      model->StateOf(current.row()) == TKVGridModel::RowState::Insert &&
      model->Columns()[current.column()].Kind == TGridColumnKind::Lookup) {
    // The handler can veto the pick by setting canPopup to false; without a handler it opens.
    bool canPopup = true;
    if (OnPopupCellSelBoxEvent)
      OnPopupCellSelBoxEvent(current.column(), canPopup);
    if (canPopup && OnCellButton)
      QTimer::singleShot(0, this, [this, cell = QPersistentModelIndex(current)] {
        // Only while the cell is still the focused one of the new row.
        QWidget *focus = QApplication::focusWidget();
        if (cell.isValid() && currentIndex() == cell && focus && (focus == this || isAncestorOf(focus))
            && GridModel() && GridModel()->StateOf(cell.row()) == TKVGridModel::RowState::Insert)
          PressCellButton(cell);
      });
  }
  // The current row's colour and the captions of a new row depend on the current cell, so both the
  // old and the new row need painting again.
  viewport()->update();
  OpenEditorLater();
}
