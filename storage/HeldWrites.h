#pragma once
// The writes made into an open book before the check of its pages answered. The
// connection holds them in an open transaction of its own (TDBConnect::HoldWrites), so
// that none reaches a book the check finds damaged, and each one is kept, as it is
// made, in the side file "<book>-held" beside the book: a crash before the answer
// loses none of them. The next opening of the book enters them again, as writes of its
// own, when the book is still as the crashed opening found it (its header tells); a
// side file of a book that changed since (its writes reached the book before the crash)
// is removed.
//
// A write that the next opening makes again by itself when it never reached the book
// (TDBConnect::TRedoneWrites: the opening's own) is not written to the file on its
// own: it goes there, before it, with the next write that is, which may depend on it.
// A crash before then loses nothing that the next opening does not make again.
//
// The file: a header (magic and the book's header stamp), then the writes in the order
// they were made, each its statements with their values.

#include "DBAccess.h"

#include <QByteArray>
#include <QList>
#include <QString>

class THeldWrites {
public:
  static QString FileOf(const QString &book);

  // Starts the keeping for book, as its file is now; nothing is written yet.
  void Start(const QString &book);
  // Adds write to the side file durably (the whole file, with the writes kept before
  // it, written again and synced); false with why when it could not.
  bool Keep(const TDBConnect::THeldWrite &write, QString *why);
  // Adds write, one that the next opening makes again when it never reached the book,
  // after the writes kept before it; the file is written with the next Keep.
  void KeepRedone(const TDBConnect::THeldWrite &write);
  // The writes are in the book, or never go there: the side file goes.
  void Discard();
  int Count() const { return m_count; }

  // The writes that an opening of book which did not end kept, when the book is still
  // as that opening found it; otherwise (and when the file cannot be read) its side
  // file is removed and the answer is empty.
  static QList<TDBConnect::THeldWrite> LeftBy(const QString &book);
  // Enters writes through connect, each in a transaction of its own; false at the first
  // that fails (logged), the ones before it entered.
  static bool Enter(TDBConnect &connect, const QList<TDBConnect::THeldWrite> &writes);

private:
  static QByteArray StampOf(const QString &book);

  QString m_file;
  QByteArray m_stamp;
  QByteArray m_body;  // the writes kept so far, as the file holds them (or will)
  int m_count = 0;
};
