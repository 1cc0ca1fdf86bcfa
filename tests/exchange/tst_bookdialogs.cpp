// The book-file dialogs against the files on disk: each case starts from a few small
// books in a private data folder, drives a dialog as a user would and compares the
// files afterwards.

#include "BackupBookUFm.h"
#include "Book.h"
#include "AcctObjBalance.h"
#include "BookContext.h"
#include "BookDialogHost.h"
#include "BookExchange.h"
#include "BookFixture.h"
#include "BookSchema.h"
#include "BookPassword.h"
#include "CashTrans.h"
#include "CheckBook.h"
#include "CheckBookDlg.h"
#include "Clock.h"
#include "CompactBookUFM.h"
#include "DatetimePicker.h"
#include "ExitDialog.h"
#include "FileWork.h"
#include "KvTest.h"
#include "MainForm.h"
#include "LinkCmd.h"
#include "OpenBookUFM.h"
#include "Prompt.h"
#include "ProgressForm.h"
#include "PwdChangeUFm.h"
#include "RestoreBookUFm.h"
#include "SettingUT.h"
#include "ShellBook.h"
#include "sdUtils.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace KvTest;

namespace {

QByteArray Bytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Questions (Yes/No) are answered from a queue (No when it is empty), every other box
// with its default; book passwords from their own queue (Cancel when it is empty).
class AnsweringPrompter : public IPrompter {
public:
  AnsweringPrompter() : m_previous(Prompt::Installed()) { Prompt::Install(this); }
  ~AnsweringPrompter() override { Prompt::Install(m_previous); }
  int Ask(const PromptRequest &r) override
  {
    texts << r.text;
    if ((r.flags & 0xF) == MB::YESNO)
      return !yes.isEmpty() && yes.takeFirst() ? ID::YES : ID::NO;
    return Prompt::DefaultAnswer(r.flags);
  }
  int AskPassword(const QString &, QString &password) override
  {
    if (passwords.isEmpty())
      return 2;
    password = passwords.takeFirst();
    return 1;
  }
  bool Said(const QString &part) const
  {
    for (const QString &t : texts)
      if (t.contains(part))
        return true;
    return false;
  }
  QStringList texts;
  QList<bool> yes;
  QStringList passwords;

private:
  IPrompter *m_previous;
};

constexpr int Cash = 1, Rmb = 1;
const std::thread::id mainThread = std::this_thread::get_id();

QString InBackups(const QString &name)
{
  return QDir(BackupDir()).filePath(name);
}

// An income (amount > 0) or expense of the cash account on date.
void IncExp(const QDate &date, double amount)
{
  TIncExp t;
  t.SetCategory(amount >= 0 ? 3 : 4);
  t.SetAccount(Cash);
  t.SetAmount(Money::FromDouble(std::abs(amount)));
  t.SetTransDate(date);
  if (!t.Save())
    qFatal("cannot save the fixture transaction");
}

} // namespace

class TestBookDialogs : public QObject, public BookFixture {
  Q_OBJECT
private slots:
  void init();
  void cleanup();

  void bookListSkipsSnapshots();
  void newBook_data();
  void newBook();
  void deleteBook_data();
  void deleteBook();
  void passwordChange_data();
  void passwordChange();
  void sixthWrongPasswordCloses();
  void exitDialogLastBackup();
  void backup_data();
  void backup();
  void compact_data();
  void compact();
  void restore_data();
  void restore();
  void settlement_data();
  void settlement();
  void settlementStopsWithoutCopy();
  void longWorkOffMainThread_data();
  void longWorkOffMainThread();
  void longWorkFailure_data();
  void longWorkFailure();
  void menuHandOvers();
  void missingLastBookOpensDialog();

private:
  QString OpenFixtureBook(const QString &name);
  // The book of the long-work cases: three transactions, and room to give back.
  QString OpenWorkBook();
  // Runs the backup, compaction, settlement or restore dialog on the open book as a
  // user would (the restore takes the newest backup); answers what the dialog answered.
  bool RunWorkDialog(const QString &work, const QString &path);
  QPointer<QDialog> m_workDialog;
  // Runs the dialogs shown, one step per dialog: a step drives the dialog it is handed
  // and answers its result; with no step left a dialog is cancelled.
  void Script(QList<std::function<int(QDialog &)>> steps);

  // The main window's cases: settings, and a book object that reads them.
  void UseSettings();
  std::unique_ptr<TSettings> m_settings;
  std::unique_ptr<TShellBook> m_shell;
  QList<std::function<int(QDialog &)>> m_steps;
  QStringList m_shown;  // the dialogs run, by object name
};

void TestBookDialogs::init()
{
  StartBook();
  SetPasswordHashLimits(1, 8192);
  Clock::SetFixed(Clock::Wall(QDate(2024, 6, 15), QTime(10, 0)));
  m_shell = std::make_unique<TShellBook>(*m_book);
  TBookDialogHost &host = BookDialogHost();
  host.Book = m_book.get();
  host.OpenBook = [this](const QString &path, bool skip) { return m_shell->OpenBook(path, skip); };
  host.CloseBook = [this] { m_shell->CloseBook(); };
  host.Run = [this](QDialog &d) {
    m_shown << d.objectName();
    return m_steps.isEmpty() ? int(QDialog::Rejected) : m_steps.takeFirst()(d);
  };
  m_steps.clear();
  m_shown.clear();
}

void TestBookDialogs::cleanup()
{
  if (m_shell && m_book && m_book->IsOpen())
    m_shell->CloseBook();
  m_shell.reset();
  m_book.reset();
  m_settings.reset();
  ResetBookDialogHost();
  ResetBookExchange();
  FileWork::SetWaiter(nullptr);
  FileWork::SetPauseForTests(nullptr);
  Clock::SetFixed(QDateTime());
  FinishBook();
}

