#pragma once
// Opens a benchmark book as the program opens it: the book services the program
// registers (RegisterBookServices, the one function app/main.cpp calls too), the
// book object's check and opening, then the due automatic plans.

#include <QString>

class TBook;
class QTextStream;

namespace BenchOpen {
// Registers the program's book services; once per process, before the first opening.
void RegisterProgramServices();
// Checks and opens the book and enters the due automatic plans; false after printing
// why to out.
bool OpenAsTheProgram(TBook &book, const QString &path, QTextStream &out);
}
