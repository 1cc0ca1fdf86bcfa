// The register grid by keyboard and mouse: a date cell that holds no date, the category
// list opened by typing, F4 and Alt+Down below its cell, a double click that picks
// nothing, a saved row's texts, the quiet drop of an untouched new row, copying with grid
// entry on, the row menu, the tool bar, Tab to the amount of the row's side, the type
// column's digits, the person list, sorting by category, the row snapshots, the online
// panel's download checks, printing, the header's cut name and the "活动类型改为" menu.
#include "AcctServices.h"
#include "Book.h"
#include "BookExchange.h"
#include "CashRegisterFm.h"
#include "CashTrans.h"
#include "DatetimePicker.h"
#include "DicTableUT.h"
#include "KVIniFile.h"
#include "KeyDropDown.h"
#include "ModelFixture.h"
#include "RegisterFixture.h"
#include "PrintGrid.h"
#include "Prompt.h"
#include "SettingUT.h"
#include "TransClipboard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace ModelTest;
using namespace RegisterTest;

namespace {
// Runs action on the pop-up list once it is up (the events that open it may come first);
// a list left open is closed.
void WhenListShown(std::function<void(TDropFM &)> action)
{
  // Tests call this before the key or click that opens the list, because that call may return only
  // once the list has closed. The timer then fires inside the list's own event loop. It has no
  // parent, so each way out must delete it itself.
  auto *poll = new QTimer;
  // The count is shared through a pointer because the lambda outlives this function and, not being
  // mutable, could not change a plain captured int.
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, action] {
    TDropFM *drop = TDropFM::Active();
    if (!drop || !drop->isVisible()) {
      // 500 waits of 5 ms make about 2.5 seconds. After that action never runs, so the caller's
      // flags keep their starting values and its own checks fail.
      if (++*tries > 500) {
        qWarning("the list is not shown");
        poll->deleteLater();
        poll->stop();
      }
      return;
    }
    // The timer stops before action runs: the clicks and keys in action process events, and a
    // further tick would run action a second time on the same list.
    poll->stop();
    poll->deleteLater();
    action(*drop);
    // The action may already have closed the list, so the pointer is compared with the active one
    // before it is used again. A list left open would keep the call that opened it from returning.
    if (TDropFM::Active() == drop && drop->isVisible())
      drop->reject();
  });
  poll->start(5);
}

// The ID is what ties a plug-in to an account: onlinePanelChecks gives it 5, the BankID it stores
// in the account's detail row.
TPlugin MakePlugin(const QString &name, int id)
{
  TPlugin plugin;
  plugin.Name = name;
  plugin.ID = id;
  return plugin;
}

// A register whose type column is shown, with two items in its cell-action menu.
class TTypedRegister : public TCashRegisterFm {
public:
  TTypedRegister()
  {
    // The separator sits between the two items on purpose. Digits count from 0, so 0 is "甲" and 1
    // is "乙"; if the separator counted, 1 would land on it.
    CellActionMenu->addAction(QStringLiteral("甲"));
    CellActionMenu->addSeparator();
    CellActionMenu->addAction(QStringLiteral("乙"));
  }
  // The texts of the chosen items in the order of choice; nothing is done to the row itself.
  QStringList Chosen;

protected:
  // The table names the type column alone, which is what gives the grid a type cell to put an
  // editor in.
  TRegColumnTable ColumnTable() const override
  {
    return {{.Id = TRegCol::TransType, .Show = TRegColShow::Activity, .Width = 60, .Kind = TGridColumnKind::Lookup}};
  }
  void CellActionClick(QAction *item) override { Chosen << item->text(); }
};
}  // namespace

class TestRegisterGrid : public RegisterCase {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void dateCellRefusesWhatIsNoDate_data();
  void dateCellRefusesWhatIsNoDate();
  void allRecordsShowEveryDate();
  void categoryListFromTheKeyboard_data();
  void categoryListFromTheKeyboard();
  void doubleClickPicksNothing();
  void savedRowShowsItsTexts();
  void untouchedNewRowGoesQuietly();
  void rowMenu_data();
  void rowMenu();
  void toolBarOrder();
  void tabGoesToTheRowsSide_data();
  void tabGoesToTheRowsSide();
  void typeColumnDigits();
  void personList();
  void sortByCategoryThenDate();
  void snapshotsOfSavedRows();
  void onlinePanelChecks();
  void printsTheGrid();
  void cutAccountName_data();
  void cutAccountName();
  void wholeNameInADockedRegister();
  void changeTransType();
  void categoryAddNew();
  void storedDescriptions();

private:
  // The form type defaults to the plain register; typeColumnDigits passes TTypedRegister to reach
  // its Chosen list. The caller owns the form, which closes when the pointer goes.
  template <class F = TCashRegisterFm> std::unique_ptr<F> Open(int acct, bool gridEdit);
  // The editor of the new row's cell, opened as the keyboard opens it.
  QWidget *EditNewRowCell(TCashRegisterFm &form, int column);
};

