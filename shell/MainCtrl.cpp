/*
 * Keeps one child window current in the main window's client panel and reuses windows from a
 * cache. A request goes through ShowChild, which checks that the window can be made, asks the
 * current one whether it may be left, makes room in the cache, finds or creates the window,
 * refreshes stale data, records the visit in the back and forward list and docks the result.
 * Closing a window, a choice in the navigation bar and removing the investing center lead back
 * into ShowChild. These paths share Current, the cache, the visit list and Busy, which rejects a
 * second opening while a refresh runs.
 */
#include "MainCtrl.h"

#include "Book.h"
#include "BusinessUT.h"
#include "WindowClasses.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStackedLayout>
#include <QStackedWidget>
#include <cstdlib>

namespace {
const QString FinanceCenter = QString::fromLatin1(WindowClass::FinanceCenter);
const QString NavigateFm = QString::fromLatin1(WindowClass::Navigate);
const QString AppTitle = QStringLiteral("澜衡dare");

bool SameName(const QString &a, const QString &b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Pages of which one instance serves the whole run: CreateChildWindow makes them once, marks them
// Persistent and hands out the same window again, and FreeWindow leaves them alone.
bool IsSingletonPage(const QString &className)
{
  return SameName(className, NavigateFm) || SameName(className, QLatin1String(WindowClass::KnowledgeBase))
         || SameName(className, QLatin1String(WindowClass::GuideMap));
}

// Busy with the hourglass while a window refreshes; both are restored also when the
// refresh raises.
class TBusyScope {
public:
  explicit TBusyScope(bool &busy) : m_busy(busy)
  {
    m_busy = true;
    // Without a GUI application object there is no cursor to override, so the cursor calls are
    // skipped; the flag works either way.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TBusyScope()
  {
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
      QGuiApplication::restoreOverrideCursor();
    // Sets false rather than an earlier value, which suffices because ShowChild returns before
    // making a scope when Busy is already set.
    m_busy = false;
  }
  // Override cursors form a stack, so the destructor of a copy would pop one cursor too many.
  TBusyScope(const TBusyScope &) = delete;
  TBusyScope &operator=(const TBusyScope &) = delete;

private:
  bool &m_busy;
};
}

bool IsCenterClassName(const QString &className)
{
  // The match must start at position 1 or later: a name that is just "CenterFm" gives 0 and does
  // not count. ShowChild exempts these pages from making room in the cache.
  return className.toUpper().indexOf(QLatin1String("CENTERFM")) >= 1;
}

// ---- the class registry ----------------------------------------------------------------

void TChildClassRegistry::RegisterChildClasses()
{
  // Emptied first, so that a repeated call does not register the classes twice.
  m_classes.clear();
  for (const TWindowClass &w : WindowClasses::All())
    Add(QString::fromLatin1(w.Name), w.Number);
}

void TChildClassRegistry::Add(const QString &className, int number)
{
  m_classes.append({className, number});
}

// Takes the first entry whose name matches regardless of case. For an unregistered name both
// outputs become 0, a group that no registered class gets.
bool TChildClassRegistry::Lookup(const QString &className, int objectID, int &group, int &index) const
{
  for (const auto &[name, number] : m_classes) {
    if (!SameName(name, className))
      continue;
    // A number such as 5002 gives group 5 and index 2; a center number such as 3 gives 0, which is
    // turned into -1, and index 3.
    group = number / 1000;
    if (group < 1)
      group = -1;
    index = number % 1000;
    // The planning-pages window shows the four planning models under the planning group.
    if (SameName(className, NavigateFm) && objectID >= 1 && objectID <= 4)
      group = 5;
    return true;
  }
  group = 0;
  index = 0;
  return false;
}

QString TChildClassRegistry::RegisteredName(const QString &className) const
{
  for (const auto &entry : m_classes)
    if (SameName(entry.first, className))
      return entry.first;
  return className;
}

// The group is ignored, so 2 and 5002 both answer to index 2, and the one registered first wins.
// An empty string means no match.
QString TChildClassRegistry::NameOfIndex(int index) const
{
  for (const auto &[name, number] : m_classes)
    if (number % 1000 == index)
      return name;
  return QString();
}

// ---- the controller --------------------------------------------------------------------

TMainCtrl::TMainCtrl(QObject *mainWindowHandle, TViewBar *viewBar, QWidget *clientPanel, TMainWindowPort *port)
  : MainWindowHandle(mainWindowHandle), ClientPanel(clientPanel), ViewBar(viewBar), Port(port),
    m_cache(std::make_unique<THistory>(*this)), m_navigation(std::make_unique<THistoryObject>(*this))
{
  // Hooked up only with a port, so the lambda can use Port unchecked.
  if (Port)
    m_navigation->Buttons = [this](bool back, bool forward) { Port->SetHistoryButtons(back, forward); };
  m_navigation->NormalizeHistory();
  ClassRegistry.RegisterChildClasses();
  SetChildHelpHandler([this](const QString &topic) { ShowHelp(topic); });
  // Print-state changes of windows in the background are ignored, since the port's print switch
  // reflects the current window alone.
  SetChildPrintStateHandler([this](TChildForm *window) {
    if (window == Current)
      UpdateCanPrint();
  });
}

TMainCtrl::~TMainCtrl()
{
  // Both handlers capture this controller, so they are removed before the windows are closed and
  // could still call them.
  SetChildHelpHandler(nullptr);
  SetChildPrintStateHandler(nullptr);
  if (ViewBar)
    ViewBar->FreeBarNodes();
  if (m_cache->Count() > 0)
    m_cache->CloseAllWindows();
  m_cache.reset();
  // The persistent pages are deleted here because FreeWindow skips them. The guarded pointers are
  // null for pages already destroyed, for instance along with the client panel, and deleting null
  // does nothing.
  for (const QPointer<TChildForm> &page : std::as_const(m_singletons))
    delete page.data();
}

// Fills group and index even when it returns null for lookupOnly. Otherwise null means that the
// class is unregistered, has no factory, or that its factory returned null or raised a standard
// exception.
TChildForm *TMainCtrl::CreateChildWindow(const QString &className, int objectID, bool lookupOnly, int &group, int &index)
{
  if (!ClassRegistry.Lookup(className, objectID, group, index) || lookupOnly)
    return nullptr;
  // Upper case makes the key independent of how the caller spells the name; CanMake must build its
  // key the same way.
  const QString key = className.toUpper();
  // A singleton page that was destroyed meanwhile reads as null from its guarded pointer, and a
  // new one is then made and stored under the same key.
  if (IsSingletonPage(className))
    if (TChildForm *page = m_singletons.value(key))
      return page;
  const TChildFormFactory factory = ChildForms::Find(className);
  if (!factory)
    return nullptr;
  TChildForm *window = nullptr;
  try {
    window = factory();
  } catch (const std::exception &) {
    return nullptr;
  }
  if (!window)
    return nullptr;
  window->FinishCreate();
  if (IsSingletonPage(className)) {
    window->Persistent = true;
    m_singletons.insert(key, window);
  }
  return window;
}

// Answers without creating anything, so ShowChild can refuse before it disturbs the cache or the
// current window. Its conditions must stay in step with CreateChildWindow.
bool TMainCtrl::CanMake(const QString &className, int objectID) const
{
  int group = 0, index = 0;
  if (!ClassRegistry.Lookup(className, objectID, group, index))
    return false;
  return !m_singletons.value(className.toUpper()).isNull() || bool(ChildForms::Find(className));
}

// Gives a new window its theme and identity. A window that has no title after that is rejected and
// freed, and the caller must not use it when the result is false.
bool TMainCtrl::PrepareWindow(TChildForm *window, const QString &className, int objectID, int group, int index)
{
  // A pinned window is themed by its own index, others by their group.
  window->ApplyTheme(window->Pinned ? index : group);
  if (window->ClassName.isEmpty())
    window->ClassName = ClassRegistry.RegisteredName(className);
  window->ClassIndex = index;
  window->ObjectID = objectID;
  window->MainWindowHandle = MainWindowHandle;
  if (!window->GetTitle().isEmpty())
    return true;
  FreeWindow(window);
  return false;
}

// Deletion waits for the event loop, so the pointer stays valid for the rest of the running
// handler. Null and persistent windows are ignored, and Current never keeps pointing to a window
// freed here.
void TMainCtrl::FreeWindow(TChildForm *window)
{
  if (!window || window->Persistent)
    return;
  if (window == Current)
    Current = nullptr;
  window->hide();
  // The window may be the one whose handler is running now.
  window->deleteLater();
}

bool TMainCtrl::ShowChild(const QString &className, int objectID, bool silent, int page)
{
  // While Busy, a refresh is still running, and an opening triggered from inside it would change
  // Current and the cache under it.
  if (Busy || className.isEmpty() || objectID < 0)
    return false;
  // A window that cannot be made closes no other window and asks the current one nothing.
  if (!m_cache->WindowAt(m_cache->FindWindow(className, objectID, false, false)) && !CanMake(className, objectID))
    return false;
  // A negative answer from the current window keeps it open. The question comes before windows are
  // evicted, so a refusal leaves the cache as it was. Silent openings do not ask.
  if (!silent && Current && SendKvMessage(Current, KvMsg::CanLeave) < 0)
    return false;
  int pos = m_cache->FindWindow(className, objectID);
  if (!IsCenterClassName(className)) {
    // With 15 unpinned windows, a new one (pos < 0) first evicts the oldest, leaving 14 and then
    // 15 again; an entry already cached needs no room and evicts nothing unless there are more
    // than 15.
    while (m_cache->UnpinnedCount() > MaxCachedWindows || (m_cache->UnpinnedCount() == MaxCachedWindows && pos < 0)) {
      if (!m_cache->CloseOldestWindow())
        return false;
      // Closing a window can shift the positions or drop this very entry, so the old position must
      // not be reused.
      if (pos >= 0)
        pos = m_cache->FindWindow(className, objectID);
    }
  }

  TChildForm *window = pos >= 0 ? m_cache->WindowAt(pos) : nullptr;
  int group = 0, index = 0;
  if (!window) {
    window = CreateChildWindow(className, objectID, false, group, index);
    if (!window || !PrepareWindow(window, className, objectID, group, index))
      return false;
    // A cached entry may have lost its window; the new one then fills that entry instead of adding
    // a second one for the same class and object id.
    if (pos >= 0)
      m_cache->SetWindowAt(pos, window);
    else
      m_cache->AddWindow(className, objectID, window);
    if (ViewBar) {
      // A center page has group -1 and its header is added elsewhere, so it is just selected; a
      // line in a group is added, which also selects it.
      if (group > 0)
        ViewBar->AddBar(group, index, -1, window->GetTitle(), objectID, className);
      else
        ViewBar->SelectBar(className, objectID);
    }
  } else {
    if (ViewBar)
      ViewBar->SelectBar(className, objectID);
    if (SameName(className, NavigateFm))
      window->ObjectID = objectID;  // one planning-pages window serves every object id
  }

  Current = window;
  // A silent opening changes Current and docks the window, but neither refreshes it nor records
  // the visit or shows it; RevealCurrent can do the showing later.
  if (!silent) {
    TBusyScope busy(Busy);
    // Persistent pages are read again at each non-silent opening, others only when the book's data
    // is newer than their stamp. A deferred refresh is posted only if the window has a nonzero
    // stamp; with stamp 0 it is filled at once.
    if (window->Persistent || window->DataStamp < DataVersion()) {
      if (window->DeferredRefresh && window->DataStamp != 0)
        PostKvMessage(window, KvMsg::DeferredRefresh);
      else
        window->RefreshData();
    }
    UpdateCanPrint();
    UpdateMainTitle();
    m_navigation->PushHistory(className, std::abs(objectID));
  }
  Dock(window);
  if (!silent)
    RevealCurrent();
  // This comes after the visit was pushed, so AtStart already takes the new entry into account. At
  // the start of the list the pinned window's close button is hidden.
  if (window->Pinned)
    if (QWidget *close = window->findChild<QWidget *>(QStringLiteral("sbClose")))
      close->setVisible(!m_navigation->AtStart());
  window->SetPage(page);
  if (window->Persistent)
    window->PlaceCaptionButtons();
  if (!window->DeferredRefresh && Port)
    Port->ClearWheelHandlers();
  return true;
}

// Puts the window into the client panel without bringing it to the front. Calling it again for a
// window already in the stack adds nothing.
void TMainCtrl::Dock(TChildForm *window)
{
  if (!ClientPanel)
    return;
  if (auto *stack = qobject_cast<QStackedWidget *>(ClientPanel.data())) {
    if (stack->indexOf(window) < 0)
      stack->addWidget(window);
    return;
  }
  auto *layout = qobject_cast<QStackedLayout *>(ClientPanel->layout());
  // A stacked layout is created only for a panel with no layout at all; a layout of another kind
  // is kept and the window merely becomes the panel's child.
  if (!layout && !ClientPanel->layout())
    layout = new QStackedLayout(ClientPanel);
  if (!layout) {
    window->setParent(ClientPanel);  // the panel lays out its own children
    return;
  }
  if (layout->indexOf(window) < 0)
    layout->addWidget(window);
}

void TMainCtrl::RevealCurrent()
{
  TChildForm *window = Current;
  if (!window)
    return;
  Dock(window);
  if (ClientPanel) {
    if (auto *stack = qobject_cast<QStackedWidget *>(ClientPanel.data()))
      stack->setCurrentWidget(window);
    else if (auto *layout = qobject_cast<QStackedLayout *>(ClientPanel->layout()))
      layout->setCurrentWidget(window);
  }
  window->show();
  // A child of a hidden main window is not visible even after show(), and then takes no focus.
  if (window->isVisible())
    window->setFocus();
}

// True when a cached window was closed and, with showPrevious, the next one was shown as well. The
// bar line goes even if nothing is cached.
bool TMainCtrl::CloseChild(int classIndex, int objectID, bool showPrevious)
{
  if (ViewBar)
    ViewBar->RemoveBars(classIndex, objectID, false);
  const int before = m_cache->Count();
  TChildForm *window = nullptr;
  // The pointer is fetched before RemoveWindow, because afterwards the entry that holds it is
  // gone.
  for (int i = 0; i < before; ++i)
    if (const THistoryItem *item = m_cache->ItemAt(i); item->ClassIndex == classIndex && item->ObjectID == objectID) {
      window = item->Window;
      break;
    }
  QString className;
  const bool hadWindow = m_cache->RemoveWindow(classIndex, objectID, className, false, showPrevious);
  if (m_cache->Count() == before)
    return false;  // not cached
  m_navigation->RemoveHistoryEntries(className, objectID, false);
  // The closing window is no longer asked whether it may be left.
  if (window && window == Current)
    Current = nullptr;
  if (!hadWindow)
    return false;
  if (!showPrevious)
    return true;
  // No cached entry is left to return to, so the finance center opens instead.
  if (m_cache->Position < 0)
    return ShowChild(FinanceCenter, 0, false, 0);
  QString name;
  int id = 0;
  m_cache->EntryAt(m_cache->Position, name, id);
  return ShowChild(name, id, false, -1);
}

void TMainCtrl::ViewBarChange(const QString &className, int objectID, bool &refused)
{
  refused = !ShowChild(className, objectID, false, -1);
}

void TMainCtrl::RefreshCurrent()
{
  // Persistent pages are left out here; ShowChild reads them again whenever they are opened
  // non-silently.
  if (Current && !Current->Persistent) {
    Current->RefreshData();
    UpdateCanPrint();
  }
}

void TMainCtrl::RefreshCurrentIfStale()
{
  if (Current && Current->DataStamp < DataVersion()) {
    Current->RefreshData();
    UpdateCanPrint();
  }
}

void TMainCtrl::UpdateCanPrint()
{
  if (Port)
    Port->SetCanPrint(Current && Current->GetCanPrint());
}

void TMainCtrl::UpdateMainTitle(const QString &title)
{
  if (!Port)
    return;
  QString t = title;
  if (t.isEmpty() && Current)
    t = Current->GetTitle();
  // Without an open book the title is the program's name alone, whatever title was passed.
  if (!Book || !Book->IsOpen()) {
    Port->SetMainTitle(AppTitle);
    return;
  }
  const QFileInfo file(Book->FileName);
  const bool inDataFolder = SameName(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(QFileInfo(TBook::DataDir()).absoluteFilePath()));
  // A book in the data folder appears by its name without the last suffix ("home.2.dat" as
  // "home.2"), others by the full stored file name. All three values go into one arg call, so a
  // "%3" inside a file name is not taken for a placeholder.
  Port->SetMainTitle(QStringLiteral("%1 - %2 - [%3]").arg(AppTitle, inDataFolder ? file.completeBaseName() : Book->FileName, t));
}

bool TMainCtrl::GoBack()
{
  const bool moved = m_navigation->HistoryBack();
  UpdateCanPrint();
  return moved;
}

bool TMainCtrl::GoForward()
{
  const bool moved = m_navigation->HistoryForward();
  UpdateCanPrint();
  return moved;
}

void TMainCtrl::GoToHistory(int position)
{
  m_navigation->HistoryGoTo(position);
  UpdateCanPrint();
}

QList<QPair<QString, int>> TMainCtrl::HistoryList(int step)
{
  QList<QPair<QString, int>> list;
  // Walks away from the current entry: from position 5 with step -1 it tries 4, 3 and so on.
  // Entries without a cached window are skipped and do not count towards the 10; the stored
  // position is the one GoToHistory takes.
  for (int i = m_navigation->Current + step; i >= 0 && i < m_navigation->Count() && list.size() < 10; i += step) {
    // Looking a window up for the list does not make it recently used.
    const int pos = m_cache->FindWindow(m_navigation->NameAt(i), m_navigation->ObjectAt(i), false, false);
    if (TChildForm *w = m_cache->WindowAt(pos))
      list.append({w->GetTitle(), i});
  }
  return list;
}

QList<QPair<QString, int>> TMainCtrl::GetBackList()
{
  return HistoryList(-1);
}

QList<QPair<QString, int>> TMainCtrl::GetForwardList()
{
  return HistoryList(1);
}

// Kinds 1 to 4 share the cash register; a kind outside 1 to 13 gives an empty name.
QString TMainCtrl::RegisterFormOfAcctType(int kind)
{
  using namespace WindowClass;
  const char *name = nullptr;
  switch (kind) {
  case 1: case 2: case 3: case 4: name = CashRegister; break;
  case 5: name = FixedAcctRegister; break;
  case 6: name = DebtRegister; break;
  case 7: name = AssetRegister; break;
  case 8: name = SecurityRegister; break;
  case 9: name = NMarketDebtRegister; break;
  case 10: name = OpenFundsRegister; break;
  case 11: name = PracRegister; break;
  case 12: name = ExchangeRegister; break;
  case 13: name = InsureRegister; break;
  default: return QString();
  }
  return QString::fromLatin1(name);
}

void TMainCtrl::CloseAccountWindow(int acctID, int kind)
{
  const QString name = RegisterFormOfAcctType(kind);
  const int pos = m_cache->FindWindow(name, acctID, false, false);
  TChildForm *window = m_cache->WindowAt(pos);
  if (!window)
    return;
  // The window was looked up first, since CloseChild removes its cache entry; no other window is
  // opened in its place.
  CloseChild(window->ClassIndex, acctID, false);
  FreeWindow(window);
}

void TMainCtrl::RenameAccountWindow(int acctID, int kind, const QString &title)
{
  const QString name = RegisterFormOfAcctType(kind);
  const int pos = m_cache->FindWindow(name, acctID, false, false);
  TChildForm *window = m_cache->WindowAt(pos);
  if (!window)
    return;
  // The two blanks repeat the indentation that AddBar gives a line inside a group, which
  // SetBarText does not promise to add.
  if (ViewBar)
    ViewBar->SetBarText(window->ClassIndex, acctID, QStringLiteral("  ") + title);
  if (window == Current)
    UpdateMainTitle(title);
}

void TMainCtrl::AddCenterEntries()
{
  if (!ViewBar)
    return;
  struct TCenterEntry {
    const char *caption, *className;
  };
  static const TCenterEntry centers[] = {
      {"财务首页", WindowClass::FinanceCenter},   {"快乐理财游", WindowClass::GuideMap},
      {"投资中心", WindowClass::InvestingCenter}, {"理财筹划", WindowClass::PlanningCenter},
      {"统计分析", WindowClass::ReportsCenter},   {"联网数据", WindowClass::OnLineCenter}};
  for (const TCenterEntry &c : centers)
    if (const TWindowClass *w = WindowClasses::Find(QString::fromLatin1(c.className)))
      ViewBar->AddBar(-1, w->Number, 0, QString::fromUtf8(c.caption), 0, QString::fromLatin1(w->Name));
}

void TMainCtrl::AddInvestingCenter()
{
  if (!ViewBar || ViewBar->FindBar(3, 0, true) >= 0)
    return;
  // Group -1 with after 1 places the header behind the last line of group 1. AddBar selects the
  // new line, so the selection is then set back to the current window.
  ViewBar->AddBar(-1, 3, 1, QStringLiteral("投资中心"), 0, QString::fromLatin1(WindowClass::InvestingCenter));
  if (Current)
    ViewBar->SelectBar(Current->ClassName, Current->ObjectID);
}

void TMainCtrl::RemoveInvestingCenter()
{
  // The finance center is opened before the investing windows are closed, so that the client panel
  // has another page to show.
  if (Current && SameName(Current->ClassName, QLatin1String(WindowClass::InvestingCenter)))
    ShowChild(FinanceCenter, 0, false, 0);
  m_cache->CloseGroupWindows(3);
  if (ViewBar)
    ViewBar->RemoveBars(3, 0, true);
}

void TMainCtrl::ShowHelp(const QString &topic)
{
  if (Help)
    Help(topic);
}
