/*
 * Fills the public records of TColorScheme from a theme folder's "Theme.ini" and finds such
 * folders by name. LoadTheme puts the defaults back, asks ThemeFolder for the folder, derives the
 * picture paths from it and then runs one reader function per ini section. The readers overwrite
 * only what the file supplies, so the records must hold their defaults before a reader runs. The
 * static functions look at the two theme roots alone and leave the loaded scheme untouched.
 */
#include "ColorScheme.h"

#include "KVIniFile.h"
#include "Paths.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

namespace {

const QString ThemeIni = QStringLiteral("Theme.ini");
// Indexed by tab number and built into picture file names by ViewBarTabPicture, so both the order
// and the spelling must agree with the theme folders. Raising ViewBarTabCount without adding a
// name here would leave a null pointer at the end.
const char *const TabNames[ViewBarTabCount] = {"Account", "Plan", "Report", "Info", "Tool"};

// Reads one section's keys, each into its field, the field's value being the default.
class TSectionReader {
public:
  // The ini file is held by reference and must outlive the reader; the functions below meet this
  // by keeping the reader as a local.
  TSectionReader(const TKVIniFile &ini, const char *section) : m_ini(ini), m_section(QString::fromLatin1(section)) {}
  void Color(const char *key, TColor &value) const { value = m_ini.ReadColor(m_section, Key(key), value); }
  void Int(const char *key, int &value) const { value = m_ini.ReadInteger(m_section, Key(key), value); }
  void Bool(const char *key, bool &value) const { value = m_ini.ReadBool(m_section, Key(key), value); }
  // 1 means style 1, anything else style 0.
  void FillStyle(const char *key, int &value) const { value = m_ini.ReadInteger(m_section, Key(key), 0) == 1 ? 1 : 0; }
  // The four keys have the same names in the "ChildForm" and "Dialog" sections; the section given
  // to the constructor tells them apart.
  void FontStyle(TCaptionFontStyle &style) const
  {
    Bool("CaptionTextStyle_Bold", style.Bold);
    Bool("CaptionTextStyle_Italic", style.Italic);
    Bool("CaptionTextStyle_Underline", style.Underline);
    Bool("CaptionTextStyle_StrikeOut", style.StrikeOut);
  }

private:
  static QString Key(const char *key) { return QString::fromLatin1(key); }
  const TKVIniFile &m_ini;
  QString m_section;
};

// The border, tool button and caption button pictures of the record have no keys here. Their paths
// come from SetPicturePaths, which LoadTheme calls before the readers.
void ReadChildForm(const TKVIniFile &ini, TChildFormTheme &t)
{
  const TSectionReader r(ini, "ChildForm");
  r.Color("BGColor", t.BGColor);
  // Unlike the other readers, FillStyle gives 0 for a missing key whatever the field held, which
  // agrees with the record's own default of 0.
  r.FillStyle("BorderFillStyle", t.BorderFillStyle);
  r.Color("ToolBtnColor", t.ToolBtnColor);
  r.Color("ToolBtnHighlightColor", t.ToolBtnHighlightColor);
  r.Color("ToolBtnHotTrackColor", t.ToolBtnHotTrackColor);
  r.Color("ToolBtnCaptionColor", t.ToolBtnCaptionColor);
  r.Bool("CaptionBtnTransparent", t.CaptionBtnTransparent);
  r.Int("CaptionBtnInterval", t.CaptionBtnInterval);
  r.Int("CaptionBtnRightMargin", t.CaptionBtnRightMargin);
  r.Int("CaptionBtnTopMargin", t.CaptionBtnTopMargin);
  r.Int("CaptionTextLeftMargin", t.CaptionTextLeftMargin);
  r.Int("CaptionTextTopMargin", t.CaptionTextTopMargin);
  r.Color("CaptionTextColor", t.CaptionTextColor);
  r.Int("CaptionTextSize", t.CaptionTextSize);
  r.FontStyle(t.CaptionTextStyle);
  r.Color("PanelColor", t.PanelColor);
  r.Color("PanelHeaderColor", t.PanelHeaderColor);
  r.Color("PanelHeaderFontColor", t.PanelHeaderFontColor);
  r.Color("TabSelectedColor", t.TabSelectedColor);
  r.Color("TabUnSelectedColor", t.TabUnSelectedColor);
  r.Color("ChartHeaderColor", t.ChartHeaderColor);
  r.Color("ChartColor", t.ChartColor);
}

// Many keys are shared with "ChildForm", but the sections fall back separately: without
// "CaptionBtnRightMargin" a dialog keeps 15 and a child form 17.
void ReadDialog(const TKVIniFile &ini, TDialogTheme &t)
{
  const TSectionReader r(ini, "Dialog");
  r.Color("BGColor", t.BGColor);
  r.Color("MainPanelColor", t.MainPanelColor);
  r.Bool("BorderTransparent", t.BorderTransparent);
  r.Color("BorderTransparentColor", t.BorderTransparentColor);
  r.FillStyle("BorderFillStyle", t.BorderFillStyle);
  r.Bool("CaptionBtnTransparent", t.CaptionBtnTransparent);
  r.Int("CaptionBtnInterval", t.CaptionBtnInterval);
  r.Int("CaptionBtnRightMargin", t.CaptionBtnRightMargin);
  r.Int("CaptionBtnTopMargin", t.CaptionBtnTopMargin);
  r.Int("CaptionTextLeftMargin", t.CaptionTextLeftMargin);
  r.Int("CaptionTextTopMargin", t.CaptionTextTopMargin);
  r.Color("CaptionTextColor", t.CaptionTextColor);
  r.Int("CaptionTextSize", t.CaptionTextSize);
  r.FontStyle(t.CaptionTextStyle);
  r.Color("ButtonColor", t.ButtonColor);
  r.Color("ButtonHighlightColor", t.ButtonHighlightColor);
  r.Color("ButtonHotTrackColor", t.ButtonHotTrackColor);
  r.Color("ButtonCaptionColor", t.ButtonCaptionColor);
}

void ReadMainForm(const TKVIniFile &ini, TMainFormTheme &t)
{
  const TSectionReader r(ini, "MainForm");
  r.Color("MainColor", t.MainColor);
  r.Color("ViewBarSelectedBarColor", t.ViewBarSelectedBarColor);
  r.Color("ViewBarSelectedBarBorderColor", t.ViewBarSelectedBarBorderColor);
  r.Color("ViewBarSelectedBarFontColor", t.ViewBarSelectedBarFontColor);
  r.Color("ViewBarHoverBarColor", t.ViewBarHoverBarColor);
  r.Color("ViewBarHoverBarBorderColor", t.ViewBarHoverBarBorderColor);
  r.Color("ViewBarHoverBarFontColor", t.ViewBarHoverBarFontColor);
  r.Color("ViewBarTabBorderColor", t.ViewBarTabBorderColor);
  r.Int("ViewBarTabBorderWidth", t.ViewBarTabBorderWidth);
  r.Int("ViewBarTabOverlap", t.ViewBarTabOverlap);
}

void ReadMenu(const TKVIniFile &ini, TMenuTheme &t)
{
  const TSectionReader r(ini, "Menu");
  r.Color("BackgroundColor", t.BackgroundColor);
  r.Color("BackgroundColorTo", t.BackgroundColorTo);
  r.Int("BackgroundGradientDir", t.BackgroundGradientDir);
  r.Int("BackgroundPosition", t.BackgroundPosition);
  r.Color("FontColor", t.FontColor);
  r.Color("BorderColor", t.BorderColor);
  r.Color("IconBarColor", t.IconBarColor);
  r.Color("IconBarColorTo", t.IconBarColorTo);
  r.Int("IconBarGradientDir", t.IconBarGradientDir);
  r.Color("SeparatorColor", t.SeparatorColor);
  r.Color("SelectedItemColor", t.SelectedItemColor);
  r.Color("SelectedItemBorderColor", t.SelectedItemBorderColor);
  r.Color("SelectedItemFontColor", t.SelectedItemFontColor);
  r.Color("MainMenuColor", t.MainMenuColor);
  r.Color("MainMenuColorTo", t.MainMenuColorTo);
  r.Int("MainMenuGradientDir", t.MainMenuGradientDir);
  r.Color("MainMenuFontColor", t.MainMenuFontColor);
  r.Color("MainMenuSelectedColor", t.MainMenuSelectedColor);
  r.Color("MainMenuSelectedBorderColor", t.MainMenuSelectedBorderColor);
  r.Color("MainMenuSelectedFontColor", t.MainMenuSelectedFontColor);
  r.Color("MainMenuHoverColor", t.MainMenuHoverColor);
  // The key is looked up in this spelling, so changing it would make themes that use it fall back
  // to the default border colour.
  r.Color("MainMenuHoverdBorderColor", t.MainMenuHoverdBorderColor);
  r.Color("MainMenuHoverFontColor", t.MainMenuHoverFontColor);
}

void ReadCalendar(const TKVIniFile &ini, TCalendarTheme &t)
{
  const TSectionReader r(ini, "Calendar");
  r.Color("HeaderColor", t.HeaderColor);
  r.Color("TodayColor", t.TodayColor);
  r.Color("HighlightColor", t.HighlightColor);
  r.Color("CellColor", t.CellColor);
  r.Color("CellColor2", t.CellColor2);
}

void ReadReportForm(const TKVIniFile &ini, TReportFormTheme &t)
{
  const TSectionReader r(ini, "ReportForm");
  r.Color("ToolbarColor", t.ToolbarColor);
  r.Color("Header", t.Header);
  r.Color("Footer", t.Footer);
  // Keys count from 1 and the arrays from 0: "GroupHeader1" goes to GroupHeader[0] and
  // "GroupHeader5" to GroupHeader[4]. The bound must match the array size in TReportFormTheme.
  for (int i = 0; i < 5; ++i) {
    // The temporary byte array lives until the end of the statement, and Key copies its text into
    // a QString, so the pointer is not used after it dies.
    r.Color(QByteArray("GroupHeader" + QByteArray::number(i + 1)).constData(), t.GroupHeader[i]);
    r.Color(QByteArray("GroupFooter" + QByteArray::number(i + 1)).constData(), t.GroupFooter[i]);
  }
}

void ReadGrid(const TKVIniFile &ini, TGridTheme &t)
{
  const TSectionReader r(ini, "Grid");
  r.Color("BackGround", t.BackGround);
  r.Color("Header", t.Header);
  r.Color("Odd", t.Odd);
  r.Color("Even", t.Even);
  r.Color("HighLight", t.HighLight);
  r.Color("HighLightTextColor", t.HighLightTextColor);
}

// Joins folder, prefix and position without adding a separator, so dir must be empty or end in
// '/'. With "DlgBorder" the first path ends in "DlgBorderTopLeft.bmp".
void SetBorder(TBorderPictures &b, const QString &dir, const QString &prefix)
{
  auto path = [&](const char *pos) { return dir + prefix + QString::fromLatin1(pos) + QStringLiteral(".bmp"); };
  // Filled by position: the order must be that of the members of TBorderPictures, as a swap would
  // compile and show the wrong picture.
  b = {path("TopLeft"), path("TopCenter"), path("TopRight"), path("Left"), path("Right"),
       path("BottomLeft"), path("BottomCenter"), path("BottomRight")};
}

void SetCaptionButtons(TCaptionButtonPictures &c, const QString &dir, const QString &prefix)
{
  auto path = [&](const char *pos) { return dir + prefix + QString::fromLatin1(pos) + QStringLiteral(".bmp"); };
  // Also filled by position. The close button runs normal, hot, down but the help button down,
  // hot, normal, as the members of TCaptionButtonPictures do.
  c = {path("CloseBtnNormal"), path("CloseBtnHot"), path("CloseBtnDown"),
       path("HelpBtnDown"), path("HelpBtnHot"), path("HelpBtnNormal")};
}

// Gives bare names, not paths. Symbolic links are left out, matching ThemeFolder, which refuses
// them too; a folder that does not exist gives an empty list.
QStringList SubFolders(const QString &dir)
{
  return QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
}

} // namespace

