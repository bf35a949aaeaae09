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
