/*
 * Draws a frameless dialog with a themed frame of its own and gives its subclasses common button,
 * help and focus behaviour. The constructor builds eight border pieces around a client panel; the
 * first showing finishes the buttons that subclasses have put there, and every showing applies the
 * theme, places the window and rearms the closing step. Presses on the frame end in
 * BorderMouseDown, which hands moving or sizing to the window system. Leaving through done may
 * tell the main window's current child that data has changed. That child and the help come through
 * the shared DialogHost, filled by InstallDialogHost.
 */
#include "DialogForm.h"

#include "BusinessUT.h"
#include "ChildForm.h"
#include "KVBmpButton.h"
#include "MainCtrl.h"
#include "Themes.h"
#include "DialogPlace.h"
#include "ChildForm.h"
#include "GridView.h"
#include "sdUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

TDialogLook DialogLook()
{
  const TDialogTheme &d = Themes::Scheme().Dialog;
  TDialogLook look;
  look.BGColor = Themes::ToQColor(d.BGColor);
  // The frame is drawn in one colour: the theme's button highlight, which every shipped
  // theme sets to its accent.
  look.BorderColor = Themes::ToQColor(d.ButtonHighlightColor);
  look.CaptionTextColor = Themes::ToQColor(d.CaptionTextColor);
  look.CaptionTextSize = d.CaptionTextSize;
  look.CaptionTextBold = d.CaptionTextStyle.Bold;
  look.ButtonColor = Themes::ToQColor(d.ButtonColor);
  look.ButtonHighlightColor = Themes::ToQColor(d.ButtonHighlightColor);
  look.ButtonHotTrackColor = Themes::ToQColor(d.ButtonHotTrackColor);
  look.ButtonCaptionColor = Themes::ToQColor(d.ButtonCaptionColor);
  return look;
}

// The one host that every dialog asks for the current child and for help. Its handlers can be
// empty, so the callers here test each one before use.
TDialogHost &DialogHost()
{
  static TDialogHost host;
  return host;
}

// The handlers hold ctrl as a plain pointer and ask it anew at each call, so a change of the
// current child is seen at once. Call this with null before ctrl is destroyed; that resets the
// host, after which no child is notified and no help opens. A controller without a HasHelp handler
// counts as having every topic.
void InstallDialogHost(TMainCtrl *ctrl)
{
  if (!ctrl) {
    DialogHost() = TDialogHost();
    return;
  }
  DialogHost().CurrentChild = [ctrl] { return ctrl->Current.data(); };
  DialogHost().Help = [ctrl](const QString &topic) { ctrl->ShowHelp(topic); };
  DialogHost().HasHelp = [ctrl](const QString &topic) { return !ctrl->HasHelp || ctrl->HasHelp(topic); };
}

