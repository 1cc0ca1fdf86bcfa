#pragma once
// Program-wide small routines: message boxes, texts, paths, dates, colours, Base64.

#include "Colors.h"
#include "Gbk.h"
#include "Money.h"
#include "Prompt.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// ---- message boxes --------------------------------------------------------------
QString DefaultCaption();  // "澜衡dare"
// The application's title: the program's name at start, then the main window's title
// while a book is shown. Kept apart from Qt's display name, which the window system would
// add to every other window's caption.
QString ApplicationTitle();
void SetApplicationTitle(const QString &title);
int ShowMsg(const QString &text, const QString &caption = QString(), int flags = MB::OK);
// "错误编号：" + the number without its first "E_" + two CRs + text; the text alone
// when the number is empty.
QString ErrorMsgText(const QString &text, const QString &errorNumber);
int ShowErrorMsg(const QString &text, const QString &errorNumber, const QString &caption = QString(),
                 int flags = MB::ICONERROR);
bool AskYesNo(const QString &text, const QString &caption = QString());
bool AskOkCancel(const QString &text, const QString &caption = QString());

// ---- choices ---------------------------------------------------------------------
inline int IIfInt(bool f, int a, int b) { return f ? a : b; }
inline QString IIfStr(bool f, const QString &a, const QString &b) { return f ? a : b; }
inline long double IIfExt(bool f, long double a, long double b) { return f ? a : b; }
inline double IIfDouble(bool f, double a, double b) { return f ? a : b; }

// ---- texts -----------------------------------------------------------------------
bool TextEquals(const QString &a, const QString &b);
QString QuoteSQLText(const QString &text);  // doubles every '"'
QString RemoveCommas(const QString &text);
// Splits text at any of the separator characters (tab and blank count as white
// space and runs of them as one); empty parts are skipped. Answers the parts added.
int SplitText(const QString &separators, const QString &text, QStringList &list);
int RPosNthChar(const QString &text, QChar ch, int n);
bool IsIntText(const QString &text);
bool IsFloatText(const QString &text);
bool IsNumberText(const QString &text);

// A list of texts each holding an object (a key), as the pick lists keep them.
using ObjectItems = QList<QPair<QString, QVariant>>;
QString ItemOfObject(const ObjectItems &items, const QVariant &object);
QVariant ObjectOfItem(const ObjectItems &items, const QString &text);

// ---- paths -----------------------------------------------------------------------
QString AddBackslash(const QString &path);  // one trailing '/' on a non-empty path
QString DelBackslash(const QString &path);  // one trailing '/' removed
QString FileBaseName(const QString &path);
// Resolves each level of the path against the folder's entries without regard to
// letter case; the path itself when a level does not match.
QString ExpandFileMask(const QString &path);
QString GetTempDir();  // with a trailing '/'
bool IsValidFileName(const QString &name);
QString ShortenPath(const QString &path, int width);
// Deletes a comma-separated list of files, to the trash when asked, asking first
// when confirm is set. True when every file is gone.
bool DeleteToRecycleBin(const QString &files, bool toRecycleBin, bool confirm);

// ---- dates -----------------------------------------------------------------------
QString DateTimeToCnStr(const QDateTime &date);  // 2006年6月5日; empty for an invalid date
QString DateTimeToCnStr(const QDate &date);
QString DateStrToCnStr(const QString &text);
QDate DatePartOfText(const QString &text);       // invalid when no date
bool IsValidDate(const QDate &date);             // after 1899-12-30 and before 3000-01-01
// Whether the date columns of a book can hold the date: 0001-01-01 to 9999-12-31 (the
// text form "yyyy-MM-dd" has four year digits and no sign).
bool IsStorableDate(const QDate &date);
// A date as a bound of a statement over the date columns: its "yyyy-MM-dd" text held
// within what a column holds, so that it compares in date order with every stored date
// (an earlier date is 0001-01-01, a later one 9999-12-31). An invalid date gives the
// first day, or with lastDay the last one. A period is taken up to and including a day
// with KV_UP_TO_DAY: no day after 9999-12-31 is ever needed.
QString DateBoundText(const QDate &date, bool lastDay = false);
QDate SameDayInYear(int year, const QDate &date);
int YearOfDate(const QDate &date);
// The first and the last day of the date's month.
inline QDate MonthStart(const QDate &d) { return QDate(d.year(), d.month(), 1); }
inline QDate MonthEnd(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// ---- numbers and colours ---------------------------------------------------------
Money RoundCurrency4(double value);
QString Base64Encode(const QByteArray &bytes, bool wrap);
QByteArray Base64Decode(const QString &text);
bool HasSoundCard();
