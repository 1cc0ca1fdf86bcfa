#pragma once
#include <QIcon>
// The program's theme service: the current colour scheme and theme pictures, the theme
// switch, and how windows follow it. Every window takes its colours and pictures from
// here when it is made and again at every switch:
//   - the main window and dialogs call FollowTheme (dialogs: ThemeDialog) once;
//   - child windows get ApplyTheme from the main window at each switch.
//
// Pictures are looked up by their fixed file names ("ChildFormBorderTopLeft.bmp", ...).
// A theme folder may hold each one under that name or as a PNG file of the same base
// name ("ChildFormBorderTopLeft.png"); the name with ".bmp" is preferred.

#include "ColorScheme.h"

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>
#include <stdexcept>

class QDialog;
class QMainWindow;
class QWidget;

// A theme picture that is missing or unreadable; what() is the user's message.
class EThemePicture : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The loaded pictures: the built-in defaults and the current theme's.
class TThemeUIFm {
public:
  TThemeUIFm();
  // The pictures every theme must have (the splash is optional).
  static const QStringList &RequiredPictures();
  // From the scheme: the defaults when it uses them, else every picture from the theme
  // folder. Raises EThemePicture at the first missing or unreadable picture, leaving
  // the pictures as they were.
  void ApplyThemePictures(const TColorScheme &scheme);
  // The current picture of that file name (a null pixmap for an unknown name).
  QPixmap Picture(const QString &fileName) const { return m_current.value(fileName); }
  QPixmap Splash() const { return m_current.value(QStringLiteral("Splash.bmp")); }
  QPixmap MenuBackground() const { return m_menuBackground; }

  // The file of a picture: path itself, else the same name ending in ".png"; empty when
  // there is neither.
  static QString PictureFile(const QString &path);
  // Loads one theme picture; raises EThemePicture "图片文件<path>不存在！" or
  // "图片文件<path>格式不正确！".
  static QPixmap LoadPicture(const QString &path);

private:
  QHash<QString, QPixmap> m_defaults, m_current;
  QPixmap m_menuBackground;
};

// Emits ThemeChanged after every switch.
class TThemeNotifier : public QObject {
  Q_OBJECT
signals:
  void ThemeChanged();
};

namespace Themes {
// The colour scheme and pictures in force (made on first use, default theme).
TColorScheme &Scheme();
TThemeUIFm &UI();
TThemeNotifier &Notifier();
// Frees both (the end of the run, and tests between cases).
void Free();

// The theme at start-up: the setting ThemeName (nothing is shown on failure; the default
// theme is then kept).
void LoadStartTheme();
// Loads the theme (empty: the default theme), its pictures, re-themes every window that
// follows the theme and stores the name as the setting ThemeName. A theme without
// "Theme.ini" changes nothing and answers false. A theme with a missing or broken
// picture is reported with "将使用dare默认主题！" and the default theme takes its place
// (false).
bool SwitchTheme(const QString &name);
// The name of the current theme; empty for the default theme.
QString CurrentTheme();

// Runs apply now and after every theme switch while widget lives.
void FollowTheme(QWidget *widget, std::function<void()> apply);
// The one call a dialog makes: its colours and buttons follow the [Dialog] section.
void ThemeDialog(QWidget *dialog);
// The main window's colours and its menus' styles.
void ApplyMainWindowTheme(QMainWindow *window);
// The menu styles of the [Menu] section as a style sheet for a window and its menus.
// The main tool bar's picture of a command ("ToolBar" + the command's name + ".png"):
// the current theme's, else the default theme's; none when neither has one.
QIcon ToolBarPicture(const QString &command);
// The colour of a disabled command's text on that background.
QString DisabledTextColor(TColor text, TColor background);
QString MenuStyleSheet(const TMenuTheme &menu);

QColor ToQColor(TColor color);
QString CssColor(TColor color);
}
