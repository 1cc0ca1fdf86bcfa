/*
 * Drives a real TMainCtrl against fake window classes, a fake main window and a fake view bar, and
 * checks which child windows exist, which one is current and what the bar and the title show.
 * Before each test init builds the fakes and then the controller on top of them; cleanup takes
 * them down in the opposite order. Tests name a window as "Class:id", open it through the Open
 * helper and compare the cache, the history and the bar lines afterwards. Deletion of closed
 * windows is deferred, so a test must call FlushDeletes before it checks that a window is gone.
 * The tests that save or reopen windows, or show a book's name, also create a real book file
 * through BookFixture.
 */
#include "BookFixture.h"
#include "BusinessUT.h"
#include "KvTest.h"
#include "ShellFakes.h"

#include <QApplication>
#include <QToolButton>
#include <QtTest>
#include <memory>

using namespace KvTest;

namespace {
// A window class name and object id written "Name:id".
QPair<QString, int> Parse(const QString &win)
{
  // Splitting an empty text still gives one part, so parts[0] exists. Text without a colon, or
  // with a non-numeric id, yields id 0, and ":0" yields an empty name, which one refusal test
  // relies on.
  const QStringList parts = win.split(QLatin1Char(':'));
  return {parts[0], parts.value(1).toInt()};
}
}

class TestMainCtrl : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void classNumbers_data();
  void classNumbers();
  void openAndReactivate();
  void refusals_data();
  void refusals();
  void leastRecentlyUsedIsClosed_data();
  void leastRecentlyUsedIsClosed();
  void fullCacheKeptForAClassThatCannotOpen_data();
  void fullCacheKeptForAClassThatCannotOpen();
  void backAndForward();
  void closingRemovesFromHistory();
  void vetoKeepsTheWindow();
  void closeShowsPrevious_data();
  void closeShowsPrevious();
  void refusedCloseKeepsEverything();
  void staleWindowsRefresh_data();
  void staleWindowsRefresh();
  void backListSkipsClosedWindows();
  void centerCloseButtonFollowsHistory();
  void printButtonFollowsTheWindow();
  void investingCenterRemovedWithItsWindows_data();
  void investingCenterRemovedWithItsWindows();
  void mainTitleNamesTheBook();
  void failedRefreshLeavesTheControllerFree();
  void helpNamesTheWindowClass();
  void hideFrame_data();
  void hideFrame();
  void savedWindowsReopenInTheBook();
  void savedRowsParse_data();
  void savedRowsParse();
  void failedSaveIsReported();

private:
  // Returns null when the controller refuses, otherwise the window that is current after the call.
  // A page of -1 means that the caller asks for no particular page.
  TFakeForm *Open(const QString &win, bool silent = false, int page = -1);
  // The unchecked cast holds because every window here is made by the fake classes. It gives null
  // when there is no current window.
  TFakeForm *Current() const { return static_cast<TFakeForm *>(m_ctrl->Current.data()); }
  QStringList HistoryNames() const;
  QStringList CachedKeys() const;

  // Members are destroyed in reverse order, so the controller, declared last, goes before the
  // fakes it points to even if cleanup has not run.
  std::unique_ptr<TFakeClasses> m_classes;
  std::unique_ptr<TFakeMainWindow> m_main;
  std::unique_ptr<TFakeViewBar> m_bar;
  std::unique_ptr<TMainCtrl> m_ctrl;
};

void TestMainCtrl::init()
{
  // staleWindowsRefresh expects the first stamp to be exactly 1, so the version must be reset and
  // not carried over from an earlier test.
  SetDataVersion(1);
  m_classes = std::make_unique<TFakeClasses>();
  // Tests call Add again with a name registered here to change the settings of that class, also
  // while one of its windows is open.
  auto add = [this](const char *name, const char *title) -> TFakeClass & {
    TFakeClass &cls = m_classes->Add(QString::fromLatin1(name));
    cls.title = QString::fromUtf8(title);
    return cls;
  };
  add("TFinanceCenterFm", "财务首页").pinned = true;
  add("TReportsCenterFm", "统计分析").pinned = true;
  // The object id replaces %1, so id 1 is titled 现金账户1. With remember set, the page number is
  // saved with the window, as in "TCASHREGISTERFM|1".
  add("TCashRegisterFm", "现金账户%1").remember = true;
  add("TAccountManagerFm", "账户管理");
  add("TRptIncExpFm", "收支报表").deferred = true;
  TFakeClass &nav = add("TNavigateFm", "筹划%1");
  nav.persistent = true;
  // Object 6 gets an empty title, which makes the controller refuse it; the refusals test uses
  // this.
  nav.emptyTitleIds = {6};
  m_main = std::make_unique<TFakeMainWindow>();
  m_bar = std::make_unique<TFakeViewBar>();
  // The controller comes last because it needs the window, its panel and the bar. The main window
  // then gets a pointer back to it.
  m_ctrl = std::make_unique<TMainCtrl>(m_main.get(), m_bar.get(), m_main->Panel, m_main.get());
  m_main->Ctrl = m_ctrl.get();
}

void TestMainCtrl::cleanup()
{
  // The controller goes first, while the window and the bar it points to still exist. The flush
  // then destroys windows waiting for deletion before their panel and their classes disappear.
  m_ctrl.reset();
  FlushDeletes();
  m_main.reset();
  m_bar.reset();
  m_classes.reset();
  // Only tests that called StartBook have a book to finish.
  if (m_book)
    FinishBook();
}

