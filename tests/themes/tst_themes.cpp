// Themes: reading "Theme.ini" with its defaults, the theme switch and the windows that
// follow it, the shipped themes, and installing theme packages without ever damaging
// the themes already installed.

#include "ChildForm.h"
#include "ChildFormTheme.h"
#include "GridView.h"
#include "AmountPanel.h"
#include "HeaderPanel.h"
#include "KVIniFile.h"
#include "KvTest.h"
#include "TestZip.h"
#include "MainCtrl.h"
#include "PictureFit.h"
#include "Prompt.h"
#include "ThemeManagerFm.h"
#include "SettingUT.h"
#include "ThemePackage.h"
#include "Themes.h"
#include "sdObject.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDialog>
#include <QDirIterator>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using TProbe = std::function<qint64(const TColorScheme &)>;

// The path ends in a slash: callers append names straight to it, and one test takes off that last
// character to get the bare folder name.
QString InstallDir()
{
  return TColorScheme::InstallDir();
}

// Makes the parent folders first, so a test can write into a theme folder that does not exist yet.
// A failed check in here is recorded and leaves only this helper, so the calling test goes on.
void WriteFile(const QString &path, const QByteArray &bytes)
{
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QCOMPARE(file.write(bytes), bytes.size());
}

// A one-coloured picture encoded in memory. Size and colour are what the tests recognise later, so
// they can tell whose picture a window or a drawing shows.
QByteArray Picture(const QSize &size, const QColor &color, const char *format = "BMP")
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// A theme's files: "Theme.ini" and every required picture (the top-left corner 7 x 40,
// so that a frame shows which theme it wears).
QMap<QString, QByteArray> ThemeFiles(const QString &name, const QString &iniBody = QString())
{
  QMap<QString, QByteArray> files;
  // iniBody follows the [ThemeInfo] keys directly. Text without a section header, such as
  // "Remark=first", therefore becomes another [ThemeInfo] key, while "[Grid]\nOdd=..." opens a
  // section of its own. Both values go in with one arg call, so a percent sign in name is not
  // replaced a second time.
  files.insert(QStringLiteral("Theme.ini"),
               QStringLiteral("[ThemeInfo]\nThemeName=%1\nAuthor=tester\n%2").arg(name, iniBody).toUtf8());
  for (const QString &picture : TThemeUIFm::RequiredPictures())
    files.insert(picture, Picture(picture == QStringLiteral("ChildFormBorderTopLeft.bmp") ? QSize(7, 40) : QSize(9, 9),
                                  Qt::red));
  return files;
}

// Adds to or overwrites what is in the folder and removes nothing, so files from an earlier write
// stay.
void WriteTheme(const QString &folder, const QMap<QString, QByteArray> &files)
{
  for (auto it = files.begin(); it != files.end(); ++it)
    WriteFile(folder + u'/' + it.key(), it.value());
}

// Every file below the folder with a hash of its content (links named as links).
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
  QMap<QString, QByteArray> result;
  // Hidden entries are asked for because an unfinished install works in folders whose names begin
  // with a dot, and System because broken links would be left out otherwise. Links to folders are
  // not followed.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    // The link test must come first, since isDir looks through a link at its target. A content
    // still empty after this line means a plain file, which is hashed below; even a file of no
    // bytes gets a hash that is not empty.
    QByteArray content = info.isSymLink() ? "link" : info.isDir() ? "dir" : QByteArray();
    if (content.isEmpty()) {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      content = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    // Keys are relative to folder. Given without a trailing slash, as the home folder is, they
    // begin with one: "/bad.kf4".
    result.insert(path.mid(folder.size()), content);
  }
  return result;
}

using KvTest::TZipEntry;
using KvTest::WriteZip;

// The same files that ThemeFiles gives for an installed theme, as flat zip entries in the order of
// their names. A test starts from this good package and adds or removes the one entry that matters
// to it.
QList<TZipEntry> PackageEntries(const QString &name, const QString &iniBody = QString())
{
  QList<TZipEntry> entries;
  const auto files = ThemeFiles(name, iniBody);
  for (auto it = files.begin(); it != files.end(); ++it)
    entries.append({it.key().toUtf8(), it.value()});
  return entries;
}

// A child window with nothing but a title, so that the theming of the base class can be looked at
// alone.
class TFakeChild : public TChildForm {
public:
  QString GetTitle() override { return QStringLiteral("测试"); }
};

} // namespace

// Qt Test calls init and cleanup around each data row, not just around each test function, so rows
// do not see each other's themes or settings. A slot whose name ends in _data supplies the rows of
// the slot named before it.
class TestThemes : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void readsKeysWithDefaults_data();
  void readsKeysWithDefaults();
  void themeWithoutIniKeepsDefaults();
  void switchLoadsPictures_data();
  void switchLoadsPictures();
  void switchRethemesOpenWindows();
  void shippedThemesAreComplete();
  void widgetsWearTheTheme_data();
  void widgetsWearTheTheme();
  void managerSwitchesThemes_data();
  void managerSwitchesThemes();
  void fitsPictures_data();
  void fitsPictures();

  void installsPackage();
  void refusesBadPackages_data();
  void refusesBadPackages();
  void replacesThemeOnlyWhenNewOneIsComplete();
  void failingTargetLeavesThemesUntouched_data();
  void failingTargetLeavesThemesUntouched();
  void offeredPackageNeedsConsent_data();
  void offeredPackageNeedsConsent();

