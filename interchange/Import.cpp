/*
 * Brings an exchange document into the open book, as a whole or not at all. Both entry points fill
 * the document and end in Run, which checks it, loads the name lists, refuses what lies outside
 * Scope, asks the user where data would be replaced, and then runs the sections in one
 * transaction. Resolvers such as AccountByName let a record be named before its own section has
 * run: they look in the book first and otherwise import the document's record on the spot. Once
 * m_error is set the remaining sections are passed over and the work is rolled back, while Skip
 * only logs and counts a single record.
 */
#include "Import.h"

#include "AcctObjBalance.h"
#include "BondCalc.h"
#include "BookContext.h"
#include "BookSchema.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "InOutValue.h"
#include "LargeCache.h"
#include "PriceMemory.h"
#include "Refusal.h"
#include "StdAcct.h"
#include "TransRecordReader.h"
#include "XmlSafeReader.h"
#include "sdUtils.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace InOutValue;

TImport::TImport() { OptionSection = QStringLiteral("ImportOption"); }

TImport::~TImport() = default;

int TImport::ImportFromFile(const QString &fileName, QObject *progressWnd)
{
  // A missing file is shown to the user at once; an unreadable one is logged and explained in
  // m_error.
  if (!QFileInfo::exists(fileName)) {
    ShowMsg(QStringLiteral("导入文件不存在！"), QString(), MB::ICONWARNING);
    return Failed;
  }
  ProgressWnd = progressWnd;
  Document().Clear();
  QString why;
  if (LoadFromFile(fileName, &why) != TXmlSafeReader::Ok) {
    m_error = why;
    TErrProcess::LogText(QStringLiteral("导入文件不能读取：") + why);
    return Failed;
  }
  return Run();
}

int TImport::ImportXmlText(const QString &text, QObject *progressWnd)
{
  ProgressWnd = progressWnd;
  Document().Clear();
  // the text is already decoded: its declaration no longer names its encoding
  QString body = FilterText(text);
  static const QRegularExpression declaration(QStringLiteral("^\\s*<\\?xml[^>]*\\?>"));
  // The old declaration may name GBK although the bytes built below are UTF-8, and the parser
  // would then decode them wrongly. The pattern is anchored, so only a declaration at the very
  // start is removed.
  body.remove(declaration);
  TXmlSafeReader reader;
  const QByteArray bytes = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + body.toUtf8();
  if (reader.Read(bytes, QString::fromLatin1(RootName), Document()) != TXmlSafeReader::Ok) {
    m_error = reader.ErrorText();
    return Failed;
  }
  // The text was parsed by a reader of its own and not through LoadFromFile, so passwords are
  // dropped and the root's parameters read here, before Run.
  DropPasswords();
  ReadRootParameters();
  return Run();
}

bool TImport::CheckDocument()
{
  const TXmlElement *root = Document().Root();
  // A root without children is refused like a foreign one: there would be nothing to import.
  if (!root || root->Name() != QLatin1String(RootName) || root->ChildCount() == 0)
    return false;
  return ReadRootParameters();
}

