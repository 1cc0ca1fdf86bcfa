#include "ShellBook.h"

#include "Book.h"
#include "BookContext.h"
#include "BookExchange.h"
#include "BookUpgrade.h"
#include "Budget.h"
#include "BusinessUT.h"
#include "DBAccess.h"
#include "DurableFile.h"
#include "ErrProcess.h"
#include "HeldWrites.h"
#include "Paths.h"
#include "Schedule.h"
#include "SettingUT.h"
#include "StdAcct.h"
#include "TransObject.h"
#include "sdUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>

namespace {

// The path with its folders resolved: the form in which books are compared.
QString LongPath(const QString &path)
{
  const QFileInfo fi(path);
  const QString canonical = fi.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : canonical;
}

bool SamePath(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString ExceptionText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Restores the hook's state when the scope ends, also when an exception passes.
class TBusyCursor {
public:
  explicit TBusyCursor(const std::function<void(bool)> &set) : m_set(set) { m_set(true); }
  ~TBusyCursor() { m_set(false); }

private:
  const std::function<void(bool)> &m_set;
};

// A rebuild that was killed leaves the snapshot (or the snapshot's unfinished copy), the
// lock file and the side file of the held writes of its unfinished new book beside the
// user's book (the new book itself goes with the book object's sweep of leftovers). Only
// called while this program holds the user's book.
void RemoveRebuildLeftovers(const QString &book)
{
  const QFileInfo bi(book);
  const QDir folder = bi.absoluteDir();
  const QString bookName = bi.fileName();
  const auto ofThisBook = [&](const QString &newBookName) {
    return DurableFile::TempTargetName(newBookName) == bookName && !folder.exists(newBookName);
  };
  const QString held = THeldWrites::FileOf(QString());  // the side file's ending
  // A snapshot "~$<new book's name without .tmp>", also as its copy's temporary name.
  const auto snapshotOfThisBook = [&](const QString &name) {
    return name.startsWith(QLatin1String("~$")) && ofThisBook(name.mid(2) + QStringLiteral(".tmp"));
  };
  const QStringList names = folder.entryList(
      {QStringLiteral("~$.*"), QStringLiteral(".~$.*"), QStringLiteral(".*.lock"), QStringLiteral(".*") + held},
      QDir::Files | QDir::Hidden);
  for (const QString &name : names) {
    if (name.startsWith(QLatin1String("~$")) || name.startsWith(QLatin1String(".~$"))) {
      if (snapshotOfThisBook(name) || snapshotOfThisBook(DurableFile::TempTargetName(name)))
        QFile::remove(folder.filePath(name));
    } else if (name.endsWith(held)) {
      if (ofThisBook(name.chopped(held.size())))
        QFile::remove(folder.filePath(name));
    } else if (ofThisBook(name.chopped(5))) {
      QLockFile stale(folder.filePath(name));
      if (stale.tryLock(0))
        stale.unlock();  // its instance is gone: the file goes with the lock
    }
  }
}

// The lowest book version that is no longer rebuilt (4.04).
constexpr int kLastBetaVersion = 40400;

} // namespace

TShellBook::TShellBook(TBook &book, TShellBookHooks hooks) : m_book(book), m_hooks(std::move(hooks))
{
  if (!m_hooks.IsBookOpenElsewhere)
    m_hooks.IsBookOpenElsewhere = [](const QString &path) { return TBook::IsBookOpenElsewhere(path); };
  if (!m_hooks.KeepOpenWindows)
    m_hooks.KeepOpenWindows = [] { return Settings() && Settings()->KeepOpenWindows; };
  if (!m_hooks.ExecuteAutoPlans)
    m_hooks.ExecuteAutoPlans = ExecuteAutoPlansAndReport;
}

void ExecuteAutoPlansAndReport()
{
  const QStringList failed = ::ExecuteAutoPlans();
  if (failed.isEmpty())
    return;
  ShowMsg(QStringLiteral("以下自动执行的计划未能入账，下次打开账簿时将再次尝试，您也可以在财务计划中手动执行：\r")
            + failed.join(QStringLiteral("、")),
          QStringLiteral("财务计划"), MB::ICONWARNING);
}

bool TShellBook::IsBookOpenElsewhere(const QString &path) { return m_hooks.IsBookOpenElsewhere(path); }

// ---- opening ------------------------------------------------------------------------------

bool TShellBook::OpenBook(const QString &pathIn, bool skipCheck)
{
  if (pathIn.trimmed().isEmpty() || m_hooks.UpgradePending())
    return false;
  const QString path = LongPath(pathIn);
  if (m_book.IsOpen() && SamePath(LongPath(m_book.FileName), path))
    return true;
  if (!m_hooks.GetCanClose())
    return false;
  m_hooks.ShowBusyPanel(QString());
  bool ok = false;
  {
    TBusyCursor cursor(m_hooks.SetBusyCursor);
    QString passwordHash;
    const bool goOn = MayOpen(path, skipCheck, passwordHash);
    if (!goOn) {
      m_hooks.UncheckRecentBooks();
      if (m_book.IsOpen()) {
        m_hooks.ShowBookUI();
        m_hooks.AddRecentBook(m_book.FileName);
      }
    } else {
      try {
        ok = OpenSteps(path, passwordHash, skipCheck);
      } catch (const std::exception &e) {
        TErrProcess::LogException(e, path);
        CloseAfterFailure();
        ShowErrorMsg(QStringLiteral("不能打开账簿：%1").arg(ExceptionText(e)), QStringLiteral("E_00001"));
      }
    }
  }
  m_hooks.LockViewBar(false);
  if (ok) {
    try {
      m_hooks.ExecuteAutoPlans();
    } catch (const std::exception &e) {
      TErrProcess::LogException(e, path);  // the book is open; the plans run again next time
    }
    // The start page was filled before the plans entered their transactions.
    m_hooks.RefreshShownPage();
  }
  return ok;
}

// The other instances, then (unless skipped) the book object's checks of the file,
// its version and its password. Every refusal has been told to the user.
bool TShellBook::MayOpen(const QString &path, bool skipCheck, QString &passwordHash)
{
  try {
    if (IsBookOpenElsewhere(path)) {
      ShowErrorMsg(QStringLiteral("账簿 %1 已经被其它的已运行的%2所打开！").arg(QFileInfo(path).fileName(), DefaultCaption()),
                   QStringLiteral("E_00003"));
      return false;
    }
    return skipCheck || m_book.CanOpenBook(path, passwordHash) == TBook::CanOpen;
  } catch (const std::exception &e) {
    // The checks never touch the open book: it stays open and shown.
    TErrProcess::LogException(e, path);
    ShowErrorMsg(QStringLiteral("不能打开账簿：%1").arg(ExceptionText(e)), QStringLiteral("E_00001"));
    return false;
  }
}

bool TShellBook::OpenSteps(const QString &path, const QString &passwordHash, bool skipCheck)
{
  CloseBook();
  m_hooks.ShowBusyPanel(QStringLiteral("正在打开账簿..."));
  if (m_book.OpenBook(path, passwordHash) != 0)
    return false;  // the book object has told the reason
  if (skipCheck && m_book.PasswordHash.isEmpty())
    if (TBusiSetting *setting = BookContext::Find<TBusiSetting>())
      m_book.PasswordHash = setting->GetPasswordHash();
  if (!UpgradeBetaBook())
    return false;
  m_hooks.AddCenterEntries();
  if (m_hooks.KeepOpenWindows())
    m_hooks.ReopenWindows();
  m_hooks.AddRecentBook(m_book.FileName);
  ShowStartPage();
  m_hooks.ShowBookUI();
  return true;
}

// A failed opening leaves no book open: not the windows reopened from it either.
void TShellBook::CloseAfterFailure()
{
  if (!m_book.IsOpen())
    return;
  try {
    CloseBook();
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, m_book.FileName);
    if (m_book.IsOpen())
      m_book.CloseBook();
  }
}