// QtTest calls this before each test function and again before each data row, so ids, row counts
// and balances start from the same book every time.
void TestRegisterGrid::init() { InitBook(); }

// QtTest runs this after a failed test as well. The plug-in scanner that onlinePanelChecks
// installs is left for this reset, which comes while the book still exists.
void TestRegisterGrid::cleanup()
{
  ResetBookExchange();
  DropBook();
}

template <class F> std::unique_ptr<F> TestRegisterGrid::Open(int acct, bool gridEdit)
{
  // The setting is made before the form is built and filled, so the register has the wanted entry
  // mode from its first load.
  m_settings->SetAllowGridEdit(gridEdit);
  auto form = std::make_unique<F>();
  // The account must be set before RefreshData, which loads the rows of that account.
  form->ObjectID = acct;
  form->resize(1000, 500);
  form->show();
  form->RefreshData();
  if (!QTest::qWaitForWindowExposed(form.get()))
    qWarning("the register is not shown");
  // Without an active window QApplication::focusWidget() gives null, and EditNewRowCell and
  // rowMenu find the cell editor through it.
  QApplication::setActiveWindow(form.get());
  return form;
}

QWidget *TestRegisterGrid::EditNewRowCell(TCashRegisterFm &form, int column)
{
  TRegisterGridModel *m = form.GridDBQuery;
  const QModelIndex cell = m->index(m->EditRow(), column);
  form.DBGrid->setFocus();
  form.DBGrid->setCurrentIndex(cell);
  form.DBGrid->edit(cell);
  // The editor is read back as the widget with the focus. If the cell did not open, the focus is
  // on the grid or elsewhere and the result is null, so callers check it first.
  QWidget *editor = QApplication::focusWidget();
  return editor && form.DBGrid->isAncestorOf(editor) ? editor : nullptr;
}

void TestRegisterGrid::dateCellRefusesWhatIsNoDate_data()
{
  QTest::addColumn<QString>("typed");
  QTest::newRow("month 13") << "2026-13-45";
  QTest::newRow("31 April") << "2024-04-31";
  // Unlike the two rows above, this is a real calendar day: it is refused for its range alone. The
  // next row lacks the day.
  QTest::newRow("year 3000") << "3000-01-01";
  QTest::newRow("half a date") << "2024-05";
}

void TestRegisterGrid::dateCellRefusesWhatIsNoDate()
{
  QFETCH(QString, typed);
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  // Category and amount are filled in first, so the date is the only thing left to refuse and
  // exactly one message is expected below.
  QVERIFY(m->setData(m->index(row, m->CategoryColumn), ExpenseCat));
  QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("12")));
  auto *picker = qobject_cast<TKVDatetimePicker *>(EditNewRowCell(*form, m->DateColumn));
  QVERIFY(picker);
  // Selecting everything makes the typed text replace the date the editor opened with, instead of
  // being inserted into it.
  picker->selectAll();
  QTest::keyClicks(picker, typed);
  QTest::keyClick(picker, Qt::Key_Tab);
  // The message may come after the key press has returned, so the check keeps processing events
  // until it appears. Comparing the whole list also catches a second message.
  QTRY_COMPARE(m_prompter->Texts(), QStringList{QStringLiteral("请输入正确的交易日期!")});
  // The editor keeps what was typed, on the date cell, and nothing was saved.
  QTRY_COMPARE(QApplication::focusWidget(), picker);
  QCOMPARE(picker->text(), typed);
  QCOMPARE(form->DBGrid->currentIndex().column(), m->DateColumn);
  // While the refused text is still in the cell, the pending edit must not count as settled. The 3
  // transactions are those the book starts with.
  QVERIFY(!form->CheckPendingEdits());
  QCOMPARE(Count(QStringLiteral("TBTransaction")), 3);
  // A date typed over it is taken as typed.
  QTRY_VERIFY(!form->DBGrid->EditorRefused());
  picker->selectAll();
  QTest::keyClicks(picker, QStringLiteral("2024-02-29"));
  QVERIFY(form->DBGrid->CommitEdit());
  // Saving gives the row its key. An id above the last of the starting rows shows that a new
  // record was written and no old one changed.
  const int id = m->KeyOf(row).toInt();
  QVERIFY(id > m_ids[2]);
  TIncExp saved;
  QVERIFY(saved.Load(id));
  // The record is loaded afresh from the book, so this checks what was stored. 2024 is a leap
  // year, so 29 February is a valid day.
  QCOMPARE(saved.TransDate(), QDate(2024, 2, 29));
}