int TImport::Run()
{
  RunningScope running;
  // Results of an earlier run are reset, so the counts and flags describe this import alone.
  MarketObjectsAdded = false;
  SkippedRecords = 0;
  m_error.clear();
  m_cycle = false;
  if (!CheckDocument()) {
    m_error = QStringLiteral("不是数据交换文件");
    return Failed;
  }
  // The names must be loaded before the scope check, which has to find the ids of the accounts the
  // document mentions.
  if (!LoadNameLists()) {
    m_error = QStringLiteral("账簿数据不能读取");
    return Failed;
  }
  // Checked before the question and before any write, so a refused document leaves the book
  // untouched.
  if (const QString refusal = ScopeRefusal(); !refusal.isEmpty()) {
    m_error = refusal;
    TErrProcess::LogText(QStringLiteral("导入失败：") + m_error);
    return Failed;
  }
  if (AskConfirm) {
    const QString question = ConfirmationText();
    if (!question.isEmpty()) {
      // Called only when a question is really going to be shown.
      if (BeforeQuestion)
        BeforeQuestion();
      if (ShowMsg(question, QString(), MB::YESNO | MB::ICONQUESTION) != ID::YES)
        return Declined;
    }
  }
  TDBConnect *connection = Query().Connection();
  bool done = false;
  try {
    // The records change the same index pages again and again: a page cache that holds
    // them keeps the import from writing them out half way.
    TLargeCache cache(Query());
    // Declared after the cache and so destroyed before it: the transaction has ended by the time
    // the cache setting goes.
    TDbTransaction work(connection);
    // The shared database's write lock is taken first: while another import (or program)
    // writes into it, this one is told so after the usual wait instead of failing record
    // by record.
    bool busy = false;
    // A refused lock ends the attempt with nothing written. Only the busy case gets its own text;
    // for other causes the general message below is filled in.
    if (work.Begun() && !connection->ClaimWriteLock(QString::fromLatin1(BookSchema::SharedSchema), &busy)) {
      if (busy)
        m_error = SharedBusyText();
      work.Rollback();
    } else if (work.Begun()) {
      // The sections report failure through m_error, so the commit depends on it still being
      // empty.
      RunSections();
      if (m_error.isEmpty())
        done = work.Commit();
      else
        work.Rollback();
    }
  } catch (const std::exception &e) {
    m_error = QString::fromUtf8(e.what());
  }
  if (!done) {
    if (m_error.isEmpty())
      m_error = QStringLiteral("导入的数据不能写入账簿");
    TErrProcess::LogText(QStringLiteral("导入失败：") + m_error);
    // The lists may hold ids of records that were just rolled back, so they are read again from
    // the book.
    LoadNameLists();
    return Failed;
  }
  // what the import wrote is counted anew now that it is in the book
  if (HasSection(TransInfo))
    BuildAcctObjBalance();
  // Prices in memory are refreshed only if the import added market objects, and only where a price
  // memory exists.
  if (MarketObjectsAdded) {
    if (TPriceMemory *prices = PriceMemory()) {
      prices->SyncSecuPrices();
      prices->Load();
    }
  }
  if (HasSection(TransFee))
    FeeCalc().Reset();  // the rates are read again at their next use
  // Read again after the commit, so that the lists match what is now in the book.
  LoadNameLists();
  return Imported;
}

namespace {
QString OutsideScopeText(const QString &name)
{
  return QStringLiteral("数据涉及账户“%1”，不在本次下载的账户之内").arg(name);
}
}

// Without a Scope everything is allowed. Otherwise an account of the book must be among Scope's
// accounts, and an unknown name passes only if NewAccounts is set. With accounts {3}, a name that
// leads to id 5 is refused.
bool TImport::InScope(const QString &name) const
{
  if (!Scope)
    return true;
  const int id = AccountIDOf(name);
  return id > 0 ? Scope->Accounts.contains(id) : Scope->NewAccounts;
}

// A name the book does not know changes nothing. A stored account that does not load counts as
// changed, and so does a missing TYPE, which AttrInt reads as -1; in doubt the document is
// refused.
bool TImport::KindChangeOf(const QString &name, const TXmlElement &account) const
{
  const int id = AccountIDOf(name);
  if (id <= 0)
    return false;
  const std::unique_ptr<TStdAcct> stored = TStdAcct::CreateByID(id);
  return !stored || AttrInt(account, "TYPE") != stored->AcctType;
}

// Returns the reason for refusing the document, or an empty text when it may be imported. Groups
// the book already has are refused outright, and accounts are judged one by one.
QString TImport::ScopeRefusal()
{
  if (!Scope)
    return QString();
  QStringList named;
  const TXmlElement *accounts = FindSection(QStringLiteral("ACCTLIST"), false);
  if (accounts) {
    for (const TXmlElement *group : accounts->Children(QStringLiteral("ACCTGROUP")))
      if (const QString name = AttrText(*group, "NAME").trimmed(); AcctGroupIDOf(name) > 0)
        return QStringLiteral("数据涉及账户组“%1”，不在本次下载的账户之内").arg(name);
    for (const TXmlElement *acct : accounts->Children(QStringLiteral("ACCOUNT"))) {
      const QString name = AttrText(*acct, "NAME").trimmed();
      named << name;
      // a reply brings transactions and balances, never another kind for a book's account
      if (InScope(name) && KindChangeOf(name, *acct))
        return QStringLiteral("数据要把账户“%1”改为另一类账户，不能导入").arg(name);
    }
  }
  // Transactions are searched too, because they can name accounts that the account list does not
  // mention.
  const TXmlElement *transactions = FindSection(QStringLiteral("TRANSLIST"), false);
  for (const TXmlElement *trans : transactions ? transactions->Children() : QList<TXmlElement *>()) {
    TTransRecord rec;
    TTransRecordReader::Read(*trans, rec);
    named << rec.AcctName[0].trimmed() << rec.AcctName[1].trimmed();
  }
  // A transaction with one account leaves its other name empty; kept in the list, that would be
  // judged as an unknown account.
  named.removeAll(QString());
  for (const QString &name : std::as_const(named))
    if (!InScope(name))
      return OutsideScopeText(name);
  // Under a Scope a document that names no account at all is refused as well.
  if (named.isEmpty())
    return QStringLiteral("数据不涉及本次下载的账户");
  return QString();
}

