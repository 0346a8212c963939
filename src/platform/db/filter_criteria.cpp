// Criteria parser (recursive descent: or over and over comparisons), matcher and SQL form.
#include "platform/db/filter_criteria.h"

#include "platform/db/field_value.h"
#include "platform/db/sql_text.h"
#include "platform/text/dates.h"
#include "platform/text/number_text.h"

namespace vemo {

// And and Or use left and right; Compare and Like use field, text and number, and only Compare
// uses op.
struct FilterCriteria::Node {
  enum class Kind { And, Or, Compare, Like };
  Kind kind = Kind::Compare;
  std::unique_ptr<Node> left, right;
  // An index into the fields given to parse, also used to index each row's values in matching.
  int field = -1;
  QString op;                    // = <> < > <= >=
  QString text;                  // literal as text (numbers through number_text)
  // Set whenever the literal text parses as a number, quoted literals such as '12' included.
  std::optional<double> number;  // literal as a number, when it reads as one
  // Only a bare number sets this; to_sql refuses such a literal against a Date column.
  bool number_literal = false;   // written as a bare number
};

namespace {

using Node = FilterCriteria::Node;

enum class Tok { End, LParen, RParen, Op, String, Number, Ident, And, Or, Like };

struct Token {
  Tok kind = Tok::End;
  QString text;
};

// Any character above 127 counts as a name character, so names in other scripts need no brackets.
bool is_ident_char(QChar c) { return c.isLetterOrNumber() || c == '_' || c.unicode() > 127; }

// Splits the criteria text; false with *error on an unclosed literal or a stray character.
bool tokenize(const QString& s, std::vector<Token>* out, QString* error) {
  int i = 0;
  const int n = int(s.size());
  while (i < n) {
    const QChar c = s[i];
    if (c.isSpace()) {
      ++i;
    } else if (c == '(' || c == ')') {
      out->push_back({c == '(' ? Tok::LParen : Tok::RParen, QString(c)});
      ++i;
    } else if (c == '\'') {
      QString value;
      ++i;
      bool closed = false;
      while (i < n) {
        if (s[i] == '\'') {
          // A doubled quote inside quotes stands for one quote: 'it''s' gives it's.
          if (i + 1 < n && s[i + 1] == '\'') {
            value += '\'';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        value += s[i++];
      }
      if (!closed) {
        *error = QStringLiteral("unclosed quoted value");
        return false;
      }
      out->push_back({Tok::String, value});
    } else if (c == '#') {
      const int end = s.indexOf('#', i + 1);
      // A #...# literal becomes a String token holding the ISO form, so it then compares like a
      // quoted date.
      const auto iso = end < 0 ? std::nullopt : iso_date_text(s.mid(i + 1, end - i - 1));
      if (!iso) {
        *error = QStringLiteral("bad # date literal");
        return false;
      }
      out->push_back({Tok::String, *iso});
      i = end + 1;
    } else if (c == '[') {
      // Everything up to the first "]", spaces and keywords included, becomes one name; a "]"
      // inside a name cannot be written.
      const int end = s.indexOf(']', i + 1);
      if (end < 0) {
        *error = QStringLiteral("unclosed [ name");
        return false;
      }
      out->push_back({Tok::Ident, s.mid(i + 1, end - i - 1)});
      i = end + 1;
    } else if (c == '<' || c == '>' || c == '=') {
      QString op(c);
      // The only two-character operators are <>, <= and >=; "=<" becomes two Op tokens and fails
      // in the parser.
      if (i + 1 < n &&
          ((c == '<' && (s[i + 1] == '>' || s[i + 1] == '=')) || (c == '>' && s[i + 1] == '='))) {
        op += s[i + 1];
      }
      out->push_back({Tok::Op, op});
      i += int(op.size());
    } else if (c.isDigit() || ((c == '-' || c == '+' || c == '.') && i + 1 < n &&
                               (s[i + 1].isDigit() || s[i + 1] == '.'))) {
      int j = i + 1;
      while (j < n && (s[j].isDigit() || s[j] == '.')) ++j;
      out->push_back({Tok::Number, s.mid(i, j - i)});
      i = j;
    } else if (is_ident_char(c)) {
      int j = i;
      while (j < n && is_ident_char(s[j])) ++j;
      const QString word = s.mid(i, j - i);
      const QString lower = word.toLower();
      // Keywords match in any case but keep their written text.
      Tok kind = Tok::Ident;
      if (lower == QLatin1String("and")) kind = Tok::And;
      if (lower == QLatin1String("or")) kind = Tok::Or;
      if (lower == QLatin1String("like")) kind = Tok::Like;
      out->push_back({kind, word});
      i = j;
    } else {
      *error = QStringLiteral("unexpected character ") + c;
      return false;
    }
  }
  // The closing End token is what peek() and take() rely on to stay inside the vector.
  out->push_back({Tok::End, QString()});
  return true;
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const std::vector<FieldInfo>& fields)
      : tokens_(tokens), fields_(fields) {}

  std::unique_ptr<Node> parse_all(QString* error) {
    std::unique_ptr<Node> root = parse_or();
    // Tokens left after a whole expression, such as a second ")", are an error.
    if (root && peek().kind != Tok::End) fail("unexpected " + peek().text);
    // A recorded error wins even when a node was built.
    if (!error_.isEmpty()) {
      *error = error_;
      return nullptr;
    }
    return root;
  }

 private:
  const Token& peek() const { return tokens_[pos_]; }
  // Once at End, take() keeps returning End instead of moving past it.
  const Token& take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  std::unique_ptr<Node> fail(const QString& why) {
    // Only the first failure reason is kept.
    if (error_.isEmpty()) error_ = why;
    return nullptr;
  }

  std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> left,
                             std::unique_ptr<Node> right) {
    auto node = std::make_unique<Node>();
    node->kind = kind;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
  }

  // AND binds tighter than OR: "a=1 or b=2 and c=3" parses as a=1 or (b=2 and c=3); both chains
  // group from the left.
  std::unique_ptr<Node> parse_or() {
    std::unique_ptr<Node> left = parse_and();
    while (left && peek().kind == Tok::Or) {
      take();
      std::unique_ptr<Node> right = parse_and();
      if (!right) return nullptr;
      left = join(Node::Kind::Or, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<Node> parse_and() {
    std::unique_ptr<Node> left = parse_primary();
    while (left && peek().kind == Tok::And) {
      take();
      std::unique_ptr<Node> right = parse_primary();
      if (!right) return nullptr;
      left = join(Node::Kind::And, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<Node> parse_primary() {
    if (peek().kind == Tok::LParen) {
      take();
      std::unique_ptr<Node> inner = parse_or();
      if (!inner) return nullptr;
      // take() consumes whatever follows, so "(a=1" reads End and fails with missing ).
      if (take().kind != Tok::RParen) return fail(QStringLiteral("missing )"));
      return inner;
    }
    return parse_comparison();
  }

  std::unique_ptr<Node> parse_comparison() {
    const Token name = take();
    if (name.kind != Tok::Ident) return fail("expected a column name, found " + name.text);
    auto node = std::make_unique<Node>();
    // Names match in any case, and the first field wins when two share a name.
    for (int i = 0; i < int(fields_.size()); ++i) {
      if (fields_[i].name.compare(name.text, Qt::CaseInsensitive) == 0) {
        node->field = i;
        break;
      }
    }
    if (node->field < 0) return fail("no such column: " + name.text);
    const Token op = take();
    if (op.kind == Tok::Like) {
      node->kind = Node::Kind::Like;
    } else if (op.kind == Tok::Op) {
      node->op = op.text;
    } else {
      return fail("expected an operator after " + name.text);
    }
    const Token value = take();
    if (value.kind == Tok::String) {
      node->text = value.text;
      // A quoted value against a Date column is rewritten to ISO form when it reads as a date;
      // otherwise it stays as written.
      if (fields_[node->field].type == FieldType::Date) {
        if (const auto iso = iso_date_text(value.text)) node->text = *iso;
      }
      // Quoted values get a number too, so '10' against a stored number compares numerically.
      node->number = parse_number_text(node->text);
    } else if (value.kind == Tok::Number && node->kind == Node::Kind::Compare) {
      node->number = parse_number_text(value.text);
      if (!node->number) return fail("bad number " + value.text);
      // The text is rebuilt through number_text, so the written form, for example "007", is not
      // kept.
      node->text = number_text(*node->number);
      node->number_literal = true;
    } else {
      return fail("expected a value after " + name.text + ' ' + op.text);
    }
    return node;
  }

  const std::vector<Token>& tokens_;
  const std::vector<FieldInfo>& fields_;
  size_t pos_ = 0;
  QString error_;
};

bool is_password_column(const FieldInfo& field) {
  // A column named "mm", in any case, is matched and pushed down without case folding.
  return field.name.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0;
}

// ASCII-only folding, as SQLite's NOCASE, so that in-memory and pushed-down filters agree.
QString fold(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    // Only A to Z are lowered; all other letters keep their case.
    if (c >= 'A' && c <= 'Z') c = QChar(c.unicode() + 32);
  }
  return out;
}

bool has_ascii_letter(const QString& text) {
  for (const QChar c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

// order follows the sign of QString::compare; any op other than the first five is treated as >=.
bool compare_result(const QString& op, int order) {
  if (op == QLatin1String("=")) return order == 0;
  if (op == QLatin1String("<>")) return order != 0;
  if (op == QLatin1String("<")) return order < 0;
  if (op == QLatin1String(">")) return order > 0;
  if (op == QLatin1String("<=")) return order <= 0;
  return order >= 0;
}

// "*" and "%" match any run of characters; everything else matches itself.
bool like_match(const QString& value, const QString& pattern) {
  // Backtracking match: star_p marks the last wildcard and star_v where its run began; on a
  // mismatch the wildcard swallows one more character. With "abcbd" and "a*bd", "bd" first meets
  // "bc" and fails, then lines up at the end, giving true.
  int v = 0, p = 0, star_p = -1, star_v = 0;
  while (v < value.size()) {
    if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
      star_p = p++;
      star_v = v;
    } else if (p < pattern.size() && pattern[p] == value[v]) {
      ++p;
      ++v;
    } else if (star_p >= 0) {
      p = star_p + 1;
      v = ++star_v;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) ++p;
  return p == pattern.size();
}

bool node_matches(const Node& node, const QVariantList& values,
                  const std::vector<FieldInfo>& fields) {
  switch (node.kind) {
    case Node::Kind::And:
      return node_matches(*node.left, values, fields) && node_matches(*node.right, values, fields);
    case Node::Kind::Or:
      return node_matches(*node.left, values, fields) || node_matches(*node.right, values, fields);
    case Node::Kind::Compare:
    case Node::Kind::Like:
      break;
  }
  // A row shorter than the field index reads as NULL, and NULL never matches, not even with <>.
  const QVariant value = node.field < values.size() ? values[node.field] : QVariant();
  if (value.isNull()) return false;
  const bool exact = is_password_column(fields[node.field]);
  QString text = value_text(value);
  QString literal = node.text;
  if (!exact) {
    text = fold(text);
    literal = fold(literal);
  }
  if (node.kind == Node::Kind::Like) return like_match(text, literal);
  // The comparison is numeric only when the stored value is a number and the literal read as one;
  // stored text "10" against 9 compares as text, where "10" sorts before "9", so > is false.
  if (is_number_value(value) && node.number) {
    const double a = value.toDouble();
    return compare_result(node.op, a < *node.number ? -1 : (a > *node.number ? 1 : 0));
  }
  // Otherwise the texts are ordered by UTF-16 code units after folding.
  return compare_result(node.op, text.compare(literal));
}

QString like_pattern_sql(const QString& pattern) {
  QString out;
  for (const QChar c : pattern) {
    if (c == '*' || c == '%') {
      out += '%';
    } else if (c == '_' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

bool node_sql(const Node& node, const std::vector<FieldInfo>& fields, QString* sql,
              QVariantList* parameters) {
  if (node.kind == Node::Kind::And || node.kind == Node::Kind::Or) {
    QString left, right;
    if (!node_sql(*node.left, fields, &left, parameters) ||
        !node_sql(*node.right, fields, &right, parameters)) {
      return false;
    }
    *sql = '(' + left + (node.kind == Node::Kind::And ? ") AND (" : ") OR (") + right + ')';
    return true;
  }
  const FieldInfo& field = fields[node.field];
  // A computed column has no origin; false here makes to_sql give up for the whole criteria,
  // because And and Or pass it up.
  if (field.origin.isEmpty()) return false;
  const QString column = sql_identifier(field.origin);
  const bool exact = is_password_column(field);
  if (node.kind == Node::Kind::Like) {
    // Only Text columns go into SQL with LIKE, and never the "mm" column, since SQLite's LIKE
    // ignores ASCII case.
    if (field.type != FieldType::Text || exact) return false;
    *sql = column + QStringLiteral(" LIKE ? ESCAPE '\\'");
    parameters->append(like_pattern_sql(node.text));
    return true;
  }
  switch (field.type) {
    case FieldType::Text: {
      // Equality of a literal without letters is the same under NOCASE and BINARY; leaving
      // the collation out lets an index of either collation serve it.
      const bool plain = (node.op == QLatin1String("=") || node.op == QLatin1String("<>")) &&
                         !has_ascii_letter(node.text);
      // name = 'Ab' becomes "= ? COLLATE NOCASE", while code = '123' becomes "= ?" alone.
      const char* collate = exact ? " COLLATE BINARY" : (plain ? "" : " COLLATE NOCASE");
      *sql = column + ' ' + node.op + QStringLiteral(" ?") + QLatin1String(collate);
      parameters->append(node.text);
      return true;
    }
    case FieldType::Integer:
    case FieldType::Real:
      // A literal that did not read as a number, such as 'abc' against an Integer column, cannot
      // be pushed down.
      if (!node.number) return false;
      *sql = column + ' ' + node.op + QStringLiteral(" ?");
      parameters->append(*node.number);
      return true;
    case FieldType::Date:
      // A bare number against a Date column is not pushed down; quoted and # dates are bound as
      // their text.
      if (node.number_literal) return false;
      *sql = column + ' ' + node.op + QStringLiteral(" ?");
      parameters->append(node.text);
      return true;
    // Columns with no declared type always stay with in-memory matching.
    case FieldType::Empty:
      break;
  }
  return false;
}

}  // namespace

FilterCriteria::FilterCriteria(std::unique_ptr<Node> root, std::vector<FieldInfo> fields)
    : root_(std::move(root)), fields_(std::move(fields)) {}
FilterCriteria::FilterCriteria(FilterCriteria&&) noexcept = default;
FilterCriteria& FilterCriteria::operator=(FilterCriteria&&) noexcept = default;
FilterCriteria::~FilterCriteria() = default;

std::optional<FilterCriteria> FilterCriteria::parse(const QString& text,
                                                    const std::vector<FieldInfo>& fields,
                                                    QString* error) {
  std::vector<Token> tokens;
  if (!tokenize(text, &tokens, error)) return std::nullopt;
  Parser parser(tokens, fields);
  std::unique_ptr<Node> root = parser.parse_all(error);
  if (!root) return std::nullopt;
  // The fields are kept in the criteria, and node field indexes refer to the kept vector.
  return FilterCriteria(std::move(root), fields);
}

bool FilterCriteria::matches(const QVariantList& values) const {
  // values must follow the order of the fields given to parse.
  return node_matches(*root_, values, fields_);
}

bool FilterCriteria::to_sql(QString* where, QVariantList* parameters) const {
  where->clear();
  parameters->clear();
  return node_sql(*root_, fields_, where, parameters);
}

}  // namespace vemo
