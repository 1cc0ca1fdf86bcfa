/*
 * Tests the picture, button and panel controls by driving them with synthetic events and then
 * checking their state, signals, geometry and painted pixels. Pictures are single-colour pixmaps,
 * so one pixel tells which picture a button currently shows. Painting is checked on an image
 * grabbed from the widget, with coordinates worked out from its borders, header and line. The menu
 * tests also cover menus that are empty or are destroyed while a panel still refers to them.
 */
#include "KvTest.h"
#include "AmountPanel.h"
#include "HeaderPanel.h"
#include "KVBmpButton.h"
#include "KVImage.h"
#include "KvShapeButton.h"
#include "TableChartPanel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
QPixmap Solid(const QColor &color, int w = 12, int h = 12)
{
  QPixmap pixmap(w, h);
  pixmap.fill(color);
  return pixmap;
}

// One corner pixel is enough because the pictures under test come from Solid and have the same
// colour throughout.
QColor Shown(const QPixmap &pixmap)
{
  return pixmap.toImage().pixelColor(0, 0);
}

// Sends the event directly, so hover handling runs at once and does not depend on where the real
// pointer is. The position is fixed at (1, 1), inside the widgets used here.
void Enter(QWidget *widget)
{
  QEnterEvent event(QPointF(1, 1), QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)));
  QApplication::sendEvent(widget, &event);
}

void Leave(QWidget *widget)
{
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(widget, &event);
}

// Renders the widget into an image even if it was never shown. Pixel coordinates equal widget
// coordinates as long as the device pixel ratio is 1.
QImage Grab(QWidget *widget)
{
  return widget->grab().toImage();
}
}

class TestPanels : public QObject {
  Q_OBJECT
private slots:
  void imageTilesStretchedPicture();
  void imageDestination_data();
  void imageDestination();
  void bmpButtonPictures_data();
  void bmpButtonPictures();
  void shapeButtonHotPicture();
  void headerCloseAsksFirst_data();
  void headerCloseAsksFirst();
  void headerLineRows_data();
  void headerLineRows();
  void headerClientSize();
  void headerOperatePoint();
  void headerOperateMenu();
  void tableChartParts_data();
  void tableChartParts();
  void amountPanelButton_data();
  void amountPanelButton();
  void amountPanelImageClick();
  void amountPanelForgetsDestroyedMenu();
};

void TestPanels::imageTilesStretchedPicture()
{
  // A 10 x 10 picture, red in its top-left pixel, blue elsewhere.
  QImage tile(10, 10, QImage::Format_RGB32);
  tile.fill(Qt::blue);
  tile.setPixelColor(0, 0, Qt::red);
  TKVImage image;
  image.resize(25, 15);
  image.SetPicture(QPixmap::fromImage(tile));
  image.SetStretch(true);
  image.SetStretchIsTiled(true);
  // Tiles start at each multiple of 10 inside the 25 x 15 control, giving three columns by two
  // rows, listed row by row. The last column and the last row are cut to 5 pixels.
  const QVector<QPoint> expected = {QPoint(0, 0), QPoint(10, 0), QPoint(20, 0),
                                    QPoint(0, 10), QPoint(10, 10), QPoint(20, 10)};
  QCOMPARE(image.TileOrigins(), expected);
  const QImage shot = Grab(&image);
  for (const QPoint &origin : expected)
    QCOMPARE(shot.pixelColor(origin), QColor(Qt::red));
  // Unscaled: the pixel after each tile's corner keeps the picture's colour.
  QCOMPARE(shot.pixelColor(21, 11), QColor(Qt::blue));

  // Tiling only applies while stretched.
  image.SetStretch(false);
  // StretchIsTiled is still on here, so the empty list comes from the stretch flag alone.
  QVERIFY(image.TileOrigins().isEmpty());
}