private:
  // Made anew for each row. Tests compare its ThemeName with the current theme to see that a
  // switch was stored as well.
  std::unique_ptr<TSettings> m_settings;
  // Keeps the requests made to the user in place of showing them, and answers with what a test has
  // queued. Prompt is given only a plain pointer to it, so it must be uninstalled before it is
  // destroyed.
  std::unique_ptr<ScriptedPrompter> m_prompter;
};

void TestThemes::init()
{
  // The theme state of the last row is dropped first, before the files it came from are deleted.
  Themes::Free();
  QDir(InstallDir()).removeRecursively();
  // The stored settings must be gone before TSettings is made, or a theme name saved by an earlier
  // row could carry over into this one.
  QFile::remove(QDir(KvTest::Home()).filePath(QStringLiteral("Program/Korvane.ini")));
  m_settings = std::make_unique<TSettings>();
  m_prompter = std::make_unique<ScriptedPrompter>();
  Prompt::Install(m_prompter.get());
}

void TestThemes::cleanup()
{
  // Uninstalled before the reset below, so that Prompt is not left pointing at a destroyed object.
  Prompt::Install(nullptr);
  m_prompter.reset();
  m_settings.reset();
  Themes::Free();
  // Gives the owner full access again, in case a row ended with the folder locked; otherwise the
  // next init could not empty it.
  QFile(InstallDir()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // This takes away the plain file that one row puts in place of the theme folder. A real folder
  // is not removed by QFile::remove and is left to init.
  QFile::remove(QDir(KvTest::Home()).filePath(QStringLiteral("Theme")));
}

void TestThemes::readsKeysWithDefaults_data()
{
  // Each row writes a small ini text, names one value to look at and gives the number expected
  // there. With the byte order below, "#ff0000" must come out as 0x0000FF.
  QTest::addColumn<QString>("ini");
  QTest::addColumn<QString>("probe");
  QTest::addColumn<qint64>("expected");
  // Colours are 0x00BBGGRR.
  QTest::newRow("hash colour") << "[Dialog]\nBGColor=#ff0000" << "Dialog.BGColor" << qint64(0x0000FF);
  QTest::newRow("missing section keeps defaults") << "[Dialog]\nBGColor=#ff0000" << "ChildForm.BGColor"
                                                  << qint64(0xEEF2F2);
  QTest::newRow("missing key keeps default") << "[Grid]\nOdd=#010203" << "Grid.Even" << qint64(0xF7FDF9);
  QTest::newRow("word naming no colour keeps default") << "[Grid]\nOdd=nocolour" << "Grid.Odd" << qint64(0xEBF9EF);
  QTest::newRow("boolean other than 0 or 1") << "[Dialog]\nBorderTransparent=yes" << "Dialog.BorderTransparent"
                                              << qint64(1);
  // The counterpart of the row above: an explicit 0 does switch the value off, while "yes" leaves
  // it at 1.
  QTest::newRow("boolean 0") << "[Dialog]\nBorderTransparent=0" << "Dialog.BorderTransparent" << qint64(0);
  QTest::newRow("caption style") << "[ChildForm]\nCaptionTextStyle_Bold=0" << "ChildForm.Bold" << qint64(0);
  QTest::newRow("fill style 1") << "[ChildForm]\nBorderFillStyle=1" << "ChildForm.BorderFillStyle" << qint64(1);
  QTest::newRow("fill style 2 is 0") << "[ChildForm]\nBorderFillStyle=2" << "ChildForm.BorderFillStyle" << qint64(0);
  QTest::newRow("integer") << "[MainForm]\nViewBarTabOverlap=7" << "MainForm.ViewBarTabOverlap" << qint64(7);
  QTest::newRow("system colour default") << "[Dialog]\nBGColor=#ff0000" << "Dialog.ButtonCaptionColor"
                                         << qint64(ThemeColor::SysWindowText);
  // The numbers in the ini keys count from 1 and the array from 0, so GroupFooter3 is read back
  // from GroupFooter[2]. "#010203" has its bytes turned round to 0x030201.
  QTest::newRow("numbered report colour") << "[ReportForm]\nGroupFooter3=#010203" << "ReportForm.GroupFooter3"
                                          << qint64(0x030201);
  // Section and key are in lower case on purpose: they must still reach Calendar.TodayColor.
  QTest::newRow("calendar") << "[calendar]\ntodaycolor=#00ff00" << "Calendar.TodayColor" << qint64(0x00FF00);
  QTest::newRow("menu") << "[Menu]\nMainMenuHoverdBorderColor=#0000ff" << "Menu.MainMenuHoverdBorderColor"
                        << qint64(0xFF0000);
}

void TestThemes::readsKeysWithDefaults()
{
  QFETCH(QString, ini);
  QFETCH(QString, probe);
  QFETCH(qint64, expected);
  // Turns the text in the probe column into a read of one field. Booleans, integers and colours
  // all become qint64, so that one expected column serves them.
  const QHash<QString, TProbe> probes = {
      {"Dialog.BGColor", [](const TColorScheme &s) { return qint64(s.Dialog.BGColor); }},
      {"Dialog.BorderTransparent", [](const TColorScheme &s) { return qint64(s.Dialog.BorderTransparent); }},
      {"Dialog.ButtonCaptionColor", [](const TColorScheme &s) { return qint64(s.Dialog.ButtonCaptionColor); }},
      {"ChildForm.BGColor", [](const TColorScheme &s) { return qint64(s.ChildForm.BGColor); }},
      {"ChildForm.Bold", [](const TColorScheme &s) { return qint64(s.ChildForm.CaptionTextStyle.Bold); }},
      {"ChildForm.BorderFillStyle", [](const TColorScheme &s) { return qint64(s.ChildForm.BorderFillStyle); }},
      {"Grid.Odd", [](const TColorScheme &s) { return qint64(s.Grid.Odd); }},
      {"Grid.Even", [](const TColorScheme &s) { return qint64(s.Grid.Even); }},
      {"MainForm.ViewBarTabOverlap", [](const TColorScheme &s) { return qint64(s.MainForm.ViewBarTabOverlap); }},
      {"ReportForm.GroupFooter3", [](const TColorScheme &s) { return qint64(s.ReportForm.GroupFooter[2]); }},
      {"Calendar.TodayColor", [](const TColorScheme &s) { return qint64(s.Calendar.TodayColor); }},
      {"Menu.MainMenuHoverdBorderColor",
       [](const TColorScheme &s) { return qint64(s.Menu.MainMenuHoverdBorderColor); }},
  };
  // A misspelt probe fails here with a clear message; looking it up regardless would give an empty
  // function, and calling that throws.
  QVERIFY(probes.contains(probe));
  // The folder gets no pictures at all. LoadTheme must succeed all the same, since the pictures
  // are only needed when a theme is switched to.
  WriteFile(InstallDir() + QStringLiteral("t/Theme.ini"), ini.toUtf8());

  TColorScheme scheme;
  QVERIFY(scheme.LoadTheme(QStringLiteral("t")));
  // One readable "Theme.ini" is enough to count as a loaded theme, even when the value probed is
  // still a default.
  QVERIFY(!scheme.UsingDefaults());
  QCOMPARE(probes[probe](scheme), expected);
  // The picture's path is worked out from the theme folder although no such file exists here.
  QCOMPARE(scheme.ChildForm.Border.TopLeft, InstallDir() + QStringLiteral("t/ChildFormBorderTopLeft.bmp"));
}

void TestThemes::themeWithoutIniKeepsDefaults()
{
  QDir().mkpath(InstallDir() + QStringLiteral("empty"));
  WriteFile(InstallDir() + QStringLiteral("red/Theme.ini"), "[Dialog]\nBGColor=#ff0000");
  TColorScheme scheme;
  // A theme with its own colour is loaded first. The failed loads below must then put the defaults
  // back, not merely leave a fresh object as it was.
  QVERIFY(scheme.LoadTheme(QStringLiteral("red")));
  // The last name leads back to the folder "red", which does have a "Theme.ini", so it can only be
  // refused for being a path and not a plain name.
  for (const QString &name : {QStringLiteral("empty"), QStringLiteral("absent"), QStringLiteral("../Theme/red")}) {
    QVERIFY2(!scheme.LoadTheme(name), qPrintable(name));
    QVERIFY(scheme.UsingDefaults());
    QCOMPARE(scheme.Dialog.BGColor, TColor(0xEFEFEF));
  }
  // A blank name is a valid request for the default theme: it answers true, unlike the failures
  // above, yet the defaults are in use.
  QVERIFY(scheme.LoadTheme(QStringLiteral("  ")));
  QVERIFY(scheme.UsingDefaults());
  // The list goes by folders, so a theme that cannot be loaded still appears in it.
  QVERIFY(TColorScheme::ListThemes().contains(QStringLiteral("empty")));
  QCOMPARE(TColorScheme::ReadThemeInfo(QStringLiteral("absent")).ThemeName, QString());
}

void TestThemes::switchLoadsPictures_data()
{
  QTest::addColumn<QString>("damaged");  // the picture that is spoiled
  QTest::addColumn<QString>("how");      // "missing", "broken" or "png"
  QTest::addColumn<bool>("switched");
  QTest::addColumn<QString>("message");  // what the user is told, after the theme folder
  QTest::newRow("complete") << QString() << QString() << true << QString();
  // The ".bmp" file is replaced by a ".png" of the same base name, which must be accepted in its
  // place.
  QTest::newRow("picture as png") << "DlgBorderLeft.bmp" << "png" << true << QString();
  QTest::newRow("missing picture") << "DlgBorderLeft.bmp" << "missing" << false
                                   << "DlgBorderLeft.bmp不存在！\r将使用dare默认主题！";
  QTest::newRow("broken picture") << "ViewBarTabToolSelected.bmp" << "broken" << false
                                  << "ViewBarTabToolSelected.bmp格式不正确！\r将使用dare默认主题！";
}

void TestThemes::switchLoadsPictures()
{
  QFETCH(QString, damaged);
  QFETCH(QString, how);
  QFETCH(bool, switched);
  QFETCH(QString, message);
  WriteTheme(InstallDir() + QStringLiteral("good"), ThemeFiles(QStringLiteral("good")));
  // A working theme of the user's is in use before the damaged one is tried, which shows that a
  // failure falls back to the default theme and not to the previous one.
  QVERIFY(Themes::SwitchTheme(QStringLiteral("good")));
  const QString folder = InstallDir() + QStringLiteral("shaky/");
  WriteTheme(folder, ThemeFiles(QStringLiteral("shaky"), QStringLiteral("[MainForm]\nMainColor=#0000ff")));
  if (!damaged.isEmpty()) {
    // For "missing" this is all that happens. The other two cases then write text under the same
    // name, or a 5 x 5 PNG under the name with its last four characters exchanged:
    // "DlgBorderLeft.bmp" becomes "DlgBorderLeft.png".
    QFile::remove(folder + damaged);
    if (how == QStringLiteral("broken"))
      WriteFile(folder + damaged, "not a picture");
    else if (how == QStringLiteral("png"))
      WriteFile(folder + damaged.chopped(4) + QStringLiteral(".png"), Picture(QSize(5, 5), Qt::blue, "PNG"));
  }

  QCOMPARE(Themes::SwitchTheme(QStringLiteral("shaky")), switched);
  if (switched) {
    QCOMPARE(Themes::CurrentTheme(), QStringLiteral("shaky"));
    QCOMPARE(Themes::Scheme().MainForm.MainColor, TColor(0xFF0000));
    QVERIFY(m_prompter->requests.isEmpty());
    // The picture is still asked for by its ".bmp" name; the size 5 x 5 proves that the PNG was
    // found for it.
    if (how == QStringLiteral("png"))
      QCOMPARE(Themes::UI().Picture(damaged).size(), QSize(5, 5));
  } else {
    // The broken theme gives way to the default one, which is stored.
    QCOMPARE(m_prompter->requests.size(), 1);
    // The message carries the full path of the damaged picture, so the user can find the file.
    QCOMPARE(m_prompter->requests[0].text, QStringLiteral("图片文件") + folder + message);
    QCOMPARE(Themes::CurrentTheme(), QString());
    QVERIFY(Themes::Scheme().UsingDefaults());
    // 7 x 40 is the corner size that ThemeFiles gives its themes, so any other size means that no
    // picture of "good" or "shaky" is left in use.
    QVERIFY(Themes::UI().Picture(QStringLiteral("ChildFormBorderTopLeft.bmp")).size() != QSize(7, 40));
  }
  QCOMPARE(m_settings->ThemeName, Themes::CurrentTheme());

  // A theme without "Theme.ini" changes nothing.
  QVERIFY(!Themes::SwitchTheme(QStringLiteral("absent")));
  QCOMPARE(m_settings->ThemeName, Themes::CurrentTheme());
}

void TestThemes::switchRethemesOpenWindows()
{
  WriteTheme(InstallDir() + QStringLiteral("red"),
             ThemeFiles(QStringLiteral("red"), QStringLiteral("[ChildForm]\nBGColor=#ff0000\n[Dialog]\nBGColor=#00ff00\n")));
  // The callback below holds a reference to the registry. Declared before mainWindow, the registry
  // is destroyed after it.
  TChildClassRegistry registry;
  QWidget mainWindow;  // stands for the main window, which re-themes the child windows
  Themes::FollowTheme(&mainWindow, [&registry] { ReapplyChildThemes(registry); });
  TFakeChild child;
  // The child wears the default theme first. From here on the test does not call ApplyTheme again,
  // so later changes can only come from the switch.
  child.ApplyTheme(0);
  auto *dialog = new QDialog;
  Themes::ThemeDialog(dialog);
  // A dialog that is themed and then deleted before the switch: the switch must cope with its
  // being gone.
  auto *gone = new QDialog;
  Themes::ThemeDialog(gone);
  delete gone;

  const QColor childDefault = child.pnlChildClientArea->palette().color(QPalette::Window);
  QCOMPARE(childDefault, Themes::ToQColor(0xEEF2F2));
  QVERIFY(Themes::SwitchTheme(QStringLiteral("red")));
  QCOMPARE(child.pnlChildClientArea->palette().color(QPalette::Window), QColor(Qt::red));
  // The border takes its height from the 7 x 40 corner picture and the close button its size from
  // a 9 x 9 one, so the pictures have changed along with the colours.
  QCOMPARE(child.PnlBorderTop->maximumHeight(), 40);
  QCOMPARE(child.sbCloseChild->size(), QSize(9, 9));
  QCOMPARE(dialog->palette().color(QPalette::Window), QColor(Qt::green));

  // An empty name goes back to the default theme, and the windows already open must follow that
  // way too.
  QVERIFY(Themes::SwitchTheme(QString()));
  QCOMPARE(child.pnlChildClientArea->palette().color(QPalette::Window), childDefault);
  QCOMPARE(dialog->palette().color(QPalette::Window), Themes::ToQColor(0xEFEFEF));
  delete dialog;
}

// A child window's grids, captioned panels and the tool bar's pictures take the colours
// and pictures of each shipped theme, not fixed ones.
void TestThemes::widgetsWearTheTheme_data()
{
  // The colours are those of the shipped themes, so a change to their "Theme.ini" files has to be
  // repeated in these rows.
  QTest::addColumn<QString>("theme");
  QTest::addColumn<QString>("odd");
  QTest::addColumn<QString>("highlight");
  QTest::addColumn<QString>("panelHeader");
  QTest::addColumn<QString>("panelButton");
  QTest::newRow("温馨的家") << "温馨的家" << "#fdf5ec" << "#d2691e" << "#d2691e" << "#f4b183";
  QTest::newRow("潇洒男士") << "潇洒男士" << "#eef3f8" << "#2f5d8c" << "#2f5d8c" << "#8fb3d9";
}

void TestThemes::widgetsWearTheTheme()
{
  QFETCH(QString, theme);
  QFETCH(QString, odd);
  QFETCH(QString, highlight);
  QFETCH(QString, panelHeader);
  QFETCH(QString, panelButton);
  QVERIFY(Themes::SwitchTheme(theme));
  TFakeChild child;
  auto *grid = new TKVBrowseGrid(child.pnlChildClientArea);
  auto *panel = new THeaderPanel(child.pnlChildClientArea);
  auto *amounts = new TAmountPanel(child.pnlChildClientArea);
  // Called after the grid and the panels have been put into the client area, because theming has
  // to reach the widgets that are there at that time.
  child.ApplyTheme(0);
  // Row numbers start at 0, so the first row is the odd one and takes the Odd colour; row 1 takes
  // the other.
  QCOMPARE(grid->RowColor(0).name(), odd);
  QCOMPARE(grid->RowColor(1).name(), QStringLiteral("#ffffff"));
  // The selection keeps its colour when the grid loses the focus.
  QCOMPARE(grid->palette().color(QPalette::Active, QPalette::Highlight).name(), highlight);
  QCOMPARE(grid->palette().color(QPalette::Inactive, QPalette::Highlight).name(), highlight);
  QCOMPARE(grid->palette().color(QPalette::Inactive, QPalette::HighlightedText).name(), QStringLiteral("#ffffff"));
  QVERIFY(grid->horizontalHeader()->styleSheet().contains(
      Themes::ToQColor(Themes::Scheme().Grid.Header).name()));
  QCOMPARE(panel->HeaderColor().name(), panelHeader);
  QCOMPARE(amounts->HeaderColor().name(), panelHeader);
  QCOMPARE(amounts->PopUpBtnColor().name(), panelButton);
  // Every tool button has a picture of this theme (different from another theme's).
  for (const char *command : {"GoBack", "FinanceCenter", "PrintView", "MoreButtons"})
    QVERIFY2(!Themes::ToolBarPicture(QString::fromLatin1(command)).isNull(), command);
  // Kept as an image before the next switch, then compared pixel by pixel with the same command's
  // picture in another theme. Equal images would mean a fixed picture.
  const QImage mine = Themes::ToolBarPicture(QStringLiteral("FinanceCenter")).pixmap(24, 24).toImage();
  QVERIFY(Themes::SwitchTheme(QStringLiteral("二人世界")));
  QVERIFY(Themes::ToolBarPicture(QStringLiteral("FinanceCenter")).pixmap(24, 24).toImage() != mine);
}

void TestThemes::shippedThemesAreComplete()
{
  // Every household type has its theme, and each has every key the default theme has
  // and every picture.
  const TKVIniFile reference(TColorScheme::ShippedDir() + QStringLiteral("Default/Theme.ini"));
  // If the reference could not be read, the loops below would have nothing to check and the test
  // would pass; a minimum number of sections prevents that.
  QVERIFY(reference.ReadSections().size() >= 8);
  for (int type = 0; type < 4; ++type) {
    const QString name = ThemeNameOfHousehold(type);
    QVERIFY2(TColorScheme::ListThemes().contains(name), qPrintable(name));
    TKVIniFile ini(TColorScheme::ShippedDir() + name + QStringLiteral("/Theme.ini"));
    // ReadSection puts its result into Lines of the object it is called on, and reference is
    // const, so a copy does the reading.
    TKVIniFile defaults = reference;
    for (const QString &section : reference.ReadSections()) {
      defaults.ReadSection(section);
      for (const QString &line : defaults.Lines) {
        // The part before the first equals sign, "Odd" from "Odd=#010203". Only the presence of
        // the key is checked, not its value.
        const QString key = line.section(u'=', 0, 0);
        QVERIFY2(ini.ValueExists(section, key), qPrintable(name + u'/' + section + u'/' + key));
      }
    }
    QCOMPARE(TColorScheme::ReadThemeInfo(name).ThemeName, name);
    // The switch loads the pictures and falls back with a message when one is bad. A true answer
    // and no request to the user together mean that the theme is whole.
    QVERIFY2(Themes::SwitchTheme(name), qPrintable(name));
    QVERIFY(!Themes::UI().Splash().isNull());
    QVERIFY(m_prompter->requests.isEmpty());
  }
}

void TestThemes::managerSwitchesThemes_data()
{
  QTest::addColumn<QString>("button");
  // Row 0 is the theme in use, "mine", so row 1 is the first one that differs from it, and -1
  // stands for no selection.
  QTest::addColumn<int>("row");  // the theme selected before the button
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("theme");
  QTest::newRow("OK with a theme") << "btnOK" << 1 << int(QDialog::Accepted) << "二人世界";
  QTest::newRow("default theme") << "btnDefault" << 1 << int(QDialog::Accepted) << "";
  QTest::newRow("cancel") << "btnCancel" << 1 << int(QDialog::Rejected) << "mine";
  // The result stays at the -1 set by the test: the click is ignored, the dialog is not closed and
  // the theme does not change.
  QTest::newRow("OK without a selection") << "btnOK" << -1 << -1 << "mine";
}

void TestThemes::managerSwitchesThemes()
{
  QFETCH(QString, button);
  QFETCH(int, row);
  QFETCH(int, result);
  QFETCH(QString, theme);
  // Homepage and PubDate stand before any section header and so belong to [ThemeInfo]. The
  // homepage is deliberately no web address.
  WriteTheme(InstallDir() + QStringLiteral("mine"),
             ThemeFiles(QStringLiteral("mine"), QStringLiteral("Homepage=javascript:alert(1)\nPubDate=2026-01-02\n")));
  QVERIFY(Themes::SwitchTheme(QStringLiteral("mine")));

  TThemeManagerFm form;
  QCOMPARE(form.windowTitle(), QStringLiteral("主题管理器"));
  // The test's own theme and the four household themes that ship with the program.
  QVERIFY(form.lstThemes->count() >= 5);
  QCOMPARE(form.lstThemes->currentRow(), 0);
  QCOMPARE(form.lstThemes->item(0)->text(), QStringLiteral("mine"));
  QCOMPARE(form.lblPubDate->text(), QStringLiteral("2026-01-02"));
  QCOMPARE(form.lblHomepage->textFormat(), Qt::PlainText);  // no link but to the web
  QVERIFY(form.imgPreview->pixmap().isNull());              // "mine" has no preview
  form.lstThemes->setCurrentRow(row);
  if (row >= 0) {
    QCOMPARE(form.lblName->text(), form.lstThemes->currentItem()->text());
    QVERIFY(!form.imgPreview->pixmap().isNull());
  }
  // A new dialog's result is 0, the same as Rejected. Setting -1, which is neither Accepted nor
  // Rejected, makes a click that did nothing distinguishable from a cancel.
  form.setResult(-1);
  QPushButton *clicked = form.findChild<QPushButton *>(button);
  QVERIFY(clicked);
  QTest::mouseClick(clicked, Qt::LeftButton);
  QCOMPARE(form.result(), result);
  QCOMPARE(Themes::CurrentTheme(), theme);
  // Opened again, it shows the theme now in use, in the program's dialog frame.
  if (!theme.isEmpty() && theme != u"mine") {
    TThemeManagerFm again;
    QVERIFY(qobject_cast<TDialogForm *>(&again));
    QCOMPARE(again.lstThemes->currentItem()->text(), theme);
  }
}

void TestThemes::fitsPictures_data()
{
  QTest::addColumn<QSize>("picture");
  QTest::addColumn<QRect>("expected");  // in a box of 200 x 100
  QTest::newRow("smaller: centred unscaled") << QSize(50, 30) << QRect(75, 35, 50, 30);
  // Fitted to the full width of 200, a 400 x 100 picture is 200 * 100 / 400 = 50 high and starts
  // at (100 - 50) / 2 = 25. The side that would touch the frame then loses one pixel at each end:
  // 200 becomes 198.
  QTest::newRow("twice as wide: full width, centred") << QSize(400, 100) << QRect(1, 25, 198, 50);
  // The same by height: 100 * 300 / 400 = 75 wide, starting at 62 (62.5 rounded down), and the
  // height shrinks from 100 to 98.
  QTest::newRow("too tall: full height, centred") << QSize(300, 400) << QRect(62, 1, 75, 98);
  QTest::newRow("both too large, wider ratio") << QSize(800, 200) << QRect(1, 25, 198, 50);
  QTest::newRow("same shape, larger: inside the frame") << QSize(400, 200) << QRect(1, 1, 198, 98);
  // A picture that needs no scaling is not shrunk for the frame; it fills the box and the frame is
  // drawn over its edge.
  QTest::newRow("exact size") << QSize(200, 100) << QRect(0, 0, 200, 100);
}

void TestThemes::fitsPictures()
{
  QFETCH(QSize, picture);
  QFETCH(QRect, expected);
  QCOMPARE(FittedPictureRect(picture, QSize(200, 100)), expected);

  QPixmap red(picture);
  red.fill(Qt::red);
  const QImage drawn = DrawPictureFitted(red, QSize(200, 100), true, Qt::white).toImage();
  QCOMPARE(drawn.size(), QSize(200, 100));
  // The middle of the expected rectangle must show the picture and the corner of the box the
  // frame. In the "exact size" row the picture covers that corner too, so the frame has to be
  // drawn after the picture.
  QCOMPARE(QColor(drawn.pixel(expected.center())), QColor(Qt::red));
  QCOMPARE(QColor(drawn.pixel(0, 0)), QColor(Qt::black));  // the frame
  // The variant that takes a path answers a null pixmap for a file that cannot be read, not an
  // empty box with a frame.
  QVERIFY(DrawPictureFitted(QStringLiteral("/nonexistent/Preview.bmp"), QSize(200, 100), true).isNull());
}

void TestThemes::installsPackage()
{
  // The file's name has nothing to do with the theme's, so the folder made by the install can only
  // be named from "Theme.ini".
  const QString package = QDir(KvTest::Home()).filePath(QStringLiteral("any name.kf4"));
  QList<TZipEntry> entries = PackageEntries(QStringLiteral("蓝色"), QStringLiteral("[Grid]\nOdd=#0000ff\n"));
  // A folder entry of its own, as many zip programs write them; it must be passed over without
  // becoming a file or an error.
  entries.prepend({"pictures/", {}});
  entries.append({"pictures/Preview.bmp", Picture(QSize(20, 10), Qt::blue)});
  WriteZip(package, entries);

  QString error;
  QCOMPARE(Themes::InstallThemePackage(package, &error), QStringLiteral("蓝色"));
  QCOMPARE(error, QString());
  // Named after its ThemeName, sub-folders flattened, nothing left beside it.
  QVERIFY(QFileInfo(InstallDir() + QStringLiteral("蓝色/Preview.bmp")).isFile());
  // Hidden entries are listed as well, so a forgotten work folder beside the theme would show up
  // here.
  QCOMPARE(QDir(InstallDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("蓝色")});
  QVERIFY(Themes::SwitchTheme(QStringLiteral("蓝色")));
  QCOMPARE(Themes::Scheme().Grid.Odd, TColor(0xFF0000));
}

void TestThemes::refusesBadPackages_data()
{
  // Two values are signals to the test and not entry names: "-" takes "Theme.ini" out of the
  // package and "cut" shortens the finished file. An empty value adds nothing, and then the theme
  // name is what must be refused.
  QTest::addColumn<QByteArray>("entry");     // an extra entry added to a good package
  QTest::addColumn<bool>("link");
  QTest::addColumn<QString>("themeName");    // the ThemeName written into Theme.ini
  QTest::newRow("absolute path") << QByteArray("/tmp/evil.bmp") << false << "ok";
  QTest::newRow("parent folder") << QByteArray("../evil.bmp") << false << "ok";
  // Begins inside a sub-folder and then climbs two levels, so it ends one level above where it
  // started. Looking only at the beginning of the name would miss it.
  QTest::newRow("parent inside") << QByteArray("a/../../evil.bmp") << false << "ok";
  QTest::newRow("drive letter") << QByteArray("C:evil.bmp") << false << "ok";
  QTest::newRow("backslash") << QByteArray("..\\evil.bmp") << false << "ok";
  QTest::newRow("symlink") << QByteArray("Splash.bmp") << true << "ok";
  // Sub-folders are flattened on install, so this entry and the package's own "Theme.ini" would
  // land on the same file.
  QTest::newRow("same file twice") << QByteArray("sub/Theme.ini") << false << "ok";
  QTest::newRow("nested theme name") << QByteArray() << false << "ok/../../evil";
  QTest::newRow("theme name dot dot") << QByteArray() << false << "..";
  // Begins like the work folders of an install, which a later install may clear away as leftovers.
  QTest::newRow("hidden theme name") << QByteArray() << false << ".install-x";
  QTest::newRow("no theme name") << QByteArray() << false << "";
  QTest::newRow("no Theme.ini") << QByteArray("-") << false << "ok";
  QTest::newRow("truncated zip") << QByteArray("cut") << false << "ok";
}

void TestThemes::refusesBadPackages()
{
  QFETCH(QByteArray, entry);
  QFETCH(bool, link);
  QFETCH(QString, themeName);
  // One installed theme has the name that many of the packages carry and one does not, so both a
  // half-done replacement and a stray write would be noticed.
  WriteTheme(InstallDir() + QStringLiteral("ok"), ThemeFiles(QStringLiteral("ok")));
  WriteTheme(InstallDir() + QStringLiteral("other"), ThemeFiles(QStringLiteral("other")));
  const QString home = KvTest::Home();
  const auto before = Snapshot(home);

  QList<TZipEntry> entries = PackageEntries(themeName);
  if (entry == "-")
    entries.removeIf([](const TZipEntry &e) { return e.name == "Theme.ini"; });
  else if (!entry.isEmpty() && entry != "cut")
    entries.append({entry, link ? QByteArray("/etc/passwd") : QByteArray("evil"), link});
  const QString package = QDir(home).filePath(QStringLiteral("bad.kf4"));
  WriteZip(package, entries);
  if (entry == "cut") {
    QFile file(package);
    // A zip file keeps its directory of entries at the end, so half a file has lost it.
    QVERIFY(file.resize(file.size() / 2));
  }
  auto expected = before;
  // The package itself is the single difference allowed. Its hash is taken after any shortening,
  // so that it matches the file as handed to the install.
  expected.insert(QStringLiteral("/bad.kf4"), Snapshot(home).value(QStringLiteral("/bad.kf4")));

  QString error;
  QCOMPARE(Themes::InstallThemePackage(package, &error), QString());
  QVERIFY(!error.isEmpty());
  QCOMPARE(Snapshot(home), expected);
  // This path lies outside the home folder, where the snapshot cannot see it.
  QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil.bmp")));
}

void TestThemes::replacesThemeOnlyWhenNewOneIsComplete()
{
  const QString package = QDir(KvTest::Home()).filePath(QStringLiteral("p.kf4"));
  WriteZip(package, PackageEntries(QStringLiteral("same"), QStringLiteral("Remark=first\n")));
  QCOMPARE(Themes::InstallThemePackage(package), QStringLiteral("same"));
  // A mark of the first install. It must be gone after the second, which shows that the theme
  // folder is replaced as a whole and not merged.
  WriteFile(InstallDir() + QStringLiteral("same/extra.txt"), "from the first");
  // What a killed install left behind goes at the next one; a recent one may be running.
  for (const QString &left : {QStringLiteral(".install-old"), QStringLiteral(".install-new")})
    WriteFile(InstallDir() + left + QStringLiteral("/Theme.ini"), "x");
  const timespec longAgo[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
  // The age is set on the folder and after the file in it was written, since making a file gives
  // its folder a new modification time.
  QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(InstallDir() + QStringLiteral(".install-old")).constData(),
                       longAgo, 0),
           0);

  QList<TZipEntry> second = PackageEntries(QStringLiteral("same"), QStringLiteral("Remark=second\n"));
  // One bad entry in an otherwise good package of the same name: the whole install must be refused
  // and the first version stay as it is.
  second.append(TZipEntry{"evil/../../x", "x"});
  WriteZip(package, second);
  const auto before = Snapshot(InstallDir());
  QCOMPARE(Themes::InstallThemePackage(package), QString());
  // The snapshot also holds both leftover folders, so a refused install has not cleared the old
  // one either.
  QCOMPARE(Snapshot(InstallDir()), before);

  // The same package without the bad entry, so nothing else can explain why this one succeeds.
  second.removeLast();
  WriteZip(package, second);
  QCOMPARE(Themes::InstallThemePackage(package), QStringLiteral("same"));
  QCOMPARE(TColorScheme::ReadThemeInfo(QStringLiteral("same")).Remark, QStringLiteral("second"));
  QVERIFY(!QFileInfo::exists(InstallDir() + QStringLiteral("same/extra.txt")));
  // The leftover dated 2020 has been cleared and the fresh one kept, and no work folder of this
  // install remains.
  QCOMPARE(QDir(InstallDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           (QStringList{QStringLiteral(".install-new"), QStringLiteral("same")}));
}

void TestThemes::failingTargetLeavesThemesUntouched_data()
{
  QTest::addColumn<QString>("target");
  QTest::newRow("full disk") << "full";
  QTest::newRow("read-only folder") << "readonly";
  QTest::newRow("theme folder is a file") << "file";
}

void TestThemes::failingTargetLeavesThemesUntouched()
{
  QFETCH(QString, target);
  const QString package = QDir(KvTest::Home()).filePath(QStringLiteral("p.kf4"));
  // The package carries the name of the theme already installed, so a failure halfway would hit
  // exactly that theme.
  QList<TZipEntry> entries = PackageEntries(QStringLiteral("old"), QStringLiteral("Remark=new\n"));
  entries.append({"Splash.bmp", Picture(QSize(200, 200), Qt::green)});
  WriteZip(package, entries);
  WriteTheme(InstallDir() + QStringLiteral("old"), ThemeFiles(QStringLiteral("old")));
  // Declared out here so that the folder stays locked through the final comparison; it can still
  // be read then.
  std::unique_ptr<KvTest::ReadOnlyPath> readOnly;
  if (target == QStringLiteral("readonly")) {
    readOnly = std::make_unique<KvTest::ReadOnlyPath>(InstallDir());
    QVERIFY(readOnly->Ok());
  } else if (target == QStringLiteral("file")) {
    // A plain file takes the folder's place, under the same path without the slash at the end, so
    // no folder can be made there.
    QDir(InstallDir()).removeRecursively();
    WriteFile(InstallDir().chopped(1), "a file");
  }
  // Taken once the obstacle is in place, so that the obstacle itself does not count as a change.
  const auto before = Snapshot(KvTest::Home());

  QString name;
  QString error;
  {
    // The limit holds for the files of the whole process, so it is confined to the install and
    // lifted before the checks.
    std::unique_ptr<KvTest::FullDisk> full;
    if (target == QStringLiteral("full"))
      full = std::make_unique<KvTest::FullDisk>();
    name = Themes::InstallThemePackage(package, &error);
  }
  QCOMPARE(name, QString());
  QVERIFY(!error.isEmpty());
  QCOMPARE(Snapshot(KvTest::Home()), before);
}

void TestThemes::offeredPackageNeedsConsent_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("goodPackage");
  QTest::addColumn<bool>("installed");
  // A bad package leads to two requests: the question whether to install, and after the user's yes
  // the message that it failed. A refusal ends with the question.
  QTest::addColumn<int>("prompts");
  QTest::newRow("user agrees") << int(ID::YES) << true << true << 1;
  QTest::newRow("user refuses") << int(ID::NO) << true << false << 1;
  QTest::newRow("agrees to a bad package") << int(ID::YES) << false << false << 2;
}

