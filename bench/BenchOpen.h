#pragma once
// Opens a benchmark book as the program opens it: the book services the program
// registers (RegisterBookServices, the one function app/main.cpp calls too), the
// book object's check and opening, then the due automatic plans.

#include "GenBook.h"

#include <QList>
#include <QString>

class TBook;
class QTextStream;

namespace BenchOpen {
// Registers the program's book services; once per process, before the first opening.
void RegisterProgramServices();
// Checks and opens the book and enters the due automatic plans; false after printing
// why to out.
bool OpenAsTheProgram(TBook &book, const QString &path, QTextStream &out);

// The command line "[--dir <folder>] [N]" of a benchmark on a generated book: makes the
// folder (default $TMPDIR/korvane-bench; it is KORVANE_HOME unless that is set) and
// answers the book <stem>-<N>.kv4 in it (N, into n, defaults to defaultN), generated in
// shape when missing. Empty after printing the usage or the error.
QString GeneratedBook(const QStringList &args, const QString &program, const QString &stem, int defaultN,
                      BenchBook::TShape shape, QTextStream &out, int &n);

// "median (min a, max b)" of timings in ms.
QString MedianRange(QList<double> ms, int decimals = 1);
}
