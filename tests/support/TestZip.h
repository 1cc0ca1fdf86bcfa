#pragma once
// Writing zip files for tests of the code that unpacks them: the entries exactly as
// given, names unchecked, so a test can build the archives a careless or hostile
// sender would.

#include <QFile>
#include <QList>
#include <QTest>

#include <sys/stat.h>
#include <zip.h>

namespace KvTest {

struct TZipEntry {
  QByteArray name;
  QByteArray data;
  bool link = false;
};

// Writes a zip file with the entries as given (names are not checked here).
inline void WriteZip(const QString &path, const QList<TZipEntry> &entries)
{
  QFile::remove(path);
  int error = 0;
  zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  QVERIFY(zip);
  for (const TZipEntry &entry : entries) {
    zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
    const zip_int64_t index = zip_file_add(zip, entry.name.constData(), source, ZIP_FL_ENC_UTF_8);
    QVERIFY2(index >= 0, entry.name.constData());
    if (entry.link)
      QCOMPARE(zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                zip_uint32_t(S_IFLNK | 0777) << 16),
               0);
  }
  QCOMPARE(zip_close(zip), 0);  // the buffers are read here
}

}
