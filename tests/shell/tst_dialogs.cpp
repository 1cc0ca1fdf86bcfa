/*
 * Drives the dialog base classes as a user would: button glyphs and help, refusals that uncover a
 * field, the id an entry dialog answers, the refresh of the window behind, borders and window
 * shape, wizard pages and placement. TSampleDlg is the ready-made dialog for many of the tests,
 * and THostFixture plugs a current window and a topic recorder into the shared DialogHost(). Tests
 * with many cases take them from a table of rows. Focus, activation and posted events are real, so
 * the order of showing, activating and acting matters.
 */
#include "BusinessUT.h"
#include "DialogPlace.h"
#include "SettingFm.h"
#include "Help.h"
#include "DialogForm.h"
#include "GuideDlg.h"
#include "KVBmpButton.h"
#include "KvTest.h"
#include "Prompt.h"
#include "ShellFakes.h"
#include "WizardBar.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A dialog with an OK and a Cancel button, two fields and a help button inside a group.
class TSampleDlg : public TDialogForm {
  Q_OBJECT
public:
  // Only the save and cancel buttons are connected here. The help buttons are left alone, so any
  // help topic a test records was asked for by the base class.
  TSampleDlg()
  {
    setWindowTitle(QStringLiteral("样例"));
    first = new QLineEdit(pnlDlgClient);
    second = new QLineEdit(pnlDlgClient);
    // Puts deepHelp one level below the client panel, which lets a test tell direct children of
    // the panel from deeper ones.
    auto *group = new QGroupBox(pnlDlgClient);
    deepHelp = new QPushButton(QStringLiteral("帮助"), group);
    (new QVBoxLayout(group))->addWidget(deepHelp);
    ok = new QPushButton(QStringLiteral("保存"), pnlDlgClient);
    cancel = new QPushButton(QStringLiteral("取消"), pnlDlgClient);
    help = new QPushButton(QStringLiteral("帮助(&H)"), pnlDlgClient);
    for (QWidget *w : std::initializer_list<QWidget *>{first, second, group, ok, cancel, help})
      ClientLayout()->addWidget(w);
    connect(ok, &QPushButton::clicked, this, [this] {
      // Set before accept, so the id is in place when the dialog ends and ExecuteForId can answer
      // 42.
      SavedID = 42;
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  }
  QLineEdit *first, *second;
  QPushButton *ok, *cancel, *help, *deepHelp;
};

// The current window of a test and the help topics asked for.
struct THostFixture {
  THostFixture()
  {
    // Reads current at the time of the call, so a test may set it after the fixture is made. Both
    // callbacks hold this, so the fixture is declared before the dialogs that use it and outlives
    // them.
    DialogHost().CurrentChild = [this]() -> TChildForm * { return current; };
    DialogHost().Help = [this](const QString &topic) { topics << topic; };
  }
  // Puts back an empty host, including a HasHelp a test installed itself, so no callback is left
  // pointing at a dead fixture.
  ~THostFixture() { DialogHost() = TDialogHost(); }
  TChildForm *current = nullptr;
  QStringList topics;
};

// Runs action on the modal dialog once it is up.
void WhenModal(std::function<void(QWidget *)> action)
{
  // A modal exec does not return until the dialog closes, so the action is queued first and runs
  // inside the dialog's own event loop. The modal widget is looked up at that moment, not when the
  // timer is set.
  QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
}
}

// Qt Test runs the private slots and pairs each table with its test by the _data suffix, so
// renaming a test means renaming its table too.
class TestDialogs : public QObject {
  Q_OBJECT
private slots:
  void buttonGlyphs_data();
  void buttonGlyphs();
  void helpButtonsOnTheClientPanelOnly();
  void helpButtonsOnlyWhereTheHelpHasAPage_data();
  void helpButtonsOnlyWhereTheHelpHasAPage();
  void refuseShowsTheFieldsPage_data();
  void refuseShowsTheFieldsPage();
  void entryRoutineAnswers_data();
  void entryRoutineAnswers();
  void closeTellsAStaleWindow_data();
  void closeTellsAStaleWindow();
  void enterMovesToTheNextField();
  void borderZones_data();
  void borderZones();
  void resizableBorderCursors_data();
  void resizableBorderCursors();
  void windowRegion_data();
  void windowRegion();
  void shapedByTheTheme();
  void wizardPages();
  void placedOverTheirWindow();
  void settingsCentredOnceLaidOut();
};

void TestDialogs::buttonGlyphs_data()
{
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("tag");
  QTest::addColumn<int>("kind");  // named with SetButtonKind; -1 for none
  QTest::addColumn<QString>("glyph");
  QTest::addColumn<QString>("shown");
  // Below every value a row passes as a named kind. The test calls SetButtonKind only for 0 and
  // above, so these rows leave the choice to the caption.
  const int byCaption = -1;
  QTest::newRow("save becomes OK") << "保存" << 0 << byCaption << "IMG_OK" << "确定";
  // A tag other than 0 still gets the glyph, but switches off the rewriting of 保存 to 确定.
  QTest::newRow("save keeps its caption with a tag") << "保存" << 1 << byCaption << "IMG_OK" << "保存";
  QTest::newRow("confirm") << "确认" << 0 << byCaption << "IMG_OK" << "确定";
  // Extra text after 取消 is accepted and cut off, while 保存设置 further down is not taken for a save
  // button at all.
  QTest::newRow("cancel with more text") << "取消本次" << 0 << byCaption << "IMG_CANCEL" << "取消";
  QTest::newRow("close keeps its caption") << "关闭" << 0 << byCaption << "IMG_CANCEL" << "关闭";
  QTest::newRow("help with an accelerator") << "帮助(&H)" << 0 << byCaption << "IMG_HELP" << "帮助";
  QTest::newRow("save and exit") << "保存并退出" << 0 << byCaption << "IMG_SAVE" << "保存并退出";
  QTest::newRow("save and add") << "保存并新添" << 0 << byCaption << "IMG_SAVENEW" << "保存并新添";
  QTest::newRow("anything else") << "详细资料..." << 0 << byCaption << "" << "详细资料...";
  QTest::newRow("save inside a longer caption") << "保存设置" << 0 << byCaption << "" << "保存设置";
  // A named kind wins over the caption, and the caption stays as written.
  QTest::newRow("named save and add") << "立即入账" << 0 << int(TDlgButton::SaveNew) << "IMG_SAVENEW" << "立即入账";
  QTest::newRow("named OK keeps its caption") << "保存" << 0 << int(TDlgButton::Ok) << "IMG_OK" << "保存";
  QTest::newRow("named help") << "说明" << 0 << int(TDlgButton::Help) << "IMG_HELP" << "说明";
  // Naming None is not the same as naming nothing: it turns the recognition by caption off, so
  // 保存并新添 loses the glyph it gets in the row above without a name.
  QTest::newRow("named plain") << "保存并新添" << 0 << int(TDlgButton::None) << "" << "保存并新添";
  QTest::newRow("named plain, help caption") << "帮助" << 0 << int(TDlgButton::None) << "" << "帮助";
}

void TestDialogs::buttonGlyphs()
{
  QFETCH(QString, caption);
  QFETCH(int, tag);
  QFETCH(int, kind);
  QFETCH(QString, glyph);
  THostFixture host;
  TDialogForm dlg;
  auto *b = new QPushButton(caption, dlg.pnlDlgClient);
  b->setProperty(TDialogForm::TagProperty, tag);
  if (kind >= 0)
    TDialogForm::SetButtonKind(b, TDlgButton(kind));
  // Called by hand because this dialog is never shown. It has to come after the caption, tag and
  // kind are set, since the glyph and the shown text are worked out from them.
  dlg.FinishCreate();
  QCOMPARE(b->property(TDialogForm::GlyphProperty).toString(), glyph);
  QTEST(b->text(), "shown");
  QCOMPARE(b->icon().isNull(), glyph.isEmpty());
  // Only a help button opens the help, whatever the caption says.
  b->click();
  QCOMPARE(host.topics.size(), glyph == u"IMG_HELP" ? 1 : 0);
}

void TestDialogs::helpButtonsOnTheClientPanelOnly()
{
  THostFixture host;
  TSampleDlg dlg;
  dlg.show();
  QTest::mouseClick(dlg.help, Qt::LeftButton);
  QTest::mouseClick(dlg.deepHelp, Qt::LeftButton);
  // Two clicks but one topic: the button on the panel asked for help under the dialog's class
  // name, and the one inside the group did nothing. No HasHelp is installed here, which counts as
  // having a page.
  QCOMPARE(host.topics, QStringList{QStringLiteral("TSampleDlg")});
  QVERIFY(dlg.deepHelp->icon().isNull());
  QCOMPARE(dlg.lbCaption->text(), QStringLiteral("样例"));
  // The caption label has to follow a title changed after the dialog is up, not just the one set
  // in the constructor.
  dlg.setWindowTitle(QStringLiteral("改名"));
  QCOMPARE(dlg.lbCaption->text(), QStringLiteral("改名"));
}

void TestDialogs::helpButtonsOnlyWhereTheHelpHasAPage_data()
{
  QTest::addColumn<bool>("named");
  QTest::newRow("the help names the dialog") << true;
  QTest::newRow("the help has no page for it") << false;
}

void TestDialogs::helpButtonsOnlyWhereTheHelpHasAPage()
{
  QFETCH(bool, named);
  THostFixture host;
  // Answers for the class name only, so a dialog that asked under another topic would find its
  // buttons hidden even in the first row.
  DialogHost().HasHelp = [named](const QString &topic) { return named && topic == u"TSampleDlg"; };
  TSampleDlg dlg;
  dlg.show();
  QCOMPARE(dlg.btnCaptionHelp->isVisible(), named);
  QCOMPARE(dlg.help->isVisible(), named);
  QTest::mouseClick(dlg.btnCaptionHelp, Qt::LeftButton);
  QTest::mouseClick(dlg.help, Qt::LeftButton);
  // With a page, the caption's button and the panel's button each ask once for the same topic.
  // Without one, neither may add anything.
  QCOMPARE(host.topics, named ? QStringList({QStringLiteral("TSampleDlg"), QStringLiteral("TSampleDlg")})
                              : QStringList());
}

void TestDialogs::refuseShowsTheFieldsPage_data()
{
  QTest::addColumn<QString>("book");  // what holds the refused field on its second page
  QTest::newRow("tabs") << "tabs";
  QTest::newRow("stacked pages inside a group") << "stacked";
  QTest::newRow("wizard pages") << "wizard";
  QTest::newRow("no field") << "";
}

void TestDialogs::refuseShowsTheFieldsPage()
{
  QFETCH(QString, book);
  // Records the message in place of a real box, so Refuse comes back at once and the text and
  // flags can be compared.
  ScriptedPrompter prompter;
  TGuideDlg dlg;
  auto pages = [](QStackedWidget *stack, QTabWidget *tabs, QLineEdit *&field) {
    for (int i = 0; i < 2; ++i) {
      auto *page = new QWidget;
      page->setObjectName(QStringLiteral("P%1").arg(i + 1));
      // Overwritten on each turn, so after the loop it points to the field on the second page. The
      // first page stays current, which leaves that field hidden until something turns the page.
      field = new QLineEdit(page);
      (new QVBoxLayout(page))->addWidget(field);
      if (tabs)
        tabs->addTab(page, page->objectName());
      else
        stack->addWidget(page);
    }
  };
  QLineEdit *field = nullptr;
  auto *wizardBook = new QStackedWidget;
  QTabWidget *tabs = nullptr;
  QStackedWidget *inner = nullptr;
  if (book == u"wizard") {
    pages(wizardBook, nullptr, field);
  } else {
    // In these cases the wizard has the single page P1, and the tabs or inner stack sit inside a
    // group on it. Refuse must turn the inner pages and leave the wizard where it is.
    auto *only = new QWidget;
    only->setObjectName(QStringLiteral("P1"));
    auto *group = new QGroupBox(only);
    (new QVBoxLayout(only))->addWidget(group);
    auto *layout = new QVBoxLayout(group);
    if (book == u"tabs") {
      tabs = new QTabWidget;
      layout->addWidget(tabs);
      pages(nullptr, tabs, field);
    } else {
      inner = new QStackedWidget;
      layout->addWidget(inner);
      pages(inner, nullptr, field);
    }
    wizardBook->addWidget(only);
  }
  dlg.AttachNoteBook(wizardBook);
  dlg.show();
  // QApplication::focusWidget() stays null until a window is active, so the focus check below
  // depends on this wait.
  QVERIFY(QTest::qWaitForWindowActive(&dlg));
  // The answer is false in every row. Without a field only the message is shown, and the test ends
  // after checking it.
  QVERIFY(!dlg.Refuse(QStringLiteral("请输入名称"), book.isEmpty() ? nullptr : field));

  QCOMPARE(prompter.requests.size(), 1);
  QCOMPARE(prompter.requests.first().text, QStringLiteral("请输入名称"));
  QCOMPARE(prompter.requests.first().flags, int(MB::OK | MB::ICONWARNING));
  if (book.isEmpty())
    return;
  // A hidden field cannot hold the focus, so this holds only if every page around it was brought
  // to the front.
  QCOMPARE(QApplication::focusWidget(), field);
  if (tabs)
    QCOMPARE(tabs->currentIndex(), 1);
  if (inner)
    QCOMPARE(inner->currentIndex(), 1);
  // The bar turned the wizard's pages, its buttons with them.
  QCOMPARE(dlg.WizardCtrl->PageName(), book == u"wizard" ? QStringLiteral("P2") : QStringLiteral("P1"));
  // Back is enabled only on P2. Had the stack been turned without the bar, the button would still
  // show the state of the first page.
  QCOMPARE(dlg.WizardCtrl->BackButton()->isEnabled(), book == u"wizard");
}

void TestDialogs::entryRoutineAnswers_data()
{
  QTest::addColumn<QString>("way");
  QTest::addColumn<int>("answer");
  QTest::newRow("saved") << "ok" << 42;
  QTest::newRow("cancel button") << "cancel" << 0;
  QTest::newRow("escape") << "esc" << 0;
  QTest::newRow("caption close") << "close" << 0;
}

void TestDialogs::entryRoutineAnswers()
{
  QFETCH(QString, way);
  TSampleDlg dlg;
  // Queued before ExecuteForId, which blocks until one of these ways closes the dialog. The locals
  // taken by reference are still alive then, because the lambda runs within that call.
  WhenModal([&](QWidget *w) {
    QVERIFY(w == &dlg);
    if (way == u"ok")
      QTest::mouseClick(dlg.ok, Qt::LeftButton);
    else if (way == u"cancel")
      QTest::mouseClick(dlg.cancel, Qt::LeftButton);
    else if (way == u"esc")
      QTest::keyClick(dlg.first, Qt::Key_Escape);
    else
      QTest::mouseClick(dlg.btnCaptionClose, Qt::LeftButton);
  });
  QTEST(dlg.ExecuteForId(), "answer");
}

void TestDialogs::closeTellsAStaleWindow_data()
{
  QTest::addColumn<bool>("hasWindow");
  QTest::addColumn<bool>("deferred");
  QTest::addColumn<bool>("stale");
  QTest::addColumn<bool>("notify");
  QTest::addColumn<bool>("staysOpen");
  QTest::addColumn<bool>("openerRefreshes");  // the code that opened the dialog reads the book again
  QTest::addColumn<int>("refreshes");
  // A refresh on closing needs all of these together: a current window, one that is not deferred,
  // data newer than it has shown, and NotifyOnClose. The next four rows take away one condition
  // each and expect 0.
  QTest::newRow("stale register") << true << false << true << true << false << false << 1;
  QTest::newRow("current register") << true << false << false << true << false << false << 0;
  QTest::newRow("stale report") << true << true << true << true << false << false << 0;
  QTest::newRow("notification off") << true << false << true << false << false << false << 0;
  QTest::newRow("no current window") << false << false << true << true << false << false << 0;
  // RefreshCurrentChild, called while the dialog stays open, reaches a deferred window too, unlike
  // the notice sent on closing.
  QTest::newRow("saving while open, report too") << true << true << true << true << true << false << 1;
  // The opener refreshes before the posted notice is handled. That makes the window current, so
  // the notice finds nothing to do and the count is 1, not 2.
  QTest::newRow("stale register its opener refreshed") << true << false << true << true << false << true << 1;
}

void TestDialogs::closeTellsAStaleWindow()
{
  QFETCH(bool, hasWindow);
  QFETCH(bool, deferred);
  QFETCH(bool, stale);
  QFETCH(bool, notify);
  QFETCH(bool, staysOpen);
  QFETCH(bool, openerRefreshes);
  THostFixture host;
  TFakeClass cls;
  cls.deferred = deferred;
  TFakeForm window(cls);
  // Brings the window up to the current data version first. The version is shared and earlier rows
  // have raised it, so without this the rows that are not stale would start out stale.
  window.RefreshData();
  const int before = window.Refreshes;
  if (hasWindow)
    host.current = &window;
  if (stale)
    IncDataVersion();
  TSampleDlg dlg;
  dlg.NotifyOnClose = notify;
  dlg.show();
  if (staysOpen)
    dlg.RefreshCurrentChild();
  else
    QTest::mouseClick(dlg.ok, Qt::LeftButton);
  // Posted, not sent: nothing has reached the window yet.
  QCOMPARE(window.Refreshes, before);
  // Plays the code that opened the dialog: it runs after the close but before the posted notice is
  // delivered.
  if (openerRefreshes)
    window.RefreshData();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  QTEST(window.Refreshes - before, "refreshes");
}

void TestDialogs::enterMovesToTheNextField()
{
  TSampleDlg dlg;
  dlg.show();
  // Without an active window, setFocus is only remembered and focusWidget() would not report the
  // field.
  QApplication::setActiveWindow(&dlg);
  dlg.first->setFocus();
  QTest::keyClick(dlg.first, Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), dlg.second);
  // Push buttons in a QDialog are auto-default, so Return in a field would normally press one of
  // them. The dialog still being open shows that the key only moved the focus.
  QVERIFY(dlg.isVisible());
  // On a button Enter presses it.
  dlg.ok->setFocus();
  QTest::keyClick(dlg.ok, Qt::Key_Return);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestDialogs::borderZones_data()
{
  // The tags number the frame pieces clockwise from the top-left corner: 1 to 3 along the top, 4
  // right, 5 to 7 along the bottom from right to left, 8 left.
  QTest::addColumn<int>("tag");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("zone");
  // Corner pieces 18 x 30 on the caption row, side pieces 5 x 200, bottom pieces 18 x 5.
  QTest::newRow("top-right corner, top of its left part") << 3 << QPoint(3, 2) << 3;
  // The piece is 18 wide, so its right 10 pixels start at x = 8: x = 12 is in the corner zone 5,
  // while x = 3 in the row above is only on the top edge, zone 3.
  QTest::newRow("top-right corner, its right 10 x 10") << 3 << QPoint(12, 5) << 5;
  QTest::newRow("top-right corner below the band") << 3 << QPoint(3, 20) << 0;
  QTest::newRow("top-left corner, its left 10 x 10") << 1 << QPoint(2, 2) << 4;
  QTest::newRow("top-left corner, right of it") << 1 << QPoint(12, 2) << 3;
  QTest::newRow("right side, middle") << 4 << QPoint(2, 100) << 2;
  // The side is 200 high, so its last 10 pixels start at y = 190, and y = 195 already counts as
  // the bottom corner.
  QTest::newRow("right side, bottom 10") << 4 << QPoint(2, 195) << 8;
  QTest::newRow("left side, bottom 10") << 8 << QPoint(2, 195) << 7;
  QTest::newRow("bottom-right corner") << 5 << QPoint(12, 2) << 8;
  QTest::newRow("bottom-left corner") << 7 << QPoint(2, 2) << 7;
  QTest::newRow("bottom middle") << 6 << QPoint(50, 2) << 6;
  QTest::newRow("no piece") << 9 << QPoint(1, 1) << 0;
}

void TestDialogs::borderZones()
{
  QFETCH(int, tag);
  QFETCH(QPoint, at);
  const QSize size = tag == 1 || tag == 3 ? QSize(18, 30)
                     : tag == 4 || tag == 8 ? QSize(5, 200)
                     : tag == 6             ? QSize(100, 5)
                                            : QSize(18, 5);
  // Called on the class with plain numbers, so neither a dialog nor the theme's pictures take
  // part.
  QTEST(TDialogForm::BorderHitTest(tag, size.width(), size.height(), at.x(), at.y()), "zone");
}

void TestDialogs::resizableBorderCursors_data()
{
  QTest::addColumn<bool>("resizable");
  QTest::addColumn<int>("tag");
  QTest::addColumn<QPoint>("at");
  QTest::addColumn<int>("cursor");
  // The theme's corner pictures are 10 x 28: the whole top band of the top-right corner
  // is its right 10 x 10.
  QTest::newRow("top-right corner, its right 10 x 10") << true << 3 << QPoint(2, 5) << int(Qt::SizeBDiagCursor);
  QTest::newRow("below the band") << true << 3 << QPoint(3, 20) << int(Qt::ArrowCursor);
  QTest::newRow("left side") << true << 8 << QPoint(1, 50) << int(Qt::SizeHorCursor);
  // Same piece and point as in the first row, so only the resizable flag accounts for the plain
  // arrow.
  QTest::newRow("not resizable") << false << 3 << QPoint(2, 5) << int(Qt::ArrowCursor);
}

void TestDialogs::resizableBorderCursors()
{
  QFETCH(bool, resizable);
  QFETCH(int, tag);
  QFETCH(QPoint, at);
  TSampleDlg dlg;
  dlg.SetResizable(resizable);
  dlg.show();
  QWidget *piece = nullptr;
  for (QWidget *w : dlg.findChildren<QWidget *>())
    if (w->property(TDialogForm::TagProperty).toInt() == tag && w->objectName().contains(u"Border"))
      piece = w;
  QVERIFY(piece);
  // The frame takes the sizes of the theme's pictures.
  QCOMPARE(piece->size().width(), TDialogForm::BorderPicture(tag).width());
  // Only the corner is compared in both directions; the height of a side piece depends on the
  // dialog.
  if (tag == 3)
    QCOMPARE(piece->size(), TDialogForm::BorderPicture(3).size());
  // Sent straight to the piece with no button held, so it is a hover and not the start of a drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), piece->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(piece, &move);
  QTEST(int(piece->cursor().shape()), "cursor");
}

void TestDialogs::windowRegion_data()
{
  QTest::addColumn<QColor>("cornerPixels");  // the 3 x 3 block at the top-left of each corner picture
  QTest::addColumn<QColor>("transparent");
  QTest::addColumn<bool>("cut");
  const QColor magenta(255, 0, 255);
  QTest::newRow("the transparent colour is cut") << magenta << magenta << true;
  QTest::newRow("white cuts white, the inside stays") << QColor(Qt::white) << QColor(Qt::white) << true;
  QTest::newRow("another colour cuts nothing") << magenta << QColor(0, 255, 0) << false;
  // The transparent colour given is green, which does not occur in the pictures, so here the cut
  // comes from the alpha value alone.
  QTest::newRow("fully transparent pixels are cut") << QColor(Qt::transparent) << QColor(0, 255, 0) << true;
}

void TestDialogs::windowRegion()
{
  QFETCH(QColor, cornerPixels);
  QFETCH(QColor, transparent);
  QFETCH(bool, cut);
  auto picture = [](QSize size, const QColor &fill, const QColor &block) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fill);
    if (block.isValid()) {
      QPainter p(&image);
      // Replaces the pixels instead of blending. With the default mode a transparent block would
      // leave the frame colour standing, and the last row would have nothing to cut.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(0, 0, 3, 3, block);
    }
    return QPixmap::fromImage(image);
  };
  const QColor frame(0x33, 0x66, 0x99);
  QList<QPixmap> pieces;
  // Odd tags are the corners, 10 x 10 with the block in them; even tags are the sides, 4 x 4 and
  // plain. The list is in tag order, starting from 1.
  for (int tag = 1; tag <= 8; ++tag)
    pieces << (tag % 2 ? picture(QSize(10, 10), frame, cornerPixels) : picture(QSize(4, 4), frame, QColor()));
  const QRegion region = TDialogForm::BuildWindowRegion(pieces, QSize(60, 40), transparent, true);
  // One point in each corner's block. In a 60 x 40 window the right corners start at x = 50 and
  // the bottom ones at y = 30, so (52, 32) is the last pixel of the bottom-right block.
  for (const QPoint &p : {QPoint(0, 0), QPoint(2, 2), QPoint(50, 0), QPoint(0, 30), QPoint(52, 32)})
    QVERIFY2(region.contains(p) != cut, qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
  // These stay in every row: (3, 3) is the first pixel past a block, and (59, 0) is in the
  // top-right picture but outside its block, which sits at the picture's left.
  for (const QPoint &p : {QPoint(3, 3), QPoint(30, 20), QPoint(59, 0), QPoint(59, 39), QPoint(30, 0), QPoint(0, 20)})
    QVERIFY2(region.contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
  QCOMPARE(region.boundingRect(), QRect(0, 0, 60, 40));
}

void TestDialogs::shapedByTheTheme()
{
  TSampleDlg dlg;
  dlg.show();
  // The shipped pictures hold the transparent colour outside their rounded corners.
  QVERIFY(!dlg.mask().isEmpty());
  QVERIFY(!dlg.mask().contains(QPoint(0, 0)));
  QVERIFY(!dlg.mask().contains(QPoint(dlg.width() - 1, 0)));
  QVERIFY(dlg.mask().contains(QPoint(dlg.width() / 2, dlg.height() / 2)));
  // The bottom-left pixel belongs to the window, so the cut is expected at the top corners and not
  // here.
  QVERIFY(dlg.mask().contains(QPoint(0, dlg.height() - 1)));
  // The shape follows the window's size.
  dlg.resize(dlg.width() + 50, dlg.height() + 20);
  QVERIFY(!dlg.mask().contains(QPoint(dlg.width() - 1, 0)));
  // This point lies 30 pixels beyond the old right edge, so a mask kept from before the resize
  // would not contain it. The check above alone would pass with the old mask.
  QVERIFY(dlg.mask().contains(QPoint(dlg.width() - 20, 5)));
  // Shown inside another dialog it has no frame and keeps its rectangle.
  dlg.StripDialogBorders();
  // An empty mask region means that no mask is set, so the whole rectangle shows.
  QVERIFY(dlg.mask().isEmpty());
}

void TestDialogs::wizardPages()
{
  TGuideDlg dlg;
  auto *book = new QStackedWidget;
  for (const char *name : {"P1", "P2"}) {
    // Each page is a bare line edit: the bar takes the page's name from its objectName, whatever
    // kind of widget it is.
    auto *page = new QLineEdit;
    page->setObjectName(QString::fromLatin1(name));
    book->addWidget(page);
  }
  int finishes = 0;
  dlg.WizardCtrl->OnFinishClick = [&] { ++finishes; };
  dlg.AttachNoteBook(book);
  dlg.show();
  TWizardCtrl *bar = dlg.WizardCtrl;
  QVERIFY(bar->HelpButton()->isHidden());
  QCOMPARE(bar->PageName(), QStringLiteral("P1"));
  QVERIFY(!bar->BackButton()->isEnabled());
  QCOMPARE(bar->NextButton()->text(), QStringLiteral("下一步 >"));
  QTest::mouseClick(bar->NextButton(), Qt::LeftButton);
  QCOMPARE(bar->PageName(), QStringLiteral("P2"));
  QCOMPARE(bar->NextButton()->text(), QStringLiteral("完成"));
  // The same button now finishes. It only calls OnFinishClick and the dialog stays open, so
  // closing is up to the handler.
  QTest::mouseClick(bar->NextButton(), Qt::LeftButton);
  QCOMPARE(finishes, 1);
  QVERIFY(dlg.isVisible());
  // Cancel closes the wizard with nothing saved.
  QTest::mouseClick(bar->CancelButton(), Qt::LeftButton);
  QVERIFY(!dlg.isVisible());
  QCOMPARE(dlg.result(), int(QDialog::Rejected));
  QCOMPARE(dlg.SavedID, 0);
}

// A window manager puts a window without owner where it likes; the program's dialogs,
// message boxes and help window open over the window in front instead.
void TestDialogs::placedOverTheirWindow()
{
  QWidget main;
  main.setGeometry(20, 10, 760, 580);  // the offscreen screen is 800 x 600
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  QApplication::setActiveWindow(&main);
  QCOMPARE(DialogPlace::Owner(), &main);

  TDialogForm dialog;  // no owner given
  dialog.resize(300, 200);
  dialog.show();
  // The distance is counted across and down together; 4 pixels leave room for rounding when the
  // centres are worked out.
  QVERIFY((dialog.frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 4);
  // ... and is that window's dialog for the window manager, which would otherwise take it
  // for the program's own and may put it at the screen's corner.
  QVERIFY(dialog.windowHandle());
  QCOMPARE(dialog.windowHandle()->transientParent(), main.windowHandle());

  // A dialog given a size below what its pages would like (as the account wizards are)
  // is placed by the size it shows with.
  struct TWide : QWidget {
    // Wider than the 400 given below. A dialog placed by this hint but shown at 400 would have its
    // centre about (700 - 400) / 2 = 150 pixels too far left.
    QSize sizeHint() const override { return {700, 40}; }
  };
  TDialogForm narrow;
  narrow.ClientLayout()->addWidget(new TWide);
  narrow.resize(400, 200);
  narrow.show();
  QCOMPARE(narrow.width(), 400);
  QVERIFY((narrow.frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 4);

  // A modal dialog the window manager has not activated yet is the owner of what it asks.
  QWidget *owner = nullptr;
  TDialogForm modal(&main);
  // The timer fires inside exec, and its reject is what lets exec return.
  QTimer::singleShot(0, &modal, [&] {
    owner = DialogPlace::Owner();
    modal.reject();
  });
  modal.exec();
  QCOMPARE(owner, &modal);

  THelpCtr help(THelpCtr::DefaultHelpDir());
  QVERIFY(help.ShowHelpTopic(QStringLiteral("WEB\\101.htm")));
  QVERIFY((help.Viewer()->frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 4);

  // A main window asked to be maximized but not laid out yet: over the middle of the screen.
  QWidget starting;
  // This window is never shown, so its geometry still has its centre near (169, 109). Centring
  // over that would put the box near the screen's top-left corner.
  starting.setGeometry(20, 10, 300, 200);
  starting.setWindowState(Qt::WindowMaximized);
  QWidget box;
  box.resize(200, 100);
  DialogPlace::CenterOver(&box, &starting);
  QCOMPARE(box.geometry().center(), starting.screen()->availableGeometry().center());
}

// The settings dialog is centred over its window by the size it shows with, once its
// pages are laid out.
void TestDialogs::settingsCentredOnceLaidOut()
{
  QWidget main;
  main.setGeometry(20, 10, 760, 580);
  main.show();
  QVERIFY(QTest::qWaitForWindowExposed(&main));
  TSettingFm form(0, &main);
  form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  // Lets layout and placement work still in the queue finish before the position is read.
  QApplication::processEvents();
  const QPoint off = form.frameGeometry().center() - main.frameGeometry().center();
  // On failure the message gives the offset across and down, which tells a wrong width from a
  // wrong height.
  QVERIFY2(off.manhattanLength() <= 4, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestDialogs>(argc, argv);
}
#include "tst_dialogs.moc"
