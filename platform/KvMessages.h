#pragma once
// The program's own window messages inside the process. Each is a QEvent type with
// the message's number; a posted message goes through the event queue
// (PostKvMessage), a sent one is delivered at once and answers a value (SendKvMessage).

#include <QCoreApplication>
#include <QEvent>

namespace KvMsg {
constexpr int Restore = 0x1400;          // a second instance asks the main window to come forward
constexpr int OpenBook = 0x1401;         // open a book (both values 0: the open-book dialog)
constexpr int ChildClosed = 0x1402;      // a child window closed: wParam class index, lParam object id
constexpr int ImportStep = 0x1404;       // progress: one more step
constexpr int ImportTotal = 0x1405;      // progress: new total
constexpr int CanLeave = 0x1406;         // may the current window be left (a negative answer vetoes)
constexpr int DeferredRefresh = 0x1409;  // refresh when convenient
constexpr int CanClose = 0x1410;         // may the window close (1 means no)
constexpr int RefreshData = 0x1411;      // refresh now (wParam RefreshIfStale: unless refreshed since)
constexpr qintptr RefreshIfStale = 1;    // RefreshData's wParam: only when the data changed since the last refresh
constexpr int WhichBook = 0x1412;        // which book is open here
constexpr int RebuildAcctNav = 0x1413;   // rebuild the account navigation page
constexpr int InstallTheme = 0x1414;     // install and apply a theme package
constexpr int NewsArrived = 0x1415;      // news arrived
constexpr int HotKey = 0x0312;           // a key the main window relays: lParam its character code
}

class TKvMessage : public QEvent {
public:
  TKvMessage(int msg, qintptr wParam = 0, qintptr lParam = 0)
    : QEvent(QEvent::Type(msg)), WParam(wParam), LParam(lParam)
  {
  }
  int Msg() const { return int(type()); }
  qintptr WParam;
  qintptr LParam;
  qintptr Result = 0;  // the receiver's answer to a sent message; 0 when nobody answers
};

// Delivers msg to receiver now and answers its result (0 when receiver is none or
// does not handle it).
inline qintptr SendKvMessage(QObject *receiver, int msg, qintptr wParam = 0, qintptr lParam = 0)
{
  if (!receiver)
    return 0;
  TKvMessage m(msg, wParam, lParam);
  QCoreApplication::sendEvent(receiver, &m);
  return m.Result;
}

// Queues msg for receiver; it runs when the event loop comes to it.
inline void PostKvMessage(QObject *receiver, int msg, qintptr wParam = 0, qintptr lParam = 0)
{
  if (receiver)
    QCoreApplication::postEvent(receiver, new TKvMessage(msg, wParam, lParam));
}

// The message that event carries, or none when it is not one of the program's.
inline TKvMessage *AsKvMessage(QEvent *event)
{
  return dynamic_cast<TKvMessage *>(event);
}
