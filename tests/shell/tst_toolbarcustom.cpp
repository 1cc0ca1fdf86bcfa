/*
 * Tests that a tool bar arrangement can be saved, applied, edited in the dialog and restored. An
 * arrangement is a string of "name|flag," entries in bar order, 1 for shown and 0 for hidden.
 * SetToolbarSettings() stores it, ApplyToolbarLayout() brings a bar into that order, and
 * LayoutOf() reads the order back for comparison. Settings must exist before any of this, so
 * init() creates them anew after deleting the ini file, and nothing saved by one run reaches the
 * next.
 */
#include "Book.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "MainForm.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "CustomizeToolbarFm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace KvTest;

namespace {

QString IniPath() { return Home() + QStringLiteral("/Program/Korvane.ini"); }

// A tool bar shaped like the main one: history buttons, a spacer, four buttons (D hidden
// as built), then the customise and overflow buttons.
std::unique_ptr<QToolBar> NewBar()
{
  auto bar = std::make_unique<QToolBar>();
  bar->setObjectName(QStringLiteral("RzToolbar"));
  // The object name is the key by which a layout finds a control; the caption is only what the
  // dialog lists.
  const auto add = [&bar](const char *name, const char *caption, bool shown) {
    QAction *a = bar->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(name));
    a->setVisible(shown);
    return a;
  };
  // The drop-down menu is there so that a test can see whether the button keeps its menu style
  // after being moved.
  add("RzTBBack", "后退", true)->setMenu(new QMenu(bar.get()));
  add("RzTBForward", "前进", true);
  // addWidget() returns the action that wraps the widget, and the name goes on that action, so the
  // spacer can be named in a layout like the buttons.
  bar->addWidget(new QWidget(bar.get()))->setObjectName(QStringLiteral("RzTBSpacer"));
  add("A", "甲", true);
  add("B", "乙", true);
  add("C", "丙", true);
  add("D", "丁", false);
  add("RzTBCustomize", "自定义", true);
  add("RzTBMore", "其他按钮", false);
  return bar;
}

// The layout string of an untouched NewBar(). It must be kept in step with that function, since
// several tests expect exactly this text.
const QString kBuilt = QStringLiteral("RzTBBack|1,RzTBForward|1,RzTBSpacer|1,A|1,B|1,C|1,D|0,RzTBCustomize|1,RzTBMore|0,");

// Turns each row into its caption with "+" for checked or "-" for unchecked, so that order and
// state are compared in one go.
QStringList Listed(const QListWidget *list)
{
  QStringList items;
  for (int row = 0; row < list->count(); ++row)
    items << list->item(row)->text() + (list->item(row)->checkState() == Qt::Checked ? "+" : "-");
  return items;
}

} // namespace

class TestToolbarCustom : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void savedLayoutApplied_data();
  void savedLayoutApplied();
  void dialogEditsToolBar();
  void restoreDefault_data();
  void restoreDefault();
  void labelOption();
  void mainWindowRestoresLayout();

private:
  std::unique_ptr<TSettings> m_settings;
};

void TestToolbarCustom::init()
{
  // Must come before the settings are created, so that they start without the previous run's file.
  QFile::remove(IniPath());
  m_settings = std::make_unique<TSettings>();
}

void TestToolbarCustom::cleanup() { m_settings.reset(); }

void TestToolbarCustom::savedLayoutApplied_data()
{
  QTest::addColumn<QString>("raw");     // the ini value as it stands; null: none
  QTest::addColumn<QString>("layout");  // stored through the window's setter; null: none
  QTest::addColumn<QString>("result");  // the bar's layout string afterwards

  QTest::newRow("nothing saved") << QString() << QString() << kBuilt;
  // The four named buttons come first in the saved order. Controls the layout leaves out follow in
  // their built order, with the customise and overflow buttons kept at the end.
  QTest::newRow("reordered and hidden")
      << QString() << "C|1,A|0,D|1,B|1,"
      << "C|1,A|0,D|1,B|1,RzTBBack|1,RzTBForward|1,RzTBSpacer|1,RzTBCustomize|1,RzTBMore|0,";
  // "Gone" matches no control, and entries with an empty name are skipped. B appears twice and the
  // first entry wins, so it stays shown; D is not named and keeps its built state, hidden.
  QTest::newRow("unknown, empty and repeated names")
      << QString() << "Gone|1,,|1,B|1,B|0,A|1,C|0"
      << "B|1,A|1,C|0,RzTBBack|1,RzTBForward|1,RzTBSpacer|1,D|0,RzTBCustomize|1,RzTBMore|0,";
  // Only the flag 1 shows a button: A has no flag and B has "x", so both are hidden. Blanks around
  // a name are dropped, so " C " still finds C.
  QTest::newRow("entries without a flag hide")
      << QString() << "A,B|x, C |1"
      << "A|0,B|0,C|1,RzTBBack|1,RzTBForward|1,RzTBSpacer|1,D|0,RzTBCustomize|1,RzTBMore|0,";
  // The saved position of these two is ignored but the flag is kept: the overflow button ends
  // last, yet is shown.
  QTest::newRow("customise and overflow end last")
      << QString() << "RzTBMore|1,RzTBCustomize|1,D|1,"
      << "D|1,RzTBBack|1,RzTBForward|1,RzTBSpacer|1,A|1,B|1,C|1,RzTBCustomize|1,RzTBMore|1,";
  // This row and the next write the ini value directly, past the setter; an unreadable value
  // leaves the bar as built.
  QTest::newRow("not Base64") << "%%%***" << QString() << kBuilt;
  QTest::newRow("Base64 of bytes that are no layout") << "AAECAwQF/w==" << QString() << kBuilt;
}