void TestBookDialogs::UseSettings()
{
  m_shell.reset();
  QFile::remove(QDir(qEnvironmentVariable("KORVANE_HOME")).filePath(QStringLiteral("Program/Korvane.ini")));
  m_settings = std::make_unique<TSettings>();
  m_book = std::make_unique<TBook>(m_connect.get());
}

void TestBookDialogs::Script(QList<std::function<int(QDialog &)>> steps)
{
  m_steps = std::move(steps);
}

QString TestBookDialogs::OpenFixtureBook(const QString &name)
{
  const QString path = NewBook(name);
  if (!m_shell->OpenBook(path))
    qFatal("cannot open the fixture book");
  Exec(QStringLiteral("insert into TBStdAcct (ID, Name, AcctType, CAcct, CurrType) values (?, ?, 1, 0, ?)"),
       {Cash, QStringLiteral("现金"), Rmb});
  BuildAcctObjBalance();
  return path;
}

// ---- the new and open book dialog ----

void TestBookDialogs::bookListSkipsSnapshots()
{
  NewBook(QStringLiteral("乙.kv4"));
  NewBook(QStringLiteral("甲.KV4"));
  WriteFile(DataDir() + QStringLiteral("~$甲.kv4"), "snapshot");
  WriteFile(DataDir() + QStringLiteral("甲_2024-01-01.kv4k"), "backup");
  WriteFile(DataDir() + QStringLiteral(".隐藏.kv4"), "hidden");
  QDir().mkpath(DataDir() + QStringLiteral("目录.kv4"));
  TOpenBookFm form(*m_book);
  form.FillList();
  QStringList names;
  for (int i = 0; i < form.lbBookList->count(); ++i)
    names << form.lbBookList->item(i)->text();
  QCOMPARE(names, (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
  QCOMPARE(BookRecFileName(form.BookRecs, 1), DataDir() + QStringLiteral("甲.KV4"));
  // Nothing selected: "打开账薄" cannot be confirmed yet.
  form.lbBookList->setCurrentRow(-1);
  form.UpdateButtons();
  QVERIFY(!form.BtnOk->isEnabled());
  form.r1->setChecked(true);
  QVERIFY(form.BtnOk->isEnabled());
}

void TestBookDialogs::newBook_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("created");
  QTest::newRow("empty") << "  " << "" << "请输入账薄名！" << false;
  QTest::newRow("backslash") << "a\\b" << "" << "请输入合法的账薄名！" << false;
  QTest::newRow("colon pasted") << "a:b" << "" << "请输入合法的账薄名！" << false;
  QTest::newRow("line break pasted") << "新\n家" << "" << "请输入合法的账薄名！" << false;
  QTest::newRow("exists") << "乙" << "" << "已经存在" << false;
  QTest::newRow("good, blanks trimmed") << " 新家 " << "" << "" << true;
  // The longest name written for a book, the journal of its settlement copy's temporary
  // file, fits the file system's 255 bytes with 66 Chinese characters, not with 67.
  QTest::newRow("66 characters") << QString(66, u'家') << "" << "" << true;
  QTest::newRow("67 characters") << QString(67, u'家') << "" << "请输入合法的账薄名！" << false;
  QTest::newRow("read-only Data folder") << "新家" << "readonly" << "不能写入目录 " + DataDir().chopped(1) << false;
  QTest::newRow("full disk") << "新家" << "full" << "新建账簿 新家.kv4 失败：文件超出了允许的大小" << false;
}

void TestBookDialogs::newBook()
{
  QFETCH(QString, name);
  QFETCH(QString, fault);
  QFETCH(QString, message);
  QFETCH(bool, created);
  AnsweringPrompter p;
  const QString other = NewBook(QStringLiteral("乙.kv4"));
  const QByteArray otherBytes = Bytes(other);
  QString shownAgainWith;
  std::unique_ptr<ReadOnlyPath> readOnly;
  std::unique_ptr<FullDisk> full;
  if (fault == u"readonly") {
    readOnly = std::make_unique<ReadOnlyPath>(DataDir());
    QVERIFY(readOnly->Ok());
  }
  if (fault == u"full") {
    BookSchema::EnsureTemplate(DataDir());
    full = std::make_unique<FullDisk>();
  }
  Script({[&](QDialog &d) {
            auto &f = static_cast<TOpenBookFm &>(d);
            f.r1->setChecked(true);
            f.edBookName->setText(name);
            f.BtnOkClick();
            return f.result();
          },
          [&](QDialog &d) {
            if (auto *f = qobject_cast<TOpenBookFm *>(&d))
              shownAgainWith = f->edBookName->text();
            return int(QDialog::Rejected);
          }});
  OpenOrCreateBook();
  readOnly.reset();
  full.reset();
  const QString path = DataDir() + name.trimmed() + QStringLiteral(".kv4");
  if (created) {
    QVERIFY(m_book->BackupBook(path, m_book->SettlementCopyName(path), true));
    QVERIFY(m_book->IsOpen());
    QCOMPARE(m_book->FileName, path);
    // The password dialog follows at once; cancelled, the book has no password.
    QCOMPARE(m_shown, (QStringList{QStringLiteral("TOpenBookFm"), QStringLiteral("TPwdChangeFm")}));
    QVERIFY(m_book->GetPasswordHash().isEmpty());
  } else {
    QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
    QVERIFY(!m_book->IsOpen());
    QCOMPARE(DataDir() + QStringLiteral("乙.kv4") == path || !QFileInfo::exists(path), true);
    // A book that could not be made brings the dialog back with the name typed.
    QCOMPARE(m_shown.size(), fault.isEmpty() ? 1 : 2);
    if (!fault.isEmpty())
      QCOMPARE(shownAgainWith, name);
  }
  QCOMPARE(Bytes(other), otherBytes);
}

void TestBookDialogs::deleteBook_data()
{
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("password");    // of the target book
  QTest::addColumn<QStringList>("typed");   // passwords typed when asked
  QTest::addColumn<bool>("yes");            // the answer to the question
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("deleted");
  QTest::newRow("the open book") << "开" << "" << QStringList() << true << "不能删除当前打开的账薄！" << false;
  QTest::newRow("another, yes") << "乙" << "" << QStringList() << true << "你确定要删除账薄 乙.kv4 吗？" << true;
  QTest::newRow("another, no") << "乙" << "" << QStringList() << false << "你确定要删除账薄 乙.kv4 吗？" << false;
  QTest::newRow("password not given") << "乙" << "pw" << QStringList() << true << "" << false;
  QTest::newRow("password wrong") << "乙" << "pw" << QStringList{"x", "y", "z"} << true << "" << false;
  QTest::newRow("password right") << "乙" << "pw" << QStringList{"pw"} << true << "你确定要删除账薄 乙.kv4 吗？" << true;
}

void TestBookDialogs::deleteBook()
{
  QFETCH(QString, target);
  QFETCH(QString, password);
  QFETCH(QStringList, typed);
  QFETCH(bool, yes);
  QFETCH(QString, message);
  QFETCH(bool, deleted);
  const QString open = OpenFixtureBook(QStringLiteral("开.kv4"));
  const QString other = NewBook(QStringLiteral("乙.kv4"));
  if (!password.isEmpty())
    ExecOnBook(other, QStringLiteral("update TBsystem set SysValue=? where ID=2"), {HashPassword(password)});
  WriteFile(other + QStringLiteral(".RPTSet"), "settings");
  const QString path = DataDir() + target + QStringLiteral(".kv4");
  const QByteArray before = Bytes(path);
  AnsweringPrompter p;
  p.yes << yes;
  p.passwords = typed;
  TOpenBookFm form(*m_book);
  form.FillList();
  const auto items = form.lbBookList->findItems(target, Qt::MatchExactly);
  QCOMPARE(items.size(), 1);
  form.lbBookList->setCurrentItem(items.first());
  QCOMPARE(form.DeleteSelected(), deleted);
  if (!message.isEmpty())
    QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  QCOMPARE(QFileInfo::exists(path), !deleted);
  QCOMPARE(form.lbBookList->findItems(target, Qt::MatchExactly).size(), deleted ? 0 : 1);
  if (target == u"乙")
    QCOMPARE(QFileInfo::exists(other + QStringLiteral(".RPTSet")), !deleted);
  if (!deleted)
    QCOMPARE(Bytes(path).size() > 0, true);
  if (!deleted && target != u"开")
    QCOMPARE(Bytes(path), before);
  QVERIFY(m_book->IsOpen());
  QCOMPARE(m_book->FileName, open);
}

// ---- the password dialog ----

void TestBookDialogs::passwordChange_data()
{
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("old");
  QTest::addColumn<QString>("new1");
  QTest::addColumn<QString>("new2");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("opensWith");  // "-": no password afterwards
  QTest::newRow("first password, blanks trimmed") << "" << "" << " ab12 " << " ab12 " << "密码修改成功！" << "ab12";
  QTest::newRow("confirmation differs") << "" << "" << "ab" << "AB" << "确认新密码和新密码不同！" << "-";
  QTest::newRow("wrong old") << "pw" << "PW" << "n" << "n" << "旧密码不正确！" << "pw";
  QTest::newRow("old with blanks") << "pw" << " pw " << "n" << "n" << "密码修改成功！" << "n";
  QTest::newRow("both empty remove it") << "pw" << "pw" << "" << "" << "密码修改成功！" << "-";
}

void TestBookDialogs::passwordChange()
{
  QFETCH(QString, stored);
  QFETCH(QString, old);
  QFETCH(QString, new1);
  QFETCH(QString, new2);
  QFETCH(QString, message);
  QFETCH(QString, opensWith);
  const QString path = NewBook(QStringLiteral("密.kv4"));
  if (!stored.isEmpty())
    ExecOnBook(path, QStringLiteral("update TBsystem set SysValue=? where ID=2"), {HashPassword(stored)});
  AnsweringPrompter p;
  p.passwords << stored;
  QVERIFY(m_shell->OpenBook(path));
  bool oldEnabled = false;
  Script({[&](QDialog &d) {
    auto &f = static_cast<TPwdChangeFm &>(d);
    f.show();
    oldEnabled = f.edOld->isEnabled();
    f.edOld->setText(old);
    f.edNew1->setText(new1);
    f.edNew2->setText(new2);
    f.BtnOkClick();
    return f.result();
  }});
  ShowBookPasswordDialog();
  QCOMPARE(oldEnabled, !stored.isEmpty());
  QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  m_shell->CloseBook();
  const QString hash = ValueOnBook(path, QStringLiteral("select SysValue as v from TBsystem where ID=2"));
  if (opensWith == u"-")
    QVERIFY(hash.isEmpty());
  else
    QVERIFY(PasswordMatches(opensWith, hash));
}

void TestBookDialogs::sixthWrongPasswordCloses()
{
  const QString path = NewBook(QStringLiteral("密.kv4"));
  ExecOnBook(path, QStringLiteral("update TBsystem set SysValue=? where ID=2"), {HashPassword(QStringLiteral("pw"))});
  AnsweringPrompter p;
  p.passwords << QStringLiteral("pw");
  QVERIFY(m_shell->OpenBook(path));
  const QString hash = m_book->GetPasswordHash();
  TPwdChangeFm form(*m_book);
  form.show();
  for (int i = 1; i <= 6; ++i) {
    form.edOld->setText(QStringLiteral("no"));
    form.edNew1->setText(QStringLiteral("n"));
    form.edNew2->setText(QStringLiteral("n"));
    form.BtnOkClick();
    QCOMPARE(form.isVisible(), i < 6);
    QVERIFY(p.texts.last().contains(i < 6 ? QStringLiteral("旧密码不正确！") : QStringLiteral("密码校验失败！")));
  }
  QCOMPARE(p.texts.size(), 6);
  QCOMPARE(m_book->GetPasswordHash(), hash);
  // Without a book the dialog is not shown.
  m_shell->CloseBook();
  QVERIFY_THROWS_EXCEPTION(EKvError, ShowBookPasswordDialog());
}

// ---- the exit dialog ----

void TestBookDialogs::exitDialogLastBackup()
{
  QCOMPARE(TExitDialogFm::LastBackupText(m_book.get()), QString());
  const QString path = OpenFixtureBook(QStringLiteral("我的家.kv4"));
  QCOMPARE(TExitDialogFm::LastBackupText(m_book.get()), QStringLiteral("上次备份日期：(未知)"));
  QDir().mkpath(BackupDir());
  // A settlement copy is no backup.
  WriteDatedFile(InBackups(QStringLiteral("我的家_2024-03-05 结算备份.kv4k")), "copy", QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
  QCOMPARE(TExitDialogFm::LastBackupText(m_book.get()), QStringLiteral("上次备份日期：(未知)"));
  WriteDatedFile(InBackups(QStringLiteral("我的家_2024-03-04.kv4k")), "backup", QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
  QCOMPARE(TExitDialogFm::LastBackupText(m_book.get()), QStringLiteral("上次备份日期：2024年3月4日"));
  Script({[](QDialog &d) {
            auto &f = static_cast<TExitDialogFm &>(d);
            f.btnClose->click();
            return f.result();
          },
          [](QDialog &d) {
            auto &f = static_cast<TExitDialogFm &>(d);
            f.btnBackup->click();
            return f.result();
          },
          [](QDialog &) { return int(QDialog::Rejected); }});
  QCOMPARE(ConfirmExit(true), TExitAnswer::Exit);
  QCOMPARE(ConfirmExit(true), TExitAnswer::BackupAndExit);
  QCOMPARE(ConfirmExit(true), TExitAnswer::Cancel);
  Q_UNUSED(path);
}

// ---- backup ----

void TestBookDialogs::backup_data()
{
  QTest::addColumn<QString>("target");       // "=": the source itself
  QTest::addColumn<bool>("targetExists");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("written");
  QTest::newRow("dated name") << "" << false << false << "备份成功！" << true;
  QTest::newRow("same as source") << "=" << false << false << "备份文件和源文件不能相同！" << false;
  QTest::newRow("exists, no") << "" << true << false << "备份失败！" << false;
  QTest::newRow("exists, yes") << "" << true << true << "备份成功！" << true;
  QTest::newRow("missing source") << "missing" << false << false << "不存在！" << false;
}

void TestBookDialogs::backup()
{
  QFETCH(QString, target);
  QFETCH(bool, targetExists);
  QFETCH(bool, yes);
  QFETCH(QString, message);
  QFETCH(bool, written);
  const QString path = OpenFixtureBook(QStringLiteral("我的家.kv4"));
  IncExp(QDate(2024, 6, 1), 100);
  m_shell->CloseBook();
  const QByteArray bookBytes = Bytes(path);
  const QString dated = InBackups(QStringLiteral("我的家_2024-06-15.kv4k"));
  QDir().mkpath(BackupDir());
  if (targetExists)
    WriteFile(dated, "old backup");
  AnsweringPrompter p;
  p.yes << yes;
  TBackupBookFm form(*m_book);
  if (target == u"missing")
    form.edSBookName->setText(DataDir() + QStringLiteral("无.kv4"));
  else
    form.edSBookName->setText(path);
  form.edDBookName->setText(target == u"=" ? path : dated);
  QCOMPARE(form.BtnOkClick(), written);
  QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  if (written) {
    TDBConnect c;
    c.SetBookPath(dated);
    c.Open();
    TBaseQuery q(&c);
    QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBTransaction"), QStringLiteral("n")), QStringLiteral("1"));
  } else if (targetExists) {
    QCOMPARE(Bytes(dated), QByteArray("old backup"));
  } else {
    QVERIFY(!QFileInfo::exists(dated));
  }
  QCOMPARE(Bytes(path), bookBytes);
  QVERIFY(form.BtnOk->isEnabled());  // the dialog stays open for more
}

// ---- compaction ----

void TestBookDialogs::compact_data()
{
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("backupFirst");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("backups");
  QTest::newRow("with backup") << "我的家.kv4" << true << "账薄整理成功！" << 1;
  QTest::newRow("without backup") << "我的家.kv4" << false << "账薄整理成功！" << 0;
  QTest::newRow("missing") << "无.kv4" << true << "账薄整理失败：账薄" << 0;
  QTest::newRow("snapshot typed") << "~$我的家.kv4" << true << "不能压缩临时文件" << 0;
}

void TestBookDialogs::compact()
{
  QFETCH(QString, file);
  QFETCH(bool, backupFirst);
  QFETCH(QString, message);
  QFETCH(int, backups);
  const QString book = NewBook(QStringLiteral("我的家.kv4"));
  const QString path = DataDir() + file;
  if (file.startsWith(u'~'))
    QFile::copy(book, path);
  const QByteArray before = Bytes(path);
  AnsweringPrompter p;
  TCompactBookFm form(*m_book);
  form.edBookName->setText(path);
  form.chkBackup->setChecked(backupFirst);
  form.BtnOkClick();
  QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  const int made = QDir(BackupDir()).entryList({QStringLiteral("*.kv4k")}, QDir::Files).size();
  if (backups >= 0)
    QCOMPARE(made, backups);
  if (message != u"账薄整理成功！")
    QCOMPARE(Bytes(path), before);
  QVERIFY(form.BtnOk->isEnabled());
}

// ---- restore ----

void TestBookDialogs::restore_data()
{
  QTest::addColumn<QString>("fault");
  QTest::addColumn<bool>("restored");
  QTest::addColumn<QString>("message");
  QTest::newRow("good") << "" << true << "恢复成功！";
  QTest::newRow("declined") << "no" << false << "";
  QTest::newRow("damaged backup") << "damaged" << false << "已经损坏或者不是账簿";
  QTest::newRow("full disk") << "full" << false << "恢复失败！当前账簿没有被改动";
  // Backups that SQLite reads but the opening refuses: the book is never replaced by them.
  QTest::newRow("version 3.5") << "3.5" << false << "您打开的账薄的版本是3.5";
  QTest::newRow("no version") << "" "noversion" << false << "无法识别的版本";
  QTest::newRow("only the two tables checked") << "tables" << false << "原来的账簿已经放回";
  QTest::newRow("password not given") << "password" << false << "原来的账簿已经放回";
  QTest::newRow("password given") << "password given" << true << "恢复成功！";
}

// Every table and view of the book file but keep goes.
static void KeepOnlyTables(const QString &file, const QStringList &keep)
{
  TDBConnect c;
  c.SetBookPath(file);
  c.Open();
  TBaseQuery q(&c);
  QString script;
  if (q.OpenSQL(QStringLiteral("select type, name from sqlite_schema where type in ('view', 'table') and name not like "
                               "'sqlite_%' order by type desc")))
    for (; !q.Eof(); q.Next()) {
      const QString name = q.FieldByName(QStringLiteral("name")).AsString();
      if (!keep.contains(name, Qt::CaseInsensitive))
        script += QStringLiteral("DROP %1 \"%2\";").arg(q.FieldByName(QStringLiteral("type")).AsString(), name);
    }
  if (!c.ExecScript(script))
    qFatal("cannot drop the tables");
}

void TestBookDialogs::restore()
{
  QFETCH(QString, fault);
  QFETCH(bool, restored);
  QFETCH(QString, message);
  const QString path = OpenFixtureBook(QStringLiteral("我的家.kv4"));
  IncExp(QDate(2024, 6, 1), 100);
  QVERIFY(m_book->BackupBook());  // the backup holds one transaction
  IncExp(QDate(2024, 6, 2), 200);
  const QString backup = InBackups(QStringLiteral("我的家_2024-06-15.kv4k"));
  const QString sysValue = QStringLiteral("update TBsystem set SysValue=? where ID=?");
  if (fault == u"damaged")
    WriteFile(backup, QByteArray(8192, 'x'));
  if (fault == u"3.5" || fault == u"noversion")
    ExecOnBook(backup, sysValue, {fault == u"3.5" ? QStringLiteral("3.5") : QString(), 0});
  if (fault == u"tables")
    KeepOnlyTables(backup, {QStringLiteral("TbSystem"), QStringLiteral("TBStdTransObject")});
  if (fault.startsWith(u"password"))
    ExecOnBook(backup, sysValue, {HashPassword(QStringLiteral("pw")), 2});
  AnsweringPrompter p;
  p.yes << (fault != u"no");
  if (fault == u"password given")
    p.passwords << QStringLiteral("pw");
  // The book as the restore closed it, and as each opening found it.
  QByteArray closed;
  QList<QByteArray> opened;
  TBookDialogHost &host = BookDialogHost();
  host.CloseBook = [this, &closed, path] {
    m_shell->CloseBook();
    closed = Bytes(path);
  };
  host.OpenBook = [this, &opened, path](const QString &book, bool skip) {
    opened << Bytes(path);
    return m_shell->OpenBook(book, skip);
  };
  TRestoreBookFm form(*m_book);
  form.FillList();
  QCOMPARE(form.lbBookList->count(), 1);
  QCOMPARE(form.lbBookList->currentRow(), 0);
  bool answer = false;
  {
    std::unique_ptr<FullDisk> full;
    if (fault == u"full")
      full = std::make_unique<FullDisk>();
    answer = form.RestoreFile(BookRecFileName(form.BookRecs, 0));
  }
  if (fault == u"full" && !m_book->IsOpen())
    QVERIFY(m_shell->OpenBook(path));  // the disk has room again
  QCOMPARE(answer, restored);
  // A restore that failed gave the book back byte for byte as it was closed.
  if (!restored && fault != u"no") {
    QVERIFY(!closed.isEmpty());
    QVERIFY(!opened.isEmpty());
    QVERIFY(opened.last() == closed);
  }
  QVERIFY(!QFileInfo::exists(TBook::RestoreAsideName(path)));
  if (!message.isEmpty())
    QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  QCOMPARE(p.Said(QStringLiteral("恢复成功！")), restored);
  // Whatever happened, the user has the book open.
  QVERIFY(m_book->IsOpen());
  QCOMPARE(m_book->FileName, path);
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBTransaction"), QStringLiteral("n")),
           restored ? QStringLiteral("1") : QStringLiteral("2"));
}

// ---- settlement ----

void TestBookDialogs::settlement_data()
{
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QString>("copy");   // "" the dialog's own name
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("transactions");  // afterwards
  QTest::newRow("before the first") << QDate(2024, 1, 1) << "" << "结算成功！" << 3;
  QTest::newRow("mid-book") << QDate(2024, 3, 31) << "" << "结算成功！" << 3;
  QTest::newRow("sums to zero") << QDate(2024, 4, 30) << "" << "结算成功！" << 2;
  QTest::newRow("no date") << QDate() << "" << "请输入结算日期！" << 3;
  QTest::newRow("no copy name") << QDate(2024, 3, 31) << " " << "请输入备份账簿文件名！" << 3;
}

void TestBookDialogs::settlement()
{
  QFETCH(QDate, date);
  QFETCH(QString, copy);
  QFETCH(QString, message);
  QFETCH(int, transactions);
  const QString path = OpenFixtureBook(QStringLiteral("我的家.kv4"));
  IncExp(QDate(2024, 2, 1), 100);
  IncExp(QDate(2024, 4, 1), -100);
  IncExp(QDate(2024, 5, 1), 50);
  const bool good = message == u"结算成功！";
  AnsweringPrompter p;
  TCheckBookDlg form(*m_book);
  const QString copyName = InBackups(QStringLiteral("我的家_2024-06-15 结算备份.kv4k"));
  QCOMPARE(QDir::fromNativeSeparators(form.btnBakFile->text()), copyName);
  if (date.isValid())
    form.DateEdit->setDate(date);
  else
    form.DateEdit->clear();
  if (!copy.isEmpty())
    form.btnBakFile->setText(copy);
  form.show();
  QCOMPARE(form.RzButtonOkClick(), good);
  QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  QVERIFY(m_book->IsOpen());
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBTransaction"), QStringLiteral("n")).toInt(), transactions);
  if (good) {
    QVERIFY(QFileInfo::exists(copyName));
    // The copy is no dated backup: pruning leaves it.
    m_book->DeleteTooMuchBackupFiles(0);
    QVERIFY(QFileInfo::exists(copyName));
    // The balance is the same; a total of 0 still has its adjustment row.
    QCOMPARE(q.GetValue(QStringLiteral("select sum(Amount) as n from TBStatement where AcctID=1"), QStringLiteral("n")),
             QStringLiteral("500000"));
    if (date == QDate(2024, 4, 30))
      QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBStatement where AcctID=1 and Amount=0"),
                          QStringLiteral("n")),
               QStringLiteral("1"));
  } else {
    QVERIFY(!QFileInfo::exists(copyName));
  }
  Q_UNUSED(path);
}

