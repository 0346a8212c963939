// Recursive-descent parser with spreadsheet operator precedence:
// comparison < & < + - < * / < ^ < unary minus < % < range.
#include "platform/sheet/formula_parser.h"

#include "platform/sheet/formula_refs.h"
#include "platform/sheet/formula_tokens.h"
#include "platform/text/log.h"

namespace vemo {

namespace {

// Builds a node with only its type set and every other field at its default.
FormulaTree make(FormulaNode::Type type) {
  auto node = std::make_unique<FormulaNode>();
  node->type = type;
  return node;
}

// Keeps a reference's position and "$" flags, so that moved_area and narrow_range can later move
// each corner as it was written.
WrittenRef written(const FormulaToken& t) { return {t.pos, t.absolute_row, t.absolute_col}; }

// The code, such as "#VALUE!" or "#REF!", goes in text.
FormulaTree error_node(const QString& code) {
  auto node = make(FormulaNode::Type::Error);
  node->text = code;
  return node;
}

// Holds the tokens, the read position, the nesting depth and a failed flag. Once the flag is set,
// loops stop and parse() throws away the partial tree.
class Parser {
 public:
  explicit Parser(const QString& body) : tokens_(tokenize_formula(body)) {}

  FormulaTree parse() {
    auto tree = comparison();
    // Tokens left over after a complete expression, as in "1 2", turn the whole formula into
    // #VALUE!.
    if (failed_ || peek().type != FormulaToken::Type::End) return error_node("#VALUE!");
    return tree;
  }

 private:
  const FormulaToken& peek() const { return tokens_[at_]; }
  // Never moves past End, and tokenize_formula always appends an End token, so peek() stays inside
  // tokens_.
  const FormulaToken& take() {
    const FormulaToken& t = tokens_[at_];
    if (t.type != FormulaToken::Type::End) ++at_;
    return t;
  }
  bool at_operator(const char* op) const {
    return peek().type == FormulaToken::Type::Operator && peek().text == QLatin1String(op);
  }
  // Sets the failed flag for the whole parse; parse() then replaces whatever tree was built.
  FormulaTree fail() {
    failed_ = true;
    return error_node("#VALUE!");
  }

  FormulaTree binary(const QString& op, FormulaTree left, FormulaTree right) {
    auto node = make(FormulaNode::Type::Binary);
    node->text = op;
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return node;
  }

  // Left-associative chains can grow as deep as the text is long; count them as nesting too.
  template <typename Next>
  FormulaTree chain(std::initializer_list<const char*> ops, Next next) {
    // next points to the member function for the next, tighter precedence level.
    auto left = (this->*next)();
    int links = 0;
    while (!failed_) {
      const char* found = nullptr;
      for (const char* op : ops)
        if (at_operator(op)) found = op;
      if (!found) break;
      take();
      // Chain links plus the current nesting may not exceed 4 × 200 = 800. At the top level, a
      // chain of 800 operators is accepted and the 801st fails.
      if (++links + depth_ > kMaxFormulaDepth * 4) return fail();
      // Builds to the left, so 1-2-3 becomes (1-2)-3.
      left = binary(QString::fromLatin1(found), std::move(left), (this->*next)());
    }
    return left;
  }

  FormulaTree comparison() {
    // Comparisons chain as well: 1<2<3 is read as (1<2)<3.
    return chain({"=", "<>", "<", ">", "<=", ">="}, &Parser::concatenation);
  }
  FormulaTree concatenation() { return chain({"&"}, &Parser::additive); }
  FormulaTree additive() { return chain({"+", "-"}, &Parser::multiplicative); }
  FormulaTree multiplicative() { return chain({"*", "/"}, &Parser::power); }
  FormulaTree power() { return chain({"^"}, &Parser::unary); }

  FormulaTree unary() {
    // Every parenthesis, argument and unary sign passes through here, so depth_ counts nesting.
    // More than 200 levels fails the parse.
    if (++depth_ > kMaxFormulaDepth) return fail();
    FormulaTree result;
    if (at_operator("-")) {
      take();
      result = make(FormulaNode::Type::Negate);
      // Because power() calls unary(), -2^2 parses as (-2)^2. Because % is handled inside the
      // operand, -5% becomes Negate(Percent(5)).
      result->children.push_back(unary());
    } else if (at_operator("+")) {
      take();
      // A unary plus adds no node to the tree.
      result = unary();
    } else {
      result = primary();
      // % can repeat: 50%% becomes Percent(Percent(50)).
      while (!failed_ && at_operator("%")) {
        take();
        auto percent = make(FormulaNode::Type::Percent);
        percent->children.push_back(std::move(result));
        result = std::move(percent);
      }
    }
    --depth_;
    return result;
  }

