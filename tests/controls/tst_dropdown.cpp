// The key drop-down, its pop-up list with the search by initials, the column variant
// and the calculator edit, driven through their widgets.

#include "Calculator.h"
#include "DicFill.h"
#include "DicList.h"
#include "KeyPost.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "Pinyin.h"

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <stdexcept>

namespace {
// Sep is the character U+0004, the other mark that can part an item text into two columns. It
// needs a name because it cannot be seen in a literal.
const QString Sep = QString(QChar(4));
// The keys lie well away from the rows 0 to 3 that FillSample gives them, so a test that mixes up
// a row with a key fails.
constexpr int Salary = 11, Gold = 12, Bank = 13, Cash = 14;

// Runs action on the pop-up that is about to be shown modally.
template <typename Popup> void WhenShown(std::function<void(Popup &)> action)
{
  // The drop-down call blocks in its own event loop, so WhenShown has to be called before it; the
  // zero timer then fires inside that loop. The action is copied into the timer, but whatever it
  // captured by reference must live until it has run.
  QTimer::singleShot(0, [action] {
    auto *popup = Popup::Active();
    // Without the expected pop-up the action is skipped, and any other pop-up is closed so that
    // its loop ends and the test goes on to its checks instead of hanging.
    if (!popup || !popup->isVisible()) {
      qWarning("the pop-up is not shown");
      if (QWidget *other = QApplication::activePopupWidget())
        other->close();
      return;
    }
    action(*popup);
  });
}

// The four items cover a colour suffix, plain ASCII, two columns and plain Chinese text. Their
// order matters: tests rely on the rows Salary 0, Gold 1, Bank 2, Cash 3.
void FillSample(TKeyDropDownBase &list)
{
  list.PutItem(QStringLiteral("工资`$003E7749"), Salary);
  list.PutItem(QStringLiteral("Gold"), Gold);
  list.PutItem(QStringLiteral("招商银行,1000.00"), Bank);
  list.PutItem(QStringLiteral("现金"), Cash);
}

// The first column of every row the pop-up lists.
QStringList Listed(const TDropFM &drop)
{
  QStringList out;
  for (int row = 0; row < drop.List()->topLevelItemCount(); ++row)
    out << drop.List()->topLevelItem(row)->text(0);
  return out;
}

// The result is in viewport coordinates, so clicks at this point have to go to
// drop.List()->viewport() and not to the tree itself. The row must be one that is listed at that
// moment.
QPoint RowCentre(const TDropFM &drop, int row)
{
  return drop.List()->visualItemRect(drop.List()->topLevelItem(row)).center();
}
}

// QtTest runs the private slots in the order of declaration and feeds a slot from the one of the
// same name with _data added. A new test must be declared here to run. As the Q_OBJECT class lives
// in a .cpp file, the .moc include at the end is required.
class TestDropDown : public QObject {
  Q_OBJECT
private slots:
  void initials_data();
  void initials();
  void itemText_data();
  void itemText();
  void searchFilter_data();
  void searchFilter();
  void typedLetterOpensSearch();
  void noneEntryAndUnknownKey_data();
  void noneEntryAndUnknownKey();
  void pickWithMouseAndKeys();
  void emptySearchCancelsAndMovesOn();
  void outsideClickKeepsKey();
  void windowShowsTenRows_data();
  void windowShowsTenRows();
  void addNew_data();
  void addNew();
  void ownerDestroyedWhileOpen();
  void filledFromDictionary();
  void filledFromQuery_data();
  void filledFromQuery();
  void addNewReloadsTheQuery();
  void postedKeyMovesOn();
  void columnDropDown();
  void calculator_data();
  void calculator();
  void displayFormat_data();
  void displayFormat();
  void calculatorEdit_data();
  void calculatorEdit();
  void editTakesItsForm_data();
  void editTakesItsForm();
};

void TestDropDown::initials_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("length");
  QTest::addColumn<QString>("expected");
  // The length counts characters, not bytes: 招商银行 cut to 2 gives ZS. A length beyond the text adds
  // no padding, so 现金 with 5 stays XJ.
  QTest::newRow("two characters") << QStringLiteral("工资") << 2 << QStringLiteral("GZ");
  QTest::newRow("cut to length") << QStringLiteral("招商银行") << 2 << QStringLiteral("ZS");
  QTest::newRow("ascii upper-cased") << QStringLiteral("Gold") << 3 << QStringLiteral("GOL");
  QTest::newRow("mixed") << QStringLiteral("A股基金") << 4 << QStringLiteral("AGJJ");
  QTest::newRow("short text") << QStringLiteral("现金") << 5 << QStringLiteral("XJ");
  // 亍 is a level-two character, 啊 the first and 座 the last of level one.
  QTest::newRow("level two gives a space") << QStringLiteral("亍a") << 2 << QStringLiteral(" A");
  QTest::newRow("table ends") << QStringLiteral("啊座") << 2 << QStringLiteral("AZ");
  QTest::newRow("symbol") << QStringLiteral("（") << 1 << QStringLiteral(" ");
}

void TestDropDown::initials()
{
  QFETCH(QString, text);
  QFETCH(int, length);
  QFETCH(QString, expected);
  QCOMPARE(Pinyin::Initials(text, length), expected);
  // The edges of the table and its gap.
  QCOMPARE(Pinyin::InitialOfCode(45216), ' ');
  // Codes 45217 to 55289 give a letter, except for the gap 53641 to 53688, which gives a space
  // like everything outside. Both sides of each edge are checked, so a limit that is off by one
  // shows up.
  QCOMPARE(Pinyin::InitialOfCode(45217), 'A');
  QCOMPARE(Pinyin::InitialOfCode(53640), 'X');
  QCOMPARE(Pinyin::InitialOfCode(53641), ' ');
  QCOMPARE(Pinyin::InitialOfCode(53688), ' ');
  QCOMPARE(Pinyin::InitialOfCode(53689), 'Y');
  QCOMPARE(Pinyin::InitialOfCode(55289), 'Z');
  QCOMPARE(Pinyin::InitialOfCode(55290), ' ');
}

