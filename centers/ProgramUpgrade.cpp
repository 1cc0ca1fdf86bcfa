/*
 * Connects the upgrade client to the shell's registry. InstallProgramUpgrade stores two callbacks,
 * one for the online check and one for a patch file; each creates a fresh TUpgrade, configures it
 * through SetUpProgramUpgrade and runs it, so no state passes from one check to the next.
 */
#include "ProgramUpgrade.h"

#include "BookExchange.h"
#include "Commands.h"
#include "Paths.h"
#include "StartUp.h"
#include "Upgrade.h"
#include "WebDownloader.h"
#include "sdUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QUrl>

void SetUpProgramUpgrade(TUpgrade &upgrade, bool silent)
{
  upgrade.ProductName = DefaultCaption();  // the caption of the upgrade's messages
  upgrade.ProductID = 1;
  upgrade.CurrentVersion = QStringLiteral("5.15.") + StartUpUnit::BuildDateCode();
  upgrade.InnerVersion = QStringLiteral("0003");
  const QString root = TOnlineSettings::ServiceUrl();
  // Without a service root the address stays empty instead of becoming a bare path.
  upgrade.PostUrl = root.isEmpty() ? QString() : root + QStringLiteral("/webservice/caculator/SDSoftwareUpgrade.aspx");
  upgrade.UpgradeProgram = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korvane-upgrade"));
  upgrade.PackageFolder = Paths::UserPath(QStringLiteral("Upgrade"));
  upgrade.Silent = silent;
  upgrade.MaxBytes = TOnlineSettings::MaxReplyBytes();
  upgrade.Fetch = [](const QString &url, QByteArray &body) {
    TWebDownloader downloader;
    // On failure body is left untouched and the caller gets false.
    if (!downloader.Download(url))
      return false;
    body = downloader.Body();
    return true;
  };
  upgrade.Start = [](const QString &program, const QStringList &args) {
    // The program must exist before a start is tried. A detached process keeps running after this
    // one exits.
    return QFile::exists(program) && QProcess::startDetached(program, args);
  };
  upgrade.OpenPage = [](const QString &url) {
    Commands::OpenAddress(QUrl(url));
    return true;
  };
}

void InstallProgramUpgrade()
{
  BookExchange().CheckOnlineUpgrade = [](bool silent, const TBookExchangeServices::TUpgradePrepare &prepare) {
    TUpgrade upgrade;
    SetUpProgramUpgrade(upgrade, silent);
    // Set after the common set-up, which leaves OnPrepare alone.
    upgrade.OnPrepare = prepare;
    return upgrade.CheckOnline();
  };
  BookExchange().CheckPatchFile = [](const QString &patchFile, const TBookExchangeServices::TUpgradePrepare &prepare) {
    TUpgrade upgrade;
    SetUpProgramUpgrade(upgrade, false);
    upgrade.OnPrepare = prepare;
    return upgrade.CheckPatchFile(patchFile);
  };
}
