/*
 * Makes a uniquely named folder under TMPDIR, or /tmp when that is unset or empty, and deletes it
 * with everything in it when the object is destroyed; Write puts files into it. CapturePrint
 * collects the program's printed lines into a vector for as long as it lives.
 */
#include "tempdir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <ftw.h>
#include <unistd.h>

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/fdtest.XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  root_ = FromSystemName(tmpl);
}

TempDir::~TempDir() {
  // FTW_DEPTH visits a folder's contents before the folder, so each folder is already empty when
  // std::remove reaches it; FTW_PHYS removes symbolic links themselves rather than following them.
  nftw(
      SystemName(root_).c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

String TempDir::Write(const String& name, const std::string& bytes) const {
  const String p = Path(name);
  std::ofstream f(SystemName(p), std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return p;
}

CapturePrint::CapturePrint() {
  SetPrintHook([this](const std::string& l) { lines.push_back(l); });
}
CapturePrint::~CapturePrint() { SetPrintHook({}); }
