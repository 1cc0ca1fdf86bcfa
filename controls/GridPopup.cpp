/*
 * Lets the user choose which columns of a grid are shown. ShowColumnChooser opens a modal pop-up
 * near a global point; the pop-up lists the grid's columns in their order on screen, each with a
 * check mark. A toggle goes straight to the grid through SetColumnShown, so closing the window has
 * nothing left to apply or undo. The column's tag steers the list: -1 leaves a column out, 100
 * lists it checked and locked.
 */
#include "GridView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Both roles are stored on item column 0, while the check mark sits on item column 1.
enum { ColumnRole = Qt::UserRole + 1, TagRole };

// The chooser window: a title strip and one check line per listed column.
class TCustColumnFm : public QDialog {
public:
  TCustColumnFm(TKVBrowseGrid *grid) : QDialog(grid, Qt::Popup | Qt::FramelessWindowHint), m_grid(grid)
  {
    setObjectName(QStringLiteral("TCustColumnFm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto *strip = new QWidget(this);
    strip->setFixedHeight(16);
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, QColor(11, 181, 244));
    strip->setPalette(stripPalette);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 0, 4, 0);
    stripLayout->addWidget(new QLabel(QStringLiteral("栏  目"), strip), 1);
    stripLayout->addWidget(new QLabel(QStringLiteral("显示"), strip));
    layout->addWidget(strip);
    DtlCustColumn = new QTreeWidget(this);
    DtlCustColumn->setObjectName(QStringLiteral("DtlCustColumn"));
    DtlCustColumn->setHeaderHidden(true);
    DtlCustColumn->setRootIsDecorated(false);
    DtlCustColumn->setColumnCount(2);
    DtlCustColumn->setColumnWidth(0, 96);
    DtlCustColumn->setColumnWidth(1, 40);
    QPalette listPalette = DtlCustColumn->palette();
    listPalette.setColor(QPalette::Base, QColor(226, 254, 217));
    listPalette.setColor(QPalette::Highlight, QColor(226, 254, 217));
    listPalette.setColor(QPalette::HighlightedText, Qt::black);
    DtlCustColumn->setPalette(listPalette);
    layout->addWidget(DtlCustColumn);
    Fill();
    connect(DtlCustColumn, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { Toggle(item); });
    // Needs the filled list, so it comes after Fill(): ten listed columns give a height of 10 * 16
    // + 36 = 196.
    resize(138, DtlCustColumn->topLevelItemCount() * 16 + 36);
  }

  QTreeWidget *DtlCustColumn;

protected:
  void keyPressEvent(QKeyEvent *event) override
  {
    // Escape accepts just as Enter does, because each toggle has already reached the grid.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
      accept();
      return;
    }
    if (event->key() == Qt::Key_Space && DtlCustColumn->currentItem()) {
      Toggle(DtlCustColumn->currentItem());
      return;
    }
    QDialog::keyPressEvent(event);
  }

private:
  void Fill()
  {
    const TKVGridModel *model = m_grid->GridModel();
    const QHeaderView *header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
      // The walk follows visual positions, but the model and the grid are asked by logical index,
      // which stays the same when the user drags a column elsewhere.
      const int c = header->logicalIndex(visual);
      const TGridColumn &column = model->Columns()[c];
      if (column.Tag == -1)
        continue;
      auto *item = new QTreeWidgetItem(DtlCustColumn, {column.Caption});
      item->setData(0, ColumnRole, c);
      item->setData(0, TagRole, column.Tag);
      const bool fixed = column.Tag == 100;
      item->setCheckState(1, fixed || !m_grid->isColumnHidden(c) ? Qt::Checked : Qt::Unchecked);
      if (fixed)
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
  }
  void Toggle(QTreeWidgetItem *item)
  {
    // Holds for both callers, the click and the space key, so a locked column cannot be switched
    // off here.
    if (item->data(0, TagRole).toInt() == 100)
      return;
    const bool shown = item->checkState(1) != Qt::Checked;
    item->setCheckState(1, shown ? Qt::Checked : Qt::Unchecked);
    m_grid->SetColumnShown(item->data(0, ColumnRole).toInt(), shown);
  }
  TKVBrowseGrid *m_grid;
};
}

void ShowColumnChooser(TKVBrowseGrid *grid, const QPoint &globalPos)
{
  if (!grid || !grid->GridModel())
    return;
  TCustColumnFm form(grid);
  QPoint at = globalPos;
  if (const QScreen *screen = grid->screen()) {
    const QRect area = screen->availableGeometry();
    // Flips the window to the other side of the point when it would cross the screen edge: with
    // width 138 and a right edge of 1919, x = 1900 becomes 1762.
    if (at.x() + form.width() > area.right())
      at.rx() -= form.width();
    if (at.y() + form.height() >= area.bottom())
      at.ry() -= form.height();
  }
  form.move(at);
  // Blocks until the window closes, so the form can live on the stack.
  form.exec();
}
