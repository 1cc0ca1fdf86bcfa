/*
 * Builds the exchange document in memory, section by section, and saves it only when it is
 * complete. ExportToFile runs WriteDocument, which opens the read snapshot, creates m_refs and
 * loads its names before the first section, because writers such as WriteBudgets and WritePlans
 * take their references from it. The list sections get their ids from IDs, have one record written
 * per id and step the progress. Trouble reaches the caller as the first text kept by Fail, or as
 * an exception that ExportToFile turns into such a text.
 */
#include "Export.h"

#include "Budget.h"
#include "DicList.h"
#include "Diary.h"
#include "ErrProcess.h"
#include "ExportRefs.h"
#include "InOutValue.h"
#include "Schedule.h"
#include "TransRecordWriter.h"

#include <QStringList>

using namespace InOutValue;

TExport::TExport()
{
  // With these two defaults an exported account carries no TRANS period:
  // TExportRefs::AccountDetails writes one only when AddTransType is 2 or KeepAcctOnlineBala is
  // off.
  AddTransType = 1;
  KeepAcctOnlineBala = true;
  OptionSection = QStringLiteral("ExportOption");
}

// Defined here, where ExportRefs.h is included: the header only declares TExportRefs, and
// unique_ptr needs the whole type to delete it.
TExport::~TExport() = default;

double TExport::SourceVersionNumber() const
{
  bool ok = false;
  const double v = SourceBookVersion.trimmed().toDouble(&ok);
  // A version that is no number gives 0, which the callers' test against 4.06 takes for an old
  // book.
  return ok ? v : 0;
}

bool TExport::Fail(const QString &why)
{
  // The first reason wins, so a later failure that merely follows from it cannot hide the cause.
  if (m_error.isEmpty())
    m_error = why;
  return false;
}

int TExport::ExportToFile(const QString &fileName, QObject *progressWnd)
{
  ProgressWnd = progressWnd;
  m_error.clear();
  RunningScope running;
  bool ok = false;
  try {
    QString why;
    // The order of the && matters: nothing is saved unless the document was built to its end. Fail
    // returns false, so a failed save makes ok false and leaves its reason behind.
    ok = WriteDocument() && (SaveToFile(fileName, &why) || Fail(QStringLiteral("文件不能写入：") + why));
  } catch (const std::exception &e) {
    // IDs and WriteCategories throw when the book cannot be read; their text becomes the export's
    // error here.
    ok = Fail(QString::fromUtf8(e.what()));
  }
  // The document and the references are released after a failure as well; m_error stays, so that
  // ErrorText can still be asked.
  Document().Clear();
  m_refs.reset();
  return ok ? 0 : -2;
}

bool TExport::WriteDocument()
{
  // Declared first, the snapshot lives until the method returns and so covers the reads of every
  // section below.
  TReadTransaction snapshot(Query().Connection());
  Document().Clear();
  // Created only now because the caller sets the filter and the dates after constructing the
  // exporter; the references copy them.
  m_refs = std::make_unique<TExportRefs>(*this, AccountFilter, BeginDate, EndDate);
  WriteRootParameters();
  if (!m_refs->LoadNames())
    return Fail(QStringLiteral("账簿数据不能读取"));
  if (HasSection(Person))
    WritePersons();
  if (HasSection(Currency))
    WriteAll(SQL_Currencies, &TExportRefs::WriteCurrency);
  if (HasSection(Prac))
    WritePracs();
  if (HasSection(Category))
    WriteCategories();
  if (HasSection(Security))
    WriteAll(SQL_Securities, &TExportRefs::WriteSecurity);
  if (HasSection(Fund))
    WriteAll(SQL_Funds, &TExportRefs::WriteFund);
  // the exchange-rate choice writes nothing
  if (HasSection(TransFee))
    WriteFeeRates();
  if (HasSection(Debt))
    WriteAll(SQL_Bonds, &TExportRefs::WriteBond);
  if (HasSection(AcctInfo))
    WriteAccounts();
  if (HasSection(Budget))
    WriteBudgets();
  if (HasSection(RemindSet))
    WriteRemindSet();
  if (HasSection(PlanDiary)) {
    WriteDiaries();
    WritePlans();
  }
  // The one section with a result of its own. When it is not chosen the document counts as
  // complete.
  return !HasSection(TransInfo) || WriteTransactions();
}

QList<int> TExport::IDs(const char *sql)
{
  QList<int> ids;
  // The ids are gathered first and the records written afterwards, so this row loop has ended
  // before a writer starts queries of its own.
  if (!Query().ForEachRow(Sql(sql), {}, [&ids](const TRowCursor &row) { ids.append(row.Field(0).AsInteger()); }))
    throw std::runtime_error(QStringLiteral("账簿数据不能读取").toStdString());
  SetProgressMax(int(ids.size()));
  return ids;
}

