/*
 * Converts between stored colours and their HTML text, which have red and blue at opposite ends.
 */
#include "Colors.h"

#include <QRegularExpression>

QString ColorToHtml(TColor color)
{
  return QString::asprintf("#%.2x%.2x%.2x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor HtmlToColor(const QString &input)
{
  const QString text = input.trimmed();
  if (text.startsWith(u'#')) {
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!hex.match(text).hasMatch())
      return 0;
    const uint rgb = text.mid(1).toUInt(nullptr, 16);
    // Red and blue change places and green stays: "#FF8000" is read as 0xFF8000 and gives
    // 0x000080FF.
    return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
  }
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);
  return ok ? TColor(n) : 0;
}