void TestPanels::imageDestination_data()
{
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<bool>("stretch");
  QTest::addColumn<bool>("proportional");
  QTest::addColumn<bool>("center");
  QTest::addColumn<QRect>("dest");
  // The control is 100 x 50.
  QTest::newRow("own size") << QSize(20, 10) << false << false << false << QRect(0, 0, 20, 10);
  // Half of the free space goes before the picture: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20.
  QTest::newRow("centred") << QSize(20, 10) << false << false << true << QRect(40, 20, 20, 10);
  QTest::newRow("stretched") << QSize(20, 10) << true << false << false << QRect(0, 0, 100, 50);
  // Full width gives a height of 100 * 10 / 40 = 25, which fits into 50.
  QTest::newRow("wide kept in proportion") << QSize(40, 10) << true << true << false
                                           << QRect(0, 0, 100, 25);
  // Full width would need a height of about 66, more than 50, so the height rules instead: 50 * 30
  // / 20 = 75 wide.
  QTest::newRow("wide still too high") << QSize(30, 20) << true << true << false
                                       << QRect(0, 0, 75, 50);
  // The width 50 * 10 / 40 = 12.5 is cut to 12, and centring then gives (100 - 12) / 2 = 44.
  QTest::newRow("tall kept in proportion") << QSize(10, 40) << true << true << true
                                           << QRect(44, 0, 12, 50);
  // Without stretch, proportional scales in one direction: 400 x 100 comes down to 100 x 25, while
  // the 20 x 10 picture of the next row is not enlarged.
  QTest::newRow("proportional shrinks a large picture") << QSize(400, 100) << false << true << false
                                                        << QRect(0, 0, 100, 25);
  QTest::newRow("proportional keeps a small picture") << QSize(20, 10) << false << true << false
                                                      << QRect(0, 0, 20, 10);
}

void TestPanels::imageDestination()
{
  QFETCH(QSize, picture);
  QFETCH(bool, stretch);
  QFETCH(bool, proportional);
  QFETCH(bool, center);
  QFETCH(QRect, dest);
  TKVImage image;
  image.resize(100, 50);
  image.SetPicture(Solid(Qt::green, picture.width(), picture.height()));
  image.SetStretch(stretch);
  image.SetProportional(proportional);
  image.SetCenter(center);
  QCOMPARE(image.DestRect(), dest);
}

void TestPanels::bmpButtonPictures_data()
{
  QTest::addColumn<bool>("allowDown");
  QTest::addColumn<QString>("steps");     // E enter, P press, R release, L leave, U SetDown(false)
  QTest::addColumn<QString>("expected");  // picture after each step: N normal, H hot, D down
  QTest::addColumn<bool>("down");
  // The two strings run in parallel, one expected letter per step: enter H, press D, release back
  // to H because the pointer is still over the button, leave N.
  QTest::newRow("plain press and release") << false << "EPRL" << "HDHN" << false;
  QTest::newRow("plain: leave while pressed") << false << "EPL" << "HDN" << false;
  QTest::newRow("latched stays down after leave") << true << "EPRL" << "HDDD" << true;
  // The pointer has already left when SetDown clears the latch, so the normal picture returns and
  // not the hot one.
  QTest::newRow("latched released by SetDown") << true << "EPRLU" << "HDDDN" << false;
  // There is no release in these steps, yet the button ends up down: the latch is set by the
  // press, and hovering does not replace the down picture.
  QTest::newRow("latched: entering again keeps it down") << true << "EPLE" << "HDDD" << true;
}

void TestPanels::bmpButtonPictures()
{
  QFETCH(bool, allowDown);
  QFETCH(QString, steps);
  QFETCH(QString, expected);
  QFETCH(bool, down);
  const QHash<QChar, QColor> colors = {
      {'N', Qt::gray}, {'H', Qt::yellow}, {'D', Qt::darkBlue}};
  TKVBmpButton button;
  button.SetPicture(Solid(colors['N']));
  button.SetHotPicture(Solid(colors['H']));
  button.SetDownPicture(Solid(colors['D']));
  button.SetAllowDown(allowDown);
  // No resize was called; the button takes its size from the 12 x 12 pictures.
  QCOMPARE(button.size(), QSize(12, 12));
  button.show();
  for (int i = 0; i < steps.size(); ++i) {
    switch (steps[i].toLatin1()) {
    case 'E': Enter(&button); break;
    case 'L': Leave(&button); break;
    case 'P': QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(3, 3)); break;
    case 'R': QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(3, 3)); break;
    case 'U': button.SetDown(false); break;
    }
    // Checked after every step, not just at the end, and the message names the step because one
    // data row covers several.
    QVERIFY2(Shown(button.Picture()) == colors[expected[i]],
             qPrintable(QStringLiteral("after step %1").arg(i + 1)));
  }
  QCOMPARE(button.Down(), down);
}