// One of the eight border pieces, numbered clockwise from the top-left corner. A press
// moves the dialog, or sizes it by the zone under the mouse while it is resizable.
class TBorderPiece : public QWidget {
public:
  TBorderPiece(TDialogForm *form, QWidget *parent, int tag) : QWidget(parent), m_form(form)
  {
    setProperty(TDialogForm::TagProperty, tag);
    setObjectName(QStringLiteral("BorderPiece%1").arg(tag));
    setAutoFillBackground(true);
    // Without tracking, move events would come only while a button is held, and the cursor would
    // not follow the zones.
    setMouseTracking(true);
  }
  int Tag() const { return property(TDialogForm::TagProperty).toInt(); }
  int Zone(const QPoint &p) const { return TDialogForm::BorderHitTest(Tag(), width(), height(), p.x(), p.y()); }

protected:
  void mouseMoveEvent(QMouseEvent *event) override
  {
    // Indexed by the zone numbers of BorderHitTest; edges in BorderMouseDown follows the same
    // order, so the three must change together.
    static const Qt::CursorShape shapes[] = {Qt::ArrowCursor,     Qt::SizeHorCursor,   Qt::SizeHorCursor,
                                             Qt::SizeVerCursor,   Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                             Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeFDiagCursor};
    setCursor(m_form->Resizable() ? shapes[Zone(event->position().toPoint())] : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
  }
  void mousePressEvent(QMouseEvent *event) override
  {
    if (event->button() == Qt::LeftButton)
      m_form->BorderMouseDown(m_form->Resizable() ? Zone(event->position().toPoint()) : 0);
    QWidget::mousePressEvent(event);
  }
  // The theme's picture of the piece: a corner at its place, a middle piece tiled or
  // stretched over the band (the fill colour shows where a theme has no picture).
  void paintEvent(QPaintEvent *) override
  {
    const QPixmap picture = TDialogForm::BorderPicture(Tag());
    if (picture.isNull())
      return;
    QPainter painter(this);
    // Odd tags are the corners, drawn at their own size; even tags are the bands between them.
    if (Tag() % 2 == 1)
      painter.drawPixmap(0, 0, picture);
    else if (Themes::Scheme().Dialog.BorderFillStyle == 1)
      painter.drawTiledPixmap(rect(), picture);
    else
      painter.drawPixmap(rect(), picture);
  }

private:
  TDialogForm *m_form;
};

namespace {
// The drag handle of the caption label: a press moves the dialog.
class TCaptionLabel : public QLabel {
public:
  using QLabel::QLabel;
  std::function<void()> OnPress;

protected:
  void mousePressEvent(QMouseEvent *event) override
  {
    if (event->button() == Qt::LeftButton && OnPress)
      OnPress();
    QLabel::mousePressEvent(event);
  }
};

// The standard buttons' 16 x 16 pictures.
QPixmap Glyph(const QString &name)
{
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (name == u"IMG_HELP") {
    p.setBrush(QColor(60, 110, 200));
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 14, 14);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(11);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
  } else if (name == u"IMG_OK") {
    p.setPen(QPen(QColor(30, 140, 50), 2.5));
    p.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
  } else if (name == u"IMG_CANCEL") {
    p.setPen(QPen(QColor(200, 40, 40), 2.5));
    p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
    p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
  } else if (name == u"IMG_SAVE" || name == u"IMG_SAVENEW") {
    p.setPen(QColor(40, 60, 120));
    p.setBrush(QColor(90, 120, 190));
    p.drawRect(QRectF(1.5, 1.5, 12, 12));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 6, 4));
    if (name == u"IMG_SAVENEW") {
      p.setPen(QPen(QColor(30, 140, 50), 2));
      p.drawLine(QPointF(12, 9), QPointF(12, 15));
      p.drawLine(QPointF(9, 12), QPointF(15, 12));
    }
  }
  return pm;
}

QPixmap CaptionGlyph(bool help, const QColor &color)
{
  QPixmap pm(23, 22);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(color, 2));
  if (help) {
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.drawText(QRect(0, 0, 23, 22), Qt::AlignCenter, QStringLiteral("?"));
  } else {
    p.drawLine(QPointF(7, 6), QPointF(16, 15));
    p.drawLine(QPointF(16, 6), QPointF(7, 15));
  }
  return pm;
}

QString ButtonStyle(const TDialogLook &t)
{
  return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 2px;"
                        " padding: 2px 8px; min-width: 60px; min-height: 19px; }"
                        "QPushButton:hover { border: 2px solid %4; }"
                        "QPushButton:focus { border: 1px solid %3; }"
                        "QPushButton:disabled { color: gray; }")
    .arg(t.ButtonColor.name(), t.ButtonCaptionColor.name(), t.ButtonHighlightColor.name(),
         t.ButtonHotTrackColor.name());
}

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The theme's pictures of the border pieces, by Tag - 1.
const char *const BorderPictureNames[] = {"DlgBorderTopLeft.bmp",     "DlgBorderTopCenter.bmp",
                                          "DlgBorderTopRight.bmp",    "DlgBorderRight.bmp",
                                          "DlgBorderBottomRight.bmp", "DlgBorderBottomCenter.bmp",
                                          "DlgBorderBottomLeft.bmp",  "DlgBorderLeft.bmp"};

// Copies picture over band: whole tiles left to right and top to bottom, or stretched.
void FillBand(QPainter &painter, const QRect &band, const QPixmap &picture, bool tiled)
{
  if (picture.isNull() || band.isEmpty())
    return;
  if (tiled)
    painter.drawTiledPixmap(band, picture);
  else
    painter.drawPixmap(band, picture);
}
}