TFakeForm *TestMainCtrl::Open(const QString &win, bool silent, int page)
{
  const auto [name, id] = Parse(win);
  if (!m_ctrl->ShowChild(name, id, silent, page))
    return nullptr;
  return static_cast<TFakeForm *>(m_ctrl->Current.data());
}

// Lists the visits from oldest to newest, so the same window can appear more than once.
QStringList TestMainCtrl::HistoryNames() const
{
  QStringList names;
  THistoryObject *h = m_ctrl->Navigation();
  for (int i = 0; i < h->Count(); ++i)
    names << QStringLiteral("%1:%2").arg(h->NameAt(i)).arg(h->ObjectAt(i));
  return names;
}

// Lists the cached windows from least to most recently used. The keys are in upper case whatever
// spelling was used to open the window, so expected values must be too.
QStringList TestMainCtrl::CachedKeys() const
{
  QStringList keys;
  for (int i = 0; i < m_ctrl->Cache()->Count(); ++i)
    keys << QStringLiteral("%1:%2").arg(m_ctrl->Cache()->ItemAt(i)->Key).arg(m_ctrl->Cache()->ItemAt(i)->ObjectID);
  return keys;
}

void TestMainCtrl::classNumbers_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("objectID");
  QTest::addColumn<bool>("known");
  QTest::addColumn<int>("wantGroup");
  QTest::addColumn<int>("wantIndex");
  // Centers belong to no group, which is expressed as group -1.
  QTest::newRow("a center is its number alone") << "TFinanceCenterFm" << 0 << true << -1 << 1;
  QTest::newRow("the guide map is a center number") << "TFrmGuideMap" << 0 << true << -1 << 8;
  QTest::newRow("planning pages, home") << "TNavigateFm" << 0 << true << 1 << 11;
  // For TNavigateFm the object id decides the group while the number stays 11: ids 0 and 5 give
  // group 1, id 3 gives group 5.
  QTest::newRow("planning pages, a planning model") << "TNavigateFm" << 3 << true << 5 << 11;
  QTest::newRow("planning pages, page 5") << "TNavigateFm" << 5 << true << 1 << 11;
  QTest::newRow("spelling does not matter") << "TBudGetFm" << 0 << true << 5 << 32;
  // This row and the next pin the border between two groups: number 25 is still group 1, number 26
  // is already group 3.
  QTest::newRow("last of group 1") << "TPracListFm" << 0 << true << 1 << 25;
  QTest::newRow("first of group 3") << "TSecurityRegisterFm" << 9 << true << 3 << 26;
  QTest::newRow("last report") << "TRptAssetTideFm" << 0 << true << 6 << 61;
  QTest::newRow("unknown") << "TNoSuchFm" << 0 << false << 0 << 0;
}

void TestMainCtrl::classNumbers()
{
  QFETCH(QString, name);
  QFETCH(int, objectID);
  QFETCH(bool, known);
  QFETCH(int, wantGroup);
  QFETCH(int, wantIndex);
  // The start values differ from every expected result. The unknown row wants 0 and 0, so Lookup
  // has to write both outputs even when it returns false.
  int group = 99, index = 99;
  QCOMPARE(m_ctrl->ClassRegistry.Lookup(name, objectID, group, index), known);
  QCOMPARE(group, wantGroup);
  QCOMPARE(index, wantIndex);
}

void TestMainCtrl::openAndReactivate()
{
  TFakeForm *first = Open(QStringLiteral("TCashRegisterFm:1"));
  QVERIFY(first);
  QCOMPARE(first->ClassIndex, 18);
  QCOMPARE(first->ObjectID, 1);
  QCOMPARE(first->MainWindowHandle.data(), static_cast<QObject *>(m_main.get()));
  QCOMPARE(first->parentWidget(), m_main->Panel);
  QCOMPARE(m_main->Panel->currentWidget(), first);
  QCOMPARE(m_bar->Lines.size(), 1);
  QCOMPARE(m_bar->Lines[0].group, 1);
  QCOMPARE(m_bar->Lines[0].number, 18);
  QCOMPARE(m_bar->Lines[0].caption, QStringLiteral("现金账户1"));
  // Without an open book the title is the bare program name, with no window title after it.
  QCOMPARE(m_main->Title, QStringLiteral("澜衡dare"));

  QVERIFY(Open(QStringLiteral("TAccountManagerFm:0")));
  // The same register again, spelt differently: the first window comes back.
  QCOMPARE(Open(QStringLiteral("tcashregisterfm:1")), first);
  // The one refresh comes from the first show. Coming back with unchanged data adds none.
  QCOMPARE(first->Refreshes, 1);
  QCOMPARE(m_main->Panel->currentWidget(), first);
  QCOMPARE(m_bar->Selected, QStringLiteral("tcashregisterfm/1"));
  // Another account: a second window.
  TFakeForm *second = Open(QStringLiteral("TCashRegisterFm:2"));
  QVERIFY(second && second != first);
  // The three are register 1, the account manager and register 2. The differently spelt request
  // made no fourth window.
  QCOMPARE(m_ctrl->Cache()->Count(), 3);
  QCOMPARE(m_bar->Lines.size(), 3);
  // A center page is only selected in the bar, not added to it.
  QVERIFY(Open(QStringLiteral("TFinanceCenterFm:0")));
  QCOMPARE(m_bar->Lines.size(), 3);
  QCOMPARE(Current()->ClassIndex, 1);
}