// tab must be from 0 to ViewBarTabCount - 1, as it indexes TabNames unchecked. Tab 1 selected
// gives "ViewBarTabPlanSelected.bmp".
QString ViewBarTabPicture(int tab, bool selected)
{
  return QStringLiteral("ViewBarTab%1%2.bmp")
      .arg(QString::fromLatin1(TabNames[tab]), selected ? QStringLiteral("Selected") : QStringLiteral("Normal"));
}

TColorScheme::TColorScheme()
{
  Reset();
}

// Serves the constructor, the start of LoadTheme and its failure path, so it has to restore every
// record, whatever state a partial load left.
void TColorScheme::Reset()
{
  m_usingDefaults = true;
  m_name.clear();
  m_dir.clear();
  // Assigning {} brings back the member initialisers from the header and also empties the picture
  // paths, which is why SetPicturePaths has to come last.
  Dialog = {};
  ChildForm = {};
  MainForm = {};
  Menu = {};
  Calendar = {};
  ReportForm = {};
  Grid = {};
  Other = {};
  SetPicturePaths();
}

// Must run again whenever m_dir changes, since the paths are stored as full strings. It does not
// check that the files exist; with an empty m_dir the paths are bare names such as "Splash.bmp".
void TColorScheme::SetPicturePaths()
{
  // The pictures always sit in the theme folder under their fixed names.
  SetBorder(Dialog.Border, m_dir, QStringLiteral("DlgBorder"));
  SetCaptionButtons(Dialog.CaptionBtn, m_dir, QStringLiteral("DlgCaption"));
  SetBorder(ChildForm.Border, m_dir, QStringLiteral("ChildFormBorder"));
  SetCaptionButtons(ChildForm.CaptionBtn, m_dir, QStringLiteral("ChildFormCaption"));
  ChildForm.ToolBtnNormal = m_dir + QStringLiteral("ChildFormToolBtnNormal.bmp");
  ChildForm.ToolBtnHot = m_dir + QStringLiteral("ChildFormToolBtnHot.bmp");
  ChildForm.ToolBtnDown = m_dir + QStringLiteral("ChildFormToolBtnDown.bmp");
  for (int tab = 0; tab < ViewBarTabCount; ++tab) {
    MainForm.TabNormal[tab] = m_dir + ViewBarTabPicture(tab, false);
    MainForm.TabSelected[tab] = m_dir + ViewBarTabPicture(tab, true);
  }
  Menu.Background = m_dir + QStringLiteral("MenuBackground.bmp");
  Other.Splash = m_dir + QStringLiteral("Splash.bmp");
}