void TestBookDialogs::settlementStopsWithoutCopy()
{
  const QString path = OpenFixtureBook(QStringLiteral("我的家.kv4"));
  IncExp(QDate(2024, 2, 1), 100);
  // A copy that cannot be written: a folder stands where the file should go.
  const QString copy = InBackups(QStringLiteral("占用 结算备份.kv4k"));
  QDir().mkpath(copy + QStringLiteral("/x"));
  {
    AnsweringPrompter p;
    TCheckBookDlg form(*m_book);
    form.DateEdit->setDate(QDate(2024, 3, 1));
    form.btnBakFile->setText(copy);
    QVERIFY(!form.RzButtonOkClick());
    QVERIFY2(p.Said(QDir::toNativeSeparators(copy)), qPrintable(p.texts.join(u'|')));
  }
  // A statement on an object that is gone: nothing is deleted, the account is named.
  Exec(QStringLiteral("update TBStatement set TransObjectID=999 where AcctID=1"));
  {
    AnsweringPrompter p;
    TCheckBookDlg form(*m_book);
    form.DateEdit->setDate(QDate(2024, 3, 1));
    QVERIFY(!form.RzButtonOkClick());
    QVERIFY2(p.Said(QStringLiteral("现金")), qPrintable(p.texts.join(u'|')));
  }
  TKvQuery q;
  QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBTransaction"), QStringLiteral("n")), QStringLiteral("1"));
  Q_UNUSED(path);
}

