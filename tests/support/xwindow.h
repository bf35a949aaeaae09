// Driving real windows under X for tests: shell commands with their output,
// waiting for a window to be mapped, and a window manager's close request.
#pragma once

#include <cstdint>
#include <string>

#include "graphics.h"

// Runs a shell command; its standard output with the exit status.
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult RunCommand(const std::string& command);

// Waits until the window is viewable or timeoutMs passes.
bool WaitViewable(TGraphics g, int32_t timeoutMs = 5000);

// Sends WM_DELETE_WINDOW to the window from a connection of its own, as a
// window manager does when its close button is pressed.
bool SendCloseRequest(uint32_t xwindow);

// Takes the keyboard focus away from every window.
bool FocusNothing();

// Sends a burst of key events to the window from a connection of its own, as
// fast as the X server takes them: pairs presses and releases of the key
// with this keysym name (e.g. "a"), a close request after closeAfter events
// (-1: none), and one flush at the end. The events carry increasing times,
// so no release and press pair looks like auto-repeat.
bool SendKeyBurst(uint32_t xwindow, const char* keysym, int32_t pairs, int32_t closeAfter);

