/*
 * Stores dated texts one row at a time and answers what falls between two dates. TDiary reads and
 * writes single entries through its query and answers false on failure. For schedules,
 * OccurrencesBetween expands a row's cycle, frequency and begin date into the dates within the
 * range, starting from an estimate by FirstCandidate, and ScheduleOccurrences packs them with the
 * row's fields into one text line.
 */
#include "Diary.h"

#include "Clock.h"
#include "ErrProcess.h"
#include "Gbk.h"
#include "Schedule.h"

// ---- TDiary ---------------------------------------------------------------------------

TDiary::TDiary()
{
  TDiary::Clear();
}

void TDiary::Clear()
{
  ID = 0;
  Content.clear();
  TheDate = Clock::Wall(Clock::Today());
  Loaded = false;
}

QString TDiary::Title() const
{
  return MBCopy(Content, 1, TitleMax);
}

bool TDiary::ReadCurrent()
{
  TKvQuery &q = *m_query;
  // Expects a query the caller has just opened. Without a row the object keeps its former fields.
  if (q.RecordCount() <= 0)
    return false;
  ID = q.FieldByName(QStringLiteral("ID")).AsInteger();
  Content = q.FieldByName(QStringLiteral("Content")).AsString();
  TheDate = q.FieldByName(QStringLiteral("TheDate")).AsDateTime();
  q.Close();
  Loaded = true;
  return true;
}

bool TDiary::Load(int id)
{
  try {
    return m_query->OpenSQL(QString::fromUtf8(SQL_SelectDiary), {id}) && ReadCurrent();
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TDiary.Load"));
    return false;
  }
}

bool TDiary::LoadByDate(const QDateTime &date)
{
  try {
    // The same moment is bound as lower and upper limit; of several entries stamped alike, the
    // lowest ID comes first.
    return m_query->OpenSQL(QString::fromUtf8(SQL_DiaryAt), {date, date}) && ReadCurrent();
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TDiary.LoadByDate"));
    return false;
  }
}

bool TDiary::Save()
{
  const int oldID = ID;
  try {
    TKvQuery &q = *m_query;
    TDbTransaction tx(q.Connection());
    if (tx.Begun()) {
      bool written = false;
      // An ID whose row has vanished goes on to the insert and gets a new ID.
      if (ID > 0 && q.HasRows(QString::fromUtf8(SQL_DiaryExists), {ID})) {
        written = q.ExecSQL(QString::fromUtf8(SQL_UpdateDiary), {Content, ID});  // the date stays
      } else if (q.ExecSQL(QString::fromUtf8(SQL_InsertDiary), {Content, TheDate})) {
        ID = int(q.LastInsertId());
        written = true;
      }
      if (written) {
        TDbTransaction::AfterCommit(q.Connection(), [] { IncDataVersion(); });
        if (tx.Commit())
          return true;
      }
    }
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TDiary.Save"));
  }
  // The insert may have set ID already. With the old value back, a further Save inserts again
  // instead of looking for a row that was not kept.
  ID = oldID;
  return false;
}

bool TDiary::Delete()
{
  if (ID < 1)
    return false;
  try {
    TKvQuery &q = *m_query;
    TDbTransaction tx(q.Connection());
    if (!tx.Begun() || !q.ExecSQL(QString::fromUtf8(SQL_DeleteDiary), {ID}))
      return false;
    TDbTransaction::AfterCommit(q.Connection(), [] { IncDataVersion(); });
    return tx.Commit();
  } catch (...) {
    TErrProcess::LogException(QStringLiteral("TDiary.Delete"));
    return false;
  }
}

// ---- TDayList -------------------------------------------------------------------------

int TDayList::OpenDiaries(const QDateTime &from, const QDateTime &to)
{
  if (!m_query->OpenSQL(QString::fromUtf8(SQL_Diaries), {from, to}))
    return -1;
  return m_query->RecordCount();
}

QList<TDiaryNote> TDayList::Diaries(const QDateTime &from, const QDateTime &to)
{
  QList<TDiaryNote> notes;
  TDayList list;
  // A failed query (-1) and an empty range (0) both give an empty list.
  if (list.OpenDiaries(from, to) <= 0)
    return notes;
  TBaseQuery &q = list.Query();
  for (; !q.Eof(); q.Next())
    notes.append({q.FieldByName(QStringLiteral("ID")).AsInteger(), q.FieldByName(QStringLiteral("Content")).AsString(),
                  q.FieldByName(QStringLiteral("BeginDate")).AsDateTime()});
  return notes;
}