// ---- long file work ----

QString TestBookDialogs::OpenWorkBook()
{
  const QString path = OpenFixtureBook(QStringLiteral("我的家.kv4"));
  IncExp(QDate(2024, 2, 1), 100);
  IncExp(QDate(2024, 4, 1), -100);
  IncExp(QDate(2024, 5, 1), 50);
  Exec(QStringLiteral("create table Filler (x)"));
  for (int i = 0; i < 8; ++i)
    Exec(QStringLiteral("insert into Filler values (zeroblob(1048576))"));
  Exec(QStringLiteral("drop table Filler"));
  return path;
}

bool TestBookDialogs::RunWorkDialog(const QString &work, const QString &path)
{
  if (work == u"backup") {
    TBackupBookFm form(*m_book);
    m_workDialog = &form;
    form.show();
    form.edSBookName->setText(path);
    form.edDBookName->setText(InBackups(QStringLiteral("我的家_2024-06-15.kv4k")));
    // The backup dialog stays open for more, also when closing was tried meanwhile.
    return form.BtnOkClick() && form.isVisible();
  }
  if (work == u"compaction") {
    TCompactBookFm form(*m_book);
    m_workDialog = &form;
    form.edBookName->setText(path);
    form.chkBackup->setChecked(false);
    form.BtnOkClick();
    return form.result() == QDialog::Accepted;
  }
  if (work == u"restore") {
    TRestoreBookFm form(*m_book);
    m_workDialog = &form;
    bool closed = false;
    connect(&form, &QDialog::rejected, this, [&closed] { closed = true; });
    form.show();
    // Restored and reopened, with the dialog done only then.
    return form.RestoreFile(BookRecFileName(form.BookRecs, 0)) && form.result() == QDialog::Accepted && !closed;
  }
  TCheckBookDlg form(*m_book);
  m_workDialog = &form;
  form.DateEdit->setDate(QDate(2024, 3, 31));
  form.show();
  return form.RzButtonOkClick();
}