void TImport::RunSections()
{
  // each step stops once the import has failed
  const auto step = [this](int section, void (TImport::*run)()) {
    if (m_error.isEmpty() && HasSection(section))
      (this->*run)();
  };
  // A section may need records from a later one, fees for an account for example; the ByName
  // resolvers import those early.
  step(Person, &TImport::ImportPersons);
  step(Currency, &TImport::ImportCurrencies);
  step(Security, &TImport::ImportSecurities);
  step(Fund, &TImport::ImportFunds);
  step(Debt, &TImport::ImportBonds);
  step(TransFee, &TImport::ImportFees);
  step(Prac, &TImport::ImportItems);
  step(Category, &TImport::ImportCategories);
  step(Budget, &TImport::ImportBudgets);
  step(AcctInfo, &TImport::ImportAccounts);
  step(RemindSet, &TImport::ImportReminders);
  if (m_error.isEmpty() && HasSection(TransInfo)) {
    // The order matters: the replaced ranges are cleared before the new transactions come in, and
    // costs and closing balances are settled from what is there afterwards.
    ClearStatementRanges();
    ImportTransactions();
    RecalcTouchedCosts();
    AdjustClosingBalances();
  }
  if (m_error.isEmpty() && HasSection(PlanDiary)) {
    ImportDiaries();
    ImportPlans();
  }
}

// Says what the import will overwrite. An empty text means that nothing is replaced, and Run then
// asks nothing.
QString TImport::ConfirmationText()
{
  QStringList parts;
  if (!KeepAcctOnlineBala)
    parts << QStringLiteral("更新账户余额");
  const bool replacing = HasSection(TransInfo) && (AddTransType == 2 || AddTransType == 3);
  if (AddTransType == 2 || AddTransType == 3)
    parts << QStringLiteral("删除指定时间段内的交易数据");
  if (parts.isEmpty())
    return QString();
  QString text = QStringLiteral("您导入的数据将会") + parts.join(QStringLiteral("并且")) + u'!';
  if (replacing) {
    // transfers and trades whose other side lies in an account the file leaves alone
    // are kept: the question names those other accounts
    QList<int> others;
    const TXmlElement *list = FindSection(QStringLiteral("ACCTLIST"), false);
    for (const TXmlElement *acct : list ? list->Children(QStringLiteral("ACCOUNT")) : QList<TXmlElement *>()) {
      // An account new to the book has no transactions that could be deleted, so only known ids
      // are looked at.
      const int id = AccountIDOf(acct->Get(QStringLiteral("NAME")).trimmed());
      TRange range;
      if (id > 0 && RangeOf(*acct, range))
        TransactionsIn(id, range, nullptr, &others);
    }
    if (!others.isEmpty()) {
      // Turns the name list round, from id to name; the first name met for an id is kept.
      QHash<int, QString> names;
      for (const auto &entry : Names(AccountList))
        if (!names.contains(entry.second))
          names.insert(entry.second, entry.first);
      // The list of others has one entry per transfer, while the names are shown once each: ids 4,
      // 4, 9 are told as 3 transfers with two accounts.
      QStringList where;
      for (int other : std::as_const(others))
        if (const QString name = names.value(other); !name.isEmpty() && !where.contains(name))
          where << name;
      text += QStringLiteral("\r其中%1笔与其他账户之间的转账（%2）将保留。").arg(others.size()).arg(where.join(u'、'));
    }
  }
  return text + QStringLiteral("\r您是否确定导入？");
}

bool TImport::ClearBookBaseLists()
{
  TKvQuery q;
  // Each call stands before the && so that all three statements run even if an earlier one failed;
  // the result is true only when all succeeded.
  bool ok = q.ExecSQL(Sql(SQL_ClearPersons));
  ok = q.ExecSQL(Sql(SQL_ClearAccounts)) && ok;
  return q.ExecSQL(Sql(SQL_ClearCategories)) && ok;
}