void TestRegisterGrid::allRecordsShowEveryDate()
{
  // The first and the last day a form accepts, and one far on: all in "显示所有记录".
  const int first = AddIncExp(Cash, TKVDatetimePicker::MinDate(), 1);
  const int last = AddIncExp(Cash, TKVDatetimePicker::MaxDate(), -2);
  const int far = AddIncExp(Cash, QDate(2999, 12, 15), -3);
  auto form = Open(Cash, false);
  TRegisterGridModel *m = form->GridDBQuery;
  for (int id : {first, last, far, m_ids[0]})
    QVERIFY2(m->LocateKey(id) >= 0, qPrintable(QString::number(id)));
  // The row with the earliest date the form accepts must come first in the list.
  QCOMPARE(m->KeyOf(0).toInt(), first);
  // Each can be opened for deletion like any other row.
  m_prompter->Queue(ID::YES);
  form->DBGrid->setCurrentIndex(m->index(m->LocateKey(last), 0));
  form->DeleteCurrentTransaction();
  QCOMPARE(m->LocateKey(last), -1);
  // Of the three added amounts 1 and -3 remain, together -2. With 50 from the book's own rows that
  // makes 48.00; the deleted -2 no longer counts.
  QCOMPARE(form->editBaba->text(), QStringLiteral("48.00"));
}

void TestRegisterGrid::categoryListFromTheKeyboard_data()
{
  QTest::addColumn<QString>("key");  // a letter, "F4" or "Alt+Down"
  QTest::addColumn<QString>("search");
  QTest::newRow("a letter") << "l" << "l";
  QTest::newRow("F4") << "F4" << "";
  QTest::newRow("Alt+Down") << "Alt+Down" << "";
}

void TestRegisterGrid::categoryListFromTheKeyboard()
{
  QFETCH(QString, key);
  QFETCH(QString, search);
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  QWidget *editor = EditNewRowCell(*form, m->CategoryColumn);
  QVERIFY(qobject_cast<TKVCellPickEdit *>(editor));
  // The cell is mapped to screen coordinates because the list is a window of its own and its
  // geometry is given in them.
  const QRect cell(form->DBGrid->viewport()->mapToGlobal(form->DBGrid->visualRect(m->index(row, m->CategoryColumn)).topLeft()),
                   form->DBGrid->visualRect(m->index(row, m->CategoryColumn)).size());
  // allMatch starts true and would stay so if the list never opened, so shown is checked before
  // it.
  bool shown = false, allMatch = true, below = false;
  QString searchShown;
  WhenListShown([&](TDropFM &drop) {
    shown = true;
    // Results are stored and checked after the key press: a failing QVERIFY in here would leave
    // only this lambda and not the test.
    searchShown = drop.SearchEdit()->text();
    below = drop.geometry().top() >= cell.bottom();
    for (int r = 0; r < drop.List()->topLevelItemCount(); ++r)
      allMatch = allMatch && ItemMatches(ParseItemText(drop.List()->topLevelItem(r)->text(0)), search);
    // The search narrows to 利息支出 by its initials; Enter takes it.
    drop.SearchEdit()->setText(QStringLiteral("lxzc"));
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Return);
  });
  if (key == QLatin1String("F4"))
    QTest::keyClick(editor, Qt::Key_F4);
  else if (key == QLatin1String("Alt+Down"))
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
  else
    QTest::keyClicks(editor, key);
  QVERIFY(shown);
  // The letter that opened the list must not be lost: "l" arrives in the search field, while F4
  // and Alt+Down leave it empty.
  QCOMPARE(searchShown, search);
  QVERIFY(allMatch);
  // A list near the foot of the screen may open elsewhere. With the cell's bottom at 700 and the
  // screen ending at 850, 850 is below 900 and the position is not judged.
  QVERIFY2(below || QGuiApplication::primaryScreen()->availableGeometry().bottom() < cell.bottom() + 200,
           "the list opens below its cell");
  QCOMPARE(m->ValueAt(row, m->CategoryColumn).toInt(), ExpenseCat);
  // The test sets only the category; type 2, expense, has to follow from it.
  QCOMPARE(m->ValueAt(row, m->TypeColumn).toInt(), 2);
  QVERIFY(m_prompter->requests.isEmpty());
}