void TestBookDialogs::longWorkOffMainThread_data()
{
  QTest::addColumn<QString>("work");
  QTest::addColumn<QString>("message");
  QTest::newRow("backup") << "backup" << "备份成功！";
  QTest::newRow("compaction") << "compaction" << "账薄整理成功！";
  QTest::newRow("settlement") << "settlement" << "结算成功！";
  QTest::newRow("restore") << "restore" << "恢复成功！";
}

// Each piece of work is held on its thread until a timer of the main thread has fired:
// work done on the main thread would wait there in vain. The timer also tries to save
// into the book and to close the dialog while the work runs; both are refused. And
// another instance of the program cannot take the book meanwhile, also not while the
// settlement or the restore has it closed.
void TestBookDialogs::longWorkOffMainThread()
{
  QFETCH(QString, work);
  QFETCH(QString, message);
  const QString path = OpenWorkBook();
  if (work == u"restore") {
    QVERIFY(m_book->BackupBook());  // the three transactions
    IncExp(QDate(2024, 6, 3), 7);    // gone again by the restore
  }
  const qint64 sizeBefore = QFileInfo(path).size();
  FileWork::SetWaiter(WaitInProgressForm);
  std::mutex mutex;
  std::condition_variable ticked;
  bool tick = false;
  bool held = false;  // a work waits for the tick
  QList<bool> heldUntilTick;
  QList<bool> onOtherThread;
  FileWork::SetPauseForTests([&] {
    std::unique_lock<std::mutex> lock(mutex);
    onOtherThread << (std::this_thread::get_id() != mainThread);
    held = true;
    heldUntilTick << ticked.wait_for(lock, std::chrono::seconds(20), [&] { return tick; });
    held = false;
    tick = false;
  });
  int savesTried = 0, savesDone = 0;
  QList<bool> lockRefused;  // for each held work: another process could not take the book's lock
  QTimer timer;
  connect(&timer, &QTimer::timeout, this, [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!held || tick)
        return;
    }
    Child other(QStringLiteral("--hold-lock"), path + QStringLiteral(".lock"));
    const bool tookIt = other.Says("ready");
    other.Finish();  // ends a child that took the lock; one that could not has ended
    lockRefused << (!tookIt && other.ExitCode() == 1);
    if (savesTried == 0) {
      ++savesTried;
      TIncExp t;
      t.SetCategory(3);
      t.SetAccount(Cash);
      t.SetAmount(Money::FromDouble(1));
      t.SetTransDate(QDate(2024, 6, 1));
      savesDone += t.Save() ? 1 : 0;
    }
    if (m_workDialog)
      m_workDialog->reject();
    const std::lock_guard<std::mutex> lock(mutex);
    tick = true;
    ticked.notify_all();
  });
  timer.start(5);
  AnsweringPrompter p;
  p.yes << true;  // the restore's question
  QVERIFY(RunWorkDialog(work, path));
  timer.stop();
  QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  // The settlement and the restore run twice: the copy or the check, then the work.
  QCOMPARE(heldUntilTick.size(), work == u"settlement" || work == u"restore" ? 2 : 1);
  QCOMPARE(heldUntilTick, QList<bool>(heldUntilTick.size(), true));
  QCOMPARE(onOtherThread, QList<bool>(onOtherThread.size(), true));
  QCOMPARE(lockRefused, QList<bool>(heldUntilTick.size(), true));
  QCOMPARE(savesTried, 1);
  QCOMPARE(savesDone, 0);
  QVERIFY(!TProgressForm::Instance());
  // The result on disk.
  QVERIFY(m_book->IsOpen());
  if (work == u"backup") {
    TDBConnect c;
    c.SetBookPath(InBackups(QStringLiteral("我的家_2024-06-15.kv4k")));
    c.Open();
    TBaseQuery q(&c);
    QCOMPARE(q.GetValue(QStringLiteral("select count(*) as n from TBTransaction"), QStringLiteral("n")), QStringLiteral("3"));
  }
  if (work == u"compaction")
    QVERIFY2(QFileInfo(path).size() < sizeBefore / 2, qPrintable(QString::number(QFileInfo(path).size())));
  // Three transactions (the refused save is not among them); the settlement put one
  // adjustment in place of the first.
  QCOMPARE(Count(QStringLiteral("select count(*) from TBTransaction")), 3);
  QCOMPARE(Count(QStringLiteral("select count(*) from TBTransaction where Description like '%结算记录'")),
           work == u"settlement" ? 1 : 0);
  QCOMPARE(Count(QStringLiteral("select sum(Amount) from TBStatement where AcctID=1")), 500000);
}

