// The SDL window behind a context, for the platform layer's own use (the GUI
// canvas places its window beside its parent's). Never used outside platform/.
#pragma once

#include "graphics.h"

struct SDL_Window;

// nullptr when g names no open context.
SDL_Window* GraphicsSDLWindow(TGraphics g);
