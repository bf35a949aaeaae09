/*
 * Checks the runtime helpers group by group: a random generator against a 64-bit reference, string
 * slicing, search and lower-casing, conversions between 16-bit strings and UTF-8, Latin-1 and
 * system names, number parsing, printing, degree trigonometry and the clock. SeedRnd sets the one
 * state that RndDraw, Rand and Rnd all advance, so each random test seeds first. The print and
 * clock hooks are global, and each test that sets one clears it again with an empty function.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "runtime.h"

namespace {

// Reference generator: plain 64-bit arithmetic, no Schrage.
struct RefRnd {
  int64_t s;
  explicit RefRnd(int64_t seed) {
    // Only the low 31 bits are kept; 0 and 2^31 - 1 are replaced because either would make every
    // later step 0 modulo 2^31 - 1.
    s = seed & 0x7FFFFFFF;
    if (s == 0 || s == 2147483647) s = 4660;
  }
  int64_t step() { return s = (s * 48271) % 2147483647; }
  double draw() {
    // Each draw takes two steps: hi keeps bits 2 to 28 of the first, lo bits 3 to 28 of the
    // second. With 134217728 = 2^27 and 536870912 = 2^29, hi + lo / 2^27 stays just under 2^29, so
    // every draw falls in [0, 1).
    const int64_t hi = step() & ~int64_t(3) & ((int64_t(1) << 29) - 1);
    const int64_t lo = step() & ~int64_t(7) & ((int64_t(1) << 29) - 1);
    return (double(hi) + double(lo) / 134217728.0) / 536870912.0;
  }
};

TEST(Random, MatchesReferenceForEdgeSeeds) {
  for (int32_t seed : {0, 1, 100, 4660, 2147483647, -1, -5, INT32_MIN, 123456789}) {
    SeedRnd(seed);
    RefRnd ref(static_cast<uint32_t>(seed));
    // Exact equality: every draw must match to the bit, for negative seeds too.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(RndDraw(), ref.draw()) << "seed " << seed << " draw " << i;
  }
}

TEST(Random, SeedRules) {
  SeedRnd(0);
  EXPECT_EQ(RndSeed(), 4660);
  SeedRnd(2147483647);
  EXPECT_EQ(RndSeed(), 4660);
  SeedRnd(-1);  // low 31 bits all set
  EXPECT_EQ(RndSeed(), 4660);
  SeedRnd(-2);
  EXPECT_EQ(RndSeed(), 2147483646);
  SeedRnd(INT32_MIN);  // low 31 bits 0
  EXPECT_EQ(RndSeed(), 4660);
}

TEST(Random, FirstDrawByHand) {
  // State 4660: 4660 * 48271 = 224942860; then 224942860 * 48271 mod (2^31-1).
  SeedRnd(4660);
  const int64_t s1 = 224942860;
  const int64_t s2 = (s1 * 48271) % 2147483647;
  const double hi = double(s1 & 0x1FFFFFFC), lo = double(s2 & 0x1FFFFFF8);
  EXPECT_EQ(RndDraw(), (hi + lo / 134217728.0) / 536870912.0);
}

TEST(Random, RandAndRndWithBothBoundOrders) {
  for (int32_t seed : {7, 100, 99999}) {
    SeedRnd(seed);
    RefRnd ref(seed);
    // Each Rand and Rnd call takes one draw, so the reference draws once per call; both bound
    // orders start from the lower bound.
    for (int i = 0; i < 500; ++i) {
      const double d1 = ref.draw();
      // Integer bounds are inclusive: 3 to 10 spans 8 values, and a draw below 1 tops out at 10.
      EXPECT_EQ(Rand(3, 10), 3 + int(d1 * 8));
      const double d2 = ref.draw();
      EXPECT_EQ(Rand(10, 3), 3 + int(d2 * 8));
      const double d3 = ref.draw();
      EXPECT_EQ(Rand(5, 5), 5 + int(d3 * 1));
      const double d4 = ref.draw();
      EXPECT_EQ(Rand(-4, 0), -4 + int(d4 * 5));
      const double d5 = ref.draw();
      EXPECT_EQ(Rnd(2.0, 6.0), 2.0 + d5 * 4.0);
      const double d6 = ref.draw();
      EXPECT_EQ(Rnd(6.0, 2.0), 2.0 + d6 * 4.0);
      const double d7 = ref.draw();
      EXPECT_EQ(Rnd(1, 0), d7);
    }
  }
  // Rand(1) is Rand(1, 1).
  SeedRnd(1);
  // Any draw gives 1 here, since d * 1 truncates to 0.
  EXPECT_EQ(Rand(1), 1);
}

TEST(Strings, Slices) {
  struct Case {
    const char* got;
    const char* want;
  };
  const String s = u"Hello";
  // Mid counts from 1, Slice from 0 with an exclusive end, and both pad positions outside the
  // string with spaces: Mid(s, 0, 3) is " He". Mid without a length gives "" past the end; Left
  // and Right clamp.
  const std::pair<String, String> cases[] = {
      {Mid(s, 2, 3), u"ell"},  {Mid(s, 4), u"lo"},          {Mid(s, 0, 3), u" He"},  {Mid(s, -1, 3), u"  H"},
      {Mid(s, 4, 4), u"lo  "}, {Mid(s, 9, 2), u"  "},        {Mid(s, 2, 0), u""},     {Mid(s, 7), u""},
      {Left(s, 2), u"He"},     {Left(s, 9), u"Hello"},      {Left(s, -1), u""},      {Right(s, 2), u"lo"},
      {Right(s, 9), u"Hello"}, {Slice(s, -2, 2), u"  He"},  {Slice(s, 3, 7), u"lo  "}, {Slice(s, 2, 1), u""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(c.first), Utf8(c.second));
}

TEST(Strings, Instr) {
  // Positions count from 1 and 0 means not found; a start past the end finds nothing, a start of 0
  // acts as 1, and an empty needle is found at the start.
  EXPECT_EQ(Instr(u"abcabc", u"c"), 3);
  EXPECT_EQ(Instr(u"abcabc", u"c", 4), 6);
  EXPECT_EQ(Instr(u"abcabc", u"c", 7), 0);
  EXPECT_EQ(Instr(u"abcabc", u"x"), 0);
  EXPECT_EQ(Instr(u"abc", u"", 2), 2);
  EXPECT_EQ(Instr(u"abc", u"a", 0), 1);
}

// Lower follows the simple one-to-one lower-case mappings of the Unicode
// character database from U+00C0 up; below it only A-Z change.
TEST(Strings, LowerTable) {
  EXPECT_EQ(Lower(u"ABCxyz09[@"), u"abcxyz09[@");
  struct Case {
    char16_t upper, lower;
  };
  const Case cases[] = {
      // Latin-1
      {0x00C0, 0x00E0}, {0x00C9, 0x00E9}, {0x00D6, 0x00F6}, {0x00D7, 0x00D7}, {0x00D8, 0x00F8},
      {0x00DE, 0x00FE}, {0x00DF, 0x00DF}, {0x00B5, 0x00B5}, {0x00AA, 0x00AA},
      // Latin Extended-A: the pairs break at U+0130, which lowers to plain i
      {0x0100, 0x0101}, {0x012E, 0x012F}, {0x0130, 0x0069}, {0x0131, 0x0131}, {0x0132, 0x0133},
      {0x0139, 0x013A}, {0x0141, 0x0142}, {0x0149, 0x0149}, {0x0152, 0x0153}, {0x0178, 0x00FF},
      {0x017D, 0x017E}, {0x017F, 0x017F},
      // Latin Extended-B, titlecase digraphs lowered with their capitals
      {0x0181, 0x0253}, {0x01C4, 0x01C6}, {0x01C5, 0x01C6}, {0x01C6, 0x01C6}, {0x01F1, 0x01F3},
      {0x01F2, 0x01F3}, {0x0220, 0x019E}, {0x023A, 0x2C65},
      // Latin Extended Additional
      {0x1E00, 0x1E01}, {0x1E9E, 0x00DF},
      // Greek, with the polytonic titlecase letters
      {0x0386, 0x03AC}, {0x0391, 0x03B1}, {0x03A3, 0x03C3}, {0x03A9, 0x03C9}, {0x03C2, 0x03C2},
      {0x03CF, 0x03D7}, {0x03D2, 0x03D2}, {0x03F4, 0x03B8}, {0x1F08, 0x1F00}, {0x1F88, 0x1F80},
      {0x1FBC, 0x1FB3},
      // Cyrillic
      {0x0400, 0x0450}, {0x0401, 0x0451}, {0x0410, 0x0430}, {0x042F, 0x044F}, {0x0460, 0x0461},
      {0x04C0, 0x04CF}, {0x0500, 0x0501}, {0xA640, 0xA641}, {0x0430, 0x0430},
      // Armenian, Georgian, Cherokee
      {0x0531, 0x0561}, {0x0556, 0x0586}, {0x10A0, 0x2D00}, {0x10C5, 0x2D25}, {0x10C7, 0x2D27},
      {0x10CD, 0x2D2D}, {0x1C90, 0x10D0}, {0x10D0, 0x10D0}, {0x13A0, 0xAB70}, {0x13F5, 0x13FD},
      {0x13F8, 0x13F8}, {0xAB70, 0xAB70},
      // Glagolitic, Coptic
      {0x2C00, 0x2C30}, {0x2C80, 0x2C81},
      // letter-like symbols: Ohm, Kelvin, Angstrom; double-struck C has no mapping
      {0x2126, 0x03C9}, {0x212A, 0x006B}, {0x212B, 0x00E5}, {0x2132, 0x214E}, {0x2102, 0x2102},
      // Roman numerals and circled letters are upper-case too
      {0x2160, 0x2170}, {0x24B6, 0x24D0},
      // fullwidth A-Z
      {0xFF21, 0xFF41}, {0xFF3A, 0xFF5A}, {0xFF41, 0xFF41},
      // no case: combining mark, CJK, a surrogate, the last unit
      {0x0300, 0x0300}, {0x4E00, 0x4E00}, {0xD801, 0xD801}, {0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "U+" << static_cast<int>(c.upper));
    EXPECT_EQ(LowerChar(c.upper), c.lower);
    EXPECT_EQ(Lower(String{u'<', c.upper, u'>'}), (String{u'<', c.lower, u'>'}));
  }
  // Each unit maps to exactly one unit, so U+0130 gives plain i with no dot and the length never
  // changes.
  EXPECT_EQ(Lower(u"\u0130STANBUL \u212A\u03A3\u0399"), u"istanbul k\u03C3\u03B9");
}

// The whole 16-bit range: below U+00C0 only A-Z move, a lowered unit lowers to
// itself, and the table holds the 1147 mappings of Unicode 14.
TEST(Strings, LowerWholeRange) {
  int changed = 0;
  for (uint32_t u = 0; u <= 0xFFFF; ++u) {
    const char16_t c = static_cast<char16_t>(u);
    const char16_t low = LowerChar(c);
    if (u < 0xC0) {
      EXPECT_EQ(low, u >= 'A' && u <= 'Z' ? c + 32 : c) << u;
    } else if (low != c) {
      ++changed;
    }
    EXPECT_EQ(LowerChar(low), low) << u;
  }
  EXPECT_EQ(changed, 1147);
}

TEST(Strings, Conversions) {
  EXPECT_EQ(FromUtf8("a\xC3\xA9\xE2\x80\xA6"), u"a\u00E9\u2026");
  EXPECT_EQ(Utf8(u"a\u00E9\u2026"), "a\xC3\xA9\xE2\x80\xA6");
  EXPECT_EQ(Utf8(FromUtf8("\xF0\x9F\x98\x80")), "\xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8("\xFF"), u"\uFFFD");
  EXPECT_EQ(FromLatin1(std::string("A\xE9\xFF", 3)), u"A\u00E9\u00FF");
  // U+0141 comes out as 0x41, its low byte.
  EXPECT_EQ(Latin1(u"A\u00E9\u0141"), std::string("A\xE9\x41", 3));
}

// File names go to the system and back byte for byte: well-formed UTF-8 is
// decoded, every other byte kept as a code unit of its own.
TEST(Strings, SystemNamesRoundTrip) {
  struct Case {
    std::string bytes;
    String name;
  };
  // Each byte outside well-formed UTF-8 becomes U+DC00 plus its value, 0xE9 becoming U+DCE9.
  // Overlong forms, encoded surrogates, values past U+10FFFF and cut-short sequences are
  // ill-formed byte by byte, and ASCII bytes always decode, so only U+DC80 to U+DCFF serve as
  // escapes.
  const Case cases[] = {
      {"plain.3do", u"plain.3do"},
      {"caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80", u"caf\u00E9 \u2026 \U0001F600"},
      {"caf\xE9", u"caf\xDCE9"},                         // Latin-1
      {"\xC0\xAF", u"\xDCC0\xDCAF"},                     // overlong "/"
      {"\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},           // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"}, // past U+10FFFF
      {"\xE2\x82", u"\xDCE2\xDC82"},                     // cut short
      {"\xE2\x82x\x80", u"\xDCE2\xDC82x\xDC80"},
      {"\xFF\xC3\xA9", u"\xDCFF\u00E9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(FromSystemName(c.bytes), c.name);
    // SystemName turns each escape unit back into its single byte.
    EXPECT_EQ(SystemName(c.name), c.bytes);
  }
  // Every string of one and two bytes, and runs of random bytes.
  for (int a = 0; a < 256; ++a) {
    for (int b = -1; b < 256; ++b) {
      std::string s(1, static_cast<char>(a));
      if (b >= 0) s += static_cast<char>(b);
      ASSERT_EQ(SystemName(FromSystemName(s)), s) << a << " " << b;
    }
  }
  uint32_t x = 12345;
  for (int n = 0; n < 20000; ++n) {
    std::string s;
    for (int k = 0; k < 12; ++k) {
      x = x * 1103515245u + 12345u;
      // Mostly bytes that start or continue sequences.
      s += static_cast<char>((x >> 16) & 1 ? 0x80 | ((x >> 8) & 0x7F) : (x >> 8) & 0xFF);
    }
    ASSERT_EQ(SystemName(FromSystemName(s)), s);
  }
  // Names typed in the program: as UTF-8.
  EXPECT_EQ(SystemName(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
  // A lone U+D800 is not an escape unit, so it is written as the three-byte form of its value.
  EXPECT_EQ(SystemName(String(1, char16_t(0xD800))), "\xED\xA0\x80");
}

TEST(Strings, Numbers) {
  EXPECT_EQ(IntToString(-42), u"-42");
  EXPECT_EQ(StringToInt(u"  123abc"), 123);
  EXPECT_EQ(StringToInt(u"-7"), -7);
  EXPECT_EQ(StringToInt(u"x"), 0);
  EXPECT_EQ(StringToDouble(u" 2.5e1"), 25.0);
  EXPECT_EQ(FloatToString(0.5f), u"0.5");
  EXPECT_EQ(FloatToString(3.0f), u"3.0");
}

TEST(Strings, KitTextToInt) {
  // One optional sign, after any leading whitespace, may precede "$" for hex or "%" for binary;
  // digits are read until the first that does not fit, and no digit gives 0. Hex and binary keep
  // the low 32 bits, so "$FFFFFFFF" is -1 and "$123456789" is 0x23456789, while decimal saturates
  // at INT32_MAX or INT32_MIN. A prefix counts only at the start: "1$f" is 1.
  const struct {
    const char16_t* text;
    int32_t value;
  } rows[] = {
      {u"", 0},          {u"x", 0},           {u"   ", 0},          {u"+", 0},
      {u"-", 0},         {u"7", 7},           {u"  42abc", 42},     {u"\t\n\r 9", 9},
      {u"+5", 5},        {u"-12", -12},       {u"--3", 0},          {u"+-3", 0},
      {u" - 3", 0},      {u"0", 0},           {u"007", 7},          {u"3.9", 3},
      {u"$ff", 255},     {u"$1A", 26},        {u"-$10", -16},       {u" +$7fZ", 127},
      {u"$", 0},         {u"$g1", 0},         {u"%101", 5},         {u"-%11", -3},
      {u"%1021", 2},     {u"%", 0},           {u"1$f", 1},          {u"12%1", 12},
      {u"$FFFFFFFF", -1}, {u"$80000000", INT32_MIN}, {u"$123456789", 0x23456789},
      {u"2147483647", INT32_MAX}, {u"2147483648", INT32_MAX}, {u"99999999999999999999", INT32_MAX},
      {u"-2147483648", INT32_MIN}, {u"-99999999999999999999", INT32_MIN},
  };
  for (const auto& row : rows) EXPECT_EQ(TextToInt(row.text), row.value) << Utf8(row.text);
}

TEST(Numbers, TruncToIntSaturates) {
  EXPECT_EQ(TruncToInt(2.9), 2);
  EXPECT_EQ(TruncToInt(-2.9), -2);
  EXPECT_EQ(TruncToInt(1e30), INT32_MAX);
  EXPECT_EQ(TruncToInt(-1e30), INT32_MIN);
  EXPECT_EQ(TruncToInt(std::nan("")), 0);
  EXPECT_EQ(TruncToInt(2147483647.5), INT32_MAX);
  EXPECT_EQ(TruncToInt(-2147483648.5), INT32_MIN);
}

TEST(Console, PrintHookCapturesUtf8Lines) {
  std::vector<std::string> lines;
  // The hook gets each line as UTF-8 without its line ending; SetPrintHook({}) restores normal
  // output.
  SetPrintHook([&](const std::string& l) { lines.push_back(l); });
  Print(u"Linking\u2026");
  Print("plain");
  SetPrintHook({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Linking\xE2\x80\xA6");
  EXPECT_EQ(lines[1], "plain");
}

TEST(Console, PrintEndsWithCrLf) {
  testing::internal::CaptureStdout();
  Print("line");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "line\r\n");
}

TEST(Trig, Degrees) {
  EXPECT_NEAR(Sin(30), 0.5, 1e-15);
  EXPECT_NEAR(Cos(60), 0.5, 1e-15);
  EXPECT_NEAR(ASin(1), 90, 1e-12);
  EXPECT_NEAR(ACos(-1), 180, 1e-12);
  // Arguments are y then x: (1, -1) lies at 135 degrees.
  EXPECT_NEAR(ATan2(1, -1), 135, 1e-12);
  EXPECT_NEAR(ATan2(-1, 0), -90, 1e-12);
}

TEST(Clock, HookReplacesClockAndDelay) {
  int32_t now = 1000;
  SetClockHook([&] { return now; }, [&](int32_t ms) { now += ms; });
  EXPECT_EQ(MilliSecs(), 1000);
  Delay(16);
  EXPECT_EQ(MilliSecs(), 1016);
  SetClockHook({});
  const int32_t a = MilliSecs();
  Delay(5);
  // The unsigned difference stays right if the counter wraps between the reads; the bound is 4,
  // one below the delay asked for.
  EXPECT_GE(static_cast<uint32_t>(MilliSecs()) - static_cast<uint32_t>(a), 4u);
}

}  // namespace