// The element a writer returns is not needed here. An id whose record yields none still counts as
// a step, so the progress reaches the total set by IDs.
void TExport::WriteAll(const char *sql, TXmlElement *(TExportRefs::*writer)(int))
{
  for (int id : IDs(sql)) {
    (m_refs.get()->*writer)(id);
    StepProgress();
  }
}

void TExport::WritePersons()
{
  for (int id : IDs(SQL_Persons)) {
    // the full list carries an icon for institutions only
    if (TXmlElement *e = m_refs->WritePerson(id); e && e->Get(QStringLiteral("TYPE")) != u"2")
      e->Set(QStringLiteral("THEICON"), IntText(-1));
    StepProgress();
  }
}

void TExport::WritePracs()
{
  for (int id : IDs(SQL_Pracs)) {
    // INITPRICE is taken off again once WritePrac has returned the element, so the full list goes
    // out without it.
    if (TXmlElement *e = m_refs->WritePrac(id))
      e->Remove(QStringLiteral("INITPRICE"));
    StepProgress();
  }
}

// In the order of the book's category list: each parent before its children.
void TExport::WriteCategories()
{
  TDicList list;
  if (!list.OpenCategories(0, 0))
    throw std::runtime_error(QStringLiteral("收支项目不能读取").toStdString());
  TBaseQuery &q = list.Query();
  // The ids come from an open list here and not from IDs, so the progress total has to be set by
  // hand.
  SetProgressMax(q.RecordCount());
  for (q.First(); !q.Eof(); q.Next()) {
    m_refs->WriteCategory(q.FieldByName(QStringLiteral("ID")).AsInteger());
    StepProgress();
  }
}

// Rows arrive sorted by account and then by type, which lets one pass group them: a new ACCT
// starts whenever the account id changes. Rows (0,1), (0,2), (7,1) give two ACCT elements, the
// first with two TRANSFEE children and the second with one. Without that sort an account could be
// split over several elements.
void TExport::WriteFeeRates()
{
  int account = -1;
  TXmlElement *acct = nullptr;
  Query().ForEachRow(Sql(SQL_FeeRates), {}, [&](const TRowCursor &row) {
    const int id = row.FieldByName(QStringLiteral("AcctID")).AsInteger();
    // The test of acct makes the first row open an element whatever its id is.
    if (!acct || id != account) {
      account = id;
      // Asked for inside the row loop, so a book without rates gets no TRANSFEES section from
      // here.
      acct = FindSection(QStringLiteral("TRANSFEES"), true)->Append(QStringLiteral("ACCT"));
      acct->Set(QStringLiteral("NAME"), row.FieldByName(QStringLiteral("Name")).AsString());
    }
    TXmlElement *fee = acct->Append(QStringLiteral("TRANSFEE"));
    for (const char *field : {"FJF", "JSFL", "JSFSX", "JYGF", "YJFL", "YHSL", "ZDYJ", "GHF"})
      fee->Set(QString::fromLatin1(field), NumberText(row.FieldByName(QString::fromLatin1(field)).AsFloat()));
    fee->Set(QStringLiteral("TYPE"), IntText(row.FieldByName(QStringLiteral("Type")).AsInteger()));
  });
}

void TExport::WriteAccounts()
{
  // With a filter the full lists are left out: the one account brings its own groups through
  // AccountDetails, and the accounts it names follow as references.
  if (AccountFilter != 0) {
    SetProgressMax(1);
    m_refs->WriteAccount(AccountFilter);
    StepProgress();
    return;
  }
  // Groups go first and are found again by name when an account lists them, so none is written
  // twice.
  for (int id : IDs(SQL_Groups)) {
    m_refs->WriteGroup(id);
    StepProgress();
  }
  WriteAll(SQL_Accounts, &TExportRefs::WriteAccount);
}