TDialogForm::TDialogForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
  QFont f = font();
  f.setFamilies({QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
  f.setPointSize(9);
  setFont(f);

  // m_pieces lists the pieces in the order they are made, 1, 2, 3, 8, 4, 7, 5, 6, not by tag;
  // Piece therefore searches by the tag property.
  auto piece = [this](QWidget *parent, int tag) {
    auto *p = new TBorderPiece(this, parent, tag);
    m_pieces.append(p);
    return p;
  };
  pnlTopBorder = new QWidget(this);
  pnlTopBorder->setObjectName(QStringLiteral("pnlTopBorder"));
  pnlTopBorder->setFixedHeight(30);
  auto *topLeft = piece(pnlTopBorder, 1);
  topLeft->setFixedWidth(18);
  auto *topCenter = piece(pnlTopBorder, 2);
  auto *topRight = piece(pnlTopBorder, 3);
  topRight->setFixedWidth(18);
  auto *top = new QHBoxLayout(pnlTopBorder);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);
  top->addWidget(topLeft);
  top->addWidget(topCenter, 1);
  top->addWidget(topRight);

  auto *caption = new TCaptionLabel(QStringLiteral("对话框标题"), topCenter);
  caption->OnPress = [this] { BorderMouseDown(0); };
  lbCaption = caption;
  lbCaption->setObjectName(QStringLiteral("lbCaption"));
  btnCaptionHelp = new TKVBmpButton(topCenter);
  btnCaptionHelp->setObjectName(QStringLiteral("btnCaptionHelp"));
  btnCaptionClose = new TKVBmpButton(topCenter);
  btnCaptionClose->setObjectName(QStringLiteral("btnCaptionClose"));
  for (TKVBmpButton *b : {btnCaptionHelp, btnCaptionClose})
    b->setFixedSize(23, 22);
  auto *captionRow = new QHBoxLayout(topCenter);
  captionRow->setContentsMargins(0, 4, 0, 4);
  captionRow->setSpacing(2);
  captionRow->addWidget(lbCaption);
  captionRow->addStretch(1);
  captionRow->addWidget(btnCaptionHelp);
  captionRow->addWidget(btnCaptionClose);
  connect(btnCaptionClose, &TKVBmpButton::clicked, this, &QDialog::reject);
  connect(btnCaptionHelp, &TKVBmpButton::clicked, this, &TDialogForm::ShowDialogHelp);

  pnlLeftBorder = piece(this, 8);
  pnlLeftBorder->setObjectName(QStringLiteral("pnlLeftBorder"));
  pnlLeftBorder->setFixedWidth(5);
  pnlRightBorder = piece(this, 4);
  pnlRightBorder->setObjectName(QStringLiteral("pnlRightBorder"));
  pnlRightBorder->setFixedWidth(5);
  pnlBottomBorder = new QWidget(this);
  pnlBottomBorder->setObjectName(QStringLiteral("pnlBottomBorder"));
  pnlBottomBorder->setFixedHeight(5);
  auto *bottom = new QHBoxLayout(pnlBottomBorder);
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  auto *bottomLeft = piece(pnlBottomBorder, 7);
  bottomLeft->setFixedWidth(5);
  auto *bottomRight = piece(pnlBottomBorder, 5);
  bottomRight->setFixedWidth(5);
  bottom->addWidget(bottomLeft);
  bottom->addWidget(piece(pnlBottomBorder, 6), 1);
  bottom->addWidget(bottomRight);

  pnlDlgClient = new QWidget(this);
  pnlDlgClient->setObjectName(QStringLiteral("pnlDlgClient"));
  pnlDlgClient->setAutoFillBackground(true);
  auto *client = new QVBoxLayout(pnlDlgClient);
  client->setContentsMargins(10, 10, 10, 10);

  auto *middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->setSpacing(0);
  middle->addWidget(pnlLeftBorder);
  middle->addWidget(pnlDlgClient, 1);
  middle->addWidget(pnlRightBorder);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addWidget(pnlTopBorder);
  outer->addLayout(middle, 1);
  outer->addWidget(pnlBottomBorder);
  // Open dialogs take a new theme at once.
  Themes::FollowTheme(this, [this] { ApplyTheme(); });
}

