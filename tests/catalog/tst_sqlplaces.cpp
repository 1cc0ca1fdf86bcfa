// Statements live in the model and the database layer, where the statement catalogue lists
// them: a window asks a model function and never runs SQL itself. This test reads the
// sources of the window folders (named at configure time) and fails on a statement or a
// direct query found there.
#include "KvTest.h"
#include "SqlPlaces.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

namespace {

// Files of the window folders allowed to run a statement, and why.
struct TExemption {
  // Path relative to the source root, with forward slashes. FolderFindings compares it whole and
  // case-sensitively with the name it builds, so a moved file loses its exemption.
  const char *File;
  const char *Why;
};
constexpr TExemption Exemptions[] = {
    {"controls/GridModel.cpp", "the grid model reads the statement a window hands it from the model, a window "
                               "of rows at a time, and wraps it in an ORDER BY of one of its own columns"},
};

// Splits a semicolon-separated list, the form CMake gives its lists. Empty parts are dropped:
// "a;;b" gives two folders and an empty text gives none.
QStringList FolderList(const char *list) { return QString::fromUtf8(list).split(u';', Qt::SkipEmptyParts); }

// A source split into its code (comments and literals blanked) and its string literals,
// adjacent literals joined as the compiler joins them, each with its line.
struct TSource {
  QString Code;
  QList<std::pair<int, QString>> Literals;
};

TSource Split(const QString &text)
{
  TSource out;
  out.Code.reserve(text.size());
  int line = 1;
  // Only addLiteral sets this, after an append, so Literals.last() exists whenever it is true.
  // Comments are skipped without clearing it, so a comment between two pieces does not split a
  // statement.
  bool joining = false;  // the last token was a literal: the next one continues it
  // A continued literal keeps the line of its first piece. The blank put into Code for each piece
  // keeps the tokens on both sides of it apart.
  const auto addLiteral = [&](const QString &literal) {
    if (joining)
      out.Literals.last().second += literal;
    else
      out.Literals.append({line, literal});
    joining = true;
    out.Code += u' ';
  };
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
    if (c == u'\n')
      ++line;
    if (c == u'/' && next == u'/') {
      while (i < text.size() && text[i] != u'\n')
        ++i;
      // Steps back so that the loop's own increment lands on the line break, which is then counted
      // and copied like any other.
      --i;
      continue;
    }
    if (c == u'/' && next == u'*') {
      for (i += 2; i + 1 < text.size() && !(text[i] == u'*' && text[i + 1] == u'/'); ++i)
        if (text[i] == u'\n')
          ++line;
      ++i;
      continue;
    }
    if (c == u'"' && i > 0 && text[i - 1] == u'R') {  // a raw literal: R"delimiter( ... )delimiter"
      const int open = int(text.indexOf(u'(', i));
      // Only a bracket followed by the same delimiter and a quote ends a raw literal. For R"x(a
      // "quoted" (text))x" the delimiter is x and the end is )x", so the inner quotes and the
      // bracket after text stay in the literal.
      const QString close = u')' + text.mid(i + 1, open - i - 1) + u'"';
      // Without an opening bracket or a matching end, stop becomes the end of the text and the
      // literal is empty, so the scan still finishes.
      const int end = open < 0 ? -1 : int(text.indexOf(close, open));
      const int stop = end < 0 ? int(text.size()) : end + int(close.size());
      const QString literal = open < 0 ? QString() : text.mid(open + 1, qMax(0, end - open - 1));
      addLiteral(literal);
      // Counted after addLiteral, so the literal is reported at the line where it starts and the
      // code after it at its own line.
      line += int(text.mid(i, stop - i).count(u'\n'));
      i = stop - 1;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      QString literal;
      for (++i; i < text.size() && text[i] != c; ++i) {
        // A backslash hands the next character over as plain text, so an escaped quote does not
        // end the literal.
        if (text[i] == u'\\' && i + 1 < text.size())
          literal += text[++i];
        else
          literal += text[i];
      }
      if (c == u'"')
        addLiteral(literal);
      else
        out.Code += u' ';
      continue;
    }
    // Whitespace and a macro's line continuations keep adjacent literals joined.
    if (!c.isSpace() && c != u'\\')
      joining = false;
    out.Code += c;
  }
  return out;
}

