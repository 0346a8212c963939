// Argument parsing.
#include "cli/cli_options.h"

#include <QRegularExpression>

namespace vemo::cli {
namespace {

bool is_bracket(const QString& word) {
  return word == QLatin1String("[") || word == QLatin1String("]") || word == QLatin1String("(") ||
         word == QLatin1String(")");
}

// Writes the reason only when the caller gave a place for it.
void problem_with(const QString& text, QString* problem) {
  if (problem) *problem = text;
}

}  // namespace

// Linear search by the name without dashes; the first option with that name wins.
const UsageOption* UsageRules::option(const QString& name) const {
  for (const UsageOption& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

UsageRules usage_rules(const QString& usage) {
  // Only the usage text's first line is read. Brackets are padded with spaces so that "[--out"
  // splits into "[" and "--out".
  QString line = usage.section('\n', 0, 0);
  for (const char* bracket : {"[", "]", "(", ")"})
    line.replace(QLatin1String(bracket), QLatin1Char(' ') + QLatin1String(bracket) + ' ');
  const QStringList words =
      line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  UsageRules rules;
  int depth = 0;
  for (qsizetype i = 1; i < words.size(); ++i) {  // words[0] is the command
    const QString& word = words[i];
    if (word == QLatin1String("[") || word == QLatin1String("(")) {
      ++depth;
    } else if (word == QLatin1String("]") || word == QLatin1String(")")) {
      --depth;
    } else if (word.startsWith(QLatin1String("--"))) {
      // An option is required only at depth 0, outside every bracket and parenthesis.
      UsageOption option{word.mid(2), {}, depth == 0};
      const QString next = words.value(i + 1);
      // The next word becomes the value name unless it is a bracket, a "|" or another option.
      // Example: "--user 用户名" takes a value, while "[--yes]" stays a flag because "]" follows.
      if (!next.isEmpty() && !is_bracket(next) && next != QLatin1String("|") &&
          !next.startsWith(QLatin1String("--"))) {
        option.value_name = next;
        ++i;
      }
      rules.options.push_back(option);
    } else if (word != QLatin1String("|")) {
      rules.arguments << word;
      if (depth == 0) ++rules.required_arguments;
    }
  }
  return rules;
}

std::optional<Options> parse_options(const QString& command, const QStringList& args,
                                     const UsageRules& rules, QString* problem) {
  Options options;
  options.command = command;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& word = args[i];
    if (word == QLatin1String("-h") || word == QLatin1String("--help")) {
      options.flags << QStringLiteral("help");
      // Help returns at once, before the required-option and argument checks.
      return options;  // help needs nothing else
    }
    // A lone "--", and any word not starting with "--" (such as "-x"), count as positional.
    if (!word.startsWith(QLatin1String("--")) || word.size() == 2) {
      options.positional << word;
      continue;
    }
    QString name = word.mid(2);
    std::optional<QString> value;
    // eq must be above 0, so "--=x" keeps "=x" as its name and is refused as unknown.
    if (const qsizetype eq = name.indexOf('='); eq > 0) {
      value = name.mid(eq + 1);
      name = name.left(eq);
    }
    const UsageOption* option = rules.option(name);
    if (option == nullptr) {
      problem_with(QStringLiteral("未知选项 --%1").arg(name), problem);
      return std::nullopt;
    }
    if (option->value_name.isEmpty()) {
      if (value) {
        problem_with(QStringLiteral("选项 --%1 不带值").arg(name), problem);
        return std::nullopt;
      }
      options.flags << name;
      continue;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        problem_with(QStringLiteral("选项 --%1 缺少%2").arg(name, option->value_name), problem);
        return std::nullopt;
      }
      // Without "=", the next word is taken as the value whatever it is, even one starting with
      // "--".
      value = args[++i];
    }
    // QMap::insert replaces, so a repeated option keeps its last value.
    options.values.insert(name, *value);
  }
  for (const UsageOption& option : rules.options) {
    if (option.required && !options.has(option.name)) {
      const QString what = option.value_name.isEmpty()
                               ? QStringLiteral("--") + option.name
                               : QStringLiteral("--%1 %2").arg(option.name, option.value_name);
      problem_with(QStringLiteral("缺少选项 ") + what, problem);
      return std::nullopt;
    }
  }
  if (options.positional.size() < rules.required_arguments) {
    // The message names the first missing argument. Example: arguments {folder, page} with one
    // word given names page.
    problem_with(QStringLiteral("缺少") + rules.arguments.value(options.positional.size()),
                 problem);
    return std::nullopt;
  }
  if (options.positional.size() > rules.arguments.size()) {
    // The message names the first argument past the last accepted position.
    problem_with(QStringLiteral("多余的参数: ") + options.positional.value(rules.arguments.size()),
                 problem);
    return std::nullopt;
  }
  return options;
}

}  // namespace vemo::cli