void TExport::WriteBudgets()
{
  // For a 4.05 book an expense line stored as -300 goes out as 300, while the other lines keep
  // their sign. For a 4.50 book nothing is turned round.
  const bool negateExpenses = SourceVersionNumber() < 4.06;
  for (int id : IDs(SQL_Budgets)) {
    TBudget budget;
    if (budget.Load(id)) {
      QString currName;
      int currType = 0;
      m_refs->CurrencyRef(budget.CurrTypeID, true, currName, currType);
      TXmlElement *e = FindSection(QStringLiteral("BUDGETS"), true)->Append(QStringLiteral("BUDGET"));
      e->Set(QStringLiteral("NAME"), budget.Name)
          .Set(QStringLiteral("DESCRIPTION"), budget.Description)
          .Set(QStringLiteral("CURRNAME"), currName)
          .Set(QStringLiteral("CURRTYPE"), IntText(currType))
          .Set(QStringLiteral("BEGINDATE"), DayText(budget.BeginDate))
          .Set(QStringLiteral("ENDDATE"), DayText(budget.EndDate))
          .Set(QStringLiteral("WAY"), IntText(budget.GetBudgetWay()));
      for (int itemID : budget.GetItemIDs()) {
        TBudgetItem item;
        if (!item.Load(itemID))
          continue;
        // books before 4.06 kept expense budgets as negative amounts
        const bool negate = negateExpenses && item.CType == 2;
        TXmlElement *line = e->Append(QStringLiteral("BUDGETITEM"));
        line->Set(QStringLiteral("CATEGORYNAME"), item.CName);
        // Months count from 1, giving the attributes SUM1 to SUM12.
        for (int month = 1; month <= 12; ++month)
          line->Set(QStringLiteral("SUM%1").arg(month), MoneyText(negate ? -item.Sum(month) : item.Sum(month)));
      }
    }
    StepProgress();
  }
}

void TExport::WriteRemindSet()
{
  // Fetched outside the loops, so the section is there even when the book has no reminder rows.
  TXmlElement *section = FindSection(QStringLiteral("REMINDSET"), true);
  // The null at index 0 lets a kind index the table directly; the range test on kind keeps the
  // lookup within 1 to 5.
  static const char *const kindNames[] = {nullptr, "ACCTBALA", "CREDIT", "BONDPRICE", "FUNDPRICE", "BUDGET"};
  Query().ForEachRow(Sql(SQL_RemindTypes), {}, [section](const TRowCursor &row) {
    const int kind = row.FieldByName(QStringLiteral("ID")).AsInteger();
    if (kind >= 1 && kind <= 5)
      section->Set(QString::fromLatin1(kindNames[kind]),
                   BoolText(row.FieldByName(QStringLiteral("IsRemind")).AsInteger() != 0));
  });
  struct TSetting {
    int kind, object;
    Money min, max;
  };
  // Settings are copied out before they are used, because finding an object's element may write
  // that record first and read the book for it.
  QList<TSetting> settings;
  Query().ForEachRow(Sql(SQL_RemindSettings), {}, [&settings](const TRowCursor &row) {
    settings.append({row.FieldByName(QStringLiteral("RemindType")).AsInteger(),
                     row.FieldByName(QStringLiteral("ObjectID")).AsInteger(),
                     row.FieldByName(QStringLiteral("MinValue")).AsCurrency(),
                     row.FieldByName(QStringLiteral("MaxValue")).AsCurrency()});
  });
  // The kind decides what names the object: the account's name for 1 and 2, the security's code
  // for 3, the fund's short name for 4 and a fixed 0 for 5. The name is read from the element
  // itself, so it matches the record in the document.
  for (const TSetting &s : settings) {
    QString itemName;
    if (s.kind == 1 || s.kind == 2) {
      if (const TXmlElement *e = m_refs->AccountElement(s.object))
        itemName = e->Get(QStringLiteral("NAME"));
    } else if (s.kind == 3) {
      if (const TXmlElement *e = m_refs->SecurityElement(s.object))
        itemName = e->Get(QStringLiteral("CODE"));
    } else if (s.kind == 4) {
      if (const TXmlElement *e = m_refs->FundElement(s.object))
        itemName = e->Get(QStringLiteral("SHORTNAME"));
    } else if (s.kind == 5) {
      itemName = QStringLiteral("0");
    }
    // An object that does not load, or a kind outside 1 to 5, leaves no name, and the setting is
    // passed over.
    if (itemName.isEmpty())
      continue;
    section->Append(QStringLiteral("REMINDITEM"))
        ->Set(QStringLiteral("ITEMNAME"), itemName)
        .Set(QStringLiteral("REMINDTYPE"), IntText(s.kind))
        .Set(QStringLiteral("MINVALUE"), NumberText(s.min.ToDouble()))
        .Set(QStringLiteral("MAXVALUE"), NumberText(s.max.ToDouble()));
  }
}

void TExport::WriteDiaries()
{
  for (int id : IDs(SQL_Diaries)) {
    TDiary diary;
    if (diary.Load(id))
      FindSection(QStringLiteral("DIARYS"), true)
          ->Append(QStringLiteral("DIARY"))
          ->Set(QStringLiteral("DATE"), DateText(diary.TheDate))
          .Set(QStringLiteral("CONTENT"), diary.Content);
    StepProgress();
  }
}

