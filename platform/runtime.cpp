/*
 * Implements the runtime services: conversions between 16-bit code-unit strings and UTF-8, Latin-1
 * and system-name bytes, string slicing and number parsing, console output, degree trigonometry, a
 * Park-Miller random generator and a monotonic millisecond clock. FromSystemName validates each
 * sequence with WellFormedLength before handing it to the lenient FromUtf8, and SystemName splits
 * a name into runs that go through Utf8, so only escaped bytes use U+DC80 to U+DCFF. Print,
 * MilliSecs and Delay first consult hooks kept in function-local statics and fall back to stdout,
 * clock_gettime and sleep when a hook is empty. One global rnd_state is shared by SeedRnd,
 * RndDraw, Rand and Rnd, so every draw advances the same sequence.
 */
#include "runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

#include "lowertable.inc"

// ---- conversions -----------------------------------------------------------

String FromUtf8(const std::string& s) {
  // Decodes leniently: the lead byte sets len and its payload bits. A bad lead byte or a broken
  // continuation emits U+FFFD and advances one byte only, so the following bytes are examined
  // again as leads. Overlong forms and encoded surrogates are decoded as given; FromSystemName
  // screens them out with WellFormedLength first.
  String out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    uint32_t c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The whole sequence must fit in s: a lone 0xE2 at the end makes ok false and yields one
    // U+FFFD.
    bool ok = i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) {
      uint32_t cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    i += len;
    // Code points above the BMP become a surrogate pair. For U+1F600, subtracting 0x10000 leaves
    // 0xF600, which gives the high unit 0xD800 + 0x3D = 0xD83D and the low unit 0xDC00 + 0x200 =
    // 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf8(const String& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // Only a valid high-low pair is joined into one code point. An unpaired surrogate falls
    // through and is encoded on its own as a three-byte sequence.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    // The length follows the range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
    // else four. For example, U+00E9 gives 0xC3 0xA9.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

namespace {

// Escapes of undecodable name bytes 0x80 to 0xFF: U+DC80 to U+DCFF, lone low
// surrogates, which no valid UTF-8 decodes to.
constexpr char16_t kByteEscape = 0xDC00;

// Length of the well-formed UTF-8 sequence at s[i] (shortest form, no
// surrogates, at most U+10FFFF), 0 when there is none.
size_t WellFormedLength(const std::string& s, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = at(i);
  size_t len = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (c < 0x80) return 1;
  // lo and hi narrow the second byte. After 0xE0 it must be 0xA0..0xBF (no overlong form), after
  // 0xED 0x80..0x9F (no surrogates), after 0xF0 0x90..0xBF, and after 0xF4 0x80..0x8F (nothing
  // above U+10FFFF). The leads 0xC0, 0xC1 and 0xF5 upward are refused.
  if (c >= 0xC2 && c <= 0xDF) len = 2;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  // A sequence that runs past the end returns 0. Only the second byte has narrowed bounds; the
  // later bytes need only be continuation bytes.
  if (i + len > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
  for (size_t k = 2; k < len; ++k)
    if ((at(i + k) & 0xC0) != 0x80) return 0;
  return len;
}

}  // namespace

String FromSystemName(const std::string& bytes) {
  String out;
  out.reserve(bytes.size());
  // Each byte that starts no well-formed sequence becomes one escape unit, and the scan moves on
  // one byte. For example, 0xFF gives U+DCFF, and 0xC3 followed by 'A' gives U+DCC3 then 'A'.
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = WellFormedLength(bytes, i);
    if (len == 0) {
      out.push_back(static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(bytes[i])));
      ++i;
      continue;
    }
    // Only validated sequences reach FromUtf8, so U+FFFD never appears here and no lone unit in
    // the escape range is produced.
    out += FromUtf8(bytes.substr(i, len));
    i += len;
  }
  return out;
}