bool TColorScheme::LoadTheme(const QString &name)
{
  // Done before anything can fail, so each early return leaves the defaults in force, and no value
  // of the previous theme survives as the fallback for a key the new one lacks.
  Reset();
  // Trimming serves only this test for a blank name. A name such as " Blue" goes on untrimmed and
  // is refused by IsPlainThemeName.
  if (name.trimmed().isEmpty())
    return true;
  const QString dir = ThemeFolder(name);
  if (dir.isEmpty() || !QFileInfo(dir + ThemeIni).isFile())
    return false;
  try {
    m_name = name;
    m_dir = dir;
    SetPicturePaths();
    const TKVIniFile ini(dir + ThemeIni);
    ReadChildForm(ini, ChildForm);
    ReadDialog(ini, Dialog);
    ReadMainForm(ini, MainForm);
    ReadMenu(ini, Menu);
    ReadCalendar(ini, Calendar);
    ReadReportForm(ini, ReportForm);
    ReadGrid(ini, Grid);
  } catch (const std::exception &) {
    // The readers fill the records one after another, so an exception in ReadMenu, say, comes
    // after three sections have been changed; resetting avoids a mixture of theme and defaults.
    Reset();
    return false;
  }
  // Set last, so UsingDefaults turns false only once every section has been read.
  m_usingDefaults = false;
  return true;
}

