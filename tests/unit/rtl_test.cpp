/*
 * Checks the conversions between text and integers, the random source and the tick difference. The
 * parsing tests run tables of texts through the converters, one of which reports failure as an
 * empty optional and another by throwing. The settings rule adds a "0x" prefix to the same syntax,
 * and the formatter's output is read back through it. The random tests use fixed seeds, so apart
 * from the generator that is randomized again their draws repeat from run to run.
 */
#include "rtl.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "errors.h"

namespace hoverkin {
namespace {

using namespace std::string_literals;

// An empty `want` means the text must be refused, which keeps a failure apart from a valid 0.
struct IntCase {
  std::string text;
  std::optional<std::int32_t> want;
};

// Decimal texts must fit a signed 32-bit value, while "$" texts give a 32-bit pattern: 2147483648
// is refused but $80000000 is INT32_MIN. Leading zeros do not count towards the limit. Two
// literals are split because "\x1f9" and "\05" would each be read as one escape, and the s suffix
// keeps the NUL in the string.
const IntCase kStrToIntCases[] = {
    // decimal
    {"0", 0},
    {"45", 45},
    {"+45", 45},
    {"-45", -45},
    {"007", 7},
    {"-0", 0},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"00000000000000000000002147483647", 2147483647},
    {"99999999999999999999999999999999", std::nullopt},
    // leading blanks: spaces and control characters
    {" 45", 45},
    {"\t\t-3", -3},
    {"\n\r 12", 12},
    {"\x01\x1f"
     "9",
     9},
    {"\0"
     "5"s,
     5},
    // hexadecimal
    {"$1E", 30},
    {"$1e", 30},
    {"$0", 0},
    {"$7FFFFFFF", 2147483647},
    {"$80000000", INT32_MIN},
    {"$FFFFFFFF", -1},
    {"$ffffffff", -1},
    {"$000000000000FFFFFFFF", -1},
    {"$100000000", std::nullopt},
    {"$1FFFFFFFF", std::nullopt},
    {" $10", 16},
    // what does not convert
    {"", std::nullopt},
    {" ", std::nullopt},
    {"abc", std::nullopt},
    {"12ms", std::nullopt},
    {"45 ", std::nullopt},
    {"4 5", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+-1", std::nullopt},
    {"--1", std::nullopt},
    {"- 1", std::nullopt},
    {"$", std::nullopt},
    {"$G", std::nullopt},
    {"$1G", std::nullopt},
    {"$ 1", std::nullopt},
    {"-$1", std::nullopt},
    {"+$1", std::nullopt},
    {"$-1", std::nullopt},
    {"0x1E", std::nullopt},  // only the settings file's rule knows "0x"
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"\xef\xbc\x91", std::nullopt},  // a full-width digit
    {"5\0"s, std::nullopt},
};

TEST(TryStrToInt, TableOfTexts) {
  for (const auto& c : kStrToIntCases) {
    EXPECT_EQ(TryStrToInt(c.text), c.want) << "'" << c.text << "'";
  }
}

TEST(StrToInt, ConvertsOrRaisesConvertErrorNamingTheText) {
  EXPECT_EQ(StrToInt("  -17"), -17);
  EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
  const std::array<std::string, 3> bad = {"abc", "", "2147483648"};
  for (const auto& text : bad) {
    // An error of another type is not caught here and fails the test too.
    try {
      StrToInt(text);
      ADD_FAILURE() << "no error for '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' は整数ではありません");
    }
  }
}

// The prefix is swapped before parsing: "0x1E" becomes "$1E" and gives 30, "0x-1" becomes "$-1"
// and is refused. A bare "0x" stays as it is and fails on the x.
TEST(TryIniTextToInt, ZeroXBecomesDollarWhenLongerThanTwo) {
  const IntCase cases[] = {
      {"0x1E", 30},
      {"0X1e", 30},
      {"0xFFFFFFFF", -1},
      {"0x00000000FFFFFFFF", -1},
      {"0x100000000", std::nullopt},
      {"0x", std::nullopt},
      {"0X", std::nullopt},
      {"0x-1", std::nullopt},
      {"0x 1", std::nullopt},
      {"0xG", std::nullopt},
      {" 0x1E", std::nullopt},  // the prefix must come first
      {"-0x1E", std::nullopt},
      {"00x1E", std::nullopt},
      {"$1E", 30},
      {"45", 45},
      {" 45", 45},
      {"abc", std::nullopt},
      {"12ms", std::nullopt},
      {"", std::nullopt},
      {"0", 0},
      {"0x0", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TryIniTextToInt(c.text), c.want) << "'" << c.text << "'";
  }
}

TEST(IntToStr, PlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(60), "60");
  EXPECT_EQ(IntToStr(-1), "-1");
  EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntToStr(INT64_MAX), "9223372036854775807");
  // Every int32 written goes back unchanged through the reader's rule.
  for (std::int32_t v : {0, 1, -1, 100, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(TryIniTextToInt(IntToStr(v)), v);
  }
}

TEST(SystemRandom, StaysInRangeAndCoversItEvenly) {
  SystemRandom random(12345);
  // A range of zero or less has no value to draw from, yet gives 0 rather than an error.
  EXPECT_EQ(random.Random(0), 0);
  EXPECT_EQ(random.Random(-5), 0);
  EXPECT_EQ(random.Random(1), 0);
  for (int i = 0; i < 1000; ++i) {
    // The widest range would show up a scaling step that overflows into a negative number.
    const auto big = random.Random(INT32_MAX);
    ASSERT_GE(big, 0);
    ASSERT_LT(big, INT32_MAX);
  }
  // 60000 draws over 6 values: each count is 10000 with a standard deviation of about 91.
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) {
    const auto v = random.Random(6);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    ++counts[static_cast<std::size_t>(v)];
  }
  for (int count : counts) {
    // 600 is more than six standard deviations, so an even generator stays well inside it.
    EXPECT_NEAR(count, 10000, 600);
  }
}

TEST(SystemRandom, SameSeedSameDrawsRandomizeChangesThem) {
  SystemRandom a(7), b(7), c(7);
  c.Randomize();
  int same_ab = 0, same_ac = 0;
  for (int i = 0; i < 64; ++i) {
    const auto va = a.Random(1000000);
    // Each generator draws once a round, so the sequences stay in step, and a match adds 1.
    same_ab += va == b.Random(1000000);
    same_ac += va == c.Random(1000000);
  }
  EXPECT_EQ(same_ab, 64);
  // Unrelated draws from a million values should hardly ever match in 64 rounds; the limit leaves
  // room for a chance hit.
  EXPECT_LT(same_ac, 4);
}

TEST(TicksElapsed, AcrossTheWrap) {
  EXPECT_EQ(TicksElapsed(100, 160), 60);
  // The difference is taken modulo 2^32: 0x10 - 0xFFFFFFF0 is 0x20, or 32. Read as signed, a later
  // start gives a negative result, as in the next case.
  EXPECT_EQ(TicksElapsed(0xFFFFFFF0u, 0x10u), 32);
  EXPECT_EQ(TicksElapsed(160, 100), -60);
}

}  // namespace
}  // namespace hoverkin
