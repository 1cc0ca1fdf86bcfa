#pragma once
// An exchange document: the declaration and one root element. It is written with the
// declaration version "1.0" and encoding "GB2312" (the text in GBK); when a text
// holds a character that GBK cannot carry, the whole text is written in GB18030 (the
// same bytes for every GBK character) and the declaration says "GB18030", so that no
// character is lost.
//
// A section can be streamed: its records are serialised one at a time into a spool
// (a temporary file) as they are produced, and copied into place when the document
// is written, so that a long list (the transactions) never sits in memory as a tree.

#include "XmlElement.h"

#include <QIODevice>
#include <QString>
#include <memory>

class QTemporaryFile;

class TXmlDocument {
public:
  TXmlDocument();
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument &) = delete;
  TXmlDocument &operator=(const TXmlDocument &) = delete;

  // nullptr while the document is empty.
  TXmlElement *Root() const { return m_root.get(); }
  TXmlElement *CreateRoot(const QString &name);
  void Clear();
  bool IsEmpty() const { return !m_root; }
  // A number that changes whenever the root is replaced or dropped.
  quint64 Generation() const { return m_generation; }

  // From now on the children of section (a child of the root) are streamed: each
  // record passed to StreamRecord is serialised at once and not kept. False when the
  // spool cannot be made.
  bool StartStream(TXmlElement *section);
  bool StreamRecord(const TXmlElement &record);
  qint64 StreamedRecords() const { return m_streamed; }

  // Whether a text written so far needs GB18030.
  bool BeyondGbk() const;
  // "GB2312", or "GB18030" when a text needs it.
  QString Encoding() const;

  // Writes the whole document; false with error set when the device fails.
  bool WriteTo(QIODevice &out, QString *error = nullptr) const;
  // The whole document as bytes (for small documents and tests).
  QByteArray ToBytes() const;

private:
  bool WriteElement(QIODevice &out, const TXmlElement &e, int depth, bool &beyond) const;

  std::unique_ptr<TXmlElement> m_root;
  TXmlElement *m_streamSection = nullptr;
  std::unique_ptr<QTemporaryFile> m_spool;
  bool m_spoolBeyondGbk = false;
  bool m_spoolFailed = false;
  qint64 m_streamed = 0;
  quint64 m_generation = 0;
};
