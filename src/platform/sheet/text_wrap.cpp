// Line breaking for wrapped cells.
#include "platform/sheet/text_wrap.h"

#include <vector>

namespace vemo {
namespace {

const QString kOpening = QStringLiteral("(（[【《“‘「『〈");
const QString kClosing = QStringLiteral(")）]】》”’」』〉，。、；：！？,.;:!?%％");

bool is_word_char(QChar c) { return c.unicode() < 0x2E80 && (c.isLetterOrNumber() || c == '.'); }

// Pieces no line break goes inside: a bracketed group with its brackets, a run of Latin
// letters or digits, a single wide character; closing marks join the piece before them and
// opening marks the piece after them.
std::vector<QString> pieces_of(const QString& line) {
  std::vector<QString> pieces;
  QString pending_open;
  for (qsizetype i = 0; i < line.size();) {
    const QChar c = line[i];
    if (kClosing.contains(c) && !pieces.empty()) {
      pieces.back() += c;
      ++i;
      continue;
    }
    QString piece;
    const qsizetype open = kOpening.indexOf(c);
    const qsizetype close_at =
        open >= 0 && open < 2 ? line.indexOf(kClosing[open], i + 1) : qsizetype(-1);
    if (close_at > i) {
      piece = line.mid(i, close_at - i + 1);
      i = close_at + 1;
    } else if (kOpening.contains(c)) {
      pending_open += c;
      ++i;
      continue;
    } else if (is_word_char(c)) {
      while (i < line.size() && is_word_char(line[i])) piece += line[i++];
    } else {
      piece = c;
      ++i;
    }
    pieces.push_back(pending_open + piece);
    pending_open.clear();
  }
  if (!pending_open.isEmpty()) pieces.push_back(pending_open);
  return pieces;
}

}  // namespace

QStringList wrap_text(const QString& text, double room,
                      const std::function<double(const QString&)>& width_of) {
  QStringList lines;
  for (const QString& paragraph : text.split('\n')) {
    QString line;
    for (const QString& piece : pieces_of(paragraph)) {
      if (width_of(line + piece) <= room || line.isEmpty()) {
        line += piece;
      } else {
        lines << line;
        line = piece;
      }
      // A piece too wide for any line is broken between its characters.
      while (width_of(line) > room && line.size() > 1) {
        qsizetype fit = 1;
        while (fit < line.size() && width_of(line.left(fit + 1)) <= room) ++fit;
        while (fit > 1 && kClosing.contains(line[fit])) --fit;
        lines << line.left(fit);
        line = line.mid(fit);
      }
    }
    lines << line;
  }
  return lines;
}

}  // namespace vemo