// ---- closing ------------------------------------------------------------------------------

bool TShellBook::CloseBook()
{
  TBusyCursor cursor(m_hooks.SetBusyCursor);
  m_hooks.ShowBusyPanel(QStringLiteral("正在关闭账簿..."));
  m_hooks.LockViewBar(true);
  m_hooks.UncheckRecentBooks();
  bool saved = true;
  if (m_book.IsOpen()) {
    // The book is closed even when its windows could not be saved.
    try {
      saved = m_hooks.SaveWindows();
    } catch (...) {
      m_book.CloseBook();
      throw;
    }
    m_book.CloseBook();
  }
  m_hooks.UpdateMainTitle();
  m_hooks.ReleaseViewBarEntries();
  return saved;
}

// ---- the start page -----------------------------------------------------------------------

bool TShellBook::ShowStartPage()
{
  QString className;
  int number = 0;
  bool isAccount = false;
  TBusiSetting local;
  TBusiSetting *setting = BookContext::Find<TBusiSetting>();
  (setting ? setting : &local)->GetHomePage(className, number, isAccount);
  const QString center = QString::fromLatin1(FinanceCenter);
  if (className.isEmpty())
    return m_hooks.ShowChild(center, 0, false, 0);
  if (isAccount) {
    if (!TStdAcct::AcctExists(number, &m_book.Connection()))
      return m_hooks.ShowChild(center, 0, false, -1);
  }
  return m_hooks.ShowChild(className, number, false, -1);
}