void TestRegisterGrid::doubleClickPicksNothing()
{
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  const QModelIndex cell = m->index(row, m->CategoryColumn);
  bool stayed = false;
  WhenListShown([&](TDropFM &drop) {
    // The release of the double click reaches the list over its first row.
    QWidget *viewport = drop.List()->viewport();
    const QPoint first = drop.List()->visualItemRect(drop.List()->topLevelItem(0)).center();
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, first);
    // A result of 0 means the list was not accepted. WhenListShown then rejects the list, so the
    // double click can return with nothing picked.
    stayed = drop.isVisible() && drop.result() == 0;
  });
  QTest::mouseDClick(form->DBGrid->viewport(), Qt::LeftButton, {}, form->DBGrid->visualRect(cell).center());
  QTRY_VERIFY(stayed);
  // Both 0 and a negative value count as no category, and an empty cell converts to 0.
  QVERIFY(m->ValueAt(row, m->CategoryColumn).toInt() <= 0);
}

void TestRegisterGrid::savedRowShowsItsTexts()
{
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  QVERIFY(m->setData(m->index(row, m->CategoryColumn), ExpenseCat));
  // An amount of zero has no sign to tell its side, so the type is what puts 0.00 under expense
  // and leaves the income cell empty.
  QVERIFY(m->setData(m->index(row, m->TypeColumn), 2));
  QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("0")));
  QVERIFY(form->DBGrid->CommitEdit());
  QVERIFY(m->KeyOf(row).toInt() > 0);
  // At once, as the register shows it after a reload: the category and 0.00 as expense.
  QCOMPARE(m->data(m->index(row, m->CategoryColumn)).toString(), QStringLiteral("利息支出"));
  QCOMPARE(m->data(m->index(row, m->ExpColumn)).toString(), QStringLiteral("0.00"));
  QCOMPARE(m->data(m->index(row, m->IncColumn)).toString(), QString());
  // After the reload the texts come from the stored record, and they must be the same as those
  // shown right after saving.
  form->RefreshData();
  const int again = m->LocateKey(m->KeyOf(row));
  QCOMPARE(m->data(m->index(again, m->CategoryColumn)).toString(), QStringLiteral("利息支出"));
  QCOMPARE(m->data(m->index(again, m->ExpColumn)).toString(), QStringLiteral("0.00"));
}

void TestRegisterGrid::untouchedNewRowGoesQuietly()
{
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int rows = m->rowCount();
  // Into the date and the amount cells and out again, typing nothing.
  QVERIFY(EditNewRowCell(*form, m->DateColumn));
  QVERIFY(EditNewRowCell(*form, m->ExpColumn));
  form->DBGrid->setCurrentIndex(m->index(m->EditRow(), m->DateColumn));
  // Opening editors and moving between cells must not mark the row as changed, or leaving it would
  // raise a question.
  QVERIFY(!m->Modified());
  QVERIFY(form->CheckPendingEdits());
  QVERIFY(m_prompter->requests.isEmpty());
  // A saved row clicked into and left is not asked about either.
  form->DBGrid->setCurrentIndex(m->index(0, m->ExpColumn));
  form->DBGrid->edit(m->index(0, m->ExpColumn));
  form->DBGrid->setCurrentIndex(m->index(1, m->ExpColumn));
  QVERIFY(form->CheckPendingEdits());
  QVERIFY(m_prompter->requests.isEmpty());
  // The untouched new row may have been dropped by now, so fewer rows are fine, but none may have
  // been added.
  QVERIFY(m->rowCount() <= rows);
}

void TestRegisterGrid::rowMenu_data()
{
  QTest::addColumn<bool>("gridEdit");
  QTest::newRow("grid entry on") << true;
  QTest::newRow("grid entry off") << false;
}