void TestPanels::shapeButtonHotPicture()
{
  TKvShapeButton button;
  button.SetPicture(Solid(Qt::gray));
  button.SetHotPicture(Solid(Qt::yellow));
  button.SetDownPicture(Solid(Qt::darkBlue));
  // Press and release happen between enter and leave and must not raise either signal again, hence
  // the counts of one.
  QSignalSpy enters(&button, &TKvShapeButton::MouseEnter);
  QSignalSpy leaves(&button, &TKvShapeButton::MouseLeave);
  button.show();
  Enter(&button);
  QCOMPARE(Shown(button.Picture()), QColor(Qt::yellow));
  QTest::mousePress(&button, Qt::LeftButton);
  QCOMPARE(Shown(button.Picture()), QColor(Qt::yellow));  // the down picture is not shown
  QTest::mouseRelease(&button, Qt::LeftButton);
  Leave(&button);
  QCOMPARE(Shown(button.Picture()), QColor(Qt::gray));
  QCOMPARE(enters.count(), 1);
  QCOMPARE(leaves.count(), 1);
}

void TestPanels::headerCloseAsksFirst_data()
{
  QTest::addColumn<bool>("keep");
  QTest::addColumn<int>("closeClicks");
  QTest::newRow("handler agrees") << false << 1;
  QTest::newRow("handler keeps the panel") << true << 0;
}

void TestPanels::headerCloseAsksFirst()
{
  QFETCH(bool, keep);
  QFETCH(int, closeClicks);
  THeaderPanel panel;
  int asked = 0;
  // The handler gets a pointer to a flag that is already true, so a handler that does nothing lets
  // the close go on. Setting it to false suppresses CloseClick.
  connect(&panel, &THeaderPanel::BeforeClose, this, [&](bool *closed) {
    ++asked;
    QVERIFY(*closed);
    if (keep)
      *closed = false;
  });
  QSignalSpy closes(&panel, &THeaderPanel::CloseClick);
  panel.resize(200, 100);
  panel.show();
  QTest::mouseClick(panel.CloseButton(), Qt::LeftButton);
  QCOMPARE(asked, 1);
  QCOMPARE(closes.count(), closeClicks);
  QVERIFY(panel.isVisible());  // the forms hide it, not the panel
}

void TestPanels::headerLineRows_data()
{
  QTest::addColumn<int>("lineWidth");
  QTest::newRow("two rows") << 2;
  QTest::newRow("one row") << 1;
  QTest::newRow("no line") << 0;
}

void TestPanels::headerLineRows()
{
  QFETCH(int, lineWidth);
  const QColor header(10, 20, 30), line(200, 0, 0), body(0, 200, 0);
  THeaderPanel panel;
  panel.resize(120, 80);
  // An empty title keeps text out of the column at x = 10 where the pixels are read.
  panel.SetTitle(QString());
  panel.SetHeaderColor(header);
  panel.SetHeaderLineColor(line);
  panel.SetMainColor(body);
  panel.SetHeaderLineWidth(lineWidth);
  const QImage shot = Grab(&panel);
  const int b = 1;  // the outer border
  const int x = 10;
  QCOMPARE(shot.pixelColor(0, 40), QColor(Qt::gray));
  // With a border of 1 the header fills rows 1 to 20, so this reads its last row. A line width of
  // 2 then takes rows 21 and 22, and the body starts at 23; with width 0 it starts at 21.
  QCOMPARE(shot.pixelColor(x, b + 19), header);
  for (int row = 0; row < lineWidth; ++row)
    QCOMPARE(shot.pixelColor(x, b + 20 + row), line);
  QCOMPARE(shot.pixelColor(x, b + 20 + lineWidth), body);
  // The contents rectangle has to start on the same row as the painted body, or child widgets
  // would cover the line or leave a gap.
  QCOMPARE(panel.contentsRect().top(), b + 20 + lineWidth);
}

void TestPanels::headerClientSize()
{
  THeaderPanel panel;
  panel.SetOuterBorderWidth(2);
  panel.SetInnerBorderWidth(3);
  panel.SetHeaderLineWidth(2);
  panel.SetClientHeight(100);
  panel.SetClientWidth(150);
  // Both borders count on both sides, 2 * (2 + 3) = 10, and the height also holds the 20 pixel
  // header and the line of 2. The outer size is thus 160 x 132.
  QCOMPARE(panel.size(), QSize(150 + 10, 100 + 10 + 20 + 2));
  QCOMPARE(panel.contentsRect().size(), QSize(150, 100));
}