// Runs work in a transaction of its own inside the import's, so one record can fail without ending
// the whole import. The commit is reached only when work returns true.
bool TImport::Contained(const std::function<bool()> &work)
{
  TDbTransaction scope(Query().Connection(), TDbTransaction::Contained);
  return scope.Begun() && work() && scope.Commit();
}

namespace {
// The record as the log shows it: its name and attributes, each cut to a readable length.
QString RecordText(const TXmlElement &e)
{
  QString attrs;
  for (const auto &a : e.Attributes()) {
    const QString value = a.second.size() > 60 ? a.second.left(60) + QStringLiteral("…") : a.second;
    // Both texts go into one arg call, which fills the markers in a single pass, so a value that
    // itself contains %1 is not expanded again.
    attrs += QStringLiteral(" %1=\"%2\"").arg(a.first, value);
  }
  return QStringLiteral("<%1%2>").arg(e.Name(), attrs);
}
}

// For a record the import can do without: it is counted and logged, and the import goes on.
// FailRecord is the counterpart that ends it.
void TImport::Skip(const TXmlElement &e, const QString &why)
{
  ++SkippedRecords;
  TErrProcess::LogText(QStringLiteral("导入时跳过记录 %1：%2").arg(RecordText(e), why));
}

bool TImport::Saved(TBaseObject &object, const TXmlElement &e)
{
  // Cleared first, so that a reason found afterwards belongs to this save and not to an earlier
  // one.
  Refusal::Clear();
  if (Saved(object))
    return true;
  const QString why = Refusal::Why();
  Skip(e, why.isEmpty() ? QStringLiteral("账簿未能保存此记录") : why);
  return false;
}

bool TImport::NameFits(const TXmlElement &e, const char *attr, int bytes)
{
  // The limit counts GBK bytes and not characters: a Chinese character in GBK takes two, so 20
  // bytes hold ten of them. Blanks at the ends do not count.
  if (Gbk::ByteLength(AttrText(e, attr).trimmed()) <= bytes)
    return true;
  Skip(e, QStringLiteral("%1 超过 %2 字节").arg(QString::fromLatin1(attr)).arg(bytes));
  return false;
}

void TImport::FailRecord(const TXmlElement &e, const QString &why)
{
  // Only the first failing record is kept. Setting m_error is what stops the later sections and
  // makes Run roll back.
  if (m_error.isEmpty())
    m_error = QStringLiteral("记录 %1 %2").arg(RecordText(e), why);
}

// ---- attribute readers

bool TImport::Present(const TXmlElement &e, const char *name) { return e.Has(QString::fromLatin1(name)); }

QString TImport::AttrText(const TXmlElement &e, const char *name) { return e.Get(QString::fromLatin1(name)); }

int TImport::AttrInt(const TXmlElement &e, const char *name)
{
  // Text that is no number gives -1 and not 0, so a caller can tell a missing value from a real
  // zero.
  return ParseInt(e.Get(QString::fromLatin1(name)).trimmed(), -1);
}

Money TImport::AttrMoney(const TXmlElement &e, const char *name)
{
  Money m;
  // An amount that cannot be read becomes a default Money, and the caller gets no sign of it;
  // Present tells whether the attribute was there.
  if (!ParseMoney(e.Get(QString::fromLatin1(name)).trimmed(), m))
    return Money();
  return m;
}

double TImport::AttrFloat(const TXmlElement &e, const char *name, double def)
{
  double v = def;
  // On failure def is returned outright, whatever ParseNumber left in v.
  if (!ParseNumber(e.Get(QString::fromLatin1(name)).trimmed(), v))
    return def;
  return v;
}

QDate TImport::AttrDate(const TXmlElement &e, const char *name)
{
  const QDateTime d = ParseDate(e.Get(QString::fromLatin1(name)).trimmed());
  // The time of day is dropped; text that is no date gives an invalid QDate.
  return d.isValid() ? d.date() : QDate();
}

bool TImport::AttrBool(const TXmlElement &e, const char *name)
{
  return ParseBool(e.Get(QString::fromLatin1(name)).trimmed(), false);
}

// ---- resolvers: the book's row, or the document's record imported now

namespace {
// Runs import once for key; a key met again while it is being imported is a cycle.
template <class F> int ImportOnce(QSet<QString> &resolving, const QString &key, bool &cycle, F &&import)
{
  // If account A names B and B names A, the second request for A finds its key still in the set,
  // gets 0 and reports the cycle instead of recursing without end.
  if (resolving.contains(key)) {
    cycle = true;
    return 0;
  }
  resolving.insert(key);
  const int id = import();
  // The key marks only an import under way. Once it is done the name may be asked for again.
  resolving.remove(key);
  return id;
}
}

