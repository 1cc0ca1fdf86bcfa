#pragma once
// The colour scheme: the current theme's "Theme.ini" read into typed records, each key
// with its built-in default. A theme is a folder holding "Theme.ini" and its pictures;
// installed themes live in the user's theme folder, the household themes that ship
// with the program in the data folder (an installed theme of the same name wins).
// An empty theme name is the built-in default theme.
//
// Colours are TColor values (0x00BBGGRR); SysWindowText and SysWindow stand for the
// system's window text and window background colours.

#include "Colors.h"

#include <QString>
#include <QStringList>

namespace ThemeColor {
constexpr TColor SysWindowText = 0xFF000008;
constexpr TColor SysWindow = 0xFF000005;
}

struct TCaptionFontStyle {
  bool Bold = true, Italic = false, Underline = false, StrikeOut = false;
};

// The eight border pictures of a frame, and the caption buttons.
struct TBorderPictures {
  QString TopLeft, TopCenter, TopRight, Left, Right, BottomLeft, BottomCenter, BottomRight;
};
struct TCaptionButtonPictures {
  QString CloseNormal, CloseHot, CloseDown, HelpDown, HelpHot, HelpNormal;
};

struct TDialogTheme {
  TColor BGColor = 0xEFEFEF;
  TColor MainPanelColor = 0xFFFFFF;
  TBorderPictures Border;
  bool BorderTransparent = true;
  TColor BorderTransparentColor = 0xBCBCBC;
  int BorderFillStyle = 0;
  TCaptionButtonPictures CaptionBtn;
  bool CaptionBtnTransparent = false;
  int CaptionBtnInterval = 5;
  int CaptionBtnRightMargin = 15;
  int CaptionBtnTopMargin = 4;
  int CaptionTextLeftMargin = 18;
  int CaptionTextTopMargin = 11;
  TColor CaptionTextColor = 0xFFFFFF;
  int CaptionTextSize = 9;
  TCaptionFontStyle CaptionTextStyle;
  TColor ButtonColor = 0xEEF2F2;
  TColor ButtonHighlightColor = 0x7BD08E;
  TColor ButtonHotTrackColor = 0x7BD08E;
  TColor ButtonCaptionColor = ThemeColor::SysWindowText;
};

struct TChildFormTheme {
  TColor BGColor = 0xEEF2F2;
  TBorderPictures Border;
  int BorderFillStyle = 0;
  QString ToolBtnNormal, ToolBtnHot, ToolBtnDown;
  TColor ToolBtnColor = 0xEEF2F2;
  TColor ToolBtnHighlightColor = 0x7BD08E;
  TColor ToolBtnHotTrackColor = 0x7BD08E;
  TColor ToolBtnCaptionColor = ThemeColor::SysWindowText;
  TCaptionButtonPictures CaptionBtn;
  bool CaptionBtnTransparent = false;
  int CaptionBtnInterval = 5;
  int CaptionBtnRightMargin = 17;
  int CaptionBtnTopMargin = 6;
  int CaptionTextLeftMargin = 18;
  int CaptionTextTopMargin = 11;
  TColor CaptionTextColor = 0xFFFFFF;
  int CaptionTextSize = 9;
  TCaptionFontStyle CaptionTextStyle;
  TColor PanelColor = 0xDCE6DC;
  TColor PanelHeaderColor = 0x0B931E;
  TColor PanelHeaderFontColor = 0xFFFFFF;
  TColor TabSelectedColor = 0xABDCB9;
  TColor TabUnSelectedColor = 0xEEF2F2;
  TColor ChartHeaderColor = 0x7B9AA5;
  TColor ChartColor = 0xF7FBFF;
};

// The navigation tabs in their order: account, plan, report, info, tool.
constexpr int ViewBarTabCount = 5;
struct TMainFormTheme {
  TColor MainColor = 0xF7F7F7;
  TColor ViewBarSelectedBarColor = 0x0A8F1D;
  TColor ViewBarSelectedBarBorderColor = 0x066014;
  TColor ViewBarSelectedBarFontColor = 0xFFFFFF;
  TColor ViewBarHoverBarColor = 0xC7E4CE;
  TColor ViewBarHoverBarBorderColor = 0x18B02E;
  TColor ViewBarHoverBarFontColor = 0x000000;
  TColor ViewBarTabBorderColor = 0x8B8B8B;
  int ViewBarTabBorderWidth = 2;
  QString TabNormal[ViewBarTabCount];
  QString TabSelected[ViewBarTabCount];
  int ViewBarTabOverlap = 12;
};

