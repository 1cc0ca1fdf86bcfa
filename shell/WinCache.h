#pragma once
// The window cache and the back and forward list of the main controller.
//
// THistory holds every open child window in least-recently-used order (the most
// recently used last), closes windows in bulk or the oldest one when the controller's
// limit is reached, and saves the open windows into the book at closing and reopens
// them at opening. THistoryObject is the sequence of (class name, object id) pairs the
// user visited, with the position of the one shown. Both reach back into the
// controller that owns them.

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

class TBook;
class TChildForm;
class TMainCtrl;

struct THistoryItem {
  QString Key;  // the class name in upper case
  int ObjectID = 0;
  int ClassIndex = 0;
  QPointer<TChildForm> Window;
  bool Pinned = false;  // the window's flag when it was added
};

class THistory {
public:
  explicit THistory(TMainCtrl &ctrl);
  ~THistory();
  THistory(const THistory &) = delete;
  THistory &operator=(const THistory &) = delete;

  // Appends a record for window; Position becomes its index.
  void AddWindow(const QString &className, int objectID, TChildForm *window);
  // The record of className (any case) and objectID (or any id), moved to the end
  // as the most recently used when touch is set; its position, or -1.
  int FindWindow(const QString &className, int objectID, bool anyObject = false, bool touch = true);
  TChildForm *WindowAt(int position) const;
  void SetWindowAt(int position, TChildForm *window);
  // The key and object id; an empty name and -1 out of range.
  void EntryAt(int position, QString &className, int &objectID) const;
  const THistoryItem *ItemAt(int position) const;
  // Drops the record (its window is not freed). With adjustPosition, Position
  // designates the record that followed it, or the new last one.
  void RemoveAt(int position, bool adjustPosition);
  // The first record of classIndex and objectID (or any id): its key in className
  // (empty when there is none), and the record dropped. Answers whether it had a window.
  bool RemoveWindow(int classIndex, int objectID, QString &className, bool anyObject, bool adjustPosition);
  int Count() const { return int(m_items.size()); }
  // Records whose window exists and is not pinned (persistent windows count).
  int UnpinnedCount() const;
  // Closes the least recently used unpinned window; false when there is none.
  bool CloseOldestWindow();
  // Closes every window whose class has this group or this index, the last first.
  void CloseGroupWindows(int group);
  // Closes every unpinned window, unless the current window refuses to close; with
  // goToCenter the user is first taken back to a center page.
  bool CloseUnpinnedWindows(bool goToCenter);
  // Closes every window (the current window may refuse); the cache is empty after it.
  bool CloseAllWindows();
  // Replaces the book's saved windows by the open unpinned ones, then closes every
  // window. False when the list could not be written (the windows are closed still,
  // as the book is closing).
  bool SaveWindows(TBook &book);
  // Opens the windows saved in the book, silently; those that cannot open are skipped.
  // Answers how many opened.
  int ReopenWindows(TBook &book);
  void Clear();

  int Position = -1;  // the record shown after the current window closes

private:
  void CloseRecordWindow(int position);
  TMainCtrl &m_ctrl;
  QList<THistoryItem> m_items;
};

// The text a window is saved under: its key, and "|<page>" when a page is kept.
QString SavedWindowText(const THistoryItem &item);
// The class name and page of a saved row.
void ParseSavedWindow(const QString &text, int objectID, QString &className, int &page);

struct THistoryRec {
  QString ClassName;
  int ObjectID = 0;
  bool operator==(const THistoryRec &other) const;
};

class THistoryObject {
public:
  explicit THistoryObject(TMainCtrl &ctrl);

  void PushHistory(const QString &className, int objectID);
  bool HistoryBack();
  bool HistoryForward();
  void HistoryGoTo(int position);
  void RemoveHistoryEntries(const QString &className, int objectID, bool anyObject);
  void TruncateFrom(int position);
  QString NameAt(int position) const;
  int ObjectAt(int position) const;
  int Count() const { return int(m_items.size()); }
  bool AtStart() const { return Current == 0; }
  void NormalizeHistory();

  int Current = -1;
  // Told whether going back and forward is possible (the main window's two buttons).
  std::function<void(bool back, bool forward)> Buttons;

private:
  bool MoveTo(int position);
  TMainCtrl &m_ctrl;
  QList<THistoryRec> m_items;
};