QVBoxLayout *TDialogForm::ClientLayout() const
{
  return static_cast<QVBoxLayout *>(pnlDlgClient->layout());
}

// Does its work at the first showing only, when subclass constructors have already added their
// buttons. Glyphs and help handlers reach just the buttons that exist then as direct children of
// pnlDlgClient. Without the flag, a second showing would connect the help buttons again, and one
// click would ask for help twice.
void TDialogForm::FinishCreate()
{
  if (m_created)
    return;
  m_created = true;
  lbCaption->setText(windowTitle());
  AssignButtonGlyphs();
  WireHelpButtons();
}

int TDialogForm::ExecuteForId()
{
  // Cleared so that an id from an earlier showing is not answered again when this one is accepted
  // without saving.
  SavedID = 0;
  return exec() == QDialog::Accepted && SavedID > 0 ? SavedID : 0;
}

// Runs at every showing and on a theme change. Here findChildren searches all depths, so buttons
// and grids inside nested panels are styled too, unlike the direct-children searches for glyphs
// and help.
void TDialogForm::ApplyTheme()
{
  const TDialogLook t = DialogLook();
  for (QWidget *w : m_pieces + QList<QWidget *>{pnlTopBorder, pnlBottomBorder}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, t.BorderColor);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
  }
  QPalette client = pnlDlgClient->palette();
  client.setColor(QPalette::Window, t.BGColor);
  pnlDlgClient->setPalette(client);
  btnCaptionClose->SetPicture(CaptionGlyph(false, t.CaptionTextColor));
  btnCaptionHelp->SetPicture(CaptionGlyph(true, t.CaptionTextColor));
  QFont f = lbCaption->font();
  f.setPointSize(t.CaptionTextSize);
  f.setBold(t.CaptionTextBold);
  lbCaption->setFont(f);
  QPalette cap = lbCaption->palette();
  cap.setColor(QPalette::WindowText, t.CaptionTextColor);
  lbCaption->setPalette(cap);
  const QString style = ButtonStyle(t);
  for (QPushButton *b : pnlDlgClient->findChildren<QPushButton *>())
    b->setStyleSheet(style);
  for (TKVBrowseGrid *grid : pnlDlgClient->findChildren<TKVBrowseGrid *>())
    StyleDialogGrid(grid);
  ApplyBorderSizes();
  for (QWidget *p : m_pieces)
    p->update();
  UpdateWindowRegion();
}

void TDialogForm::StyleDialogGrid(TKVBrowseGrid *grid)
{
  TChildForm::StyleBrowseGrid(grid);
  if (grid)
    grid->setFrameShape(QFrame::StyledPanel);  // the flat look of a grid in a dialog
}

// The order and the kind of comparison matter. "帮助(&H)" is found by contains, while "保存" must
// match whole: "保存并退出" fails that test and goes on to Save, and "保存并新添" to SaveNew. A caption that
// matches nothing is None, which gets no picture.
TDlgButton DlgButtonOfCaption(const QString &caption)
{
  if (caption.contains(u"帮助"))
    return TDlgButton::Help;
  if (caption == u"确认" || caption == u"保存" || caption == u"确定")
    return TDlgButton::Ok;
  if (caption.contains(u"取消") || caption == u"关闭")
    return TDlgButton::Cancel;
  if (caption == u"保存并退出")
    return TDlgButton::Save;
  if (caption == u"保存并新添")
    return TDlgButton::SaveNew;
  return TDlgButton::None;
}

QString GlyphOfDlgButton(TDlgButton kind)
{
  switch (kind) {
  case TDlgButton::Help: return QStringLiteral("IMG_HELP");
  case TDlgButton::Ok: return QStringLiteral("IMG_OK");
  case TDlgButton::Cancel: return QStringLiteral("IMG_CANCEL");
  case TDlgButton::Save: return QStringLiteral("IMG_SAVE");
  case TDlgButton::SaveNew: return QStringLiteral("IMG_SAVENEW");
  case TDlgButton::None: break;
  }
  return QString();
}

QString TDialogForm::GlyphOfCaption(const QString &caption) { return GlyphOfDlgButton(DlgButtonOfCaption(caption)); }

