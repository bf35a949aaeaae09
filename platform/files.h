// File services: binary streams, file and folder queries, text files,
// application paths and system folders.
//
// Contract:
// - TStream reads and writes little-endian values whatever the host: bytes,
//   unsigned 16-bit, signed 32-bit, IEEE single floats, fixed-length byte
//   strings (one byte per code unit). Reading past the end throws
//   StreamError("Error reading from stream"); a failed write throws
//   StreamError("Error writing to stream"). Close() reports whether every
//   write reached the file.
// - Paths are Strings, passed to the system with SystemName; names read from
//   it (listings, the current folder, the executable) come back through
//   FromSystemName, so a name that is not valid UTF-8 still names its file.
// - FileType: 0 none, 1 file, 2 folder. ReadDirectory lists names in
//   file-system order without "." and "..".
// - LoadText reads a whole file; a byte-order mark selects UTF-8 or UTF-16
//   LE/BE, otherwise one byte per code unit.
// - AppPath/AppDir: the running executable and the application folder (the
//   folder holding X.app when the executable lies in X.app/Contents/MacOS/,
//   otherwise the executable's folder), worked out on first use. Only
//   InitAppPaths, which a program calls once at its start, makes AppDir
//   current; AppPath and AppDir never change the current folder.
// - SystemFolder looks a four-character folder-type code (0x6465736B "desk",
//   "cusr", "docs", "mdoc", 0xB5646F63 music, "pdoc", "asup") up in the
//   user's home (Desktop, home, Documents, Videos, Music, Pictures,
//   .local/share); it gives
//   the path (the system's bytes) without a trailing "/" of a folder that exists and is at
//   most 1024 bytes, otherwise an empty string.
// - RunProgram calls the program's entry; an uncaught StreamError prints
//   "Error reading from stream" on stderr and ends with status 255.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime.h"

class StreamError : public std::runtime_error {
 public:
  explicit StreamError(const std::string& what = "Error reading from stream") : std::runtime_error(what) {}
};

class TStream {
 public:
  TStream() = default;
  ~TStream();
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Open an existing file for reading; false when it cannot be opened.
  bool OpenRead(const String& path);
  // Create or replace a file for writing; false when it cannot be created.
  bool OpenWrite(const String& path);
  // Close; false when any write failed or the final flush failed.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

  int64_t Pos() const;
  int64_t Size() const;
  bool Seek(int64_t pos);
  bool Eof() const;

  uint8_t ReadByte();
  uint16_t ReadShort();
  int32_t ReadInt();
  float ReadFloat();
  // n bytes, one code unit each.
  String ReadString(int32_t n);
  // Up to n raw bytes into buf; returns the number read (no error at end).
  int64_t ReadBytes(void* buf, int64_t n);

  void WriteByte(uint8_t v);
  void WriteShort(uint16_t v);
  void WriteInt(int32_t v);
  void WriteFloat(float v);
  // The low byte of each code unit.
  void WriteString(const String& s);
  void WriteBytes(const void* buf, int64_t n);

  bool WriteFailed() const { return write_failed_; }

 private:
  void ReadExact(void* buf, size_t n);
  void WriteExact(const void* buf, size_t n);
  FILE* file_ = nullptr;
  bool writing_ = false;
  bool write_failed_ = false;
};

int32_t FileType(const String& path);
int64_t FileSize(const String& path);  // -1 when not a file

// What tells one content of a file from another without reading it.
struct TFileStamp {
  int64_t size = -1;
  int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
  bool operator==(const TFileStamp& o) const { return size == o.size && modifiedNs == o.modifiedNs; }
  bool operator!=(const TFileStamp& o) const { return !(*this == o); }
};
// The stamp of a regular file (by name, without opening it, or of an open
// descriptor); false for anything else.
bool GetFileStamp(const String& path, TFileStamp& stamp);
bool GetFileStamp(int fd, TFileStamp& stamp);
std::vector<String> ReadDirectory(const String& path);
String CurrentDir();
bool ChangeDir(const String& path);
bool CreateDir(const String& path);
bool DeleteFile(const String& path);
// Rename; with overwrite false an existing target is never replaced.
bool RenamePath(const String& from, const String& to, bool overwrite);

// Splitting paths: "a/b/c.txt" -> folder "a/b", name "c.txt", ext "txt".
String ExtractDir(const String& path);
String StripDir(const String& path);
String ExtractExt(const String& path);
String StripExt(const String& path);

// Whole file as text; false when the file cannot be read.
bool LoadText(const String& path, String& out);

void InitAppPaths(const char* argv0);
String AppPath();
String AppDir();
// The application folder for an executable path by the bundle rule.
String AppDirForExecutable(const String& exePath);

constexpr uint32_t FourCC(const char (&c)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c[2])) << 8) | static_cast<unsigned char>(c[3]);
}
constexpr uint32_t kFolderDesktop = 0x6465736B, kFolderHome = 0x63757372, kFolderDocuments = 0x646F6373,
                   kFolderMovies = 0x6D646F63, kFolderMusic = 0xB5646F63, kFolderPictures = 0x70646F63,
                   kFolderAppSupport = 0x61737570;
std::string SystemFolder(uint32_t code);

int RunProgram(int (*entry)());