namespace {
// XML attribute names are case sensitive, so the mixed spelling, FREQNUMBER beside PlanType,
// belongs to the format and must stay as it is.
void ScheduleAttributes(const TSchedule &s, const QString &acctName, TXmlElement &e)
{
  e.Set(QStringLiteral("NAME"), s.Describe)
      .Set(QStringLiteral("BEGINDATE"), DateText(s.BeginDate))
      .Set(QStringLiteral("FREQNUMBER"), IntText(s.Frequency))
      .Set(QStringLiteral("REPEATTIMES"), IntText(s.RepeatTimes))
      .Set(QStringLiteral("ENDFLAG"), BoolText(s.EndFlag))
      .Set(QStringLiteral("AHEADDAYS"), IntText(s.AheadDays))
      .Set(QStringLiteral("Cyc"), IntText(s.Cyc))
      .Set(QStringLiteral("PlanType"), IntText(s.Type))
      .Set(QStringLiteral("ExcutedTimes"), IntText(s.ExcutedTimes))
      .Set(QStringLiteral("ACCTNAME"), acctName);
}
}

void TExport::WritePlans()
{
  // The query has already dropped finished plans: one with RepeatTimes 12 and ExcutedTimes 12 does
  // not come up here.
  for (int id : IDs(SQL_Plans)) {
    TPlanTrans plan;
    if (plan.Load(id) && (plan.Type == ScheduleRemind || plan.Type == SchedulePlan)) {
      TStdTransaction *trans = plan.Type == SchedulePlan ? plan.LoadTransaction() : nullptr;
      // A reminder needs no transaction. A plan whose transaction does not load, or has no
      // positive type, is left out whole.
      if (plan.Type == ScheduleRemind || (trans && trans->TransType() > 0)) {
        TXmlElement *e = FindSection(QStringLiteral("PLANS"), true)->Append(QStringLiteral("PLAN"));
        // This has to come before WritePlannedTransaction, which sets ACCTNAME again from the
        // transaction's own first account.
        ScheduleAttributes(plan, m_refs->AccountRef(plan.AcctID, 0), *e);
        if (trans)
          WritePlannedTransaction(*trans, plan.AutoExecute, *e);
      }
    }
    StepProgress();
  }
}

void TExport::WritePlannedTransaction(TStdTransaction &trans, bool autoExecute, TXmlElement &e)
{
  const int type = trans.TransType();
  // Set before the type is checked, so a plan of an unsupported kind keeps its schedule and these
  // two attributes but gets no amount, category or second account.
  e.Set(QStringLiteral("AutoExecute"), BoolText(autoExecute)).Set(QStringLiteral("TransType"), IntText(type));
  TTransRecord rec;
  if ((type != TTT_Inc && type != TTT_Exp && type != TTT_CashXfer && type != TTT_FundBuy)
      || !TTransRecordWriter::Fill(trans, rec)) {
    TErrProcess::LogText(QStringLiteral("不支持的数据格式TransType"));
    return;
  }
  const bool fund = type == TTT_FundBuy;
  // The sign comes from the type and not from the record: a stored 250 or -250 goes out as -250
  // for an expense and as 250 for the other types.
  Money amount = rec.Amount[0].Abs();
  if (type == TTT_Exp)
    amount = -amount;
  e.Set(QStringLiteral("ACCTNAME"), m_refs->AccountRef(rec.AcctID[0], 0));
  if (!fund)
    e.Set(QStringLiteral("Person"), m_refs->PersonRef(rec.PersonID));
  // CategoryName holds the fund for a fund purchase and stays empty for a transfer; InAcctName is
  // filled for just those two types, from the record's second account.
  e.Set(QStringLiteral("CategoryName"), fund ? m_refs->FundRef(rec.ObjectID)
                                        : type == TTT_CashXfer ? QString() : m_refs->CategoryRef(rec.ObjectID))
      .Set(QStringLiteral("Amount"), MoneyText(amount))
      .Set(QStringLiteral("InAcctName"), type == TTT_Inc || type == TTT_Exp ? QString()
                                                                           : m_refs->AccountRef(rec.AcctID[1], 0));
}

bool TExport::WriteTransactions()
{
  // The writer shares m_refs with the sections above, so a record they have written is not written
  // again for a transaction.
  TTransRecordWriter writer(*this, *m_refs);
  writer.LoadForAccountZero = SourceVersionNumber() < 4.06;
  if (!writer.WriteTransList(BeginDate, EndDate, AccountFilter))
    return Fail(QStringLiteral("交易记录不能读取"));
  if (!writer.Unreadable().isEmpty()) {
    // The message lists ten ids at most but gives the full count: with 25 unreadable transactions
    // it says 25 and names the first ten.
    QStringList ids;
    for (int id : writer.Unreadable().mid(0, 10))
      ids << QString::number(id);
    return Fail(QStringLiteral("%1 笔交易无法读取（编号 %2）").arg(writer.Unreadable().size()).arg(ids.join(u',')));
  }
  return true;
}
