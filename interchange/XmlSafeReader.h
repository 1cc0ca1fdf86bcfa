#pragma once
// The one way the program reads an XML document that comes from outside (exchange
// files, plug-in replies, network replies). A document is checked whole before
// anything is read from it, and refused when
//   - it is larger than the limit (the setting MaxXmlBytes of section "InOut" of
//     "Korvane.ini", by default DefaultMaxBytes);
//   - it declares a document type (a DTD) or refers to an entity other than the five
//     of XML itself: no DTD is loaded and no entity expanded;
//   - it is not well-formed;
//   - its root element is not the one expected;
//   - it declares an encoding other than GB2312, GBK, GB18030 (all read as GB18030,
//     which holds the other two) and UTF-8 (the default of a document without one);
//     a document that starts with a byte-order mark is read in the mark's encoding
//     (UTF-8 or UTF-16), and its declaration, if any, must name that one;
//   - its bytes are not text in that encoding, or it holds a control character other
//     than tab, CR and LF (the writer never writes one): the message names the line;
//   - its elements nest deeper than MaxDepth, or an element carries more than
//     MaxAttributes attributes.
// Nothing in reading, holding or freeing a document recurses once per level.
//
// Reading builds the document's tree; the records of one section can instead be
// handed to a callback one at a time, so that a long list never sits in memory.
//
// Both passes over a document (the check and the reading) report their progress in
// steps of StepBytes of the document, so that a progress window moves while a long
// file is read.

#include "XmlDocument.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class TXmlSafeReader {
public:
  enum TResult {
    Ok,
    TooLarge,
    CannotRead,
    BadEncoding,
    NotWellFormed,
    HasDtd,
    WrongRoot,
    Stopped,
    TooDeep,
    TooManyAttributes
  };
  static constexpr qint64 DefaultMaxBytes = qint64(1) << 30;  // 1 GiB
  // The deepest nesting of elements (the root is level 1) and the most attributes of
  // one element that any document of the program needs many times over.
  static constexpr int MaxDepth = 64;
  static constexpr int MaxAttributes = 256;
  static constexpr char SettingSection[] = "InOut";
  static constexpr char SettingKey[] = "MaxXmlBytes";

  // The limit of the program's settings (DefaultMaxBytes when none is set).
  static qint64 SettingMaxBytes();

  explicit TXmlSafeReader(qint64 maxBytes = SettingMaxBytes()) : m_maxBytes(maxBytes) {}

  // Called for each child element of the streamed section, with that element and its
  // own children; false stops the reading (Stopped).
  using RecordHandler = std::function<bool(const TXmlElement &record)>;

  // Hears done steps of total (both passes, StepBytes of the document each, total at
  // least 2); the last one (done == total) once the document is read.
  static constexpr qint64 StepBytes = qint64(1) << 20;
  using ProgressHandler = std::function<void(int done, int total)>;
  void SetProgress(ProgressHandler progress) { m_progress = std::move(progress); }

  // Checks the document in (which must be able to seek back to its start) and reads it
  // into doc. root is the name the root element must have (empty: any). With a
  // streamSection and a handler, that section's children go to the handler and the
  // section stays empty in doc.
  TResult Read(QIODevice &in, const QString &root, TXmlDocument &doc, const QString &streamSection = QString(),
               const RecordHandler &onRecord = {});
  TResult Read(const QByteArray &bytes, const QString &root, TXmlDocument &doc);

  // Why the last Read failed, in words for the user.
  QString ErrorText() const { return m_error; }
  TResult Result() const { return m_result; }
  // The encoding the last document declared.
  QString DeclaredEncoding() const { return m_encoding; }

private:
  TResult Fail(TResult result, const QString &why);
  TResult Pass(QIODevice &in, const QString &root, TXmlDocument *doc, const QString &streamSection,
               const RecordHandler &onRecord);
  // The steps of pass (0 the check, 1 the reading) after its first read bytes, the
  // whole of its share once it ended.
  void Advance(int pass, qint64 read, bool ended);

  qint64 m_maxBytes;
  TResult m_result = Ok;
  QString m_error;
  QString m_encoding;
  QByteArray m_decoding;  // the name the decoder is made with
  ProgressHandler m_progress;
  int m_stepsDone = 0;
  int m_stepsPerPass = 1;
};