struct TMenuTheme {
  TColor BackgroundColor = ThemeColor::SysWindow;
  TColor BackgroundColorTo = ThemeColor::SysWindow;
  int BackgroundGradientDir = 1;
  QString Background;  // "MenuBackground.bmp"; used only when the file exists
  int BackgroundPosition = 6;
  TColor FontColor = 0x000000;
  TColor BorderColor = 0x00C000;
  TColor IconBarColor = 0x00A000;
  TColor IconBarColorTo = 0x00A000;
  int IconBarGradientDir = 1;
  TColor SeparatorColor = 0x00C000;
  TColor SelectedItemColor = 0xF7FFF7;
  TColor SelectedItemBorderColor = 0x00C000;
  TColor SelectedItemFontColor = 0x008000;
  TColor MainMenuColor = 0xF7FFF7;
  TColor MainMenuColorTo = 0xF7FFF7;
  int MainMenuGradientDir = 0;
  TColor MainMenuFontColor = 0x000000;
  TColor MainMenuSelectedColor = 0x00C000;
  TColor MainMenuSelectedBorderColor = 0x00C000;
  TColor MainMenuSelectedFontColor = 0x000000;
  TColor MainMenuHoverColor = 0xF7FFF7;
  TColor MainMenuHoverdBorderColor = 0x00C000;
  TColor MainMenuHoverFontColor = 0x000000;
};

struct TCalendarTheme {
  TColor HeaderColor = 0xE9F1F3, TodayColor = 0xEDEDF5, HighlightColor = 0xFEEFEA, CellColor = 0xFFFFFF,
         CellColor2 = 0xF5F5F5;
};

struct TReportFormTheme {
  TColor ToolbarColor = 0xD6EBF7, Header = 0x7B9AA5, Footer = 0xF7FBFF;
  TColor GroupHeader[5] = {0xB5D7DE, 0xB5D7DE, 0xB5D7DE, 0xB5D7DE, 0xB5D7DE};
  TColor GroupFooter[5] = {0xF7FBFF, 0xE7EBFF, 0xE7EBFF, 0xE7EBFF, 0xE7EBFF};
};

struct TGridTheme {
  TColor BackGround = 0xFFFFFF, Header = 0xB8E2B3, Odd = 0xEBF9EF, Even = 0xF7FDF9, HighLight = 0x2E7C3D,
         HighLightTextColor = 0xFFFFFF;
};

struct TOtherTheme {
  QString Splash;  // "Splash.bmp"
};

struct TThemeInfo {
  QString ThemeName, PubDate, Author, Email, Homepage, Remark;
  QString Preview;  // "Preview.bmp"
};

class TColorScheme {
public:
  TColorScheme();

  // Defaults everywhere, no theme folder.
  void Reset();
  // An empty or blank name: the default theme, true. Otherwise the theme's records;
  // false, with the defaults in force, when the theme has no "Theme.ini".
  bool LoadTheme(const QString &name);
  // The names of the installed and shipped themes (each once, sorted).
  static QStringList ListThemes();
  // The theme's information; the empty record for an empty or unknown name.
  static TThemeInfo ReadThemeInfo(const QString &name);

  // The folder of a theme (with a trailing '/'): the installed one when it exists, else
  // the shipped one; empty when there is neither or the name is no plain folder name.
  static QString ThemeFolder(const QString &name);
  // Where themes are installed (the user's theme folder, trailing '/').
  static QString InstallDir();
  // Where the household themes ship (trailing '/').
  static QString ShippedDir();
  // A name that can be a theme folder: one plain folder name.
  static bool IsPlainThemeName(const QString &name);

  bool UsingDefaults() const { return m_usingDefaults; }
  QString ThemeName() const { return m_name; }
  QString ThemeDir() const { return m_dir; }  // empty for the default theme

  TDialogTheme Dialog;
  TChildFormTheme ChildForm;
  TMainFormTheme MainForm;
  TMenuTheme Menu;
  TCalendarTheme Calendar;
  TReportFormTheme ReportForm;
  TGridTheme Grid;
  TOtherTheme Other;

private:
  void SetPicturePaths();
  bool m_usingDefaults = true;
  QString m_name, m_dir;
};

// The file name of each navigation tab picture ("ViewBarTabAccountNormal.bmp", ...).
QString ViewBarTabPicture(int tab, bool selected);