// The saved layout is applied as far as it names controls of the bar; the result saved
// and applied to a new bar gives the same arrangement.
void TestToolbarCustom::savedLayoutApplied()
{
  QFETCH(QString, raw);
  QFETCH(QString, layout);
  QFETCH(QString, result);
  // isNull() rather than isEmpty(), as only a null string stands for "nothing to write".
  if (!raw.isNull())
    QVERIFY(m_settings->IniFile().WriteString(QStringLiteral("Toolbar"), QStringLiteral("Settings"), raw));
  if (!layout.isNull())
    TMainForm::SetToolbarSettings(layout);
  auto bar = NewBar();
  ApplyToolbarLayout(bar.get());
  QCOMPARE(ToolbarLayout::LayoutOf(bar.get()), result);
  // The default stays the built order even after the controls have been moved.
  QCOMPARE(ToolbarLayout::DefaultOf(bar.get()), kBuilt);
  for (QAction *a : bar->actions())
    QCOMPARE(a->isVisible(), !result.contains(a->objectName() + QStringLiteral("|0")));
  // The history button made anew by a move still drops down its list.
  auto *back = qobject_cast<QToolButton *>(bar->widgetForAction(bar->findChild<QAction *>(QStringLiteral("RzTBBack"))));
  QVERIFY(back);
  QCOMPARE(back->popupMode(), QToolButton::MenuButtonPopup);

  TMainForm::SetToolbarSettings(result);
  auto again = NewBar();
  ApplyToolbarLayout(again.get());
  QCOMPARE(ToolbarLayout::LayoutOf(again.get()), result);
}

