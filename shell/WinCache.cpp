/*
 * Keeps the open windows in one list and the visited pages in another, and works on both through
 * the main controller. THistory closes through CloseRecordWindow, and its bulk loops count on the
 * record or its window being gone afterwards, so they run from the end or stay on the same index.
 * THistoryObject changes its list or position and then calls NormalizeHistory, which repairs
 * Current, merges equal neighbours and reports to the buttons. SaveWindows writes the rows that
 * ReopenWindows later reads back.
 */
#include "WinCache.h"

#include "Book.h"
#include "ChildForm.h"
#include "MainCtrl.h"
#include "BusinessUT.h"
#include "WindowClasses.h"

#include <cstdlib>
#include <limits>

// ---- THistory ---------------------------------------------------------------------------

THistory::THistory(TMainCtrl &ctrl) : m_ctrl(ctrl) {}

// The controller must still be usable here if records remain, because closing them calls back into
// it.
THistory::~THistory()
{
  if (!m_items.isEmpty())
    CloseAllWindows();
}

void THistory::AddWindow(const QString &className, int objectID, TChildForm *window)
{
  THistoryItem item;
  item.Key = className.toUpper();
  item.ObjectID = objectID;
  item.Window = window;
  if (window) {
    item.ClassIndex = window->ClassIndex;
    item.Pinned = window->Pinned;
  }
  m_items.append(item);
  Position = int(m_items.size()) - 1;
}

// Touching shifts the later records: with A, B, C a touch of A gives B, C, A and the answer 2, so
// positions taken earlier no longer fit. Position itself is not changed.
int THistory::FindWindow(const QString &className, int objectID, bool anyObject, bool touch)
{
  const QString key = className.toUpper();
  for (int i = 0; i < m_items.size(); ++i) {
    if (m_items[i].Key != key || (!anyObject && m_items[i].ObjectID != objectID))
      continue;
    if (!touch)
      return i;
    m_items.append(m_items.takeAt(i));
    return int(m_items.size()) - 1;
  }
  return -1;
}

TChildForm *THistory::WindowAt(int position) const
{
  const THistoryItem *item = ItemAt(position);
  return item ? item->Window.data() : nullptr;
}

void THistory::SetWindowAt(int position, TChildForm *window)
{
  if (position < 0 || position >= m_items.size())
    return;
  THistoryItem &item = m_items[position];
  item.Window = window;
  if (window) {
    item.ClassIndex = window->ClassIndex;
    item.Pinned = window->Pinned;
  }
}

void THistory::EntryAt(int position, QString &className, int &objectID) const
{
  const THistoryItem *item = ItemAt(position);
  className = item ? item->Key : QString();
  objectID = item ? item->ObjectID : -1;
}

const THistoryItem *THistory::ItemAt(int position) const
{
  return position >= 0 && position < m_items.size() ? &m_items[position] : nullptr;
}

void THistory::RemoveAt(int position, bool adjustPosition)
{
  if (position < 0 || position >= m_items.size())
    return;
  m_items.removeAt(position);
  // Of three records, dropping 1 leaves Position at 1, the former third; dropping 2 moves it to 1,
  // the new last; dropping a sole record gives -1.
  if (adjustPosition)
    Position = position < m_items.size() ? position : position - 1;
  else if (Position >= m_items.size())
    Position = int(m_items.size()) - 1;  // never beyond the list
}

// False may mean no record or a record whose window was already gone; an empty className tells the
// first case.
bool THistory::RemoveWindow(int classIndex, int objectID, QString &className, bool anyObject, bool adjustPosition)
{
  className.clear();
  for (int i = 0; i < m_items.size(); ++i) {
    if (m_items[i].ClassIndex != classIndex || (!anyObject && m_items[i].ObjectID != objectID))
      continue;
    className = m_items[i].Key;
    const bool hadWindow = !m_items[i].Window.isNull();
    RemoveAt(i, adjustPosition);
    return hadWindow;
  }
  return false;
}

int THistory::UnpinnedCount() const
{
  int n = 0;
  for (const THistoryItem &item : m_items)
    if (item.Window && !item.Pinned)
      ++n;
  return n;
}

// Works on a copy, since CloseChild may drop the record and a reference into the list would
// dangle.
void THistory::CloseRecordWindow(int position)
{
  const THistoryItem item = m_items[position];
  m_ctrl.CloseChild(item.ClassIndex, item.ObjectID, false);
  m_ctrl.FreeWindow(item.Window);
}

