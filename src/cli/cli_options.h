// Command-line words: the command, positional arguments and --options, checked against what
// the command's usage line names.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vemo::cli {

// Exit statuses: a failed operation or a refused log-in, and a command line that is wrong.
inline constexpr int kFailed = 1;
inline constexpr int kUsageError = 2;

struct Options {
  QString command;
  QStringList positional;
  QMap<QString, QString> values;  // --name value
  QStringList flags;              // --name without a value

  bool has(const QString& name) const { return flags.contains(name) || values.contains(name); }
  QString value(const QString& name) const { return values.value(name); }
};

// What a usage line such as "report 站点文件夹 页面 --user 用户名 [--out 文件.csv]" accepts:
// an option followed by a word takes a value ("--user 用户名"), one without is a flag
// ("--yes"); options and arguments outside brackets are required.
struct UsageOption {
  QString name;        // without "--"
  QString value_name;  // empty for a flag
  bool required = false;
};
struct UsageRules {
  QStringList arguments;  // positional arguments after the command
  int required_arguments = 0;
  std::vector<UsageOption> options;

  const UsageOption* option(const QString& name) const;
};
UsageRules usage_rules(const QString& usage);

// Parses the words after the command. --help and -h are always taken. Nothing, with the
// reason naming the option or argument in *problem, for a word the command does not take, a
// value missing, a required option or argument left out or one argument too many.
std::optional<Options> parse_options(const QString& command, const QStringList& args,
                                     const UsageRules& rules, QString* problem);

}  // namespace vemo::cli