std::string SystemName(const String& name) {
  std::string out;
  out.reserve(name.size());
  // Units are gathered into runs that go through Utf8 whole, so surrogate pairs stay together. A
  // lone escape unit ends the run and is written back as its byte.
  size_t run = 0;  // start of the units not yet converted
  for (size_t i = 0; i < name.size(); ++i) {
    const char16_t u = name[i];
    // A pair is skipped as one unit because its low half can fall in U+DC80..U+DCFF (U+10080 is
    // D800 DC80) and must not be taken for an escape.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
      ++i;  // a pair: converted with its run
      continue;
    }
    // Other lone surrogates, including U+DC00..U+DC7F, stay in the run and are encoded by Utf8.
    if (u < kByteEscape + 0x80 || u > kByteEscape + 0xFF) continue;
    out += Utf8(name.substr(run, i - run));
    out.push_back(static_cast<char>(u - kByteEscape));
    run = i + 1;
  }
  out += Utf8(name.substr(run));
  return out;
}

String FromLatin1(const std::string& bytes) {
  String out(bytes.size(), u' ');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

std::string Latin1(const String& s) {
  std::string out(s.size(), ' ');
  // Units above 0xFF lose their high byte: U+0141 becomes 0x41.
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(s[i] & 0xFF);
  return out;
}

// ---- string operations -----------------------------------------------------

String Slice(const String& s, int32_t from, int32_t to) {
  if (to <= from) return String();
  String out;
  out.reserve(static_cast<size_t>(to - from));
  const int64_t len = static_cast<int64_t>(s.size());
  // Indices are widened to int64, so negative or past-end positions give a space. For example,
  // Slice("ab", -1, 3) is " ab ".
  for (int64_t i = from; i < to; ++i) out.push_back(i >= 0 && i < len ? s[static_cast<size_t>(i)] : u' ');
  return out;
}

String Left(const String& s, int32_t n) {
  if (n <= 0) return String();
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(0, static_cast<size_t>(n));
}

String Right(const String& s, int32_t n) {
  if (n <= 0) return String();
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(s.size() - static_cast<size_t>(n));
}

String Mid(const String& s, int32_t pos, int32_t n) {
  // pos is 1-based, so from is pos - 1. With a negative n the range runs to the end, and a start
  // past the end gives an empty string. For example, Mid("abc", 0, 2) covers indices -1 and 0 and
  // gives " a".
  const int64_t from = static_cast<int64_t>(pos) - 1;
  int64_t to = n < 0 ? static_cast<int64_t>(s.size()) : from + n;
  if (n < 0 && to < from) to = from;
  if (to <= from) return String();
  String out;
  out.reserve(static_cast<size_t>(to - from));
  const int64_t len = static_cast<int64_t>(s.size());
  for (int64_t i = from; i < to; ++i) out.push_back(i >= 0 && i < len ? s[static_cast<size_t>(i)] : u' ');
  return out;
}

int32_t Instr(const String& s, const String& sub, int32_t start) {
  if (start < 1) start = 1;
  // A start just past the end is allowed so that an empty sub can match there; a start further out
  // returns 0. find's 0-based index is turned into a 1-based one.
  if (static_cast<size_t>(start - 1) > s.size()) return 0;
  size_t p = s.find(sub, static_cast<size_t>(start - 1));
  return p == String::npos ? 0 : static_cast<int32_t>(p + 1);
}

char16_t LowerChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  // ASCII is handled directly; every unit from 0xC0 up goes through the run table.
  if (c < 0xC0) return c;
  // The last run starting at or before c.
  const LowerRun* end = kLowerRuns + sizeof(kLowerRuns) / sizeof(kLowerRuns[0]);
  // kLowerRuns must be sorted by first. upper_bound finds the first run that starts after c, so
  // the run before it is the only candidate.
  const LowerRun* run =
      std::upper_bound(kLowerRuns, end, c, [](char16_t v, const LowerRun& r) { return v < r.first; });
  if (run == kLowerRuns) return c;
  --run;
  // Within a run only every stride-th unit from first maps, by adding delta. With stride 2, first
  // + 2 maps but first + 1 is returned unchanged.
  if (c > run->last || (c - run->first) % run->stride != 0) return c;
  return static_cast<char16_t>(c + run->delta);
}

String Lower(const String& s) {
  String out(s);
  for (auto& c : out) c = LowerChar(c);
  return out;
}