void TestMainCtrl::refusals_data()
{
  QTest::addColumn<QString>("win");
  QTest::addColumn<QString>("setup");
  QTest::newRow("busy") << "TAccountManagerFm:0" << "busy";
  QTest::newRow("empty name") << ":0" << "";
  QTest::newRow("negative object id") << "TAccountManagerFm:-1" << "";
  QTest::newRow("not registered") << "TNoSuchFm:0" << "";
  // The class list knows this name but no factory was added for it, so the lookup succeeds and the
  // making fails.
  QTest::newRow("registered, no window class") << "TPersonListFm:0" << "";
  // An exception from the constructor is turned into a plain refusal. One thrown by a refresh does
  // leave ShowChild, see failedRefreshLeavesTheControllerFree.
  QTest::newRow("construction raises") << "TAccountManagerFm:0" << "throws";
  QTest::newRow("empty title") << "TNavigateFm:6" << "";
  QTest::newRow("current window vetoes leaving") << "TAccountManagerFm:0" << "veto";
}

void TestMainCtrl::refusals()
{
  QFETCH(QString, win);
  QFETCH(QString, setup);
  // Something has to be open first, so that the checks below can prove a refusal leaves it
  // current, cached, listed and visible.
  TFakeForm *before = Open(QStringLiteral("TCashRegisterFm:4"));
  QVERIFY(before);
  if (setup == QLatin1String("busy"))
    m_ctrl->Busy = true;
  if (setup == QLatin1String("throws"))
    m_classes->Add(QStringLiteral("TAccountManagerFm")).throws = true;
  // The answer is changed after the register was opened, so it is the open window that refuses to
  // be left.
  if (setup == QLatin1String("veto"))
    m_classes->Add(QStringLiteral("TCashRegisterFm")).leaveAnswer = -1;
  const QStringList history = HistoryNames();

  QVERIFY(!Open(win));
  QCOMPARE(m_ctrl->Current.data(), before);
  QCOMPARE(m_ctrl->Cache()->Count(), 1);
  QCOMPARE(m_bar->Lines.size(), 1);
  QCOMPARE(HistoryNames(), history);
  QCOMPARE(m_main->Panel->currentWidget(), before);
  // The busy row set this flag by hand and nothing else would clear it before teardown.
  m_ctrl->Busy = false;
}

void TestMainCtrl::leastRecentlyUsedIsClosed_data()
{
  QTest::addColumn<QStringList>("before");  // opened after registers 1 to 15
  QTest::addColumn<QString>("open");
  QTest::addColumn<QStringList>("closed");
  // The limit is 15 unpinned windows. Register 16 would be one too many, so register 1 goes.
  QTest::newRow("a 16th closes the oldest") << QStringList{} << "TCashRegisterFm:16" << QStringList{"1"};
  QTest::newRow("re-activating one closes nothing") << QStringList{} << "TCashRegisterFm:9" << QStringList{};
  // Using register 1 again moves it to the end of the order 2, 3 ... 15, 1, which leaves register
  // 2 as the oldest.
  QTest::newRow("a used one is no longer the oldest") << QStringList{"TCashRegisterFm:1"} << "TCashRegisterFm:16" << QStringList{"2"};
  QTest::newRow("a center page never closes one") << QStringList{} << "TReportsCenterFm:0" << QStringList{};
  QTest::newRow("centers do not count")
    << QStringList{"TFinanceCenterFm:0", "TReportsCenterFm:0"} << "TCashRegisterFm:16" << QStringList{"1"};
  // The persistent page is the 16th window and pushes out register 1; register 16 then pushes out
  // register 2.
  QTest::newRow("a persistent page counts")
    << QStringList{"TNavigateFm:0"} << "TCashRegisterFm:16" << QStringList{"1", "2"};
}

void TestMainCtrl::leastRecentlyUsedIsClosed()
{
  QFETCH(QStringList, before);
  QFETCH(QString, open);
  QFETCH(QStringList, closed);
  // The null at index 0 is a filler that lets registers[id] hold the window with that id.
  QList<QPointer<TFakeForm>> registers{nullptr};
  for (int id = 1; id <= 15; ++id)
    registers << Open(QStringLiteral("TCashRegisterFm:%1").arg(id));
  for (const QString &win : before)
    QVERIFY(Open(win));
  QVERIFY(Open(open));
  FlushDeletes();
  // Each row ends with exactly 15, since the registers alone fill the limit and pinned centers are
  // left out of the count.
  QCOMPARE(m_ctrl->Cache()->UnpinnedCount(), 15);
  for (int id = 1; id <= 15; ++id) {
    const bool gone = closed.contains(QString::number(id));
    // A closed window must vanish from three places together: the object itself, its line in the
    // bar and its history entries. A line left behind would point at nothing.
    QCOMPARE(registers[id].isNull(), gone);
    const QString win = QStringLiteral("TCashRegisterFm:%1").arg(id);
    QCOMPARE(m_bar->FindBar(18, id, false) < 0, gone);
    QCOMPARE(HistoryNames().contains(win), !gone);
  }
  QVERIFY(m_ctrl->Current);
  QCOMPARE(m_ctrl->Current->GetTitle().isEmpty(), false);
}

