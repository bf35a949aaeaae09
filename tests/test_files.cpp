/*
 * Tests the byte stream and the file-system helpers. TStream writes and reads little-endian values
 * and raises StreamError when a read runs short. Names on disk that are not UTF-8 come back as
 * code units 0xDC00 plus the raw byte: byte E9 becomes U+DCE9. Passing such a unit back in writes
 * the raw byte again, as the checks that use stat on the raw path show. Each test makes its own
 * TempDir, so no test sees another's files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

#include "files.h"
#include "freshprocess.h"
#include "tempdir.h"

namespace {

// Binary mode keeps every byte as it is; a file that cannot be opened yields an empty string.
std::string ReadAll(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(Stream, WritesLittleEndianBytes) {
  TempDir dir;
  const String path = dir.Path(u"le.bin");
  TStream s;
  ASSERT_TRUE(s.OpenWrite(path));
  s.WriteByte(0xAB);
  s.WriteShort(0x1234);
  s.WriteInt(-2);
  s.WriteFloat(1.0f);
  s.WriteString(u"Hi\u00E9");
  ASSERT_TRUE(s.Close());
  // Bytes as expected: AB, then 0x1234 as 34 12, then -2 as FE FF FF FF, then 1.0f as 00 00 80 3F,
  // then 'H', 'i' and é as the single byte E9. That is 1+2+4+4+3 = 14 bytes. The explicit length
  // keeps the embedded zero bytes.
  const std::string want("\xAB\x34\x12\xFE\xFF\xFF\xFF\x00\x00\x80\x3FHi\xE9", 14);
  EXPECT_EQ(ReadAll(Utf8(path)), want);

  TStream r;
  ASSERT_TRUE(r.OpenRead(path));
  EXPECT_EQ(r.Size(), 14);
  EXPECT_EQ(r.ReadByte(), 0xAB);
  EXPECT_EQ(r.ReadShort(), 0x1234);
  EXPECT_EQ(r.ReadInt(), -2);
  EXPECT_EQ(r.ReadFloat(), 1.0f);
  // 11 is the 1+2+4+4 bytes read so far.
  EXPECT_EQ(r.Pos(), 11);
  EXPECT_FALSE(r.Eof());
  // Three bytes give three characters, and byte E9 maps back to U+00E9.
  EXPECT_EQ(r.ReadString(3), u"Hi\u00E9");
  EXPECT_TRUE(r.Eof());
  EXPECT_THROW(r.ReadByte(), StreamError);
  ASSERT_TRUE(r.Seek(1));
  EXPECT_EQ(r.ReadShort(), 0x1234);
}

TEST(Stream, ShortReadsRaiseTheStreamError) {
  TempDir dir;
  const String path = dir.Write(u"short.bin", std::string("\x01\x02\x03", 3));
  TStream r;
  ASSERT_TRUE(r.OpenRead(path));
  // Three bytes cannot fill a four-byte int.
  EXPECT_THROW(r.ReadInt(), StreamError);
  r.Seek(0);
  EXPECT_THROW(r.ReadString(4), StreamError);
  // From offset 2 only one byte is left, and a short needs two.
  r.Seek(2);
  try {
    r.ReadShort();
    FAIL();
  } catch (const StreamError& e) {
    EXPECT_STREQ(e.what(), "Error reading from stream");
  }
}

TEST(Stream, OpenFailures) {
  TempDir dir;
  TStream s;
  EXPECT_FALSE(s.OpenRead(dir.Path(u"missing")));
  EXPECT_FALSE(s.OpenRead(dir.Root()));  // a folder is not a file
  const std::string fifo = Utf8(dir.Path(u"pipe"));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(s.OpenRead(FromUtf8(fifo)));  // refused without blocking
  EXPECT_FALSE(s.OpenWrite(dir.Path(u"no/such/folder/x")));
}

TEST(Stream, FailedWriteIsReported) {
  TStream s;
  ASSERT_TRUE(s.OpenWrite(u"/dev/full"));
  bool thrown = false;
  try {
    // /dev/full opens but refuses every write; the failure may surface as a throw from a write or
    // only as a false result from Close.
    for (int i = 0; i < 100000; ++i) s.WriteInt(i);
  } catch (const StreamError&) {
    thrown = true;
  }
  // This fails only when neither a write threw nor Close reported failure.
  EXPECT_FALSE(s.Close() && !thrown);
}

TEST(Files, TypesSizesListingRename) {
  TempDir dir;
  dir.Write(u"a.txt", "12345");
  ASSERT_TRUE(CreateDir(dir.Path(u"sub")));
  // FileType codes: 1 is a file, 2 is a folder, 0 means nothing is there.
  EXPECT_EQ(FileType(dir.Path(u"a.txt")), 1);
  EXPECT_EQ(FileType(dir.Path(u"sub")), 2);
  EXPECT_EQ(FileType(dir.Path(u"none")), 0);
  EXPECT_EQ(FileSize(dir.Path(u"a.txt")), 5);
  auto names = ReadDirectory(dir.Root());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], u"a.txt");
  EXPECT_EQ(names[1], u"sub");

  dir.Write(u"b.txt", "b");
  // With the last argument false, an existing target makes the rename fail and leaves b.txt as it
  // was (size 1). With true, the target is replaced (size 5).
  EXPECT_FALSE(RenamePath(dir.Path(u"a.txt"), dir.Path(u"b.txt"), false));
  EXPECT_EQ(FileSize(dir.Path(u"b.txt")), 1);
  EXPECT_TRUE(RenamePath(dir.Path(u"a.txt"), dir.Path(u"c.txt"), false));
  EXPECT_TRUE(RenamePath(dir.Path(u"c.txt"), dir.Path(u"b.txt"), true));
  EXPECT_EQ(FileSize(dir.Path(u"b.txt")), 5);
  EXPECT_FALSE(RenamePath(dir.Path(u"gone"), dir.Path(u"x"), true));
}

// Names that are not UTF-8 (here Latin-1) are listed so that each one can be
// typed, sized, opened, renamed and entered.
TEST(Files, NamesThatAreNotUtf8) {
  TempDir dir;
  const std::string root = SystemName(dir.Root());
  const std::string file = "caf\xE9.txt", folder = "d\xE9j\xE0";
  std::ofstream(root + "/" + file, std::ios::binary) << "12345";
  ASSERT_EQ(mkdir((root + "/" + folder).c_str(), 0777), 0);
  std::ofstream(root + "/" + folder + "/\xFFinner", std::ios::binary) << "ab";
  auto names = ReadDirectory(dir.Root());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 2u);
  // The invalid bytes E9 and E0 come back as U+DCE9 and U+DCE0, while ASCII is unchanged.
  EXPECT_EQ(names[0], u"caf\xDCE9.txt");
  EXPECT_EQ(names[1], u"d\xDCE9j\xDCE0");
  const String f = dir.Path(names[0]), d = dir.Path(names[1]);
  EXPECT_EQ(FileType(f), 1);
  EXPECT_EQ(FileSize(f), 5);
  EXPECT_EQ(FileType(d), 2);
  TStream s;
  ASSERT_TRUE(s.OpenRead(f));
  EXPECT_EQ(s.ReadString(5), u"12345");
  s.Close();
  String text;
  ASSERT_TRUE(LoadText(f, text));
  EXPECT_EQ(text, u"12345");
  const auto inner = ReadDirectory(d);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(FileSize(d + u"/" + inner[0]), 2);

  // Entered, and the current folder read back names it again.
  const String was = CurrentDir();
  ASSERT_TRUE(ChangeDir(d));
  const String here = CurrentDir();
  EXPECT_EQ(FileType(u"./" + inner[0]), 1);
  ASSERT_TRUE(ChangeDir(was));
  EXPECT_EQ(FileType(here), 2);
  // The current folder read back maps to the same escaped name that the listing gave.
  EXPECT_EQ(StripDir(here), names[1]);

  // Renamed and made under such names.
  EXPECT_TRUE(RenamePath(f, d + u"/caf\xDCE9", false));
  EXPECT_EQ(FileSize(d + u"/caf\xDCE9"), 5);
  EXPECT_EQ(FileType(f), 0);
  struct stat st {};
  EXPECT_EQ(stat((root + "/" + folder + "/caf\xE9").c_str(), &st), 0);
  // U+DC80 is written to disk as the raw byte 0x80.
  ASSERT_TRUE(CreateDir(dir.Path(u"\xDC80")));
  EXPECT_EQ(stat((root + "/\x80").c_str(), &st), 0);
  EXPECT_TRUE(DeleteFile(d + u"/caf\xDCE9"));
  EXPECT_NE(stat((root + "/" + folder + "/caf\xE9").c_str(), &st), 0);
}

TEST(Files, PathSplitting) {
  EXPECT_EQ(ExtractDir(u"/a/b/c.txt"), u"/a/b");
  EXPECT_EQ(ExtractDir(u"/c.txt"), u"/");
  EXPECT_EQ(ExtractDir(u"c.txt"), u"");
  EXPECT_EQ(StripDir(u"/a/b/c.txt"), u"c.txt");
  EXPECT_EQ(ExtractExt(u"/a/b/c.tar.gz"), u"gz");
  EXPECT_EQ(ExtractExt(u"/a.b/c"), u"");
  EXPECT_EQ(StripExt(u"/a/b/c.txt"), u"/a/b/c");
}

TEST(Files, TextWithByteOrderMarks) {
  TempDir dir;
  String out;
  // With a UTF-8 mark, the bytes C3 A9 decode to é.
  ASSERT_TRUE(LoadText(dir.Write(u"u8", "\xEF\xBB\xBF" "a\xC3\xA9"), out));
  EXPECT_EQ(out, u"a\u00E9");
  ASSERT_TRUE(LoadText(dir.Write(u"le", std::string("\xFF\xFE" "a\0\xE9\0", 6)), out));
  EXPECT_EQ(out, u"a\u00E9");
  // FE FF marks big-endian UTF-16, so 20 26 is U+2026.
  ASSERT_TRUE(LoadText(dir.Write(u"be", std::string("\xFE\xFF\0a\x20\x26", 6)), out));
  EXPECT_EQ(out, u"a\u2026");
  // Without a mark, each byte becomes one character, so C3 A9 stays two characters.
  ASSERT_TRUE(LoadText(dir.Write(u"l1", "a\xC3\xA9"), out));
  EXPECT_EQ(out, u"a\u00C3\u00A9");
  EXPECT_FALSE(LoadText(dir.Path(u"missing"), out));
}

TEST(Files, ApplicationFolderRule) {
  // Inside a .app bundle the folder is the one that holds the bundle; otherwise it is the
  // executable's own folder.
  EXPECT_EQ(AppDirForExecutable(u"/x/Demo.app/Contents/MacOS/Demo"), u"/x");
  EXPECT_EQ(AppDirForExecutable(u"/opt/demo/bin/demo"), u"/opt/demo/bin");
  EXPECT_EQ(FileType(AppPath()), 1);
  EXPECT_EQ(AppDir(), ExtractDir(AppPath()));
}

// Only the start-up call makes the application folder current; asking for
// the paths first, as a later call does, leaves the caller's folder alone.
TEST(Files, OnlyTheStartUpMakesTheApplicationFolderCurrent) {
  // The body changes the current folder, so it runs through InAFreshProcess.
  InAFreshProcess([] {
    TempDir dir;
    const String here = dir.Root();
    ASSERT_TRUE(ChangeDir(here));
    const String was = CurrentDir();
    EXPECT_EQ(FileType(AppPath()), 1);
    EXPECT_EQ(AppDir(), ExtractDir(AppPath()));
    EXPECT_EQ(CurrentDir(), was);
    InitAppPaths(nullptr);
    EXPECT_EQ(CurrentDir(), AppDir());
  });
}

TEST(Files, SystemFoldersUnderHome) {
  TempDir home;
  const std::string h = Utf8(home.Root());
  const char* before = std::getenv("HOME");
  const std::string saved = before ? before : "";
  // HOME points at the temp folder for the test; EXPECT failures do not return early, so the
  // restore at the end always runs.
  setenv("HOME", h.c_str(), 1);
  CreateDir(home.Path(u"Desktop"));
  CreateDir(home.Path(u"Music"));
  CreateDir(home.Path(u".local"));
  CreateDir(home.Path(u".local/share"));
  EXPECT_EQ(SystemFolder(kFolderDesktop), h + "/Desktop");
  EXPECT_EQ(SystemFolder(kFolderHome), h);
  EXPECT_EQ(SystemFolder(kFolderMusic), h + "/Music");
  EXPECT_EQ(SystemFolder(kFolderAppSupport), h + "/.local/share");
  // Documents was never created, so the result is empty, as it is for the unknown id.
  EXPECT_EQ(SystemFolder(kFolderDocuments), "");  // missing
  EXPECT_EQ(SystemFolder(0x12345678), "");
  if (before) setenv("HOME", saved.c_str(), 1);
  else unsetenv("HOME");
}

int ThrowingEntry() { throw StreamError(); }

TEST(Files, UncaughtStreamErrorEndsWith255) {
  // RunProgram turns the uncaught StreamError into exit code 255. The death test also matches the
  // message on stderr.
  EXPECT_EXIT(std::exit(RunProgram(ThrowingEntry)), testing::ExitedWithCode(255), "Error reading from stream");
}

}  // namespace
