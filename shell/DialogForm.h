#pragma once
// The base of every dialog of the program: its own caption row and borders instead of
// the system's, the standard buttons' pictures by their kind, help buttons wired to the
// help, Enter moving to the next field and Esc closing, one way for a check to refuse
// (Refuse), and, when the dialog closes, a refresh for the current child window when
// the data changed meanwhile. A subclass puts its controls on pnlDlgClient
// (ClientLayout()) and names its standard buttons with SetButtonKind; a button without
// a kind gets the kind its caption reads as (DlgButtonOfCaption).

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QRegion>
#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TChildForm;
class TKVBmpButton;
class TKVBrowseGrid;
class TMainCtrl;

// The colours and caption font of the dialogs; the theme service replaces the default.
// The colours the dialog base draws with, read from the current theme.
struct TDialogLook {
  QColor BGColor;
  QColor BorderColor;
  QColor CaptionTextColor;
  int CaptionTextSize = 9;
  bool CaptionTextBold = true;
  QColor ButtonColor;
  QColor ButtonHighlightColor;
  QColor ButtonHotTrackColor;
  QColor ButtonCaptionColor;
};
TDialogLook DialogLook();

// What dialogs need of the main window: its current child window and the help. The
// program installs the main controller (InstallDialogHost); without one, closing
// notifies nobody and help does nothing.
struct TDialogHost {
  std::function<TChildForm *()> CurrentChild;
  std::function<void(const QString &topic)> Help;
  // Whether the help has a page for a topic; none: every topic has one.
  std::function<bool(const QString &topic)> HasHelp;
};
TDialogHost &DialogHost();
void InstallDialogHost(TMainCtrl *ctrl);

// The standard buttons of a dialog: each has its picture, and Help opens the dialog's
// help.
enum class TDlgButton { None, Help, Ok, Cancel, Save, SaveNew };
// The kind a caption reads as: contains "帮助" Help; "确认", "保存" or "确定" Ok;
// contains "取消" or is "关闭" Cancel; "保存并退出" Save; "保存并新添" SaveNew.
TDlgButton DlgButtonOfCaption(const QString &caption);
// The name of the picture of a kind ("IMG_HELP", ...; empty for None).
QString GlyphOfDlgButton(TDlgButton kind);

class TDialogForm : public QDialog {
  Q_OBJECT
public:
  explicit TDialogForm(QWidget *parent = nullptr);

  // Closing tells the current child window to refresh when its data is older.
  bool NotifyOnClose = true;
  // What an entry routine answers: the id of what the dialog saved.
  int SavedID = 0;

  bool Resizable() const { return m_resizable; }
  void SetResizable(bool on);

  // Runs the dialog modally: SavedID when it was accepted with something saved, else 0.
  int ExecuteForId();

  // Colours, caption and buttons from the current dialog theme; runs at every show.
  virtual void ApplyTheme();
  // Pictures of the buttons placed directly on the client panel, by their kind; a
  // button of Tag 0 whose kind comes from its caption shows the standard caption.
  virtual void AssignButtonGlyphs();

  // Names the kind of a standard button (None: a plain button, whatever its caption).
  static void SetButtonKind(QPushButton *button, TDlgButton kind);
  // The named kind, else the kind of the caption.
  static TDlgButton ButtonKind(const QPushButton *button);

  // The glyph a caption gets ("IMG_HELP", ...; empty for none) and the caption a
  // button of Tag 0 then shows.
  static QString GlyphOfCaption(const QString &caption);
  static QString StandardCaption(const QString &caption);

  // The one way a check refuses: message in a warning box, the page that holds field
  // brought to the front, the focus on field (when given). Always false, so that a
  // check can answer it.
  bool Refuse(const QString &message, QWidget *field = nullptr);
  // The sizing zone (platform edge code 1-8, 0 for none) of a point on border piece
  // tag (1-8 clockwise from the top-left corner) of size w x h.
  static int BorderHitTest(int tag, int w, int h, int x, int y);

  // The window's shape: the border pictures (pieces[tag - 1] for the eight pieces
  // clockwise from the top-left corner) placed as the frame draws them on a window of
  // size, the middle pieces tiled or stretched; every pixel of a picture in the
  // transparent colour, or fully transparent, is cut away. The inside always stays.
  static QRegion BuildWindowRegion(const QList<QPixmap> &pieces, const QSize &size, const QColor &transparent,
                                   bool tiled);
  // The theme's border picture of piece tag (1-8).
  static QPixmap BorderPicture(int tag);
  // Cuts the window to the shape of the theme's border pictures when the theme asks
  // for it ([Dialog] BorderTransparent) and the frame is whole; else the window keeps
  // its rectangle.
  void UpdateWindowRegion();

  // Posts a refresh to the current child window when its stamp is older than the
  // data, for dialogs that save while staying open.
  void RefreshCurrentChild();
  // A grid of a dialog in the theme's grid colours, flat; ApplyTheme styles every grid
  // of the dialog so.
  static void StyleDialogGrid(TKVBrowseGrid *grid);
  // For a dialog shown inside another one: only the client panel remains.
  void StripDialogBorders();
  // The dialog's help topic: its class name, which the help's map turns into a page; a
  // dialog whose help depends on what is chosen answers a page ("web\\e0504.htm").
  virtual QString HelpTopic() const;
  // Whether the program's help has a page for the topic. The help buttons (the caption's
  // and those wired on the client panel) are shown only then.
  bool HasHelp() const;
  // Opens the page of HelpTopic() through the program's help.
  void ShowDialogHelp();
  // The glyphs and help wiring of the subclass's buttons; runs at the first show when
  // the subclass did not call it after building its controls.
  void FinishCreate();

  QWidget *pnlTopBorder;
  QWidget *pnlLeftBorder;
  QWidget *pnlRightBorder;
  QWidget *pnlBottomBorder;
  QWidget *pnlDlgClient;
  QLabel *lbCaption;
  TKVBmpButton *btnCaptionClose;
  TKVBmpButton *btnCaptionHelp;
  QVBoxLayout *ClientLayout() const;

  // The button property that names its glyph.
  static constexpr char GlyphProperty[] = "kvGlyph";
  // The button property that keeps its designed caption (the Tag of the form designer).
  static constexpr char TagProperty[] = "kvTag";
  // The button property that names its kind (a TDlgButton).
  static constexpr char KindProperty[] = "kvButton";

protected:
  // Turns every page book (stacked pages, tabs) between field and the dialog to the
  // page that holds field.
  virtual void ShowPageOf(QWidget *field);
  void showEvent(QShowEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void done(int result) override;

private:
  friend class TBorderPiece;
  void WireHelpButtons();
  void ShowHelpButtons();
  void NotifyCurrentChild();
  void BorderMouseDown(int zone);
  void ApplyBorderSizes();
  QWidget *Piece(int tag) const;
  QList<QWidget *> m_pieces;
  bool m_created = false;
  bool m_resizable = false;
  bool m_closing = false;
};