void TestDropDown::itemText_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("column1");
  QTest::addColumn<QString>("column2");
  QTest::addColumn<QColor>("colour");
  QTest::addColumn<QString>("editText");
  const QColor none;
  // The number after the backquote holds blue, green and red from high to low, the reverse of
  // QColor's arguments: $003E7749 is blue 3E, green 77, red 49. The suffix appears neither in the
  // columns nor in the edit text.
  QTest::newRow("income colour") << QStringLiteral("工资`$003E7749") << QStringLiteral("工资") << QString()
                                 << QColor(0x49, 0x77, 0x3E) << QStringLiteral("工资");
  // The two columns are joined with " | " in the edit text, whichever of comma or Sep parted them.
  QTest::newRow("two columns") << QStringLiteral("招商银行,1000.00") << QStringLiteral("招商银行")
                               << QStringLiteral("1000.00") << none << QStringLiteral("招商银行 | 1000.00");
  QTest::newRow("category with colour")
      << QStringLiteral("  早餐,支  出`$00426CC4") << QStringLiteral("  早餐") << QStringLiteral("支  出")
      << QColor(0xC4, 0x6C, 0x42) << QStringLiteral("  早餐 | 支  出");
  QTest::newRow("code separator") << QStringLiteral("人民币") + Sep + QStringLiteral("CNY") << QStringLiteral("人民币")
                                  << QStringLiteral("CNY") << none << QStringLiteral("人民币 | CNY");
  // A comma takes precedence over Sep, wherever the two stand. The Sep that is left stays inside
  // its column and turns into a space in the edit text, so "b", Sep, "c" reads "b c".
  QTest::newRow("comma before separator") << QStringLiteral("a,b") + Sep + QStringLiteral("c") << QStringLiteral("a")
                                          << QStringLiteral("b") + Sep + QStringLiteral("c") << none
                                          << QStringLiteral("a | b c");
  QTest::newRow("separator before comma") << QStringLiteral("a") + Sep + QStringLiteral("b,c") << QStringLiteral("a") + Sep + QStringLiteral("b")
                                          << QStringLiteral("c") << none << QStringLiteral("a b | c");
  // A bar parts the columns too, but the edit text keeps the item as written, without blanks
  // around the bar.
  QTest::newRow("bar") << QStringLiteral("代码|名称") << QStringLiteral("代码") << QStringLiteral("名称") << none
                       << QStringLiteral("代码|名称");
  // A single column is trimmed for the list while the edit text keeps its blanks. With two columns
  // the leading blanks stay in the first one, as in the 早餐 row above.
  QTest::newRow("one column trimmed") << QStringLiteral("  现金 ") << QStringLiteral("现金") << QString() << none
                                      << QStringLiteral("  现金 ");
  QTest::newRow("none entry blue") << QStringLiteral("<无>`$00FF0000") << QStringLiteral("<无>") << QString()
                                   << QColor(0, 0, 255) << QStringLiteral("<无>");
  // Without the dollar sign the number is decimal. 255 fills the lowest byte, which is red.
  QTest::newRow("decimal colour") << QStringLiteral("x`255") << QStringLiteral("x") << QString() << QColor(255, 0, 0)
                                  << QStringLiteral("x");
  // An unusable colour is still cut off the text; the item just has no colour. The next row
  // expects the same for a number with its top byte set.
  QTest::newRow("colour that is no number") << QStringLiteral("x`$00GG") << QStringLiteral("x") << QString() << none
                                            << QStringLiteral("x");
  QTest::newRow("system colour index") << QStringLiteral("x`$FF000008") << QStringLiteral("x") << QString() << none
                                       << QStringLiteral("x");
  QTest::newRow("empty") << QString() << QString() << QString() << none << QString();
}

void TestDropDown::itemText()
{
  QFETCH(QString, text);
  QFETCH(QString, column1);
  QFETCH(QString, column2);
  QFETCH(QColor, colour);
  QFETCH(QString, editText);
  const TItemColumns columns = ParseItemText(text);
  QCOMPARE(columns.Column1, column1);
  QCOMPARE(columns.Column2, column2);
  // An invalid QColor in the table stands for an item without a colour, so HasColour is compared
  // with isValid and the colour itself is read only when there is one.
  QCOMPARE(columns.HasColour, colour.isValid());
  if (colour.isValid())
    QCOMPARE(columns.Colour, colour);
  QCOMPARE(ItemEditText(text), editText);
  // No row here gives an edit text with two bars, so the hint has to be free of bars in all of
  // them.
  QVERIFY(!ItemHint(text).contains(u'|') || editText.count(u'|') > 1);
}

void TestDropDown::searchFilter_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("listed");
  QTest::newRow("nothing") << QString() << QStringList{"工资", "Gold", "招商银行", "现金"};
  // One letter is matched against initials and text alike: "g" finds 工资 through its initials GZ
  // and Gold through its own letters.
  QTest::newRow("initial and text") << "g" << QStringList{"工资", "Gold"};
  QTest::newRow("initials") << "gz" << QStringList{"工资"};
  // A search without a match leaves the list empty; it does not fall back to the full list.
  QTest::newRow("no initials") << "zz" << QStringList{};
  QTest::newRow("second column") << "1000" << QStringList{"招商银行"};
  QTest::newRow("long initials") << "zsy" << QStringList{"招商银行"};
  QTest::newRow("trimmed, any case") << " GOLD " << QStringList{"Gold"};
  QTest::newRow("chinese text") << "银行" << QStringList{"招商银行"};
}

