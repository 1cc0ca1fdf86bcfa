#include "BookUpgrade.h"

#include "BusinessUT.h"

#include <climits>
#include <cmath>

namespace {

// Names must not begin or end with a blank: each blank at either end becomes an
// underscore. The statement is written for each column of this fixed list; every
// filled-in statement is registered with the catalogue below like the constants of
// the class.
struct TNameColumn {
  const char *table;
  const char *column;
};
constexpr TNameColumn kNameColumns[] = {
  {"TBAcctGroup", "Name"},       {"TBAssetAcct", "AssetName"},   {"TBBudget", "Name"},
  {"TBCategory", "CName"},       {"TBCurrency", "ChineseName"},  {"TBCurrency", "EnglishAbbr"},
  {"TBOpenFund", "FullName"},    {"TBOpenFund", "ShortName"},    {"TBOpenFund", "Code"},
  {"TBPerson", "Name"},          {"TBPracObj", "PracName"},      {"TBPracType", "TypeName"},
  {"TBSecurities", "SecuName"},  {"TBSecurities", "SecuCode"},   {"TBSecurityAcct", "Code1"},
  {"TBSecurityAcct", "Code2"},   {"TBStdAcct", "Name"},          {"TBStdTransObject", "ObjName"},
};
// %1 table, %2 column. n underscores are replace(hex(zeroblob(n)),'00','_'); a value of
// blanks only becomes underscores only.
constexpr char kBlankEndsTemplate[] =
    "update %1 set %2=replace(hex(zeroblob(length(%2)-length(ltrim(%2,' ')))),'00','_')||trim(%2,' ')||"
    "replace(hex(zeroblob(case when trim(%2,' ')='' then 0 else length(%2)-length(rtrim(%2,' ')) end)),'00','_') "
    "where %2 like ' %' or %2 like '% '";

QString BlankEndsSql(const TNameColumn &n)
{
  return QString::fromLatin1(kBlankEndsTemplate).arg(QLatin1String(n.table), QLatin1String(n.column));
}

[[maybe_unused]] const bool kBlankEndsRegistered = [] {
  for (const TNameColumn &n : kNameColumns) {
    const QByteArray name = QByteArray(__FILE__ ":SQL_BlankEnds[") + n.table + '.' + n.column + ']';
    SqlCatalog::Add(name.constData(), BlankEndsSql(n).toUtf8().constData());
  }
  return true;
}();

QString Text(const char *sql) { return QString::fromUtf8(sql); }

// The statements as a script, each ended by a semicolon and a line break.
QString Script(std::initializer_list<const char *> statements)
{
  QString script;
  for (const char *sql : statements)
    script += Text(sql) + QStringLiteral(";\n");
  return script;
}

} // namespace

// ---- the work of one step ----------------------------------------------------------------

class TBookUpgrade::TStepWork {
public:
  TStepWork(TDBConnect &connect, const char *step) : m_connect(connect), m_query(&connect), m_step(step) {}

  TBaseQuery &Query() { return m_query; }

  [[noreturn]] void Fail(const QString &detail = QString()) const
  {
    throw EKvError(QStringLiteral("账簿升级失败（%1）：%2")
                       .arg(QLatin1String(m_step), detail.isEmpty() ? m_connect.LastError() : detail));
  }

  void Exec(const QString &sql, const QVariantList &params = {})
  {
    if (!m_query.ExecSQL(sql, params))
      Fail();
  }
  void Exec(const char *sql, const QVariantList &params = {}) { Exec(Text(sql), params); }

  bool HasTable(const QString &table) { return m_connect.TableExists(table, &m_names); }
  bool HasField(const QString &table, const QString &field) { return m_connect.FieldExists(table, field, &m_names); }

  // Adds the column when the table lacks it (type as TBaseQuery::AddColumn takes it);
  // answers whether it was added.
  bool AddMissingColumn(const QString &table, const QString &column, const QString &type)
  {
    if (HasField(table, column))
      return false;
    if (!m_query.AddColumn(table, column, type))
      Fail();
    return true;
  }

