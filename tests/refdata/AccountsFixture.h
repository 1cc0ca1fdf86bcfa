#pragma once
// A fixture book for the reference-data windows: two securities and a fund, one of
// the securities traded (named by a statement row), and helpers to read what the book
// holds afterwards.

#include "BookServices.h"
#include "DicTableUT.h"
#include "ModelFixture.h"
#include "Prompt.h"
#include "TransObject.h"

#include <QStringList>

namespace AccountsTest {

using namespace ModelTest;

// The book of a case; the quotes live in the shared database, which outlasts a book,
// so each case starts without any.
class RefBook : public Book {
public:
  RefBook() { Exec(QStringLiteral("delete from link.TBSecuPrice")); }
};

inline int AddSecurity(const QString &code, const QString &name, int type = 1)
{
  TSecuritiesObj s;
  s.SecuCode = code;
  s.SecuName = name;
  s.SecuType = type;
  s.CurrType = 1;
  if (!s.Save())
    qFatal("cannot save the fixture security");
  RecreateDicTableList();  // the drop-downs list it
  return s.ID;
}

inline int AddFund(const QString &code, const QString &name)
{
  TOpenFundObj f;
  f.Code = code;
  f.ShortName = name;
  f.FullName = name;
  if (!f.Save())
    qFatal("cannot save the fixture fund");
  RecreateDicTableList();
  return f.ID;
}

// A statement row that names the object, as a trade leaves one.
inline void Trade(int object)
{
  Exec(QStringLiteral("insert into TBStatement (TransID, AcctID, TransObjectID, Amount, Cost, TransDate) "
                      "values (1, 1, ?, 0, 0, '2020-01-01')"),
       {object});
}

// The quote of a code on a day as "0.0000" text, "-" when there is none.
inline QString Quote(const QString &code, const QDate &date, int objType = 3)
{
  TKvQuery q;
  q.OpenSQL(QStringLiteral("select Price from TBSecuPrice where SecuCode=? and PriceDate=? and ObjType=?"),
            {code, date, objType});
  return q.Eof() ? QStringLiteral("-") : q.FieldByName(QStringLiteral("Price")).AsCurrency().Format(4);
}

}  // namespace AccountsTest