void TestDropDown::searchFilter()
{
  QFETCH(QString, typed);
  QFETCH(QStringList, listed);
  TKVDropDownList owner;
  FillSample(owner);
  TDropFM drop(owner.Items(), Cash, false);
  // Setting the text is enough to run the filter, so the window is neither shown nor run modally
  // here and WhenShown is not needed.
  drop.SearchEdit()->setText(typed);
  QCOMPARE(Listed(drop), listed);
  // The first listed row is focused; its key is the one Enter would pick.
  if (!listed.isEmpty())
    QCOMPARE(drop.List()->currentIndex().row(), 0);
}

void TestDropDown::typedLetterOpensSearch()
{
  QWidget form;
  auto *edit = new TKVDropDownList(&form);
  FillSample(*edit);
  edit->SetKey(Cash);
  form.show();
  edit->setFocus();
  QString search;
  QStringList listed;
  // The letter that opened the list must already stand in the search box when the window appears,
  // so the first listing is the one for "g". The z then narrows it to 工资, which Return picks.
  WhenShown<TDropFM>([&](TDropFM &drop) {
    search = drop.SearchEdit()->text();
    listed = Listed(drop);
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Z);  // "gz": only 工资 is left
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Return);
  });
  // This call returns once the pop-up has closed, so the values stored by the action can be
  // compared right after it.
  QTest::keyClick(edit, Qt::Key_G);
  QCOMPARE(search, QStringLiteral("g"));
  QCOMPARE(listed, (QStringList{"工资", "Gold"}));
  QCOMPARE(edit->Key(), Salary);
  QCOMPARE(edit->text(), QStringLiteral("工资"));
  QVERIFY(!QApplication::activePopupWidget());
  // A letter typed without any item does not open the list, and types nothing.
  TKVDropDownList empty(&form);
  // The form is visible already, so a child added later has to be shown by itself. It is declared
  // after the form and thus destroyed before it, which keeps the form from deleting an object on
  // the stack.
  empty.show();
  QTest::keyClick(&empty, Qt::Key_A);
  QVERIFY(!TDropFM::Active());
  QCOMPARE(empty.text(), QString());
}

void TestDropDown::noneEntryAndUnknownKey_data()
{
  QTest::addColumn<bool>("allowNone");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("readBack");
  QTest::addColumn<QString>("text");
  QTest::newRow("none shown") << true << 0 << 0 << QStringLiteral("<无>");
  QTest::newRow("none not allowed") << false << 0 << 0 << QString();
  QTest::newRow("known key") << true << Bank << Bank << QStringLiteral("招商银行 | 1000.00");
  // A key that is not in the list reads back as 0 with an empty text. The next row shows that this
  // differs from choosing 0: even with the none entry allowed, 999 does not show <无>.
  QTest::newRow("unknown key") << false << 999 << 0 << QString();
  QTest::newRow("unknown key with none") << true << 999 << 0 << QString();
  QTest::newRow("negative key") << false << -1 << 0 << QString();
}

void TestDropDown::noneEntryAndUnknownKey()
{
  QFETCH(bool, allowNone);
  QFETCH(int, key);
  QFETCH(int, readBack);
  QFETCH(QString, text);
  TKVDropDownList edit;
  // A new edit reports -1 until a key is set, which tells "not set yet" from the 0 for none or
  // unknown.
  QCOMPARE(edit.Key(), -1);
  edit.AllowNone = allowNone;
  FillSample(edit);
  // Gold is set first so that the edit has a key and a text to lose; otherwise an ignored SetKey
  // could pass for a cleared one.
  edit.SetKey(Gold);
  edit.SetKey(key);
  QCOMPARE(edit.Key(), readBack);
  QCOMPARE(edit.text(), text);
  // The none entry has key 0 and sits in front of the four sample items, which makes five. Without
  // AllowNone the key 0 is not found and the index is -1.
  QCOMPARE(edit.Items().IndexOfKey(0), allowNone ? 0 : -1);
  // Setting the key again adds no second none entry.
  edit.SetKey(key);
  QCOMPARE(edit.Items().Count(), allowNone ? 5 : 4);
  if (!allowNone)
    return;
  // The list starts with the none entry in blue; picking it shows its text.
  edit.SetKey(Gold);
  edit.show();
  QColor colour;
  QString first;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    first = drop.List()->topLevelItem(0)->text(0);
    colour = drop.List()->topLevelItem(0)->foreground(0).color();
    QTest::mouseMove(drop.List()->viewport(), RowCentre(drop, 0));
    QTest::mouseClick(drop.List()->viewport(), Qt::LeftButton, {}, RowCentre(drop, 0));
  });
  edit.DropDown();
  QCOMPARE(first, QStringLiteral("<无>"));
  QCOMPARE(colour, QColor(0, 0, 255));
  QCOMPARE(edit.Key(), 0);
  QCOMPARE(edit.text(), QStringLiteral("<无>"));
}

