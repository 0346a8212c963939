// Running vemo-cli and the poppler tools from the output tests.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vemo::test {

struct Run {
  int code = -1;
  QString out;
  QString err;
};

inline Run run_program(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  Run run;
  if (!process.waitForFinished(120000)) {
    process.kill();
    process.waitForFinished();
    run.err = program + QStringLiteral(" did not finish");
    return run;
  }
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

inline Run run_cli(const QStringList& args) { return run_program(QStringLiteral(VEMO_CLI), args); }

// The text of pages first … last (all when 0), laid out as on the page.
inline QString pdf_text(const QString& pdf, int first = 0, int last = 0) {
  QStringList args{QStringLiteral("-layout")};
  if (first > 0) args << QStringLiteral("-f") << QString::number(first);
  if (last > 0) args << QStringLiteral("-l") << QString::number(last);
  return run_program(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).out;
}

// A field of pdfinfo ("Pages", "Page size").
inline QString pdf_info(const QString& pdf, const QString& field) {
  for (const QString& line : run_program(QStringLiteral("pdfinfo"), {pdf}).out.split('\n')) {
    if (line.startsWith(field + ':')) return line.mid(field.size() + 1).trimmed();
  }
  return {};
}

// pdffonts' table lines after the two heading lines.
inline QStringList pdf_fonts(const QString& pdf) {
  return run_program(QStringLiteral("pdffonts"), {pdf}).out.split('\n', Qt::SkipEmptyParts).mid(2);
}

// The line of the text holding `needle`, or empty.
inline QString line_with(const QString& text, const QString& needle) {
  for (const QString& line : text.split('\n')) {
    if (line.contains(needle)) return line;
  }
  return {};
}

}  // namespace vemo::test
