/*
 * Turns amounts per category into finished report rows. WithParentLines sorts the lines and
 * inserts the parent lines that are missing; WriteCategoryPage then walks them in nested runs of
 * person, kind and parent, writing headings and details as it goes and a sum row where a run
 * closes. It finds runs only among neighbours, so it needs the order and the parent lines that
 * WithParentLines makes. Names are looked up in the dictionary tables and come out empty when
 * there are none.
 */
#include "CategoryPage.h"

#include "BusinessUT.h"
#include "DicTableUT.h"
#include "IncExpItems.h"

#include <algorithm>
#include <tuple>

namespace {
constexpr double CategoryPageWidth = 523;  // points between the margins of an A4 page

QString CategoryNameOf(int id)
{
  TDicTableList *dics = DicTableList();
  return dics ? dics->CategoryTable().NameOf(id) : QString();
}

// Page order: person, kind, parent, the parent's own line first, then the category.
auto OrderOf(const TCategoryKey &k)
{
  // IsChild() is false on the parent's own line and false sorts before true, so that line leads
  // whatever its CategoryID.
  return std::make_tuple(k.PersonID, k.CType, k.FatherID, k.IsChild(), k.CategoryID);
}
}  // namespace

QString PersonNameOrNone(int personID)
{
  TDicTableList *dics = DicTableList();
  const QString name = personID > 0 && dics ? dics->PersonTable().NameOf(personID) : QString();
  return name.trimmed().isEmpty() ? QStringLiteral("无") : name;
}

QVector<TCategoryPageLine> WithParentLines(QVector<TCategoryPageLine> lines)
{
  std::stable_sort(lines.begin(), lines.end(), [](const TCategoryPageLine &a, const TCategoryPageLine &b) {
    return OrderOf(a.Id) < OrderOf(b.Id);
  });
  QVector<TCategoryPageLine> out;
  for (const TCategoryPageLine &line : lines) {
    // The last line written has the same person, kind and parent either because it is the parent
    // or because it is an earlier child, whose parent was then already added. Children 12 and 13
    // of parent 10 thus give 10, 12, 13, with 10 added once.
    const bool parentShown = !out.isEmpty() && out.last().Id.PersonID == line.Id.PersonID
                             && out.last().Id.CType == line.Id.CType && out.last().Id.FatherID == line.Id.FatherID;
    if (line.Id.IsChild() && !parentShown) {
      TCategoryKey parent = line.Id;
      parent.CategoryID = parent.FatherID;
      // As many zeros as the child has values, so the added line can be summed and printed like
      // the others without changing a total.
      out << TCategoryPageLine{parent, CategoryNameOf(parent.FatherID), QVector<Money>(line.Values.size())};
    }
    out << line;
  }
  return out;
}

