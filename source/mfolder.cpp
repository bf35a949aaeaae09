/*
 * Path helpers, a file-type table, a folder browser and a favourites list for browsing files.
 * GetFileType maps a lower-cased extension to a kind code and sets the global SoundHandled;
 * TMFolder uses it while reading a folder into parallel arrays of names, aliases, extensions,
 * sizes and types that grow 100 entries at a time, or fills the same arrays from an opened disk
 * image. Listing sets DirChange, which DirChanged reports once. TMFavorite fills its first slots
 * from system folders at Init and keeps user folders after them, each stored relative to the first
 * place its lowered path starts with.
 */
#include "mfolder.h"

#include <dirent.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "files.h"
#include "imdimport.h"

// Set by InitMFolderUnit from the executable's path.
String AppResourceDir;
// 1 after a GetFileType call matched a row marked handled; each call resets it to 0 first.
int32_t SoundHandled = 0;
// 0 makes GetFileAlias hand back the alias unchanged.
int32_t PrefLoadFileAlias = 1;

// ---- start-up --------------------------------------------------------------

String ResourceDirForExecutable(const String& exePath) {
  // Two levels up, then "resources/": "/a/b/MacOS/prog" gives "/a/b/MacOS/", then "/a/b/", then
  // "/a/b/resources/".
  return GetPreviousDir(GetPreviousDir(exePath)) + u"resources/";
}

void InitMFolderUnit() {
  static bool done = false;
  if (done) return;
  done = true;
  // The flag above makes this run once; the image import unit is set up before the resource folder
  // is found.
  InitIMDImportUnit();
  AppResourceDir = ResourceDirForExecutable(AppPath());
}

// ---- path functions --------------------------------------------------------

namespace {

constexpr size_t kMaxPathLength = 255;

// The guard shared by the path functions: true when the answer is already
// known and stored in out.
bool PathGuard(const String& path, String& out) {
  // "/" gives itself, and an empty path or one longer than 255 characters gives "/", so the
  // helpers below never split such a path.
  if (path == u"/") {
    out = path;
    return true;
  }
  if (path.empty() || path.size() > kMaxPathLength) {
    out = u"/";
    return true;
  }
  return false;
}

String DropTrailingSlash(const String& path) {
  if (!path.empty() && path.back() == u'/') return path.substr(0, path.size() - 1);
  return path;
}

}  // namespace

// One trailing slash is dropped before the search: "/a/b/c/" gives "/a/b/"; a name without "/"
// comes back whole.
String GetPreviousDir(const String& path) {
  String out;
  if (PathGuard(path, out)) return out;
  const String rest = DropTrailingSlash(path);
  const size_t p = rest.rfind(u'/');
  return p == String::npos ? rest : rest.substr(0, p + 1);
}

// Everything before the first "/": "a/b" gives "a", and a path starting with "/" gives the empty
// string.
String GetFirstDir(const String& path) {
  String out;
  if (PathGuard(path, out)) return out;
  const size_t p = path.find(u'/');
  return p == String::npos ? path : path.substr(0, p);
}

// "/a/b/" gives "b"; a name without "/" comes back whole.
String GetLastDir(const String& path) {
  String out;
  if (PathGuard(path, out)) return out;
  const String rest = DropTrailingSlash(path);
  const size_t p = rest.rfind(u'/');
  return p == String::npos ? rest : rest.substr(p + 1);
}

// ---- file types ------------------------------------------------------------

namespace {

struct FileTypeRow {
  const char* extensions;  // separated by single spaces
  int32_t code;
  bool handled;
};

// Searched in order; the first row that lists an extension decides.
const FileTypeRow kFileTypes[] = {
    {"rs in", 28, true},
    {"3do", 52, false},
    {"krz kr1 kr2 kr3 kr4 kr5 kr6", 53, true},
    {"ksf msmpl_bank", 50, true},
    {"mp3", 10, true},
    {"wav aif aiff", 0, true},
    {"instr", 18, true},
    {"x0a x0s x0v x0w x3v x3a x3s x3w", 44, false},
    {"app", 23, true},
    {"bin", 45, false},
    {"rar", 46, false},
    {"usr", 43, true},
    {"p3k", 42, true},
    {"dmg", 38, true},
    {"psd", 51, false},
    {"iso ifo", 39, false},
    {"gif bmp png tif jpg pcx wmf", 40, false},
    {"song mix voices", 20, false},
    {"bak", 31, false},
    {"h", 32, true},
    {"c", 33, true},
    {"cpp", 34, true},
    {"qdl", 35, true},
    {"htm", 36, true},
    {"m", 37, true},
    {"vc", 28, false},
    {"vcd", 28, true},
    {"imd", 30, true},
    {"exs esx", 55, false},
    {"em2 eb2", 54, true},
    {"ipa", 57, false},
    {"em1", 47, true},
    {"ebl", 56, true},
    {"syx", 29, false},
    {"t01 t02 t03 t04 t05 t06 t07", 48, false},
    {"pdf", 15, true},
    {"zip tar", 14, false},
    {"bat com", 24, true},
    {"txt nfo info", 25, true},
    {"ini", 26, true},
};

// Compares whole space-separated words, so "c" does not match the row "cpp": the lengths 1 and 3
// differ.
bool RowLists(const FileTypeRow& row, const std::string& ext) {
  for (const char* p = row.extensions; *p;) {
    const char* end = std::strchr(p, ' ');
    const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    if (ext.size() == len && ext.compare(0, len, p, len) == 0) return true;
    if (!end) break;
    p = end + 1;
  }
  return false;
}

}  // namespace