void TestMainCtrl::fullCacheKeptForAClassThatCannotOpen_data()
{
  QTest::addColumn<QString>("factory");  // registered before the opening
  QTest::addColumn<QString>("open");
  QTest::newRow("in the class list, no factory") << "" << "TPersonListFm:0";
  QTest::newRow("a factory, not in the class list") << "TNoSuchFm" << "TNoSuchFm:0";
}

// With the cache full, opening a class that cannot be made must not close the oldest
// window on its way to the refusal.
void TestMainCtrl::fullCacheKeptForAClassThatCannotOpen()
{
  QFETCH(QString, factory);
  QFETCH(QString, open);
  // The factory alone is not enough, because the name still has no number in the class list.
  if (!factory.isEmpty())
    m_classes->Add(factory);
  QList<QPointer<TFakeForm>> registers;
  // Filling up to the limit matters: with one place free no window would have to make room and the
  // test would prove nothing.
  for (int id = 1; id <= TMainCtrl::MaxCachedWindows; ++id)
    registers << Open(QStringLiteral("TCashRegisterFm:%1").arg(id));
  TFakeForm *current = Current();
  const QStringList cached = CachedKeys();
  const QStringList history = HistoryNames();

  QVERIFY(!Open(open));
  FlushDeletes();
  // The keys are compared in order, so the refused opening may not change which window counts as
  // the oldest either.
  QCOMPARE(CachedKeys(), cached);
  QCOMPARE(HistoryNames(), history);
  for (const QPointer<TFakeForm> &w : std::as_const(registers))
    QVERIFY(w);
  QCOMPARE(m_bar->Lines.size(), TMainCtrl::MaxCachedWindows);
  QCOMPARE(Current(), current);
}

void TestMainCtrl::backAndForward()
{
  TFakeForm *a = Open(QStringLiteral("TAccountManagerFm:0"));
  TFakeForm *b = Open(QStringLiteral("TCashRegisterFm:1"));
  QCOMPARE(Open(QStringLiteral("TAccountManagerFm:0")), a);
  QCOMPARE(HistoryNames(), (QStringList{"TAccountManagerFm:0", "TCashRegisterFm:1", "TAccountManagerFm:0"}));
  // Re-opening the current window adds no entry.
  QCOMPARE(Open(QStringLiteral("TACCOUNTMANAGERFM:0")), a);
  QCOMPARE(m_ctrl->Navigation()->Count(), 3);
  // The position is at the last of three entries, so there is a way back but none forward.
  QVERIFY(m_main->Back && !m_main->Forward);

  // The position moves from 2 to 1 here and to 0 with the next step. The entries themselves stay,
  // which is why forward becomes possible.
  QVERIFY(m_ctrl->GoBack());
  QCOMPARE(Current(), b);
  QCOMPARE(m_main->Panel->currentWidget(), b);
  QVERIFY(m_main->Back && m_main->Forward);
  QVERIFY(m_ctrl->GoBack());
  QCOMPARE(Current(), a);
  QVERIFY(!m_main->Back && m_main->Forward);
  // At position 0 a further step back is refused and the current window stays.
  QVERIFY(!m_ctrl->GoBack());
  QVERIFY(m_ctrl->GoForward());
  QCOMPARE(Current(), b);
  // Opening another window drops what lay ahead.
  Open(QStringLiteral("TCashRegisterFm:2"));
  // The position was 1 of 0 to 2. The entry at 2 is cut off and register 2 is appended in its
  // place, so the count is three again.
  QCOMPARE(HistoryNames(), (QStringList{"TAccountManagerFm:0", "TCashRegisterFm:1", "TCashRegisterFm:2"}));
  QVERIFY(!m_ctrl->GoForward());
  m_ctrl->GoToHistory(0);
  QCOMPARE(Current(), a);
  // Position 7 lies outside the three entries and is ignored.
  m_ctrl->GoToHistory(7);
  QCOMPARE(Current(), a);
  QCOMPARE(m_ctrl->Navigation()->Current, 0);
  // History moves do not count as visits.
  QCOMPARE(m_ctrl->Navigation()->Count(), 3);
}

void TestMainCtrl::closingRemovesFromHistory()
{
  TFakeForm *a = Open(QStringLiteral("TAccountManagerFm:0"));
  TFakeForm *x = Open(QStringLiteral("TCashRegisterFm:5"));
  Open(QStringLiteral("TCashRegisterFm:6"));
  // The entry removed lies before the current one, so the position must drop from 2 to 1.
  // Otherwise the GoBack below would land on register 6 again instead of the account manager.
  QVERIFY(m_ctrl->CloseChild(x->ClassIndex, 5, false));
  QCOMPARE(HistoryNames(), (QStringList{"TAccountManagerFm:0", "TCashRegisterFm:6"}));
  QVERIFY(m_ctrl->GoBack());
  QCOMPARE(Current(), a);
  QVERIFY(!m_ctrl->CloseChild(x->ClassIndex, 5, false));  // not cached any more
}

