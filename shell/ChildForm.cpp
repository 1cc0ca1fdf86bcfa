/*
 * Builds the frame shared by the docked windows and carries them from message to refresh to close.
 * Program messages enter through event and go to the virtual KvMessage; a refresh request ends in
 * RefreshData, which stamps the window with the current data version. closeEvent asks for
 * permission, reports to the main window and then hides the form. The factories and the two
 * handlers are process-wide state, so a class must be registered before Find can return its
 * factory.
 */
#include "ChildForm.h"

#include <QLabel>

#include "ColorScheme.h"
#include "GridView.h"
#include "Themes.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>

#include "BusinessUT.h"
#include "ChildFormTheme.h"
#include "ErrProcess.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct TFactoryEntry {
  QString name;  // as registered
  TChildFormFactory make;
};

// By upper-case name.
QHash<QString, TFactoryEntry> &Factories()
{
  // Created on the first call, so a registration made during static initialisation also finds a
  // constructed table.
  static QHash<QString, TFactoryEntry> factories;
  return factories;
}

std::function<void(const QString &)> &HelpHandler()
{
  static std::function<void(const QString &)> handler;
  return handler;
}

std::function<void(TChildForm *)> &PrintStateHandler()
{
  static std::function<void(TChildForm *)> handler;
  return handler;
}

