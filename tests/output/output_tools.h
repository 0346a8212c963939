// Running vemo-cli and the poppler tools from the output tests.
#pragma once

#include "support/program_run.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vemo::test {

using Run = ProgramRun;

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