int32_t GetFileType(const String& name, int32_t defaultType) {
  // With no extension the result is FileKindNone whatever defaultType is; only an extension in no
  // row gives defaultType.
  SoundHandled = 0;
  // Lowered first, so "WAV" matches the row "wav aif aiff".
  const String ext = Lower(ExtractExt(name));
  if (ext.empty()) return FileKindNone;
  const std::string key = Utf8(ext);
  for (const FileTypeRow& row : kFileTypes) {
    if (!RowLists(row, key)) continue;
    if (row.handled) SoundHandled = 1;
    return row.code;
  }
  return defaultType;
}

// ---- folder browser --------------------------------------------------------

namespace {

constexpr int32_t kListingStep = 100;
// The size each disk-image entry reports in the listing.
constexpr int32_t kImageEntrySize = 16384;
// Where GetFileAlias reads a name inside .em1 files (byte offset and byte count) and .ebl files
// (byte offset and two-byte units).
constexpr int64_t kEm1NameOffset = 467;
constexpr int64_t kEm1NameLength = 12;
constexpr int64_t kEblNameOffset = 24;
constexpr int64_t kEblNameChars = 32;

// The folder is opened and closed at once; only whether it opens is kept.
bool CanOpenFolder(const String& path) {
  if (path.empty()) return false;
  DIR* d = opendir(SystemName(path).c_str());
  if (!d) return false;
  closedir(d);
  return true;
}

// Everything before the last "/" ("/" when that is the first character,
// empty when there is none), with "/" appended unless empty.
String FolderPart(const String& path) {
  // "/a/b/x.wav" gives "/a/b/", "/a/b/" gives itself, and "/x" gives "/".
  const size_t p = path.rfind(u'/');
  if (p == String::npos) return String();
  String d = p == 0 ? String(u"/") : path.substr(0, p);
  if (d.back() != u'/') d += u'/';
  return d;
}

// The type codes GetFolderPosition accepts: 1 to 7 and 10 to 13.
bool FolderLike(int32_t type) { return (type >= 1 && type <= 7) || (type >= 10 && type <= 13); }

// Sizes above INT32_MAX are stored as INT32_MAX.
int32_t ClampSize(int64_t size) { return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size); }

void NotFound(const String& folder) { Print(u"path " + folder + u" Not found."); }

}  // namespace

// Every array starts with 100 entries; CurrentDirectory is the process's working folder with "/"
// appended.
TMFolder::TMFolder()
    : CurrentDirectory(CurrentDir() + u"/"),
      FName(kListingStep),
      FAlias(kListingStep),
      FExtension(kListingStep),
      FSize(kListingStep),
      FSectorStart(kListingStep),
      FType(kListingStep) {}

// Compared case-insensitively and only against folder-like entries; the last match wins, and 0
// comes back both for a match at 0 and for none.
int32_t TMFolder::GetFolderPosition(const String& name) {
  if (name.empty()) return 0;
  const String wanted = Lower(name);
  int32_t found = 0;
  const int32_t n = std::min<int32_t>(FCount, static_cast<int32_t>(FName.size()));
  for (int32_t i = 0; i < n; ++i) {
    if (FolderLike(FType[i]) && Lower(FName[i]) == wanted) found = i;
  }
  return found;
}

// Only an empty CurrDir or one over 255 characters resets the selection, to a nameless folder with
// no disk image.
int32_t TMFolder::ResetDir() {
  if (CurrDir.empty() || CurrDir.size() > kMaxPathLength) {
    CurrDir.clear();
    CurrFile.clear();
    CurrAlias.clear();
    CurrExtension.clear();
    CurrType = FileKindFolder;
    CMIDisk.clear();
  }
  return 0;
}