void TestPanels::headerOperatePoint()
{
  THeaderPanel panel;
  panel.resize(200, 100);
  panel.show();
  const QRect close = panel.CloseButton()->geometry();
  const QRect operate = panel.OperateButton()->geometry();
  // The expected left edge is 177 in a panel 200 wide.
  QCOMPARE(close.left(), 200 - 1 - 20 - 2);
  QCOMPARE(close.top(), 2);
  // QRect::right() is the last column inside the rectangle, so one is added to get the edge. The
  // operate button ends at 173, four pixels before the close button.
  QCOMPARE(operate.right() + 1, close.left() - 4);
  QSignalSpy operates(&panel, &THeaderPanel::OperateClick);
  QTest::mouseClick(panel.OperateButton(), Qt::LeftButton);
  QCOMPARE(operates.count(), 1);
  // The signal carries a global point, so the panel position (173, 20) is mapped before comparing.
  QCOMPARE(operates.at(0).at(0).toPoint(),
           panel.mapToGlobal(QPoint(operate.right() + 1, 20)));

  // Without the close button the operate button takes its place.
  panel.SetHideCloseBtn(true);
  QVERIFY(panel.CloseButton()->isHidden());
  QCOMPARE(panel.OperateButton()->x(), close.left());
}

void TestPanels::amountPanelButton_data()
{
  QTest::addColumn<int>("items");
  QTest::addColumn<bool>("opens");
  QTest::newRow("menu with items") << 2 << true;
  QTest::newRow("menu without items") << 0 << false;
}

void TestPanels::amountPanelButton()
{
  QFETCH(int, items);
  QFETCH(bool, opens);
  TAmountPanel panel;
  panel.resize(240, 120);
  panel.SetPopUpBtnColor(QColor(1, 2, 3));
  // Declared after the panel and therefore destroyed before it, while the panel still refers to
  // it. The test for a destroyed menu covers that order by itself.
  QMenu menu;
  for (int i = 0; i < items; ++i)
    menu.addAction(QStringLiteral("项 %1").arg(i));
  panel.SetHeadPopupMenu(&menu);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  // Attaching a menu is not enough: one without actions gives no button, and the click below must
  // then open nothing.
  QCOMPARE(panel.HasButton(), opens);
  QSignalSpy shown(&panel, &TAmountPanel::MenuShown);
  const int hh = panel.HeaderHeight();
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(panel.width() - 12, hh / 2));
  QCOMPARE(shown.count(), opens ? 1 : 0);
  // This line is reached with the menu still open, so the panel has to pop it up without waiting
  // for it to close.
  QCOMPARE(menu.isVisible(), opens);
  menu.close();
  // The button is drawn only when it opens something.
  const QImage shot = Grab(&panel);
  QCOMPARE(shot.pixelColor(panel.width() - 4, 3) == QColor(1, 2, 3), opens);
  // A modified click does nothing.
  QTest::mouseClick(&panel, Qt::LeftButton, Qt::ControlModifier,
                    QPoint(panel.width() - 12, hh / 2));
  // The total is compared again, so a menu opened by the Ctrl click would make it 2.
  QCOMPARE(shown.count(), opens ? 1 : 0);
}

void TestPanels::amountPanelImageClick()
{
  TAmountPanel panel;
  panel.resize(200, 100);
  panel.SetPicture(Solid(Qt::red, 16, 16));
  panel.show();
  QSignalSpy clicks(&panel, &TAmountPanel::ImageClick);
  // Right-aligned, no menu: the picture ends 2 pixels before the panel's right edge.
  QCOMPARE(panel.PictureRect(), QRect(200 - 16 - 2, 2, 16, 16));
  // The picture covers columns 182 to 197, so x = 190 hits it and x = 100 in the next click
  // misses.
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(190, 8));
  QCOMPARE(clicks.count(), 1);
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(100, 8));
  QCOMPARE(clicks.count(), 1);
  panel.SetPictureAlign(paLeft);
  // After the switch to the left the same row is hit at x = 10, which shows that the clickable
  // area moves with the painted picture.
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 8));
  QCOMPARE(clicks.count(), 2);
  QCOMPARE(Grab(&panel).pixelColor(10, 8), QColor(Qt::red));
}

void TestPanels::amountPanelForgetsDestroyedMenu()
{
  TAmountPanel panel;
  // Has no parent, so the test owns it and can delete it while the panel is alive.
  auto *menu = new QMenu;
  menu->addAction(QStringLiteral("刷新"));
  panel.SetHeadPopupMenu(menu);
  QVERIFY(panel.HasButton());
  delete menu;
  QVERIFY(!panel.HeadPopupMenu());
  QVERIFY(!panel.HasButton());
  // A left edge equal to the panel's width means that no room is kept for a button.
  QCOMPARE(panel.ButtonLeft(), panel.width());
  panel.grab();  // paints without the menu
}