// What a piece of source holds of SQL: each finding with its line.
QStringList Findings(const QString &text)
{
  // Tried on literals only, ignoring case, and compiled once at the first call. All patterns but
  // the last must match at the start of the literal, which lets a caption such as "Select a file"
  // through. The last one matches anywhere and catches pieces of a statement by the tb or hb
  // prefix of a table name, as in " from TBStatement where ".
  static const QList<QRegularExpression> statement = [] {
    QList<QRegularExpression> list;
    for (const char *p : {R"(^\s*select\b[\s\S]*\bfrom\b)", R"(^\s*(insert|replace)\s+into\b)",
                          R"(^\s*update\s+\w+\s+set\b)", R"(^\s*delete\s+from\b)",
                          R"(^\s*(create|drop)\s+(temp\s+|temporary\s+|unique\s+)?(table|index|view|trigger)\b)",
                          R"(^\s*alter\s+table\b)", R"(^\s*pragma\s+\w+)", R"(^\s*(attach|detach|vacuum)\b)",
                          R"(^\s*with\s+\w+[\s\S]*\bas\s*\()", R"(\b(from|join|into|update)\s+(tb|hb)\w+)"})
      list << QRegularExpression(QString::fromLatin1(p), QRegularExpression::CaseInsensitiveOption);
    return list;
  }();
  // Tried on the code with comments and literals blanked, so a function name inside them does not
  // count. GetValue counts only when its first argument starts like a statement text, which leaves
  // a cell's own GetValue() alone. TRowCursor counts where one is constructed, not where a pointer
  // to one is held.
  static const QList<std::pair<QRegularExpression, QString>> query = [] {
    QList<std::pair<QRegularExpression, QString>> list;
    for (const auto &[p, what] :
         {std::pair{R"(\bSQL_STATEMENT(_FOR)?\s*\()", "a catalogued statement"},
          std::pair{R"(\b(OpenSQL|ExecSQL|HasRows|ForEachRow|ExecScript)\s*\()", "a query"},
          std::pair{R"(\bGetValue\s*\(\s*(QString|QStringLiteral|QLatin1String|Sql)\b)", "a query"},
          std::pair{R"(\bTRowCursor\s+\w+\s*[({]|\bnew\s+TRowCursor\b|\bmake_unique\s*<\s*TRowCursor\s*>)", "a cursor"},
          std::pair{R"(\bsqlite3_\w+\s*\()", "a call of SQLite"}})
      list << std::pair{QRegularExpression(QString::fromLatin1(p)), QString::fromLatin1(what)};
    return list;
  }();
  QStringList found;
  const TSource source = Split(text);
  for (const auto &[line, literal] : source.Literals)
    for (const QRegularExpression &re : statement)
      if (re.match(literal).hasMatch()) {
        found << QStringLiteral("%1: a statement \"%2\"").arg(line).arg(literal.simplified().left(60));
        // One finding per literal, however many patterns fit: "select ID, Name from TBTransType"
        // fits both the first and the last.
        break;
      }
  for (const auto &[re, what] : query)
    for (auto m = re.globalMatch(source.Code); m.hasNext();) {
      const QRegularExpressionMatch hit = m.next();
      found << QStringLiteral("%1: %2 (%3)")
                   .arg(source.Code.left(hit.capturedStart()).count(u'\n') + 1)
                   .arg(what, hit.captured());
    }
  return found;
}

// The findings of every source of a folder, "folder/file:line: what".
QStringList FolderFindings(const QString &root, const QString &folder, QStringList *exempted)
{
  QStringList found;
  QDirIterator it(root + u'/' + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // Relative to the root and not to the folder, to have the same form as the entries of
    // Exemptions.
    const QString name = QDir(root).relativeFilePath(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      // A file that cannot be opened is itself a finding; skipping it would let the test pass
      // without having looked at it.
      found << name + QStringLiteral(": cannot be read");
      continue;
    }
    // Exempt files are scanned too. Their hits are not reported, but a file with hits is noted in
    // exempted, which is how the caller notices an exemption that has become needless.
    const QStringList hits = Findings(QString::fromUtf8(file.readAll()));
    const bool exempt = std::any_of(std::begin(Exemptions), std::end(Exemptions),
                                    [&](const TExemption &e) { return name == QLatin1String(e.File); });
    if (exempt) {
      if (!hits.isEmpty() && exempted)
        *exempted << name;
      continue;
    }
    for (const QString &hit : hits)
      found << name + u':' + hit;
  }
  return found;
}

}  // namespace

// findings runs once for each row of findings_data, which Qt Test pairs with it by name, and
// checks the scanner on small samples. The other two slots then read the real source tree.
class TestSqlPlaces : public QObject {
  Q_OBJECT
private slots:
  void findings_data();
  void findings();
  void windowFoldersHoldNoSql();
  void everyFolderIsClassified();
};

