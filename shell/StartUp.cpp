#include "StartUp.h"

#include "AcctNotify.h"
#include "DateSettings.h"
#include "DurableFile.h"
#include "ErrProcess.h"
#include "KVIniFile.h"
#include "Paths.h"
#include "PlanningServices.h"
#include "SettingUT.h"
#include "sdUtils.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>

namespace {
QString g_buildDateCode;
}

namespace StartUpUnit {

QString GetBuildDateCode(const QString &versionIni)
{
  const QString code = TKVIniFile(versionIni).ReadString(QStringLiteral("Upgrade"), QStringLiteral("DATECODE"), QString());
  if (!code.isEmpty())
    return code;
  return QDate::fromString(QString::fromLatin1(BuildDate), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("yyyyMMdd")) +
         QStringLiteral("00");
}

QString BuildDateCode() { return g_buildDateCode; }

QString VersionIniPath() { return Paths::DataPath(QStringLiteral("Version.ini")); }

} // namespace StartUpUnit

void TRefreshNavBar::Dispatch()
{
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (m_target)
          m_target();
      },
      Qt::QueuedConnection);
}

bool IsSimplifiedChineseLocale(const QLocale &locale)
{
  if (locale.language() == QLocale::C)
    return true;
  return locale.language() == QLocale::Chinese && locale.script() == QLocale::SimplifiedChineseScript;
}

// The text with word joiners between its characters: a message box that wraps the line
// keeps it whole (Chinese text may otherwise break after any character).
static QString Unbroken(const QString &text)
{
  QString out;
  for (const QChar c : text) {
    if (!out.isEmpty())
      out += QChar(0x2060);
    out += c;
  }
  return out;
}

QString WrongLocaleMessage()
{
  return QStringLiteral("澜衡dare是针对简体中文版操作系统而设计的应用软件，如果您使用的操作系统就是简体中文版，") +
         u'\r' +
         QStringLiteral("您需要在控制面板->区域(和语言)选项->常规页中检查一下区域设置是否为\"") + Unbroken(QStringLiteral("中文(中国)")) +
         QStringLiteral("\"，") +
         u'\r' + QStringLiteral("否则界面可能会出现乱码而影响您正常使用软件！");
}

bool ReadOnlyOneInstance()
{
  return TKVIniFile(Paths::UserPath(QStringLiteral("Program/Korvane.ini")))
      .ReadBool(QString::fromLatin1(TSettings::IniSection), QStringLiteral("OnlyOneInstance"), true);
}

TStartUp::TStartUp(Hooks hooks) : m_hooks(std::move(hooks)) {}

// The temporary files of replacements cut short in the user's folder (a killed write of
// the news picture, an upgrade package or a setting) go at start, as a book's go when
// it opens. The books' folders are left to the books' own openings, which hold their
// locks; elsewhere only files nobody has written for an hour, since another instance
// may be replacing a file right now.
void TStartUp::SweepLeftoverTemps(const TSettings &settings)
{
  const QStringList books{settings.DataDir(), settings.BackupPath, QStringLiteral("Data"), QStringLiteral("Backup")};
  DurableFile::RemoveLeftoverTempsUnder(Paths::UserRoot(), books, LeftoverTempAgeSecs);
}

TStartUp::~TStartUp() { FinishUnit(); }

void TStartUp::StartUnit()
{
  m_refreshNavBar = std::make_unique<TRefreshNavBar>([this] {
    if (m_hooks.RefreshNavBar)
      m_hooks.RefreshNavBar();
  });
  SetAcctNavRefreshHook([relay = m_refreshNavBar.get()] { relay->Dispatch(); });
  g_buildDateCode = StartUpUnit::GetBuildDateCode(StartUpUnit::VersionIniPath());
}

void TStartUp::FinishUnit()
{
  delete m_navigateFm.data();
  m_settings.reset();
  m_instance.reset();
  m_server.reset();
  if (m_refreshNavBar) {
    SetAcctNavRefreshHook(nullptr);
    m_refreshNavBar.reset();
  }
  g_buildDateCode.clear();
}

