/*
 * Turns a filter text such as "Name LIKE 'A*' AND Amount > 10" into a tree of conditions that
 * tests rows, and a sort text into a list of keys. Lexer cuts the text into tokens; Parser, one
 * token ahead, descends through Expr, Term and Factor and builds Junction, Negation and Cond
 * nodes, each owning its children. A Cond fetches its field by column index through the caller's
 * function and compares it by CompareSqlValues. The tree keeps neither the text nor the column
 * names, so it outlives the parser.
 */
#include "QueryFilter.h"

#include <QRegularExpression>

// Nulls equal each other and sort before any value. Two numbers compare as numbers, a number and a
// numeric text too, and the rest as text without regard to case.
int CompareSqlValues(const QVariant &a, const QVariant &b)
{
  const bool an = a.isNull(), bn = b.isNull();
  if (an || bn)
    return an == bn ? 0 : (an ? -1 : 1);
  const auto numeric = [](const QVariant &v) {
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double || t == QMetaType::Bool ||
           t == QMetaType::ULongLong || t == QMetaType::UInt;
  };
  if (numeric(a) && numeric(b)) {
    // Whole numbers stay out of double, which cannot tell 9007199254740993 from 9007199254740992.
    if (a.typeId() != QMetaType::Double && b.typeId() != QMetaType::Double) {
      const qlonglong x = a.toLongLong(), y = b.toLongLong();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (numeric(a) != numeric(b)) {
    // A number against a text: compare as numbers when the text is one.
    bool ok = false;
    const double t = (numeric(a) ? b : a).toString().toDouble(&ok);
    if (ok) {
      const double n = (numeric(a) ? a : b).toDouble();
      const int c = n < t ? -1 : (n > t ? 1 : 0);
      // c compares the number with the text, so it is turned round when the text is a: for a =
      // "10" and b = 9, c is -1 and the answer is 1.
      return numeric(a) ? c : -c;
    }
  }
  return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

namespace {

enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

struct Token {
  enum Kind { End, Ident, Str, Date, Num, LParen, RParen, Oper } kind = End;
  QString text;
};

class Lexer {
public:
  explicit Lexer(const QString &s) : m_s(s) {}
  Token Next()
  {
    while (m_i < m_s.size() && m_s[m_i].isSpace()) ++m_i;
    Token t;
    if (m_i >= m_s.size()) return t;
    const QChar c = m_s[m_i];
    if (c == u'(') { ++m_i; t.kind = Token::LParen; return t; }
    if (c == u')') { ++m_i; t.kind = Token::RParen; return t; }
    if (c == u'\'') {
      ++m_i;
      t.kind = Token::Str;
      while (m_i < m_s.size()) {
        if (m_s[m_i] == u'\'') {
          // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
          if (m_i + 1 < m_s.size() && m_s[m_i + 1] == u'\'') { t.text += u'\''; m_i += 2; continue; }
          ++m_i;
          return t;
        }
        t.text += m_s[m_i++];
      }
      m_bad = true;
      return t;
    }
    if (c == u'#') {
      const int end = m_s.indexOf(u'#', m_i + 1);
      // The token keeps the kind End, so the parser stops here; the flag tells this from the real
      // end of the text.
      if (end < 0) { m_bad = true; return t; }
      t.kind = Token::Date;
      t.text = m_s.mid(m_i + 1, end - m_i - 1).trimmed();
      m_i = end + 1;
      return t;
    }
    if (c == u'[') {
      const int end = m_s.indexOf(u']', m_i + 1);
      if (end < 0) { m_bad = true; return t; }
      t.kind = Token::Ident;
      t.text = m_s.mid(m_i + 1, end - m_i - 1);
      m_i = end + 1;
      return t;
    }
    if (c == u'<' || c == u'>' || c == u'=') {
      t.kind = Token::Oper;
      t.text = c;
      ++m_i;
      // Takes the second character of <=, >= and <>. It also joins ==, which Factor then refuses
      // as an unknown operator.
      if (m_i < m_s.size() && (m_s[m_i] == u'=' || (c == u'<' && m_s[m_i] == u'>'))) t.text += m_s[m_i++];
      return t;
    }
    if (c.isDigit() || c == u'-' || c == u'+' || c == u'.') {
      t.kind = Token::Num;
      t.text += m_s[m_i++];
      while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == u'.')) t.text += m_s[m_i++];
      return t;
    }
    // Anything else is a word, keywords included. It ends at a space, a parenthesis or an operator
    // sign, so a field name containing one of these needs brackets.
    t.kind = Token::Ident;
    while (m_i < m_s.size() && !m_s[m_i].isSpace() && !QStringLiteral("()<>=").contains(m_s[m_i]))
      t.text += m_s[m_i++];
    return t;
  }
  bool Bad() const { return m_bad; }

private:
  QString m_s;
  int m_i = 0;
  bool m_bad = false;
};

class Cond : public TRowFilter {
public:
  Cond(int col, Op op, QVariant value) : m_col(col), m_op(op), m_value(std::move(value))
  {
    if (m_op == Op::Like) {
      // Escaping first lets characters such as ( or + match themselves. It turns * into \* and ?
      // into \?, which is why the replacements look for those forms: A* becomes A\* and then A.*,
      // and matches "abc".
      QString pattern = QRegularExpression::escape(m_value.toString());
      pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*")).replace(QStringLiteral("%"), QStringLiteral(".*"));
      pattern.replace(QStringLiteral("\\?"), QStringLiteral(".")).replace(QStringLiteral("_"), QStringLiteral("."));
      // Anchored, so the pattern must cover the whole value: A? matches "AB" but not "ABC".
      m_re = QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    }
  }
  bool Matches(const ValueOf &valueOf) const override
  {
    const QVariant v = valueOf(m_col);
    // A null constant comes from the word NULL: = NULL tests for null and <> NULL for not null,
    // while the other operators match nothing.
    if (m_value.isNull()) {
      if (m_op == Op::Eq) return v.isNull();
      if (m_op == Op::Ne) return !v.isNull();
      return false;
    }
    // A null field fails every comparison with a value, <> included.
    if (v.isNull()) return false;
    if (m_op == Op::Like) return m_re.match(v.toString()).hasMatch();
    const int c = CompareSqlValues(v, m_value);
    switch (m_op) {
    case Op::Eq: return c == 0;
    case Op::Ne: return c != 0;
    case Op::Lt: return c < 0;
    case Op::Gt: return c > 0;
    case Op::Le: return c <= 0;
    case Op::Ge: return c >= 0;
    default: return false;
    }
  }

private:
  int m_col;
  Op m_op;
  QVariant m_value;
  QRegularExpression m_re;
};

class Junction : public TRowFilter {
public:
  Junction(bool isAnd, std::unique_ptr<TRowFilter> a, std::unique_ptr<TRowFilter> b)
      : m_and(isAnd), m_a(std::move(a)), m_b(std::move(b)) {}
  bool Matches(const ValueOf &v) const override
  {
    return m_and ? (m_a->Matches(v) && m_b->Matches(v)) : (m_a->Matches(v) || m_b->Matches(v));
  }

private:
  bool m_and;
  std::unique_ptr<TRowFilter> m_a, m_b;
};

class Negation : public TRowFilter {
public:
  explicit Negation(std::unique_ptr<TRowFilter> a) : m_a(std::move(a)) {}
  // Plain two-valued logic: a comparison on a null field is false, so NOT a = 1 matches a row
  // whose a is null.
  bool Matches(const ValueOf &v) const override { return !m_a->Matches(v); }

private:
  std::unique_ptr<TRowFilter> m_a;
};

class Parser {
public:
  // Reads the first token, so that m_tok is the next one not yet used whenever a rule starts. The
  // columns are held by reference and must outlive the parser.
  Parser(const QString &text, const QStringList &columns) : m_lex(text), m_columns(columns) { Advance(); }

  std::unique_ptr<TRowFilter> ParseAll(QString *error)
  {
    auto f = Expr();
    if (f && m_tok.kind != Token::End) Error(QStringLiteral("unexpected text after the condition"));
    // An unclosed string still arrives as an ordinary Str token and parses as a value, so only
    // this check refuses it.
    if (m_lex.Bad()) Error(QStringLiteral("unterminated quote, date or bracket"));
    if (!m_error.isEmpty()) {
      if (error) *error = m_error;
      return nullptr;
    }
    return f;
  }

private:
  void Advance() { m_tok = m_lex.Next(); }
  bool IsWord(const char *w) const
  {
    return m_tok.kind == Token::Ident && m_tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
  }
  std::unique_ptr<TRowFilter> Error(const QString &e)
  {
    // The first error is kept, as later ones may only follow from it.
    if (m_error.isEmpty()) m_error = e;
    return nullptr;
  }
  // OR binds weakest, since each side is a whole Term: a = 1 OR b = 2 AND c = 3 groups as a = 1 OR
  // (b = 2 AND c = 3).
  std::unique_ptr<TRowFilter> Expr()
  {
    auto left = Term();
    while (left && IsWord("OR")) {
      Advance();
      auto right = Term();
      if (!right) return nullptr;
      left = std::make_unique<Junction>(false, std::move(left), std::move(right));
    }
    return left;
  }
  std::unique_ptr<TRowFilter> Term()
  {
    auto left = Factor();
    while (left && IsWord("AND")) {
      Advance();
      auto right = Factor();
      if (!right) return nullptr;
      left = std::make_unique<Junction>(true, std::move(left), std::move(right));
    }
    return left;
  }
  // NOT takes just the next factor, so NOT a = 1 AND b = 2 groups as (NOT a = 1) AND b = 2.
  std::unique_ptr<TRowFilter> Factor()
  {
    if (IsWord("NOT")) {
      Advance();
      auto inner = Factor();
      return inner ? std::make_unique<Negation>(std::move(inner)) : nullptr;
    }
    if (m_tok.kind == Token::LParen) {
      Advance();
      auto inner = Expr();
      if (!inner) return nullptr;
      if (m_tok.kind != Token::RParen) return Error(QStringLiteral("missing )"));
      Advance();
      return inner;
    }
    if (m_tok.kind != Token::Ident) return Error(QStringLiteral("a field name was expected"));
    // The position in m_columns goes into the Cond, so the function given to Matches must number
    // the columns in the same order.
    int col = -1;
    for (int i = 0; i < m_columns.size(); ++i)
      if (m_columns[i].compare(m_tok.text, Qt::CaseInsensitive) == 0) { col = i; break; }
    if (col < 0) return Error(QStringLiteral("unknown field %1").arg(m_tok.text));
    Advance();
    Op op;
    if (IsWord("LIKE")) op = Op::Like;
    else if (m_tok.kind != Token::Oper) return Error(QStringLiteral("an operator was expected"));
    else if (m_tok.text == u"=") op = Op::Eq;
    else if (m_tok.text == u"<>") op = Op::Ne;
    else if (m_tok.text == u"<") op = Op::Lt;
    else if (m_tok.text == u">") op = Op::Gt;
    else if (m_tok.text == u"<=") op = Op::Le;
    else if (m_tok.text == u">=") op = Op::Ge;
    else return Error(QStringLiteral("unknown operator %1").arg(m_tok.text));
    Advance();
    // Stays null for the word NULL, which Cond takes as a test for null.
    QVariant value;
    switch (m_tok.kind) {
    case Token::Str:
    case Token::Date:
      value = m_tok.text;
      break;
    case Token::Num: {
      bool ok = false;
      // Tried as a whole number first to keep all its digits; 1.5 fails here and becomes a double.
      const qlonglong n = m_tok.text.toLongLong(&ok);
      if (ok) value = n;
      else {
        const double d = m_tok.text.toDouble(&ok);
        if (!ok) return Error(QStringLiteral("bad number %1").arg(m_tok.text));
        value = d;
      }
      break;
    }
    case Token::Ident:
      if (!IsWord("NULL")) return Error(QStringLiteral("a value was expected"));
      break;
    default:
      return Error(QStringLiteral("a value was expected"));
    }
    Advance();
    return std::make_unique<Cond>(col, op, value);
  }

  Lexer m_lex;
  const QStringList &m_columns;
  Token m_tok;
  QString m_error;
};

} // namespace

std::unique_ptr<TRowFilter> TRowFilter::Parse(const QString &text, const QStringList &columns, QString *error)
{
  Parser p(text, columns);
  return p.ParseAll(error);
}

// The keys keep the order of the text: "a, b DESC" gives a ascending, then b descending. An
// unknown field gives an empty list, as an empty text does, so only the error text tells them
// apart.
QVector<TSortKey> ParseSort(const QString &text, const QStringList &columns, QString *error)
{
  QVector<TSortKey> keys;
  for (const QString &raw : text.split(u',', Qt::SkipEmptyParts)) {
    QString part = raw.trimmed();
    TSortKey key;
    // The leading space belongs to the suffix, so a field whose name merely ends in DESC keeps its
    // name.
    if (part.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
      key.descending = true;
      part.chop(5);
    } else if (part.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
      part.chop(4);
    }
    part = part.trimmed();
    if (part.startsWith(u'[') && part.endsWith(u']')) part = part.mid(1, part.size() - 2);
    key.col = -1;
    for (int i = 0; i < columns.size(); ++i)
      if (columns[i].compare(part, Qt::CaseInsensitive) == 0) { key.col = i; break; }
    if (key.col < 0) {
      if (error) *error = QStringLiteral("unknown field %1").arg(part);
      return {};
    }
    keys.append(key);
  }
  return keys;
}