// The type itself is dropped; only the SoundHandled flag it sets is read.
int32_t TMFolder::CheckSoundHandled() {
  GetFileType(CurrFile, -1);
  return SoundHandled;
}

// The argument is unused: a selected folder is entered through SetDir, and a disk image is opened
// and listed when it holds files; both return 1, and any other type gives -1.
int32_t TMFolder::OpenDir(const String&) {
  ResetDir();
  if (CurrType == FileKindFolder) {
    SetDir(CurrDir + CurrFile + u"/");
    return 1;
  }
  if (CurrType == FileKindDiskImage) {
    if (OpenIMD(CurrDir + CurrFile) == 1 && CMIFileCount > 0) SetIMDDir(CurrDir + CurrFile + u"/");
    return 1;
  }
  return -1;
}

int32_t TMFolder::SetFile(const String& file, const String& alias, int32_t size, int32_t type) {
  // With no directory change pending, an empty file name leaves the selection as it was; a
  // non-empty alias supplies the extension and the shown name.
  if (DirChange == 0 && file.empty()) return 0;
  const String shown = alias.empty() ? file : alias;
  CurrFile = file;
  CurrExtension = ExtractExt(shown);
  CurrAlias = StripExt(shown);
  CurrType = type;
  CurrSize = size;
  return 0;
}

int32_t TMFolder::ForceReload() {
  // Lists the folder part of CurrDir even when it has not changed; a folder that cannot be opened
  // is reported, and GetDir then lists nothing.
  const String d = FolderPart(CurrDir);
  if (!CanOpenFolder(d)) NotFound(d);
  CurrDir = d;
  GetDir(d);
  return 0;
}

// Asking for the current, non-empty path returns at once without listing; an empty one falls back
// to CurrentDirectory.
String TMFolder::SetIMDDir(const String& path) {
  if (CMIFileCount <= 0) return String();
  String p = path;
  if (p == CurrDir) {
    if (!p.empty()) return CurrDir;
    p = CurrentDirectory;
  }
  DirChange = 1;
  FCount = 0;
  CurrDir = p;
  // Bounded by both the count and the structure, so a short structure cannot be read past; a null
  // entry gets an empty name and extension.
  const int32_t count = std::min<int32_t>(CMIFileCount, static_cast<int32_t>(CMIFileStructure.size()));
  for (int32_t i = 0; i < count; ++i) {
    CheckDirectoryCount(i);
    const TCMISample* s = CMIFileStructure[i].get();
    FName[i] = s ? s->Name : String();
    FAlias[i] = StripExt(FName[i]);
    FExtension[i] = s ? s->Extension : String();
    FSize[i] = kImageEntrySize;
    FType[i] = FileKindOther;
  }
  FCount = count;
  return CurrDir;
}

// Only the folder part is listed, so a file path shows its folder; listing happens only when that
// folder differs from CurrDir, and leaving a disk image clears CMIDisk.
String TMFolder::SetDir(const String& path) {
  String p = path;
  if (p == CurrDir) {
    if (!p.empty()) return CurrDir;
    p = CurrentDirectory;
  }
  CMIDisk.clear();
  const String d = FolderPart(p);
  if (!CanOpenFolder(d)) NotFound(d);
  if (d != CurrDir) {
    CurrDir = d;
    GetDir(d);
  }
  return CurrDir;
}

// Reports a change once: the flag is cleared as it is read.
int32_t TMFolder::DirChanged() {
  if (DirChange == 0) return 0;
  DirChange = 0;
  return 1;
}

// Stores the path in PrevDir and returns its parent.
String TMFolder::GetPrevDir(const String& path) {
  CMIDisk.clear();
  PrevDir = path;
  return GetPreviousDir(path);
}

// Grows all six arrays by 100 only when index equals their size, so callers must fill indices in
// order: index 100 at size 100 grows them to 200.
int32_t TMFolder::CheckDirectoryCount(int32_t index) {
  if (index >= 0 && static_cast<size_t>(index) == FName.size()) {
    const size_t n = static_cast<size_t>(index) + kListingStep;
    FName.resize(n);
    FAlias.resize(n);
    FExtension.resize(n);
    FSize.resize(n, 0);
    FSectorStart.resize(n, 0);
    FType.resize(n, 0);
  }
  return 0;
}

