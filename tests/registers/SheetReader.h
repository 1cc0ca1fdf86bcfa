#pragma once
// Reads back a workbook written by the export: the cells of its first sheet by
// reference, and a row as one text.
#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <zip.h>

namespace SheetTest {
struct TCell {
  QString Text;
  bool Number = false;
  bool operator==(const TCell &) const = default;
};
using TSheet = QMap<QString, TCell>;  // by cell reference ("A1")

inline QByteArray ZipEntry(const QString &file, const char *entry)
{
  int err = 0;
  zip_t *zip = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &err);
  if (!zip)
    return {};
  QByteArray out;
  if (zip_file_t *f = zip_fopen(zip, entry, 0)) {
    char buffer[8192];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
      out.append(buffer, int(n));
    zip_fclose(f);
  }
  zip_close(zip);
  return out;
}

// The cells of the first sheet, strings shared or inline.
inline TSheet ReadSheet(const QString &file)
{
  QStringList shared;
  QXmlStreamReader s(ZipEntry(file, "xl/sharedStrings.xml"));
  while (s.readNextStartElement() || !s.atEnd())
    if (s.isStartElement() && s.name() == u"t")
      shared << s.readElementText();
  TSheet sheet;
  QXmlStreamReader x(ZipEntry(file, "xl/worksheets/sheet1.xml"));
  QString ref, type;
  while (!x.atEnd()) {
    x.readNext();
    if (!x.isStartElement())
      continue;
    if (x.name() == u"c") {
      ref = x.attributes().value(QLatin1String("r")).toString();
      type = x.attributes().value(QLatin1String("t")).toString();
    } else if (x.name() == u"v") {
      const QString v = x.readElementText();
      sheet[ref] = type == u"s" ? TCell{shared.value(v.toInt()), false} : TCell{v, type.isEmpty() || type == u"n"};
    } else if (x.name() == u"t") {
      sheet[ref] = TCell{x.readElementText(), false};
    }
  }
  return sheet;
}

// "A1:text|B1:#12.5|..." in row order, numbers marked with "#".
inline QString RowText(const TSheet &sheet, int row)
{
  QStringList parts;
  for (auto it = sheet.begin(); it != sheet.end(); ++it) {
    QString col = it.key();
    col.remove(QRegularExpression(QStringLiteral("[0-9]+$")));
    if (it.key().mid(col.size()).toInt() == row)
      parts << (it->Number ? u'#' + it->Text : it->Text);
  }
  return parts.join(u'|');
}
}  // namespace SheetTest