// Finds the id of an account in a fixed order: scope, then the book, then the document. It returns
// 0 for an empty name or one found in neither place, and a name outside the scope also sets
// m_error, which ends the import.
int TImport::AccountByName(const QString &name)
{
  const QString key = name.trimmed();
  if (key.isEmpty())
    return 0;
  // a record that reaches beyond the accounts of the import fails it as a whole
  if (!InScope(key)) {
    if (m_error.isEmpty())
      m_error = OutsideScopeText(key);
    return 0;
  }
  if (const int id = AccountIDOf(key))
    return id;
  const TXmlElement *e = FindAccountNode(key, false);
  if (!e)
    return 0;
  // The prefix A| keeps accounts apart from categories, which share the set m_resolving under C|.
  // Lower case makes two spellings of one account name the same key.
  bool cycle = false;
  const int id =
      ImportOnce(m_resolving, QStringLiteral("A|") + key.toLower(), cycle, [&] { return ImportAccount(*e, 0); });
  if (cycle && m_error.isEmpty())
    m_error = QStringLiteral("账户“%1”的关联现金账户循环引用").arg(key);
  if (Scope && id > 0)
    Scope->Accounts.insert(id);  // an account the import added is one of its own
  return id;
}

int TImport::GroupByName(const QString &name)
{
  const QString key = name.trimmed();
  if (key.isEmpty())
    return 0;
  if (const int id = AcctGroupIDOf(key))
    return id;
  const TXmlElement *e = FindAcctGroupNode(key, false);
  return e ? ImportAccountGroup(*e, 0) : 0;
}

// Book first, then the document, and 0 when neither has the person. The other simple resolvers
// below work the same way, each with its own key.
int TImport::PersonByName(const QString &name)
{
  if (name.trimmed().isEmpty())
    return 0;
  if (const int id = PersonIDOf(name))
    return id;
  const TXmlElement *e = FindPersonNode(name, false);
  return e ? ImportPerson(*e) : 0;
}

// Name and cashOrBill together identify a currency, so both go into each lookup.
int TImport::CurrencyByName(const QString &name, int cashOrBill)
{
  if (name.isEmpty())
    return 0;
  if (const int id = CurrencyIDOf(name, cashOrBill))
    return id;
  const TXmlElement *e = FindCurrencyNode(name, cashOrBill, false);
  return e ? ImportCurrency(*e) : 0;
}

int TImport::SecurityByCode(const QString &code)
{
  if (code.isEmpty())
    return 0;
  if (const int id = SecurityIDOf(code))
    return id;
  const TXmlElement *e = FindSecurityNode(code, false);
  return e ? ImportSecurity(*e) : 0;
}

int TImport::FundByName(const QString &shortName)
{
  if (shortName.isEmpty())
    return 0;
  if (const int id = FundIDOf(shortName))
    return id;
  const TXmlElement *e = FindOpenFundNode(shortName, false);
  return e ? ImportFund(*e) : 0;
}

int TImport::BondByName(const QString &name)
{
  if (name.isEmpty())
    return 0;
  if (const int id = DebtObjectIDOf(name))
    return id;
  const TXmlElement *e = FindDebtObjectNode(name, false);
  return e ? ImportBond(*e) : 0;
}

int TImport::ItemByName(const QString &name)
{
  if (name.isEmpty())
    return 0;
  if (const int id = PracObjIDOf(name))
    return id;
  const TXmlElement *e = FindPracNode(name, false);
  return e ? ImportItem(*e) : 0;
}

int TImport::CategoryByName(const QString &name)
{
  const QString key = name.trimmed();
  if (key.isEmpty())
    return 0;
  if (const int id = CategoryIDOf(key))
    return id;
  const TXmlElement *e = FindCategoryNode(key, false);
  if (!e)
    return 0;
  bool cycle = false;
  // Importing a category may ask for its parent by name and so come back here; the key catches a
  // chain of parents that returns to its start. Unlike the account key it keeps upper and lower
  // case.
  const int id = ImportOnce(m_resolving, QStringLiteral("C|") + key, cycle, [&] { return ImportCategory(*e); });
  if (cycle && m_error.isEmpty())
    m_error = QStringLiteral("收支项目“%1”的上级项目循环引用").arg(key);
  return id;
}
