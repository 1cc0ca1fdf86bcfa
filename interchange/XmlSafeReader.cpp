/*
 * Reads a seekable device twice: the first pass only checks, the second builds the tree or hands
 * records to a callback. Read empties the document, picks the decoder from the byte-order mark and
 * the declaration, and runs Pass for each round. Inside Pass a piece is read, decoded and screened
 * before the XML parser gets it, and the parser's demand for more data drives the next piece.
 * Failures go through Fail, which keeps the result and message for the caller, and a failed second
 * pass leaves the document empty.
 */
#include "XmlSafeReader.h"

#include "InOutValue.h"
#include "SettingUT.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <string_view>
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
  // A missing, unreadable, zero or negative value falls back to the default: "2000000" is taken,
  // while "0", "-5" and "10 MB" are not.
  return ok && value > 0 ? value : DefaultMaxBytes;
}

TXmlSafeReader::TResult TXmlSafeReader::Fail(TResult result, const QString &why)
{
  m_result = result;
  m_error = why;
  return result;
}

namespace {
// The encoding named by the declaration at the start of text, empty when none.
QString DeclaredEncodingOf(const QString &head)
{
  // The pattern is anchored at the start and cannot cross a '>', so the word encoding in a later
  // element is not mistaken for the declaration's.
  static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*?encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
  const auto m = decl.match(head);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

// Looks at the decoded text before the XML parser does, one piece at a time: counts
// its lines, refuses control characters, and counts the attributes of each start tag
// (the parser compares each attribute's name with every earlier one of its element).
class TScreen {
public:
  // Ok when text may go on to the parser, otherwise why not (in Error).
  TXmlSafeReader::TResult Check(QStringView text)
  {
    for (const QChar c : text) {
      const char16_t u = c.unicode();
      if (u == u'\n') {
        // Only LF counts, so a CR LF pair is one line.
        ++m_line;
      } else if (u < 32 && u != u'\r' && u != u'\t') {
        Error = QStringLiteral("文件第%1行含有不是文本的控制字符（%2）").arg(m_line).arg(int(u));
        return TXmlSafeReader::BadEncoding;
      }
      if (!Step(u)) {
        Error = QStringLiteral("文件第%1行的元素属性太多（超过 %2 个）").arg(m_line).arg(TXmlSafeReader::MaxAttributes);
        return TXmlSafeReader::TooManyAttributes;
      }
    }
    return TXmlSafeReader::Ok;
  }
  int Line() const { return m_line; }
  QString Error;

private:
  // Open, Bang and BangDash have seen "<", "<!" and "<!-". StartTag is inside a start tag but
  // outside its values, Quoted inside a value, and Skip passes over end tags, comments, CDATA
  // sections and processing instructions up to their closing characters.
  enum TState { Text, Open, Bang, BangDash, StartTag, Quoted, Skip };
  bool Step(char16_t u)
  {
    switch (m_state) {
    case Text:
      if (u == u'<')
        m_state = Open;
      break;
    case Open:
      if (u == u'!') {
        m_state = Bang;
      } else if (u == u'?') {
        Until(u"?>");
      } else if (u == u'/') {
        Until(u">");
      } else {
        m_state = StartTag;
        m_attributes = 0;
      }
      break;
    case Bang:
      if (u == u'-')
        m_state = BangDash;
      else if (u == u'[')
        Until(u"]]>");
      else
        Until(u">");
      break;
    case BangDash: Until(u"-->"); break;
    case StartTag:
      if (u == u'"' || u == u'\'') {
        m_quote = u;
        m_state = Quoted;
      } else if (u == u'=') {
        // Outside quotes an attribute has one equals sign, so these are counted instead of names:
        // <a b="1=2" c="3"> gives two. The 257th sign stops the check before the parser sees this
        // piece.
        if (++m_attributes > TXmlSafeReader::MaxAttributes)
          return false;
      } else if (u == u'>') {
        m_state = Text;
      }
      break;
    case Quoted:
      // Only the quote that opened the value ends it; the other kind, '=' and '>' are plain text
      // here.
      if (u == m_quote)
        m_state = StartTag;
      break;
    case Skip:
      // The last characters, compared with the end of what is skipped.
      m_tail[0] = m_tail[1];
      m_tail[1] = m_tail[2];
      m_tail[2] = u;
      if (EndsSkip())
        m_state = Text;
      break;
    }
    return true;
  }
  void Until(const char16_t *end)
  {
    // The pointer is kept, not the characters, so end must outlive the skipping; the callers pass
    // string literals.
    m_end = end;
    // Emptied so that the opening characters cannot serve as the closing ones: the dashes of
    // "<!--" do not make "<!-->" a finished comment.
    m_tail[0] = m_tail[1] = m_tail[2] = 0;
    m_state = Skip;
  }
  bool EndsSkip() const
  {
    const std::u16string_view end(m_end);
    // The end is lined up with the right of the tail: "?>" is compared with m_tail[1] and
    // m_tail[2], "-->" with all three.
    for (size_t i = 0; i < end.size(); ++i)
      if (m_tail[3 - end.size() + i] != end[i])
        return false;
    return true;
  }

  // These fields outlive a call of Check, so a tag, value or comment split between two pieces is
  // still followed correctly.
  TState m_state = Text;
  int m_line = 1;
  int m_attributes = 0;
  char16_t m_quote = 0;
  const char16_t *m_end = u">";
  char16_t m_tail[3] = {0, 0, 0};
};

// The line of the first character a decoder could not read in text, which follows
// line before.
int BadByteLine(int before, QStringView text)
{
  const qsizetype at = text.indexOf(QChar(QChar::ReplacementCharacter));
  // With before at 10 and two line ends ahead of the first replacement character, the result is
  // 12; without such a character all line ends of text are counted.
  return before + int(text.left(at < 0 ? text.size() : at).count(u'\n'));
}

// Whether the input ended inside a byte sequence: a line end cannot complete one.
bool CutShort(QStringDecoder &decoder)
{
  // LF is neither a continuation byte in UTF-8 nor a later byte in GB18030, so bytes the decoder
  // still holds turn into an error, while an empty decoder just yields a line end.
  const QString rest = decoder.decode(QByteArrayView("\n", 1));
  Q_UNUSED(rest);
  return decoder.hasError();
}

bool IsGbkName(const QString &upper) { return upper == u"GB2312" || upper == u"GBK" || upper == u"GB18030"; }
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
  // Both passes start at the beginning, which a sequential device such as a socket cannot go back
  // to.
  if (!in.isOpen() || in.isSequential())
    return Fail(CannotRead, QStringLiteral("无法读取文件"));
  if (in.size() > m_maxBytes)
    return Fail(TooLarge, QStringLiteral("文件太大（超过 %1 字节）").arg(m_maxBytes));
  if (!in.seek(0))
    return Fail(CannotRead, QStringLiteral("无法读取文件"));
  // A byte-order mark decides the encoding; the declaration may only confirm it.
  const QByteArray head = in.peek(1024);
  QString mark;
  if (head.startsWith("\xEF\xBB\xBF"))
    mark = QStringLiteral("UTF-8");
  else if (head.startsWith("\xFF\xFE"))
    mark = QStringLiteral("UTF-16LE");
  else if (head.startsWith("\xFE\xFF"))
    mark = QStringLiteral("UTF-16BE");
  if (mark.startsWith(u"UTF-16")) {
    QStringDecoder headDecoder(mark == u"UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    // An odd last byte is half a UTF-16 unit and is cut off: 1023 bytes become 1022.
    m_encoding = DeclaredEncodingOf(headDecoder.decode(head.left(head.size() & ~qsizetype(1))));
  } else {
    // Latin-1 turns every byte into one character, so an ASCII declaration can be read before the
    // encoding is known. The three bytes of the UTF-8 mark are dropped because they would stand
    // before the "<" the pattern expects.
    m_encoding = DeclaredEncodingOf(QString::fromLatin1(mark.isEmpty() ? head : head.mid(3)));
  }
  const QString enc = m_encoding.toUpper();
  if (!mark.isEmpty()) {
    // A plain "UTF-16" agrees with either byte order, as the mark has already settled it.
    if (!(enc.isEmpty() || enc == mark || (mark.startsWith(u"UTF-16") && enc == u"UTF-16")))
      return Fail(BadEncoding, QStringLiteral("文件的字节顺序标记（%1）与声明的编码（%2）不符").arg(mark, m_encoding));
    m_decoding = mark.toLatin1();
  } else if (enc.isEmpty() || enc == u"UTF-8") {
    m_decoding = "UTF-8";
  } else if (IsGbkName(enc)) {
    m_decoding = "GB18030";
  } else {
    return Fail(BadEncoding, QStringLiteral("不支持的编码：%1").arg(m_encoding));
  }
  m_stepsDone = 0;
  // Rounded up: 2.5 MiB gives 3 steps a pass and 6 in all. An empty document still gets one step a
  // pass.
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
    // Only the tree is undone; records the handler has already received stay its own concern.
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
  // The handler hears every step in turn even when several are due at once, and a step already
  // reported is not repeated.
  while (m_stepsDone < reached)
    m_progress(++m_stepsDone, 2 * m_stepsPerPass);
}

TXmlSafeReader::TResult TXmlSafeReader::Pass(QIODevice &in, const QString &root, TXmlDocument *doc,
                                             const QString &streamSection, const RecordHandler &onRecord)
{
  // One decoder serves the whole pass, because it carries a character split between two pieces
  // over to the next call.
  QStringDecoder decoder(m_decoding.constData());
  if (!decoder.isValid())
    return Fail(BadEncoding, QStringLiteral("不支持的编码：%1").arg(m_encoding));
  QXmlStreamReader xml;
  TScreen screen;
  qint64 total = 0;
  bool atEnd = false;
  const int pass = doc ? 1 : 0;
  // Reads the next piece and hands it to the parser (or, once the root ended, makes
  // sure it holds only blanks); false, with the failure set, when it is refused.
  auto feed = [&](bool afterRoot) {
    const QByteArray chunk = in.read(1 << 16);
    total += chunk.size();
    Advance(pass, total, false);
    // The size was tested before, but the device may deliver more than it announced, so the bytes
    // actually read are counted too.
    if (total > m_maxBytes) {
      Fail(TooLarge, QStringLiteral("文件太大（超过 %1 字节）").arg(m_maxBytes));
      return false;
    }
    const QString name = m_encoding.isEmpty() ? QString::fromLatin1(m_decoding) : m_encoding;
    const auto notText = [&](int line) {
      Fail(BadEncoding, QStringLiteral("文件第%1行不是有效的%2文本").arg(line).arg(name));
      return false;
    };
    QString text;
    if (chunk.isEmpty()) {
      atEnd = true;
      // For UTF-16 the single byte CutShort feeds in would itself be half a unit, so an odd total
      // length is the sign of a cut there.
      if (m_decoding.startsWith("UTF-16") ? total % 2 != 0 : CutShort(decoder))
        return notText(screen.Line());
    } else {
      text = decoder.decode(chunk);
    }
    if (decoder.hasError()) {
      // What stands before the bad bytes may hold a fault of its own, on an earlier line.
      const qsizetype bad = text.indexOf(QChar(QChar::ReplacementCharacter));
      const int line = BadByteLine(screen.Line(), text);
      // Only the text before the bad bytes is screened; a fault found in it is reported first,
      // otherwise the line of the bad bytes is.
      if (const TResult screened = screen.Check(QStringView(text).left(bad < 0 ? text.size() : bad)); screened != Ok)
        return Fail(screened, screen.Error), false;
      return notText(line);
    }
    if (const TResult screened = screen.Check(text); screened != Ok)
      return Fail(screened, screen.Error), false;
    if (afterRoot && !text.trimmed().isEmpty())
      return Fail(NotWellFormed, QStringLiteral("文件第%1行：根元素之后还有内容").arg(screen.Line())), false;
    xml.addData(text);
    return true;
  };
  if (!feed(false))
    return m_result;

  std::vector<TXmlElement *> stack;  // open elements kept in the tree
  // This pointer owns the streamed record with its descendants, while recordStack and stack merely
  // borrow elements.
  std::unique_ptr<TXmlElement> record;  // the streamed record being read
  std::vector<TXmlElement *> recordStack;
  bool streaming = false;
  int sectionDepth = -1;
  bool sawRoot = false;
  int depth = 0;

  for (;;) {
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::Invalid) {
      // This error is the parser's request for more input: after addData, readNext resumes where
      // it stopped. Once the input has ended it is a real failure.
      if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !atEnd) {
        if (!feed(false))
          return m_result;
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
      // Blanks between elements are dropped, so indentation does not end up in Text. Text directly
      // inside the streamed section, outside a record, matches neither branch below and is dropped
      // too.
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
      // Counted in both passes and before an element is made: level 64 is accepted, level 65
      // refused.
      if (++depth > MaxDepth)
        return Fail(TooDeep,
                    QStringLiteral("文件第%1行的元素嵌套太深（超过 %2 层）").arg(xml.lineNumber()).arg(MaxDepth));
      if (!doc)
        break;
      // Both name calls give the local part, so a namespace prefix is not kept.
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
      // The section itself is already in the tree with its attributes; only what opens after this
      // point is diverted to records. Without a handler the section is read like any other.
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
      // The section opens at depth 2 and a record at 3. Closing a record's child brings depth to 3
      // and leaves the record on recordStack; closing the record brings it to 2, empties
      // recordStack and hands it over. Closing the section gives 1, which ends streaming and takes
      // the section off stack below.
      if (streaming && depth >= sectionDepth) {
        recordStack.pop_back();
        if (recordStack.empty() && record) {
          const bool go = onRecord(*record);
          // The record is freed as soon as the handler returns, so a handler must copy what it
          // wants to keep.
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
      // The parser ends with the root: what follows is read too, and may only be blanks.
      while (!atEnd)
        if (!feed(true))
          return m_result;
      return Ok;
    // Comments, processing instructions and the start of the document leave no trace in the tree.
    default:
      break;
    }
  }
}