// The list holds the user's buttons only; checking, moving and closing act on the bar and
// leave the arrangement saved.
void TestToolbarCustom::dialogEditsToolBar()
{
  auto bar = NewBar();
  ApplyToolbarLayout(bar.get());
  // Counts how often the dialog reports that the bar needs a new layout.
  int relayouts = 0;
  QString saved;
  {
    // The inner block destroys the dialog before the stored settings are compared.
    TCustomizeToolbarFm form(bar.get(), [&relayouts] { ++relayouts; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QListWidget *list = form.lbButtons;
    // The history buttons, the spacer, and the customise and overflow buttons are left out of the
    // list.
    QCOMPARE(Listed(list), (QStringList{"甲+", "乙+", "丙+", "丁-"}));
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(!form.btnUp->isEnabled());
    QVERIFY(form.btnDown->isEnabled());

    list->item(3)->setCheckState(Qt::Checked);
    QVERIFY(bar->findChild<QAction *>(QStringLiteral("D"))->isVisible());
    list->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!bar->findChild<QAction *>(QStringLiteral("A"))->isVisible());
    // The selection travels with the moved row: 甲 goes from row 0 to row 2, giving 乙, 丙, 甲, 丁, so
    // the second click moves the same button again.
    QTest::mouseClick(form.btnDown, Qt::LeftButton);
    QTest::mouseClick(form.btnDown, Qt::LeftButton);
    QCOMPARE(list->currentRow(), 2);
    list->setCurrentRow(3);
    QVERIFY(!form.btnDown->isEnabled());
    // Row 3 is 丁; moving it up puts it before 甲, which becomes the last row.
    QTest::mouseClick(form.btnUp, Qt::LeftButton);
    QCOMPARE(Listed(list), (QStringList{"乙+", "丙+", "丁+", "甲-"}));
    // A drop moves rows of the list's model; the bar follows.
    QVERIFY(list->model()->moveRow(QModelIndex(), 3, QModelIndex(), 0));
    // Retries while events are processed, because the bar need not follow the model within the
    // same call.
    QTRY_COMPARE(ToolbarLayout::LayoutOf(bar.get()),
                 QStringLiteral("RzTBBack|1,RzTBForward|1,RzTBSpacer|1,A|0,B|1,C|1,D|1,RzTBCustomize|1,RzTBMore|0,"));
    // Two check changes, three button moves and one drop have been made by now; the bound asks for
    // at least five reports, not an exact number.
    QVERIFY(relayouts >= 5);
    saved = ToolbarLayout::LayoutOf(bar.get());
    QTest::mouseClick(form.btnClose, Qt::LeftButton);
  }
  QCOMPARE(TMainForm::ToolbarSettings(), saved);
}

void TestToolbarCustom::restoreDefault_data()
{
  QTest::addColumn<int>("answer");
  QTest::newRow("yes") << int(ID::YES);
  QTest::newRow("no") << int(ID::NO);
}

// Restoring asks first; twice in a run it gives the arrangement the bar had as built.
void TestToolbarCustom::restoreDefault()
{
  QFETCH(int, answer);
  // A is not named, so it follows D, C and B and stays shown; the "no" case expects exactly this
  // order.
  TMainForm::SetToolbarSettings(QStringLiteral("D|1,C|1,B|0,"));
  auto bar = NewBar();
  ApplyToolbarLayout(bar.get());
  const QString before = ToolbarLayout::LayoutOf(bar.get());
  ScriptedPrompter prompter;
  // An empty callback is passed, so the dialog has to work without one.
  TCustomizeToolbarFm form(bar.get(), {});
  // The second round starts from a bar that has already been restored once, which shows that the
  // first restore did not alter what counts as the default.
  for (int round = 0; round < 2; ++round) {
    // Queued before the click, since the question is asked and answered while the click is
    // handled.
    prompter.Queue(answer);
    QTest::mouseClick(form.btnRestore, Qt::LeftButton);
    QCOMPARE(prompter.requests.last().text, QStringLiteral("您是否希望工具栏恢复为缺省的设置？"));
    QCOMPARE(prompter.requests.last().caption, QStringLiteral("操作确认"));
    QCOMPARE(ToolbarLayout::LayoutOf(bar.get()), answer == ID::YES ? kBuilt : before);
  }
  QCOMPARE(Listed(form.lbButtons),
           answer == ID::YES ? QStringList({"甲+", "乙+", "丙+", "丁-"}) : QStringList({"丁+", "丙+", "乙-", "甲+"}));
}

void TestToolbarCustom::labelOption()
{
  auto bar = NewBar();
  ApplyToolbarLayout(bar.get());
  // With nothing saved, labels are shown and the bar is 52 high; without labels it shrinks to 42.
  QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  QCOMPARE(bar->height(), 52);
  {
    TCustomizeToolbarFm form(bar.get(), {});
    QVERIFY(form.chkShowLabel->isChecked());
    QTest::mouseClick(form.chkShowLabel, Qt::LeftButton);
  }
  QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  QCOMPARE(bar->height(), 42);
  QCOMPARE(m_settings->IniFile().ReadValue(QStringLiteral("Toolbar"), QStringLiteral("ShowLabel")), QStringLiteral("0"));
  // A second bar shows that the choice is read back from the settings and does not live only in
  // the first bar.
  auto next = NewBar();
  ApplyToolbarLayout(next.get());
  QCOMPARE(next->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// The main window applies the saved arrangement when it is made.
void TestToolbarCustom::mainWindowRestoresLayout()
{
  // Names two real buttons, one of them hidden, and one that does not exist, which must not take
  // up a place.
  TMainForm::SetToolbarSettings(QStringLiteral("RzTBLSZ|1,RzTbFinance|0,Nothing|1,"));
  // Declared before the form, which is given a reference to it, so that the form is destroyed
  // first.
  TBook book(&m_settings->Connection());
  TMainForm form(book);
  auto *bar = form.findChild<QToolBar *>(QStringLiteral("RzToolbar"));
  QVERIFY(bar);
  const QList<QAction *> actions = bar->actions();
  QCOMPARE(actions.at(0)->objectName(), QStringLiteral("RzTBLSZ"));
  // A hidden button still keeps its saved place, here the second.
  QCOMPARE(actions.at(1)->objectName(), QStringLiteral("RzTbFinance"));
  QVERIFY(form.Action(QStringLiteral("RzTBLSZ"))->isVisible());
  QVERIFY(!form.Action(QStringLiteral("RzTbFinance"))->isVisible());
  QCOMPARE(actions.at(actions.size() - 2)->objectName(), QStringLiteral("RzTBCustomize"));
  QCOMPARE(actions.last()->objectName(), QStringLiteral("RzTBMore"));
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestToolbarCustom>(argc, argv);
}

#include "tst_toolbarcustom.moc"