void WriteCategoryPage(TBandReport &report, const QVector<TCategoryPageLine> &lines,
                       const TCategoryPageLayout &layout, const QStringList &unrated)
{
  const int first = layout.ByPerson ? 1 : 0;  // the category column
  const int values = int(layout.ValueHeads.size());
  report.Columns.clear();
  if (layout.ByPerson)
    report.Columns << TBandColumn{QStringLiteral("收支人"), 80};
  report.Columns << TBandColumn{QStringLiteral("收支项目"), 150};
  for (const QString &head : layout.ValueHeads)
    report.Columns << TBandColumn{head, layout.Difference ? 130.0 : 100.0, true};  // a period's head is long
  if (layout.Difference)
    report.Columns << TBandColumn{QStringLiteral("差额"), 100, true};
  double used = 0;
  for (const TBandColumn &c : report.Columns)
    used += c.Width;
  // The category column takes up the difference to the page width, which may be negative: with
  // persons, two value columns and a difference, 80 + 150 + 260 + 100 = 590, so it shrinks from
  // 150 to 83.
  report.Columns[first].Width += CategoryPageWidth - used;
  report.GrandTotal = false;

  // Appends one row and its look together, since Looks is matched to Rows by position. Null
  // amounts leave the value cells empty, as headings need; otherwise there must be a value for
  // each head, and at least two when Difference is set.
  const auto put = [&](const QString &person, const QString &text, const QString &tag, const QVector<Money> *amounts) {
    TBandRow row(report.Columns.size());
    if (layout.ByPerson)
      row[0] = person;
    row[first] = text;
    // These pages print every amount as "#,##0.00", a zero too.
    const auto amount = [](Money m) {
      // CellText would show a zero amount as "0"; a text in an amount column is printed as it
      // stands.
      return m.IsZero() ? QVariant(QStringLiteral("0.00")) : TBandReport::AmountValue(m);
    };
    if (amounts) {
      for (int v = 0; v < values; ++v)
        row[first + 1 + v] = amount((*amounts)[v]);
      if (layout.Difference)
        row[first + 1 + values] = amount((*amounts)[0] - (*amounts)[1]);
    }
    report.Rows << row;
    report.Looks << TBandRowLook{tag, 0, false};
  };
  const auto sums = [&](int from, int to) {
    QVector<Money> out(values);
    for (int i = from; i < to; ++i)
      for (int v = 0; v < values; ++v)
        out[v] += lines[i].Values.value(v);
    return out;
  };
  // Expects i < to and returns at least i + 1, so the loops below always advance.
  const auto runEnd = [&](int i, int to, auto same) {
    int j = i + 1;
    while (j < to && same(lines[i].Id, lines[j].Id))
      ++j;
    return j;
  };
  const QString detail = QStringLiteral("4"), sum = QStringLiteral("5");
  const int n = int(lines.size());
  for (int p = 0; p < n;) {
    const int personEnd =
        layout.ByPerson ? runEnd(p, n, [](const TCategoryKey &a, const TCategoryKey &b) { return a.PersonID == b.PersonID; }) : n;
    const QString person = layout.ByPerson ? PersonNameOrNone(lines[p].Id.PersonID) : QString();
    if (layout.ByPerson)
      put(person, QString(), sum, nullptr);
    for (int k = p; k < personEnd;) {
      const int kindEnd = runEnd(k, personEnd, [](const TCategoryKey &a, const TCategoryKey &b) { return a.CType == b.CType; });
      put(QString(), TIncExpItems::KindName(lines[k].Id.CType), sum, nullptr);
      for (int f = k; f < kindEnd;) {
        const int fatherEnd =
            runEnd(f, kindEnd, [](const TCategoryKey &a, const TCategoryKey &b) { return a.FatherID == b.FatherID; });
        bool children = false;
        for (int i = f; i < fatherEnd; ++i) {
          put(QString(), QStringLiteral("    ") + lines[i].Name, detail, &lines[i].Values);
          children = children || lines[i].Id.IsChild();
        }
        // A parent without children gets no sum row, which would only repeat its line. The sum
        // includes the parent's own amounts: 5 on the parent with children of 30 and 20 gives 55.
        if (children) {
          const QVector<Money> group = sums(f, fatherEnd);
          put(QString(), QStringLiteral("    ") + lines[f].Name.trimmed() + QStringLiteral("合计"), sum, &group);
        }
        f = fatherEnd;
      }
      // Summed from the lines, not from rows already written, so the parents' sums are not counted
      // twice.
      const QVector<Money> kindSums = sums(k, kindEnd);
      put(QString(), QStringLiteral("小计"), sum, &kindSums);
      k = kindEnd;
    }
    if (layout.ByPerson) {
      const QVector<Money> personSums = sums(p, personEnd);
      put(QString(), QStringLiteral("合计"), sum, &personSums);
    }
    p = personEnd;
  }
  if (n > 0) {
    const QVector<Money> all = sums(0, n);
    put(QString(), QStringLiteral("总计"), QStringLiteral("6"), &all);
  }
  // Outside the test for lines, so the note appears even when every amount was left out and there
  // is no total.
  if (!unrated.isEmpty())
    put(QString(), QStringLiteral("注：%1没有汇率，其金额未计入").arg(unrated.join(u'、')), detail, nullptr);
}