String TMFolder::GetFileAlias(const String& path, const String& alias, int32_t type) {
  if (PrefLoadFileAlias == 0) return alias;
  // FileType 1 is the kind GetDir treats as a plain file; anything else keeps the alias for these
  // two types.
  if ((type == FileKindEm1 || type == FileKindEbl) && FileType(path) != 1) return alias;
  String result;
  if (type == FileKindEm1) {
    TStream s;
    if (!s.OpenRead(path)) return alias;
    result = alias + u" - ";
    uint8_t buf[kEm1NameLength];
    const int64_t n = s.Seek(kEm1NameOffset) ? s.ReadBytes(buf, kEm1NameLength) : 0;
    // Each byte becomes one character after alias + " - "; a failed seek reads nothing and leaves
    // just that prefix.
    for (int64_t i = 0; i < n; ++i) result += static_cast<char16_t>(buf[i]);
  } else if (type == FileKindEbl) {
    TStream s;
    if (!s.OpenRead(path)) return alias;
    uint8_t buf[kEblNameChars * 2];
    const int64_t n = s.Seek(kEblNameOffset) ? s.ReadBytes(buf, kEblNameChars * 2) : 0;
    // Only whole two-byte units are read; the first byte of each is kept when it lies in 0x1C to
    // 0x7E.
    for (int64_t i = 0; i + 1 < n; i += 2) {
      if (buf[i] >= 0x1C && buf[i] <= 0x7E) result += static_cast<char16_t>(buf[i]);
    }
  }
  return result.empty() ? alias : result;
}

// A folder that cannot be opened changes nothing; the return is 0 either way.
int32_t TMFolder::GetDir(const String& path) {
  if (!CanOpenFolder(path)) return 0;
  DirChange = 1;
  CurrDir = path;
  int32_t n = 0;
  for (const String& name : ReadDirectory(path)) {
    // Names starting with "." are left out of the listing.
    if (!name.empty() && name[0] == u'.') continue;
    CheckDirectoryCount(n);
    FName[n] = name;
    FAlias[n] = name;
    FExtension[n] = ExtractExt(name);
    const String full = path + name;
    FSize[n] = ClampSize(FileSize(full));
    // A plain file gets its type from GetFileType, defaulting to FileKindOther; a folder named
    // with the app extension, in any case, is an app bundle, and any other folder is listed with
    // size 0.
    switch (FileType(full)) {
      case 1:
        FType[n] = GetFileType(name, FileKindOther);
        break;
      case 2:
        if (Lower(FExtension[n]) == u"app") {
          FType[n] = FileKindAppBundle;
        } else {
          FType[n] = FileKindFolder;
          FSize[n] = 0;
        }
        break;
      default:
        FType[n] = FileKindNone;
        break;
    }
    // Computed last because the alias rule depends on the type found above.
    FAlias[n] = GetFileAlias(full, StripExt(name), FType[n]);
    ++n;
  }
  FCount = n;
  return 0;
}

// ---- favourites ------------------------------------------------------------

String TSystemFolders::Find(uint32_t code) const { return FromSystemName(SystemFolder(code)); }

// Each place with its code and pointers to its lowered and real path members; Init and SetSelected
// walk them in this order.
const TMFavorite::PlaceRef TMFavorite::kPlaces[8] = {
    {PlaceDesktop, &TMFavorite::FavDesktop, &TMFavorite::realDesktop_},
    {PlaceHome, &TMFavorite::FavHome, &TMFavorite::realHome_},
    {PlaceApplications, &TMFavorite::FavApps, &TMFavorite::realApps_},
    {PlaceDocuments, &TMFavorite::FavDocs, &TMFavorite::realDocs_},
    {PlaceDownloads, &TMFavorite::FavDownloads, &TMFavorite::realDownloads_},
    {PlaceMovies, &TMFavorite::FavMovies, &TMFavorite::realMovies_},
    {PlaceMusic, &TMFavorite::FavMusic, &TMFavorite::realMusic_},
    {PlacePictures, &TMFavorite::FavPictures, &TMFavorite::realPictures_},
};

