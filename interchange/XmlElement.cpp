/*
 * Keeps a tree of named elements, each owning its children, and turns it into indented lines of
 * encoded bytes. Writing builds a line as Unicode text with escaped attribute values, then passes
 * it through Encode, which appends nothing itself but raises the caller's flag when a four-byte
 * sequence turns up. That flag is never lowered here, so one variable can gather the answer over
 * many calls. Freeing and writing both use a vector as their stack in place of recursion.
 */
#include "XmlElement.h"

#include "Gbk.h"
#include "InOutValue.h"

TXmlElement::~TXmlElement()
{
  // The descendants are taken apart one at a time, each freed without children.
  std::vector<std::unique_ptr<TXmlElement>> pending = std::move(m_children);
  // Each round takes one element off, moves its children to the list and lets it die at the end of
  // the round. With its own vector emptied, the nested destructor finds nothing to do, so
  // destructor calls go no deeper than one level.
  while (!pending.empty()) {
    std::unique_ptr<TXmlElement> e = std::move(pending.back());
    pending.pop_back();
    for (auto &child : e->m_children)
      pending.push_back(std::move(child));
    e->m_children.clear();
  }
}

TXmlElement &TXmlElement::Set(const QString &name, const QString &value)
{
  const QString v = InOutValue::FilterText(value);
  // The list is searched in order, so the first attribute of that name gets the new value and
  // keeps its place in the output.
  for (auto &a : m_attributes)
    if (a.first == name) {
      a.second = v;
      return *this;
    }
  m_attributes.append({name, v});
  return *this;
}

bool TXmlElement::Has(const QString &name) const
{
  for (const auto &a : m_attributes)
    if (a.first == name)
      return true;
  return false;
}

bool TXmlElement::Remove(const QString &name)
{
  for (qsizetype i = 0; i < m_attributes.size(); ++i)
    if (m_attributes.at(i).first == name) {
      m_attributes.removeAt(i);
      return true;
    }
  return false;
}

QString TXmlElement::Get(const QString &name, const QString &def) const
{
  for (const auto &a : m_attributes)
    if (a.first == name)
      return a.second;
  return def;
}

TXmlElement *TXmlElement::Append(const QString &name) { return Append(std::make_unique<TXmlElement>(name)); }

TXmlElement *TXmlElement::Append(std::unique_ptr<TXmlElement> child)
{
  // Growing the vector moves the owning pointers and not the elements, so the address returned
  // stays good until the child itself is freed.
  m_children.push_back(std::move(child));
  return m_children.back().get();
}

TXmlElement *TXmlElement::Child(const QString &name) const
{
  for (const auto &c : m_children)
    if (c->m_name == name)
      return c.get();
  return nullptr;
}

QList<TXmlElement *> TXmlElement::Children(const QString &name) const
{
  QList<TXmlElement *> out;
  for (const auto &c : m_children)
    if (name.isEmpty() || c->m_name == name)
      out.append(c.get());
  return out;
}

void TXmlElement::Clear()
{
  m_attributes.clear();
  m_text.clear();
  // The name stays; the children move to a temporary element whose destructor frees them without
  // recursion.
  TXmlElement gone(QString{});
  gone.m_children = std::move(m_children);  // freed by its destructor, level by level
  m_children.clear();
}

QString TXmlElement::Escape(const QString &value)
{
  QString out;
  out.reserve(value.size());
  for (const QChar c : value) {
    switch (c.unicode()) {
    case '&': out += QLatin1String("&amp;"); break;
    case '<': out += QLatin1String("&lt;"); break;
    case '>': out += QLatin1String("&gt;"); break;
    case '"': out += QLatin1String("&quot;"); break;
    case '\r': out += QLatin1String("&#13;"); break;
    case '\n': out += QLatin1String("&#10;"); break;
    default: out += c;
    }
  }
  return out;
}

QByteArray TXmlElement::Encode(const QString &text, bool &beyondGbk)
{
  bool ascii = true;
  for (const QChar c : text)
    if (c.unicode() >= 0x80) {
      ascii = false;
      break;
    }
  // Below 0x80 the encodings in use agree byte for byte, so plain text needs neither the codec nor
  // the scan.
  if (ascii)
    return text.toLatin1();
  const QByteArray bytes = Gbk::Encode(text);
  // GB18030's four-byte sequences (a second byte of '0'..'9') hold what GBK cannot.
  for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
    // The scan must step by whole characters, since a second byte can look like a first one. In C4
    // E3 31 the pair C4 E3 is one character and 31 is the digit 1; taken byte by byte, E3 31 would
    // pass for the start of a four-byte sequence.
    const auto b = quint8(bytes.at(i));
    if (b < 0x80)
      continue;
    const auto next = quint8(bytes.at(i + 1));
    if (next >= 0x30 && next <= 0x39) {
      beyondGbk = true;
      // With the loop's own increment this passes all four bytes.
      i += 3;
    } else {
      i += 1;
    }
  }
  return bytes;
}

void TXmlElement::WriteOpenTag(QByteArray &out, int depth, bool &beyondGbk) const
{
  QString line(depth * 2, u' ');
  line += u'<' + m_name;
  for (const auto &a : m_attributes)
    line += u' ' + a.first + QLatin1String("=\"") + Escape(a.second) + u'"';
  line += u'>';
  out += Encode(line, beyondGbk);
}

void TXmlElement::Write(QByteArray &out, int depth, bool &beyondGbk) const
{
  // Depth first with a stack of the open elements and the next child of each.
  struct TOpen {
    const TXmlElement *element;
    size_t next;
  };
  std::vector<TOpen> open;
  const auto enter = [&](const TXmlElement &e) {
    // The number of open elements is the depth below the starting one: with depth 1 and two
    // elements open, the next is written at level 3, after six blanks.
    const int level = depth + int(open.size());
    if (e.m_children.empty()) {
      QString line(level * 2, u' ');
      line += u'<' + e.m_name;
      for (const auto &a : e.m_attributes)
        line += u' ' + a.first + QLatin1String("=\"") + Escape(a.second) + u'"';
      line += QLatin1String("/>\r\n");
      out += Encode(line, beyondGbk);
      return;
    }
    e.WriteOpenTag(out, level, beyondGbk);
    out += "\r\n";
    open.push_back({&e, 0});
  };
  enter(*this);
  while (!open.empty()) {
    TOpen &top = open.back();
    if (top.next < top.element->m_children.size()) {
      // The index is advanced before enter runs, because enter may grow the vector and leave top
      // dangling; the loop then fetches top afresh.
      enter(*top.element->m_children[top.next++]);
      continue;
    }
    // The element being closed is still on the stack, hence the minus one, which gives its end tag
    // the indentation of its start tag.
    const int level = depth + int(open.size()) - 1;
    out += QByteArray(level * 2, ' ') + "</" + top.element->m_name.toLatin1() + ">\r\n";
    open.pop_back();
  }
}
