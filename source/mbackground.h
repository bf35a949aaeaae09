// Panel kit: panel backgrounds, painted before the controls of an area.
#pragma once

#include <cstdint>

#include "runtime.h"

// Background style numbers (bits 0 to 8 of a style value; a colour code may
// sit in bits 11 to 18).
constexpr int32_t BackgroundShade = 0;
constexpr int32_t BackgroundTopShadow = 1;
constexpr int32_t BackgroundPanel = 2;
constexpr int32_t BackgroundFaceplate = 3;
constexpr int32_t BackgroundImage = 4;
constexpr int32_t BackgroundDim = 5;
constexpr int32_t BackgroundRaised = 6;
constexpr int32_t BackgroundDarkened = 7;
constexpr int32_t BackgroundFill = 8;
constexpr int32_t BackgroundLeftShadow = 9;
constexpr int32_t BackgroundRightShadow = 10;
constexpr int32_t BackgroundTiled = 11;
constexpr int32_t BackgroundImageSized = 12;
constexpr int32_t BackgroundPanelFramed = 13;
constexpr int32_t BackgroundTiledShadowed = 14;
constexpr int32_t BackgroundTiledEdge = 15;
constexpr int32_t BackgroundTiledFaded = 16;
constexpr int32_t BackgroundTiledDark = 17;

// Paints the area (x, y, w, h) in the look of style; returns 0. x2, y2 are
// the area's right and bottom bounds (for BackgroundImageSized the size of
// the drawn image); a8, a9 are not used; image is the name, without ".png",
// of the image looks' picture. A value of 2048 or more applies its colour
// code (SetTovaColor); a smaller one sets the drawing colour 100, 100, 100.
// Numbers without a look draw a black veil at alpha 0.4. Leaves the alpha
// and viewport as its look's last step set them. An image that is not
// found draws nothing; tiles wholly outside the drawing area are skipped.
int32_t MBackground(int32_t x, int32_t y, int32_t w, int32_t h, int32_t x2, int32_t y2, int32_t style, int32_t a8,
                    int32_t a9, const String& image);