void TestDropDown::pickWithMouseAndKeys()
{
  TKVDropDownList edit;
  FillSample(edit);
  edit.SetKey(Gold);
  edit.show();
  int closeUps = 0;
  edit.OnCloseUp = [&] { ++closeUps; };
  // The list opens on the current key; Down moves on from it, Enter picks.
  int focused = -1;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    focused = drop.List()->currentIndex().row();
    // The arrow goes to the search box, which has the focus on opening, and moves the list from
    // Gold in row 1 to Bank in row 2.
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Down);
    QTest::keyClick(drop.List(), Qt::Key_Return);
  });
  // F4 here, the button and the Down key further on are three ways to open the same list.
  QTest::keyClick(&edit, Qt::Key_F4);
  QCOMPARE(focused, 1);
  QCOMPARE(edit.Key(), Bank);
  QCOMPARE(closeUps, 1);
  // A click on a row picks it; picking the same key again fires no close-up.
  WhenShown<TDropFM>([&](TDropFM &drop) {
    // Row 2 is Bank, which the edit holds already, so the close-up counter has to stay at 1.
    QTest::mouseClick(drop.List()->viewport(), Qt::LeftButton, {}, RowCentre(drop, 2));
  });
  QTest::mouseClick(edit.DropButton(), Qt::LeftButton);
  QCOMPARE(edit.Key(), Bank);
  QCOMPARE(closeUps, 1);
  // A letter typed in the list goes to the search; Escape then keeps the key.
  QString search;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Down);
    QTest::keyClick(drop.List(), Qt::Key_X);
    QTest::keyClick(drop.List(), Qt::Key_J);
    // X and J make "xj" in the search although they were typed in the list; Backspace is passed on
    // as well and leaves "x".
    QTest::keyClick(drop.List(), Qt::Key_Backspace);
    search = drop.SearchEdit()->text();
    QTest::keyClick(drop.List(), Qt::Key_Escape);
  });
  QTest::keyClick(&edit, Qt::Key_Down);
  QCOMPARE(search, QStringLiteral("x"));
  QCOMPARE(edit.Key(), Bank);
  QCOMPARE(closeUps, 1);
}

void TestDropDown::emptySearchCancelsAndMovesOn()
{
  QWidget form;
  auto *edit = new TKVDropDownList(&form);
  auto *next = new QLineEdit(&form);
  next->move(0, 40);
  FillSample(*edit);
  edit->SetKey(Gold);
  int closeUps = 0;
  edit->OnCloseUp = [&] { ++closeUps; };
  form.show();
  // focusWidget() gives null while no window of the application is active, so the form is
  // activated before the focus is followed.
  QApplication::setActiveWindow(&form);
  edit->setFocus();
  WhenShown<TDropFM>([&](TDropFM &drop) {
    // No item matches "qq", so Return has nothing to pick: the key and its text stay, no close-up
    // fires, and the focus goes on to the next field.
    QTest::keyClicks(drop.SearchEdit(), QStringLiteral("qq"));
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Return);
  });
  QTest::keyClick(edit, Qt::Key_Down);
  QCOMPARE(edit->Key(), Gold);
  QCOMPARE(edit->text(), QStringLiteral("Gold"));
  QCOMPARE(closeUps, 0);
  // The focus may move only after DropDown has returned and events have run, hence the retrying
  // compare.
  QTRY_COMPARE(QApplication::focusWidget(), next);
}

void TestDropDown::outsideClickKeepsKey()
{
  TKVDropDownList edit;
  FillSample(edit);
  edit.SetKey(Gold);
  edit.show();
  bool openAfterInsideClick = false;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    // With the list moved on to Bank, a click that wrongly accepted the focused row would change
    // the key and be noticed.
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Down);  // moves the focus to 招商银行
    QTest::mouseClick(drop.SearchStrip(), Qt::LeftButton, {}, QPoint(5, 5));
    openAfterInsideClick = drop.isVisible();
    // The point lies 30 pixels beyond the right edge and 30 above the top, so it is outside the
    // window although the event is sent to it.
    QTest::mouseClick(&drop, Qt::LeftButton, {}, QPoint(drop.width() + 30, -30));
    // A window still open at this point is rejected so that the modal loop ends and DropDown can
    // return.
    if (drop.isVisible())
      drop.reject();
  });
  edit.DropDown();
  QVERIFY(openAfterInsideClick);
  QCOMPARE(edit.Key(), Gold);
  QVERIFY(!TDropFM::Active());
  QVERIFY(!QApplication::activePopupWidget());
}

void TestDropDown::windowShowsTenRows_data()
{
  QTest::addColumn<int>("items");
  QTest::addColumn<int>("rows");  // room in the list, with the add-new strip hidden
  QTest::addColumn<bool>("scrolls");
  // There is one spare row until ten are reached: 1 item gets room for 2 and 9 items for 10, while
  // 10 and 40 items both get 10. The scroll bar comes only with more items than that.
  QTest::newRow("one") << 1 << 2 << false;
  QTest::newRow("nine") << 9 << 10 << false;
  QTest::newRow("ten") << 10 << 10 << false;
  QTest::newRow("many") << 40 << 10 << true;
}

void TestDropDown::windowShowsTenRows()
{
  QFETCH(int, items);
  QFETCH(int, rows);
  QFETCH(bool, scrolls);
  TKVDropDownList edit;
  for (int i = 1; i <= items; ++i)
    edit.PutItem(QStringLiteral("项目%1").arg(i), i);
  edit.SetKey(1);
  edit.OnAddNew = [](QObject *, int &, bool &) {};
  edit.show();
  int room = 0;
  bool scrollBar = false;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    QApplication::processEvents();  // the view lays its rows out later
    // The integer division drops a partly visible row, so only whole rows count.
    room = drop.List()->viewport()->height() / drop.RowHeight();
    scrollBar = drop.List()->verticalScrollBar()->isVisible();
    drop.reject();
  });
  edit.DropDown();
  QCOMPARE(room, rows);
  QCOMPARE(scrollBar, scrolls);
}