void TestMainCtrl::vetoKeepsTheWindow()
{
  Open(QStringLiteral("TAccountManagerFm:0"));
  TFakeForm *reg = Open(QStringLiteral("TCashRegisterFm:1"));
  m_classes->Add(QStringLiteral("TCashRegisterFm")).leaveAnswer = -1;  // an unsaved row
  // Both ways of leaving, a history step and an opening, ask the current window first. An answer
  // of -1 stops them, 0 lets them through.
  QVERIFY(!m_ctrl->GoBack());
  QCOMPARE(Current(), reg);
  QVERIFY(!Open(QStringLiteral("TFinanceCenterFm:0")));
  QCOMPARE(Current(), reg);
  m_classes->Add(QStringLiteral("TCashRegisterFm")).leaveAnswer = 0;
  QVERIFY(m_ctrl->GoBack());
}

void TestMainCtrl::closeShowsPrevious_data()
{
  QTest::addColumn<QStringList>("opened");
  QTest::addColumn<QString>("shown");
  QTest::newRow("the one before") << QStringList{"TAccountManagerFm:0", "TCashRegisterFm:3"} << "TAccountManagerFm:0";
  // With no earlier window left the controller opens the finance center itself, although the test
  // never opened it.
  QTest::newRow("the only window: the finance center") << QStringList{"TCashRegisterFm:3"} << "TFinanceCenterFm:0";
}

void TestMainCtrl::closeShowsPrevious()
{
  QFETCH(QStringList, opened);
  QFETCH(QString, shown);
  for (const QString &win : opened)
    QVERIFY(Open(win));
  QPointer<TFakeForm> closing = Current();
  // The close starts at the window and not at the controller, which must still learn of it to
  // clean up the cache and the bar and to show the next window.
  QVERIFY(closing->close());
  FlushDeletes();
  QVERIFY(closing.isNull());
  const auto [name, id] = Parse(shown);
  QVERIFY(Current());
  // The window shown after the close is also the most recently used one, so it sits last in the
  // cache.
  QCOMPARE(m_ctrl->Cache()->ItemAt(m_ctrl->Cache()->Count() - 1)->Key, name.toUpper());
  QCOMPARE(Current()->ObjectID, id);
  QCOMPARE(m_main->Panel->currentWidget(), Current());
  QCOMPARE(m_bar->FindBar(18, 3, false), -1);
}

void TestMainCtrl::refusedCloseKeepsEverything()
{
  Open(QStringLiteral("TFinanceCenterFm:0"));
  Open(QStringLiteral("TAccountManagerFm:0"));
  m_classes->Add(QStringLiteral("TCashRegisterFm")).closeAnswer = 1;
  QPointer<TFakeForm> reg = Open(QStringLiteral("TCashRegisterFm:8"));
  QVERIFY(!reg->GetCanClose());
  QVERIFY(!reg->close());
  // One refusing window stops the whole close: the count of 3 below shows that the center and the
  // account manager stayed open too.
  QVERIFY(!m_ctrl->Cache()->CloseAllWindows());
  QVERIFY(!m_ctrl->Cache()->CloseUnpinnedWindows(true));
  FlushDeletes();
  QVERIFY(reg);
  QCOMPARE(m_ctrl->Cache()->Count(), 3);
  QCOMPARE(Current(), reg.data());

  m_classes->Add(QStringLiteral("TCashRegisterFm")).closeAnswer = 0;
  // Once the register agrees, both unpinned windows go. The pinned finance center remains and
  // becomes current.
  QVERIFY(m_ctrl->Cache()->CloseUnpinnedWindows(true));
  FlushDeletes();
  QVERIFY(reg.isNull());
  QCOMPARE(CachedKeys(), QStringList{"TFINANCECENTERFM:0"});
  QVERIFY(Current() && Current()->Pinned);
}

void TestMainCtrl::staleWindowsRefresh_data()
{
  QTest::addColumn<QString>("win");
  QTest::addColumn<int>("refreshesUnchanged");  // after a second show with the data unchanged
  QTest::addColumn<int>("refreshesChanged");    // after a third show with the data changed
  QTest::addColumn<int>("deferred");            // 0x1409 messages received by then
  QTest::newRow("plain window") << "TAccountManagerFm:0" << 1 << 2 << 0;
  // A report gets message 0x1409 in place of a refresh when the data has changed, so its refresh
  // count stays at 1.
  QTest::newRow("report: told, not refreshed") << "TRptIncExpFm:0" << 1 << 1 << 1;
  QTest::newRow("persistent page: every show") << "TNavigateFm:0" << 2 << 3 << 0;
}

void TestMainCtrl::staleWindowsRefresh()
{
  QFETCH(QString, win);
  QFETCH(int, refreshesUnchanged);
  QFETCH(int, refreshesChanged);
  QFETCH(int, deferred);
  TFakeForm *w = Open(win);
  QCOMPARE(w->Refreshes, 1);  // the first show refreshes at once
  QCOMPARE(w->DataStamp, 1);
  // Going to another window first makes the next Open a real return to this one.
  Open(QStringLiteral("TFinanceCenterFm:0"));
  QCOMPARE(Open(win), w);
  // Delivers what was posted to the window, so that the counts are final before they are compared.
  QCoreApplication::sendPostedEvents(w);
  QCOMPARE(w->Refreshes, refreshesUnchanged);
  Open(QStringLiteral("TFinanceCenterFm:0"));
  // The version rises while the window is in the background, which leaves its stamp of 1 behind
  // the data.
  IncDataVersion();
  QCOMPARE(Open(win), w);
  QCoreApplication::sendPostedEvents(w);
  QCOMPARE(w->Refreshes, refreshesChanged);
  QCOMPARE(w->DeferredMessages, deferred);
  // 0x1411 refreshes whatever the stamp.
  SendKvMessage(w, KvMsg::RefreshData);
  // The window is already up to date or has been told of the change, yet the direct message still
  // adds exactly one refresh.
  QCOMPARE(w->Refreshes, refreshesChanged + 1);
  QCOMPARE(w->DataStamp, DataVersion());
}