  // Runs sql, a "create table if not exists" of table. A table of that name is kept;
  // anything else of that name (a view) fails the step instead of standing in for
  // the table.
  void CreateTable(const char *table, const char *sql)
  {
    if (!m_query.OpenSQL(Text(SQL_ObjectOfName), {QLatin1String(table)}))
      Fail();
    const QString type = m_query.RecordCount() > 0 ? m_query.FieldByName(QStringLiteral("type")).AsString() : QString();
    m_query.Close();
    if (!type.isEmpty() && type != QLatin1String("table"))
      Fail(QStringLiteral("%1 %2 already exists").arg(type, QLatin1String(table)));
    Exec(sql);
  }

  // SQLite keeps no widths: this only checks that the column is there.
  void AlterColumn(const QString &table, const QString &column, const QString &type)
  {
    if (!m_query.AlterColumn(table, column, type))
      Fail(QStringLiteral("no such column: %1.%2").arg(table, column));
  }

  void SetVersion(const QString &version)
  {
    TBusiSetting setting;
    setting.Query().SetConnection(&m_connect);
    if (!setting.SetVersion(version))
      Fail();
  }

private:
  TDBConnect &m_connect;
  TBaseQuery m_query;
  const char *m_step;
  QStringList m_names;
};

// ---- frame --------------------------------------------------------------------------------

TBookUpgrade::TBookUpgrade(TDBConnect &connect, QString &version)
    : m_connect(connect), m_version(version), m_openedVersion(version)
{
}

int TBookUpgrade::VersionNumber(const QString &version)
{
  bool ok = false;
  const double d = version.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(d) || std::fabs(d) * 10000.0 >= double(INT_MAX))
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(version));
  return int(std::lround(d * 10000.0));
}

void TBookUpgrade::CheckOpen() const
{
  if (!m_connect.Connected())
    throw EKvError(QStringLiteral("你必须首先打开一个账薄！"));
}

void TBookUpgrade::RunStep(const char *step, const QString &target, const std::function<void(TStepWork &)> &work)
{
  TStepWork w(m_connect, step);
  TDbTransaction transaction(&m_connect);
  if (!transaction.Begun())
    w.Fail();
  work(w);
  if (!target.isEmpty())
    w.SetVersion(target);
  if (!transaction.Commit())
    w.Fail();
  if (!target.isEmpty())
    m_version = target;
}

bool TBookUpgrade::RunWindow(const char *step, int low, int high, const QString &target,
                             const std::function<void(TStepWork &, int)> &work)
{
  CheckOpen();
  const int v = VersionNumber(m_version);
  if (v < low || v >= high)
    return false;
  RunStep(step, target, [&](TStepWork &w) { work(w, v); });
  return true;
}

// ---- steps --------------------------------------------------------------------------------

bool TBookUpgrade::Upgrade406BookStructure()
{
  // The parts below 4.03, 4.04 and 4.06 all run in this one step, which leaves the book
  // at 4.06.
  return RunWindow("Upgrade406BookStructure", INT_MIN, 40600, QStringLiteral("4.06"), [](TStepWork &w, int v) {
    if (v < 40300) {
      if (w.AddMissingColumn(QStringLiteral("TBCategory"), QStringLiteral("HideFlag"), QStringLiteral("Byte default 0"))) {
        w.Exec(SQL_HideSystemCategories);
        w.Exec(SQL_ShowUserCategories);
      }
      w.AlterColumn(QStringLiteral("TBSystem"), QStringLiteral("NameValue"), QStringLiteral("String(50)"));
    }
    if (v < 40400) {
      if (w.AddMissingColumn(QStringLiteral("TBStdAcct"), QStringLiteral("HideFlag"), QStringLiteral("Byte default 0")))
        w.Exec(SQL_ShowAccounts);
      w.AddMissingColumn(QStringLiteral("TBAcctDetail"), QStringLiteral("Password"), QStringLiteral("string|20"));
      w.AddMissingColumn(QStringLiteral("TBAcctDetail"), QStringLiteral("Note"), QStringLiteral("string|200"));
      if (w.AddMissingColumn(QStringLiteral("TBPerson"), QStringLiteral("Icon"), QStringLiteral("Integer"))) {
        constexpr int institution = 2;
        w.Exec(SQL_PersonIconsOfOthers, {-1, institution});
        w.Exec(SQL_PersonIconsOfType, {0, institution});
      }
    }
    if (v < 40500) {
      TBaseQuery &q = w.Query();
      if (!q.OpenSQL(Text(SQL_FirstCategoryFreqs)))
        w.Fail();
      QList<int> first;
      for (; !q.Eof(); q.Next())
        first.append(q.FieldByName(QStringLiteral("Freq")).AsInteger());
      q.Close();
      if (first == QList<int>{1000, 998, 996})
        w.Exec(SQL_RenumberCategories);
    }
    if (w.AddMissingColumn(QStringLiteral("TBStdAcct"), QStringLiteral("WriteOff"), QStringLiteral("Byte default 0")))
      w.Exec(SQL_NoWriteOff);
    if (w.AddMissingColumn(QStringLiteral("TBDepositAcct"), QStringLiteral("RemindFlag"), QStringLiteral("Byte")))
      w.Exec(SQL_RemindDeposits);
    if (w.AddMissingColumn(QStringLiteral("TBTransaction"), QStringLiteral("UpdateTime"), QStringLiteral("DateTime")))
      w.Exec(SQL_UpdateTimeFromDate);
    w.CreateTable("TBBeta", SQL_CreateBeta);
    for (const TNameColumn &n : kNameColumns)
      w.Exec(BlankEndsSql(n));
    w.Exec(SQL_WriteOffOfNull);
  });
}

