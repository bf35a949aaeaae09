// Application utilities: the window title, a guarded rename and the user's
// application-support folder.
#pragma once

#include <cstdint>
#include <string>

#include "runtime.h"

int32_t InitAppFuncsUnit();
// Title of the application's last window; returns 0.
int32_t SetAppTitle(const String& title);
// Native form: one byte per character (the low byte of each code unit); the
// last window opened that is still open gets it; nothing without a window.
void SetLastWindowTitle(const std::string& text8);
// 1 when the file or folder was renamed, 0 when refused or when the rename
// failed. With overwrite 0 an existing target is never replaced.
int32_t RenameFile(const String& oldPath, const String& newPath, int32_t overwrite);
// The user's application-support folder with "/" appended, "" when there is
// none.
String GetAppSupportDir();