bool THistory::CloseOldestWindow()
{
  for (int i = 0; i < m_items.size(); ++i)
    if (m_items[i].Window && !m_items[i].Pinned) {
      CloseRecordWindow(i);
      return true;
    }
  return false;
}

void THistory::CloseGroupWindows(int group)
{
  for (int i = int(m_items.size()) - 1; i >= 0; --i) {
    // Closing one window may take several records away, so the index is checked again.
    if (i >= m_items.size() || !m_items[i].Window)
      continue;
    int g = 0, index = 0;
    if (!m_ctrl.ClassRegistry.Lookup(m_items[i].Key, m_items[i].ObjectID, g, index))
      continue;
    if (g == group || index == group)
      CloseRecordWindow(i);
  }
}

bool THistory::CloseUnpinnedWindows(bool goToCenter)
{
  TChildForm *current = m_ctrl.Current;
  if (!current)
    return false;
  // A pinned current window is not asked, as this call will not close it.
  if (!current->Pinned && !current->GetCanClose())
    return false;
  if (goToCenter) {
    while (m_ctrl.Current && !m_ctrl.Current->Pinned)
      if (!m_ctrl.GoBack()) {
        m_ctrl.ShowChild(QString::fromLatin1(WindowClass::FinanceCenter), 0, false, 0);
        break;
      }
  }
  for (int i = 0; i < m_items.size();) {
    if (m_items[i].Window && !m_items[i].Pinned)
      CloseRecordWindow(i);  // drops record i
    else
      ++i;
  }
  if (goToCenter && m_ctrl.Current)
    m_ctrl.Current->update();
  return true;
}

bool THistory::CloseAllWindows()
{
  // With no current window there is nothing to ask; everything is closed.
  if (m_ctrl.Current && !CloseUnpinnedWindows(false))
    return false;
  // CloseUnpinnedWindows refuses without a current window, so that case has its own pass.
  if (!m_ctrl.Current) {
    for (int i = 0; i < m_items.size();) {
      if (m_items[i].Window && !m_items[i].Pinned)
        CloseRecordWindow(i);
      else
        ++i;
    }
  }
  // The history entries of the first record survive, so that the center page
  // the user stood on stays in the back and forward list across a book change.
  for (int i = int(m_items.size()) - 1; i >= 0; --i) {
    if (i >= m_items.size())
      continue;
    const THistoryItem item = m_items[i];
    if (i > 0)
      m_ctrl.CloseChild(item.ClassIndex, item.ObjectID, false);
    m_ctrl.FreeWindow(item.Window);
  }
  m_ctrl.Current = nullptr;
  Clear();
  return true;
}

// Page 0 is left out: key "ABC" on page 3 gives "ABC|3", on page 0 just "ABC".
QString SavedWindowText(const THistoryItem &item)
{
  TChildForm *w = item.Window;
  if (w && (w->RememberPage || w->Persistent)) {
    const int page = w->GetPage();
    if (page > 0)
      return item.Key + QLatin1Char('|') + QString::number(page);
  }
  return item.Key;
}

// Without a bar the sign of the id carries the page: "ABC" with id 5 gives page 0, with id -5 page
// 1. A page that is not a number, as in "ABC|x", becomes 0.
void ParseSavedWindow(const QString &text, int objectID, QString &className, int &page)
{
  const int bar = int(text.indexOf(QLatin1Char('|')));
  if (bar >= 0) {
    className = text.left(bar);
    bool ok = false;
    page = text.mid(bar + 1).toInt(&ok);
    if (!ok)
      page = 0;
  } else {
    className = text;
    page = objectID >= 0 ? 0 : 1;
  }
}

bool THistory::SaveWindows(TBook &book)
{
  THistoryList list;
  // Collected before closing, because the text asks the live window for its page and
  // CloseAllWindows empties the list.
  for (const THistoryItem &item : std::as_const(m_items))
    if (!item.Pinned)
      list.append({SavedWindowText(item), item.ObjectID});
  const bool saved = book.SaveHistory(list);
  CloseAllWindows();
  return saved;
}

int THistory::ReopenWindows(TBook &book)
{
  THistoryList list;
  book.LoadHistory(list);
  int opened = 0;
  for (const auto &[text, id] : std::as_const(list)) {
    QString className;
    int page = 0;
    ParseSavedWindow(text, id, className, page);
    // An id at the type's limit has no absolute value: such a row opens nothing.
    if (id == std::numeric_limits<int>::min())
      continue;
    // The sign has served its purpose in ParseSavedWindow, so a row with id -5 opens the window
    // for object 5.
    if (m_ctrl.ShowChild(className, std::abs(id), true, page))
      ++opened;
  }
  return opened;
}