void TestDropDown::addNew_data()
{
  QTest::addColumn<int>("answer");       // what the hook's dialog creates: 0 cancelled
  QTest::addColumn<bool>("clearsShow");  // the form's handler clears displayNewText
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("text");
  // The key column is what the edit must hold afterwards. Only the accepted row leaves Gold; a
  // cancelled dialog, a cleared display flag and an exception all keep it.
  QTest::newRow("accepted") << 21 << false << 21 << QStringLiteral("英镑");
  QTest::newRow("cancelled") << 0 << false << Gold << QStringLiteral("Gold");
  QTest::newRow("not to be shown") << 21 << true << Gold << QStringLiteral("Gold");
  QTest::newRow("dialog fails") << -1 << false << Gold << QStringLiteral("Gold");
}

void TestDropDown::addNew()
{
  QFETCH(int, answer);
  QFETCH(bool, clearsShow);
  QFETCH(int, key);
  QFETCH(QString, text);
  TKVDropDownList edit;
  FillSample(edit);
  edit.SetKey(Gold);
  edit.show();
  QString askedKind;
  // The hook captures locals of this test by reference and stays installed until it is replaced,
  // so it must be taken out before the test returns.
  SetAddDictionaryItemHook([&](const QString &kind, int, TKeyListModel &dropDown) {
    askedKind = kind;
    // The exception starts inside the click handler under DropDown. It must not come out of that
    // call, or the test would fail instead of finding Gold unchanged.
    if (answer < 0)
      throw std::runtime_error("the dialog failed");
    // The hook puts the item into the list itself and returns its key. With 21 the edit can
    // therefore show 英镑 without any reload.
    if (answer > 0)
      dropDown.AddOrReplace(QStringLiteral("英镑") + Sep + QStringLiteral("GBP"), answer);
    return answer;
  });
  const TAddNewNotifyEvent viaDictionary = AddNewOfKind(QStringLiteral("Currency"), edit.Items());
  // The dictionary handler runs first and may create the item; clearing display afterwards then
  // keeps the edit on Gold although the new item exists.
  edit.OnAddNew = [&](QObject *sender, int &newId, bool &display) {
    viaDictionary(sender, newId, display);
    if (clearsShow)
      display = false;
  };
  int closeUps = 0;
  edit.OnCloseUp = [&] { ++closeUps; };
  bool buttonShown = false;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    buttonShown = drop.AddNewButton()->isVisible();
    QTest::mouseClick(drop.AddNewButton(), Qt::LeftButton);
  });
  edit.DropDown();
  // The hook is removed before the first check because a failing QCOMPARE returns from the
  // function at once and would leave a hook that refers to dead locals. The later call to
  // AddDictionaryItem also needs it gone to give 0.
  SetAddDictionaryItemHook({});
  QVERIFY(buttonShown);
  QCOMPARE(askedKind, QStringLiteral("Currency"));
  QCOMPARE(edit.Key(), key);
  // The item has a second column, so the edit reads "英镑 | GBP"; only the part before the bar is
  // compared.
  QCOMPARE(edit.text().section(QStringLiteral(" | "), 0, 0), text);
  QCOMPARE(closeUps, key == Gold ? 0 : 1);
  // Without a handler the list offers no new entry; without a hook nothing is created.
  int none = -1;
  QCOMPARE((none = AddDictionaryItem(QStringLiteral("Currency"), 0, edit.Items())), 0);
  edit.OnAddNew = nullptr;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    buttonShown = drop.AddNewButton()->isVisible();
    drop.reject();
  });
  edit.DropDown();
  QVERIFY(!buttonShown);
}

void TestDropDown::ownerDestroyedWhileOpen()
{
  // The form lives on the heap because the action deletes it, and the edit goes with it as its
  // child.
  auto *form = new QWidget;
  auto *edit = new TKVDropDownList(form);
  FillSample(*edit);
  QPointer<TKVDropDownList> alive(edit);
  form->show();
  WhenShown<TDropFM>([&](TDropFM &) { delete form; });
  // The edit dies while its own DropDown is still running. After this call the raw pointer must
  // not be used, only the QPointer, which has turned null by itself.
  edit->DropDown();
  QVERIFY(!alive);
  QVERIFY(!TDropFM::Active());
  QVERIFY(!QApplication::activePopupWidget());
}

void TestDropDown::filledFromDictionary()
{
  ModelTest::Book book;
  RecreateDicTableList();
  TKVDropDownList edit;
  LoadCurrencyDropDown(edit.Items());
  edit.SetKey(ModelTest::Rmb);
  // The loaded item brings a name and a code, which the edit shows as two columns, just like the
  // hand-made items.
  QCOMPARE(edit.text(), QStringLiteral("人民币 | CNY"));
  edit.show();
  QStringList listed;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    QTest::keyClicks(drop.SearchEdit(), QStringLiteral("my"));  // initials of 美元
    listed = Listed(drop);
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Return);
  });
  edit.DropDown();
  QCOMPARE(listed, QStringList{QStringLiteral("美元")});
  QCOMPARE(edit.Key(), ModelTest::Usd);
}