void TestRegisterGrid::rowMenu()
{
  QFETCH(bool, gridEdit);
  auto form = Open(Cash, gridEdit);
  TRegisterGridModel *m = form->GridDBQuery;
  const QModelIndex saved = m->index(m->LocateKey(m_ids[1]), m->ExpColumn);
  form->DBGrid->setFocus();
  form->DBGrid->setCurrentIndex(saved);
  // With grid entry on, an editor lies over the cell, and a right click goes to it and not to the
  // grid.
  if (gridEdit)
    form->DBGrid->edit(saved);
  QMap<QString, bool> enabled;
  // This is queued before the menu opens, because opening may not return until the menu closes. It
  // notes each item's state while the menu is up and then closes it.
  QTimer::singleShot(0, [&] {
    for (QAction *a : form->GridMenu->actions())
      if (!a->isSeparator())
        enabled.insert(a->text(), a->isEnabled());
    form->GridMenu->close();
  });
  // A right click into the cell editor shows the register's own menu.
  if (auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget()); gridEdit && editor)
    emit editor->customContextMenuRequested(QPoint(2, 2));
  else
    form->GridMenu->popup(form->DBGrid->mapToGlobal(QPoint(10, 40)));
  QTRY_VERIFY(!enabled.isEmpty());
  QVERIFY(enabled.value(QStringLiteral("复制记录")));
  QCOMPARE(enabled.value(QStringLiteral("取消")), false);
  // value() gives false for a text that is not in the menu too, so contains() tells a missing item
  // from a disabled one.
  QVERIFY(enabled.contains(QStringLiteral("活动类型改为")));
  QVERIFY(enabled.value(QStringLiteral("活动类型改为")));
  // The menu must be wholly in Chinese: one Latin letter in an item's text fails the test, and the
  // text is printed.
  for (auto it = enabled.cbegin(); it != enabled.cend(); ++it)
    for (QChar c : it.key())
      QVERIFY2(!(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z'), qPrintable(it.key()));
  if (gridEdit) {
    TClipBoardRecord slot;
    TTransClipboard::SlotHook() = [&slot] { return &slot; };
    const bool copied = form->CopyCurrentTransaction();
    // The hook goes before the check, since a failing QVERIFY returns at once and would leave it
    // pointing to a slot that no longer exists.
    TTransClipboard::SlotHook() = nullptr;
    QVERIFY(copied);
  }
}

void TestRegisterGrid::toolBarOrder()
{
  auto form = Open(Cash, false);
  QStringList shown;
  QBoxLayout *row = form->ToolBarRow();
  // Layout items run from left to right. Spacers have no widget and hidden buttons are skipped, so
  // the list holds what the user sees, in order.
  for (int i = 0; i < row->count(); ++i)
    if (auto *button = qobject_cast<QToolButton *>(row->itemAt(i)->widget()); button && button->isVisible())
      shown << button->text();
  QCOMPARE(shown, QStringList({QStringLiteral("新添收支"), QStringLiteral("其它活动"), QStringLiteral("取消"),
                               QStringLiteral("删除"), QStringLiteral("修改"), QStringLiteral("导出记录"),
                               QStringLiteral("查找"), QStringLiteral("选项"), QStringLiteral("如何做")}));
  // Without grid entry nothing is in edit: "取消" is disabled.
  QVERIFY(!form->CommandButton(TRegCmd::Cancel)->isEnabled());
}

void TestRegisterGrid::tabGoesToTheRowsSide_data()
{
  QTest::addColumn<int>("category");
  QTest::addColumn<bool>("income");
  QTest::newRow("expense") << ExpenseCat << false;
  QTest::newRow("income") << IncomeCat << true;
}

void TestRegisterGrid::tabGoesToTheRowsSide()
{
  QFETCH(int, category);
  QFETCH(bool, income);
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  QVERIFY(m->setData(m->index(row, m->CategoryColumn), category));
  // The type goes with the category, 1 for income and 2 for expense, and Tab has to pass over the
  // amount cell of the other side.
  QVERIFY(m->setData(m->index(row, m->TypeColumn), income ? 1 : 2));
  QWidget *editor = EditNewRowCell(*form, m->CategoryColumn);
  QVERIFY(editor);
  QTest::keyClick(editor, Qt::Key_Tab);
  QCOMPARE(form->DBGrid->currentIndex().column(), income ? m->IncColumn : m->ExpColumn);
}

void TestRegisterGrid::typeColumnDigits()
{
  auto form = Open<TTypedRegister>(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  QWidget *editor = EditNewRowCell(*form, m->TypeColumn);
  QVERIFY(qobject_cast<TKVCellPickEdit *>(editor));
  // The items count without the separator; a digit beyond them chooses nothing.
  QTest::keyClicks(editor, QStringLiteral("107"));
  QCOMPARE(form->Chosen, QStringList({QStringLiteral("乙"), QStringLiteral("甲")}));
}

void TestRegisterGrid::personList()
{
  KvTest::Exec(QStringLiteral("insert into TBPerson (ID, Name, Type) values (901, '张三', 0)"));
  // The person was written straight into the table, so the lookup lists are rebuilt before the
  // register opens and uses them.
  RecreateDicTableList();
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int person = m->ColumnOf(QStringLiteral("PersonID"));
  // The column is switched on here, so the test does not depend on whether the register shows it
  // by default.
  form->DBGrid->SetColumnShown(person, true);
  QWidget *editor = EditNewRowCell(*form, person);
  QVERIFY(qobject_cast<TKVCellPickEdit *>(editor));
  QStringList listed;
  WhenListShown([&](TDropFM &drop) {
    for (int r = 0; r < drop.List()->topLevelItemCount(); ++r)
      listed << drop.List()->topLevelItem(r)->text(0);
    // "zs" are the initials of 张三, so typing them narrows the list to that entry and Enter takes
    // it.
    QTest::keyClicks(drop.SearchEdit(), QStringLiteral("zs"));
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Return);
  });
  QTest::keyClick(editor, Qt::Key_F4);
  QVERIFY2(listed.contains(QStringLiteral("张三")), qPrintable(listed.join(u',')));
  // value(0) gives an empty text for an empty list, so a list without entries fails the comparison
  // instead of stopping the program.
  QCOMPARE(listed.value(0), QStringLiteral("<无>"));
  QCOMPARE(m->ValueAt(m->EditRow(), person).toInt(), 901);
}

void TestRegisterGrid::sortByCategoryThenDate()
{
  // This row is added last but dated early, so it has the highest id of the expense rows and must
  // still come first among them.
  const int early = AddIncExp(Cash, D(1, 3), -5);
  auto form = Open(Cash, false);
  TRegisterGridModel *m = form->GridDBQuery;
  QVERIFY(form->DBGrid->SortOnHeader(m->CategoryColumn));
  QList<int> order;
  for (int row = 0; row < m->rowCount(); ++row)
    order << m->KeyOf(row).toInt();
  // 利息支出 before 利息收入 by their names, and by date within a name (not by id).
  QCOMPARE(order, QList<int>({early, m_ids[1], m_ids[2], m_ids[0]}));
  QCOMPARE(m->data(m->index(0, m->BalaColumn)).toString(), QStringLiteral("95.00"));
}

void TestRegisterGrid::snapshotsOfSavedRows()
{
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int row = m->EditRow();
  QVERIFY(m->setData(m->index(row, m->CategoryColumn), ExpenseCat));
  QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("7.5")));
  QVERIFY(form->DBGrid->CommitEdit());
  const qint64 id = m->KeyOf(row).toLongLong();
  const QVector<QVariant> snapshot = form->RowSnapshot(id);
  // The snapshot appears with the saved row and holds two values; the second is the amount, which
  // GetColumnValue also returns while nothing new is typed.
  QCOMPARE(snapshot.size(), 2);
  QCOMPARE(snapshot[1].value<Money>(), M(7.5));
  QCOMPARE(form->GetColumnValue(row, TRegCol::Exp).value<Money>(), M(7.5));
  // An amount typed since reads as typed; a reload forgets the snapshots.
  QVERIFY(m->setData(m->index(row, m->ExpColumn), QStringLiteral("9")));
  QCOMPARE(form->GetColumnValue(row, TRegCol::Exp).value<Money>(), M(9));
  // The typed 9 is discarded before the reload, so the row is no longer in edit when the rows are
  // read again.
  m->CancelRow();
  form->RefreshData();
  QVERIFY(form->RowSnapshot(id).isEmpty());
}