// ---- rebuilding a book of the beta structure ----------------------------------------------

bool TShellBook::UpgradeBetaBook()
{
  QStringList tables;
  if (!m_book.Connection().TableExists(QStringLiteral("TBBeta"), &tables))
    return true;
  TBookExchangeServices &exchange = BookExchange();
  TRebuild r;
  r.path = m_book.FileName;
  RemoveRebuildLeftovers(r.path);
  // the book's data passes through a file of the user's own folder, under a name of its own
  QTemporaryFile exportFile(Paths::UserPath(QStringLiteral("~SD265C-XXXXXX.TMP")));
  bool ok = false;
  if (exportFile.open()) {
    exportFile.close();
    r.exportFile = exportFile.fileName();
    exchange.ShowUpgradeBookProgress(QFileInfo(r.path).fileName());
    exchange.StepUpgradeProgress(-1);
    m_hooks.SetMainEnabled(false);
    try {
      ok = RebuildSteps(r);
    } catch (const std::exception &e) {
      TErrProcess::LogException(e, r.path);
      ok = false;
    }
    exchange.CloseUpgradeBookProgress();
    exportFile.remove();
    m_hooks.SetMainEnabled(true);
  }
  if (ok) {
    ShowMsg(QStringLiteral("账簿升级完成！\n\n升级前的账簿已自动备份到Backup\\Upgrade目录下，以备您日后查用。"), QString(),
            MB::OK | MB::ICONINFORMATION);
    return true;
  }
  UndoRebuild(r);
  ShowErrorMsg(QStringLiteral("账簿升级失败！"), QStringLiteral("E_00002"));
  return false;
}

bool TShellBook::RebuildSteps(TRebuild &r)
{
  TBookExchangeServices &exchange = BookExchange();
  r.kept = KeepSettings();

  exchange.SetUpgradeInfo(QStringLiteral("正在导出账簿数据"));
  TExportRequest request;
  request.file = r.exportFile;
  request.sourceVersion = m_book.Version;
  request.upgradeMode = true;
  if (exchange.ExportToFile(request) != 0)
    return false;

  exchange.SetUpgradeInfo(QStringLiteral("正在备份账簿"));
  m_book.CloseBook();
  if (!HoldOldBook(r) || !BackUpOldBook(r))
    return false;

  // The new book is made beside the user's and takes its place only when complete.
  exchange.SetUpgradeInfo(QStringLiteral("正在创建新账簿"));
  r.newBook = DurableFile::TempNameBeside(r.path);
  if (!m_book.CreateBook(r.newBook) || m_book.OpenBook(r.newBook, QString()) != 0)
    return false;
  if (TBookUpgrade::VersionNumber(m_book.Version) <= kLastBetaVersion)
    return false;

  exchange.SetUpgradeInfo(QStringLiteral("正在导入账簿数据"));
  TImportRequest import;
  import.file = r.exportFile;
  import.clearBaseLists = true;
  if (exchange.ImportFromFile(import) != 0 || !CarrySettings(r.kept))
    return false;
  m_book.CloseBook();
  if (!ReplaceOldBook(r))
    return false;
  r.hold.reset();
  return m_book.OpenBook(r.path, r.kept.passwordHash) == 0;
}