void TestPanels::headerOperateMenu()
{
  // The operate button pops the panel's menu up where OperateClick says; a menu that
  // went away is not popped up.
  THeaderPanel panel;
  panel.resize(200, 100);
  panel.show();
  // The panel is the parent, but deleting a child takes it off its parent's list, so the delete
  // below does not lead to a second one.
  auto *menu = new QMenu(&panel);
  menu->addAction(QStringLiteral("关闭本区域显示"));
  panel.SetOperateMenu(menu);
  QSignalSpy operates(&panel, &THeaderPanel::OperateClick);
  QTest::mouseClick(panel.OperateButton(), Qt::LeftButton);
  QCOMPARE(operates.count(), 1);
  QVERIFY(menu->isVisible());
  menu->hide();
  delete menu;
  QVERIFY(!panel.OperateMenu());
  QTest::mouseClick(panel.OperateButton(), Qt::LeftButton);
  // The signal still comes without a menu, so handlers of OperateClick do not depend on one being
  // set.
  QCOMPARE(operates.count(), 2);
}

void TestPanels::tableChartParts_data()
{
  QTest::addColumn<QStringList>("toggles");
  QTest::addColumn<bool>("table");
  QTest::addColumn<bool>("chart");
  // Each entry triggers one menu item once, starting with both parts visible; naming a part twice
  // brings it back.
  QTest::newRow("table hidden") << QStringList{"table"} << false << true;
  QTest::newRow("chart hidden") << QStringList{"chart"} << true << false;
  QTest::newRow("table hidden and shown") << QStringList{"table", "table"} << true << true;
  QTest::newRow("both hidden") << QStringList{"table", "chart"} << false << false;
}

void TestPanels::tableChartParts()
{
  QFETCH(QStringList, toggles);
  QFETCH(bool, table);
  QFETCH(bool, chart);
  TTableChartPanel panel;
  auto *grid = new QWidget;
  auto *graph = new QWidget;
  panel.SetTable(grid);
  panel.SetChart(graph);
  panel.SetChartItemText(QStringLiteral("显示图表"));
  panel.resize(300, 200);
  panel.show();
  QCOMPARE(panel.OperateMenu(), panel.Menu());
  // Compares just the first two actions, so the menu may hold more entries after them.
  QCOMPARE(panel.Menu()->actions().mid(0, 2), (QList<QAction *>{panel.ShowTableItem(), panel.ShowChartItem()}));
  QCOMPARE(panel.ShowChartItem()->text(), QStringLiteral("显示图表"));
  QSignalSpy toggled(&panel, &TTableChartPanel::PartToggled);
  // The menu items toggle the parts, as a user picks them.
  for (const QString &part : toggles)
    (part == QStringLiteral("table") ? panel.ShowTableItem() : panel.ShowChartItem())->trigger();
  QCOMPARE(toggled.count(), toggles.size());
  // isHidden() reports the part's own flag, so the result does not depend on whether the panel
  // itself is visible.
  QCOMPARE(!grid->isHidden(), table);
  QCOMPARE(!graph->isHidden(), chart);
  QCOMPARE(panel.NoPartShown(), !table && !chart);
  // The items show what is shown when the menu opens.
  emit panel.Menu()->aboutToShow();
  QCOMPARE(panel.ShowTableItem()->isChecked(), table);
  QCOMPARE(panel.ShowChartItem()->isChecked(), chart);
  // Opening again: both parts when neither was shown, otherwise as they were.
  panel.ShowPartsIfNone();
  // With both parts hidden, !chart and !table are true and both come back. With just the table
  // hidden, table || !chart is false and it stays hidden.
  QCOMPARE(!grid->isHidden(), table || !chart);
  QCOMPARE(!graph->isHidden(), chart || !table);
  // A widget that is no part of the panel is left alone.
  QWidget other(&panel);
  // A child on the stack is fine here because it is destroyed before the panel and removes itself
  // from its parent first.
  other.show();
  panel.TogglePart(&other);
  QVERIFY(!other.isHidden());
  // The count is unchanged, so TogglePart emits nothing for a foreign widget.
  QCOMPARE(toggled.count(), toggles.size());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestPanels>(argc, argv);
}
#include "tst_panels.moc"
