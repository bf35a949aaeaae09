// Panel kit key translation: the one-character text a key types.
#pragma once

#include <cstdint>

#include "runtime.h"

// The character key code `key` types, shifted when `shifted` is not 0; the
// empty string for keys that type none (and for codes outside 0 to 255).
String KeyTranslate(int32_t key, int32_t shifted);

int32_t InitMKeyboardUnit();
