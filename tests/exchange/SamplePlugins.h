#pragma once
// The sample online-bank plug-ins the tests build (see SamplePlugin.cpp), put into a
// folder with a maker's signature as a download brings them. A program using this
// header is set up with kv_use_sample_plugins.

#include "SigningKey.h"

#include <QFile>
#include <QString>
#include <QtTest>

namespace SamplePlugins {
inline QByteArray ReadFile(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The library file of a sample: "bank" (id 3, "Sample Bank"), "twin" (id 3, "Twin
// Bank"), "chinese" (id 6, "示例银行"), "long" (id 7, a name of 10 KiB) or "partial" (id 4,
// without its name export).
inline QString Library(const QString &which)
{
  if (which == u"bank")
    return QStringLiteral(SAMPLE_BANK);
  if (which == u"twin")
    return QStringLiteral(SAMPLE_TWIN);
  if (which == u"chinese")
    return QStringLiteral(SAMPLE_CHINESE);
  if (which == u"long")
    return QStringLiteral(SAMPLE_LONG);
  return QStringLiteral(SAMPLE_PARTIAL);
}

// Puts the sample which into folder as file, with the signature of its bytes by key
// beside it.
inline void PlaceSigned(const QString &folder, const QString &which, const QString &file, const KvTest::SigningKey &key)
{
  const QByteArray bytes = ReadFile(Library(which));
  QVERIFY(!bytes.isEmpty());
  const QString path = folder + u'/' + file;
  WriteFile(path, bytes);
  WriteFile(path + QStringLiteral(".sig"), key.Sign(bytes).toBase64());
}
}  // namespace SamplePlugins
