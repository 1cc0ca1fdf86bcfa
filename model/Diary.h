#pragma once
// The household's diary (dated free texts in TBDiary) and the range queries of the
// financial calendar: diary entries between two moments, and the occurrences of the
// household's schedules between two days.

#include "BusinessUT.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TDiary : public TBaseObject {
public:
  static constexpr int TitleMax = 10;  // GBK bytes of the title

  SQL_STATEMENT(SQL_SelectDiary, "select ID,Content,TheDate from TBDiary where ID=?");
  SQL_STATEMENT(SQL_DiaryAt,
                "select ID,Content,TheDate from TBDiary where TheDate>=? and TheDate<=? order by TheDate,ID");
  SQL_STATEMENT(SQL_DiaryExists, "select ID from TBDiary where ID=?");
  SQL_STATEMENT(SQL_UpdateDiary, "update TBDiary set Content=? where ID=?");
  SQL_STATEMENT(SQL_InsertDiary, "insert into TBDiary (Content,TheDate) values (?,?)");
  SQL_STATEMENT(SQL_DeleteDiary, "delete from TBDiary where ID=?");

  TDiary();
  bool Load(int id) override;
  // The first entry stamped exactly at this moment; false when there is none.
  bool LoadByDate(const QDateTime &date);
  // Updates the content of a stored entry (its date stays) or inserts a new entry.
  bool Save() override;
  // False for an unsaved entry.
  bool Delete() override;
  // ID 0, no content, dated today.
  void Clear() override;

  // The first 10 bytes of the content; a character that would be cut in two is left
  // out.
  QString Title() const;

  QString Content;
  QDateTime TheDate;

private:
  bool ReadCurrent();
};

// A diary note of a list of notes.
struct TDiaryNote {
  int ID = 0;
  QString Content;
  QDateTime TheDate;
  bool operator==(const TDiaryNote &) const = default;
};

class TDayList : public TBaseListQ {
public:
  SQL_STATEMENT(SQL_Diaries,
                "select ID,Content,TheDate as BeginDate from TBDiary where TheDate>=? and TheDate<=? "
                "order by TheDate,ID");
  SQL_STATEMENT(SQL_HouseholdSchedules,
                "select ID,Cyc,Frequency,RepeatTimes,BeginDate,Describe,Type,ExcutedTimes,EndFlag from TBSchedule "
                "where Type>1 and BeginDate<=? and AcctID<=0 order by ID");

  explicit TDayList(TBaseQuery *query = nullptr) : TBaseListQ(query) {}

  // Opens the diary entries from..to (both inclusive) on the list's query; the
  // number of rows, or -1 when the query fails.
  int OpenDiaries(const QDateTime &from, const QDateTime &to);
  // The same notes read into a list, by time and id.
  static QList<TDiaryNote> Diaries(const QDateTime &from, const QDateTime &to);

  // One line per household schedule with an occurrence from..to: the occurrence
  // dates ("yyyy-MM-dd", each followed by ","), then, each followed by CR, the id,
  // the Type, the number of occurrences, the next due date, ExcutedTimes, Describe
  // and "1" when all occurrences are executed, else "0". ids lists the schedules'
  // ids separated by ",".
  static void ScheduleOccurrences(QStringList &lines, QString &ids, const QDate &from, const QDate &to);
};