bool TBookUpgrade::UpgradeTo41()
{
  return RunWindow("UpgradeTo41", 40600, 41000, QStringLiteral("4.1"), [](TStepWork &w, int) {
    const QString description = QStringLiteral("系统预置类目，不能修改删除");
    w.Exec(SQL_ReconcileCategory, {QStringLiteral("对账收入"), 1, description, 6});
    w.Exec(SQL_ReconcileCategory, {QStringLiteral("对账支出"), 2, description, 7});
    w.AlterColumn(QStringLiteral("TBPerson"), QStringLiteral("Connect"), QStringLiteral("String(100)"));
  });
}

bool TBookUpgrade::UpgradeTo42()
{
  return RunWindow("UpgradeTo42", 41000, 42000, QStringLiteral("4.2"), [](TStepWork &w, int) {
    for (const char *column : {"AcctNo", "CardNo", "ClientNo"})
      w.AlterColumn(QStringLiteral("TBAcctDetail"), QLatin1String(column), QStringLiteral("String(50)"));
    w.AlterColumn(QStringLiteral("TBStdAcct"), QStringLiteral("Name"), QStringLiteral("String(100)"));
    w.CreateTable("TBMemoTemp", SQL_CreateMemoTemp);
    w.CreateTable("TBGoalSetting", SQL_CreateGoalSetting);
    w.CreateTable("TBGoalAcctRelation", SQL_CreateGoalAcctRelation);
    w.Exec(SQL_IndexGoalAcctGoal);
    w.Exec(SQL_IndexGoalAcctAcct);
    w.Exec(SQL_RenameAcctType, {QStringLiteral("家居物品"), QStringLiteral("家庭物品")});
  });
}

bool TBookUpgrade::UpgradeTo43()
{
  // A column that is already there is left as it is (adding it again would fail the step).
  return RunWindow("UpgradeTo43", 42000, 43000, QStringLiteral("4.3"), [](TStepWork &w, int) {
    static const std::pair<const char *, const char *> columns[] = {
      {"AcctNo1", "Integer"}, {"Sum1", "Currency"}, {"AssetID1", "Integer"}, {"AcctNo2", "Integer"},
      {"Sum2", "Currency"},   {"AssetID2", "Integer"}, {"UpdateTime", "datetime"},
    };
    for (const auto &[column, type] : columns)
      w.AddMissingColumn(QStringLiteral("TBPlanTransaction"), QLatin1String(column), QLatin1String(type));
    w.Exec(SQL_ShowInterestCategories, {QStringLiteral("利息收入"), QStringLiteral("利息支出")});
  });
}

bool TBookUpgrade::UpgradeTo44()
{
  return RunWindow("UpgradeTo44", 43000, 44000, QStringLiteral("4.4"), [](TStepWork &w, int) {
    if (w.AddMissingColumn(QStringLiteral("TBSecurities"), QStringLiteral("CurrType"), QStringLiteral("Integer")))
      w.Exec(SQL_SecuritiesInBaseCurrency);
    if (w.AddMissingColumn(QStringLiteral("TBStatement"), QStringLiteral("Description"), QStringLiteral("String|100")))
      w.Exec(SQL_StatementDescriptions);
    if (w.AddMissingColumn(QStringLiteral("TBPlanStatement"), QStringLiteral("Description"), QStringLiteral("String|100")))
      w.Exec(SQL_PlanStatementDescriptions);
  });
}