void TestRegisterGrid::onlinePanelChecks()
{
  // The account is marked as online but has bank 0, so the panel shows with an unknown bank. Each
  // later step puts right one condition and lets the download get to its next check.
  KvTest::Exec(QStringLiteral("insert into TBAcctDetail (AcctID, BankID, AcctNo, IsOnline) values (?, 0, '', 1)"),
               {Bank});
  auto form = Open(Bank, false);
  QVERIFY(form->pnlOnline->isVisible());
  QCOMPARE(form->lblOnlineBank->text(), QStringLiteral("未知"));
  QCOMPARE(form->lblLastDownload->text(), QStringLiteral("无下载记录"));
  QVERIFY(!form->DownloadTransactions());
  // Bank 5 is now chosen, but no plug-in has that ID yet, so the second attempt stops at the
  // plug-in search.
  KvTest::Exec(QStringLiteral("update TBAcctDetail set BankID=5 where AcctID=?"), {Bank});
  form->RefreshData();
  QVERIFY(!form->DownloadTransactions());
  // The scanner now returns a plug-in whose ID equals the stored BankID, which is how the panel
  // gets the bank's name after the reload.
  BookExchange().ScanPlugins = [] { return QList<TPlugin>{MakePlugin(QStringLiteral("测试银行"), 5)}; };
  KvTest::Exec(QStringLiteral("insert into TBAcctState (AcctID, LastDownloadDate) values (?, '2024-06-01 08:00:00')"),
               {Bank});
  form->RefreshData();
  QCOMPARE(form->lblOnlineBank->text(), QStringLiteral("测试银行"));
  // The stored time of day is left out, and month and day carry no leading zero.
  QCOMPARE(form->lblLastDownload->text(), QStringLiteral("2024年6月1日"));
  QVERIFY(!form->DownloadTransactions());
  KvTest::Exec(QStringLiteral("update TBAcctDetail set AcctNo='6222 0001' where AcctID=?"), {Bank});
  form->RefreshData();
  // The download itself needs the plug-in service, which says it is missing.
  QVERIFY(!form->DownloadTransactions());
  const QStringList said = m_prompter->Texts();
  QCOMPARE(said.mid(0, 3), QStringList({QStringLiteral("请在账户属性中为该账户选择一个联网机构!"),
                                        QStringLiteral("无法找到您选择的联网机构插件，请进行插件更新！"),
                                        QStringLiteral("请在账户属性中输入账号！")}));
  // Four attempts give four messages: each attempt ends at its first failed check and says only
  // that one.
  QCOMPARE(said.size(), 4);
  QVERIFY(said[3].contains(QStringLiteral("插件")));
  // A cash account has no online panel.
  auto cash = Open(Cash, false);
  QVERIFY(!cash->pnlOnline->isVisible());
}

