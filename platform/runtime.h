// Runtime services: strings of 16-bit code units, console lines, degree
// trigonometry, the shared random generator and the millisecond clock.
//
// Contract:
// - String is a sequence of 16-bit code units. Mid and Instr count from 1;
//   Slice counts from 0; a slice or Mid beyond either end is filled with
//   spaces. Lower maps A-Z, and from U+00C0 up every code unit that has a
//   simple one-to-one lower-case mapping in the Unicode character database
//   (Basic Multilingual Plane; table in lowertable.inc); Upper maps a-z only.
// - Utf8/FromUtf8 convert at the edges (console, texts); SystemName and
//   FromSystemName convert file and folder names losslessly: a byte that is
//   not part of well-formed UTF-8 becomes the code unit 0xDC00 + byte (U+DC80
//   to U+DCFF) and goes back as that byte, so every name read from the
//   system names the same file when handed back. Latin1 and
//   FromLatin1 map one byte to one code unit (data files, shader sources),
//   keeping only the low byte of each unit when going to bytes.
// - Print writes one UTF-8 line ended by CR LF and flushes; SetPrintHook lets
//   tests capture the lines instead.
// - Sin, Cos, ASin, ACos, ATan2(y, x) take or give degrees, computed in double.
// - The random generator is Park-Miller (48271, 2^31 - 1) by Schrage's method,
//   state 4660 at start; Rnd draws in two steps as the system defines.
// - MilliSecs is milliseconds since system start (monotonic) as int32; tests
//   may replace the clock with SetClockHook.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using String = std::u16string;

// ---- conversions -----------------------------------------------------------
String FromUtf8(const std::string& s);
std::string Utf8(const String& s);
String FromLatin1(const std::string& bytes);
std::string Latin1(const String& s);
// File and folder names, byte for byte (see the contract above).
String FromSystemName(const std::string& bytes);
std::string SystemName(const String& name);
// Shorthand for literals in code: S("abc") is an ASCII/UTF-8 literal as String.
inline String S(const char* utf8) { return FromUtf8(utf8); }

// ---- string operations -----------------------------------------------------
String Left(const String& s, int32_t n);
String Right(const String& s, int32_t n);
// n characters from 1-based position pos; n < 0 means to the end.
String Mid(const String& s, int32_t pos, int32_t n = -1);
// Characters [from, to) counted from 0; positions outside give spaces.
String Slice(const String& s, int32_t from, int32_t to);
// 1-based position of sub in s at or after start; 0 when not found.
int32_t Instr(const String& s, const String& sub, int32_t start = 1);
String Lower(const String& s);
char16_t LowerChar(char16_t c);
String Upper(const String& s);
String Trim(const String& s);
String Replace(const String& s, const String& from, const String& to);

// Number to text: integers in decimal; floats with up to 9 significant
// digits, doubles with up to 17, always with a decimal point.
String IntToString(int64_t v);
String FloatToString(float v);
String DoubleToString(double v);
// Text to number: leading spaces skipped, as many characters as form a number
// taken, 0 when none do.
int32_t StringToInt(const String& s);
// Text to integer as the panel kit reads numbers: leading white space and one
// "+" or "-" skipped, then decimal digits up to the first other character; a
// "$" in their place introduces hexadecimal digits, a "%" binary digits; no
// digits give 0. Decimal values beyond the int32 range give the nearest
// bound; hexadecimal and binary keep the low 32 bits (so "$FFFFFFFF" is -1).
int32_t TextToInt(const String& s);
double StringToDouble(const String& s);

// Float (or double) to int32 truncating toward zero; NaN gives 0 and values
// beyond the int32 range give the nearest bound.
int32_t TruncToInt(double v);
// A sum formed wide (int64) held to the int32 range: positions and sizes near
// the ends of the range saturate instead of overflowing.
inline int32_t Sat(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

// ---- console ---------------------------------------------------------------
void Print(const String& line);
void Print(const std::string& utf8Line);
inline void Print(const char* utf8Line) { Print(std::string(utf8Line)); }
// A hook receives each line (UTF-8, without CR LF) instead of stdout; an
// empty function restores normal printing.
void SetPrintHook(std::function<void(const std::string&)> hook);

// ---- degree trigonometry ---------------------------------------------------
double Sin(double degrees);
double Cos(double degrees);
double Tan(double degrees);
double ASin(double x);
double ACos(double x);
double ATan(double x);
double ATan2(double y, double x);

// ---- random numbers --------------------------------------------------------
void SeedRnd(int32_t seed);
int32_t RndSeed();
double RndDraw();  // one draw in [0, 1)
int32_t Rand(int32_t a, int32_t b = 1);
double Rnd(double a = 1.0, double b = 0.0);

// ---- clock -----------------------------------------------------------------
int32_t MilliSecs();
void Delay(int32_t ms);
// Replace the clock (and Delay) for tests; empty functions restore them.
void SetClockHook(std::function<int32_t()> clock, std::function<void(int32_t)> delay = {});
