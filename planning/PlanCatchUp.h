#pragma once
// Catching a plan up: the occurrences of a plan with a planned transaction that lie on
// or before today and are not entered yet. The user is told how many transactions will
// be entered and up to which day before anything is written, and afterwards how many
// were entered.

#include <QDate>
#include <QString>

class TPlanTrans;
class TSchedule;

// The occurrences of schedule from its next due one up to and including today, never
// more than it has left; last gets the date of the last of them (invalid for none). An
// occurrence that does not fall after the one before it ends the count, as entering
// does.
int DueOccurrences(const TSchedule &schedule, const QDate &today, QDate *last = nullptr);

// Enters the due occurrences of an automatic plan (total of them) with the progress
// window moving; false when nothing could be entered.
bool EnterWithProgress(TPlanTrans &plan, int total);

// After a plan was saved: when it has a planned transaction whose next occurrence is
// not after today, an automatic plan asks and enters every due occurrence, another plan
// asks and opens the entry dialog of its transaction once. Nothing for a plan without
// transaction (hasTransaction false).
void RunPlanCatchUp(int planID, bool hasTransaction);

// Counts the plan's next occurrence as done without entering it; false, after telling
// the user under caption, when the plan cannot be read or has nothing left.
bool SkipPlanOccurrence(int planID, const QString &caption);