// A theme name is appended directly to this and to ShippedDir, so the slash at the end must stay.
QString TColorScheme::InstallDir()
{
  return Paths::UserPath(QStringLiteral("Theme/"));
}

QString TColorScheme::ShippedDir()
{
  return Paths::DataPath(QStringLiteral("themes/"));
}

// The name gets appended to a root folder, so anything that could lead elsewhere is refused: "..",
// "a/b" and "C:x" all fail. The limit of 64 counts UTF-16 units, not visible characters.
bool TColorScheme::IsPlainThemeName(const QString &name)
{
  if (name.isEmpty() || name != name.trimmed() || name.size() > 64 || name.startsWith(u'.'))
    return false;
  for (const QChar c : name)
    if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
      return false;
  return true;
}

QString TColorScheme::ThemeFolder(const QString &name)
{
  if (!IsPlainThemeName(name))
    return {};
  // The order of the roots makes an installed theme win over a shipped one. Only the folder is
  // tested, not its "Theme.ini"; a symbolic link is passed over and the search goes on to the next
  // root.
  for (const QString &root : {InstallDir(), ShippedDir()}) {
    const QFileInfo folder(root + name);
    if (folder.isDir() && !folder.isSymLink())
      return folder.absoluteFilePath() + u'/';
  }
  return {};
}

