/*
 * Draws and runs a vertical bar list in which each line carries a TBarNode in its item data and an
 * empty caption makes a spacer. Painting goes through TViewBarDelegate, which reads the list's
 * colours, fonts and hot line; FitCaption decides there, and again for the tool tips, how much of
 * a caption fits. Two row numbers are kept beside the list's own current row: m_moveIndex for the
 * line under the pointer and m_lastIndex for the selection a refused click returns to. Code that
 * inserts or removes lines must keep both in step. Mouse presses count only after a move has found
 * a line.
 */
#include "NavBar.h"

#include "Gbk.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
// MakeLine writes these four roles and GetBarNode reads them back, so a new TBarNode field needs a
// role and a change in both.
enum Role { GroupRole = Qt::UserRole, ClassRole, InnerRole, NumberRole };
constexpr int SpacerHeight = 8;
constexpr int MinWidthToDraw = 16;
constexpr int MinWidthToShorten = 60;
constexpr int BarMarginX = 3, BarMarginY = 1, TextIndent = 8, SeparatorInset = 8;

QFont BarFont(bool bold)
{
  QFont font(QStringLiteral("SimSun"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  font.setBold(bold);
  return font;
}

// The bar pen follows the list colour, a little darker.
QColor Darkened(const QColor &c)
{
  // White, for example, gives (230, 235, 222); the floor of 0 keeps dark colours valid.
  return QColor(qMax(0, c.red() - 25), qMax(0, c.green() - 20), qMax(0, c.blue() - 33));
}
} // namespace

class TViewBarDelegate : public QStyledItemDelegate {
public:
  // The list is also the delegate's parent, so m_list stays valid as long as the delegate lives.
  explicit TViewBarDelegate(TViewBarList *list) : QStyledItemDelegate(list), m_list(list) {}

  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
  {
    // The empty caption is the only mark of a spacer; paint, IsShortened and mouseMoveEvent test
    // for it in the same way.
    const bool spacer = index.data(Qt::DisplayRole).toString().isEmpty();
    return QSize(m_list->viewport()->width(), spacer ? SpacerHeight : m_list->ItemHeight);
  }

  void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
  {
    if (m_list->Lock || m_list->width() < MinWidthToDraw)
      return;
    // The colour is set anew at each paint, so a colour given to BarPen from outside does not
    // last, while its width and style do.
    m_list->BarPen.setColor(Darkened(m_list->m_color));
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect r = option.rect;
    p->fillRect(r, m_list->m_color);
    if (text.isEmpty())
      return;
    // A Group of -1 marks a header, which gets the bold font and, unless selected, the separator
    // at its top edge.
    const bool header = index.data(GroupRole).toInt() == -1;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hot = index.row() == m_list->m_moveIndex;
    if (!selected && header) {
      p->setPen(m_list->BarPen);
      p->drawLine(r.left() + SeparatorInset, r.top(), r.right() - SeparatorInset, r.top());
    }
    const QRect bar = r.adjusted(BarMarginX, BarMarginY, -BarMarginX, -BarMarginY);
    const QFont &font = header ? m_list->BigClsBarFont : m_list->SmallClsBarFont;
    QColor fill = m_list->m_color, frame = m_list->m_color, ink = m_list->palette().color(QPalette::WindowText);
    // Selection wins over the pointer: a selected line keeps its colours while it is hot.
    if (selected) {
      fill = m_list->SelectedBarColor;
      frame = m_list->SelectedBarBorderColor;
      ink = m_list->SelBarFontColor;
    } else if (hot) {
      fill = m_list->MoveBarColor;
      frame = m_list->MoveBarBorderColor;
      ink = m_list->MoveBarFontColor;
    }
    p->fillRect(bar, fill);
    p->setPen(frame);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so the frame
    // is made smaller to stay inside the bar.
    p->drawRect(bar.adjusted(0, 0, -1, -1));
    p->setFont(font);
    p->setPen(ink);
    const QString shown = TViewBarList::FitCaption(text, bar.width(), QFontMetrics(font), nullptr);
    p->drawText(bar.adjusted(TextIndent, 1, 0, 1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }

private:
  TViewBarList *m_list;
};

TViewBarList::TViewBarList(QWidget *parent)
  : QListWidget(parent), BigClsBarFont(BarFont(true)), SmallClsBarFont(BarFont(false))
{
  setItemDelegate(new TViewBarDelegate(this));
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Spacers are lower than the other lines, so the view has to ask sizeHint for each item.
  setUniformItemSizes(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  SetColor(Qt::white);
  BarPen.setColor(Darkened(m_color));
  resize(180, 300);
}

void TViewBarList::SetColor(const QColor &color)
{
  m_color = color;
  QPalette pal = palette();
  pal.setColor(QPalette::Base, color);
  pal.setColor(QPalette::Window, color);
  setPalette(pal);
  viewport()->update();
}

QString TViewBarList::FitCaption(const QString &caption, int barWidth, const QFontMetrics &metrics, bool *shortened)
{
  if (shortened)
    *shortened = false;
  // The window is too narrow to be worth shortening for.
  if (barWidth + 2 * BarMarginX < MinWidthToShorten)
    return caption;
  // With a bar 174 pixels wide and a character 12 wide this gives 14 - 2 = 12 cells, or 24 bytes:
  // twelve Chinese characters or 24 ASCII ones. In a very narrow bar the result can be zero or
  // negative, and then nothing is kept.
  const int cells = barWidth / qMax(1, metrics.horizontalAdvance(QStringLiteral("人"))) - 2;
  const int maxBytes = 2 * cells;
  QString kept;
  int bytes = 0;
  for (int i = 0; i < caption.size();) {
    // A surrogate pair is taken as one character, so the cut never falls between its halves.
    const int len = caption.at(i).isHighSurrogate() && i + 1 < caption.size() ? 2 : 1;
    const QString ch = caption.mid(i, len);
    const int chBytes = Gbk::ByteLength(ch);
    // The first character that does not fit ends the loop, even if a narrower one follows.
    if (bytes + chBytes > maxBytes)
      break;
    kept += ch;
    bytes += chBytes;
    i += len;
  }
  if (kept.size() == caption.size())
    return caption;
  if (shortened)
    *shortened = true;
  // When only the indent of a group line fits, it is returned without dots.
  return kept.trimmed().isEmpty() ? kept : kept + QStringLiteral("...");
}

bool TViewBarList::IsShortened(int index) const
{
  const QListWidgetItem *line = item(index);
  if (!line || line->text().isEmpty())
    return false;
  const bool header = line->data(GroupRole).toInt() == -1;
  bool shortened = false;
  // This must be the same width that paint uses for the bar, or the tool tip would disagree with
  // the drawn caption.
  FitCaption(line->text(), viewport()->width() - 2 * BarMarginX,
             QFontMetrics(header ? BigClsBarFont : SmallClsBarFont), &shortened);
  return shortened;
}

QListWidgetItem *TViewBarList::MakeLine(const QString &text, const TBarNode &node)
{
  auto *line = new QListWidgetItem(text);
  line->setData(GroupRole, node.Group);
  line->setData(ClassRole, node.ClassType);
  line->setData(InnerRole, node.InnerNum);
  line->setData(NumberRole, node.Number);
  return line;
}

void TViewBarList::InsertLine(int row, const QString &text, const TBarNode &node)
{
  insertItem(row, MakeLine(text, node));
  // A hot line at or below the insertion point moves down by one, so its index follows it.
  if (m_moveIndex >= row)
    ++m_moveIndex;
  setCurrentRow(row);
  m_lastIndex = row;
}

// Finds the header whose Number is group, then walks down while the lines belong to it. A header
// without lines gives its own row, so inserting at the result + 1 works in both cases; -1 means no
// such header.
int TViewBarList::LastLineOfGroup(int group) const
{
  int header = -1;
  for (int i = 0; i < count() && header < 0; ++i) {
    const TBarNode n = GetBarNode(i);
    if (n.Group == -1 && n.Number == group)
      header = i;
  }
  if (header < 0)
    return -1;
  int last = header;
  while (last + 1 < count() && GetBarNode(last + 1).Group == group)
    ++last;
  return last;
}

void TViewBarList::AddBar(int group, int number, int after, const QString &caption, int innerNum,
                          const QString &classType)
{
  // The class name is stored in upper case because SelectBar compares it that way.
  const TBarNode node{group, classType.toUpper(), innerNum, number};
  if (group != -1) {
    const int last = LastLineOfGroup(group);
    if (last >= 0)
      InsertLine(last + 1, QStringLiteral("  ") + caption, node);
  } else if (after > 0) {
    const int last = LastLineOfGroup(after);
    if (last >= 0)
      InsertLine(last + 1, caption, node);
  } else {
    InsertLine(count(), caption, node);
  }
}

// Selects without asking OnChange and makes the result the confirmed selection. If no line
// matches, the current row stays and is confirmed as it is.
void TViewBarList::SelectBar(const QString &classType, int innerNum)
{
  const QString upper = classType.toUpper();
  for (int i = 0; i < count(); ++i) {
    const TBarNode n = GetBarNode(i);
    if (n.ClassType == upper && n.InnerNum == innerNum) {
      if (currentRow() != i)
        setCurrentRow(i);
      break;
    }
  }
  m_lastIndex = currentRow();
}

int TViewBarList::FindBar(int number, int object, bool anyObject) const
{
  for (int i = 0; i < count(); ++i) {
    const TBarNode n = GetBarNode(i);
    if (n.Number == number && (anyObject || n.InnerNum == object))
      return i;
  }
  return -1;
}

void TViewBarList::RemoveBars(int number, int object, bool anyObject)
{
  // The search starts again after each removal, since the rows below have moved up.
  for (int i = FindBar(number, object, anyObject); i >= 0; i = FindBar(number, object, anyObject)) {
    if (m_moveIndex == i)
      m_moveIndex = -1;
    else if (m_moveIndex > i)
      --m_moveIndex;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete takeItem(i);
  }
  // Removal can shift or change the current row, so the confirmed selection is read again.
  m_lastIndex = currentRow();
}

void TViewBarList::SetBarText(int number, int object, const QString &text)
{
  // FindBar's -1 gives a null item, so an unknown line is ignored. The text is stored as given,
  // without the indent that AddBar puts before group lines.
  if (QListWidgetItem *line = item(FindBar(number, object, false)))
    line->setText(text);
}

TBarNode TViewBarList::GetBarNode(int index) const
{
  const QListWidgetItem *line = item(index);
  // The empty node has Group -1 and so looks like a header with number 0; callers that loop stay
  // below count().
  if (!line)
    return {};
  return {line->data(GroupRole).toInt(), line->data(ClassRole).toString(), line->data(InnerRole).toInt(),
          line->data(NumberRole).toInt()};
}

void TViewBarList::FreeBarNodes()
{
  clear();
  m_moveIndex = -1;
  m_lastIndex = -1;
}

void TViewBarList::Reselect(int index)
{
  if (index >= 0 && index < count())
    setCurrentRow(index);
  else
    clearSelection();
}

void TViewBarList::mousePressEvent(QMouseEvent *event)
{
  // While the pointer rests on no line a press does nothing at all.
  if (m_noLine || event->button() != Qt::LeftButton)
    return;
  // The base class handler is not called, so the selection changes only through the calls below.
  m_pressed = true;
  const int row = indexAt(event->position().toPoint()).row();
  if (row < 0) {
    m_restore = true;
    Reselect(m_lastIndex);
    return;
  }
  setCurrentRow(row);
  if (row != m_lastIndex && OnChange) {
    // The node is a copy, so its values stay usable if the handler adds or removes lines.
    const TBarNode node = GetBarNode(row);
    bool cancel = false;
    // The new row is already current when the handler runs. Accepting does not move m_lastIndex
    // here; that is left to SelectBar or to adding or removing lines.
    OnChange(node.ClassType, node.InnerNum, cancel);
    if (cancel)
      Reselect(m_lastIndex);
  }
}

void TViewBarList::mouseReleaseEvent(QMouseEvent *)
{
  m_pressed = false;
  if (m_restore) {
    Reselect(m_lastIndex);
    m_restore = false;
  }
}

void TViewBarList::SetHot(int index)
{
  const int old = m_moveIndex;
  m_moveIndex = index;
  // Only the old and the new hot line are repainted; an index of -1 gives no item and is skipped.
  if (QListWidgetItem *line = item(old))
    viewport()->update(visualItemRect(line));
  if (QListWidgetItem *line = item(index))
    viewport()->update(visualItemRect(line));
}

void TViewBarList::mouseMoveEvent(QMouseEvent *event)
{
  // The hot line and m_noLine stay frozen while a button is held.
  if (event->buttons() != Qt::NoButton)
    return;
  int row = indexAt(event->position().toPoint()).row();
  if (row >= 0 && item(row)->text().isEmpty())
    row = -1;  // a spacer is no line
  if (row < 0) {
    QToolTip::hideText();
    viewport()->unsetCursor();
    if (m_moveIndex >= 0)
      SetHot(-1);
    m_noLine = true;
    return;
  }
  viewport()->setCursor(Qt::PointingHandCursor);
  m_noLine = false;
  if (row != m_moveIndex) {
    QToolTip::hideText();
    SetHot(row);
    if (IsShortened(row))
      QToolTip::showText(event->globalPosition().toPoint(), item(row)->text().trimmed(), viewport());
  }
}

bool TViewBarList::viewportEvent(QEvent *event)
{
  if (event->type() == QEvent::ToolTip) {
    auto *help = static_cast<QHelpEvent *>(event);
    const int row = indexAt(help->pos()).row();
    if (IsShortened(row))
      QToolTip::showText(help->globalPos(), item(row)->text().trimmed(), viewport());
    else
      QToolTip::hideText();
    // Returning true keeps the base class from showing a tool tip of its own.
    return true;
  }
  return QListWidget::viewportEvent(event);
}

void TViewBarList::leaveEvent(QEvent *event)
{
  viewport()->unsetCursor();
  if (m_moveIndex >= 0)
    SetHot(-1);
  // After leaving, presses are ignored until a move finds a line again.
  m_noLine = true;
  QListWidget::leaveEvent(event);
}

void TViewBarList::enterEvent(QEnterEvent *event)
{
  m_pressed = false;
  QListWidget::enterEvent(event);
}

void TViewBarList::keyPressEvent(QKeyEvent *event)
{
  // The ignored event goes on to the parent widget, and the selection stays where it is.
  event->ignore();
}

void TViewBarList::resizeEvent(QResizeEvent *event)
{
  // The limit matches FitCaption: below 60 pixels captions are no longer shortened but drawn in a
  // smaller font.
  const int points = width() >= MinWidthToShorten ? 9 : 7;
  BigClsBarFont.setPointSize(points);
  SmallClsBarFont.setPointSize(points);
  QListWidget::resizeEvent(event);
  // sizeHint depends on the viewport's width, so the items are laid out again.
  doItemsLayout();
  viewport()->update();
}
