/*
 * Holds one colour scheme, one picture set and one change notifier for the program, and turns the
 * scheme into style sheets, palettes and icons. Scheme(), UI() and Notifier() create their object
 * on first call, and Free() drops them. A switch loads the new scheme and pictures aside, then
 * replaces the shared scheme and emits ThemeChanged, in that order, because the callbacks read the
 * shared objects. Picture loading reports trouble by exception; the start-up load then keeps what
 * is in force, while a switch falls back to the default theme.
 */
#include "Themes.h"

#include "Paths.h"
#include "Prompt.h"
#include "SettingUT.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>
#include <QMenuBar>
#include <QDir>
#include <QPalette>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <memory>

namespace {

// Two frames with 8 border pieces and 6 button states each give 28 names, such as
// "DlgCaptionHelpBtnDown.bmp"; each view bar tab adds two more. A name added here becomes
// compulsory for installed themes, since ApplyThemePictures throws when one is missing.
QStringList BuildRequiredPictures()
{
  QStringList names;
  for (const QString &frame : {QStringLiteral("ChildForm"), QStringLiteral("Dlg")}) {
    for (const char *pos : {"TopLeft", "TopCenter", "TopRight", "Left", "Right", "BottomLeft", "BottomCenter",
                              "BottomRight"})
      names << frame + QStringLiteral("Border") + QString::fromLatin1(pos) + QStringLiteral(".bmp");
    for (const char *pos : {"CloseBtnNormal", "CloseBtnHot", "CloseBtnDown", "HelpBtnNormal", "HelpBtnHot",
                              "HelpBtnDown"})
      names << frame + QStringLiteral("Caption") + QString::fromLatin1(pos) + QStringLiteral(".bmp");
  }
  for (int tab = 0; tab < ViewBarTabCount; ++tab)
    names << ViewBarTabPicture(tab, false) << ViewBarTabPicture(tab, true);
  return names;
}

// The built-in pictures ship in the data folder; a plain tile stands in for one that
// is missing there, so that the default theme always has every picture.
QPixmap DefaultPicture(const QString &name)
{
  const QString file = TThemeUIFm::PictureFile(Paths::DataPath(QStringLiteral("themes/Default/")) + name);
  QPixmap picture;
  if (!file.isEmpty() && picture.load(file))
    return picture;
  // The tile has the splash size for names starting with "Splash" and 16 by 16 for others, so
  // callers never get a null pixmap from here.
  picture = QPixmap(name.startsWith(QStringLiteral("Splash")) ? QSize(455, 285) : QSize(16, 16));
  picture.fill(QColor(0x1e, 0x93, 0x0b));
  return picture;
}

// These stay null until their accessor is called. Pixmaps need a running QApplication, so the
// picture set cannot be built during static initialisation.
std::unique_ptr<TColorScheme> g_scheme;
std::unique_ptr<TThemeUIFm> g_ui;
std::unique_ptr<TThemeNotifier> g_notifier;

QString Gradient(TColor from, TColor to, int dir)
{
  // Direction 0 runs left to right, any other top to bottom.
  return QStringLiteral("qlineargradient(x1:0, y1:0, x2:%1, y2:%2, stop:0 %3, stop:1 %4)")
      .arg(dir == 0 ? 1 : 0)
      .arg(dir == 0 ? 0 : 1)
      .arg(Themes::CssColor(from), Themes::CssColor(to));
}

} // namespace

// The splash is added by hand because RequiredPictures leaves it out. m_current starts as a copy
// of the defaults, so Picture() answers before any theme has been applied.
TThemeUIFm::TThemeUIFm()
{
  for (const QString &name : RequiredPictures())
    m_defaults.insert(name, DefaultPicture(name));
  m_defaults.insert(QStringLiteral("Splash.bmp"), DefaultPicture(QStringLiteral("Splash.bmp")));
  m_current = m_defaults;
}

const QStringList &TThemeUIFm::RequiredPictures()
{
  static const QStringList names = BuildRequiredPictures();
  return names;
}

QString TThemeUIFm::PictureFile(const QString &path)
{
  if (QFileInfo(path).isFile())
    return path;
  // Only a ".bmp" name has a PNG fallback: the last 4 characters are cut, so "a.bmp" is tried as
  // "a.png". Other endings give an empty result when the file is absent.
  if (path.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive)) {
    const QString png = path.left(path.size() - 4) + QStringLiteral(".png");
    if (QFileInfo(png).isFile())
      return png;
  }
  return {};
}

QPixmap TThemeUIFm::LoadPicture(const QString &path)
{
  const QString file = PictureFile(path);
  if (file.isEmpty())
    throw EThemePicture(QStringLiteral("图片文件%1不存在！").arg(path).toStdString());
  // The content decides the format, whatever the file name says.
  QImageReader reader(file);
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull())
    throw EThemePicture(QStringLiteral("图片文件%1格式不正确！").arg(path).toStdString());
  return QPixmap::fromImage(image);
}