void TestRegisterGrid::printsTheGrid()
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("register.pdf"));
  // The lister supplies a printer name, so GetCanPrint does not depend on a printer being
  // installed.
  GridPrinting::SetPrinterLister([] { return QStringList{QStringLiteral("pdf")}; });
  // This stands in for the print dialog: it sends the output to a PDF file, and true means the
  // user agreed. The file name is captured by value.
  GridPrinting::SetPrintDialog([file](QPrinter &printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    return true;
  });
  auto form = Open(Cash, false);
  QVERIFY(form->GetCanPrint());
  form->PrintView();
  GridPrinting::SetPrinterLister(nullptr);
  GridPrinting::SetPrintDialog(nullptr);
  // QFileInfo reports size 0 for a file that does not exist, so this covers both a missing and an
  // empty file.
  QVERIFY(QFileInfo(file).size() > 0);
  QVERIFY(m_prompter->requests.isEmpty());
}

void TestRegisterGrid::cutAccountName_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("chars");  // the space in characters of "人"
  QTest::addColumn<QString>("shown");
  QTest::newRow("fits") << "日常现金" << 10 << "日常现金";
  // Twelve characters do not fit in ten, and seven are kept before the dots. In the next row
  // letters count half as much, so the same space keeps fourteen: "Cash account o".
  QTest::newRow("cut at whole characters") << "一二三四五六七八九十甲乙" << 10 << "一二三四五六七...";
  QTest::newRow("letters count one byte") << "Cash account of the family" << 10 << "Cash account o...";
  QTest::newRow("no room") << "现金" << 2 << "...";
}

void TestRegisterGrid::cutAccountName()
{
  QFETCH(QString, name);
  QFETCH(int, chars);
  QFETCH(QString, shown);
  const QFontMetrics metrics(QApplication::font());
  // The space is measured with the font in use, so the expected texts do not depend on it. The
  // extra pixel keeps the space just above an exact multiple of the character width.
  const int space = chars * metrics.horizontalAdvance(QStringLiteral("人")) + 1;
  QCOMPARE(TDealFm::CutTextToWidth(name, space, metrics), shown);
}

// A register docked the way the main window docks it (filled, put in the panel's stack, then
// shown) shows its account's whole name: the header gets its width after the window's resize.
void TestRegisterGrid::wholeNameInADockedRegister()
{
  QWidget panel;
  panel.resize(1000, 500);
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));
  // The form is declared after the panel and so is destroyed first, taking itself out of the
  // panel. In the other order the panel would delete it as its child and the pointer would delete
  // it again.
  auto form = std::make_unique<TCashRegisterFm>();
  form->ObjectID = Cash;
  // The form is filled before it is shown, the reverse of what Open does, so the name is first set
  // while the header has no final width.
  form->RefreshData();
  auto *stack = new QStackedLayout(&panel);
  stack->addWidget(form.get());
  stack->setCurrentWidget(form.get());
  form->show();
  // The final width comes with later resize events, so the text is polled until the whole name is
  // there.
  QTRY_COMPARE(form->lblAcctName->text(), QStringLiteral("现金"));
}