void TestThemes::offeredPackageNeedsConsent()
{
  QFETCH(int, answer);
  QFETCH(bool, goodPackage);
  QFETCH(bool, installed);
  QFETCH(int, prompts);
  const QString package = QDir(KvTest::Home()).filePath(QStringLiteral("handed.kf4"));
  QList<TZipEntry> entries = PackageEntries(QStringLiteral("handed"));
  if (!goodPackage)
    entries.append(TZipEntry{"../x", "x"});
  WriteZip(package, entries);
  // Only the question gets a queued answer, so it must be the first request made.
  m_prompter->Queue(answer);

  QCOMPARE(Themes::InstallOfferedPackage(package), installed);
  QCOMPARE(m_prompter->requests.size(), prompts);
  // The user must be told which file is being offered, in a question that can be answered with no.
  QVERIFY(m_prompter->requests[0].text.contains(QStringLiteral("handed.kf4")));
  QCOMPARE(m_prompter->requests[0].flags & MB::YESNO, int(MB::YESNO));
  QCOMPARE(QFileInfo(InstallDir() + QStringLiteral("handed")).isDir(), installed);
  // Agreeing both installs the theme and switches to it; after a refusal or a failure the default
  // theme stays in use, and the settings agree with that.
  QCOMPARE(Themes::CurrentTheme(), installed ? QStringLiteral("handed") : QString());
  QCOMPARE(m_settings->ThemeName, Themes::CurrentTheme());
}

// Written out because KV_TEST_MAIN makes a QCoreApplication, while widgets and pixmaps need a
// QApplication. RunTests sets the home folder before the application and the test object are made.
int main(int argc, char **argv)
{
  return KvTest::RunTests<QApplication, TestThemes>(argc, argv);
}

#include "tst_themes.moc"