bool TBookUpgrade::UpgradeTo45()
{
  return RunWindow("UpgradeTo45", 44000, 45000, QStringLiteral("4.5"), [](TStepWork &w, int) {
    if (w.AddMissingColumn(QStringLiteral("TBPracObj"), QStringLiteral("InitValue"), QStringLiteral("Double default 0")))
      w.Exec(SQL_InitialItemValues);
  });
}

bool TBookUpgrade::UpgradeTo46()
{
  return RunWindow("UpgradeTo46", 45000, 46000, QStringLiteral("4.6"), [](TStepWork &w, int) {
    if (w.HasField(QStringLiteral("TBStatement"), QStringLiteral("Description"))) {
      w.AlterColumn(QStringLiteral("TBStatement"), QStringLiteral("Description"), QStringLiteral("String(100)"));
      w.Exec(SQL_LongStatementDescriptions);
    }
    if (w.HasField(QStringLiteral("TBPlanStatement"), QStringLiteral("Description"))) {
      w.AlterColumn(QStringLiteral("TBPlanStatement"), QStringLiteral("Description"), QStringLiteral("String(100)"));
      w.Exec(SQL_LongPlanStatementDescriptions);
    }
  });
}

bool TBookUpgrade::ProbeFinds(const char *step, const char *probe)
{
  TStepWork check(m_connect, step);
  TBaseQuery &q = check.Query();
  if (!q.OpenSQL(Text(probe)))
    check.Fail();
  const bool found = q.RecordCount() > 0;
  q.Close();
  return found;
}

bool TBookUpgrade::FixDepositCAcct()
{
  CheckOpen();
  if (VersionNumber(m_openedVersion) > 40500)
    return false;
  RunStep("FixDepositCAcct", QString(), [](TStepWork &w) { w.Exec(SQL_ClearDepositCashAcct); });
  return true;
}

bool TBookUpgrade::FixGroupRelations()
{
  CheckOpen();
  if (!ProbeFinds("FixGroupRelations", SQL_HasGroupDuplicates))
    return false;
  RunStep("FixGroupRelations", QString(), [](TStepWork &w) { w.Exec(SQL_DropGroupDuplicates); });
  return true;
}

bool TBookUpgrade::AddTransTypeIndex()
{
  CheckOpen();
  if (ProbeFinds("AddTransTypeIndex", SQL_HasTransTypeIndex))
    return false;
  RunStep("AddTransTypeIndex", QString(), [](TStepWork &w) { w.Exec(SQL_AddTransTypeIndex); });
  return true;
}

// A book without the sums, or with a part of them (a step of an older version rebuilt the
// statement table and so dropped its triggers), gets them made again and filled from
// its rows, once.
bool TBookUpgrade::AddStatementSums()
{
  return RemakeUnless("AddStatementSums", SQL_StatementSumObjects, "4",
                      {SQL_DropStatementSumInsert, SQL_DropStatementSumDelete, SQL_DropStatementSumUpdate,
                       SQL_DropStatementSums, SQL_CreateStatementSums, SQL_FillStatementSums,
                       SQL_CreateStatementSumInsert, SQL_CreateStatementSumDelete, SQL_CreateStatementSumUpdate});
}

// A book without the day sums, or with a part of them, gets them made again and filled
// from its transactions, once.
bool TBookUpgrade::AddDaySums()
{
  return RemakeUnless("AddDaySums", SQL_DaySumObjects, "4",
                      {SQL_DropDaySumInsert, SQL_DropDaySumDelete, SQL_DropDaySumUpdate, SQL_DropDaySums,
                       SQL_CreateDaySums, SQL_FillFirstDaySums, SQL_FillSecondDaySums, SQL_CreateDaySumInsert,
                       SQL_CreateDaySumDelete, SQL_CreateDaySumUpdate});
}

// A book whose account indexes lack the columns (made before they held them, or made
// again by hand) gets both made again, once; a book that has them passes untouched.
bool TBookUpgrade::CoverAccountIndexes()
{
  return RemakeUnless("CoverAccountIndexes", SQL_AccountIndexColumns, kAccountIndexColumns,
                      {SQL_DropAcctNo1Index, SQL_DropAcctNo2Index, SQL_CreateAcctNo1Index, SQL_CreateAcctNo2Index});
}