String Upper(const String& s) {
  String out(s);
  // Only a-z are changed, unlike Lower.
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return out;
}

String Trim(const String& s) {
  // Every unit up to and including space counts as white space, so tabs, line breaks and other
  // control characters are trimmed too.
  size_t a = 0, b = s.size();
  while (a < b && s[a] <= u' ') ++a;
  while (b > a && s[b - 1] <= u' ') --b;
  return s.substr(a, b - a);
}

String Replace(const String& s, const String& from, const String& to) {
  // An empty pattern returns s unchanged; find would otherwise match at the same place for ever.
  if (from.empty()) return s;
  String out;
  size_t i = 0;
  for (;;) {
    size_t p = s.find(from, i);
    if (p == String::npos) break;
    out += s.substr(i, p - i);
    out += to;
    // The search resumes after each match, so replaced text is never scanned again: Replace("aaa",
    // "aa", "b") is "ba".
    i = p + from.size();
  }
  out += s.substr(i);
  return out;
}

String IntToString(int64_t v) { return FromUtf8(std::to_string(v)); }

static String RealToString(double v, int digits) {
  if (std::isnan(v)) return u"nan";
  if (std::isinf(v)) return v < 0 ? u"-inf" : u"inf";
  char buf[64];
  // 9 and 17 significant digits are the counts that let a float and a double read back to the same
  // value.
  std::snprintf(buf, sizeof buf, "%.*g", digits, v);
  std::string t(buf);
  // %g drops the point for whole values, so ".0" is added unless a point or exponent is present: 3
  // gives "3.0", while "1e+20" is kept as it is.
  if (t.find_first_of(".e") == std::string::npos) t += ".0";
  return FromUtf8(t);
}

String FloatToString(float v) { return RealToString(v, 9); }
String DoubleToString(double v) { return RealToString(v, 17); }

int32_t StringToInt(const String& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  int64_t v = 0;
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    v = v * 10 + (s[i++] - u'0');
    // v is capped at 2^31 while reading, so long digit strings cannot overflow. After the sign,
    // -2^31 is kept as it is and +2^31 is clamped to INT32_MAX; "-99999999999" gives INT32_MIN.
    if (v > 0x80000000LL) v = 0x80000000LL;
  }
  if (neg) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(v);
}

int32_t TextToInt(const String& s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r'))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) neg = s[i++] == u'-';
  auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 99;
  };
  // digit returns 99 for any other character, which stops the loop in either base. A binary loop
  // also stops at 2..9, since those values are not below 2.
  if (i < s.size() && (s[i] == u'$' || s[i] == u'%')) {
    const uint32_t base = s[i++] == u'$' ? 16 : 2;
    uint32_t bits = 0;  // wraps: the low 32 bits
    for (int d; i < s.size() && (d = digit(s[i])) < static_cast<int>(base); ++i) bits = bits * base + d;
    // The negation is done in unsigned arithmetic, so "-$1" gives 0xFFFFFFFF, that is -1.
    if (neg) bits = 0u - bits;
    return static_cast<int32_t>(bits);
  }
  int64_t v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - u'0'), 0x80000000LL);
  if (neg) v = -v;
  return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX));
}

int32_t TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  // The bounds are checked in double before the cast, because converting an out-of-range double to
  // int32 is undefined behaviour.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

double StringToDouble(const String& s) {
  std::string t = Utf8(s);
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  char* end = nullptr;
  double v = std::strtod(t.c_str() + i, &end);
  // strtod leaves end at the start when nothing parses, which gives 0. Otherwise the parsed prefix
  // counts and any trailing text is ignored.
  return end == t.c_str() + i ? 0.0 : v;
}

// ---- console ---------------------------------------------------------------

static std::function<void(const std::string&)>& PrintHook() {
  // A function-local static is constructed on first use, so it is ready even during static
  // initialisation of other files.
  static std::function<void(const std::string&)> hook;
  return hook;
}

void SetPrintHook(std::function<void(const std::string&)> hook) { PrintHook() = std::move(hook); }

