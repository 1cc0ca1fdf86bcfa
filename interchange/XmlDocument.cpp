/*
 * Holds one element tree and writes it out as bytes, taking the children of one section from a
 * temporary file instead of the tree when that section is streamed. CreateRoot comes first, then
 * StartStream with a child of that root, then StreamRecord for each record; WriteTo later copies
 * the spooled bytes between the section's tags. The declaration goes out before any element, so
 * the encoding is settled beforehand from the spool's flag and a trial serialisation of the tree.
 */
#include "XmlDocument.h"

#include <QBuffer>
#include <QTemporaryFile>

TXmlDocument::TXmlDocument() = default;
TXmlDocument::~TXmlDocument() = default;

TXmlElement *TXmlDocument::CreateRoot(const QString &name)
{
  // Clear raises the generation and so does the next line: a new root moves it on by two, and
  // callers can rely on a difference, not on its size.
  Clear();
  ++m_generation;
  m_root = std::make_unique<TXmlElement>(name);
  return m_root.get();
}

void TXmlDocument::Clear()
{
  ++m_generation;
  m_root.reset();
  // The section belongs to the tree just freed, so this borrowed pointer has to go with it.
  m_streamSection = nullptr;
  m_spool.reset();
  m_spoolBeyondGbk = false;
  m_spoolFailed = false;
  m_streamed = 0;
}

bool TXmlDocument::StartStream(TXmlElement *section)
{
  auto spool = std::make_unique<QTemporaryFile>();
  if (!spool->open())
    return false;
  m_spool = std::move(spool);
  m_streamSection = section;
  return true;
}

bool TXmlDocument::StreamRecord(const TXmlElement &record)
{
  if (!m_spool || m_spoolFailed)
    return false;
  QByteArray bytes;
  // Level 2 is a record's place below the root and its section, giving four blanks of indentation.
  record.Write(bytes, 2, m_spoolBeyondGbk);
  if (m_spool->write(bytes) != bytes.size()) {
    // A short write leaves a torn record in the spool, so the failure sticks until Clear: later
    // records are refused and WriteTo gives up before its first byte.
    m_spoolFailed = true;
    return false;
  }
  ++m_streamed;
  return true;
}

bool TXmlDocument::BeyondGbk() const
{
  if (m_spoolBeyondGbk)
    return true;
  bool beyond = false;
  if (m_root) {
    QByteArray scratch;
    m_root->Write(scratch, 0, beyond);
  }
  return beyond;
}

QString TXmlDocument::Encoding() const
{
  return BeyondGbk() ? QStringLiteral("GB18030") : QStringLiteral("GB2312");
}

bool TXmlDocument::WriteElement(QIODevice &out, const TXmlElement &e, int depth, bool &beyond) const
{
  QByteArray bytes;
  if (&e != m_streamSection) {
    e.Write(bytes, depth, beyond);
    return out.write(bytes) == bytes.size();
  }
  if (m_streamed == 0) {
    e.Write(bytes, depth, beyond);  // an empty section
    return out.write(bytes) == bytes.size();
  }
  e.WriteOpenTag(bytes, depth, beyond);
  bytes += "\r\n";
  if (out.write(bytes) != bytes.size() || !m_spool->seek(0))
    return false;
  QByteArray chunk;
  while (!(chunk = m_spool->read(1 << 16)).isEmpty())
    if (out.write(chunk) != chunk.size())
      return false;
  // Back at the end, so that a record streamed after this write is appended and does not overwrite
  // the first ones.
  if (!m_spool->seek(m_spool->size()))
    return false;
  const QByteArray close = QByteArray(depth * 2, ' ') + "</" + e.Name().toLatin1() + ">\r\n";
  return out.write(close) == close.size();
}

bool TXmlDocument::WriteTo(QIODevice &out, QString *error) const
{
  auto fail = [&](const QString &why) {
    if (error)
      *error = why;
    return false;
  };
  if (m_spoolFailed)
    return fail(QStringLiteral("临时文件写入失败"));
  const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + Encoding().toLatin1() + "\"?>\r\n";
  if (out.write(declaration) != declaration.size())
    return fail(out.errorString());
  if (!m_root)
    return true;
  bool beyond = false;
  if (m_root->ChildCount() == 0)
    return WriteElement(out, *m_root, 0, beyond) || fail(out.errorString());
  QByteArray open;
  m_root->WriteOpenTag(open, 0, beyond);
  open += "\r\n";
  if (out.write(open) != open.size())
    return fail(out.errorString());
  for (const TXmlElement *section : m_root->Children())
    if (!WriteElement(out, *section, 1, beyond))
      return fail(out.errorString());
  const QByteArray close = "</" + m_root->Name().toLatin1() + ">\r\n";
  return out.write(close) == close.size() || fail(out.errorString());
}

QByteArray TXmlDocument::ToBytes() const
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  WriteTo(buffer);
  return bytes;
}