TShellBook::TKeptSettings TShellBook::KeepSettings()
{
  TKeptSettings kept;
  TBusiSetting local;
  TBusiSetting &setting = BookSetting(local);
  kept.passwordHash = setting.GetPasswordHash();
  setting.GetHomePage(kept.homeClass, kept.homeNumber, kept.homeIsAccount);
  kept.currencyName = setting.BaseCurrencyName();
  kept.budgetName = TBudget::NameOf(setting.GetCurBudgetID(), &m_book.Connection());
  return kept;
}

// Stores the old book's password, start page, base currency and current budget in
// the new book, all of them or none.
bool TShellBook::CarrySettings(const TKeptSettings &kept)
{
  TDBConnect *connect = &m_book.Connection();
  const int currency = TCurrencyObj::IdOfName(kept.currencyName, connect).value_or(1);
  const int budget = TBudget::IdOfName(kept.budgetName, connect).value_or(1);
  TBusiSetting local;
  TBusiSetting *found = BookContext::Find<TBusiSetting>();
  TBusiSetting &setting = found ? *found : local;
  TDbTransaction t(connect);
  if (!t.Begun())
    return false;
  if (!kept.passwordHash.isEmpty() && !setting.SetPasswordHash(kept.passwordHash))
    return false;
  return setting.SetHomePage(kept.homeClass, kept.homeNumber, kept.homeIsAccount) && setting.SetBaseCurrency(currency) &&
         setting.SetCurBudgetID(budget) && t.Commit();
}

// The backup is the user's book as it is now (closed, and held here), in the "Upgrade"
// folder of the backups; it counts only once it has the book's size and opens as a
// sound book.
bool TShellBook::BackUpOldBook(TRebuild &r)
{
  const QString source = r.path;
  const QString dated = m_book.DatedBackupName(r.path, true);
  QString backup = dated;
  for (int n = 1; QFileInfo::exists(backup); ++n)
    backup = dated.left(dated.size() - 5) + QStringLiteral("_%1.kv4k").arg(n);
  if (!DurableFile::CopyFile(source, backup))
    return false;
  r.backup = backup;
  if (QFileInfo(backup).size() != QFileInfo(source).size())
    return false;
  try {
    TDBConnect check;
    check.SetBookPath(backup);
    check.Open();
    QStringList tables;
    return check.TableExists(QStringLiteral("TbSystem"), &tables) && TBook::IntegrityOk(check);
  } catch (const std::exception &e) {
    TErrProcess::LogException(e, backup);
    return false;
  }
}

// No other instance opens the user's book while the new one is made: its lock file
// ("<book>.lock", as the book object keeps it) is held here until the new book is in place.
bool TShellBook::HoldOldBook(TRebuild &r)
{
  auto lock = std::make_shared<QLockFile>(QFileInfo(r.path).absoluteFilePath() + QStringLiteral(".lock"));
  if (!lock->tryLock(0))
    return false;
  r.hold = std::move(lock);
  return true;
}

bool TShellBook::ReplaceOldBook(TRebuild &r)
{
  QString error;
  const QString newBook = r.newBook;
  const bool ok = DurableFile::Replace(
      r.path, [&newBook](const QString &temp, QString *) { return QFile::rename(newBook, temp); }, &error);
  if (!ok) {
    TErrProcess::LogText(QStringLiteral("账簿 %1 不能被替换：%2").arg(r.path, error));
    return false;
  }
  r.newBook.clear();
  r.replaced = true;
  return true;
}

// After a failed rebuild no book is open and the user's book is as it was before.
void TShellBook::UndoRebuild(TRebuild &r)
{
  if (m_book.IsOpen())
    m_book.CloseBook();
  if (!r.newBook.isEmpty())
    DurableFile::RemoveWithJournal(r.newBook);
  if (r.replaced) {
    // The old book is put back from its verified backup, unless another instance
    // already has the new one open.
    if (!TBook::IsBookOpenElsewhere(r.path) && DurableFile::CopyFile(r.backup, r.path))
      QFile::remove(r.backup);
  } else if (!r.backup.isEmpty()) {
    QFile::remove(r.backup);  // the book itself was never touched
  }
  r.hold.reset();
  if (TSettings *s = Settings())
    s->SetDefaultDB(r.path);
}