void TestMainCtrl::backListSkipsClosedWindows()
{
  for (int id = 1; id <= 13; ++id)
    Open(QStringLiteral("TCashRegisterFm:%1").arg(id));
  TFakeForm *third = Open(QStringLiteral("TCashRegisterFm:3"));
  // The history is now 1 to 11, 13, 3, with the last entry current. Going back from there gives
  // 13, 11, 10 and so on.
  m_ctrl->CloseAccountWindow(12, 1);
  QCOMPARE(m_bar->FindBar(18, 12, false), -1);
  const QStringList order = CachedKeys();
  const auto back = m_ctrl->GetBackList();
  QCOMPARE(CachedKeys(), order);  // listing does not make a window recently used
  // The list stops at ten entries. Twelve lie behind the current one, so registers 1 and 2 fall
  // off the end.
  QCOMPARE(back.size(), 10);
  QStringList titles;
  for (const auto &[title, position] : back) {
    titles << title;
    // The second value of each pair is a position in the history, the same kind of number that
    // GoToHistory takes.
    QCOMPARE(m_ctrl->Navigation()->NameAt(position), QStringLiteral("TCashRegisterFm"));
  }
  QCOMPARE(titles.first(), QStringLiteral("现金账户13"));
  QVERIFY(!titles.contains(QStringLiteral("现金账户12")));
  QCOMPARE(titles.last(), QStringLiteral("现金账户3"));
  QVERIFY(m_ctrl->GetForwardList().isEmpty());
  m_ctrl->RenameAccountWindow(3, 2, QStringLiteral("工资卡"));
  // The new name replaces the whole caption and is indented by two spaces in the bar.
  QCOMPARE(m_bar->Lines[m_bar->FindBar(18, 3, false)].caption, QStringLiteral("  工资卡"));
  QCOMPARE(Current(), third);
}

void TestMainCtrl::investingCenterRemovedWithItsWindows_data()
{
  QTest::addColumn<QString>("current");
  QTest::addColumn<QString>("after");
  // The register is still open in this row, but losing the current center leads to the finance
  // center and not to the window visited before it.
  QTest::newRow("standing on the investing center") << "TInvestingCenterFm:0" << "TFINANCECENTERFM";
  QTest::newRow("standing on a register") << "TCashRegisterFm:1" << "TCASHREGISTERFM";
}

void TestMainCtrl::investingCenterRemovedWithItsWindows()
{
  QFETCH(QString, current);
  QFETCH(QString, after);
  m_classes->Add(QStringLiteral("TInvestingCenterFm")).pinned = true;
  m_classes->Add(QStringLiteral("TSecurityRegisterFm")).title = QStringLiteral("证券%1");
  // The second call must change nothing, so callers need not check whether the center is already
  // there.
  m_ctrl->AddInvestingCenter();
  m_ctrl->AddInvestingCenter();
  QCOMPARE(m_bar->Lines.size(), 1);  // one header only
  QPointer<TFakeForm> stock = Open(QStringLiteral("TSecurityRegisterFm:5"));
  QPointer<TFakeForm> center = Open(QStringLiteral("TInvestingCenterFm:0"));
  QPointer<TFakeForm> cash = Open(QStringLiteral("TCashRegisterFm:1"));
  // In the first row this returns to the center; in the second the register is already current.
  QVERIFY(Open(current));
  m_ctrl->RemoveInvestingCenter();
  FlushDeletes();
  QVERIFY(stock.isNull());
  QVERIFY(center.isNull());
  QVERIFY(cash);
  // With true, FindBar looks for the header of group 3; with false, as in the next check, for the
  // line of a single window.
  QCOMPARE(m_bar->FindBar(3, 0, true), -1);
  QCOMPARE(m_bar->FindBar(26, 5, false), -1);
  QVERIFY(Current());
  QCOMPARE(Current()->ClassName.toUpper(), after);
}

void TestMainCtrl::mainTitleNamesTheBook()
{
  StartBook();
  const QString inData = NewBook(QStringLiteral("家.kv4"));
  QTemporaryDir elsewhere;
  // A copy outside the data folder is needed because the title shows such a book by its full file
  // name, while one inside appears as 家 only.
  const QString outside = elsewhere.filePath(QStringLiteral("别处.kv4"));
  QVERIFY(QFile::copy(inData, outside));
  m_ctrl->Book = m_book.get();
  Open(QStringLiteral("TAccountManagerFm:0"));
  // The controller has a book object, but no book is open in it yet, so the title stays bare.
  QCOMPARE(m_main->Title, QStringLiteral("澜衡dare"));
  QCOMPARE(m_book->OpenBook(inData, QString()), 0);
  m_ctrl->UpdateMainTitle();
  QCOMPARE(m_main->Title, QStringLiteral("澜衡dare - 家 - [账户管理]"));
  // A text passed in takes the place of the current window's own title between the brackets.
  m_ctrl->UpdateMainTitle(QStringLiteral("另一个"));
  QCOMPARE(m_main->Title, QStringLiteral("澜衡dare - 家 - [另一个]"));
  m_book->CloseBook();
  QCOMPARE(m_book->OpenBook(outside, QString()), 0);
  m_ctrl->UpdateMainTitle();
  QCOMPARE(m_main->Title, QStringLiteral("澜衡dare - %1 - [账户管理]").arg(m_book->FileName));
  QVERIFY(m_book->FileName.contains(QStringLiteral("别处.kv4")));
  // The book is closed before the temporary folder goes out of scope and deletes the file.
  m_book->CloseBook();
}

