/*
 * Tests RenameFile, GetAppSupportDir and the title setters against the real file system and an X
 * display. Each rename test starts from a fresh temporary folder holding a.txt and b.txt. HomeTest
 * restores HOME after each test, and TitleTest closes every window it opened, even after a failed
 * assertion. The title test needs DISPLAY and the xdotool command.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "appfuncs.h"
#include "files.h"
#include "graphics.h"
#include "tempdir.h"
#include "xwindow.h"

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Contents(const String& path) {
  std::ifstream f(Utf8(path), std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class RenameFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitAppFuncsUnit();
    InitAppFuncsUnit();
    a = dir.Write(S("a.txt"), "from a");
    b = dir.Write(S("b.txt"), "from b");
  }
  TempDir dir;
  String a, b;
};

TEST_F(RenameFileTest, RefusesEmptyPathsAndMissingSources) {
  // Each refusal is checked with both overwrite values, and none of them may move a or create
  // c.txt.
  for (int32_t overwrite : {0, 1}) {
    EXPECT_EQ(RenameFile(a, S(""), overwrite), 0);
    EXPECT_EQ(RenameFile(S(""), dir.Path(S("c.txt")), overwrite), 0);
    EXPECT_EQ(RenameFile(dir.Path(S("missing.txt")), dir.Path(S("c.txt")), overwrite), 0);
  }
  EXPECT_EQ(Contents(a), "from a");
  // FileType gives 0 for nothing there and 2 for a folder, as the tests below use it.
  EXPECT_EQ(FileType(dir.Path(S("c.txt"))), 0);
}

TEST_F(RenameFileTest, OverwriteFlagGuardsAnExistingTarget) {
  // Returns 0 and leaves both files untouched without the flag; with it, a is gone and b holds a's
  // bytes.
  EXPECT_EQ(RenameFile(a, b, 0), 0);
  EXPECT_EQ(Contents(a), "from a");
  EXPECT_EQ(Contents(b), "from b");
  EXPECT_EQ(RenameFile(a, b, 1), 1);
  EXPECT_EQ(FileType(a), 0);
  EXPECT_EQ(Contents(b), "from a");
}

TEST_F(RenameFileTest, RenamesFilesAndFoldersToFreeNames) {
  // A target name with non-ASCII letters and a space, written through to the file system.
  const String c = dir.Path(S("J\u00fcrgen \u00e9t\u00e9.txt"));
  EXPECT_EQ(RenameFile(a, c, 0), 1);
  EXPECT_EQ(Contents(c), "from a");
  ASSERT_TRUE(CreateDir(dir.Path(S("folder"))));
  EXPECT_EQ(RenameFile(dir.Path(S("folder")), dir.Path(S("moved")), 0), 1);
  EXPECT_EQ(FileType(dir.Path(S("moved"))), 2);
}

TEST_F(RenameFileTest, AFailedRenameReportsZero) {
  // Into a folder that does not exist.
  EXPECT_EQ(RenameFile(a, dir.Path(S("nowhere/a.txt")), 0), 0);
  EXPECT_EQ(RenameFile(a, dir.Path(S("nowhere/a.txt")), 1), 0);
  // A file over a folder that holds something.
  ASSERT_TRUE(CreateDir(dir.Path(S("full"))));
  // A file renamed onto a folder with something in it fails even with overwrite 1, and the source
  // stays.
  dir.Write(S("full/x"), "x");
  EXPECT_EQ(RenameFile(a, dir.Path(S("full")), 1), 0);
  EXPECT_EQ(Contents(a), "from a");
}

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* h = std::getenv("HOME");
    if (h) saved_ = h;
  }
  void TearDown() override { setenv("HOME", saved_.c_str(), 1); }
  std::string saved_;
};

TEST_F(HomeTest, AppSupportDirComesFromTheUsersHome) {
  TempDir dir;
  const String home = dir.Path(S("J\u00fcrgen"));
  ASSERT_TRUE(CreateDir(home));
  setenv("HOME", Utf8(home).c_str(), 1);
  // Returns an empty string until home/.local/share exists and creates nothing on the way, then
  // returns that path with a trailing slash.
  EXPECT_EQ(GetAppSupportDir(), S(""));  // no such folder yet: nothing is made
  EXPECT_EQ(FileType(home + S("/.local")), 0);
  ASSERT_TRUE(CreateDir(home + S("/.local")));
  ASSERT_TRUE(CreateDir(home + S("/.local/share")));
  EXPECT_EQ(GetAppSupportDir(), home + S("/.local/share/"));
}

class TitleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (TGraphics g : opened) CloseGraphics(g);
  }
  std::vector<TGraphics> opened;
};

TEST_F(TitleTest, SetAppTitleNamesTheLastWindow) {
  SetAppTitle(S("no window"));  // nothing to name: nothing happens
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs a display (run under xvfb-run)";
  for (int i = 0; i < 2; ++i) {
    // Two hidden, back-buffered 64 by 48 windows; the second is the last one opened, which the
    // title goes to.
    opened.push_back(GLGraphics(64, 48, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_HIDDEN));
    ASSERT_NE(opened.back(), 0);
  }
  SetGraphics(opened[0]);  // the current context does not matter
  std::string printable;
  // All 95 printable ASCII characters, including quotes and backslash, must reach the window
  // unchanged.
  for (int c = 32; c <= 126; ++c) printable += static_cast<char>(c);
  EXPECT_EQ(SetAppTitle(FromLatin1(printable)), 0);
  EXPECT_EQ(GraphicsTitle(opened[1]), FromLatin1(printable));
  EXPECT_EQ(GraphicsTitle(opened[0]), S("test_appfuncs"));  // the program's name until set
  // As the window system shows it.
  const CommandResult r = RunCommand("xdotool getwindowname " + std::to_string(GraphicsWindowId(opened[1])));
  // xdotool prints the name followed by a newline.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, printable + "\n");
  // One byte per character: Latin-1 letters show as themselves.
  SetAppTitle(S("\u00c5ngstr\u00f6m"));
  EXPECT_EQ(GraphicsTitle(opened[1]), S("\u00c5ngstr\u00f6m"));
  // The bytes are taken one character each as Latin-1, so "\xe9t\xe9" reads back as été.
  SetLastWindowTitle("\xe9t\xe9");
  EXPECT_EQ(GraphicsTitle(opened[1]), S("\u00e9t\u00e9"));
}

}  // namespace
