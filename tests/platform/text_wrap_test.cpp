// Line breaks in wrapped cells: where a Chinese reader accepts them.
#include "platform/sheet/text_wrap.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// One unit per character: the room is a character count.
double characters(const QString& text) { return double(text.size()); }

TEST(TextWrap, BreaksBetweenCharactersButNotInsideUnitsNumbersOrBeforeClosingMarks) {
  struct Case {
    QString text;
    double room;
    QStringList lines;
  };
  const Case cases[] = {
      {"里程(公里)", 4, {"里程", "(公里)"}},
      {"体积(立方米)", 5, {"体积", "(立方米)"}},
      {"保价金额（元）", 5, {"保价金额", "（元）"}},
      {"成都新都五金制品厂", 4, {"成都新都", "五金制品", "厂"}},
      {"运费12345.67元", 8, {"运费", "12345.67", "元"}},  // a number stays whole when it fits
      {"甲乙，丙", 2, {"甲", "乙，", "丙"}},              // a comma never starts a line
      {"《货物》运单", 4, {"《货物》", "运单"}},
      {"(立方米体积单位)", 4, {"(立方米", "体积单", "位)"}},  // too long to stay whole
      {"CD2612110012345", 6, {"CD2612", "110012", "345"}},
      {"甲\n乙丙", 5, {"甲", "乙丙"}},
      {"", 3, {""}},
  };
  for (const Case& c : cases) {
    const QStringList lines = wrap_text(c.text, c.room, characters);
    EXPECT_EQ(lines, c.lines) << c.text.toStdString() << " -> " << lines.join('/').toStdString();
  }
}

}  // namespace
}  // namespace vemo