namespace {
// A lower bound of the first occurrence number that can fall on or after from.
qint64 FirstCandidate(int cyc, int frequency, const QDate &begin, const QDate &from)
{
  if (from <= begin)
    return 0;
  qint64 k = 0;
  const qint64 months = qint64(from.year() - begin.year()) * 12 + from.month() - begin.month();
  // The divisions need a frequency of at least 1, which OccurrencesBetween checks before it calls.
  switch (cyc) {
  case CycDay: k = begin.daysTo(from) / frequency; break;
  case CycWeek: k = begin.daysTo(from) / (7 * qint64(frequency)); break;
  case CycMonth: k = months / frequency; break;
  case CycYear: k = months / (12 * qint64(frequency)); break;
  default: break;
  }
  // One step back leaves a margin: a candidate too early is dropped by the caller's test against
  // from, while one too late would lose an occurrence. For every 10 days from 2024-01-01, asked
  // from 2024-02-15, 45 / 10 gives 4, so the search starts at 3 (2024-01-31) and first keeps 5
  // (2024-02-20).
  return qMax<qint64>(0, k - 1);
}

// The occurrences of one schedule from..to: occurrence k lies k steps after begin,
// the same dates on which the schedule falls due and is executed.
QList<QDate> OccurrencesBetween(int cyc, int frequency, qint64 count, const QDate &begin, const QDate &from,
                                const QDate &to)
{
  QList<QDate> dates;
  const bool repeating = cyc == CycMonth || cyc == CycDay || cyc == CycYear || cyc == CycWeek;
  if (!repeating || frequency < 1) {  // one occurrence: the begin date
    if (count > 0 && begin >= from && begin <= to)
      dates.append(begin);
    return dates;
  }
  for (qint64 k = FirstCandidate(cyc, frequency, begin, from); k < count; ++k) {
    // Counted from begin each time, not from the date before, so a short month does not shift the
    // ones after it.
    const QDate d = TSchedule::OccurrenceDate(k, cyc, frequency, begin);
    // Dates rise with k, so the first one past the range ends the search, however large count is.
    if (!d.isValid() || d > to)
      break;
    if (d >= from)
      dates.append(d);
  }
  return dates;
}

QString ShortDate(const QDate &d)
{
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}
} // namespace

void TDayList::ScheduleOccurrences(QStringList &lines, QString &ids, const QDate &from, const QDate &to)
{
  lines.clear();
  ids.clear();
  TKvQuery q;
  if (!q.OpenSQL(QString::fromUtf8(SQL_HouseholdSchedules), {to}))
    return;
  auto field = [&q](const char *name) { return q.FieldByName(QString::fromLatin1(name)); };
  QStringList idList;
  for (q.First(); !q.Eof(); q.Next()) {
    const int cyc = field("Cyc").AsInteger();
    const int frequency = field("Frequency").AsInteger();
    const int executed = field("ExcutedTimes").AsInteger();
    // An ended schedule counts only what was executed: with 3 of 12 done, count is 3, no later
    // dates appear and the last part of the line is "1".
    const int count = field("EndFlag").AsBoolean() ? executed : field("RepeatTimes").AsInteger();
    const QDate begin = field("BeginDate").AsDate();
    const QList<QDate> dates = OccurrencesBetween(cyc, frequency, count, begin, from, to);
    if (dates.isEmpty())
      continue;
    QString line;
    for (const QDate &d : dates)
      line += ShortDate(d) + u',';
    // Occurrences are numbered from 0, so number executed is the next one due: after 3 executions,
    // the fourth date. The parts follow the dates directly, so a line for schedule 7 may begin
    // 2024-03-01,2024-04-01,7 and then a CR.
    const QStringList parts = {field("ID").AsString(), field("Type").AsString(), QString::number(count),
                               ShortDate(TSchedule::OccurrenceDate(executed, cyc, frequency, begin)),
                               QString::number(executed), field("Describe").AsString(),
                               executed >= count ? QStringLiteral("1") : QStringLiteral("0")};
    for (const QString &part : parts)
      line += part + u'\r';
    lines.append(line);
    idList.append(field("ID").AsString());
  }
  ids = idList.join(u',');
}
