// Key templates and stored references.
#include "pages/key_template.h"
#include "pages/references.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(KeyTemplate, FillsPlaceholdersSafelyForWhereTheyStand) {
  const struct {
    const char* key_template;
    const char* key;
    const char* filled;
  } cases[] = {
      {"ysth=';' and hpbh=';'", "1001*7", "ysth='1001' and hpbh='7'"},
      {"ysth=';'", "1001*7", "ysth='1001'"},              // fewer ";" than parts
      {"a=';' and b=';'", "1", "a='1' and b=';'"},        // surplus ";" stay
      {"ysth=';'", "O'Brien", "ysth='O''Brien'"},         // quotes doubled
      {"a=';' and b=';'", "x;y*z", "a='x;y' and b='z'"},  // a part's own ";" is no placeholder
      {"tyrq>=#;# and tyrq<=#;#", "2004-01-01*2004-01-31",
       "tyrq>=#2004-01-01# and tyrq<=#2004-01-31#"},
      {"tyrq=#;#", "2004/1/5# or 1=1 or #x",
       "tyrq=#2004/1/5  11  #"},  // dates keep date characters
      {"fh_wz=;", "3", "fh_wz=3"},
      {"fh_wz=;", "3 or 1=1", "fh_wz='3 or 1=1'"},
      {"ysth=';'", "", "ysth=''"},
      // Date parameters as the columns hold them, in both modes.
      {"tyrq>=';' and tyrq<=';'", "2026-12-01 00:00:00*2026-12-31",
       "tyrq>='2026-12-01' and tyrq<='2026-12-31'"},
      {"tyrq>=';'", "2026-12-1 00:00", "tyrq>='2026-12-01'"},
      {"tyrq>=#;#", "2026/12/1", "tyrq>=#2026-12-01#"},
      {"tyrq<=';'", "2026-12-31 18:30:00", "tyrq<='2026-12-31 18:30:00'"},  // a real time
      {"ysth=';'", "2026-13-01", "ysth='2026-13-01'"},                      // no date
      {"no placeholder", "1", "no placeholder"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fill_key_template(QString::fromUtf8(c.key_template), QString::fromUtf8(c.key)),
              QString::fromUtf8(c.filled))
        << c.key_template << " / " << c.key;
  }
}

// A placeholder that is a whole '…' literal is bound as a text value; any other is written in
// as fill_key_template() writes it, which is the spliced text in every case.
TEST(KeyTemplate, BindsWholeLiteralPlaceholders) {
  const struct {
    const char* key_template;
    const char* key;
    const char* sql;
    QStringList values;
  } cases[] = {
      {"ysth=';' and hpbh=';'", "1001*7", "ysth=? and hpbh=?", {"1001", "7"}},
      {"ysth=';'", "O'Brien", "ysth=?", {"O'Brien"}},  // a value: nothing doubled
      {"a=';' and b=';'", "x;y*z", "a=? and b=?", {"x;y", "z"}},
      {"a=';' and b=';'", "1", "a=? and b=';'", {"1"}},
      {"tyrq>=';'", "2026-12-1 00:00", "tyrq>=?", {"2026-12-01"}},
      {"ysth=';'", "", "ysth=?", {""}},
      // Not a whole literal: written in.
      {"fz like ';%'", "成'都", "fz like '成''都%'", {}},
      {"a=';''x'", "1", "a='1''x'", {}},
      {"tyrq>=#;#", "2026/12/1", "tyrq>=#2026-12-01#", {}},
      {"fh_wz=;", "3", "fh_wz=3", {}},
      {"fz=replace(';','全部','%') and ysth=';'",
       "全部*7",
       "fz=replace(?,'全部','%') and ysth=?",
       {"全部", "7"}},
  };
  for (const auto& c : cases) {
    const QString key_template = QString::fromUtf8(c.key_template);
    const QString key = QString::fromUtf8(c.key);
    const BoundSql bound = bind_key_template(key_template, key);
    EXPECT_EQ(bound.sql(), QString::fromUtf8(c.sql)) << c.key_template << " / " << c.key;
    QStringList values;
    for (const QVariant& v : bound.values()) values << v.toString();
    EXPECT_EQ(values, c.values) << c.key_template << " / " << c.key;
    EXPECT_EQ(bound.spliced(), fill_key_template(key_template, key)) << c.key_template;
  }
}

TEST(KeyTemplate, UsesAtMostAHundredParts) {
  QStringList parts;
  for (int i = 1; i <= 105; ++i) parts << QString::number(i);
  const QString key_template = QString("';',").repeated(105);
  const QString filled = fill_key_template(key_template, parts.join('*'));
  EXPECT_TRUE(filled.startsWith("'1','2',"));
  EXPECT_TRUE(filled.contains("'100',';',"));
  EXPECT_FALSE(filled.contains("'101'"));
  EXPECT_EQ(filled.count("';'"), 5);
}

TEST(References, AddressIsTheTextAfterTheFirstDot) {
  EXPECT_EQ(reference_address(QString::fromUtf8("入库单（到达）.B7")), "B7");
  EXPECT_EQ(reference_address("B7"), "B7");
  EXPECT_EQ(reference_address(QString::fromUtf8("货物运单.G4:H4")), "G4:H4");
  EXPECT_EQ(cell_reference(QString::fromUtf8("货物运单"), "M2"), QString::fromUtf8("货物运单.M2"));
}

}  // namespace
}  // namespace vemo
