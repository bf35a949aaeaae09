/*
 * Implements the file layer on POSIX and stdio calls. TStream wraps one stdio FILE and builds
 * every multi-byte value byte by byte in little-endian order, so the host's byte order never
 * matters. ReadExact and WriteExact are where a short transfer becomes a StreamError, and a failed
 * write is remembered in write_failed_ for Close to report. Path helpers pass Strings through
 * SystemName and FromSystemName, and the application paths are cached in two file-level statics
 * filled on first need. RunProgram is the outer catch that turns an escaping StreamError into a
 * message and status 255.
 */
#include "files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <linux/fs.h>
#include <sys/syscall.h>

// ---- streams ---------------------------------------------------------------

TStream::~TStream() {
  // fclose's result is dropped here; only Close reports whether writes reached the file.
  if (file_) std::fclose(file_);
}

bool TStream::OpenRead(const String& path) {
  // Closing first releases any earlier file; a failed open leaves file_ null, so reads then throw
  // and IsOpen is false.
  Close();
  // Regular files only: opening a pipe or device would block or never end.
  if (FileType(path) == 1) file_ = std::fopen(SystemName(path).c_str(), "rb");
  // writing_ decides whether Close and Size flush.
  writing_ = false;
  write_failed_ = false;
  return file_ != nullptr;
}

bool TStream::OpenWrite(const String& path) {
  Close();
  file_ = std::fopen(SystemName(path).c_str(), "wb");
  writing_ = true;
  write_failed_ = false;
  return file_ != nullptr;
}

bool TStream::Close() {
  // On a stream already closed, Close repeats the earlier answer, so a failure recorded before is
  // not lost.
  if (!file_) return !write_failed_;
  if (writing_ && std::fflush(file_) != 0) write_failed_ = true;
  if (std::fclose(file_) != 0 && writing_) write_failed_ = true;
  file_ = nullptr;
  return !write_failed_;
}

int64_t TStream::Pos() const { return file_ ? static_cast<int64_t>(ftello(file_)) : 0; }

