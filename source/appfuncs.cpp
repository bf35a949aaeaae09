/*
 * Thin helpers over the graphics and file layers: a title is narrowed to one byte per character
 * and goes to the most recent open window, and a rename is refused before any file call when a
 * path is empty, the source is absent or an existing target may not be overwritten.
 */
#include "appfuncs.h"

#include "files.h"
#include "graphics.h"

int32_t InitAppFuncsUnit() {
  static bool done = false;
  if (done) return 0;
  done = true;
  return 0;
}

int32_t SetAppTitle(const String& title) {
  SetLastWindowTitle(Latin1(title));
  return 0;
}

void SetLastWindowTitle(const std::string& text8) {
  const TGraphics last = LastGraphics();
  if (last == 0) return;
  SetGraphicsTitle(last, FromLatin1(text8));
}

int32_t RenameFile(const String& oldPath, const String& newPath, int32_t overwrite) {
  if (oldPath.empty() || newPath.empty()) return 0;
  if (FileType(oldPath) == 0) return 0;
  if (FileType(newPath) > 0 && overwrite == 0) return 0;
  return RenamePath(oldPath, newPath, overwrite != 0) ? 1 : 0;
}

String GetAppSupportDir() {
  const std::string path = SystemFolder(kFolderAppSupport);
  if (path.empty()) return String();
  return FromSystemName(path) + u"/";
}