void TestMainCtrl::centerCloseButtonFollowsHistory()
{
  TFakeForm *center = Open(QStringLiteral("TFinanceCenterFm:0"));
  auto *close = center->findChild<QWidget *>(QStringLiteral("sbClose"));
  QCOMPARE(close->toolTip(), QStringLiteral("关闭子窗口"));
  // isHidden asks about the button's own state. isVisible would also be false when a parent window
  // is not on screen.
  QVERIFY(close->isHidden());  // nothing to go back to
  Open(QStringLiteral("TAccountManagerFm:0"));
  QCOMPARE(Open(QStringLiteral("TFinanceCenterFm:0")), center);
  QVERIFY(!close->isHidden());
}

void TestMainCtrl::printButtonFollowsTheWindow()
{
  m_classes->Add(QStringLiteral("TAccountManagerFm")).canPrint = true;
  Open(QStringLiteral("TAccountManagerFm:0"));
  QVERIFY(m_main->CanPrint);
  Open(QStringLiteral("TCashRegisterFm:1"));
  QVERIFY(!m_main->CanPrint);
  // A history step has to update the print state just as an opening does.
  QVERIFY(m_ctrl->GoBack());
  QVERIFY(m_main->CanPrint);
}

void TestMainCtrl::failedRefreshLeavesTheControllerFree()
{
  m_classes->Add(QStringLiteral("TAccountManagerFm")).refreshThrows = true;
  // The exception passes through ShowChild to the caller. On the way out the busy flag and the
  // wait cursor must be put back, or every later opening would be refused.
  QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_ctrl->ShowChild(QStringLiteral("TAccountManagerFm"), 0));
  QVERIFY(!m_ctrl->Busy);
  QVERIFY(!QGuiApplication::overrideCursor());
  m_classes->Add(QStringLiteral("TAccountManagerFm")).refreshThrows = false;
  QVERIFY(Open(QStringLiteral("TCashRegisterFm:1")));
  // The window whose refresh failed can be opened once its refresh works again.
  QVERIFY(Open(QStringLiteral("TAccountManagerFm:0")));
}

void TestMainCtrl::helpNamesTheWindowClass()
{
  QStringList topics;
  m_ctrl->Help = [&topics](const QString &topic) { topics << topic; };
  // The window was opened with odd spelling, yet the topic expected below is the registered name,
  // so help topics do not depend on how a caller writes the class.
  Open(QStringLiteral("tcashregisterFM:3"))->sbHelp->click();
  Open(QStringLiteral("TFinanceCenterFm:0"))->ShowWindowHelp();
  QCOMPARE(topics, (QStringList{"TCashRegisterFm", "TFinanceCenterFm"}));
}

void TestMainCtrl::hideFrame_data()
{
  QTest::addColumn<bool>("hideToolBar");
  QTest::newRow("tool bar kept") << false;
  QTest::newRow("tool bar hidden") << true;
}

void TestMainCtrl::hideFrame()
{
  QFETCH(bool, hideToolBar);
  TFakeForm *w = Open(QStringLiteral("TAccountManagerFm:0"));
  w->HideFrame(hideToolBar);
  for (QWidget *border : {w->PnlBorderTop, w->pnlBorderBottom, w->pnlBorderLeft, w->pnlBorderRight})
    QVERIFY(border->isHidden());
  // The four borders go in both cases; the argument decides about the tool bar alone.
  QCOMPARE(w->pnlChildToolBar->isHidden(), hideToolBar);
  QVERIFY(!w->pnlChildClientArea->isHidden());
}