void Print(const std::string& utf8Line) {
  if (PrintHook()) {
    PrintHook()(utf8Line);
    return;
  }
  // Each line goes out as raw bytes followed by CR LF and is flushed, so it shows at once.
  std::fwrite(utf8Line.data(), 1, utf8Line.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}

void Print(const String& line) { Print(Utf8(line)); }

// ---- degree trigonometry ---------------------------------------------------

static constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
static constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Degrees are scaled by pi/180 before the call, and the inverse functions scale their result back,
// so ASin(1) is 90.
double Sin(double d) { return std::sin(d * kDegToRad); }
double Cos(double d) { return std::cos(d * kDegToRad); }
double Tan(double d) { return std::tan(d * kDegToRad); }
double ASin(double x) { return std::asin(x) * kRadToDeg; }
double ACos(double x) { return std::acos(x) * kRadToDeg; }
double ATan(double x) { return std::atan(x) * kRadToDeg; }
double ATan2(double y, double x) { return std::atan2(y, x) * kRadToDeg; }

// ---- random numbers --------------------------------------------------------

static int32_t rnd_state = 4660;

static int32_t RndStep() {
  // Schrage: 48271 * s mod (2^31 - 1) without overflow.
  int32_t s = rnd_state;
  // 44488 is (2^31 - 1) / 48271 and 3399 the remainder, so neither product leaves int32. For
  // example, s = 4660 gives 48271 * 4660 - 0 = 224942860.
  s = 48271 * (s % 44488) - 3399 * (s / 44488);
  if (s < 0) s += 2147483647;
  rnd_state = s;
  return s;
}

void SeedRnd(int32_t seed) {
  // The sign bit is dropped first. 0 would stay 0 for ever and 2^31 - 1 is congruent to 0, so both
  // are replaced by the start state 4660.
  int32_t s = static_cast<int32_t>(static_cast<uint32_t>(seed) & 0x7FFFFFFFu);
  if (s == 0 || s == 2147483647) s = 4660;
  rnd_state = s;
}

int32_t RndSeed() { return rnd_state; }

double RndDraw() {
  // hi keeps bits 2..28 of the first step, and lo keeps bits 3..28 of the second scaled by 2^-27;
  // their sum is divided by 2^29. With hi at most 0x1FFFFFFC the result stays below 1.
  const int32_t hi = RndStep() & 0x1FFFFFFC;
  const int32_t lo = RndStep() & 0x1FFFFFF8;
  return (static_cast<double>(hi) + static_cast<double>(lo) / 134217728.0) / 536870912.0;
}

int32_t Rand(int32_t a, int32_t b) {
  const int64_t r = static_cast<int64_t>(b) - a;
  const double d = RndDraw();
  // Both ends are included: Rand(1, 6) is 1 + floor(d * 6). When b < a the draw starts from b and
  // covers b..a. When a == b, r is 0, and 1 - r = 1 gives b.
  if (r > 0) return static_cast<int32_t>(a + static_cast<int64_t>(d * static_cast<double>(r + 1)));
  return static_cast<int32_t>(b + static_cast<int64_t>(d * static_cast<double>(1 - r)));
}

double Rnd(double a, double b) {
  const double d = RndDraw();
  // The range is half-open. With the defaults (1, 0) b is not above a, so the result is 0 + d * 1,
  // in [0, 1).
  if (b > a) return a + d * (b - a);
  return b + d * (a - b);
}

// ---- clock -----------------------------------------------------------------

static std::function<int32_t()>& ClockHook() {
  static std::function<int32_t()> hook;
  return hook;
}
static std::function<void(int32_t)>& DelayHook() {
  static std::function<void(int32_t)> hook;
  return hook;
}

void SetClockHook(std::function<int32_t()> clock, std::function<void(int32_t)> delay) {
  ClockHook() = std::move(clock);
  DelayHook() = std::move(delay);
}

int32_t MilliSecs() {
  if (ClockHook()) return ClockHook()();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The 64-bit count is cut to its low 32 bits, so the value turns negative after about 24.8 days
  // of uptime.
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void Delay(int32_t ms) {
  if (DelayHook()) {
    DelayHook()(ms);
    return;
  }
  // A hook receives every value, including zero and negative ones; the default returns at once for
  // those.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
