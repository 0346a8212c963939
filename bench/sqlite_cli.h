// A second baseline for report benchmarks: the same statements through the sqlite3
// command-line tool, which prints every row (here into /dev/null). The tool times each
// statement itself (.timer), so its start-up does not count.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/scramble_vfs.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace vemo {

// A plain copy of a database file the tool can read (station files are scrambled).
inline bool plain_copy(const QString& source, const QString& destination) {
  QFile::remove(destination);
  QString why;
  if (vacuum_into(source, destination, NewFileForm::AsWritten, &why)) return true;
  std::fprintf(stderr, "plain copy of %s: %s\n", qPrintable(source), qPrintable(why));
  return false;
}

// The tool's CPU time (user + system) for all the statements, per run in the order run:
// one process runs them `runs` times over, so only the first run reads a cold file. Nothing
// when the tool is missing or fails.
inline std::optional<std::vector<double>> sqlite_cli_cpu_runs_ms(
    const QString& file, const std::vector<QByteArray>& statements, int runs) {
  QByteArray script = ".timer on\n.output /dev/null\n";
  for (int i = 0; i < runs; ++i)
    for (const QByteArray& sql : statements) script += sql + ";\n";
  QProcess tool;
  tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
  if (!tool.waitForStarted()) return std::nullopt;
  tool.write(script);
  tool.closeWriteChannel();
  if (!tool.waitForFinished(-1) || tool.exitCode() != 0) return std::nullopt;
  static const QRegularExpression kTime(QStringLiteral("user ([0-9.]+) sys ([0-9.]+)"));
  std::vector<double> per_statement;
  for (const QByteArray& line : tool.readAllStandardOutput().split('\n')) {
    const auto m = kTime.match(QString::fromLatin1(line));
    if (m.hasMatch())
      per_statement.push_back((m.captured(1).toDouble() + m.captured(2).toDouble()) * 1e3);
  }
  const std::size_t n = statements.size();
  if (n == 0 || per_statement.size() != n * runs) return std::nullopt;
  std::vector<double> totals;
  for (int i = 0; i < runs; ++i) {
    double sum = 0;
    for (std::size_t j = 0; j < n; ++j) sum += per_statement[i * n + j];
    totals.push_back(sum);
  }
  return totals;
}

// The median of those runs.
inline std::optional<double> sqlite_cli_cpu_ms(const QString& file,
                                               const std::vector<QByteArray>& statements,
                                               int runs) {
  auto totals = sqlite_cli_cpu_runs_ms(file, statements, runs);
  if (!totals) return std::nullopt;
  std::sort(totals->begin(), totals->end());
  return (*totals)[totals->size() / 2];
}

}  // namespace vemo
