// Capital numerals: the worked examples printed bills are compared with, and the ends
// of the range.
#include "platform/text/capital_numerals.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// The template lists units separated by "#". The number after ";" is the count of decimal places
// shown: "元;0" drops the fraction, and "点#;1" keeps one digit.
struct Case {
  double amount;
  const char* unit_template;
  const char* capitals;
};

// 1005.30 gives 壹仟零伍元叁角整: the zero hundreds and tens collapse into one 零, and the zero cents
// become 整. Zero gives "/". 5.309 keeps 叁角 because digits past the template are cut off, not
// rounded.
TEST(CapitalAmount, TemplateConversion) {
  const Case cases[] = {
      {1005.30, "元#角#分;2", "壹仟零伍元叁角整"},
      {5.30, "元#角#分;2", "伍元叁角整"},
      {5, "元#角#分;2", "伍元整"},
      {100, "元#角#分;2", "壹佰元整"},
      {0.5, "元#角#分;2", "零元伍角整"},
      {0.05, "元#角#分;2", "零元零角伍分"},
      {0.29, "元#角#分;2", "零元贰角玖分"},
      {1010.01, "元#角#分;2", "壹仟零壹拾元零角壹分"},
      {20000.08, "元#角#分;2", "贰万元零角捌分"},
      {100000, "元#角#分;2", "壹拾万零元整"},
      {105000, "元#角#分;2", "壹拾万零伍仟元整"},
      {10010000, "元#角#分;2", "壹仟零壹万元整"},
      {100000000, "元#角#分;2", "壹亿万元整"},
      {123456789.12, "元#角#分;2", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
      {0, "元#角#分;2", "/"},
      {5.309, "元#角#分;2", "伍元叁角整"},  // cut off, not rounded
      {1005.309, "元#角#分;2", "壹仟零伍元叁角整"},
      {1005.30, "元;0", "壹仟零伍元"},
      {12.5, "点#;1", "壹拾贰点伍"},
      {12, "点#;1", "壹拾贰"},
      {0.5, "点#;1", "零点伍"},
      {0, "元;0", "/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capital_amount(c.amount, QString::fromUtf8(c.unit_template)),
              QString::fromUtf8(c.capitals))
        << c.amount << " " << c.unit_template;
  }
}

// Every place from the highest non-zero digit down is written with its unit, zeros included
// (壹仟零佰零拾伍圆). Zero fractions are dropped, and amounts below one have no 圆 part.
TEST(CapitalAmount, FixedConversion) {
  const Case cases[] = {
      {1005.30, "", "壹仟零佰零拾伍圆叁角"},
      {5.30, "", "伍圆叁角"},
      {100, "", "壹佰零拾零圆"},
      {0.5, "", "伍角"},
      {0.05, "", "伍分"},
      {1010.01, "", "壹仟零佰壹拾零圆零角壹分"},
      {105000, "", "壹拾零万伍仟零佰零拾零圆"},
      {123456789.12, "", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖圆壹角贰分"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(capital_amount_fixed(c.amount), QString::fromUtf8(c.capitals)) << c.amount;
  }
}

// Negative amounts get a 负 prefix. Zero gives 零圆 from the fixed conversion but "/" from the
// template one. Amounts of 10^13 or more give "/" in every mode.
TEST(CapitalAmount, OutsideTheDefinedRangeStaysSensible) {
  EXPECT_EQ(capital_amount(-5.3, "元#角#分;2"), QString::fromUtf8("负伍元叁角整"));
  EXPECT_EQ(capital_amount_fixed(-100), QString::fromUtf8("负壹佰零拾零圆"));
  EXPECT_EQ(capital_amount_fixed(0), QString::fromUtf8("零圆"));
  // 10^13 and above have no place in the masks: 10^13 would read like 10^12.
  EXPECT_NE(capital_amount(1e12, "元#角#分;2"), "/");
  EXPECT_NE(capital_amount(9999999999999.99, "元#角#分;2"), "/");
  for (const double amount : {1e13, 12345678901234.5, -1e13, 1e300}) {
    EXPECT_EQ(capital_amount(amount, "元#角#分;2"), "/") << amount;
    EXPECT_EQ(capital_amount(amount, "元;0"), "/") << amount;
    EXPECT_EQ(capital_amount_fixed(amount), "/") << amount;
  }
  // Odd templates never crash either.
  for (const char* t : {"", ";", "#", ";9", "元#角#分;-3", "###;2", "点"}) {
    capital_amount(1234.56, QString::fromUtf8(t));
    capital_amount(0.5, QString::fromUtf8(t));
  }
}

// A 万 followed directly by 元 gets a 零 between them, and runs of 零 shrink to one: 壹零零零贰 becomes
// 壹零贰.
TEST(CapitalCleanup, InsertsZeroAfterTenThousandsAndCollapsesRuns) {
  EXPECT_EQ(capital_cleanup(QString::fromUtf8("壹拾万元整")), QString::fromUtf8("壹拾万零元整"));
  EXPECT_EQ(capital_cleanup(QString::fromUtf8("壹零零零贰")), QString::fromUtf8("壹零贰"));
}

}  // namespace
}  // namespace vemo