void TestDropDown::filledFromQuery_data()
{
  QTest::addColumn<QString>("keyField");
  QTest::addColumn<QString>("dispField");
  QTest::addColumn<bool>("allowNone");
  QTest::addColumn<QStringList>("items");  // the item texts afterwards
  QTest::addColumn<QString>("error");
  const QStringList sample{QStringLiteral("工资`$003E7749"), QStringLiteral("Gold"), QStringLiteral("招商银行,1000.00"),
                           QStringLiteral("现金")};
  // 阿姨 has ID 33 and 张三 has 31, so this order shows that the rows are sorted by name and not by
  // ID.
  const QStringList persons{QStringLiteral("阿姨"), QStringLiteral("张三")};  // by their GBK codes
  QTest::newRow("keys and texts") << "ID" << "Name" << false << persons << QString();
  QTest::newRow("none entry first") << "ID" << "Name" << true
                                    << QStringList{QStringLiteral("<无>`$00FF0000")} + persons << QString();
  // A wrong field name must raise the error before the list is touched, so the four sample items
  // are expected back unchanged.
  QTest::newRow("no such key column") << "PersonID" << "Name" << false << sample << QStringLiteral("keyfield不存在");
  QTest::newRow("no such text column") << "ID" << "Title" << false << sample << QStringLiteral("Dispfield不存在");
}

void TestDropDown::filledFromQuery()
{
  QFETCH(QString, keyField);
  QFETCH(QString, dispField);
  QFETCH(bool, allowNone);
  QFETCH(QStringList, items);
  QFETCH(QString, error);
  ModelTest::Book book;
  // 银行 has Type 2 and must not turn up in the list; the other two have Type 0 and do.
  KvTest::Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Sex, Icon) values "
                              "(31, '张三', 0, 0, 0), (32, '银行', 2, 0, 0), (33, '阿姨', 0, 1, 0)"));
  TKVDropDownList edit;
  FillSample(edit);
  edit.SetKey(Gold);
  edit.AllowNone = allowNone;
  // Family members only: the form's statement decides what is listed.
  edit.Dataset = [](TBaseQuery &q) { return TDicList(&q).OpenPersons(1); };
  edit.KeyField = keyField;
  edit.DispField = dispField;
  QString raised;
  // The error is caught so that its message can be compared; when nothing is raised the text stays
  // empty and matches the empty error column.
  try {
    edit.LoadFromDataset();
  } catch (const EKvError &e) {
    raised = e.Message();
  }
  QCOMPARE(raised, error);
  QStringList texts;
  // The raw item texts are compared, so the colour suffix of the none entry counts as well.
  for (const TKeyItem &item : edit.Items().Items())
    texts << item.Text;
  QCOMPARE(texts, items);
  if (error.isEmpty()) {
    // A successful load drops the former key Gold: the key reads 0 and the text is empty, even
    // where a none entry is in the list. The form has to set its key after loading.
    QCOMPARE(edit.Key(), 0);
    QCOMPARE(edit.text(), QString());
    edit.SetKey(33);
    QCOMPARE(edit.text(), QStringLiteral("阿姨"));
  } else {
    QCOMPARE(edit.Key(), Gold);  // a refused load changes nothing
  }
  // Without a query, or one that does not open, the list stays as it is.
  edit.Dataset = [](TBaseQuery &q) { return q.OpenSQL(QStringLiteral("select * from TBNoSuchTable")); };
  // This call stands outside a try block: a statement that does not open must be passed over
  // without an exception, and the item count stays the same.
  edit.LoadFromDataset();
  QCOMPARE(edit.Items().Count(), items.size());
}

void TestDropDown::addNewReloadsTheQuery()
{
  ModelTest::Book book;
  KvTest::Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Sex, Icon) values (31, '张三', 0, 0, 0)"));
  TKVDropDownList edit;
  edit.Dataset = [](TBaseQuery &q) { return TDicList(&q).OpenPersons(1); };
  edit.KeyField = QStringLiteral("ID");
  edit.DispField = QStringLiteral("Name");
  edit.LoadFromDataset();
  edit.SetKey(31);
  // The form's handler saves the new person; the list reads its query again.
  edit.OnAddNew = [](QObject *, int &newId, bool &) {
    // The handler writes to the table only and hands back the key. The name 李四 can reach the edit
    // only if the query is read again before key 40 is looked up, which makes two items in all.
    KvTest::Exec(QStringLiteral("insert into TBPerson (ID, Name, Type, Sex, Icon) values (40, '李四', 0, 0, 0)"));
    newId = 40;
  };
  edit.show();
  WhenShown<TDropFM>([](TDropFM &drop) { QTest::mouseClick(drop.AddNewButton(), Qt::LeftButton); });
  edit.DropDown();
  QCOMPARE(edit.Key(), 40);
  QCOMPARE(edit.text(), QStringLiteral("李四"));
  QCOMPARE(edit.Items().Count(), 2);
}

void TestDropDown::postedKeyMovesOn()
{
  QWidget form;
  auto *first = new QLineEdit(&form);
  auto *second = new QLineEdit(&form);
  auto *layout = new QVBoxLayout(&form);
  layout->addWidget(first);
  layout->addWidget(second);
  form.show();
  form.activateWindow();
  // hasFocus() is true only in an active window, so the test waits for the activation before it
  // relies on the focus.
  QVERIFY(QTest::qWaitForWindowActive(&form));
  first->setFocus();
  PostKeyDown(first, Qt::Key_Tab);
  QVERIFY(first->hasFocus());  // posted: it arrives after the current event
  QCoreApplication::processEvents();
  QVERIFY(second->hasFocus());
  PostKeyDown(nullptr, Qt::Key_Tab);  // no window, nothing posted
}

