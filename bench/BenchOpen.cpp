#include "BenchOpen.h"

#include "Book.h"
#include "BookServices.h"
#include "Schedule.h"

#include <QStringList>
#include <QTextStream>

namespace BenchOpen {

void RegisterProgramServices()
{
  RegisterBookServices();
}

bool OpenAsTheProgram(TBook &book, const QString &path, QTextStream &out)
{
  QString hash;
  if (book.CanOpenBook(path, hash) != TBook::CanOpen || book.OpenBook(path, hash) != 0) {
    out << "error: the book did not open" << Qt::endl;
    return false;
  }
  const QStringList notEntered = ExecuteAutoPlans();
  if (!notEntered.isEmpty()) {
    out << "error: plans not entered: " << notEntered.join(u',') << Qt::endl;
    return false;
  }
  return true;
}

} // namespace BenchOpen