namespace {
// Indices into kPlaces in the order a path is matched against the places:
// music, pictures, movies, downloads, applications, documents, desktop, home.
constexpr int kMatchOrder[8] = {6, 7, 5, 4, 2, 3, 0, 1};

// An empty prefix matches every string.
bool StartsWith(const String& s, const String& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

TMFavorite::TMFavorite() : FavPosition(kSlots), FavRoot(kSlots), FavPath(kSlots) {}

// Slot 0 is left empty here; places whose lowered path is empty are skipped, so the rest fill
// slots from 1 with no gaps.
int32_t TMFavorite::Init() {
  for (int32_t i = 0; i < kSlots; ++i) {
    FavPosition[i].clear();
    FavPath[i].clear();
  }
  // Created on the first Init and kept for later ones.
  if (!Volume) Volume = std::make_unique<TSystemFolders>();
  const auto lookup = [this](uint32_t code) {
    const String p = Volume->Find(code);
    return p.empty() ? p : p + u"/";
  };
  realDesktop_ = lookup(kFolderDesktop);
  realHome_ = lookup(kFolderHome);
  realApps_ = u"/Applications/";
  realDocs_ = lookup(kFolderDocuments);
  realDownloads_ = realHome_ + u"Downloads/";
  realMovies_ = lookup(kFolderMovies);
  realMusic_ = lookup(kFolderMusic);
  realPictures_ = lookup(kFolderPictures);
  // User favourites start after the last place: with all 8 places found, StartUser and MaxUser are
  // 9.
  int32_t next = 1;
  for (const PlaceRef& place : kPlaces) {
    this->*place.path = Lower(this->*place.real);
    if ((this->*place.path).empty()) continue;
    FavPosition[next] = this->*place.path;
    FavPath[next] = this->*place.real;
    ++next;
  }
  StartUser = MaxUser = next;
  return 0;
}

// Uses FavSelected, not the argument: the first user slot whose lowered root and position match is
// removed, later slots shift down one and the last is cleared.
int32_t TMFavorite::DelFavorite(int32_t) {
  if (FavSelected < 0 || FavSelected >= kSlots) return 0;
  const String target = Lower(FavRoot[FavSelected] + FavPosition[FavSelected]);
  for (int32_t i = std::max<int32_t>(StartUser, 0); i < MaxUser; ++i) {
    if (Lower(FavRoot[i] + FavPosition[i]) != target) continue;
    for (int32_t j = i; j + 1 < MaxUser; ++j) {
      FavPosition[j] = FavPosition[j + 1];
      FavRoot[j] = FavRoot[j + 1];
      FavPath[j] = FavPath[j + 1];
    }
    FavPosition[MaxUser - 1].clear();
    FavRoot[MaxUser - 1].clear();
    FavPath[MaxUser - 1].clear();
    --MaxUser;
    break;
  }
  return 0;
}

// Only folders (FileType 2) are added, only while a slot is free, and a path already stored,
// compared lowered, is ignored.
int32_t TMFavorite::AddFavorite(const String& path) {
  if (FileType(path) != 2) return 0;
  if (MaxUser < 0 || MaxUser >= kSlots) return 0;
  const String lowered = Lower(path);
  for (int32_t i = std::max<int32_t>(StartUser, 0); i < MaxUser; ++i) {
    if (Lower(FavRoot[i] + FavPosition[i]) == lowered) return 0;
  }
  String root;
  String stored = path;
  // The first place in match order that the lowered path starts with becomes the root, and the
  // rest of the path, in its own case, is stored: "/home/u/music/live/" under "/home/u/music/"
  // stores "live/".
  for (int idx : kMatchOrder) {
    const String& place = this->*kPlaces[idx].path;  // an empty place matches too
    if (StartsWith(lowered, place)) {
      root = place;
      stored = path.substr(place.size());
      break;
    }
  }
  // A path equal to a place leaves nothing to store and is not added.
  if (stored.empty()) return 0;
  FavPosition[MaxUser] = stored;
  FavRoot[MaxUser] = root;
  FavPath[MaxUser] = path;
  ++MaxUser;
  return 1;
}

// 1 when code is the place SetDir last matched.
int32_t TMFavorite::GetSelected(int32_t code) { return code == Locale ? 1 : 0; }

// Selected becomes the slot Init gave that place, counting only non-empty places before it; an
// unknown code leaves Selected unchanged.
int32_t TMFavorite::SetSelected(int32_t code) {
  int32_t position = 1;
  for (const PlaceRef& place : kPlaces) {
    if (place.code == code) {
      Selected = position;
      return 0;
    }
    if (!(this->*place.path).empty()) ++position;
  }
  return 0;
}

// Locale becomes the code of the first place in match order that the lowered path starts with; an
// empty place path matches any path, and no match leaves Locale as it was.
int32_t TMFavorite::SetDir(const String& path) {
  const String lowered = Lower(path);
  for (int idx : kMatchOrder) {
    if (StartsWith(lowered, this->*kPlaces[idx].path)) {
      Locale = kPlaces[idx].code;
      break;
    }
  }
  return 0;
}
