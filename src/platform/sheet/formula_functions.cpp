// The functions a formula may call. Names in any letter case; unknown names give #NAME?,
// a wrong number of arguments #VALUE!.
#include "platform/sheet/formula_eval.h"
#include "platform/sheet/number_format.h"
#include "platform/text/dates.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vemo {

namespace {

// Takes in the numbers of the arguments. In areas, texts that read as numbers count (cells
// filled from the database may hold amounts as text) and other texts are passed over; a
// direct argument that is no number is an error. Totals over a report's column read
// thousands of cells: the numbers are summed as they come instead of kept.
struct Numbers {
  // Counts every value passed to add(), and COUNT and AVERAGE read it. min and max mean something
  // only once count is above 0, since the first add() sets them.
  std::size_t count = 0;
  double sum = 0;
  double min = 0;
  double max = 0;
  CellValue error;
  bool failed() const { return error.is_error(); }
  void add(double x) {
    // The first value sets min and max instead of being compared with the starting 0, so values
    // that are all negative still give a negative max. For example, add(-3) then add(-5) leaves
    // min -5 and max -3.
    min = count == 0 ? x : std::min(min, x);
    max = count == 0 ? x : std::max(max, x);
    sum += x;
    ++count;
  }
};

// Evaluates each argument once. Areas go through for_each_value, which skips empty cells: an error
// cell is noted, and a value that to_number() turns into a number is added. Any other value is
// skipped without an error.
Numbers collect_numbers(const FormulaEvaluator& ev, const FormulaNode& call) {
  Numbers out;
  auto note_error = [&](const CellValue& e) {
    if (!out.failed()) out.error = e;  // the first error wins; COUNT passes over all
  };
  for (const auto& arg : call.children) {
    const Operand op = ev.eval(*arg);
    if (op.is_area) {
      ev.cells().for_each_value(op.area, [&](const CellValue& v) {
        if (v.is_error()) {
          note_error(v);
        } else if (const auto n = v.to_number()) {
          out.add(*n);
        }
      });
    } else if (!op.value.is_empty() || op.is_bool) {
      CellValue error;
      if (const auto n = ev.number(op, &error)) {
        out.add(*n);
      } else {
        // Unlike a cell inside an area, a direct argument that is not a number is noted as an
        // error instead of being skipped.
        note_error(error);
      }
    }
  }
  return out;
}

Operand aggregate(const FormulaEvaluator& ev, const FormulaNode& call) {
  const QString& name = call.text;
  // Calling any of the five aggregates with no arguments gives #VALUE!.
  if (call.children.empty()) return Operand::error("#VALUE!");
  const Numbers numbers = collect_numbers(ev, call);
  // COUNT returns before the error check, so errors do not change its result. For example, an area
  // holding two numbers and one error cell counts 2.
  if (name == "COUNT") return Operand::number(static_cast<double>(numbers.count));
  if (numbers.failed()) return Operand::of(numbers.error);
  if (name == "SUM") return Operand::number(numbers.sum);
  // For example, the numbers 2 and 4 give 6 / 2 = 3. With no numbers at all, AVERAGE gives #DIV/0!
  // instead of dividing by zero.
  if (name == "AVERAGE")
    return numbers.count == 0 ? Operand::error("#DIV/0!")
                              : Operand::number(numbers.sum / static_cast<double>(numbers.count));
  // MIN and MAX of no numbers give 0. Any name that gets this far and is not MIN is treated as
  // MAX.
  if (numbers.count == 0) return Operand::number(0);
  return Operand::number(name == "MIN" ? numbers.min : numbers.max);
}

// AND starts from true and OR from false, and each argument updates the result in turn. Every
// argument is evaluated, so an error in a later argument still decides the result even when the
// answer is already known.
Operand logical(const FormulaEvaluator& ev, const FormulaNode& call) {
  if (call.children.empty()) return Operand::error("#VALUE!");
  const bool is_and = call.text == "AND";
  bool result = is_and;
  bool any = false;
  CellValue error;
  for (const auto& arg : call.children) {
    const Operand op = ev.eval(*arg);
    // Values from an area are gathered first, so that direct arguments and area cells go through
    // the same loop below.
    std::vector<Operand> items;
    if (op.is_area) {
      ev.cells().for_each_value(op.area,
                                [&](const CellValue& v) { items.push_back(Operand::of(v)); });
    } else {
      items.push_back(op);
    }
    for (const Operand& item : items) {
      // An error cell inside an area ends the call with that error straight away.
      if (op.is_area && item.value.is_error()) return Operand::of(item.value);
      const auto t = ev.truth(item, &error);
      if (!t) {
        if (op.is_area) continue;  // texts in areas are passed over
        // A direct argument that has no truth value ends the call with the error that truth()
        // wrote.
        return Operand::of(error);
      }
      any = true;
      result = is_and ? (result && *t) : (result || *t);
    }
  }
  // If no argument gave a truth value, for example when areas held only texts, the result is
  // #VALUE!.
  if (!any) return Operand::error("#VALUE!");
  return Operand::boolean(result);
}

Operand one_number(const FormulaEvaluator& ev, const FormulaNode& call) {
  if (call.children.size() != 1) return Operand::error("#VALUE!");
  CellValue error;
  const auto n = ev.number(ev.eval(*call.children[0]), &error);
  if (!n) return Operand::of(error);
  // Only ABS and INT are sent here. floor() rounds toward minus infinity, so INT(-2.5) is -3 while
  // ABS(-2.5) is 2.5.
  return Operand::number(call.text == "ABS" ? std::fabs(*n) : std::floor(*n));
}

Operand round_call(const FormulaEvaluator& ev, const FormulaNode& call) {
  if (call.children.empty() || call.children.size() > 2) return Operand::error("#VALUE!");
  CellValue error;
  const auto n = ev.number(ev.eval(*call.children[0]), &error);
  if (!n) return Operand::of(error);
  double digits = 0;
  if (call.children.size() == 2) {
    const auto d = ev.number(ev.eval(*call.children[1]), &error);
    if (!d) return Operand::of(error);
    // The digit count is cut toward zero: 1.9 becomes 1 and -1.9 becomes -1.
    digits = std::trunc(*d);
  }
  // A digit count beyond ±15 returns the number unchanged when positive and 0 when negative. For
  // example, ROUND(123.4, -20) is 0.
  if (digits > 15 || digits < -15) return Operand::number(digits > 0 ? *n : 0);
  return Operand::number(round_to_digits(*n, static_cast<int>(digits)));
}

Operand if_call(const FormulaEvaluator& ev, const FormulaNode& call) {
  if (call.children.size() < 2 || call.children.size() > 3) return Operand::error("#VALUE!");
  CellValue error;
  const auto condition = ev.truth(ev.eval(*call.children[0]), &error);
  if (!condition) return Operand::of(error);
  // Only the branch that is chosen gets evaluated, so an error in the other branch never shows.
  if (*condition) return ev.eval(*call.children[1]);
  if (call.children.size() == 3) return ev.eval(*call.children[2]);
  // With no third argument, a false condition gives the boolean FALSE.
  return Operand::boolean(false);
}

}  // namespace

// The parser upper-cases every name, so comparing against the upper-case names here matches names
// written in any case.
Operand FormulaEvaluator::call(const FormulaNode& node) const {
  const QString& name = node.text;
  if (name == "SUM" || name == "MIN" || name == "MAX" || name == "AVERAGE" || name == "COUNT")
    return aggregate(*this, node);
  if (name == "AND" || name == "OR") return logical(*this, node);
  if (name == "ABS" || name == "INT") return one_number(*this, node);
  if (name == "ROUND") return round_call(*this, node);
  if (name == "IF") return if_call(*this, node);
  if (name == "TODAY") {
    if (!node.children.empty()) return Operand::error("#VALUE!");
    // TODAY takes no arguments and gives text, not a number.
    return Operand::of(CellValue::text(today_text()));
  }
  return Operand::error("#NAME?");
}

}  // namespace vemo