QStringList TColorScheme::ListThemes()
{
  QStringList names;
  // Installed names are taken first, so with "Blue" installed and "blue" shipped the list holds
  // "Blue" alone. The shipped "Default" is left out because the empty name already stands for the
  // built-in theme; an installed folder of that name is listed.
  for (const QString &root : {InstallDir(), ShippedDir()})
    for (const QString &name : SubFolders(root))
      if (IsPlainThemeName(name) && !names.contains(name, Qt::CaseInsensitive) &&
          !(root == ShippedDir() && name == QStringLiteral("Default")))
        names << name;
  // Needed because the names were gathered root by root, which leaves two sorted runs.
  names.sort(Qt::CaseInsensitive);
  return names;
}

TThemeInfo TColorScheme::ReadThemeInfo(const QString &name)
{
  TThemeInfo info;
  const QString dir = ThemeFolder(name);
  if (dir.isEmpty())
    return info;
  // The existence of "Theme.ini" is not tested here, as it is in LoadTheme; a key that is absent
  // gives an empty string.
  const TKVIniFile ini(dir + ThemeIni);
  const QString section = QStringLiteral("ThemeInfo");
  info.ThemeName = ini.ReadString(section, QStringLiteral("ThemeName"), QString());
  info.PubDate = ini.ReadString(section, QStringLiteral("PubDate"), QString());
  info.Author = ini.ReadString(section, QStringLiteral("Author"), QString());
  info.Email = ini.ReadString(section, QStringLiteral("Email"), QString());
  info.Homepage = ini.ReadString(section, QStringLiteral("Homepage"), QString());
  info.Remark = ini.ReadString(section, QStringLiteral("Remark"), QString());
  // Set whenever the folder exists, whether or not the picture does, so a filled Preview is no
  // proof of a file.
  info.Preview = dir + QStringLiteral("Preview.bmp");
  return info;
}