// A book whose index of the statement rows by transaction holds less (made before it
// held the columns a running balance reads) gets it made again, once.
bool TBookUpgrade::CoverStatementTransIndex()
{
  return RemakeUnless("CoverStatementTransIndex", SQL_StatementTransIndexColumns, kStatementTransIndexColumns,
                      {SQL_DropStatementTransIndex, SQL_CreateStatementTransIndex});
}

// A book whose index of the statement rows by account holds less, or that lacks the
// interest index (made before a loan register read them alone), gets both made again,
// once.
bool TBookUpgrade::CoverStatementAcctIndexes()
{
  return RemakeUnless("CoverStatementAcctIndexes", SQL_StatementAcctIndexColumns, kStatementAcctIndexColumns,
                      {SQL_DropStatementAcctIndex, SQL_DropStatementInterestIndex, SQL_CreateStatementAcctIndex,
                       SQL_CreateStatementInterestIndex});
}

bool TBookUpgrade::RemakeUnless(const char *step, const char *probe, const char *answer,
                                std::initializer_list<const char *> remake)
{
  CheckOpen();
  TStepWork check(m_connect, step);
  TBaseQuery &q = check.Query();
  if (!q.OpenSQL(Text(probe)))
    check.Fail();
  const bool present = q.Field(0).AsString() == QLatin1String(answer);
  q.Close();
  if (present)
    return false;
  RunStep(step, QString(), [remake](TStepWork &w) {
    for (const char *sql : remake)
      w.Exec(sql);
  });
  return true;
}

bool TBookUpgrade::DropSecuAcctStat()
{
  CheckOpen();
  if (!ProbeFinds("DropSecuAcctStat", SQL_HasSecuAcctStat))
    return false;
  RunStep("DropSecuAcctStat", QString(), [](TStepWork &w) { w.Exec(SQL_DropSecuAcctStat); });
  return true;
}

QString TBookUpgrade::AccountIndexesScript() { return Script({SQL_CreateAcctNo1Index, SQL_CreateAcctNo2Index}); }

QString TBookUpgrade::StatementTransIndexScript() { return Script({SQL_CreateStatementTransIndex}); }

QString TBookUpgrade::StatementAcctIndexesScript()
{
  return Script({SQL_CreateStatementAcctIndex, SQL_CreateStatementInterestIndex});
}

QString TBookUpgrade::StatementSumsScript()
{
  return Script({SQL_CreateStatementSums, SQL_CreateStatementSumInsert, SQL_CreateStatementSumDelete,
                 SQL_CreateStatementSumUpdate});
}

QString TBookUpgrade::DaySumsScript()
{
  return Script({SQL_CreateDaySums, SQL_CreateDaySumInsert, SQL_CreateDaySumDelete, SQL_CreateDaySumUpdate});
}

QStringList TBookUpgrade::RunAll()
{
  const std::pair<const char *, bool (TBookUpgrade::*)()> steps[] = {
      {"Upgrade406BookStructure", &TBookUpgrade::Upgrade406BookStructure},
      {"UpgradeTo41", &TBookUpgrade::UpgradeTo41},
      {"UpgradeTo42", &TBookUpgrade::UpgradeTo42},
      {"UpgradeTo43", &TBookUpgrade::UpgradeTo43},
      {"UpgradeTo44", &TBookUpgrade::UpgradeTo44},
      {"UpgradeTo45", &TBookUpgrade::UpgradeTo45},
      {"UpgradeTo46", &TBookUpgrade::UpgradeTo46},
      {"FixDepositCAcct", &TBookUpgrade::FixDepositCAcct},
      {"FixGroupRelations", &TBookUpgrade::FixGroupRelations},
      {"AddTransTypeIndex", &TBookUpgrade::AddTransTypeIndex},
      {"AddStatementSums", &TBookUpgrade::AddStatementSums},
      {"AddDaySums", &TBookUpgrade::AddDaySums},
      {"CoverAccountIndexes", &TBookUpgrade::CoverAccountIndexes},
      {"CoverStatementTransIndex", &TBookUpgrade::CoverStatementTransIndex},
      {"CoverStatementAcctIndexes", &TBookUpgrade::CoverStatementAcctIndexes},
      {"DropSecuAcctStat", &TBookUpgrade::DropSecuAcctStat},
  };
  QStringList ran;
  for (const auto &[name, step] : steps)
    if ((this->*step)())
      ran.append(QLatin1String(name));
  return ran;
}