void THistory::Clear()
{
  m_items.clear();
  Position = -1;
}

// ---- THistoryObject ----------------------------------------------------------------------

bool THistoryRec::operator==(const THistoryRec &other) const
{
  return ObjectID == other.ObjectID && ClassName.compare(other.ClassName, Qt::CaseInsensitive) == 0;
}

THistoryObject::THistoryObject(TMainCtrl &ctrl) : m_ctrl(ctrl) {}

// A new visit cuts the forward part: with A, B, C and Current 0, pushing D gives A, D and Current
// 1. Pushing the page already shown adds a twin that NormalizeHistory removes again.
void THistoryObject::PushHistory(const QString &className, int objectID)
{
  if (Current >= 0 && Current < m_items.size() - 1)
    m_items.erase(m_items.begin() + Current + 1, m_items.end());
  m_items.append({className, objectID});
  ++Current;
  NormalizeHistory();
}

bool THistoryObject::MoveTo(int position)
{
  Current = position;
  NormalizeHistory();
  // Reads Current and not position, because merging neighbours may have lowered it.
  m_ctrl.ShowChild(NameAt(Current), ObjectAt(Current), true, -1);
  if (TChildForm *w = m_ctrl.Current)
    if (w->Persistent || w->DataStamp < DataVersion())
      w->RefreshData();
  m_ctrl.RevealCurrent();
  m_ctrl.UpdateMainTitle();
  return true;
}

bool THistoryObject::HistoryBack()
{
  if (m_ctrl.Current && SendKvMessage(m_ctrl.Current, KvMsg::CanLeave) < 0)
    return false;
  if (Current <= 0)
    return false;
  return MoveTo(Current - 1);
}

bool THistoryObject::HistoryForward()
{
  if (m_ctrl.Current && SendKvMessage(m_ctrl.Current, KvMsg::CanLeave) < 0)
    return false;
  // Also refuses on an empty list, where Current is -1 and the size minus one is -1 too.
  if (Current >= m_items.size() - 1)
    return false;
  return MoveTo(Current + 1);
}

void THistoryObject::HistoryGoTo(int position)
{
  if (m_ctrl.Current && SendKvMessage(m_ctrl.Current, KvMsg::CanLeave) < 0)
    return;
  if (position < 0 || position >= m_items.size())
    return;
  MoveTo(position);
}

// Each entry dropped at or before Current lowers it: from A, B, A, C with Current 3, removing A
// leaves B, C and Current 1, still on C.
void THistoryObject::RemoveHistoryEntries(const QString &className, int objectID, bool anyObject)
{
  for (int i = int(m_items.size()) - 1; i >= 0; --i) {
    if (m_items[i].ClassName.compare(className, Qt::CaseInsensitive) != 0 || (!anyObject && m_items[i].ObjectID != objectID))
      continue;
    m_items.removeAt(i);
    if (i <= Current)
      --Current;
  }
  NormalizeHistory();
}

// Keeps the first position entries and stands on the last; 0 or less empties the list, and a
// position past the end is pulled back by NormalizeHistory.
void THistoryObject::TruncateFrom(int position)
{
  if (position < 0)
    position = 0;
  if (position < m_items.size())
    m_items.erase(m_items.begin() + position, m_items.end());
  Current = position - 1;
  NormalizeHistory();
}

QString THistoryObject::NameAt(int position) const
{
  return position >= 0 && position < m_items.size() ? m_items[position].ClassName : QString();
}

int THistoryObject::ObjectAt(int position) const
{
  return position >= 0 && position < m_items.size() ? m_items[position].ObjectID : 0;
}

// Merges only around Current: A, B, B, C with Current 2 becomes A, B, C with Current 1, while
// equal neighbours elsewhere stay. The buttons are told on each call, even when nothing changed.
void THistoryObject::NormalizeHistory()
{
  if (Current < 0 && !m_items.isEmpty())
    Current = 0;
  if (Current >= m_items.size())
    Current = int(m_items.size()) - 1;
  while (Current > 0 && m_items[Current - 1] == m_items[Current]) {
    m_items.removeAt(Current);
    --Current;
  }
  while (Current >= 0 && Current + 1 < m_items.size() && m_items[Current + 1] == m_items[Current])
    m_items.removeAt(Current + 1);
  if (Buttons)
    Buttons(Current > 0, Current >= 0 && Current < m_items.size() - 1);
}
