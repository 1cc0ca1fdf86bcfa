/*
 * Keeps the held writes of an open book in a side file and reads them back at a later opening.
 * Start takes the book's stamp, Keep and KeepRedone add to the serialized body in memory, and only
 * Keep replaces the file, with the header and the whole body. LeftBy answers the stored writes
 * only if their stamp still equals the book's, and Enter passes them to a connection in their
 * order.
 */
#include "HeldWrites.h"

#include "DurableFile.h"
#include "ErrProcess.h"
#include "RegularFile.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray HeldMagic = QByteArrayLiteral("KVHELD1");

// The side file's content: header, count, then the writes.
QByteArray HeldFileContent(const QByteArray &stamp, int count, const QByteArray &body)
{
  QByteArray content;
  QDataStream out(&content, QIODevice::WriteOnly);
  out << HeldMagic << stamp << qint32(count);
  // The body is joined as raw bytes: streaming a QByteArray would put its length first, while
  // LeftBy reads the first write right after the count.
  return content + body;
}

void AppendHeldWrite(QByteArray &body, const TDBConnect::THeldWrite &write)
{
  QDataStream out(&body, QIODevice::WriteOnly | QIODevice::Append);
  out << qint32(write.size());
  for (const TDBConnect::THeldStatement &s : write)
    out << s.sql << s.params << s.script;
}

}  // namespace

QString THeldWrites::FileOf(const QString &book) { return book + QStringLiteral("-held"); }

// What changes with every commit into the book: SQLite's change counter, page count
// and version-valid-for number in the file's header, and the file's size.
QByteArray THeldWrites::StampOf(const QString &book)
{
  QFile f(book);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  const QByteArray header = f.read(100);
  if (header.size() < 100)
    return {};
  // Offset 24 holds the change counter and the page count, offset 92 the version-valid-for number
  // and the number of the SQLite version that wrote it.
  return header.mid(24, 8) + header.mid(92, 8) + QByteArray::number(f.size());
}

void THeldWrites::Start(const QString &book)
{
  m_file = FileOf(book);
  m_stamp = StampOf(book);
  m_body.clear();
  m_count = 0;
}

bool THeldWrites::Keep(const TDBConnect::THeldWrite &write, QString *why)
{
  if (write.isEmpty())
    return true;  // nothing of it reaches the book or the shared database
  // Built on a copy, so that a failed replace leaves m_body and m_count matching the writes kept
  // before.
  QByteArray body = m_body;
  AppendHeldWrite(body, write);
  const QByteArray content = HeldFileContent(m_stamp, m_count + 1, body);
  const bool ok = DurableFile::Replace(
      m_file,
      [&content](const QString &tmp, QString *error) {
        QFile f(tmp);
        if (f.open(QIODevice::NewOnly) && f.write(content) == content.size() && f.flush())
          return true;
        *error = f.errorString();
        return false;
      },
      why);
  if (!ok)
    return false;
  m_body = body;
  ++m_count;
  return true;
}

void THeldWrites::KeepRedone(const TDBConnect::THeldWrite &write)
{
  if (write.isEmpty())
    return;
  AppendHeldWrite(m_body, write);
  ++m_count;
}

void THeldWrites::Discard()
{
  if (!m_file.isEmpty() && m_count > 0)
    QFile::remove(m_file);
  m_body.clear();
  m_count = 0;
}

QList<TDBConnect::THeldWrite> THeldWrites::LeftBy(const QString &book)
{
  const QString file = FileOf(book);
  QFile f(file);
  // Only a regular file of ours: a link there is not followed, a FIFO not waited on.
  if (!RegularFile::Open(f, QIODevice::ReadOnly))
    return {};
  QDataStream in(&f);
  QByteArray magic, stamp;
  qint32 count = 0;
  in >> magic >> stamp >> count;
  QList<TDBConnect::THeldWrite> writes;
  // An empty stamp means the book's header could not be read; without the check, two empty stamps
  // would compare equal.
  const bool current = magic == HeldMagic && !stamp.isEmpty() && stamp == StampOf(book);
  for (qint32 i = 0; current && i < count && in.status() == QDataStream::Ok; ++i) {
    qint32 n = 0;
    in >> n;
    TDBConnect::THeldWrite write;
    for (qint32 j = 0; j < n && in.status() == QDataStream::Ok; ++j) {
      TDBConnect::THeldStatement s;
      in >> s.sql >> s.params >> s.script;
      write.append(s);
    }
    writes.append(write);
  }
  f.close();
  // A read error also drops the writes already decoded: with a count of 3 and the file cut inside
  // the third, none is answered.
  if (!current || in.status() != QDataStream::Ok) {
    TErrProcess::LogText(
        QStringLiteral("%1: the writes kept there are not entered (the book changed since, or the file is cut short)")
            .arg(QFileInfo(file).fileName()));
    QFile::remove(file);
    return {};
  }
  return writes;
}

bool THeldWrites::Enter(TDBConnect &connect, const QList<TDBConnect::THeldWrite> &writes)
{
  for (const TDBConnect::THeldWrite &write : writes)
    if (!connect.EnterWrite(write))
      return false;
  return true;
}
