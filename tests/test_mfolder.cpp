/*
 * Checks the folder-browser unit against a real temporary file system: path splitting, where
 * resources live, the extension-to-type table, TMFolder listings and TMFavorite places and user
 * favourites. Folder tests write files into a fresh TempDir and compare each listing with what the
 * file system returns, including display names read from em1 and ebl contents and disk images
 * opened as folders. The favourite tests point HOME at a temp folder and put it back in TearDown.
 * Several globals are shared with the code under test (SoundHandled, PrefLoadFileAlias,
 * AppResourceDir, CMIDisk), so tests set them before a call and restore them after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

#include "files.h"
#include "imdimage.h"
#include "imdimport.h"
#include "mfolder.h"
#include "tempdir.h"

namespace {

// ASSERT_EQ inside a void helper only returns from the helper, so the calling test keeps running
// after a failed mkdir and reports the follow-on failures too.
void MakeDir(const String& path) { ASSERT_EQ(mkdir(Utf8(path).c_str(), 0755), 0) << Utf8(path); }

// ---- path functions and file types ----------------------------------------

TEST(PathFunctions, TableOfCases) {
  // p255 is 255 code units long and p256 is 256. The table marks the limit: at 256 all three
  // functions give "/", as for an empty path, while 255 is still split.
  const String p255 = u"/" + String(254, u'x');
  const String p256 = u"/" + String(255, u'x');
  struct Case {
    String path, previous, first, last;
  } cases[] = {
      {u"/", u"/", u"/", u"/"},
      {u"", u"/", u"/", u"/"},
      {p256, u"/", u"/", u"/"},
      {p255, u"/", u"", String(254, u'x')},
      {u"/a/b/c", u"/a/b/", u"", u"c"},
      {u"/a/b/c/", u"/a/b/", u"", u"c"},
      {u"/a/b/", u"/a/", u"", u"b"},
      {u"/a/b", u"/a/", u"", u"b"},
      {u"/a", u"/", u"", u"a"},
      {u"a/b", u"a/", u"a", u"b"},
      {u"a/b/c", u"a/b/", u"a", u"c"},
      {u"abc", u"abc", u"abc", u"abc"},
      {u"abc/", u"abc", u"abc", u"abc"},
      {u"//", u"/", u"", u""},
      {u"/a//", u"/a/", u"", u""},
  };
  // The rows show the rules. A trailing slash is ignored for the last segment (/a/b/c/ gives c).
  // An absolute path has an empty first segment, while a relative one gives its first name. A name
  // with no slash comes back whole from all three. An empty segment before the final slash
  // ("/a//") gives an empty last.
  for (const Case& c : cases) {
    // Only the first 20 characters and the length go into the trace, so the long rows stay
    // readable.
    SCOPED_TRACE(Utf8(c.path.substr(0, 20)) + " length " + std::to_string(c.path.size()));
    EXPECT_EQ(GetPreviousDir(c.path), c.previous);
    EXPECT_EQ(GetFirstDir(c.path), c.first);
    EXPECT_EQ(GetLastDir(c.path), c.last);
  }
}

TEST(ResourceDir, FromTheExecutablePath) {
  // The rows fit one rule: resources/ sits in the parent of the executable's folder, so
  // Contents/MacOS/Demo gives Contents/resources/ and /opt/demo/bin/demo gives
  // /opt/demo/resources/; a top-level, empty or over-long path falls back to /resources/.
  struct Case {
    String exe, dir;
  } cases[] = {
      {u"/Users/me/Demo.app/Contents/MacOS/Demo", u"/Users/me/Demo.app/Contents/resources/"},
      {u"/opt/demo/bin/demo", u"/opt/demo/resources/"},
      {u"/demo", u"/resources/"},
      {u"", u"/resources/"},
      {u"/" + String(255, u'd'), u"/resources/"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResourceDirForExecutable(c.exe), c.dir) << Utf8(c.exe);
}

TEST(ResourceDir, SetOnceAtStartUp) {
  InitMFolderUnit();
  // TEST_BUILD_DIR comes from the build, so the first call is expected to resolve resources under
  // the build folder; the two buffer sizes are checked as that same call leaves them.
  EXPECT_EQ(AppResourceDir, FromUtf8(TEST_BUILD_DIR) + u"/resources/");
  EXPECT_EQ(CMIRamDisk.size(), 512512u);
  EXPECT_EQ(CMIFileStructure.size(), 160u);
  AppResourceDir = u"changed";
  // A second InitMFolderUnit leaves a changed AppResourceDir alone.
  InitMFolderUnit();
  EXPECT_EQ(AppResourceDir, u"changed");
  // Restores the value the rest of the process expects.
  AppResourceDir = ResourceDirForExecutable(AppPath());
}

TEST(FileTypes, EveryRowOfTheTable) {
  // Each row lists the space-separated extensions that share one type code and one SoundHandled
  // result.
  struct Row {
    const char* extensions;
    int32_t code;
    int32_t handled;
  } rows[] = {
      {"rs in", 28, 1},
      {"3do", 52, 0},
      {"krz kr1 kr2 kr3 kr4 kr5 kr6", 53, 1},
      {"ksf msmpl_bank", 50, 1},
      {"mp3", 10, 1},
      {"wav aif aiff", 0, 1},
      {"instr", 18, 1},
      {"x0a x0s x0v x0w x3v x3a x3s x3w", 44, 0},
      {"app", 23, 1},
      {"bin", 45, 0},
      {"rar", 46, 0},
      {"usr", 43, 1},
      {"p3k", 42, 1},
      {"dmg", 38, 1},
      {"psd", 51, 0},
      {"iso ifo", 39, 0},
      {"gif bmp png tif jpg pcx wmf", 40, 0},
      {"song mix voices", 20, 0},
      {"bak", 31, 0},
      {"h", 32, 1},
      {"c", 33, 1},
      {"cpp", 34, 1},
      {"qdl", 35, 1},
      {"htm", 36, 1},
      {"m", 37, 1},
      {"vc", 28, 0},
      {"vcd", 28, 1},
      {"imd", 30, 1},
      {"exs esx", 55, 0},
      {"em2 eb2", 54, 1},
      {"ipa", 57, 0},
      {"em1", 47, 1},
      {"ebl", 56, 1},
      {"syx", 29, 0},
      {"t01 t02 t03 t04 t05 t06 t07", 48, 0},
      {"pdf", 15, 1},
      {"zip tar", 14, 0},
      {"bat com", 24, 1},
      {"txt nfo info", 25, 1},
      {"ini", 26, 1},
  };
  int count = 0;
  for (const Row& row : rows) {
    std::string list = row.extensions;
    size_t start = 0;
    // Splits on single spaces. end is clamped to the size, so the last token ends there and start
    // then passes the size, ending the loop. For "rs in": start 0 gives "rs", start 3 gives "in",
    // then start 6 > 5 stops.
    while (start <= list.size()) {
      const size_t end = std::min(list.find(' ', start), list.size());
      const String ext = FromUtf8(list.substr(start, end - start));
      // Each extension is tried in lower and upper case, so the lookup has to ignore case.
      for (const String& name : {u"file." + ext, u"FILE." + Upper(ext)}) {
        // Preset to the opposite of the expected value, so the check below passes only if
        // GetFileType writes SoundHandled.
        SoundHandled = 1 - row.handled;
        // The second argument is returned for an extension outside the table; x.unknown below
        // shows any value, even a negative one, is passed through.
        EXPECT_EQ(GetFileType(name, 8), row.code) << Utf8(name);
        EXPECT_EQ(SoundHandled, row.handled) << Utf8(name);
      }
      ++count;
      start = end + 1;
    }
  }
  // 78 is the number of extensions in the table, so a token lost in splitting shows up here.
  EXPECT_EQ(count, 78);
}

TEST(FileTypes, NamesOutsideTheTable) {
  // No extension, a trailing dot or a slash after the dot gives -1, and an unknown extension gives
  // the default. Only the text after the last dot counts (a.tar.gz is unknown), and a leading dot
  // still starts an extension. vc and vcd share code 28, but only vcd sets SoundHandled.
  struct Case {
    const char* name;
    int32_t code, handled;
  } cases[] = {
      {"readme", -1, 0},   {"name.", -1, 0},      {"photo.jpeg", 8, 0}, {".profile", 8, 0},
      {"a.b/c", -1, 0},    {"DVD.IFO", 39, 0},    {"x.rar", 46, 0},     {"track.Wav", 0, 1},
      {"a.wave", 8, 0},    {"a.tar.gz", 8, 0},    {"dir.x/", -1, 0},    {"two words.rs in", 8, 0},
      {"v.vc", 28, 0},     {"v.vcd", 28, 1},
  };
  for (const Case& c : cases) {
    SoundHandled = 1 - c.handled;
    EXPECT_EQ(GetFileType(FromUtf8(c.name), 8), c.code) << c.name;
    EXPECT_EQ(SoundHandled, c.handled) << c.name;
  }
  EXPECT_EQ(GetFileType(u"x.unknown", -7), -7);
}

// ---- folder browser -------------------------------------------------------

std::string Em1(std::string name, size_t size = 600) {
  // Filler bytes of 0x01 with a 12-byte name field at offset 467, where the tests expect the
  // display name to be read.
  std::string b(size, '\x01');
  // Pads with spaces or truncates to exactly 12 bytes, so replace() keeps the buffer length.
  name.resize(12, ' ');
  b.replace(467, 12, name);
  return b;
}

std::string Ebl(const std::u16string& name) {
  // A 120-byte buffer holding the name as little-endian 16-bit units from offset 24, at most 32 of
  // them, with zeros elsewhere.
  std::string b(120, '\0');
  for (size_t i = 0; i < name.size() && i < 32; ++i) {
    b[24 + 2 * i] = static_cast<char>(name[i] & 0xFF);
    b[25 + 2 * i] = static_cast<char>(name[i] >> 8);
  }
  return b;
}

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMFolderUnit();
    // root carries a trailing slash, the form CurrDir is compared with.
    root = tmp.Root() + u"/";
  }
  // Index of a listed name, -1 when not listed.
  int Find(const TMFolder& f, const String& name) const {
    // Scans only the first FCount slots; the vectors are kept larger than the count.
    for (int i = 0; i < f.FCount; ++i)
      if (f.FName[i] == name) return i;
    return -1;
  }
  TempDir tmp;
  String root;
};

TEST_F(FolderTest, ListsAFolderWithTypesSizesAndDisplayNames) {
  tmp.Write(u"b.wav", "12345");
  tmp.Write(u".hidden", "x");
  tmp.Write(u"readme", "");
  // An em1 alias is the stem, " - " and the 12-byte field, trailing space kept: "gp - Grand Piano
  // ".
  tmp.Write(u"gp.em1", Em1("Grand Piano "));
  // A 100-byte em1 ends before the name field, so its alias is just "short - ".
  tmp.Write(u"short.em1", std::string(100, 'a'));
  tmp.Write(u"str.ebl", Ebl(u"Strings"));
  // An ebl with an empty name falls back to the stem, "none".
  tmp.Write(u"none.ebl", Ebl(u""));
  tmp.Write(u"pic.JPEG", "j");
  MakeDir(tmp.Path(u"Sub"));
  MakeDir(tmp.Path(u"Tool.app"));
  // A FIFO named as an em1 is listed with size -1, type -1 and its plain stem as alias.
  ASSERT_EQ(mkfifo(Utf8(tmp.Path(u"pipe.em1")).c_str(), 0644), 0);

  TMFolder f;
  EXPECT_EQ(f.GetDir(root), 0);
  // Eleven entries were made and only .hidden is dropped.
  EXPECT_EQ(f.FCount, 10);
  EXPECT_EQ(f.CurrDir, root);
  EXPECT_EQ(Find(f, u".hidden"), -1);
  struct Want {
    String name, alias, ext;
    // Size -1 appears for the .app folder and the FIFO; a plain folder lists size 0 and type 1.
    int32_t size, type;
  } wants[] = {
      {u"b.wav", u"b", u"wav", 5, 0},
      {u"readme", u"readme", u"", 0, -1},
      {u"gp.em1", String(u"gp - Grand Piano "), u"em1", 600, 47},
      {u"short.em1", u"short - ", u"em1", 100, 47},
      {u"str.ebl", u"Strings", u"ebl", 120, 56},
      {u"none.ebl", u"none", u"ebl", 120, 56},
      {u"pic.JPEG", u"pic", u"JPEG", 1, 8},
      {u"Sub", u"Sub", u"", 0, 1},
      {u"Tool.app", u"Tool", u"app", -1, 23},
      {u"pipe.em1", u"pipe", u"em1", -1, -1},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(Utf8(w.name));
    const int i = Find(f, w.name);
    ASSERT_GE(i, 0);
    EXPECT_EQ(f.FAlias[i], w.alias);
    EXPECT_EQ(f.FExtension[i], w.ext);
    EXPECT_EQ(f.FSize[i], w.size);
    EXPECT_EQ(f.FType[i], w.type);
  }
  // The listing follows the file system's order.
  const std::vector<String> order = ReadDirectory(root);
  int at = 0;
  for (const String& name : order) {
    if (name[0] == u'.') continue;
    EXPECT_EQ(f.FName[at++], name);
  }

  // With PrefLoadFileAlias 0 the alias is only the stem. ForceReload relists so the setting
  // applies, and the flag is set back for later tests.
  PrefLoadFileAlias = 0;
  f.ForceReload();
  EXPECT_EQ(f.FAlias[Find(f, u"gp.em1")], u"gp");
  EXPECT_EQ(f.FAlias[Find(f, u"str.ebl")], u"str");
  PrefLoadFileAlias = 1;
}

TEST_F(FolderTest, DisplayNamesFromSamplerFiles) {
  TMFolder f;
  // The field holds A, a zero byte, B and nine spaces. The alias keeps the zero byte, so the field
  // is read as 12 raw bytes, not as a C string.
  std::string zeros = Em1(std::string("A\0B", 3) + std::string(9, ' '));
  struct Case {
    const char* what;
    std::string bytes;
    // The type passed in, not the file name, decides how the bytes are read; every case writes
    // f.bin.
    int32_t type;
    String alias;
  } cases[] = {
      {"em1 with a zero byte", zeros, 47, String(u"x - A") + u'\0' + u"B         "},
      {"em1 ending inside the name", Em1("Grand").substr(0, 470), 47, u"x - Gra"},
      {"ebl filters bytes", Ebl(u"S\u0141r\u007F\u001Bi\u001C"), 56, u"SAri\u001C"},
      {"ebl ending inside the name", Ebl(u"Strings").substr(0, 29), 56, u"St"},
      {"ebl shorter than its name offset", "abc", 56, u"x"},
      {"other types read nothing", Em1("Grand Piano "), 8, u"x"},
  };
  // A cut em1 of 470 bytes keeps bytes 467 to 469, "Gra". A cut ebl of 29 bytes holds units 0 and
  // 1 and only the low byte of unit 2, giving "St". The filter case expects each unit reduced to
  // its low byte, with 0x7F and 0x1B dropped and 0x1C kept. A file shorter than offset 24, or
  // another type, returns the default.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Write replaces f.bin each round and returns its full path.
    const String path = tmp.Write(u"f.bin", c.bytes);
    EXPECT_EQ(f.GetFileAlias(path, u"x", c.type), c.alias);
  }
  // A missing file of either type gives back the default name unchanged.
  EXPECT_EQ(f.GetFileAlias(tmp.Path(u"missing.em1"), u"m", 47), u"m");
  EXPECT_EQ(f.GetFileAlias(tmp.Path(u"missing.ebl"), u"m", 56), u"m");
  const String pipe = tmp.Path(u"pipe.em1");
  ASSERT_EQ(mkfifo(Utf8(pipe).c_str(), 0644), 0);
  EXPECT_EQ(f.GetFileAlias(pipe, u"p", 47), u"p");
}

TEST_F(FolderTest, SetDirListsTheFolderPartOnce) {
  MakeDir(tmp.Path(u"a"));
  MakeDir(tmp.Path(u"a/b"));
  tmp.Write(u"a/x.wav", "");
  TMFolder f;
  // A path not ending in a slash is cut back to its last slash. So a/b lists a/, which holds b and
  // x.wav, and that folder is returned.
  EXPECT_EQ(f.SetDir(root + u"a/b"), root + u"a/");
  EXPECT_EQ(f.FCount, 2);
  // DirChanged reports a new listing once, then reads 0 until the next relist.
  EXPECT_EQ(f.DirChanged(), 1);
  EXPECT_EQ(f.DirChanged(), 0);
  // Naming a file in the listed folder, or the folder itself, does not relist.
  EXPECT_EQ(f.SetDir(root + u"a/x.wav"), root + u"a/");
  EXPECT_EQ(f.DirChanged(), 0);
  EXPECT_EQ(f.SetDir(root + u"a/"), root + u"a/");
  EXPECT_EQ(f.DirChanged(), 0);
  tmp.Write(u"a/y.wav", "");
  // ForceReload rescans, picks up y.wav and sets the flag again.
  EXPECT_EQ(f.ForceReload(), 0);
  EXPECT_EQ(f.DirChanged(), 1);
  EXPECT_EQ(f.FCount, 3);
  EXPECT_EQ(f.SetDir(root + u"a/b/"), root + u"a/b/");
  EXPECT_EQ(f.FCount, 0);
}

TEST_F(FolderTest, MissingFolderKeepsTheListing) {
  tmp.Write(u"one.wav", "");
  TMFolder f;
  f.SetDir(root);
  f.DirChanged();
  CapturePrint out;
  const String missing = root + u"x/y/";
  // A folder that does not exist is returned as given and printed once as not found. The old
  // listing and the cleared flag stay.
  EXPECT_EQ(f.SetDir(missing), missing);
  EXPECT_EQ(out.lines, std::vector<std::string>{"path " + Utf8(missing) + " Not found."});
  EXPECT_EQ(f.FCount, 1);
  EXPECT_EQ(f.FName[0], u"one.wav");
  EXPECT_EQ(f.DirChanged(), 0);
  // The same missing folder again prints nothing more, while ForceReload retries and prints a
  // second line.
  EXPECT_EQ(f.SetDir(missing), missing);
  EXPECT_EQ(out.lines.size(), 1u);
  f.ForceReload();
  EXPECT_EQ(out.lines.size(), 2u);
}

TEST_F(FolderTest, EmptyPathListsTheCurrentFolder) {
  tmp.Write(u"here.wav", "");
  tmp.Write(u".dot", "");
  const String before = CurrentDir();
  ASSERT_TRUE(ChangeDir(tmp.Root()));
  TMFolder f;
  ChangeDir(before);
  // CurrentDirectory is captured with a trailing slash at construction. SetDir("") lists it even
  // though the working folder was already changed back.
  EXPECT_EQ(f.CurrentDirectory, root);
  EXPECT_EQ(f.SetDir(u""), root);
  ASSERT_EQ(f.FCount, 1);
  EXPECT_EQ(f.FName[0], u"here.wav");
}

TEST_F(FolderTest, OpenDirEntersFoldersOnly) {
  MakeDir(tmp.Path(u"b"));
  tmp.Write(u"b/in.wav", "");
  tmp.Write(u"file.wav", "");
  TMFolder f;
  f.SetDir(root);
  // With the folder type set, OpenDir enters CurrDir + name + "/" and returns 1.
  f.SetFile(u"b", u"", 0, FileKindFolder);
  EXPECT_EQ(f.OpenDir(), 1);
  EXPECT_EQ(f.CurrDir, root + u"b/");
  EXPECT_EQ(f.FCount, 1);

  f.SetDir(root);
  f.SetFile(u"file.wav", u"", 0, 0);
  f.DirChanged();
  // For an entry that is not a folder, OpenDir returns -1 and leaves CurrDir and the flag as they
  // were.
  EXPECT_EQ(f.OpenDir(), -1);
  EXPECT_EQ(f.CurrDir, root);
  EXPECT_EQ(f.DirChanged(), 0);

  TMFolder fresh;
  fresh.CurrFile = u"ignored";
  fresh.CurrType = 0;
  EXPECT_EQ(fresh.OpenDir(), 1);  // repaired to a folder entry, then "/"
  EXPECT_EQ(fresh.CurrDir, u"/");
  EXPECT_TRUE(fresh.CurrFile.empty());
  EXPECT_GT(fresh.FCount, 0);
}

// Names in Latin-1: listed with their type and size, and such a folder entered.
TEST_F(FolderTest, NamesThatAreNotUtf8) {
  // SystemName gives the root as file-system bytes, so the names below can be raw Latin-1 that is
  // not valid UTF-8.
  const std::string base = SystemName(root);
  ASSERT_EQ(mkdir((base + "Caf\xE9").c_str(), 0777), 0);
  std::ofstream(base + "Caf\xE9/\xE9t\xE9.wav", std::ios::binary) << "1234567";
  std::ofstream(base + "na\xEFve.em1", std::ios::binary) << Em1("Grand Piano ");
  TMFolder f;
  f.SetDir(root);
  // A byte that is not valid UTF-8 appears in a String as the unit 0xDC00 plus the byte, so 0xEF
  // becomes 0xDCEF; type, size and alias still work on such names.
  const int wav = Find(f, u"na\xDCEFve.em1");
  ASSERT_GE(wav, 0);
  EXPECT_EQ(f.FType[wav], 47);
  EXPECT_EQ(f.FSize[wav], 600);
  EXPECT_EQ(f.FAlias[wav], u"na\xDCEFve - Grand Piano ");
  const int sub = Find(f, u"Caf\xDCE9");
  ASSERT_GE(sub, 0);
  EXPECT_EQ(f.FType[sub], FileKindFolder);
  // Entering the folder turns the escaped name back into the original bytes, so the file inside is
  // found with its 7 bytes.
  f.SetFile(u"Caf\xDCE9", u"", 0, FileKindFolder);
  EXPECT_EQ(f.OpenDir(), 1);
  EXPECT_EQ(f.CurrDir, root + u"Caf\xDCE9/");
  ASSERT_EQ(f.FCount, 1);
  EXPECT_EQ(f.FName[0], u"\xDCE9t\xDCE9.wav");
  EXPECT_EQ(f.FSize[0], 7);
  EXPECT_EQ(f.FType[0], 0);
}

TEST_F(FolderTest, DiskImageListedAsAFolder) {
  const std::string directory = imd::Entries({imd::Entry("PIANO", "VC", 0, 2), imd::Entry("DRUMS", "SQ", 0, 3),
                                              imd::Entry("BASS", "VC", 0, 4), imd::EndOfDirectory()});
  tmp.Write(u"disk.imd", imd::CmiDisk(48, directory).Image());
  tmp.Write(u"broken.imd", "IMD 1.17 but nothing else");
  TMFolder f;
  f.SetDir(root);
  const int i = Find(f, u"disk.imd");
  ASSERT_GE(i, 0);
  EXPECT_EQ(f.FType[i], FileKindDiskImage);

  // An image that does not open leaves the listing.
  f.SetFile(u"broken.imd", u"", 25, FileKindDiskImage);
  f.DirChanged();
  // OpenDir still returns 1 for it, yet CurrDir and the change flag stay as they were.
  EXPECT_EQ(f.OpenDir(), 1);
  EXPECT_EQ(f.CurrDir, root);
  EXPECT_EQ(f.DirChanged(), 0);

  // Makes disk.imd the current entry from its listed fields; a disk image counts as sound-handled.
  f.SetFile(f.FName[i], f.FAlias[i], f.FSize[i], f.FType[i]);
  EXPECT_EQ(f.CheckSoundHandled(), 1);
  // Opening the image enters it like a folder. CurrDir gains the image name and a slash, CMIDisk
  // holds the path without it, and each entry is split into alias and extension with type
  // FileKindOther.
  EXPECT_EQ(f.OpenDir(), 1);
  const String image = root + u"disk.imd/";
  EXPECT_EQ(f.CurrDir, image);
  EXPECT_EQ(CMIDisk, root + u"disk.imd");
  EXPECT_EQ(f.DirChanged(), 1);
  ASSERT_EQ(f.FCount, 2);
  EXPECT_EQ(f.FName[0], u"PIANO.VC");
  EXPECT_EQ(f.FAlias[0], u"PIANO");
  EXPECT_EQ(f.FExtension[0], u"VC");
  EXPECT_EQ(f.FSize[0], 16384);
  EXPECT_EQ(f.FType[0], FileKindOther);
  EXPECT_EQ(f.FName[1], u"BASS.VC");
  // Setting the same image folder again flags no change.
  EXPECT_EQ(f.SetIMDDir(image), image);
  EXPECT_EQ(f.DirChanged(), 0);

  CapturePrint out;
  // ForceReload looks for the image path as a real folder, prints not found and keeps the image
  // listing.
  f.ForceReload();
  EXPECT_EQ(out.lines, std::vector<std::string>{"path " + Utf8(image) + " Not found."});
  EXPECT_EQ(f.FCount, 2);
  EXPECT_EQ(f.FName[0], u"PIANO.VC");

  // Leaving for the parent records the image folder in PrevDir and clears CMIDisk; root holds
  // disk.imd and broken.imd.
  EXPECT_EQ(f.SetDir(f.GetPrevDir(f.CurrDir)), root);
  EXPECT_EQ(f.PrevDir, image);
  EXPECT_TRUE(CMIDisk.empty());
  EXPECT_EQ(f.FCount, 2);

  ResetIMDDisk();
  // After ResetIMDDisk an image folder is refused: an empty string comes back and CurrDir stays at
  // root.
  EXPECT_EQ(f.SetIMDDir(image), u"");
  EXPECT_EQ(f.CurrDir, root);
}

TEST_F(FolderTest, FolderPositionAndGrowingArrays) {
  MakeDir(tmp.Path(u"Sub"));
  tmp.Write(u"sub.wav", "");
  for (int i = 0; i < 150; ++i) tmp.Write(u"f" + IntToString(i) + u".txt", "");
  TMFolder f;
  f.SetDir(root);
  EXPECT_EQ(f.FCount, 152);
  // 152 entries; the six arrays checked grow together to 200, above the count.
  EXPECT_EQ(f.FName.size(), 200u);
  for (const auto* v : {&f.FAlias, &f.FExtension}) EXPECT_EQ(v->size(), 200u);
  for (const auto* v : {&f.FSize, &f.FSectorStart, &f.FType}) EXPECT_EQ(v->size(), 200u);
  // Matching ignores case, so "sub" finds Sub. sub.wav, though listed, gives 0, as does the empty
  // name.
  EXPECT_EQ(f.GetFolderPosition(u"sub"), Find(f, u"Sub"));
  EXPECT_EQ(f.GetFolderPosition(u"sub.wav"), 0);
  EXPECT_EQ(f.GetFolderPosition(u""), 0);

  TMFolder g;
  // Growth from an empty folder: 50 gives 100, and 100 gives 200.
  g.CheckDirectoryCount(50);
  EXPECT_EQ(g.FName.size(), 100u);
  g.CheckDirectoryCount(100);
  EXPECT_EQ(g.FName.size(), 200u);
  EXPECT_EQ(g.FType.size(), 200u);
}

TEST_F(FolderTest, CurrentEntry) {
  TMFolder f;
  // With no alias given, the name is split at its last dot; the extension keeps its case.
  EXPECT_EQ(f.SetFile(u"take.WAV", u"", 10, 0), 0);
  EXPECT_EQ(f.CurrFile, u"take.WAV");
  EXPECT_EQ(f.CurrAlias, u"take");
  EXPECT_EQ(f.CurrExtension, u"WAV");
  EXPECT_EQ(f.CurrSize, 10);
  EXPECT_EQ(f.CheckSoundHandled(), 1);
  // A given alias is split itself: "gp - Grand.x" yields alias "gp - Grand" and extension "x", not
  // em1.
  f.SetFile(u"gp.em1", u"gp - Grand.x", 3, 47);
  EXPECT_EQ(f.CurrAlias, u"gp - Grand");
  EXPECT_EQ(f.CurrExtension, u"x");
  f.DirChanged();
  // After DirChanged, an empty name leaves CurrFile as it was.
  f.SetFile(u"", u"alias", 1, 1);
  EXPECT_EQ(f.CurrFile, u"gp.em1");
  f.SetFile(u"readme", u"", 1, -1);
  // The result follows the type: 0 gives 1, -1 gives 0.
  EXPECT_EQ(f.CheckSoundHandled(), 0);
}

// ---- places and favourites ------------------------------------------------

class FavoriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // HOME is saved and pointed at a temp folder whose name has spaces. TearDown restores it, or
    // unsets it if there was none.
    const char* h = std::getenv("HOME");
    hadHome = h != nullptr;
    if (h) oldHome = h;
    home = tmp.Root() + u"/Home Of Me";
    MakeDir(home);
    setenv("HOME", Utf8(home).c_str(), 1);
  }
  void TearDown() override {
    if (hadHome)
      setenv("HOME", oldHome.c_str(), 1);
    else
      unsetenv("HOME");
  }
  void MakePlaces(std::initializer_list<const char16_t*> names) {
    for (const char16_t* n : names) MakeDir(home + u"/" + n);
  }
  TempDir tmp;
  String home;
  bool hadHome = false;
  std::string oldHome;
};

TEST_F(FavoriteTest, PlacesFromTheSystemFolders) {
  // Downloads is never created yet is listed; the other home places appear only when their folder
  // exists.
  MakePlaces({u"Desktop", u"Documents", u"Videos", u"Music", u"Pictures"});
  TMFavorite fav;
  EXPECT_FALSE(fav.Volume);
  EXPECT_EQ(fav.Init(), 0);
  EXPECT_TRUE(fav.Volume);
  // FavPosition holds lower-cased keys with a trailing slash for matching; FavPath keeps the real
  // case for opening.
  const String lower = Lower(home);
  // Slots 1 to 8 hold places, so user favourites begin at 9 and none exist yet.
  EXPECT_EQ(fav.StartUser, 9);
  EXPECT_EQ(fav.MaxUser, 9);
  const String want[] = {u"",
                         lower + u"/desktop/",
                         lower + u"/",
                         u"/applications/",
                         lower + u"/documents/",
                         lower + u"/downloads/",
                         lower + u"/videos/",
                         lower + u"/music/",
                         lower + u"/pictures/",
                         u""};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fav.FavPosition[i], want[i]) << i;
  EXPECT_EQ(fav.FavMusic, lower + u"/music/");
  EXPECT_EQ(fav.FavDownloads, lower + u"/downloads/");
  // The real paths to open.
  EXPECT_EQ(fav.FavPath[1], home + u"/Desktop/");
  EXPECT_EQ(fav.FavPath[2], home + u"/");
  EXPECT_EQ(fav.FavPath[3], u"/Applications/");
  EXPECT_EQ(fav.FavPath[5], home + u"/Downloads/");
  EXPECT_EQ(fav.FavPath[7], home + u"/Music/");
  EXPECT_EQ(FileType(fav.FavPath[7]), 2);

  struct Case {
    int32_t code, position;
  } cases[] = {{PlaceDesktop, 1}, {PlaceHome, 2},   {PlaceApplications, 3}, {PlaceDocuments, 4},
               {PlaceDownloads, 5}, {PlaceMovies, 6}, {PlaceMusic, 7},       {PlacePictures, 8}};
  for (const Case& c : cases) {
    fav.SetSelected(c.code);
    EXPECT_EQ(fav.Selected, c.position) << c.code;
  }
  // An unknown place code leaves Selected at its last value, 8.
  fav.SetSelected(99);
  EXPECT_EQ(fav.Selected, 8);
}

TEST_F(FavoriteTest, MissingPlacesAreLeftOut) {
  MakePlaces({u"Music"});
  TMFavorite fav;
  fav.Init();
  const String lower = Lower(home);
  EXPECT_TRUE(fav.FavDesktop.empty());
  EXPECT_TRUE(fav.FavDocs.empty());
  // Missing places are skipped and later ones move up, so Home is slot 1 and user favourites start
  // at 5.
  EXPECT_EQ(fav.FavPosition[1], lower + u"/");
  EXPECT_EQ(fav.FavPosition[2], u"/applications/");
  EXPECT_EQ(fav.FavPosition[3], lower + u"/downloads/");
  EXPECT_EQ(fav.FavPosition[4], lower + u"/music/");
  EXPECT_EQ(fav.StartUser, 5);
  fav.SetSelected(PlaceMusic);
  EXPECT_EQ(fav.Selected, 4);
  fav.SetSelected(PlaceHome);
  EXPECT_EQ(fav.Selected, 1);

  // Without a home folder the downloads place is still the home place (now
  // empty) followed by "Downloads/".
  unsetenv("HOME");
  fav.Init();
  EXPECT_TRUE(fav.FavHome.empty());
  // Only Applications and the relative Downloads remain, so user favourites start at slot 3.
  EXPECT_EQ(fav.FavPosition[1], u"/applications/");
  EXPECT_EQ(fav.FavPosition[2], u"downloads/");
  EXPECT_EQ(fav.FavDownloads, u"downloads/");
  EXPECT_EQ(fav.FavPath[2], u"Downloads/");
  EXPECT_TRUE(fav.FavPosition[3].empty());
  EXPECT_EQ(fav.StartUser, 3);
  fav.SetSelected(PlaceDownloads);
  EXPECT_EQ(fav.Selected, 2);
}

TEST_F(FavoriteTest, LocaleOfAFolder) {
  TMFavorite fav;
  // An empty place prefix matches any path, so before Init any folder reads as PlaceMusic.
  fav.SetDir(u"/anything/at/all/");
  EXPECT_EQ(fav.Locale, PlaceMusic);  // before Init every place is empty

  MakePlaces({u"Desktop", u"Documents", u"Videos", u"Music", u"Pictures"});
  fav.Init();
  struct Case {
    String path;
    int32_t locale;
  } cases[] = {
      {home + u"/Music/Loops/", PlaceMusic},  {home + u"/PICTURES/", PlacePictures},
      {home + u"/Documents/x", PlaceDocuments}, {home + u"/Downloads/", PlaceDownloads},
      {home + u"/Desktop/", PlaceDesktop},    {home + u"/other/", PlaceHome},
      {u"/Applications/Tool.app/", PlaceApplications}, {u"/usr/share/", PlaceApplications},
  };
  // Matching ignores case (PICTURES). A folder inside Music counts as Music, not Home, and a path
  // outside every place counts as Applications. GetSelected is 1 only for the current locale.
  for (const Case& c : cases) {
    fav.SetDir(c.path);
    EXPECT_EQ(fav.Locale, c.locale) << Utf8(c.path);
    EXPECT_EQ(fav.GetSelected(c.locale), 1);
    EXPECT_EQ(fav.GetSelected(-5), 0);
  }
}

TEST_F(FavoriteTest, AddSelectAndDeleteFavourites) {
  MakePlaces({u"Desktop", u"Documents", u"Videos", u"Music", u"Pictures"});
  MakeDir(home + u"/Music/Loops");
  MakeDir(home + u"/Music/Drums");
  MakeDir(tmp.Path(u"Elsewhere"));
  tmp.Write(u"file.wav", "");
  TMFavorite fav;
  fav.Init();
  const String music = home + u"/Music/";

  // A folder inside a place stores the place's lower-cased root in FavRoot and the rest in
  // FavPosition; FavPath keeps the full path.
  EXPECT_EQ(fav.AddFavorite(music + u"Loops/"), 1);
  EXPECT_EQ(fav.FavPosition[9], u"Loops/");
  EXPECT_EQ(fav.FavRoot[9], Lower(music));
  EXPECT_EQ(fav.FavPath[9], music + u"Loops/");
  EXPECT_EQ(fav.MaxUser, 10);
  // Each refused call returns 0 and adds nothing: a favourite already listed, a place itself, a
  // plain file and a path that does not exist.
  EXPECT_EQ(fav.AddFavorite(music + u"Loops/"), 0);
  EXPECT_EQ(fav.AddFavorite(Lower(music) + u"loops/"), 0);  // not a folder here
  EXPECT_EQ(fav.AddFavorite(music), 0);
  EXPECT_EQ(fav.AddFavorite(tmp.Path(u"file.wav")), 0);
  EXPECT_EQ(fav.AddFavorite(tmp.Path(u"nothing")), 0);
  // A path without a trailing slash is kept as given, as slot 9 shows after the delete.
  EXPECT_EQ(fav.AddFavorite(music + u"Drums"), 1);
  // A folder under no place gets an empty FavRoot and its full path as FavPosition.
  EXPECT_EQ(fav.AddFavorite(tmp.Path(u"Elsewhere")), 1);
  EXPECT_EQ(fav.FavRoot[11], u"");
  EXPECT_EQ(fav.FavPosition[11], tmp.Path(u"Elsewhere"));
  EXPECT_EQ(fav.MaxUser, 12);

  fav.FavSelected = 9;
  // The FavSelected slot is removed, later favourites move down one, and the freed last slot is
  // cleared.
  EXPECT_EQ(fav.DelFavorite(), 0);
  EXPECT_EQ(fav.MaxUser, 11);
  EXPECT_EQ(fav.FavPosition[9], u"Drums");
  EXPECT_EQ(fav.FavPath[9], music + u"Drums");
  EXPECT_EQ(fav.FavPosition[10], tmp.Path(u"Elsewhere"));
  EXPECT_TRUE(fav.FavPosition[11].empty());
  EXPECT_TRUE(fav.FavRoot[11].empty());

  // Out-of-range selections and places change nothing.
  for (int32_t sel : {-1, 100, 500, 3, 50}) {
    fav.FavSelected = sel;
    fav.DelFavorite();
    EXPECT_EQ(fav.MaxUser, 11) << sel;
  }
  EXPECT_EQ(fav.FavPosition[3], u"/applications/");
}

TEST_F(FavoriteTest, FullListRefusesMore) {
  TMFavorite fav;
  fav.Init();
  // Adds folders until MaxUser reaches kSlots, which the check below shows is 100.
  for (int i = 0; fav.MaxUser < TMFavorite::kSlots; ++i) {
    const String path = tmp.Path(u"f" + IntToString(i));
    MakeDir(path);
    ASSERT_EQ(fav.AddFavorite(path), 1);
  }
  // Without a music folder every path matches that empty place first.
  EXPECT_TRUE(fav.FavMusic.empty());
  EXPECT_EQ(fav.FavRoot[fav.StartUser], u"");
  EXPECT_EQ(fav.FavPosition[fav.StartUser], tmp.Path(u"f0"));
  MakeDir(tmp.Path(u"one more"));
  // A full list refuses another favourite; deleting the last slot makes room again.
  EXPECT_EQ(fav.AddFavorite(tmp.Path(u"one more")), 0);
  EXPECT_EQ(fav.MaxUser, 100);
  fav.FavSelected = 99;
  fav.DelFavorite();
  EXPECT_EQ(fav.MaxUser, 99);
  EXPECT_EQ(fav.AddFavorite(tmp.Path(u"one more")), 1);
}

TEST_F(FavoriteTest, InitAgainRestartsTheFavourites) {
  MakePlaces({u"Music"});
  MakeDir(home + u"/Music/Loops");
  TMFavorite fav;
  fav.Init();
  ASSERT_EQ(fav.AddFavorite(home + u"/Music/Loops"), 1);
  // Init again drops user favourites: MaxUser falls back to StartUser and the slot is cleared, so
  // the same folder can be added anew.
  fav.Init();
  EXPECT_EQ(fav.MaxUser, fav.StartUser);
  EXPECT_TRUE(fav.FavPosition[fav.StartUser].empty());
  EXPECT_EQ(fav.AddFavorite(home + u"/Music/Loops"), 1);
}

}  // namespace
