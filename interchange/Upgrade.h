#pragma once
// The program upgrade client. Online it asks the maker's upgrade service whether a newer
// version exists, shows the service's hint and, once the user agrees, either opens the
// download page the reply names (a latest version of "-1") in the system browser, or
// downloads every package the reply lists, checks each one's signature and hands the
// list of verified packages to the separate upgrade program, started as a child
// process. Offline it checks a patch file chosen by the user against the running
// product and hands it over the same way. Before a hand-over the open book is closed
// (OnPrepare); when it stays open nothing is handed over.
//
// The upgrade program is started with separate arguments, never through a shell:
//   -UPGRADE <product id> <running version> <package list file>
//   -UPGRADE <product id> <running version> @<patch file>
// The package list file holds one line per package, "<version>=<package file>", in the
// order of the reply.
//
// Nothing is written into the install folder: the packages and their list go to the
// user's data folder through temporary files renamed into place, and only once every
// package of the reply checked out. A remote flag never ends this program: a declined
// forced upgrade leaves it running. A page address from a reply opens only when it is
// https on the upgrade service's host.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace Upgrade {
// Compares two versions such as "5.15.10" part by part as numbers: <0, 0 or >0. A
// missing part counts as 0; a part that is not a number is compared as text.
int CompareVersions(const QString &a, const QString &b);

// The service's reply: ROOT with LATESTVERSION, HINT, PACKAGEURL/PACKAGEURLDETAIL (VER
// and the address) and FORCEUPGRADE.
struct TReply {
  QString latestVersion;
  QString hint;
  bool forced = false;
  QList<QPair<QString, QString>> packages;  // version, address; only usable ones
  // A latest version of "-1": the reply offers a download page rather than packages.
  bool DownloadPage() const { return latestVersion == QLatin1String("-1"); }
};
// Reads a reply through the safe XML reader; false with why when it is malformed,
// oversized or lacks LATESTVERSION.
bool ReadReply(const QByteArray &bytes, qint64 maxBytes, TReply &reply, QString &why);

// The trailer of a patch file: <PATCHINFO>name,product,edition,min version,target</PATCHINFO>
// in the run of non-zero bytes that ends the file.
struct TPatchInfo {
  bool found = false;
  QString productName;
  int productId = -1;
  QString edition;
  QString minVersion;
  QString targetVersion;
};
TPatchInfo ReadPatchInfo(const QByteArray &file);

constexpr char BadPatchText[] = "升级失败：指定的升级文件格式不正确！";
constexpr char WrongProductText[] = "升级失败：指定的升级文件不能应用到当前产品！";
constexpr char TooOldText[] = "升级失败：当前产品的版本过低，不能继续升级！";
constexpr char NoNeedText[] = "当前产品无需升级！";
constexpr char NoInfoText[] = "升级失败：无法取得升级信息！";
constexpr char NotSignedText[] = "升级失败：升级文件的签名不正确！";
constexpr char CannotRunText[] = "升级失败：无法执行升级工具！";
// Why nothing is asked when no service address is set: TOnlineSettings::NoServiceText.
// The list of packages handed to the upgrade program, in PackageFolder.
constexpr char PackageListName[] = "upgradetask.lst";

// Why a patch cannot be applied to the running product; empty when it can (the
// running version is below its target and not below its minimum).
QString PatchProblem(const TPatchInfo &info, int productId, const QString &edition, const QString &currentVersion);
}

class TUpgrade {
public:
  QString ProductName = QStringLiteral("Korvane");
  int ProductID = 1;
  QString CurrentVersion = QStringLiteral("1.0");
  QString InnerVersion = QStringLiteral("0003");
  QString PostUrl;         // the https address of the upgrade service
  QString UpgradeProgram;  // the separate upgrade program
  QString PackageFolder;   // where the verified packages and their list are kept (in the user's data folder)
  bool Silent = false;     // no message but the hint question
  qint64 MaxBytes = qint64(64) << 20;

  // Fetches an address (https); false when it failed or was refused.
  std::function<bool(const QString &url, QByteArray &body)> Fetch;
  // Starts the upgrade program with its arguments as a child process.
  std::function<bool(const QString &program, const QStringList &args)> Start;
  // Called before the hand-over (the caller closes the open book); false keeps the
  // upgrade program from being started.
  std::function<bool()> OnPrepare;
  // Opens a download page in the system browser.
  std::function<bool(const QString &url)> OpenPage;
  // Packages and patches are checked against the program's key (Signature::ProgramKey):
  // without one, none is fetched or handed over, and the user is told why.

  TUpgrade() = default;
  // True when the list of verified packages was handed to the upgrade program.
  bool CheckOnline();
  // True when the patch was handed to the upgrade program.
  bool CheckPatchFile(const QString &file);

  QString LatestVersion() const { return m_latest; }
  QString Hint() const { return m_hint; }

private:
  void Tell(const QString &text, bool always = false) const;
  bool Hand(const QString &task);
  // False, after saying why, when the program has no key to check packages with.
  bool HasKey() const;
  bool OfferDownloadPage(const Upgrade::TReply &reply);
  // Fetches every package and its signature; false, with nothing kept, when one fails.
  bool FetchVerified(const Upgrade::TReply &reply, QList<QByteArray> &packages);
  // Writes the packages and then their list: the files written, the list last; none
  // when writing failed (then nothing of it is left).
  QStringList WritePackages(const Upgrade::TReply &reply, const QList<QByteArray> &packages);

  QString m_latest;
  QString m_hint;
};