void TestDropDown::columnDropDown()
{
  QWidget grid;
  grid.resize(300, 200);
  grid.show();
  TKVTreeCloumDropDownList column;
  FillSample(column);
  column.PutItem(QStringLiteral("  早餐,支  出`$00426CC4"), 20);
  QCOMPARE(column.TransTypeOfKey(Salary), 1);
  QCOMPARE(column.TransTypeOfKey(20), 2);
  QCOMPARE(column.TextOfKey(Bank), QStringLiteral("招商银行 | 1000.00"));
  QCOMPARE(column.TextOfKey(999), QString());
  int closeUps = 0;
  column.OnCloseUp = [&] { ++closeUps; };
  const QRect cell(100, 50, 120, 20);
  QPoint placed;
  WhenShown<TDropFM>([&](TDropFM &drop) {
    // The position is read while the window is up, as it cannot be asked for after DropDownAt has
    // returned. For a top-level window it is in screen coordinates.
    placed = drop.pos();
    QTest::mouseClick(drop.List()->viewport(), Qt::LeftButton, {}, RowCentre(drop, 2));
  });
  // Key and text go in and out by reference: the list opens on Gold, and the call returns true
  // with Bank and its text filled in. After Escape it returns false and leaves both as they were.
  int key = Gold;
  QString text;
  QVERIFY(column.DropDownAt(&grid, cell, key, text));
  QCOMPARE(key, Bank);
  QCOMPARE(text, QStringLiteral("招商银行 | 1000.00"));
  QCOMPARE(closeUps, 1);
  // Right-aligned with the cell, below it.
  const QPoint cellOnScreen = grid.mapToGlobal(cell.topLeft());
  // The cell starts at 50 and is 20 high, so the list must begin 70 pixels below the top of the
  // grid.
  QCOMPARE(placed.y(), cellOnScreen.y() + cell.height());
  // Escape keeps the key it came with.
  WhenShown<TDropFM>([&](TDropFM &drop) { QTest::keyClick(drop.SearchEdit(), Qt::Key_Escape); });
  QVERIFY(!column.DropDownAt(&grid, cell, key, text));
  QCOMPARE(key, Bank);
  QCOMPARE(closeUps, 1);
}

void TestDropDown::calculator_data()
{
  QTest::addColumn<double>("start");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("display");
  QTest::addColumn<bool>("error");
  // Besides digits and operators the keys include C for clear, B for backspace and N for the
  // change of sign.
  QTest::newRow("sum") << 0.0 << "12+3=" << "15" << false;
  QTest::newRow("from the start value") << 1234.5 << "*2=" << "2469" << false;
  // The operators have no precedence: 2+3 gives 5 as soon as * is pressed, and 5*4 gives 20.
  QTest::newRow("left to right") << 0.0 << "2+3*4=" << "20" << false;
  // In plain double arithmetic 0.1+0.2 gives 0.30000000000000004, which must not reach the
  // display.
  QTest::newRow("no binary noise") << 0.0 << "0.1+0.2=" << "0.3" << false;
  QTest::newRow("division") << 0.0 << "10/4=" << "2.5" << false;
  QTest::newRow("division by zero") << 0.0 << "1/0=" << "E" << true;
  // The error sticks: once 8/0 has failed, +1= does not start a new sum.
  QTest::newRow("division by zero in a chain") << 8.0 << "/0+1=" << "E" << true;
  QTest::newRow("zero divided") << 0.0 << "0/5=" << "0" << false;
  // 922337203685477 is still accepted and one more is an error; the negative row further on checks
  // the same limit below zero.
  QTest::newRow("largest amount") << 0.0 << "922337203685477=" << "922337203685477" << false;
  QTest::newRow("beyond the largest amount") << 0.0 << "922337203685477+1=" << "E" << true;
  QTest::newRow("product overflows") << 0.0 << "999999999*999999999=" << "E" << true;
  QTest::newRow("negative overflow") << -922337203685477.0 << "-1=" << "E" << true;
  QTest::newRow("entry is cut at 15 digits") << 0.0 << "1234567890123456" << "123456789012345" << false;
  QTest::newRow("clear after an error") << 0.0 << "1/0C7=" << "7" << false;
  QTest::newRow("digits after an error are ignored") << 0.0 << "1/0=5" << "E" << true;
  QTest::newRow("change sign") << 5.0 << "N=" << "-5" << false;
  QTest::newRow("backspace") << 0.0 << "123BB=" << "1" << false;
  QTest::newRow("backspace to nothing") << 0.0 << "7BB" << "0" << false;
  // The percentage is taken of the left operand: 10% of 50 is 5, so the sum is 55 and not 50.1.
  QTest::newRow("percent") << 0.0 << "50+10%=" << "55" << false;
  QTest::newRow("second point ignored") << 0.0 << "1.2.5=" << "1.25" << false;
  QTest::newRow("tiny result") << 0.0 << "1/3000000000000000=" << "0.000000000000003" << false;
}

void TestDropDown::calculator()
{
  QFETCH(double, start);
  QFETCH(QString, keys);
  QFETCH(QString, display);
  QFETCH(bool, error);
  TCalcEngine engine;
  engine.Start(start);
  for (QChar key : keys)
    QVERIFY(engine.Press(key));
  QCOMPARE(engine.Display(), display);
  QCOMPARE(engine.Error(), error);
  // After an error the value is 0, so a caller that reads it gets no leftover result.
  if (error)
    QCOMPARE(engine.Value(), 0.0);
}

