/*
 * Turns a key code into the one-character string it types. Letter codes map arithmetically, the
 * other keys come from a lookup table, and the unit's init call only sets a one-time flag.
 */
#include "mkeyboard.h"

namespace {

// Keys other than the letters, with their unshifted and shifted characters.
struct KeyChars {
  int32_t key;
  char16_t plain, shifted;
};

// Searched linearly by KeyTranslate; a code listed twice would always give its first entry.
constexpr KeyChars kKeys[] = {
    {32, u' ', u' '},   {48, u'0', u')'},   {49, u'1', u'!'},   {50, u'2', u'@'},    {51, u'3', u'\u00A3'},
    {52, u'4', u'$'},   {53, u'5', u'%'},   {54, u'6', u'^'},   {55, u'7', u'&'},    {56, u'8', u'*'},
    {57, u'9', u'('},   {186, u';', u':'},  {187, u'=', u'+'},  {188, u',', u'<'},   {189, u'-', u'_'},
    {190, u'.', u'>'},  {191, u'/', u'?'},  {192, u'`', u'~'},  {219, u'[', u'{'},   {221, u']', u'}'},
    {222, u'\'', u'"'}, {226, u'\\', u'|'},
};

}  // namespace

String KeyTranslate(int32_t key, int32_t shifted) {
  // Letter codes 65 to 90 are their own uppercase character when shifted, or 32 higher when not:
  // code 65 gives 'A' shifted and 97, 'a', unshifted.
  if (key >= 65 && key <= 90) return String(1, static_cast<char16_t>(shifted != 0 ? key : key + 32));
  for (const KeyChars& k : kKeys)
    if (k.key == key) return String(1, shifted != 0 ? k.shifted : k.plain);
  // Any code that is neither a letter nor in the table types nothing.
  return String();
}

int32_t InitMKeyboardUnit() {
  // The static flag makes later calls return 0 without doing anything.
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}