// The new set is collected in locals and moved into the members at the end, so an exception on the
// way out leaves the previous pictures usable.
void TThemeUIFm::ApplyThemePictures(const TColorScheme &scheme)
{
  if (scheme.UsingDefaults()) {
    m_current = m_defaults;
    m_menuBackground = QPixmap();
    return;
  }
  QHash<QString, QPixmap> loaded;
  for (const QString &name : RequiredPictures())
    loaded.insert(name, LoadPicture(scheme.ThemeDir() + name));
  // An absent splash file falls back to the built-in one, but a splash that exists and cannot be
  // read throws like a required picture.
  const QString splash = scheme.Other.Splash;
  loaded.insert(QStringLiteral("Splash.bmp"),
                PictureFile(splash).isEmpty() ? m_defaults.value(QStringLiteral("Splash.bmp")) : LoadPicture(splash));
  QPixmap background;
  if (!PictureFile(scheme.Menu.Background).isEmpty())
    background.load(PictureFile(scheme.Menu.Background));  // a broken background is simply none
  m_current = std::move(loaded);
  m_menuBackground = background;
}

namespace Themes {

// The reference stays valid until Free(). A switch assigns into the same object, so a held
// reference then reads the new theme's values.
TColorScheme &Scheme()
{
  if (!g_scheme)
    g_scheme = std::make_unique<TColorScheme>();
  return *g_scheme;
}

TThemeUIFm &UI()
{
  if (!g_ui)
    g_ui = std::make_unique<TThemeUIFm>();
  return *g_ui;
}

TThemeNotifier &Notifier()
{
  if (!g_notifier)
    g_notifier = std::make_unique<TThemeNotifier>();
  return *g_notifier;
}

// Destroying the notifier also drops the connections made by FollowTheme. A later accessor call
// builds a fresh default object, and widgets would have to call FollowTheme again to hear of
// switches.
void Free()
{
  g_ui.reset();
  g_scheme.reset();
  g_notifier.reset();
}

QString CurrentTheme()
{
  return Scheme().ThemeName();
}

// Does not emit ThemeChanged, so a window that already follows the theme is not repainted by this
// call. Without settings the name passed on is empty.
void LoadStartTheme()
{
  const QString name = Settings() ? Settings()->ThemeName : QString();
  TColorScheme loaded;
  if (!loaded.LoadTheme(name))
    return;
  try {
    // Pictures go first because they can throw; the shared scheme is assigned only after they
    // succeed, which keeps colours and pictures from the same theme.
    UI().ApplyThemePictures(loaded);
    Scheme() = loaded;
  } catch (const EThemePicture &) {
    // A broken theme at start-up leaves the default theme in force.
  }
}

bool SwitchTheme(const QString &name)
{
  // The new theme is read aside first: a theme that cannot be loaded changes nothing.
  TColorScheme loaded;
  if (!loaded.LoadTheme(name))
    return false;
  bool complete = true;
  try {
    UI().ApplyThemePictures(loaded);
  } catch (const EThemePicture &e) {
    Prompt::Ask({QString::fromStdString(e.what()) + QStringLiteral("\r") + QStringLiteral("将使用dare默认主题！"),
                 QString(), MB::ICONWARNING});
    // The local scheme is reset, not the shared one, so the steps below run the same way for a
    // fallback as for a success. They still notify the windows, and the name stored is the one the
    // scheme has after the reset, not the one asked for.
    loaded.Reset();
    UI().ApplyThemePictures(loaded);
    complete = false;
  }
  Scheme() = loaded;
  emit Notifier().ThemeChanged();
  if (Settings())
    Settings()->SetThemeName(loaded.ThemeName());
  return complete;
}

// The widget is the context object of the connection, so Qt removes it when the widget is
// destroyed. Calling this twice for one widget makes two connections, and both callbacks run at
// each switch.
void FollowTheme(QWidget *widget, std::function<void()> apply)
{
  apply();
  QObject::connect(&Notifier(), &TThemeNotifier::ThemeChanged, widget, apply);
}

QColor ToQColor(TColor color)
{
  // The two system values are markers rather than colours, so they must be caught before the bytes
  // are split.
  if (color == ThemeColor::SysWindowText)
    return QApplication::palette().color(QPalette::WindowText);
  if (color == ThemeColor::SysWindow)
    return QApplication::palette().color(QPalette::Window);
  // Red is in the lowest byte: 0x0B931E gives red 0x1E, green 0x93 and blue 0x0B, which CssColor
  // writes as "#1e930b".
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

QString CssColor(TColor color)
{
  return ToQColor(color).name();
}

QString MenuStyleSheet(const TMenuTheme &m)
{
  // The first arg call has nine strings and fills %1 to %9; the second has seven and fills %10 to
  // %16. Each call takes the lowest numbers still open, so a new placeholder must keep the
  // numbering in step with the argument order.
  return QStringLiteral(
             "QMenu { background: %1; color: %2; border: 1px solid %3; }"
             "QMenu::item { padding: 4px 24px 4px 24px; border: 1px solid transparent; }"
             "QMenu::item:selected { background: %4; color: %5; border: 1px solid %6; }"
             "QMenu::separator { height: 1px; background: %7; margin: 2px 4px; }"
             "QMenu::item:disabled { color: %16; }"
             "QMenuBar { background: %8; color: %9; }"
             "QMenuBar::item { background: transparent; padding: 3px 8px; border: 1px solid transparent; }"
             "QMenuBar::item:selected { background: %10; color: %11; border: 1px solid %12; }"
             "QMenuBar::item:pressed { background: %13; color: %14; border: 1px solid %15; }")
      .arg(Gradient(m.BackgroundColor, m.BackgroundColorTo, m.BackgroundGradientDir), CssColor(m.FontColor),
           CssColor(m.BorderColor), CssColor(m.SelectedItemColor), CssColor(m.SelectedItemFontColor),
           CssColor(m.SelectedItemBorderColor), CssColor(m.SeparatorColor),
           Gradient(m.MainMenuColor, m.MainMenuColorTo, m.MainMenuGradientDir), CssColor(m.MainMenuFontColor))
      .arg(CssColor(m.MainMenuHoverColor), CssColor(m.MainMenuHoverFontColor), CssColor(m.MainMenuHoverdBorderColor),
           CssColor(m.MainMenuSelectedColor), CssColor(m.MainMenuSelectedFontColor),
           CssColor(m.MainMenuSelectedBorderColor), DisabledTextColor(m.FontColor, m.BackgroundColor));
}

QIcon ToolBarPicture(const QString &command)
{
  const QString name = QStringLiteral("ToolBar") + command + QStringLiteral(".png");
  QStringList folders;
  if (!Scheme().UsingDefaults() && !Scheme().ThemeDir().isEmpty())
    folders << Scheme().ThemeDir();
  folders << Paths::DataPath(QStringLiteral("themes/Default/"));
  // A picture that exists but fails to load is passed over like a missing one, so the default
  // folder is still tried.
  for (const QString &folder : std::as_const(folders)) {
    QPixmap picture;
    if (picture.load(QDir(folder).filePath(name)))
      return QIcon(picture);
  }
  return QIcon();
}

QString DisabledTextColor(TColor text, TColor background)
{
  // The average is taken per channel in whole numbers: black on white gives (0 + 255) / 2 = 127,
  // that is "#7f7f7f".
  const QColor t = ToQColor(text), b = ToQColor(background);
  // Half way between text and background: plainly weaker than the text, still legible.
  return QColor((t.red() + b.red()) / 2, (t.green() + b.green()) / 2, (t.blue() + b.blue()) / 2).name();
}

void ApplyMainWindowTheme(QMainWindow *window)
{
  const TColorScheme &scheme = Scheme();
  const QString main = CssColor(scheme.MainForm.MainColor);
  // setStyleSheet replaces the window's whole sheet, so the menu rules have to be joined in again
  // on each call.
  window->setStyleSheet(MenuStyleSheet(scheme.Menu) +
                        QStringLiteral("QToolBar { background: %1; border: none; }"
                                       "QToolBar QToolButton:disabled, QStatusBar QToolButton:disabled { color: %2; }"
                                       "QStatusBar { background: %1; }")
                            .arg(main, DisabledTextColor(ThemeColor::SysWindowText, scheme.MainForm.MainColor)));
  // The central widget is coloured through its palette, and without autoFillBackground that Window
  // colour would not be painted. A window may have no central widget yet.
  if (QWidget *client = window->centralWidget()) {
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, ToQColor(scheme.MainForm.MainColor));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
  }
}

void ThemeDialog(QWidget *dialog)
{
  // The callback holds a guarded pointer that reads null once the dialog is destroyed, so it
  // returns instead of touching a dead widget.
  QPointer<QWidget> target(dialog);
  FollowTheme(dialog, [target] {
    if (!target)
      return;
    // Scheme() is read inside the callback, not captured, so each run picks up the colours then in
    // force.
    const TDialogTheme &d = Scheme().Dialog;
    QPalette palette = target->palette();
    palette.setColor(QPalette::Window, ToQColor(d.BGColor));
    target->setPalette(palette);
    target->setAutoFillBackground(true);
    target->setStyleSheet(MenuStyleSheet(Scheme().Menu) +
                          QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                         " padding: 3px 12px; min-width: 60px; }"
                                         "QPushButton:hover { background: %4; }"
                                         "QPushButton:pressed, QPushButton:default { border-color: %5; }")
                              .arg(CssColor(d.ButtonColor), CssColor(d.ButtonCaptionColor),
                                   CssColor(d.BorderTransparentColor), CssColor(d.ButtonHotTrackColor),
                                   CssColor(d.ButtonHighlightColor)));
  });
}

} // namespace Themes