void TestDropDown::displayFormat_data()
{
  QTest::addColumn<QString>("format");
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("text");
  QTest::newRow("two decimals") << "0.00" << 1234.5 << "1234.50";
  // The value lies just above the half on purpose: 2.675 itself is stored slightly below it in
  // binary and would leave the result to the rounding method.
  QTest::newRow("rounded") << "0.00" << 2.675000001 << "2.68";
  QTest::newRow("thousands") << "#,##0.00" << 1234567.891 << "1,234,567.89";
  QTest::newRow("optional decimals") << "0.######" << 1.5 << "1.5";
  // The part after the semicolon is the form for negative numbers and brings its own minus sign. A
  // # place without a digit vanishes together with the point, so -3 shows no decimals, while a 0
  // place is filled up.
  QTest::newRow("optional decimals none") << "0.######;-0.######" << -3.0 << "-3";
  QTest::newRow("negative section") << "0.00;-0.00" << -3.456 << "-3.46";
  QTest::newRow("price") << "0.0000" << 2.0 << "2.0000";
}

void TestDropDown::displayFormat()
{
  QFETCH(QString, format);
  QFETCH(double, value);
  QFETCH(QString, text);
  QCOMPARE(FormatFloat(format, value), text);
}

void TestDropDown::calculatorEdit_data()
{
  QTest::addColumn<QString>("startText");
  QTest::addColumn<QStringList>("sessions");  // keys typed in each opening; "esc" dismisses
  QTest::addColumn<QString>("startShown");    // what the first opening shows
  QTest::addColumn<QString>("text");
  // The thousands separator is removed before calculating: 1234.5*2 is 2469, written back with two
  // decimals.
  QTest::newRow("separators removed") << "1,234.5" << QStringList{"*2="} << "1234.5" << "2469.00";
  QTest::newRow("empty starts at zero") << "" << QStringList{"7+1="} << "0" << "8.00";
  QTest::newRow("dismissed keeps the text") << "12.5" << QStringList{"99esc"} << "12.5" << "12.5";
  // After an error the calculator opens a second time, and dismissing it leaves the plain 0. In
  // the next row the second opening accepts 3 and the result is formatted again.
  QTest::newRow("error reopens at zero") << "5" << QStringList{"/0=", "esc"} << "5" << "0";
  QTest::newRow("overflow reopens") << "900000000000000" << QStringList{"*9=", "3="} << "900000000000000" << "3.00";
}

void TestDropDown::calculatorEdit()
{
  QFETCH(QString, startText);
  QFETCH(QStringList, sessions);
  QFETCH(QString, startShown);
  QFETCH(QString, text);
  TKVCalcuEdit edit;
  QCOMPARE(edit.text(), QStringLiteral("0"));
  edit.setText(startText);
  edit.show();
  int changes = 0;
  // The counter is connected after setText, so only changes made by the calculator are counted.
  connect(&edit, &QLineEdit::textChanged, &edit, [&] { ++changes; });
  int opened = 0;
  QString firstShown;
  // The function queues itself for the next opening through a reference to drive, so drive must
  // outlive all the openings; it does, as the key click below returns after the last one.
  std::function<void(TCalcuFm &)> drive = [&](TCalcuFm &calc) {
    if (opened == 0)
      firstShown = calc.DisplayText();
    const QString keys = sessions.value(opened++);
    // The next opening is prepared before the keys are clicked, since the "=" among them can end
    // this one and bring up the next.
    if (opened < sessions.size())
      WhenShown<TCalcuFm>(drive);
    QString rest = keys;
    const bool dismiss = rest.endsWith(QLatin1String("esc"));
    if (dismiss)
      rest.chop(3);
    for (QChar key : rest)
      QTest::mouseClick(calc.Button(key), Qt::LeftButton);
    if (dismiss)
      QTest::keyClick(&calc, Qt::Key_Escape);
    if (calc.isVisible())
      calc.reject();
  };
  WhenShown<TCalcuFm>(drive);
  QTest::keyClick(&edit, Qt::Key_F4);
  // The calculator must open once per session and no more, so an error reopens it and a good
  // result does not.
  QCOMPARE(opened, int(sessions.size()));
  QCOMPARE(firstShown, startShown);
  QCOMPARE(edit.text(), text);
  // One change is expected per row, however many openings it took, and also when the calculator
  // was dismissed and the text is the same as before.
  QCOMPARE(changes, 1);
  QVERIFY(!TCalcuFm::Active());
}

// A field shows its number in its form as soon as it has one, without a change signalled.
void TestDropDown::editTakesItsForm_data()
{
  QTest::addColumn<QString>("startText");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("text");
  QTest::newRow("new amount field") << "0" << "0.00;-0.00" << "0.00";
  QTest::newRow("new rate field") << "0" << "0.0000" << "0.0000";
  QTest::newRow("a value") << "1234.5" << "#,##0.00" << "1,234.50";
  // An empty field stays empty and does not become 0.00, and an empty form leaves the text alone.
  QTest::newRow("no number stays") << "" << "0.00" << "";
  QTest::newRow("no form stays") << "0" << "" << "0";
}

void TestDropDown::editTakesItsForm()
{
  QFETCH(QString, startText);
  QFETCH(QString, format);
  QFETCH(QString, text);
  TKVCalcuEdit edit;
  edit.setText(startText);
  int changes = 0;
  connect(&edit, &QLineEdit::textChanged, &edit, [&] { ++changes; });
  edit.SetDisplayFormat(format);
  QCOMPARE(edit.text(), text);
  // Taking the form may rewrite the text, as from 0 to 0.00, but without textChanged; otherwise a
  // form listening for edits would take it for input by the user.
  QCOMPARE(changes, 0);
}

int main(int argc, char **argv)
{
  // This records where the source lies so that QtTest can find test data beside it. QApplication
  // is passed below because the tests create widgets, which QCoreApplication does not support.
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestDropDown>(argc, argv);
}
#include "tst_dropdown.moc"
