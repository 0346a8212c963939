// Font substitutions. Noto CJK would be the obvious Song and Hei faces, but Qt's PDF writer
// maps their glyphs back to Kangxi radicals (日 becomes ⽇) and loses shaped digits, so a PDF
// could not be searched or copied from; the faces below come out as the text they show.
#include "output/fonts.h"

#include <QFont>
#include <QStringList>

namespace vemo {

void install_font_substitutions() {
  const QStringList song = {QStringLiteral("AR PL UMing CN"),
                            QStringLiteral("WenQuanYi Micro Hei")};
  const QStringList hei = {QStringLiteral("WenQuanYi Micro Hei")};
  for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                              QStringLiteral("新宋体"), QStringLiteral("NSimSun")})
    QFont::insertSubstitutions(name, song);
  for (const QString& name : {QStringLiteral("黑体"), QStringLiteral("SimHei")})
    QFont::insertSubstitutions(name, hei);
}

}  // namespace vemo
