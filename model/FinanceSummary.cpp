/*
 * Reads the open book's accounts with their balances, sorts them by account kind into asset and
 * debt categories, and fills the home page template with the result. ReadAccounts yields the list
 * from which PropertyTotals, MissingValueNote and BuildHomeList work. BuildHomeList adds the
 * visible accounts to TEntry objects, turns these into a table of values keyed by placeholder
 * name, and hands that table to ReplacePlaceholders. The numbers from PageAssetCategory and
 * DebtRow tie the steps together: they choose the entry and, through it, the placeholder that
 * shows it.
 */
#include "FinanceSummary.h"

#include "AcctObjBalance.h"
#include "BusinessUT.h"
#include "DBAccess.h"
#include "SqlCatalog.h"
#include "Gbk.h"

#include <QHash>
#include <QRegularExpression>

namespace FinanceSummary {

namespace {
// The home page reads these as it fills at every showing: only the columns it shows,
// walked once (the account lists' statements read every column of every account into
// memory and sort the groups' accounts by name, which the page does not need).
struct Sql {
  // The parameter switches the filter on hidden accounts: with 1 the test ?1=1 holds for all rows,
  // with 0 only rows whose HideFlag is 0 pass.
  SQL_STATEMENT(CenterAccts,
                "select a.ID, a.Name, a.AcctType, a.CurrType, c.ChineseName, a.HideFlag "
                "from TBStdAcct as a, TBAcctType as b, TBCurrency as c "
                "where a.AcctType=b.ID and a.CurrType=c.TransObjID and (?1=1 or a.HideFlag=0) and a.WriteOff=0 "
                "order by a.AcctType, a.CurrType, a.Name collate GBK");
  // An account in more than one group counts in the last of them.
  SQL_STATEMENT(GroupsOfAccts,
                "select f.AcctID, f.GroupID, h.Name as GroupName from TBAcctRelation as f "
                "join TBStdAcct as a on a.ID=f.AcctID join TBAcctType as b on a.AcctType=b.ID "
                "join TBCurrency as c on a.CurrType=c.TransObjID left join TBAcctGroup as h on h.ID=f.GroupID "
                "where f.GroupID>0 and a.WriteOff=0 and a.HideFlag=0 and a.Finished=0 order by f.GroupID");
};
} // namespace

QList<TCenterAcct> ReadAccounts(bool includeHidden)
{
  QList<TCenterAcct> out;
  TAcctObjBalance *cache = AcctObjBalance();
  const int base = BookBaseCurrency();
  TRowCursor rows(CurrentConnection(), QString::fromLatin1(Sql::CenterAccts), {includeHidden});
  while (rows.Next()) {
    TCenterAcct a;
    a.ID = rows.Field(0).AsInteger();
    a.Name = rows.Field(1).AsString();
    a.Kind = rows.Field(2).AsInteger();
    a.Currency = rows.Field(3).AsInteger();
    a.CurrName = rows.Field(4).AsString();
    a.Hidden = rows.Field(5).AsInteger() != 0;
    // Without a balance cache the account is still listed, with both amounts 0 and ValueMissing
    // false.
    if (cache) {
      int unpriced = 0;
      bool rated = true;
      a.Bala = cache->GetAcctBalance(a.ID, false, &unpriced);
      a.Converted = TAcctObjBalance::ConvertCurrency(a.Currency, base, a.Bala, &rated);
      // Two gaps count alike: a holding without a price (unpriced above 0) and a currency without
      // a rate into the base currency (rated set to false).
      a.ValueMissing = unpriced > 0 || !rated;
    }
    out << a;
  }
  // A read that breaks off gives an empty list rather than the rows read so far, so no total is
  // built from part of the accounts. A caller cannot tell this from a book without accounts.
  if (rows.Failed())
    return {};
  return out;
}

QMap<int, TAcctGroupOf> AccountGroups()
{
  QMap<int, TAcctGroupOf> out;
  TRowCursor rows(CurrentConnection(), QString::fromLatin1(Sql::GroupsOfAccts));
  // insert replaces an earlier entry for the same key, and the rows come in group order: an
  // account in groups 3 and 7 ends up with 7. Changing the statement's order would change the
  // group chosen.
  while (rows.Next())
    out.insert(rows.Field(0).AsInteger(), {rows.Field(1).AsInteger(), rows.Field(2).AsString()});
  if (rows.Failed())
    return {};
  return out;
}

int AssetRow(int kind)
{
  switch (kind) {
  case 1: return 0;
  case 2: case 3: case 5: return 1;
  case 8: case 9: case 10: case 12: return 2;
  case 7: case 11: return 3;
  case 6: return 4;
  case 13: return 5;
  default: return -1;
  }
}

QString AssetRowName(int row)
{
  static const QStringList names = {QStringLiteral("现金"), QStringLiteral("银行存款"), QStringLiteral("投资"),
                                    QStringLiteral("实物资产"), QStringLiteral("应收账款"), QStringLiteral("保险")};
  // The range check lets callers pass the -1 of AssetRow straight on; they get an empty name.
  return row >= 0 && row < names.size() ? names[row] : QString();
}

// The page splits asset row 3 in two, kind 7 in category 4 and kind 11 in 5, so the rows after it
// move up to 6 and 7. Rows 0 to 2 just become 1 to 3: kind 8 is in row 2 and so in category 3.
// Kind 4 has row -1 and gives 0, which BuildHomeList tests as false.
int PageAssetCategory(int kind)
{
  switch (kind) {
  case 7: return 4;
  case 11: return 5;
  case 6: return 6;
  case 13: return 7;
  default: {
    const int row = AssetRow(kind);
    return row >= 0 && row <= 2 ? row + 1 : 0;
  }
  }
}

// The tests run in order: kind 4 and kinds outside 1 to 13 have no row, kind 6 has row 0, and the
// remaining kinds, cash (1) among them, share row 1.
int DebtRow(int kind) { return kind == 4 || kind < 1 || kind > 13 ? -1 : (kind == 6 ? 0 : 1); }

QString DebtRowName(int row) { return row == 0 ? QStringLiteral("个人债务") : QStringLiteral("其它欠款"); }

// The sign is tested before the kind, so a kind 6 account below 0 is a debt and not a claim. Debts
// keep their minus sign, which lets Net simply add up: cash 300, a loan of 500 and a loan of -200
// give Assets 300, Claims 500, Debts -200 and Net 600. Hidden accounts count if the caller's list
// holds them.
TPropertyTotals PropertyTotals(const QList<TCenterAcct> &accts)
{
  TPropertyTotals t;
  for (const TCenterAcct &a : accts) {
    if (a.Converted < Money())
      t.Debts += a.Converted;
    else if (a.Kind == 6)
      t.Claims += a.Converted;
    else
      t.Assets += a.Converted;
  }
  return t;
}

QString FormatMoney(Money amount) { return amount.Format(2, true); }

QString MissingValueNote(const QList<TCenterAcct> &accts)
{
  QStringList names;
  // Hidden accounts are passed over because BuildHomeList leaves them out of its totals too.
  for (const TCenterAcct &a : accts)
    if (a.ValueMissing && !a.Hidden)
      names << a.Name;
  return ::MissingValueNote(names);
}

QString AmountText(const TCenterAcct &a) { return FormatMoney(a.Bala) + (a.ValueMissing ? QStringLiteral(" *") : QString()); }

QString ShortName(const QString &name)
{
  if (Gbk::ByteLength(name) <= 10)
    return name;
  QString head;
  int bytes = 0;
  // Stops before the character that would pass 10 bytes. A name of six Chinese characters takes 12
  // bytes in GBK, so five of them are kept.
  for (const QChar c : name) {  // whole characters only (names hold no surrogate pairs that matter here)
    const int n = Gbk::ByteLength(QString(c));
    if (bytes + n > 10)
      break;
    bytes += n;
    head += c;
  }
  return head + QStringLiteral("...");
}

namespace {
const QString RowFormat = QStringLiteral("<table width=100%><tr><td width=85%>%1</td><td>%2</td></tr></table>");
const QString NoAccount = QStringLiteral("点击左方图标按钮建账。");

// The full name goes into a tooltip only when ShortName has cut it. The id is filled in first,
// then title and name together in one arg call, so that a "%3" inside a name is not taken for a
// place marker.
QString AcctLink(const TCenterAcct &a)
{
  const QString shown = ShortName(a.Name);
  const QString title = shown == a.Name ? QString() : QStringLiteral("title=\"%1\"").arg(a.Name.toHtmlEscaped());
  return QStringLiteral("<a href=\"$Acct|%1\" %2 style=\"color:blue;TEXT-DECORATION:underline\">%3</a>")
      .arg(a.ID)
      .arg(title, shown.toHtmlEscaped());
}

// One category of the page while its accounts are added: Links holds the first four accounts, but
// Count, Total and Missing cover all that were added.
struct TEntry {
  QString Links;
  int Count = 0;
  Money Total;
  bool Missing = false;  // an account's value is not in Total
  void Add(const TCenterAcct &a)
  {
    ++Count;
    // Sums the converted amount, since the accounts of one category can be in different
    // currencies.
    Total += a.Converted;
    Missing = Missing || a.ValueMissing;
    // The limit of 4 must agree with the test in Row, which offers the link to further accounts
    // from the fifth on.
    if (Count <= 4)
      Links += (Links.isEmpty() ? QString() : QStringLiteral("&nbsp;&nbsp;&nbsp;")) + AcctLink(a);
  }
  QString Row() const
  {
    if (Count == 0)
      return RowFormat.arg(NoAccount, QString());
    // "更多账户..." only when the row does not show them all.
    return RowFormat.arg(Links, Count > 4 ? QStringLiteral("<a href=\"$TAccountManagerFm|0\" style=\"color:blue\">更多账户...</a>")
                                          : QString());
  }
};

// Replaces the placeholders in one pass (letter case ignored), so that no inserted text
// is read as a placeholder again; an unknown one stays as it is.
QString ReplacePlaceholders(const QString &text, const QHash<QString, QString> &values)
{
  // The digits are matched greedily: "$Acct12" is looked up as acct12, not as acct1 followed by a
  // 2, and stays in the page when there is no such key.
  static const QRegularExpression re(QStringLiteral("\\$(AcctTotal[0-9]+|Acct[0-9]+|DebtTotal[0-9]+|Debt[0-9]+|"
                                                    "Profit|TotalAsset|TotalDebt|MissingNote)"),
                                     QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype from = 0;
  for (auto it = re.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out += text.mid(from, m.capturedStart() - from);
    // The keys in values must be in lower case, because the name found is lowered before the
    // lookup.
    const QString key = m.captured(1).toLower();
    out += values.contains(key) ? values.value(key) : m.captured(0);
    from = m.capturedEnd();
  }
  return out + text.mid(from);
}
}

QString BuildHomeList(const QString &templ, const QList<TCenterAcct> &accts, const QString &baseName)
{
  // Indexed by page category 1 to 7, so slot 0 stays unused; debts is indexed by the row 0 or 1 of
  // DebtRow.
  TEntry assets[8];
  TEntry debts[2];
  bool cashDeficit = false;
  Money assetTotal, debtTotal;
  for (const TCenterAcct &a : accts) {
    if (a.Hidden)
      continue;
    // The sign of the balance in the account's own currency decides, so an account without a rate
    // still appears in its proper category. A balance of exactly 0 counts as an asset.
    if (a.Bala >= Money()) {
      // Category 0 keeps the account out of the rows and out of assetTotal alike, so the total
      // matches what the page lists.
      if (const int k = PageAssetCategory(a.Kind)) {
        assets[k].Add(a);
        assetTotal += a.Converted;
      }
    } else if (const int row = DebtRow(a.Kind); row >= 0) {
      debts[row].Add(a);
      debtTotal += a.Converted;
      cashDeficit = cashDeficit || a.Kind == 1;
    }
  }
  QHash<QString, QString> v;
  for (int k = 1; k <= 7; ++k) {
    v.insert(QStringLiteral("accttotal%1").arg(k), FormatMoney(assets[k].Total) + (assets[k].Missing ? QStringLiteral(" *") : QString()));
    QString row = assets[k].Row();
    // Explains an empty cash row only when no cash account is at or above 0 and at least one is
    // below; otherwise the row lists the cash accounts it has.
    if (k == 1 && assets[k].Count == 0 && cashDeficit)
      row = RowFormat.arg(QStringLiteral("由于现金出现赤字，账户已被转移到“其它欠款”。"), QString());
    v.insert(QStringLiteral("acct%1").arg(k), row);
  }
  for (int k = 1; k <= 2; ++k) {
    const Money t = debts[k - 1].Total;
    // Placeholders count from 1 and rows from 0: debts[0] fills debttotal1 and debt1.
    v.insert(QStringLiteral("debttotal%1").arg(k),
             t < Money() ? QStringLiteral("<font color=red>%1</font>").arg(FormatMoney(t)) : FormatMoney(t));
    v.insert(QStringLiteral("debt%1").arg(k), debts[k - 1].Row());
  }
  // debtTotal is 0 or negative, so adding it subtracts the debts: 1000 and -300 leave 700.
  const Money net = assetTotal + debtTotal;
  const QString netText = net < Money() ? QStringLiteral("<font color=red>%1</font>").arg(FormatMoney(net)) : FormatMoney(net);
  const QString base = baseName.toHtmlEscaped();
  v.insert(QStringLiteral("profit"), QStringLiteral("按%1合计:&nbsp;&nbsp;%2").arg(base, netText));
  // A row under the totals naming the accounts whose value is missing from them.
  const QString missing = MissingValueNote(accts);
  v.insert(QStringLiteral("missingnote"),
           missing.isEmpty() ? QString()
                             : QStringLiteral("<tr><td colspan=\"3\"><font color=red>%1</font></td></tr>").arg(missing.toHtmlEscaped()));
  v.insert(QStringLiteral("totalasset"), QStringLiteral("按%1合计:&nbsp;&nbsp;%2").arg(base, FormatMoney(assetTotal)));
  v.insert(QStringLiteral("totaldebt"),
           QStringLiteral("按%1合计:&nbsp;&nbsp;<font color=red>%2</font>").arg(base, FormatMoney(debtTotal)));
  const QString page = ReplacePlaceholders(templ, v);
  return page;
}
}