void TestSqlPlaces::findings_data()
{
  // QFETCH in findings looks the columns up by these names and types, so both places change
  // together.
  QTest::addColumn<QString>("source");
  QTest::addColumn<int>("found");
  QTest::newRow("catalogued") << "  SQL_STATEMENT(SQL_X, \"select 1\");" << 1;
  // Two findings: the literal is a select with a from, and OpenSQL is a query call.
  QTest::newRow("inline query") << "TKvQuery q;\nif (q.OpenSQL(QStringLiteral(\"select ID, Name from TBTransType\")))"
                                << 2;
  // No single piece here is a statement: the select and its from stand in different literals. Only
  // the joined text matches.
  QTest::newRow("split over lines") << "#define ROWS \\\n  \"select a.ID, \" \\\n  \"b.Name from \" \\\n  \"X as a\""
                                    << 1;
  QTest::newRow("a fragment") << "QStringLiteral(\"%1 as G\").arg(x) + \" from TBStatement where \"" << 1;
  QTest::newRow("cursor") << "TRowCursor rows(CurrentConnection(), sql, {id});" << 1;
  QTest::newRow("made cursor") << "auto c = std::make_unique<TRowCursor>(connect, sql);" << 1;
  QTest::newRow("value of a query") << "q.GetValue(QString::fromLatin1(SQL_Name), QStringLiteral(\"Name\"), {id})" << 1;
  QTest::newRow("write") << "q.ExecSQL(Sql(SQL_Delete), {id});" << 1;
  QTest::newRow("update") << "\"update TBStdAcct set HideFlag=0\"" << 1;
  QTest::newRow("pragma") << "\"PRAGMA integrity_check\"" << 1;
  // What a window may do: read a model's result, name a model's statement, say words.
  QTest::newRow("model's result") << "for (TBaseQuery &q = list.Query(); !q.Eof(); q.Next())" << 0;
  QTest::newRow("model's statement") << "Grid->Open(TDicList::SQL_BondTable, {id});" << 0;
  // The name is followed by > and not by a variable with arguments, so holding a cursor made by
  // the model is no finding.
  QTest::newRow("model's cursor") << "const std::unique_ptr<TRowCursor> cursor = TTranslList::OpenSteps(k, a, 0, b, e);"
                                  << 0;
  QTest::newRow("comment") << "// select the row from TBStdAcct\n/* delete from TBStdAcct */ int x;" << 0;
  QTest::newRow("captions") << "QStringLiteral(\"选择账户\"); QStringLiteral(\"update.ini\"); \"Select a file\"" << 0;
  QTest::newRow("a value's own GetValue") << "edValue->SetValue(encash->GetValue().ToDouble());" << 0;
  // The one finding is ExecSQL after the literal. If the inner quotes ended the literal, the rest
  // of the line would be split wrongly.
  QTest::newRow("raw literal") << "QStringLiteral(R\"x(a \"quoted\" (text))x\"); q.ExecSQL(y);" << 1;
  QTest::newRow("escaped quote") << "QStringLiteral(\"say \\\"select\\\" from\"); q.OpenSQL(x);" << 1;
}

void TestSqlPlaces::findings()
{
  QFETCH(QString, source);
  QFETCH(int, found);
  const QStringList hits = Findings(source);
  QVERIFY2(hits.size() == found, qPrintable(hits.join(u'\n')));
}

void TestSqlPlaces::windowFoldersHoldNoSql()
{
  const QString root = QString::fromUtf8(KV_SOURCE_DIR);
  const QStringList folders = FolderList(KV_WINDOW_FOLDERS);
  // With an empty list the loop below would check nothing and the test would pass.
  QVERIFY(!folders.isEmpty());
  QStringList found, exempted;
  for (const QString &folder : folders) {
    // A misspelt or removed folder would yield no files, and so no findings, without this check.
    QVERIFY2(QDir(root + u'/' + folder).exists(), qPrintable(folder + QStringLiteral(" is no folder of the tree")));
    found << FolderFindings(root, folder, &exempted);
  }
  // Printed first, because a failing QVERIFY2 returns from the function at once.
  for (const QString &hit : found)
    qWarning("%s", qPrintable(hit));
  QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 places of SQL in the window folders (listed above): it "
                                                      "belongs to the model")
                                           .arg(found.size())));
  // An exemption that is no longer needed goes.
  for (const TExemption &e : Exemptions)
    QVERIFY2(exempted.contains(QLatin1String(e.File)), e.File);
}

// A new folder of the program says which side it is on.
void TestSqlPlaces::everyFolderIsClassified()
{
  const QString root = QString::fromUtf8(KV_SOURCE_DIR);
  const QStringList known = FolderList(KV_WINDOW_FOLDERS) + FolderList(KV_MODEL_FOLDERS) + FolderList(KV_OTHER_FOLDERS);
  // Looks at direct subfolders only, and those without a CMakeLists.txt are passed over, so a
  // folder of plain data needs no entry in a list.
  for (const QString &folder : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (!QFileInfo::exists(root + u'/' + folder + QStringLiteral("/CMakeLists.txt")))
      continue;
    QVERIFY2(known.contains(folder), qPrintable(folder + QStringLiteral(" is in none of the folder lists of "
                                                                        "the top-level CMakeLists.txt")));
  }
}

KV_TEST_MAIN(TestSqlPlaces)
#include "tst_sqlplaces.moc"