// "确认", "保存" and "确定" all become "确定", and "取消(&C)" becomes "取消". "关闭" is also of the Cancel kind
// but keeps its text, as do the Save and SaveNew captions.
QString TDialogForm::StandardCaption(const QString &caption)
{
  switch (DlgButtonOfCaption(caption)) {
  case TDlgButton::Help: return QStringLiteral("帮助");
  case TDlgButton::Ok: return QStringLiteral("确定");
  case TDlgButton::Cancel: return caption.contains(u"取消") ? QStringLiteral("取消") : caption;
  default: return caption;
  }
}

void TDialogForm::SetButtonKind(QPushButton *button, TDlgButton kind)
{
  button->setProperty(KindProperty, int(kind));
}

// A kind stored by SetButtonKind wins over the caption, so a button with an unusual text can still
// be known as Ok or Help.
TDlgButton TDialogForm::ButtonKind(const QPushButton *button)
{
  const QVariant named = button->property(KindProperty);
  return named.isValid() ? TDlgButton(named.toInt()) : DlgButtonOfCaption(button->text());
}

void TDialogForm::AssignButtonGlyphs()
{
  for (QPushButton *b : pnlDlgClient->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly)) {
    const QString glyph = GlyphOfDlgButton(ButtonKind(b));
    if (glyph.isEmpty())
      continue;
    b->setIcon(Glyph(glyph));
    b->setProperty(GlyphProperty, glyph);
    // A nonzero Tag or an explicit kind protects the caption; the button then gets only the
    // picture. A replaced caption still belongs to the same kind, so later ButtonKind calls answer
    // as before.
    if (b->property(TagProperty).toInt() == 0 && !b->property(KindProperty).isValid())
      b->setText(StandardCaption(b->text()));
  }
}

