// Folder unit: the application's resources folder, path functions, the
// extension-to-file-type table, and the model of a file browser (folder
// listing with display names, standard places and favourites).
//
// Contract:
// - AppResourceDir is empty until InitMFolderUnit sets it, once; it always
//   ends in "resources/".
// - The path functions accept paths of 1 to 255 code units; "/" is returned
//   unchanged and any other length gives "/".
// - GetFileType rewrites SoundHandled on every call (1 when the matching row
//   is marked handled, else 0).
// - TMFolder lists a folder in file-system order, skipping names that begin
//   with "."; it can list the voice files of an open disk image as a folder.
//   Missing folders print "path <folder> Not found.".
// - TMFavorite holds the places and the user favourites in memory. Place and
//   favourite paths are matched lower-cased; FavPath holds the real path of
//   each list entry, the one to open on a case-sensitive file system.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime.h"

// ---- file-type codes -------------------------------------------------------
constexpr int32_t FileKindNone = -1;
constexpr int32_t FileKindFolder = 1;
constexpr int32_t FileKindOther = 8;
constexpr int32_t FileKindAppBundle = 23;
constexpr int32_t FileKindDiskImage = 30;
constexpr int32_t FileKindEm1 = 47;
constexpr int32_t FileKindEbl = 56;

// ---- place codes -----------------------------------------------------------
constexpr int32_t PlaceDownloads = 2;
constexpr int32_t PlaceApplications = 3;
constexpr int32_t PlaceHome = 4;
constexpr int32_t PlaceDesktop = 5;
constexpr int32_t PlaceMusic = 10;
constexpr int32_t PlacePictures = 11;
constexpr int32_t PlaceMovies = 12;
constexpr int32_t PlaceDocuments = 13;

// ---- globals ---------------------------------------------------------------
extern String AppResourceDir;
extern int32_t SoundHandled;
// While not 0, listings read display names from inside "em1" and "ebl" files.
extern int32_t PrefLoadFileAlias;

// One-time start-up: runs the disk-image unit and sets AppResourceDir.
void InitMFolderUnit();

// The resources folder for an executable path: the parent of its folder
// followed by "resources/".
String ResourceDirForExecutable(const String& exePath);

// ---- path functions --------------------------------------------------------
String GetPreviousDir(const String& path);
String GetFirstDir(const String& path);
String GetLastDir(const String& path);

// File-type code of a file name by its extension; sets SoundHandled.
int32_t GetFileType(const String& name, int32_t defaultType);

// ---- folder browser --------------------------------------------------------
class TMFolder {
 public:
  TMFolder();
  virtual ~TMFolder() = default;

  int32_t DirChange = 1;
  String CurrentDirectory;
  String CurrDir;
  String CurrFile;
  String CurrAlias;
  String CurrExtension;
  int32_t CurrSize = 0;
  int32_t CurrType = 0;
  String PrevDir;
  int32_t Selected = 0;
  int32_t FCount = 0;
  std::vector<String> FName, FAlias, FExtension;
  std::vector<int32_t> FSize, FSectorStart, FType;

  virtual int32_t GetFolderPosition(const String& name);
  virtual int32_t ResetDir();
  virtual int32_t CheckSoundHandled();
  // The argument is not read: the entry opened is the current one.
  virtual int32_t OpenDir(const String& unused = String());
  virtual int32_t SetFile(const String& file, const String& alias, int32_t size, int32_t type);
  virtual int32_t ForceReload();
  virtual String SetIMDDir(const String& path);
  virtual String SetDir(const String& path);
  virtual int32_t DirChanged();
  virtual String GetPrevDir(const String& path);
  virtual int32_t CheckDirectoryCount(int32_t index);
  virtual String GetFileAlias(const String& path, const String& alias, int32_t type);
  virtual int32_t GetDir(const String& path);
};

// The platform's system-folder lookup.
class TSystemFolders {
 public:
  // Path of the folder of a four-character type code, without a trailing
  // "/"; empty when it cannot be found.
  String Find(uint32_t code) const;
};

class TMFavorite {
 public:
  static constexpr int32_t kSlots = 100;

  TMFavorite();
  virtual ~TMFavorite() = default;

  std::unique_ptr<TSystemFolders> Volume;
  String FavDesktop, FavHome, FavApps, FavDocs, FavDownloads, FavMovies, FavMusic, FavPictures;
  std::vector<String> FavPosition;
  std::vector<String> FavRoot;
  int32_t Selected = 0;
  int32_t FavSelected = -1;
  int32_t Locale = -1;
  int32_t StartUser = 0;
  int32_t MaxUser = 0;
  int32_t HidePlaces = 0;
  int32_t HideFavorites = 0;
  // Real path of every list entry (places as found, favourites as added).
  std::vector<String> FavPath;

  virtual int32_t Init();
  // The argument is not read: the favourite removed is the one at FavSelected.
  virtual int32_t DelFavorite(int32_t unused = 0);
  virtual int32_t AddFavorite(const String& path);
  virtual int32_t GetSelected(int32_t code);
  virtual int32_t SetSelected(int32_t code);
  virtual int32_t SetDir(const String& path);

 private:
  struct PlaceRef {
    int32_t code;
    String TMFavorite::*path;  // lower-cased, as matched
    String TMFavorite::*real;  // as found, for opening
  };
  // The places in list order: desktop, home, applications, documents,
  // downloads, movies, music, pictures.
  static const PlaceRef kPlaces[8];
  // Real paths of the places, "/" appended; empty when not found.
  String realDesktop_, realHome_, realApps_, realDocs_, realDownloads_, realMovies_, realMusic_, realPictures_;
};