QWidget *Panel(QWidget *parent, const char *name)
{
  auto *w = new QWidget(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// Caption buttons take no focus, so a click on help leaves the keyboard where it was in the
// content.
QToolButton *CaptionButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(hint);
  b->setFixedSize(23, 22);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}

TChildForm::TChildForm(QWidget *parent) : QWidget(parent)
{
  QFont f = font();
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
  f.setPointSize(9);
  setFont(f);

  // Caption row.
  PnlBorderTop = Panel(this, "PnlBorderTop");
  PnlBorderTop->setFixedHeight(32);
  QFont bold = f;
  bold.setBold(true);
  PnlBorderTop->setFont(bold);
  m_captionRow = new QHBoxLayout(PnlBorderTop);
  m_captionRow->setContentsMargins(8, 0, 4, 0);
  m_captionRow->setSpacing(15);
  sbHelp = CaptionButton(PnlBorderTop, "sbHelp", QStringLiteral("?"), QStringLiteral("帮助"));
  sbCloseChild = CaptionButton(PnlBorderTop, "sbCloseChild", QStringLiteral("×"), QStringLiteral("关闭子窗口"));
  // The window's title, for windows that put no caption of their own into the row.
  m_captionTitle = new QLabel(PnlBorderTop);
  m_captionTitle->setObjectName(QStringLiteral("lblChildTitle"));
  // GetTitle is pure virtual here and cannot be asked during construction, so the label stays
  // empty and hidden until UpdateCaptionTitle runs.
  m_captionTitle->hide();
  m_captionRow->addWidget(m_captionTitle);
  m_captionRow->addStretch(1);
  m_captionRow->addWidget(sbHelp);
  m_captionRow->addWidget(sbCloseChild);
  connect(sbCloseChild, &QToolButton::clicked, this, &TChildForm::close);
  connect(sbHelp, &QToolButton::clicked, this, &TChildForm::ShowWindowHelp);

  // Borders and client area.
  pnlBorderBottom = Panel(this, "pnlBorderBottom");
  pnlBorderBottom->setFixedHeight(3);
  pnlBorderLeft = Panel(this, "pnlBorderLeft");
  pnlBorderLeft->setFixedWidth(3);
  pnlBorderRight = Panel(this, "pnlBorderRight");
  pnlBorderRight->setFixedWidth(3);
  pnlChildClientArea = Panel(this, "pnlChildClientArea");
  pnlChildToolBar = Panel(pnlChildClientArea, "pnlChildToolBar");
  pnlChildToolBar->setFixedHeight(28);
  m_toolRow = new QHBoxLayout(pnlChildToolBar);
  m_toolRow->setContentsMargins(4, 2, 4, 2);
  // The stretch comes first, so buttons appended later line up at the right end in the order they
  // are added.
  m_toolRow->addStretch(1);
  auto *groove = new QFrame(pnlChildClientArea);
  groove->setFrameShape(QFrame::HLine);
  groove->setFrameShadow(QFrame::Sunken);
  auto *client = new QVBoxLayout(pnlChildClientArea);
  client->setContentsMargins(0, 0, 0, 0);
  client->setSpacing(0);
  client->addWidget(pnlChildToolBar);
  client->addWidget(groove);

  auto *middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  middle->addWidget(pnlBorderLeft);
  middle->addWidget(pnlChildClientArea, 1);
  middle->addWidget(pnlBorderRight);
  // Until a theme colours it, the frame takes the palette's darker shades.
  for (QWidget *border : {PnlBorderTop, pnlBorderBottom, pnlBorderLeft, pnlBorderRight}) {
    border->setAutoFillBackground(true);
    border->setBackgroundRole(border == PnlBorderTop ? QPalette::Midlight : QPalette::Mid);
  }

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(PnlBorderTop);
  outer->addLayout(middle, 1);
  outer->addWidget(pnlBorderBottom);
}

TChildForm::~TChildForm() = default;

// The cast relies on the QVBoxLayout the constructor installed; another layout type on this panel
// would break it. Widgets appended here land below the tool-bar strip and the groove.
QVBoxLayout *TChildForm::ClientLayout() const
{
  return static_cast<QVBoxLayout *>(pnlChildClientArea->layout());
}

// An unanswered message leaves 0, so the window may close unless its KvMessage sets the result to
// 1.
bool TChildForm::GetCanClose()
{
  return SendKvMessage(this, KvMsg::CanClose) != 1;
}

QToolButton *TChildForm::AddToolButton(const char *name, const QString &caption)
{
  auto *button = new QToolButton(pnlChildToolBar);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  m_toolRow->addWidget(button);
  return button;
}

// A window that is not visible only takes the stamp; showEvent brings its caption up to date.
void TChildForm::RefreshData()
{
  DataStamp = DataVersion();
  if (isVisible())
    UpdateCaptionTitle();
}

// Any label with text that is not hidden counts as the window's own caption and suppresses the
// standard one. TBrowserPage, for example, inserts its title label at position 0, so the loop
// stops there. Stretches and buttons fail the cast and are passed over.
void TChildForm::UpdateCaptionTitle()
{
  for (int i = 0; i < m_captionRow->count(); ++i) {
    const auto *label = qobject_cast<const QLabel *>(m_captionRow->itemAt(i)->widget());
    if (label && label != m_captionTitle && !label->isHidden() && !label->text().isEmpty()) {
      m_captionTitle->hide();
      return;
    }
  }
  const QString title = GetTitle();
  m_captionTitle->setText(title);
  m_captionTitle->setVisible(!title.isEmpty());
}

void TChildForm::showEvent(QShowEvent *event)
{
  UpdateCaptionTitle();
  QWidget::showEvent(event);
}

void TChildForm::ApplyTheme(int kind)
{
  Q_UNUSED(kind);
  ApplyChildFormTheme(*this);
  PlaceCaptionButtons();
}

void TChildForm::PlaceCaptionButtons()
{
  // The buttons stand at the right end of the caption row in this order: tab
  // controls and captions to their left, help, then close.
  const int help = m_captionRow->indexOf(sbHelp);
  const int close = m_captionRow->indexOf(sbCloseChild);
  // Help belongs at count - 2. With title, stretch, help and close the count is 4 and help at 2
  // stays; once a widget is appended the count is 5, 2 < 3 holds, and both buttons move behind it.
  if (help >= 0 && close >= 0 && help < m_captionRow->count() - 2) {
    m_captionRow->removeWidget(sbHelp);
    m_captionRow->removeWidget(sbCloseChild);
    m_captionRow->addWidget(sbHelp);
    m_captionRow->addWidget(sbCloseChild);
  }
}

// The help and close buttons are children of PnlBorderTop and disappear with it.
void TChildForm::HideFrame(bool hideToolBar)
{
  PnlBorderTop->hide();
  pnlBorderBottom->hide();
  pnlBorderLeft->hide();
  pnlBorderRight->hide();
  pnlChildToolBar->setVisible(!hideToolBar);
}

void TChildForm::ShowWindowHelp()
{
  if (HelpHandler())
    HelpHandler()(ClassName.isEmpty() ? QString::fromLatin1(metaObject()->className()) : ClassName);
}

// The searches find only controls that exist now, so whatever a window creates later misses these
// settings. sbClose is preferred over btnClose when both are present.
void TChildForm::FinishCreate()
{
  QWidget *closeButton = findChild<QWidget *>(QStringLiteral("sbClose"));
  if (!closeButton)
    closeButton = findChild<QWidget *>(QStringLiteral("btnClose"));
  if (closeButton)
    closeButton->setToolTip(QStringLiteral("关闭子窗口"));
  for (QComboBox *combo : findChildren<QComboBox *>())
    combo->setMaxVisibleItems(15);
  for (QChartView *view : findChildren<QChartView *>())
    ApplyChartFonts(view->chart());
}

void TChildForm::StyleBrowseGrid(TKVBrowseGrid *grid)
{
  if (grid)
    grid->SetGridColors(ThemeGridColors());
}

TGridColors TChildForm::ThemeGridColors()
{
  const TGridTheme &g = Themes::Scheme().Grid;
  // The colours are matched by position, so their order must follow TGridColors.
  return {Themes::ToQColor(g.BackGround), Themes::ToQColor(g.Header), Themes::ToQColor(g.Odd),
          Themes::ToQColor(g.Even), Themes::ToQColor(g.HighLight), Themes::ToQColor(g.HighLightTextColor)};
}

void TChildForm::ApplyChartFonts(QChart *chart)
{
  if (!chart)
    return;
  QFont font;
  font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
  font.setPointSize(9);
  chart->setTitleFont(font);
  if (chart->legend())
    chart->legend()->setFont(font);
  for (QAbstractAxis *axis : chart->axes()) {
    axis->setLabelsFont(font);
    axis->setTitleFont(font);
  }
}

// A std::exception from a handler is logged here because Qt does not support exceptions passing
// through its event loop. The message still counts as handled, with whatever result was set before
// the throw.
bool TChildForm::event(QEvent *event)
{
  if (TKvMessage *msg = AsKvMessage(event)) {
    try {
      KvMessage(*msg);
    } catch (const std::exception &e) {
      TErrProcess::LogException(e, QStringLiteral("%1: message 0x%2").arg(QString::fromLatin1(metaObject()->className())).arg(msg->Msg(), 0, 16));
    }
    return true;
  }
  return QWidget::event(event);
}

void TChildForm::KvMessage(TKvMessage &msg)
{
  if (msg.Msg() == KvMsg::RefreshData)
    WMRefreshData(msg.WParam == KvMsg::RefreshIfStale);
}

void TChildForm::WMRefreshData(bool ifStale)
{
  // A refresh posted by a closing dialog runs after the dialog has gone, and not when
  // the code that opened the dialog has read the book again meanwhile (and put the user
  // back on the row they edited).
  QCoreApplication::processEvents();
  // The stamp is compared after the pending events have run, so a refresh made by one of them
  // counts: if it moved DataStamp from 7 to the current 8, a stale-only request ends here. A
  // request without that flag reloads regardless.
  if (ifStale && DataStamp == DataVersion())
    return;
  RefreshData();
  CanPrintChanged();
}

void TChildForm::CanPrintChanged()
{
  if (PrintStateHandler())
    PrintStateHandler()(this);
}

// The order matters: permission comes first, since a refusal must leave the window as it was, then
// the report, then hiding. deleteLater is used because the form is still inside its own event
// handler. A Persistent window stays alive, hidden, for its next show.
void TChildForm::closeEvent(QCloseEvent *event)
{
  if (!GetCanClose()) {
    event->ignore();
    return;
  }
  event->accept();
  // The controller still finds the window in its cache while it handles this.
  SendKvMessage(MainWindowHandle, KvMsg::ChildClosed, ClassIndex, ObjectID);
  hide();
  if (!Persistent)
    deleteLater();
}

// ---- window classes -----------------------------------------------------------------

void ChildForms::Register(const QString &className, TChildFormFactory factory)
{
  Factories().insert(className.toUpper(), {className, std::move(factory)});
}

void ChildForms::Unregister(const QString &className)
{
  Factories().remove(className.toUpper());
}

void ChildForms::Clear()
{
  Factories().clear();
}

// For an unknown name value() yields a default entry, so the caller gets an empty function and
// must test it before calling.
TChildFormFactory ChildForms::Find(const QString &className)
{
  return Factories().value(className.toUpper()).make;
}

QStringList ChildForms::Names()
{
  QStringList names;
  for (const TFactoryEntry &entry : std::as_const(Factories()))
    names << entry.name;
  names.sort();
  return names;
}

void SetChildHelpHandler(std::function<void(const QString &)> handler)
{
  HelpHandler() = std::move(handler);
}

void SetChildPrintStateHandler(std::function<void(TChildForm *)> handler)
{
  PrintStateHandler() = std::move(handler);
}
