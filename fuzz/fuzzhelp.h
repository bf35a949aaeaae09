// Small helpers shared by the fuzz targets. A target leaves the folder and
// the disk as it found them: start-ups that change the current folder run
// inside a KeepCurrentFolder, and an input that a reader must find on the disk
// lives in an InputFile only while it is read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <limits.h>
#include <unistd.h>

// Writes one seed file into the corpus folder.
inline void WriteSeed(const std::string& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
}

// Stops the run when an invariant does not hold.
inline void FuzzCheck(bool ok) {
  if (!ok) std::abort();
}

// The current folder, empty when it cannot be read.
inline std::string CurrentFolder() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// Makes the folder that was current at construction current again at the end
// of the scope (the first AppPath makes the application folder current, which
// would send relative corpus paths and crash files elsewhere).
class KeepCurrentFolder {
 public:
  KeepCurrentFolder() : dir_(CurrentFolder()) {}
  ~KeepCurrentFolder() {
    if (!dir_.empty() && CurrentFolder() != dir_) FuzzCheck(chdir(dir_.c_str()) == 0);
  }
  KeepCurrentFolder(const KeepCurrentFolder&) = delete;
  KeepCurrentFolder& operator=(const KeepCurrentFolder&) = delete;

 private:
  std::string dir_;
};

// A temporary file of this process named <stem>.<pid><ext>, holding the bytes
// of one input for the scope's lifetime and removed at its end.
class InputFile {
 public:
  InputFile(const char* stem, const char* ext, const uint8_t* data, size_t size) : path_(Path(stem, ext)) {
    std::ofstream f(path_, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FuzzCheck(static_cast<bool>(f));
  }
  InputFile(const char* stem, const char* ext, const std::string& bytes)
      : InputFile(stem, ext, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) {}
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }

  static std::string Path(const char* stem, const char* ext) {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/" + stem + "." + std::to_string(getpid()) + ext;
  }

 private:
  std::string path_;
};