void TestMainCtrl::savedWindowsReopenInTheBook()
{
  StartBook();
  const QString path = NewBook(QStringLiteral("窗口.kv4"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  m_ctrl->Book = m_book.get();
  QVERIFY(Open(QStringLiteral("TFinanceCenterFm:0")));
  // Page 1 is asked for here so that the saved row can be checked for its "|1" ending.
  QVERIFY(Open(QStringLiteral("TCashRegisterFm:7"), false, 1));
  QCOMPARE(m_main->Title, QStringLiteral("澜衡dare - 窗口 - [现金账户7]"));
  QVERIFY(Open(QStringLiteral("TCashRegisterFm:8")));
  QVERIFY(Open(QStringLiteral("TAccountManagerFm:0"), false, 2));  // keeps no page
  QVERIFY(Open(QStringLiteral("TNavigateFm:5"), false, 2));

  // Saving also closes every window, the pinned center included, which is why the cache is empty
  // afterwards.
  QVERIFY(m_ctrl->Cache()->SaveWindows(*m_book));
  FlushDeletes();
  QCOMPARE(m_ctrl->Cache()->Count(), 0);
  QVERIFY(!m_ctrl->Current);
  THistoryList saved;
  QCOMPARE(m_book->LoadHistory(saved), 4);
  // Rows run from least to most recently used. The center is not saved, register 8 had no page,
  // and the account manager's page 2 is dropped because its class does not remember pages.
  QCOMPARE(saved, (THistoryList{{"TCASHREGISTERFM|1", 7}, {"TCASHREGISTERFM", 8}, {"TACCOUNTMANAGERFM", 0}, {"TNAVIGATEFM|2", 5}}));
  // The center page the user started from stays in the history across the book change.
  QCOMPARE(HistoryNames(), QStringList{"TFinanceCenterFm:0"});

  m_book->CloseBook();
  // Rows that open nothing (a class that is gone, no name, an id without an absolute
  // value) are passed over; a negative id opens page 1.
  ExecOnBook(path, QStringLiteral("insert into TbHistory (ClassName, InnerNumber) values ('TGONEFM', 1), (NULL, 4), "
                                  "('TCASHREGISTERFM', -2147483648), ('TNAVIGATEFM', -3)"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  // The table holds eight rows, four saved and four inserted. Three open nothing, which leaves
  // five.
  QCOMPARE(m_ctrl->Cache()->ReopenWindows(*m_book), 5);
  QCOMPARE(CachedKeys(), (QStringList{"TCASHREGISTERFM:7", "TCASHREGISTERFM:8", "TACCOUNTMANAGERFM:0", "TNAVIGATEFM:5", "TNAVIGATEFM:3"}));
  auto *reg = static_cast<TFakeForm *>(m_ctrl->Cache()->WindowAt(0));
  // The number after the bar in "TCASHREGISTERFM|1" comes back as the page.
  QCOMPARE(reg->PageNo, 1);
  QCOMPARE(reg->Refreshes, 0);  // silent: no refresh, no history entry, not shown
  QVERIFY(m_main->Panel->currentWidget() != reg);
  QCOMPARE(reg->parentWidget(), m_main->Panel);
  // The row with id -3 and no page became object 3 on page 1.
  QCOMPARE(static_cast<TFakeForm *>(m_ctrl->Cache()->WindowAt(4))->PageNo, 1);
  QCOMPARE(HistoryNames(), QStringList{"TFinanceCenterFm:0"});
  // A silent opening still adds the window's line to the bar, so the user can reach it.
  QCOMPARE(m_bar->FindBar(18, 7, false) >= 0, true);
  // The start page shown next becomes the current window.
  QVERIFY(Open(QStringLiteral("TFinanceCenterFm:0")));
  QCOMPARE(m_main->Panel->currentWidget(), Current());
  QVERIFY(!Current()->isHidden());
  m_book->CloseBook();
}

void TestMainCtrl::savedRowsParse_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("objectID");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("page");
  QTest::newRow("with a page") << "TCASHREGISTERFM|1" << 7 << "TCASHREGISTERFM" << 1;
  QTest::newRow("no page") << "TACCOUNTMANAGERFM" << 0 << "TACCOUNTMANAGERFM" << 0;
  QTest::newRow("negative id: page 1") << "TNAVIGATEFM" << -5 << "TNAVIGATEFM" << 1;
  // Text after the bar that is no number counts as page 0 and does not spoil the name.
  QTest::newRow("page is no number") << "TCASHREGISTERFM|x" << 2 << "TCASHREGISTERFM" << 0;
  QTest::newRow("empty page") << "TCASHREGISTERFM|" << 2 << "TCASHREGISTERFM" << 0;
}

void TestMainCtrl::savedRowsParse()
{
  QFETCH(QString, text);
  QFETCH(int, objectID);
  QFETCH(QString, name);
  QFETCH(int, page);
  QString gotName;
  // No row expects -9, so a page left unwritten shows up, also where the right answer is 0.
  int gotPage = -9;
  ParseSavedWindow(text, objectID, gotName, gotPage);
  QCOMPARE(gotName, name);
  QCOMPARE(gotPage, page);
}

void TestMainCtrl::failedSaveIsReported()
{
  StartBook();
  const QString path = NewBook(QStringLiteral("满.kv4"));
  // This row stands for the list kept from an earlier closing.
  ExecOnBook(path, QStringLiteral("insert into TbHistory (ClassName, InnerNumber) values ('TACCOUNTMANAGERFM', 0)"));
  // The trigger lets register 1 be written and fails on register 2, so the save breaks off halfway
  // and not at its first row.
  ExecOnBook(path, QStringLiteral("create trigger NoMore before insert on TbHistory when new.InnerNumber = 2 "
                                  "begin select raise(abort, 'full'); end"));
  QCOMPARE(m_book->OpenBook(path, QString()), 0);
  Open(QStringLiteral("TCashRegisterFm:1"));
  Open(QStringLiteral("TCashRegisterFm:2"));
  QVERIFY(!m_ctrl->Cache()->SaveWindows(*m_book));
  QCOMPARE(m_ctrl->Cache()->Count(), 0);  // the book closes all the same
  THistoryList saved;
  // The old row is back and register 1 is absent, so clearing the table and writing the new rows
  // must succeed or be undone together.
  QCOMPARE(m_book->LoadHistory(saved), 1);  // the list of the last closing is kept whole
  QCOMPARE(saved.first().first, QStringLiteral("TACCOUNTMANAGERFM"));
  m_book->CloseBook();
}

// The windows are widgets, so the tests need a QApplication and not just a core or GUI
// application.
int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  return KvTest::RunTests<QApplication, TestMainCtrl>(argc, argv);
}

#include "tst_mainctrl.moc"
