#pragma once
// Holdings and their average cost. A holding is the quantity of one transaction
// object that one account holds: the sum of the Amount of the account's statement
// rows of that object. Each row's Cost is the money put into the holding (positive)
// or taken out of it at the average cost (negative).
//
// After a trade or a move of units in or out is saved or deleted, RecalcCosts walks
// the holding's rows from that transaction on, in date order (TransDate, then
// TransID), gives every outgoing row the average cost of the quantity it takes out,
// and splits the money side of each sale into the cost returned and the realised
// gain (category 22) or loss (23). A sale's rows, in order: the holding row (minus
// the quantity, ESum = the proceeds), the money row, a result row and its mirror on
// account -1.

#include "BusinessUT.h"
#include "Money.h"

#include <QDate>

class TBalanceList {
public:
  SQL_STATEMENT(SQL_QuantityBeforePoint,
                "select Sum(Amount) as TSum from TBStatement where AcctID=? and TransObjectID=? "
                "and (TransDate<? or (TransDate=? and TransID<?))");
  SQL_STATEMENT(SQL_QuantityUpTo,
                "select Sum(Amount) as TSum from TBStatement where AcctID=? and TransObjectID=? and TransDate<=?");
  SQL_STATEMENT(SQL_QuantityAll, "select Sum(Amount) as TSum from TBStatement where AcctID=? and TransObjectID=?");
  SQL_STATEMENT(SQL_CostBefore,
                "select Sum(Cost) as TCost, Sum(Amount) as TQuant from TBStatement where AcctID=? and TransObjectID=? "
                "and (TransDate<? or (TransDate=? and TransID<?))");
  SQL_STATEMENT(SQL_HoldingRows,
                "select ID, Amount, Cost, ESum from TBStatement where AcctID=? and TransObjectID=? "
                "and (TransDate>? or (TransDate=? and TransID>=?)) order by TransDate, TransID, ID");
  SQL_STATEMENT(SQL_RowsOfTransactions,
                "select ID, TransID, CategoryID, Amount from TBStatement where TransID in "
                "(select TransID from TBStatement where AcctID=? and TransObjectID=? "
                "and (TransDate>? or (TransDate=? and TransID>=?))) order by TransDate, TransID, ID");
  SQL_STATEMENT(SQL_SetCost, "update TBStatement set Cost=? where ID=?");
  SQL_STATEMENT(SQL_SetAmount, "update TBStatement set CategoryID=?, Amount=? where ID=?");

  // Recomputes the holding from the point (date, transID) on, inclusive, and sets the
  // balance cache's cost of the pair once the work is committed. All rows or none
  // are written; false when the rows cannot be read or written, or a cost leaves
  // Money's range.
  static bool RecalcCosts(int accountID, int transID, int objectID, const QDate &date);
  // The quantity before the point (date, transID); with transID 0 up to the end of
  // date; with neither, all rows.
  static Money QuantityBefore(int accountID, int transID, int objectID, const QDate &date);
  // The cost and quantity of the holding before the point; answers the average cost
  // per unit (cost / quantity), 0 when the quantity is not above 0.
  static double CostBefore(int accountID, int transID, int objectID, const QDate &date, Money &cost,
                           Money &quantity);
};
