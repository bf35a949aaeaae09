// Key codes to the characters they type.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "mkeyboard.h"

namespace {

// Expected characters per key code: unshifted and shifted.
std::map<int32_t, std::pair<String, String>> ExpectedKeys() {
  std::map<int32_t, std::pair<String, String>> keys = {
      {32, {u" ", u" "}},   {48, {u"0", u")"}},   {49, {u"1", u"!"}},  {50, {u"2", u"@"}},
      {51, {u"3", u"\u00A3"}}, {52, {u"4", u"$"}}, {53, {u"5", u"%"}},  {54, {u"6", u"^"}},
      {55, {u"7", u"&"}},   {56, {u"8", u"*"}},   {57, {u"9", u"("}},  {186, {u";", u":"}},
      {187, {u"=", u"+"}},  {188, {u",", u"<"}},  {189, {u"-", u"_"}}, {190, {u".", u">"}},
      {191, {u"/", u"?"}},  {192, {u"\u0060", u"~"}}, {219, {u"[", u"{"}}, {221, {u"]", u"}"}},
      {222, {u"'", u"\u0022"}}, {226, {u"\u005C", u"\u007C"}},
  };
  // Codes 65 to 90 are the letters, lowercase unshifted and uppercase shifted: 65 gives "a" and
  // "A", and 90 gives "z" and "Z".
  for (int32_t k = 65; k <= 90; ++k) keys[k] = {String(1, char16_t(u'a' + (k - 65))), String(1, char16_t(u'A' + (k - 65)))};
  return keys;
}

// Every code from 0 to 255 is checked in both shift states, so a code missing from the table must
// type the empty string.
TEST(MKeyboard, EveryCodeBothShiftStates) {
  const auto keys = ExpectedKeys();
  int typed = 0;
  for (int32_t key = 0; key <= 255; ++key) {
    const auto it = keys.find(key);
    const String plain = it == keys.end() ? String() : it->second.first;
    const String shifted = it == keys.end() ? String() : it->second.second;
    EXPECT_EQ(KeyTranslate(key, 0), plain) << key;
    EXPECT_EQ(KeyTranslate(key, 1), shifted) << key;
    if (!plain.empty()) ++typed;
  }
  // There are 22 listed codes plus 26 letters, each with a non-empty unshifted character; this
  // count fails if any expected entry is empty.
  EXPECT_EQ(typed, 22 + 26);
}

TEST(MKeyboard, Examples) {
  EXPECT_EQ(KeyTranslate(65, 0), u"a");
  EXPECT_EQ(KeyTranslate(65, 1), u"A");
  EXPECT_EQ(KeyTranslate(51, 1), u"\u00A3");
  EXPECT_EQ(KeyTranslate(32, 1), u" ");
  EXPECT_EQ(KeyTranslate(96, 0), u"");
  // The shift values 7 and -1 are expected to give the shifted character, just as 1 does.
  EXPECT_EQ(KeyTranslate(49, 7), u"!");
  EXPECT_EQ(KeyTranslate(49, -1), u"!");
  for (int32_t key : {8, 46, 37, 38, 39, 40, 13, 9, 160, 161, 220, 112, 105})
    for (int32_t shift : {0, 1}) EXPECT_EQ(KeyTranslate(key, shift), u"") << key;
}

TEST(MKeyboard, CodesOutsideTheKeyRangeTypeNothing) {
  // Codes whose low bits match a letter, such as 256 + 65 and 65536 + 65, must still type nothing,
  // so a code outside 0 to 255 is not folded back into range.
  for (int32_t key : {-1, -191, 256, 256 + 65, 321, 65536 + 65, INT32_MIN, INT32_MAX})
    for (int32_t shift : {0, 1}) EXPECT_EQ(KeyTranslate(key, shift), u"") << key;
}

TEST(MKeyboard, StartUpTwice) {
  // A second start-up must also return 0.
  EXPECT_EQ(InitMKeyboardUnit(), 0);
  EXPECT_EQ(InitMKeyboardUnit(), 0);
}

}  // namespace
