/*
 * Turns the open book's accounts into the HTML table rows of the account page and fills them into
 * the page text. LoadAccountRows sorts the accounts so that each group's rows adjoin, and
 * AccountRows relies on that to write one heading per group. A heading carries a link made by
 * GroupLink, and GroupOfLink reads the group back from it after a click. No state is kept here:
 * the caller passes the order and the toggled groups for each writing.
 */
#include "NavPanePages.h"

#include "DicList.h"
#include "Gbk.h"

#include <QRegularExpression>
#include <algorithm>

namespace NavPages {
namespace {
const QString TopAttr = QStringLiteral("valign=\"top\"");
const QString HideAttr = QStringLiteral("style=\"display:none\"");
const QString JournalName = QStringLiteral("<font color=\"#996600\">收支流水账</font>");
constexpr int MaxNameBytes = 14;
constexpr int MaxGroupBytes = 16;
const QString GroupLinkPrefix = QStringLiteral("#Group");

QString AcctRow(const QString &attrs, const QString &link, const QString &title, const QString &shown)
{
  // The four texts go into one arg call, which fills in a single pass, so an account name
  // containing "%1" stays as it is. Chained calls would replace it.
  return QStringLiteral("<tr %1><td width=\"17\" align=\"center\"><img vspace=2 src=\"Images/jiant.gif\" width=\"6\" "
                        "height=\"7\"></td> <td width=\"133\" height=20> <a href=\"%2\" %3>%4</a></td></tr>")
    .arg(attrs, link, title, shown);
}

// The group's line: picture and name both toggle the group (the page is generated again).
QString GroupRow(const QString &attrs, int group, const QString &picture, const QString &shown)
{
  const QString link = GroupLink(group);
  return QStringLiteral("<tr %1><td width=\"17\" align=\"center\"><a href=\"%2\"><img id=\"GroupImg%3\" "
                        "src=\"Images/%4\"></a></td> <td width=\"133\"><strong><a href=\"%2\" "
                        "style=\"TEXT-DECORATION:none\">%5</a></strong></td></tr>")
    .arg(attrs, link, QString::number(group), picture, shown);
}

QString TitleAttr(const QString &name)
{
  if (Gbk::ByteLength(name) <= MaxNameBytes)
    return QString();
  // The whole name becomes a tooltip only when the row shows it cut.
  return QStringLiteral("title=\"%1\"").arg(name.toHtmlEscaped());
}

QString ShownGroupName(const QString &name)
{
  if (Gbk::ByteLength(name) <= MaxGroupBytes)
    return name.toHtmlEscaped();
  return (MBCopy(name, 1, MaxGroupBytes) + QStringLiteral("...")).toHtmlEscaped();
}
} // namespace

QString FillPlaceholders(const QString &text, const QList<QPair<QString, QString>> &values)
{
  if (values.isEmpty())
    return text;
  QStringList names;
  for (const auto &v : values)
    names << QRegularExpression::escape(v.first);
  // Alternatives are tried in list order, so when one name begins with another, the longer must
  // come first in values.
  const QRegularExpression any(names.join(u'|'), QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype from = 0;
  for (auto it = any.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(from, m.capturedStart() - from);
    for (const auto &v : values)
      if (m.captured().compare(v.first, Qt::CaseInsensitive) == 0) {
        out += v.second;
        break;
      }
    from = m.capturedEnd();
  }
  out += QStringView(text).mid(from);
  return out;
}

QString ShownName(const QString &name)
{
  if (Gbk::ByteLength(name) <= MaxNameBytes)
    return name.toHtmlEscaped();
  // The cut comes before the escaping, so the limit counts the name's own bytes and no HTML entity
  // is split.
  return (MBCopy(name, 1, MaxNameBytes) + QStringLiteral("...")).toHtmlEscaped();
}

QString GroupLink(int groupID)
{
  return GroupLinkPrefix + QString::number(groupID);
}

int GroupOfLink(const QString &href)
{
  if (!href.startsWith(GroupLinkPrefix))
    return 0;
  bool ok = false;
  // "#Group12" gives 12; "#Groupx" fails to parse and gives 0.
  const int id = href.mid(GroupLinkPrefix.size()).toInt(&ok);
  return ok ? id : 0;
}

QString AccountRows(const QList<TAcctRow> &rows, int orderWay, const QSet<int> &toggled)
{
  QString out = AcctRow(TopAttr, QStringLiteral("$Acct|0"), QString(), JournalName);
  int previous = 0;
  for (const TAcctRow &row : rows) {
    const QString link = QStringLiteral("$Acct|%1").arg(row.ID);
    if (row.GroupID < 1) {
      out += AcctRow(TopAttr, link, TitleAttr(row.Name), ShownName(row.Name));
      continue;
    }
    // A toggle inverts the starting state: in order 1 a group starts closed (false), and being in
    // toggled makes it true, open.
    const bool expanded = ExpandedAtStart(orderWay) != toggled.contains(row.GroupID);
    if (row.GroupID != previous) {
      out += GroupRow(TopAttr, row.GroupID,
                      expanded ? QStringLiteral("menu_corner_minus.gif") : QStringLiteral("menu_corner_plus.gif"),
                      ShownGroupName(row.GroupName));
      previous = row.GroupID;
    }
    const QString attrs =
      TopAttr + (expanded ? QString() : u' ' + HideAttr) + QStringLiteral("  id=\"Group%1\" ").arg(row.GroupID);
    out += AcctRow(attrs, link, TitleAttr(row.Name), QStringLiteral("&nbsp;&nbsp;") + ShownName(row.Name));
  }
  return out;
}

QList<TAcctRow> LoadAccountRows(int orderWay)
{
  QList<TAcctRow> rows = TDicList::GroupedAccts(orderWay == 1);
  // Accounts with a group below 1 sort ahead of groups from 1 up, and equal names keep the order
  // of the query.
  std::stable_sort(rows.begin(), rows.end(), [](const TAcctRow &a, const TAcctRow &b) {
    if (a.GroupID != b.GroupID)
      return a.GroupID < b.GroupID;
    return Gbk::Less(a.Name, b.Name);
  });
  return rows;
}
} // namespace NavPages
