// A temporary folder removed with everything in it when the test ends.
#pragma once

#include <string>

#include "runtime.h"

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const String& Root() const { return root_; }
  String Path(const String& name) const { return root_ + u"/" + name; }
  // Write bytes to a file in the folder; returns its path.
  String Write(const String& name, const std::string& bytes) const;

 private:
  String root_;
};

// Lines printed while an object of this type lives (UTF-8, without CR LF).
#include <vector>
class CapturePrint {
 public:
  CapturePrint();
  ~CapturePrint();
  std::vector<std::string> lines;
};