  FormulaTree reference() {
    const FormulaToken& first = take();
    if (peek().type != FormulaToken::Type::Colon) {
      auto node = make(FormulaNode::Type::Cell);
      node->area = CellArea::of(first.pos);
      node->written[0] = written(first);
      return node;
    }
    take();
    const FormulaToken& second = take();
    // An error after the colon, as in A1:#REF!, makes the whole area that error.
    if (second.type == FormulaToken::Type::Error) return error_node(second.text.toUpper());
    if (second.type != FormulaToken::Type::Reference) return fail();
    auto node = make(FormulaNode::Type::Area);
    // Corners may be written in any order: B3:A1 covers rows 1 to 3 and columns A to B. written
    // keeps them as typed, so each corner can be moved with its own "$" flags.
    node->area = {std::min(first.pos.row, second.pos.row), std::min(first.pos.col, second.pos.col),
                  std::max(first.pos.row, second.pos.row), std::max(first.pos.col, second.pos.col)};
    node->written = {written(first), written(second)};
    return node;
  }

  FormulaTree call(const QString& name) {
    take();  // "("
    auto node = make(FormulaNode::Type::Call);
    node->text = name;
    // An empty argument list, as in TODAY(), gives a call with no children.
    if (peek().type == FormulaToken::Type::Close) {
      take();
      return node;
    }
    while (!failed_) {
      // Each argument is a full expression, so it may contain comparisons.
      node->children.push_back(comparison());
      if (peek().type == FormulaToken::Type::Separator) {
        take();
        continue;
      }
      // A missing ")" or any stray token after an argument fails the parse.
      if (peek().type != FormulaToken::Type::Close) return fail();
      take();
      break;
    }
    return node;
  }

  FormulaTree primary() {
    const FormulaToken& t = peek();
    switch (t.type) {
      case FormulaToken::Type::Number: {
        take();
        auto node = make(FormulaNode::Type::Number);
        node->number = t.number;
        return node;
      }
      case FormulaToken::Type::Text: {
        take();
        auto node = make(FormulaNode::Type::Text);
        node->text = t.text;
        return node;
      }
      case FormulaToken::Type::Reference:
        return reference();
      case FormulaToken::Type::Error: {
        take();
        // A reference a copy pushed off the sheet reads "#REF!" and may stand in an area.
        if (peek().type == FormulaToken::Type::Colon) {
          take();
          // The token after the colon is read and then dropped; the node keeps only the error
          // code.
          const auto kind = take().type;
          if (kind != FormulaToken::Type::Reference && kind != FormulaToken::Type::Error)
            return fail();
        }
        return error_node(t.text.toUpper());
      }
      case FormulaToken::Type::Name: {
        const QString name = t.text.toUpper();
        take();
        // Any word followed by "(" becomes a call, even an unknown one; evaluation later gives
        // #NAME? for names it does not know.
        if (peek().type == FormulaToken::Type::Open) return call(name);
        if (name == "TRUE" || name == "FALSE") {
          auto node = make(FormulaNode::Type::Bool);
          node->number = name == "TRUE" ? 1 : 0;
          return node;
        }
        // Any other bare word becomes a #NAME? node without failing the parse, so "=foo+1" still
        // gives a tree.
        return error_node("#NAME?");
      }
      case FormulaToken::Type::Open: {
        take();
        auto inner = comparison();
        if (peek().type != FormulaToken::Type::Close) return fail();
        take();
        // Parentheses add no node of their own; they only group.
        return inner;
      }
      default:
        // Bad tokens, a stray ")" or the End of the text where an operand is expected all fail the
        // parse.
        return fail();
    }
  }

  std::vector<FormulaToken> tokens_;
  std::size_t at_ = 0;
  int depth_ = 0;
  bool failed_ = false;
};

void collect_references(const FormulaNode& node, int rows, int columns, FormulaReferences& out) {
  if (node.type == FormulaNode::Type::Cell || node.type == FormulaNode::Type::Area) {
    // A node's own area is added before its children's. A reference moved off the sheet is left
    // out.
    if (const auto area = moved_area(node, rows, columns)) out.push_back(*area);
  }
  for (const auto& child : node.children) collect_references(*child, rows, columns, out);
}

}  // namespace

FormulaTree parse_formula(const QString& formula) {
  const QString body = formula.startsWith('=') ? formula.mid(1) : formula;
  // The length limit is checked on the text after the "=": 8192 characters are allowed, and one
  // more is not.
  if (body.size() > kMaxFormulaLength) {
    log_skip("formula", "parse",
             QStringLiteral("longer than %1 characters").arg(kMaxFormulaLength));
    return error_node("#VALUE!");
  }
  return Parser(body).parse();
}

FormulaReferences formula_references(const FormulaNode& tree, int rows, int columns) {
  FormulaReferences out;
  collect_references(tree, rows, columns, out);
  return out;
}

}  // namespace vemo
