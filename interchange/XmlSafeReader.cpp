#include "XmlSafeReader.h"

#include "InOutValue.h"
#include "SettingUT.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <vector>

qint64 TXmlSafeReader::SettingMaxBytes()
{
  TSettings *settings = Settings();
  if (!settings)
    return DefaultMaxBytes;
  const QString text = settings->IniFile().ReadString(QString::fromLatin1(SettingSection),
                                                      QString::fromLatin1(SettingKey), QString());
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok && value > 0 ? value : DefaultMaxBytes;
}

TXmlSafeReader::TResult TXmlSafeReader::Fail(TResult result, const QString &why)
{
  m_result = result;
  m_error = why;
  return result;
}

namespace {
// The encoding named by the declaration at the start of bytes, empty when none.
QString DeclaredEncodingOf(const QByteArray &head)
{
  static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
  const auto m = decl.match(QString::fromLatin1(head));
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Drops control characters but CR, LF and tab (tab is whitespace between elements;
// inside an attribute it is dropped by the attribute's own filter).
QString FilterChunk(const QString &text)
{
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (c.unicode() >= 32 || c == u'\r' || c == u'\n' || c == u'\t')
      out.append(c);
  return out;
}
}

TXmlSafeReader::TResult TXmlSafeReader::Read(const QByteArray &bytes, const QString &root, TXmlDocument &doc)
{
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return Read(buffer, root, doc);
}

TXmlSafeReader::TResult TXmlSafeReader::Read(QIODevice &in, const QString &root, TXmlDocument &doc,
                                             const QString &streamSection, const RecordHandler &onRecord)
{
  m_result = Ok;
  m_error.clear();
  m_encoding.clear();
  doc.Clear();
  if (!in.isOpen() || in.isSequential())
    return Fail(CannotRead, QStringLiteral("无法读取文件"));
  if (in.size() > m_maxBytes)
    return Fail(TooLarge, QStringLiteral("文件太大（超过 %1 字节）").arg(m_maxBytes));
  if (!in.seek(0))
    return Fail(CannotRead, QStringLiteral("无法读取文件"));
  m_encoding = DeclaredEncodingOf(in.peek(512));
  const QString enc = m_encoding.toUpper();
  if (!(enc.isEmpty() || enc == u"UTF-8" || enc == u"GB2312" || enc == u"GBK" || enc == u"GB18030"))
    return Fail(BadEncoding, QStringLiteral("不支持的编码：%1").arg(m_encoding));
  m_stepsDone = 0;
  m_stepsPerPass = int(qMax(qint64(1), (in.size() + StepBytes - 1) / StepBytes));
  // First the whole document is checked, then it is read.
  const TResult checked = Pass(in, root, nullptr, QString(), {});
  if (checked != Ok)
    return checked;
  Advance(0, 0, true);
  if (!in.seek(0))
    return Fail(CannotRead, QStringLiteral("无法读取文件"));
  const TResult read = Pass(in, root, &doc, streamSection, onRecord);
  if (read != Ok) {
    doc.Clear();
    return read;
  }
  Advance(1, 0, true);
  return read;
}

void TXmlSafeReader::Advance(int pass, qint64 read, bool ended)
{
  if (!m_progress)
    return;
  // Short of the pass's share until it ended: a document may be longer than its size said.
  const int within = ended ? m_stepsPerPass : int(qMin(qint64(m_stepsPerPass - 1), read / StepBytes));
  const int reached = pass * m_stepsPerPass + within;
  while (m_stepsDone < reached)
    m_progress(++m_stepsDone, 2 * m_stepsPerPass);
}

TXmlSafeReader::TResult TXmlSafeReader::Pass(QIODevice &in, const QString &root, TXmlDocument *doc,
                                             const QString &streamSection, const RecordHandler &onRecord)
{
  const QString enc = m_encoding.toUpper();
  QStringDecoder decoder(enc.isEmpty() || enc == u"UTF-8" ? "UTF-8" : "GB18030");
  if (!decoder.isValid())
    return Fail(BadEncoding, QStringLiteral("不支持的编码：%1").arg(m_encoding));
  QXmlStreamReader xml;
  qint64 total = 0;
  bool atEnd = false;
  const int pass = doc ? 1 : 0;
  auto feed = [&]() {
    const QByteArray chunk = in.read(1 << 16);
    total += chunk.size();
    Advance(pass, total, false);
    if (chunk.isEmpty()) {
      atEnd = true;
      return;
    }
    xml.addData(FilterChunk(decoder.decode(chunk)));
  };
  feed();

  std::vector<TXmlElement *> stack;  // open elements kept in the tree
  std::unique_ptr<TXmlElement> record;  // the streamed record being read
  std::vector<TXmlElement *> recordStack;
  bool streaming = false;
  int sectionDepth = -1;
  bool sawRoot = false;
  int depth = 0;

  for (;;) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::Invalid) {
      if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !atEnd) {
        feed();
        if (total > m_maxBytes)
          return Fail(TooLarge, QStringLiteral("文件太大（超过 %1 字节）").arg(m_maxBytes));
        continue;
      }
      if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !sawRoot)
        return Fail(NotWellFormed, QStringLiteral("文件不是有效的XML文档：没有根元素"));
      return Fail(NotWellFormed, QStringLiteral("文件不是有效的XML文档：第%1行，%2")
                                     .arg(xml.lineNumber()).arg(xml.errorString()));
    }
    switch (token) {
    case QXmlStreamReader::DTD:
      return Fail(HasDtd, QStringLiteral("文件含有文档类型定义（DTD），不能读取"));
    case QXmlStreamReader::EntityReference:
      return Fail(HasDtd, QStringLiteral("文件含有实体引用，不能读取"));
    case QXmlStreamReader::Characters:
      if (!doc || xml.isWhitespace())
        break;
      if (streaming && !recordStack.empty())
        recordStack.back()->AppendText(xml.text());
      else if (!streaming && !stack.empty())
        stack.back()->AppendText(xml.text());
      break;
    case QXmlStreamReader::StartElement: {
      const QString name = xml.name().toString();
      if (!sawRoot) {
        sawRoot = true;
        if (!root.isEmpty() && name != root)
          return Fail(WrongRoot, QStringLiteral("文件的根元素是 %1，不是 %2").arg(name, root));
      }
      ++depth;
      if (!doc)
        break;
      auto fill = [&xml](TXmlElement &e) {
        for (const auto &a : xml.attributes())
          e.AddRead(a.name().toString(), a.value().toString());
      };
      if (streaming) {
        if (!record) {
          record = std::make_unique<TXmlElement>(name);
          fill(*record);
          recordStack = {record.get()};
        } else {
          TXmlElement *child = recordStack.back()->Append(name);
          fill(*child);
          recordStack.push_back(child);
        }
        break;
      }
      TXmlElement *e = stack.empty() ? doc->CreateRoot(name) : stack.back()->Append(name);
      fill(*e);
      stack.push_back(e);
      if (depth == 2 && onRecord && name == streamSection) {
        streaming = true;
        sectionDepth = depth;
      }
      break;
    }
    case QXmlStreamReader::EndElement:
      --depth;
      if (!doc)
        break;
      if (streaming && depth >= sectionDepth) {
        recordStack.pop_back();
        if (recordStack.empty() && record) {
          const bool go = onRecord(*record);
          record.reset();
          if (!go)
            return Fail(Stopped, QStringLiteral("读取已中止"));
        }
        break;
      }
      if (streaming && depth == sectionDepth - 1)
        streaming = false;
      stack.pop_back();
      break;
    case QXmlStreamReader::EndDocument:
      if (!sawRoot)
        return Fail(NotWellFormed, QStringLiteral("文件不是有效的XML文档：没有根元素"));
      return Ok;
    default:
      break;
    }
  }
}
