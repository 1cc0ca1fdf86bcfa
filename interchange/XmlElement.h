#pragma once
// One element of an exchange document: a name, attributes in the order they were
// set, and child elements. All data of the exchange file is carried in attributes; the
// text content of an element read from another document (a network reply) is kept in
// Text, and never written.
//
// Every attribute value is passed through InOutValue::FilterText when it is set, so
// no control character but CR and LF is ever written.
//
// Write serialises the element and its children, one element a line, indented by two
// blanks a level, as GB18030 bytes (the same bytes as GBK for every character GBK
// holds); BeyondGbk tells whether any text needed a character GBK lacks.
//
// Neither freeing nor writing an element recurses once per level, so a tree of any
// depth is freed and written without running out of stack.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <vector>

class TXmlElement {
public:
  explicit TXmlElement(const QString &name) : m_name(name) {}
  ~TXmlElement();
  TXmlElement(const TXmlElement &) = delete;
  TXmlElement &operator=(const TXmlElement &) = delete;

  const QString &Name() const { return m_name; }

  // Sets the attribute (replacing its value when present, keeping its place).
  TXmlElement &Set(const QString &name, const QString &value);
  bool Has(const QString &name) const;
  // Removes the attribute; false when there was none.
  bool Remove(const QString &name);
  // The value, or def when the attribute is absent.
  QString Get(const QString &name, const QString &def = QString()) const;
  const QList<QPair<QString, QString>> &Attributes() const { return m_attributes; }
  // Sets an attribute as read from a file, without filtering.
  void AddRead(const QString &name, const QString &value) { m_attributes.append({name, value}); }

  const QString &Text() const { return m_text; }
  void AppendText(QStringView text) { m_text += text; }

  TXmlElement *Append(const QString &name);
  TXmlElement *Append(std::unique_ptr<TXmlElement> child);
  // The first child of that name (exact), or nullptr.
  TXmlElement *Child(const QString &name) const;
  QList<TXmlElement *> Children(const QString &name = QString()) const;
  int ChildCount() const { return int(m_children.size()); }
  TXmlElement *ChildAt(int index) const { return m_children[size_t(index)].get(); }
  void Clear();

  // Appends the element's lines at indentation level depth to out.
  void Write(QByteArray &out, int depth, bool &beyondGbk) const;
  // The start tag only (with its attributes), no line end, for a section whose
  // children are written elsewhere.
  void WriteOpenTag(QByteArray &out, int depth, bool &beyondGbk) const;

  // Attribute text escaped for a double-quoted value: & < > " and CR, LF (as character
  // references, so that a reader keeps them).
  static QString Escape(const QString &value);
  // GB18030 bytes of text; beyondGbk becomes true when a character needed a sequence
  // GBK lacks.
  static QByteArray Encode(const QString &text, bool &beyondGbk);

private:
  QString m_name;
  QList<QPair<QString, QString>> m_attributes;
  QString m_text;
  std::vector<std::unique_ptr<TXmlElement>> m_children;
};