void TDialogForm::WireHelpButtons()
{
  for (QPushButton *b : pnlDlgClient->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
    if (ButtonKind(b) == TDlgButton::Help)
      connect(b, &QPushButton::clicked, this, &TDialogForm::ShowDialogHelp);
}

// Always answers false, so that a check can end with a return of this call. The page is turned
// before setFocus because a field on a hidden page cannot take the focus.
bool TDialogForm::Refuse(const QString &message, QWidget *field)
{
  ShowMsg(message, QString(), MB::OK | MB::ICONWARNING);
  if (field) {
    ShowPageOf(field);
    field->setFocus();
  }
  return false;
}

void TDialogForm::ShowPageOf(QWidget *field)
{
  // Climbs from the field to the dialog, so that nested books are each turned to the page that
  // holds the field. At each step w is the candidate page and its parent the possible stack.
  for (QWidget *w = field; w && w != this; w = w->parentWidget()) {
    auto *book = qobject_cast<QStackedWidget *>(w->parentWidget());
    if (!book)
      continue;
    // QTabWidget keeps its pages in an inner QStackedWidget; going through the tab widget keeps
    // the tab bar in step with the page.
    if (auto *tabs = qobject_cast<QTabWidget *>(book->parentWidget()))
      tabs->setCurrentWidget(w);
    else
      book->setCurrentWidget(w);
  }
}

QString TDialogForm::HelpTopic() const
{
  // metaObject answers for the real class, so a subclass with Q_OBJECT has its own class name as
  // topic, and one without it takes that of its nearest base that has it.
  return QString::fromLatin1(metaObject()->className());
}

bool TDialogForm::HasHelp() const
{
  const QString topic = HelpTopic();
  return !topic.isEmpty() && (!DialogHost().HasHelp || DialogHost().HasHelp(topic));
}

void TDialogForm::ShowDialogHelp()
{
  if (DialogHost().Help && HasHelp())
    DialogHost().Help(HelpTopic());
}

void TDialogForm::ShowHelpButtons()
{
  const bool has = HasHelp();
  btnCaptionHelp->setVisible(has);
  if (has)
    return;
  for (QPushButton *b : pnlDlgClient->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
    if (ButtonKind(b) == TDlgButton::Help)
      b->hide();
}

// Zones: 0 none, 1 left, 2 right, 3 top, 4 top left, 5 top right, 6 bottom, 7 bottom left, 8
// bottom right. Coordinates are the piece's own, and right and bottom limits are exclusive. On the
// 18 x 30 top-left piece, (4, 4) gives 4, (12, 4) gives 3 and (4, 20) gives 0, which moves the
// dialog. On a bottom-right piece 5 wide, w - 10 is negative, so the whole piece is zone 8.
int TDialogForm::BorderHitTest(int tag, int w, int h, int x, int y)
{
  auto in = [x, y](int l, int t, int r, int b) { return x >= l && x < r && y >= t && y < b; };
  switch (tag) {
  case 1: return in(10, 0, w, 10) ? 3 : in(0, 0, 10, 10) ? 4 : 0;
  case 2: return in(0, 0, w, 10) ? 3 : 0;
  case 3: return in(0, 0, w - 10, 10) ? 3 : in(w - 10, 0, w, 10) ? 5 : 0;
  case 4: return in(0, 10, w, h - 10) ? 2 : in(0, h - 10, w, h) ? 8 : 0;
  case 5: return in(w - 10, 0, w, h) ? 8 : in(0, 0, w - 10, h) ? 6 : 0;
  case 6: return in(0, 0, w, h) ? 6 : 0;
  case 7: return in(10, 0, w - 10, h) ? 6 : in(0, 0, 10, h) ? 7 : 0;
  case 8: return in(0, 10, w, h - 10) ? 1 : in(0, h - 10, w, h) ? 7 : 0;
  default: return 0;
  }
}

QPixmap TDialogForm::BorderPicture(int tag)
{
  if (tag < 1 || tag > 8)
    return QPixmap();
  return Themes::UI().Picture(QLatin1String(BorderPictureNames[tag - 1]));
}

// Works out the window's shape by painting the frame pictures into an image of the window's size
// and collecting the pixels that are neither fully transparent nor of the transparent colour.
// pieces is ordered by tag from 1, and a missing entry counts as a null picture. A size without
// area gives an empty region.
QRegion TDialogForm::BuildWindowRegion(const QList<QPixmap> &pieces, const QSize &size, const QColor &transparent,
                                       bool tiled)
{
  const int W = size.width(), H = size.height();
  if (W <= 0 || H <= 0)
    return QRegion();
  auto piece = [&pieces](int tag) { return pieces.value(tag - 1); };
  // The inside is of another colour than the transparent one, so only the pictures cut.
  QImage image(W, H, QImage::Format_ARGB32);
  image.fill(transparent.rgb() == QColor(Qt::white).rgb() ? Qt::black : Qt::white);
  {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);  // a picture's transparency stays
    const QPixmap topLeft = piece(1), topRight = piece(3), bottomRight = piece(5), bottomLeft = piece(7);
    const QPixmap left = piece(8), right = piece(4);
    // A QRect built from two points includes both, hence the - 1. With W = 300 and corners 18
    // wide, the top band covers x 18 to 281. The band heights come from the left corners.
    FillBand(painter, QRect(QPoint(topLeft.width(), 0), QPoint(W - topRight.width() - 1, topLeft.height() - 1)),
             piece(2), tiled);
    FillBand(painter,
             QRect(QPoint(bottomLeft.width(), H - bottomLeft.height()), QPoint(W - bottomRight.width() - 1, H - 1)),
             piece(6), tiled);
    FillBand(painter, QRect(QPoint(0, topLeft.height()), QPoint(left.width() - 1, H - bottomLeft.height() - 1)), left,
             tiled);
    FillBand(painter,
             QRect(QPoint(W - right.width(), topLeft.height()), QPoint(W - 1, H - bottomLeft.height() - 1)), right,
             tiled);
    painter.drawPixmap(0, 0, topLeft);
    painter.drawPixmap(W - topRight.width(), 0, topRight);
    painter.drawPixmap(0, H - bottomLeft.height(), bottomLeft);
    painter.drawPixmap(W - bottomRight.width(), H - bottomLeft.height(), bottomRight);
  }
  // Runs of kept pixels, row by row; equal rows one after another make one rectangle.
  const QRgb cut = transparent.rgb() & RGB_MASK;
  QRegion region;
  QList<QPair<int, int>> runs, previous;
  int firstRow = 0;
  // previous holds the runs shared by rows firstRow to endRow - 1. If rows 0 and 1 have the run 2
  // to 98 and rows 2 to 49 the run 0 to 100, flush(2) adds a rectangle 96 x 2 at (2, 0) and
  // flush(50) one 100 x 48 at (0, 2).
  auto flush = [&region, &previous, &firstRow](int endRow) {
    for (const auto &[from, to] : previous)
      region += QRect(from, firstRow, to - from, endRow - firstRow);
  };
  for (int y = 0; y < H; ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    runs.clear();
    int start = -1;
    // Goes one step past the last pixel, where kept is false, so that a run reaching the right
    // edge is closed too; x < W is tested first and keeps line[x] inside the row.
    for (int x = 0; x <= W; ++x) {
      const bool kept = x < W && qAlpha(line[x]) != 0 && (line[x] & RGB_MASK) != cut;
      if (kept && start < 0)
        start = x;
      else if (!kept && start >= 0) {
        runs.append({start, x});
        start = -1;
      }
    }
    if (y == 0 || runs != previous) {
      flush(y);
      previous = runs;
      firstRow = y;
    }
  }
  // The last group of equal rows has no differing row after it to trigger its flush.
  flush(H);
  return region;
}

// Cuts the window to its frame only when the theme asks for it and all four panels are present.
// isHidden is asked rather than isVisible, since it tells panels taken away by StripDialogBorders
// from panels merely not on screen yet.
void TDialogForm::UpdateWindowRegion()
{
  const TDialogTheme &theme = Themes::Scheme().Dialog;
  const bool whole = !pnlTopBorder->isHidden() && !pnlLeftBorder->isHidden() && !pnlRightBorder->isHidden() &&
                     !pnlBottomBorder->isHidden();
  if (!theme.BorderTransparent || !whole) {
    clearMask();
    return;
  }
  QList<QPixmap> pieces;
  for (int tag = 1; tag <= 8; ++tag)
    pieces.append(BorderPicture(tag));
  const QRegion region = BuildWindowRegion(pieces, size(), Themes::ToQColor(theme.BorderTransparentColor),
                                           theme.BorderFillStyle == 1);
  if (region.isEmpty())
    clearMask();
  else
    setMask(region);
}

QWidget *TDialogForm::Piece(int tag) const
{
  for (QWidget *p : m_pieces)
    if (p->property(TagProperty).toInt() == tag)
      return p;
  return nullptr;
}

void TDialogForm::ApplyBorderSizes()
{
  // The frame takes the sizes of its pictures; a theme without them keeps the built-in ones.
  const QPixmap topLeft = BorderPicture(1), topRight = BorderPicture(3), left = BorderPicture(8),
                right = BorderPicture(4), bottomLeft = BorderPicture(7), bottomRight = BorderPicture(5);
  // Pictures lower than the close button are passed over, as the margins would turn negative. The
  // odd pixel goes below: a picture 35 high and the button 22 leave 13, so the margins are 6 and
  // 7.
  if (!topLeft.isNull() && topLeft.height() >= btnCaptionClose->height()) {
    pnlTopBorder->setFixedHeight(topLeft.height());
    const int margin = (topLeft.height() - btnCaptionClose->height()) / 2;
    Piece(2)->layout()->setContentsMargins(0, margin, 0, topLeft.height() - btnCaptionClose->height() - margin);
    Piece(1)->setFixedWidth(topLeft.width());
  }
  if (!topRight.isNull())
    Piece(3)->setFixedWidth(topRight.width());
  if (!left.isNull())
    pnlLeftBorder->setFixedWidth(left.width());
  if (!right.isNull())
    pnlRightBorder->setFixedWidth(right.width());
  if (!bottomLeft.isNull()) {
    pnlBottomBorder->setFixedHeight(bottomLeft.height());
    Piece(7)->setFixedWidth(bottomLeft.width());
  }
  if (!bottomRight.isNull())
    Piece(5)->setFixedWidth(bottomRight.width());
}

void TDialogForm::SetResizable(bool on)
{
  m_resizable = on;
  // The piece under the mouse may still show a sizing cursor from its last move event.
  if (!on)
    for (QWidget *p : m_pieces)
      p->unsetCursor();
}

// The window system carries out the drag from here on, so the dialog tracks no mouse moves for it.
// A maximized dialog stays put, and windowHandle is null until the native window exists. Zone 0,
// or a number outside 1 to 8, means move.
void TDialogForm::BorderMouseDown(int zone)
{
  if (isMaximized() || !windowHandle())
    return;
  static const Qt::Edges edges[] = {{},
                                    Qt::LeftEdge,
                                    Qt::RightEdge,
                                    Qt::TopEdge,
                                    Qt::TopEdge | Qt::LeftEdge,
                                    Qt::TopEdge | Qt::RightEdge,
                                    Qt::BottomEdge,
                                    Qt::BottomEdge | Qt::LeftEdge,
                                    Qt::BottomEdge | Qt::RightEdge};
  if (zone > 0 && zone <= 8)
    windowHandle()->startSystemResize(edges[zone]);
  else
    windowHandle()->startSystemMove();
}

void TDialogForm::StripDialogBorders()
{
  for (QWidget *w : {pnlTopBorder, pnlLeftBorder, pnlRightBorder, pnlBottomBorder})
    w->hide();
  // With the panels hidden this clears the mask, which would otherwise go on cutting out the
  // frame's shape.
  UpdateWindowRegion();
}

void TDialogForm::resizeEvent(QResizeEvent *event)
{
  QDialog::resizeEvent(event);
  UpdateWindowRegion();
}

// The order matters: ApplyTheme may change the frame's sizes, so it comes before the layout is
// activated, and the dialog is centred only after the layout has run. Clearing m_closing lets done
// notify once more for this showing.
void TDialogForm::showEvent(QShowEvent *event)
{
  FinishCreate();
  ShowHelpButtons();
  m_closing = false;
  ApplyTheme();
  // Over its owner's window, or the window in front for a dialog made without one, by
  // the size it is laid out to (Qt's own placement takes the size before the layout and
  // the client area of the owner, not its frame). A dialog made without an owner stays
  // that window's dialog for the window manager.
  if (layout())
    layout()->activate();
  QWidget *owner = parentWidget() ? parentWidget() : DialogPlace::Owner(this);
  DialogPlace::CenterOver(this, owner);
  if (!parentWidget())
    DialogPlace::BindTo(this, owner);
  QDialog::showEvent(event);
}

// setFont in the constructor already sends a change event here before lbCaption exists, so the
// label may be touched only for a title change.
void TDialogForm::changeEvent(QEvent *event)
{
  if (event->type() == QEvent::WindowTitleChange)
    lbCaption->setText(windowTitle());
  QDialog::changeEvent(event);
}

void TDialogForm::keyPressEvent(QKeyEvent *event)
{
  // Enter moves to the next field; on a button it presses that button.
  if (IsEnterKey(event->key()) && !qobject_cast<QPushButton *>(focusWidget())) {
    // Accepting the event here keeps it from QDialog, whose own Enter handling would press the
    // default button.
    focusNextChild();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);  // Esc rejects
}

// m_closing keeps a repeated call from notifying again until showEvent clears it. With
// NotifyOnClose set, the notice goes out for a rejected dialog as well as an accepted one.
void TDialogForm::done(int result)
{
  // Every way out (OK, Cancel, Esc, the close button) comes here once per showing.
  if (!m_closing) {
    m_closing = true;
    if (NotifyOnClose)
      NotifyCurrentChild();
  }
  QDialog::done(result);
}

// Compares the child's DataStamp with the current DataVersion; when they are equal nothing is
// posted. A child with DeferredRefresh set is left alone here, and the message carries
// RefreshIfStale.
void TDialogForm::NotifyCurrentChild()
{
  TChildForm *child = DialogHost().CurrentChild ? DialogHost().CurrentChild() : nullptr;
  if (child && !child->DeferredRefresh && child->DataStamp != DataVersion())
    PostKvMessage(child, KvMsg::RefreshData, KvMsg::RefreshIfStale);
}

// Unlike NotifyCurrentChild, this also reaches a child with DeferredRefresh set and posts the
// refresh without RefreshIfStale. A child whose stamp matches DataVersion is skipped here too.
void TDialogForm::RefreshCurrentChild()
{
  TChildForm *child = DialogHost().CurrentChild ? DialogHost().CurrentChild() : nullptr;
  if (child && child->DataStamp != DataVersion())
    PostKvMessage(child, KvMsg::RefreshData);
}