void TestBookDialogs::longWorkFailure_data()
{
  QTest::addColumn<QString>("work");
  QTest::addColumn<QString>("fault");
  QTest::addColumn<QString>("message");
  // The failure says why (the disk is made full by a limit on the size of a file).
  QTest::newRow("backup, backup folder read-only") << "backup" << "readonly" << "备份失败！不能写入目录 " + BackupDir();
  QTest::newRow("backup, disk full") << "backup" << "full" << "备份失败！文件超出了允许的大小";
  QTest::newRow("compaction, disk full") << "compaction" << "full" << "没有整理成功。文件超出了允许的大小";
  QTest::newRow("settlement, adjustment fails") << "settlement" << "trigger" << "账簿结算失败，账簿没有改动";
  QTest::newRow("settlement, copy disk full") << "settlement" << "full" << "账簿没有结算：不能把结算备份写到";
  QTest::newRow("restore, disk full") << "restore" << "full" << "恢复失败！当前账簿没有被改动。文件超出了允许的大小";
  QTest::newRow("restore, damaged backup") << "restore" << "damaged" << "已经损坏或者不是账簿";
}

// A piece of work that fails on its thread leaves the book as it was, open, and says so.
void TestBookDialogs::longWorkFailure()
{
  QFETCH(QString, work);
  QFETCH(QString, fault);
  QFETCH(QString, message);
  const QString path = OpenWorkBook();
  // The restore closes the book first: from then until it is opened again, its file
  // stays byte for byte as it was.
  QByteArray closed, reopened;
  if (work == u"restore") {
    QVERIFY(m_book->BackupBook());
    if (fault == u"damaged")
      WriteFile(InBackups(QStringLiteral("我的家_2024-06-15.kv4k")), QByteArray(65536, 'x'));
    TBookDialogHost &host = BookDialogHost();
    host.CloseBook = [this, &closed, path] {
      m_shell->CloseBook();
      closed = Bytes(path);
    };
    host.OpenBook = [this, &reopened, path](const QString &book, bool skip) {
      if (reopened.isNull())
        reopened = Bytes(path);
      return m_shell->OpenBook(book, skip);
    };
  }
  if (fault == u"trigger")
    Exec(QStringLiteral("create trigger FailSettlement before insert on TBTransaction "
                        "when new.Description like '%结算记录' begin select raise(abort, 'injected'); end"));
  QDir().mkpath(BackupDir());
  FileWork::SetWaiter(WaitInProgressForm);
  AnsweringPrompter p;
  p.yes << true;  // the restore's question
  bool answer = true;
  {
    std::unique_ptr<ReadOnlyPath> readOnly;
    std::unique_ptr<FullDisk> full;
    if (fault == u"readonly") {
      readOnly = std::make_unique<ReadOnlyPath>(BackupDir());
      QVERIFY(readOnly->Ok());
    }
    if (fault == u"full")
      full = std::make_unique<FullDisk>();
    answer = RunWorkDialog(work, path);
  }
  QVERIFY(!answer);
  QVERIFY2(p.Said(message), qPrintable(p.texts.join(u'|')));
  QVERIFY(!TProgressForm::Instance());
  // Nothing half-written is left, and the user has the book as it was.
  const bool backupKept = (work == u"settlement" && fault == u"trigger") || work == u"restore";
  QCOMPARE(QDir(BackupDir()).entryList({QStringLiteral("*.kv4k")}, QDir::Files).size(), backupKept ? 1 : 0);
  QCOMPARE(QDir(BackupDir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
  if (work == u"restore") {
    QVERIFY(!closed.isEmpty());
    QVERIFY(reopened == closed);
    // Reopened while the disk was full, the book had no room for its snapshot.
    if (fault == u"full" && m_book->IsOpen())
      m_shell->CloseBook();
  }
  if (!m_book->IsOpen())
    QVERIFY(m_shell->OpenBook(path));
  QVERIFY(m_book->WaitForSnapshot());  // the reopened book's own snapshot is in place
  QCOMPARE(QDir(DataDir()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")), QStringList());
  QCOMPARE(Count(QStringLiteral("select count(*) from TBTransaction")), 3);
  QCOMPARE(Count(QStringLiteral("select sum(Amount) from TBStatement where AcctID=1")), 500000);
}

// ---- the main window ----

void TestBookDialogs::menuHandOvers()
{
  UseSettings();
  TMainForm form(*m_book);
  InstallBookFileDialogs(form);
  BookDialogHost().Run = [this](QDialog &d) {
    m_shown << d.objectName();
    return int(QDialog::Rejected);
  };
  AnsweringPrompter p;
  const QString path = NewBook(QStringLiteral("我的家.kv4"));
  QVERIFY(form.OpenBook(path));
  // the rebuild of an old book exports through the exporter (on the book of the form:
  // replacing the fixture's book object released its binding)
  BindConnection(&m_book->Connection());
  TExportRequest request;
  request.file = DataDir() + QStringLiteral("book.xml");
  QCOMPARE(BookExchange().ExportToFile(request), 0);
  // and imports through the importer, its steps in the progress window
  TBookExchangeServices &exchange = BookExchange();
  exchange.ShowUpgradeBookProgress(QStringLiteral("我的家.kv4"));
  QVERIFY(TProgressForm::Instance());
  exchange.SetUpgradeInfo(QStringLiteral("正在导入账簿数据"));
  QCOMPARE(TProgressForm::Instance()->StepText().trimmed(), QStringLiteral("正在导入账簿数据"));
  TImportRequest import;
  import.file = request.file;
  QCOMPARE(exchange.ImportFromFile(import), 0);
  QVERIFY(TProgressForm::Instance()->Done() > 0);
  exchange.CloseUpgradeBookProgress();
  QVERIFY(!TProgressForm::Instance());
  ReleaseConnection(&m_book->Connection());
  QVERIFY(QFileInfo(request.file).size() > 0);
  const QList<QPair<const char *, const char *>> items{
      {"mmiCompactBook", "TCompactBookFm"}, {"mmiCheckBook", "TCheckBookDlg"},      {"mmiBackupBook", "TBackupBookFm"},
      {"mmiRestoreBook", "TRestoreBookFm"}, {"mmiSetBookPassword", "TPwdChangeFm"}, {"mmiImportData", "TImportDataFm"},
      {"mmiExportData", "TExportDataFm"}};
  for (const auto &[action, dialog] : items) {
    QAction *a = form.Action(QString::fromLatin1(action));
    QVERIFY2(a && a->isEnabled(), action);
    m_shown.clear();
    a->trigger();
    QCOMPARE(m_shown, QStringList{QString::fromLatin1(dialog)});
  }
  // the link of a page of the program's own
  QTemporaryDir pages;
  LinkCmd::SetOwnPageRoots({pages.path()});
  m_shown.clear();
  QCOMPARE(LinkCmd::FollowLink(form.CommandContext(), QUrl::fromLocalFile(pages.filePath(QStringLiteral("p.html"))),
                               QStringLiteral("$_ExportData")),
           TLinkAction::Handled);
  QCOMPARE(m_shown, QStringList{QStringLiteral("TExportDataFm")});
  m_shown.clear();
  QCOMPARE(LinkCmd::FollowLink(form.CommandContext(), QUrl::fromLocalFile(pages.filePath(QStringLiteral("p.html"))),
                               QStringLiteral("$_ImportData")),
           TLinkAction::Handled);
  QCOMPARE(m_shown, QStringList{QStringLiteral("TImportDataFm")});
  LinkCmd::SetOwnPageRoots({});
  m_shown.clear();
  form.Action(QStringLiteral("mmiOpenBook"))->trigger();
  QTRY_COMPARE(m_shown, QStringList{QStringLiteral("TOpenBookFm")});
  form.CloseBook();
}

void TestBookDialogs::missingLastBookOpensDialog()
{
  UseSettings();
  m_settings->SetUsedTimes(5);
  m_settings->SetDefaultDB(DataDir() + QStringLiteral("不在.kv4"));
  TMainForm form(*m_book);
  InstallBookFileDialogs(form);
  BookDialogHost().Run = [this](QDialog &d) {
    m_shown << d.objectName();
    return int(QDialog::Rejected);
  };
  AnsweringPrompter p;
  form.StartUpTimerFired();
  QCOMPARE(m_shown, QStringList{QStringLiteral("TOpenBookFm")});
  QVERIFY(!m_book->IsOpen());
}

int main(int argc, char **argv)
{
  QTEST_SET_MAIN_SOURCE_PATH
  // "--hold-lock <file>": another instance that tries to take a book's lock.
  if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0)
    return KvTest::HoldLockUntilInputCloses(argc, argv);
  return KvTest::RunTests<QApplication, TestBookDialogs>(argc, argv);
}
#include "tst_bookdialogs.moc"
