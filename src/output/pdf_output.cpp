// Laid-out pages as a PDF.
#include "output/pdf_output.h"

#include "output/output_file.h"
#include "output/print_render.h"

#include <QBuffer>
#include <QPdfWriter>

namespace vemo {

QByteArray print_pdf(const Sheet& sheet, const PrintLayout& layout, const QString& title) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in its own scope: leaving it finishes the document into the buffer before
    // buffer.data() is read.
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("vemo"));
    // Uses the same resolution as the sheet, so sheet pixels map one to one onto the page.
    writer.setResolution(int(kSheetPixelsPerInch));
    if (!render_print(sheet, layout, writer)) return {};
  }
  return buffer.data();
}

bool write_print_pdf(const Sheet& sheet, const PrintLayout& layout, const QString& title,
                     const QString& path, QString* error) {
  const QByteArray pdf = print_pdf(sheet, layout, title);
  // An empty PDF is refused before write_output_file runs, so the target file is left untouched.
  if (pdf.isEmpty()) {
    if (error) *error = QStringLiteral("无法生成 PDF");
    return false;
  }
  return write_output_file(path, pdf, error);
}

}  // namespace vemo
