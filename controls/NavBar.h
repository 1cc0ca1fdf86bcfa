#pragma once
// The classic navigation bar: a list of group headers (the center pages) in bold with a
// separator line, and under each header the windows opened from it, indented. Each line
// carries a TBarNode naming its window class and object id. The list tracks the line
// under the pointer, shows a hand cursor there, and offers the full caption as a tool tip
// when it had to be shortened. A click on another line asks OnChange first, which may
// refuse; the keyboard does not move the selection.

#include <QColor>
#include <QFont>
#include <QListWidget>
#include <QPen>
#include <functional>

struct TBarNode {
  int Group = -1;        // the header's number the line belongs to; -1 for a header itself
  QString ClassType;     // the window's class name, upper-cased
  int InnerNum = 0;      // the window's object id (0 for the centers)
  int Number = 0;        // the line's own number; a header's number is its group number
};

class TViewBarList : public QListWidget {
  Q_OBJECT
public:
  // Cancel set by the handler keeps the previous line selected.
  using TOnChangeEvent = std::function<void(const QString &classType, int innerNum, bool &cancel)>;

  explicit TViewBarList(QWidget *parent = nullptr);

  // A line of group (not -1) goes after the last line of that group, as "  " + caption;
  // a group without header leaves the list unchanged. A header (group -1) with after > 0
  // goes after the last line of group after; anything else is appended. The new line is
  // selected and becomes the confirmed selection.
  void AddBar(int group, int number, int after, const QString &caption, int innerNum, const QString &classType);
  void SelectBar(const QString &classType, int innerNum);
  // The first line of that number (and object, unless anyObject); -1 when none.
  int FindBar(int number, int object, bool anyObject) const;
  void RemoveBars(int number, int object, bool anyObject);
  void SetBarText(int number, int object, const QString &text);
  // A copy of the line's node; an empty node for an invalid index.
  TBarNode GetBarNode(int index) const;
  void FreeBarNodes();

  // The caption as a bar of barWidth pixels shows it: whole characters while their GBK
  // bytes stay within twice (barWidth / width of "人") - 2, then "..."; shortened tells
  // whether characters were dropped. A list 59 pixels wide or narrower never shortens.
  static QString FitCaption(const QString &caption, int barWidth, const QFontMetrics &metrics, bool *shortened);

  TOnChangeEvent OnChange;

  QPen BarPen;
  QFont BigClsBarFont;
  QFont SmallClsBarFont;
  int ItemHeight = 24;
  int ItemMaxLen = 20;
  bool Lock = false;
  QColor MoveBarColor = QColor(0x87, 0xce, 0xeb), MoveBarBorderColor = QColor(0x87, 0xce, 0xeb),
         MoveBarFontColor = Qt::black;
  QColor SelectedBarColor = Qt::black, SelectedBarBorderColor = Qt::black, SelBarFontColor = Qt::white;
  void SetColor(const QColor &color);
  QColor Color() const { return m_color; }
  int MoveIndex() const { return m_moveIndex; }
  // The confirmed selection (the line a refused click returns to).
  int LastIndex() const { return m_lastIndex; }
  // Whether the line's caption was shortened when it was last drawn.
  bool IsShortened(int index) const;

protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool viewportEvent(QEvent *event) override;

private:
  friend class TViewBarDelegate;
  QListWidgetItem *MakeLine(const QString &text, const TBarNode &node);
  void InsertLine(int row, const QString &text, const TBarNode &node);
  int LastLineOfGroup(int group) const;
  void SetHot(int index);
  void Reselect(int index);

  QColor m_color = Qt::white;
  int m_moveIndex = -1;
  int m_lastIndex = -1;
  bool m_pressed = false;
  bool m_noLine = true;
  bool m_restore = false;
};