void TestRegisterGrid::changeTransType()
{
  QList<QList<int>> opened;
  // The hook takes the place of the edit dialog and notes its arguments, so the test sees which
  // record and type would be opened.
  TDealFm::SetEditTransactionDlg([&opened](int id, int type, int acct) {
    opened.append({id, type, acct});
    return 2;
  });
  auto form = Open(Cash, false);
  // The menu works on the current row, so the wanted record is made current first.
  form->DBGrid->setCurrentIndex(form->GridDBQuery->index(form->GridDBQuery->LocateKey(m_ids[1]), 0));
  QAction *transfer = nullptr;
  // The menu has two levels: the group "资金" and its items. The check on transfer keeps the first
  // match, even if a later item also contains "转账".
  for (QAction *group : form->ChangeTypeMenu->actions())
    if (group->menu() && group->text() == QStringLiteral("资金"))
      for (QAction *item : group->menu()->actions())
        if (!item->isSeparator() && !transfer && item->text().contains(QStringLiteral("转账")))
          transfer = item;
  QVERIFY(transfer);
  transfer->trigger();
  TDealFm::SetEditTransactionDlg(nullptr);
  // Exactly one dialog may open, for the chosen record and this account, and with the new type 4
  // in place of the row's own.
  QCOMPARE(opened, QList<QList<int>>({{m_ids[1], 4, Cash}}));
}

void TestRegisterGrid::categoryAddNew()
{
  // The category editor saves a new expense category; the list takes it and the row too.
  AcctServices().ExecuteCategoryDlg = [](int id) {
    // An id of -1 asks for a new category; with another id nothing is added and 0 is returned.
    if (id != -1)
      return 0;
    KvTest::Exec(QStringLiteral("insert into TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) "
                                "values (950, 0, '宠物用品', 2, 0, 0, '', 0)"));
    // The lookup lists are rebuilt before the new id is returned, so the open list can find
    // category 950 when it takes it.
    RecreateDicTableList();
    return 950;
  };
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  QWidget *editor = EditNewRowCell(*form, m->CategoryColumn);
  QVERIFY(editor);
  bool offered = false;
  WhenListShown([&](TDropFM &drop) {
    // Visibility is asked relative to the list window, which tells whether the button itself was
    // hidden.
    offered = drop.AddNewButton()->isVisibleTo(&drop);
    QTest::mouseClick(drop.AddNewButton(), Qt::LeftButton);
  });
  QTest::keyClick(editor, Qt::Key_F4);
  AcctServices().ExecuteCategoryDlg = nullptr;
  QVERIFY(offered);
  QCOMPARE(m->ValueAt(m->EditRow(), m->CategoryColumn).toInt(), 950);
  // The new category was stored with CType 2, and the row's type has to follow it.
  QCOMPARE(m->ValueAt(m->EditRow(), m->TypeColumn).toInt(), 2);
}

void TestRegisterGrid::storedDescriptions()
{
  KvTest::Exec(QStringLiteral("insert into TBMemoTemp (ID, Name) values (71, '水电煤气'), (72, '午餐')"));
  auto form = Open(Cash, true);
  TRegisterGridModel *m = form->GridDBQuery;
  const int column = m->ColumnOf(QStringLiteral("Description"));
  QWidget *editor = EditNewRowCell(*form, column);
  QVERIFY(qobject_cast<TKVCellPickEdit *>(editor));
  // Letters are the description's own text; F4 opens the stored ones.
  QTest::keyClicks(editor, QStringLiteral("ab"));
  QVERIFY(!TDropFM::Active());
  QStringList listed;
  WhenListShown([&](TDropFM &drop) {
    for (int r = 0; r < drop.List()->topLevelItemCount(); ++r)
      listed << drop.List()->topLevelItem(r)->text(0);
    QTest::keyClicks(drop.SearchEdit(), QStringLiteral("sd"));
    QTest::keyClick(drop.SearchEdit(), Qt::Key_Return);
  });
  QTest::keyClick(editor, Qt::Key_F4);
  // The cell holds "ab", yet both stored texts are listed: what was typed is not used as a search
  // when F4 opens the list.
  QCOMPARE(listed, QStringList({QStringLiteral("<无>"), QStringLiteral("水电煤气"), QStringLiteral("午餐")}));
  QCOMPARE(m->ValueAt(m->EditRow(), column).toString(), QStringLiteral("水电煤气"));
  // The choice replaces the typed "ab" both in the model and in the editor, which is still open.
  QCOMPARE(qobject_cast<QLineEdit *>(editor)->text(), QStringLiteral("水电煤气"));
}

// QTEST_MAIN creates the QApplication that widgets need. The class with Q_OBJECT is defined in
// this source file, so its moc output has to be included at the end.
QTEST_MAIN(TestRegisterGrid)
#include "tst_registergrid.moc"
