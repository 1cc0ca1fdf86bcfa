#pragma once
// Stand-ins for what the main controller meets in the program: child windows that
// count what is done to them, a navigation bar and a main window that record what
// they are told.

#include "ChildForm.h"
#include "MainCtrl.h"

#include <QBoxLayout>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QStackedWidget>
#include <QToolButton>
#include <QString>
#include <map>
#include <stdexcept>

// A child window whose answers a test sets through its class's settings.
struct TFakeClass {
  bool pinned = false, persistent = false, remember = false, deferred = false;
  QString title = QStringLiteral("窗口");   // "%1" is replaced by the object id
  QList<int> emptyTitleIds;              // ids for which the title is empty
  bool throws = false;                   // construction raises
  int leaveAnswer = 0;                   // answer to 0x1406
  int closeAnswer = 0;                   // answer to 0x1410
  bool refreshThrows = false;            // RefreshData raises
  bool canPrint = false;
};

class TFakeForm : public TChildForm {
public:
  explicit TFakeForm(const TFakeClass &cls) : m_cls(cls)
  {
    Pinned = cls.pinned;
    Persistent = cls.persistent;
    RememberPage = cls.remember;
    DeferredRefresh = cls.deferred;
    m_caption = new QLabel(PnlBorderTop);
    CaptionRow()->insertWidget(0, m_caption);
    m_body = new QLabel(pnlChildClientArea);
    m_body->setAlignment(Qt::AlignCenter);
    ClientLayout()->addWidget(m_body);
    ClientLayout()->addStretch(1);
    if (cls.pinned) {  // a center page's own close button
      auto *close = new QToolButton(pnlChildToolBar);
      close->setObjectName(QStringLiteral("sbClose"));
      ToolBarRow()->addWidget(close);
    }
  }
  bool GetCanPrint() override { return m_cls.canPrint; }
  QString GetTitle() override
  {
    if (m_cls.emptyTitleIds.contains(ObjectID))
      return QString();
    return QString(m_cls.title).replace(QStringLiteral("%1"), QString::number(ObjectID));
  }
  void RefreshData() override
  {
    if (m_cls.refreshThrows)
      throw std::runtime_error("the data cannot be read");
    ++Refreshes;
    m_caption->setText(GetTitle());
    m_body->setText(QStringLiteral("%1 — 第 %2 次刷新").arg(GetTitle()).arg(Refreshes));
    TChildForm::RefreshData();
  }
  int GetPage() override { return PageNo; }
  void SetPage(int page) override
  {
    if (page >= 0 && page <= 2)
      PageNo = page;
  }

  int Refreshes = 0;
  int DeferredMessages = 0;
  QList<int> HotKeys;  // character codes relayed by the main window
  int PageNo = 0;
  QLabel *m_caption;
  QLabel *m_body;

protected:
  void KvMessage(TKvMessage &msg) override
  {
    switch (msg.Msg()) {
    case KvMsg::CanLeave: msg.Result = m_cls.leaveAnswer; break;
    case KvMsg::CanClose: msg.Result = m_cls.closeAnswer; break;
    case KvMsg::DeferredRefresh: ++DeferredMessages; break;
    case KvMsg::HotKey: HotKeys.append(int(msg.LParam)); break;
    default: TChildForm::KvMessage(msg);
    }
  }

private:
  const TFakeClass &m_cls;
};

// The classes a test can open, by name; the settings live as long as the registry.
class TFakeClasses {
public:
  TFakeClass &Add(const QString &name)
  {
    TFakeClass &cls = m_classes[name.toUpper()];
    ChildForms::Register(name, [&cls]() -> TChildForm * {
      if (cls.throws)
        throw std::runtime_error("no window");
      return new TFakeForm(cls);
    });
    return cls;
  }
  ~TFakeClasses() { ChildForms::Clear(); }

private:
  std::map<QString, TFakeClass> m_classes;  // references stay valid
};

struct TBarLine {
  int group, number;
  QString caption;
  int objectID;
  QString className;
};

class TFakeViewBar : public TViewBar {
public:
  void AddBar(int group, int number, int, const QString &caption, int objectID, const QString &className) override
  {
    Lines.append({group, number, caption, objectID, className});
    Selected = className + QLatin1Char('/') + QString::number(objectID);
  }
  void SelectBar(const QString &className, int objectID) override
  {
    Selected = className + QLatin1Char('/') + QString::number(objectID);
  }
  int FindBar(int number, int objectID, bool anyObject) override
  {
    for (int i = 0; i < Lines.size(); ++i)
      if (Lines[i].number == number && (anyObject || Lines[i].objectID == objectID))
        return i;
    return -1;
  }
  void RemoveBars(int number, int objectID, bool anyObject) override
  {
    for (int i = FindBar(number, objectID, anyObject); i >= 0; i = FindBar(number, objectID, anyObject))
      Lines.removeAt(i);
  }
  void SetBarText(int number, int objectID, const QString &text) override
  {
    const int i = FindBar(number, objectID, false);
    if (i >= 0)
      Lines[i].caption = text;
  }
  void FreeBarNodes() override { Lines.clear(); }

  QList<TBarLine> Lines;
  QString Selected;
};

// The main window: a client panel, and the pair of 0x1402 handed to the controller.
class TFakeMainWindow : public QWidget, public TMainWindowPort {
public:
  TFakeMainWindow() : Panel(new QStackedWidget(this)) {}
  void SetCanPrint(bool on) override { CanPrint = on; }
  void SetMainTitle(const QString &title) override { Title = title; }
  void SetHistoryButtons(bool back, bool forward) override
  {
    Back = back;
    Forward = forward;
  }

  QStackedWidget *Panel;
  TMainCtrl *Ctrl = nullptr;
  bool CanPrint = false, Back = false, Forward = false;
  QString Title;

protected:
  bool event(QEvent *e) override
  {
    if (TKvMessage *m = AsKvMessage(e); m && m->Msg() == KvMsg::ChildClosed && Ctrl) {
      Ctrl->CloseChild(int(m->WParam), int(m->LParam), true);
      return true;
    }
    return QWidget::event(e);
  }
};

// The main window, its view bar and the main controller over them, wired as the program
// wires them.
struct TFakeShell {
  TFakeMainWindow Main;
  TFakeViewBar Bar;
  TMainCtrl Ctrl{&Main, &Bar, Main.Panel, &Main};
  TFakeShell() { Main.Ctrl = &Ctrl; }
};

// Lets windows freed with deleteLater go.
inline void FlushDeletes()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