// A book named on the command line becomes the book to open, a theme package is
// installed; anything else is ignored. The book is checked as a handed-over one: a
// missing file never becomes the default book.
void TStartUp::TakeArgument(const QString &argument)
{
  if (argument.isEmpty())
    return;
  const QString path = QFileInfo(argument).absoluteFilePath();
  if (argument.endsWith(QStringLiteral(".kv4"), Qt::CaseInsensitive)) {
    const QString why = CheckHandedPath(path, QStringLiteral(".kv4"));
    if (why.isEmpty())
      m_settings->SetDefaultDB(path);
    else
      TErrProcess::LogText(QStringLiteral("命令行中的账簿无法打开（%1）：%2").arg(why, path));
  } else if (argument.endsWith(QStringLiteral(".kf4"), Qt::CaseInsensitive)) {
    const QString why = CheckHandedPath(path, QStringLiteral(".kf4"));
    if (!why.isEmpty())
      TErrProcess::LogText(QStringLiteral("命令行中的主题包无法安装（%1）：%2").arg(why, path));
    else if (m_hooks.InstallThemePackage)
      m_hooks.InstallThemePackage(path);
  }
}

void TStartUp::AnswerEnding()
{
  if (m_server && m_outcome == TSingleInstance::Outcome::Primary)
    m_server->AnswerEnding();
}

int TStartUp::Run(const Options &options)
{
  StartUnit();
  if (!IsSimplifiedChineseLocale(options.Locale)) {
    ShowErrorMsg(WrongLocaleMessage(), QString());
    FinishUnit();
    return ExitWrongLocale;
  }
  ProgramDate::Apply(TDateSettings::ProgramDefaults());

  const QString argument = options.Arguments.value(0);
  TInstanceServer::Handlers handlers;
  handlers.Restore = [this] { if (m_hooks.Restore) m_hooks.Restore(); };
  handlers.OpenBook = [this](const QString &book) { if (m_hooks.OpenBook) m_hooks.OpenBook(book); };
  handlers.InstallTheme = [this](const QString &package) {
    if (m_hooks.InstallThemePackage)
      m_hooks.InstallThemePackage(package);
  };
  handlers.OpenBookPath = [this] { return m_hooks.OpenBookPath ? m_hooks.OpenBookPath() : QString(); };
  m_server = std::make_unique<TInstanceServer>(handlers);
  m_instance = std::make_unique<TSingleInstance>(options.Channel.isEmpty() ? DefaultInstanceChannel() : options.Channel);
  m_outcome = m_instance->Start(ReadOnlyOneInstance(), argument, m_server.get());
  switch (m_outcome) {
  case TSingleInstance::Outcome::HandedOver:
    FinishUnit();
    return ExitOk;
  case TSingleInstance::Outcome::Failed:
    FinishUnit();
    return ExitNoAnswer;
  case TSingleInstance::Outcome::Independent:
    m_server.reset();
    m_instance.reset();
    break;
  case TSingleInstance::Outcome::Primary:
    break;
  }

  m_settings = std::make_unique<TSettings>();
  SweepLeftoverTemps(*m_settings);
  TakeArgument(argument);
  if (m_hooks.ShowSplash)
    m_hooks.ShowSplash();
  SetApplicationTitle(DefaultCaption());
  if (m_hooks.CreateMainWindow)
    m_hooks.CreateMainWindow();
  if (m_settings->AutoUpgrade && m_hooks.CheckUpgrade)
    m_hooks.CheckUpgrade();
  if (m_settings->AutoCheckPluginUpdateInfo && m_hooks.CheckPluginUpdate)
    m_hooks.CheckPluginUpdate();
  m_navigateFm = PlanningServices::CreateNavigateFm();
  if (m_hooks.ShowSplashAgain) {
    m_hooks.ShowSplashAgain();
    QCoreApplication::processEvents();
  }
  const int code = m_hooks.Run ? m_hooks.Run() : ExitOk;
  FinishUnit();
  return code;
}