int64_t TStream::Size() const {
  if (!file_) return 0;
  // Buffered bytes are not in the file yet: after one WriteInt on a new file, fstat reports 0
  // until this flush moves the 4 bytes out.
  if (writing_) std::fflush(file_);
  struct stat st {};
  if (fstat(fileno(file_), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size);
}

bool TStream::Seek(int64_t pos) {
  if (!file_ || pos < 0) return false;
  return fseeko(file_, static_cast<off_t>(pos), SEEK_SET) == 0;
}

// End is judged from position against size, not from the stdio end flag, so it is true before any
// read fails, and also for a closed stream.
bool TStream::Eof() const { return !file_ || Pos() >= Size(); }

void TStream::ReadExact(void* buf, size_t n) {
  // A short read, including one at end of file, throws instead of returning partial data; every
  // fixed-size reader goes through here.
  if (!file_ || std::fread(buf, 1, n, file_) != n) throw StreamError();
}

void TStream::WriteExact(const void* buf, size_t n) {
  // The failure is recorded before throwing, so Close still reports it when the caller catches the
  // exception.
  if (!file_ || std::fwrite(buf, 1, n, file_) != n) {
    write_failed_ = true;
    throw StreamError("Error writing to stream");
  }
}

uint8_t TStream::ReadByte() {
  uint8_t b;
  ReadExact(&b, 1);
  return b;
}

uint16_t TStream::ReadShort() {
  uint8_t b[2];
  ReadExact(b, 2);
  // First byte is the low one: bytes 0x34 0x12 give 0x1234.
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

int32_t TStream::ReadInt() {
  uint8_t b[4];
  ReadExact(b, 4);
  // Each byte is widened to unsigned before shifting, so b[3] << 24 cannot reach int's sign bit;
  // bytes FF FF FF FF give 0xFFFFFFFF, read as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

float TStream::ReadFloat() {
  // The float's bits travel as a little-endian int; memcpy reinterprets them without numeric
  // conversion.
  const uint32_t u = static_cast<uint32_t>(ReadInt());
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

String TStream::ReadString(int32_t n) {
  // A length of zero or less consumes no bytes.
  if (n <= 0) return String();
  std::string bytes(static_cast<size_t>(n), '\0');
  ReadExact(bytes.data(), bytes.size());
  return FromLatin1(bytes);
}

int64_t TStream::ReadBytes(void* buf, int64_t n) {
  // Unlike ReadExact, a short count is returned, not thrown.
  if (!file_ || n <= 0) return 0;
  return static_cast<int64_t>(std::fread(buf, 1, static_cast<size_t>(n), file_));
}

void TStream::WriteByte(uint8_t v) { WriteExact(&v, 1); }

void TStream::WriteShort(uint16_t v) {
  // Low byte first, the order ReadShort expects.
  const uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8)};
  WriteExact(b, 2);
}

void TStream::WriteInt(int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                        static_cast<uint8_t>(u >> 24)};
  WriteExact(b, 4);
}

void TStream::WriteFloat(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  WriteInt(static_cast<int32_t>(u));
}

void TStream::WriteString(const String& s) {
  // An empty string writes nothing and cannot throw, even on a closed stream.
  if (s.empty()) return;
  const std::string bytes = Latin1(s);
  WriteExact(bytes.data(), bytes.size());
}

void TStream::WriteBytes(const void* buf, int64_t n) {
  if (n > 0) WriteExact(buf, static_cast<size_t>(n));
}

// ---- files and folders -----------------------------------------------------

int32_t FileType(const String& path) {
  struct stat st {};
  // stat follows links, so a link to a file counts as a file; pipes, devices and failed lookups
  // give 0.
  if (path.empty() || stat(SystemName(path).c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 2;
  if (S_ISREG(st.st_mode)) return 1;
  return 0;
}

int64_t FileSize(const String& path) {
  struct stat st {};
  if (stat(SystemName(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

namespace {

bool StampOf(const struct stat& st, TFileStamp& stamp) {
  if (!S_ISREG(st.st_mode)) return false;
  stamp.size = static_cast<int64_t>(st.st_size);
  // Seconds and nanoseconds fold into one count: tv_sec 2, tv_nsec 500 give 2000000500.
  stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

}  // namespace

bool GetFileStamp(const String& path, TFileStamp& stamp) {
  struct stat st {};
  return !path.empty() && stat(SystemName(path).c_str(), &st) == 0 && StampOf(st, stamp);
}

bool GetFileStamp(int fd, TFileStamp& stamp) {
  struct stat st {};
  return fstat(fd, &st) == 0 && StampOf(st, stamp);
}

std::vector<String> ReadDirectory(const String& path) {
  std::vector<String> names;
  DIR* d = opendir(SystemName(path).c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    // The dot entries are skipped; the rest keep readdir's order, unsorted.
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.push_back(FromSystemName(e->d_name));
  }
  closedir(d);
  return names;
}

String CurrentDir() {
  char buf[PATH_MAX];
  // A getcwd failure, such as a path longer than the buffer, gives an empty String.
  if (!getcwd(buf, sizeof buf)) return String();
  return FromSystemName(buf);
}

bool ChangeDir(const String& path) { return chdir(SystemName(path).c_str()) == 0; }

// The 0777 mode is narrowed by the process umask.
bool CreateDir(const String& path) { return mkdir(SystemName(path).c_str(), 0777) == 0; }

bool DeleteFile(const String& path) { return unlink(SystemName(path).c_str()) == 0; }

bool RenamePath(const String& from, const String& to, bool overwrite) {
  const std::string a = SystemName(from), b = SystemName(to);
  if (overwrite) return std::rename(a.c_str(), b.c_str()) == 0;
#ifdef SYS_renameat2
  // RENAME_NOREPLACE makes the kernel fail with EEXIST when the target exists.
  long r = syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE);
  if (r == 0) return true;
  // EINVAL or ENOSYS means the call or flag is unsupported there, so the link route is tried; any
  // other error, such as EEXIST, is final.
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // File systems without renameat2: a hard link cannot replace either.
  if (link(a.c_str(), b.c_str()) != 0) return false;
  // link fails when the target exists; after it, both names point at the file until the old one is
  // unlinked.
  return unlink(a.c_str()) == 0;
}

String ExtractDir(const String& path) {
  const size_t p = path.rfind(u'/');
  if (p == String::npos) return String();
  // "a/b/c.txt" gives "a/b", "/c" keeps the root "/", "c.txt" gives an empty String.
  if (p == 0) return u"/";
  return path.substr(0, p);
}

String StripDir(const String& path) {
  const size_t p = path.rfind(u'/');
  // No slash gives the whole path; "a/" gives an empty name.
  return p == String::npos ? path : path.substr(p + 1);
}

String ExtractExt(const String& path) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.rfind(u'/');
  // The dot must follow the last slash: "a.d/file" has no extension, while ".profile" gives
  // "profile".
  if (dot == String::npos || (slash != String::npos && slash > dot)) return String();
  return path.substr(dot + 1);
}

String StripExt(const String& path) {
  const size_t dot = path.rfind(u'.');
  const size_t slash = path.rfind(u'/');
  if (dot == String::npos || (slash != String::npos && slash > dot)) return path;
  return path.substr(0, dot);
}

bool LoadText(const String& path, String& out) {
  // Cleared first, so every false return leaves out empty.
  out.clear();
  if (FileType(path) != 1) return false;
  FILE* f = std::fopen(SystemName(path).c_str(), "rb");
  if (!f) return false;
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  // ferror tells a read error from end of file; on error the bytes read are discarded.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  const auto u = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
    out = FromUtf8(bytes.substr(3));
  } else if (bytes.size() >= 2 && ((u(0) == 0xFF && u(1) == 0xFE) || (u(0) == 0xFE && u(1) == 0xFF))) {
    const bool le = u(0) == 0xFF;
    out.reserve(bytes.size() / 2);
    // The i + 1 bound drops an odd trailing byte: FF FE 41 00 gives the single unit 0x0041.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(le ? (u(i) | (u(i + 1) << 8)) : ((u(i) << 8) | u(i + 1))));
  } else {
    // Without a mark each byte becomes one code unit.
    out = FromLatin1(bytes);
  }
  return true;
}

// ---- application paths -----------------------------------------------------

static String app_path;
// An empty app_path marks the paths as not yet resolved.
static String app_dir;

String AppDirForExecutable(const String& exePath) {
  String dir = ExtractDir(exePath);
  const String tail = u".app/Contents/MacOS";
  // "/x/Game.app/Contents/MacOS/game" has folder "/x/Game.app/Contents/MacOS"; the bundle is
  // "/x/Game.app", and "/x" is returned.
  if (dir.size() > tail.size() && dir.compare(dir.size() - tail.size(), tail.size(), tail) == 0) {
    // The folder that holds the bundle.
    const String bundle = dir.substr(0, dir.size() - String(u"/Contents/MacOS").size());
    return ExtractDir(bundle);
  }
  return dir;
}

namespace {

void ResolveAppPaths(const char* argv0) {
  char buf[PATH_MAX];
  // readlink does not terminate the name, so one byte is kept for the terminator.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    buf[n] = '\0';
    app_path = FromSystemName(buf);
  } else if (argv0) {
    // realpath allocates its result, freed below; when it fails argv0 is kept as given.
    char* real = realpath(argv0, nullptr);
    app_path = FromSystemName(real ? real : argv0);
    std::free(real);
  }
  app_dir = AppDirForExecutable(app_path);
}

}  // namespace

void InitAppPaths(const char* argv0) {
  ResolveAppPaths(argv0);
  // The current folder is left alone when the application folder is unknown.
  if (!app_dir.empty()) ChangeDir(app_dir);
}

String AppPath() {
  // Resolved lazily without argv0; if resolution fails, the next call tries again.
  if (app_path.empty()) ResolveAppPaths(nullptr);
  return app_path;
}

String AppDir() {
  if (app_path.empty()) ResolveAppPaths(nullptr);
  return app_dir;
}

// ---- system folders --------------------------------------------------------

std::string SystemFolder(uint32_t code) {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::string();
  std::string base(home);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string path;
  switch (code) {
    case kFolderDesktop: path = base + "/Desktop"; break;
    case kFolderHome: path = base; break;
    case kFolderDocuments: path = base + "/Documents"; break;
    case kFolderMovies: path = base + "/Videos"; break;
    case kFolderMusic: path = base + "/Music"; break;
    case kFolderPictures: path = base + "/Pictures"; break;
    case kFolderAppSupport: path = base + "/.local/share"; break;
    default: return std::string();
  }
  if (path.size() > 1024 || FileType(FromSystemName(path)) != 2) return std::string();
  return path;
}

// ---- program entry ---------------------------------------------------------

int RunProgram(int (*entry)()) {
  try {
    return entry();
  } catch (const StreamError& e) {
    // stdout is flushed first so earlier output appears before the message.
    std::fflush(stdout);
    std::cerr << e.what() << std::endl;
    return 255;
  }
}
