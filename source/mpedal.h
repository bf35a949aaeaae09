// Panel kit: the effects pedal, drawn from frames of "pedal.png" and the
// effect tables.
#pragma once

#include <cstdint>

#include "runtime.h"

// Draws one pedal in x, y, w, h; returns 0. With decalColour -1 body, overlay
// and decal are frame numbers, otherwise indices into the effect tables.
int32_t MPedal(int32_t x, int32_t y, int32_t w, int32_t h, int32_t lit, int32_t selected, int32_t body,
               int32_t overlay, int32_t decal, int32_t colour, int32_t decalColour, const String& label);
