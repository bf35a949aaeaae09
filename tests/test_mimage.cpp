// Image-strip cache, module functions and image controls: PNG fixtures in a
// temporary folder, draws read back from the 2D layer's recording.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "draw2d.h"
#include "fakeclock.h"
#include "files.h"
#include "freshprocess.h"
#include "image.h"
#include "imagefiles.h"
#include "mimage.h"
#include "mpedal.h"
#include "tempdir.h"

namespace {

// The tests work in <temp>/work, so that "../" reaches the temporary root.
class MImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = CurrentDir();
    ASSERT_TRUE(CreateDir(dir_.Path(u"work")));
    ASSERT_TRUE(ChangeDir(dir_.Path(u"work")));
    Images.reset();
    Reset2DState();
    ClearDraw2DLog();
  }
  void TearDown() override {
    Draw2DRecord(false);
    ClearDraw2DLog();
    Images.reset();
    ChangeDir(old_dir_);
  }

  // A w by h RGBA PNG at a path relative to the temporary root (bytes as the
  // system names them); folders on the way are made.
  void WritePng(const std::string& rel, int32_t w, int32_t h) {
    const String path = dir_.Path(FromSystemName(rel));
    for (size_t p = rel.find('/'); p != std::string::npos; p = rel.find('/', p + 1))
      CreateDir(dir_.Path(FromSystemName(rel.substr(0, p))));
    PixmapRef map = CreatePixmap(w, h, PixelFormat::RGBA8888);
    ASSERT_TRUE(map);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint8_t* p = map->At(x, y);
        p[0] = static_cast<uint8_t>(x);
        p[1] = static_cast<uint8_t>(y);
        p[2] = 200;
        p[3] = 255;
      }
    ASSERT_TRUE(SavePixmapPNG(*map, path));
  }

  // Recorded draws of f.
  template <typename F>
  std::vector<Draw2DOp> Record(F f) {
    ClearDraw2DLog();
    Draw2DRecord(true);
    f();
    Draw2DRecord(false);
    std::vector<Draw2DOp> ops = Draw2DLog();
    ClearDraw2DLog();
    return ops;
  }

  // Bytes at a path relative to the temporary root, modified at the given
  // second, so that a rewrite is told apart whatever the clock's grain.
  void WriteAt(const String& rel, const std::string& bytes, int64_t second) {
    const String path = dir_.Write(rel, bytes);
    const struct timespec times[2] = {{second, 0}, {second, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Utf8(path).c_str(), times, 0), 0);
  }

  TempDir dir_;
  String old_dir_;
};

// Named pipes, each with a writer waiting for a reader: a reader that opens
// a pipe (blocking or not) before Opens() is seen (Opens() gives at least 1)
// and meets a writer that lets go at once, so it neither hangs nor goes
// unseen.
class PipeWatch {
 public:
  explicit PipeWatch(const std::vector<String>& paths) {
    for (const String& p : paths) {
      paths_.push_back(Utf8(p));
      EXPECT_EQ(mkfifo(paths_.back().c_str(), 0600), 0);
    }
    for (const std::string& p : paths_) writers_.emplace_back([this, p] { Watch(p); });
  }
  ~PipeWatch() { Opens(); }
  // How often a writer met a reader until now; ends the watch.
  int Opens() {
    if (!done_.exchange(true)) {
      std::vector<int> readers;
      for (const std::string& p : paths_) readers.push_back(open(p.c_str(), O_RDONLY | O_NONBLOCK));
      for (std::thread& t : writers_) t.join();
      for (int fd : readers)
        if (fd >= 0) close(fd);
    }
    return opens_;
  }

 private:
  void Watch(const std::string& path) {
    for (;;) {
      const int fd = open(path.c_str(), O_WRONLY);  // waits for a reader
      const bool done = done_;
      if (fd < 0) return;
      close(fd);
      if (done) return;
      ++opens_;
    }
  }
  std::vector<std::string> paths_;
  std::vector<std::thread> writers_;
  std::atomic<bool> done_{false};
  std::atomic<int> opens_{0};
};

// A valid PNG of w by h and copies that cannot be decoded.
std::string GoodPng(int w, int h) {
  return imagefiles::EncodePng(imagefiles::MakePng(w, h, PNG_COLOR_TYPE_RGB, 8,
                                                   std::vector<uint8_t>(static_cast<size_t>(w * h * 3), 90)));
}

using Args = std::vector<float>;

// ---- lookup ------------------------------------------------------------------

TEST_F(MImageTest, CacheIsCreatedByTheFirstLookupWithOneConsoleLine) {
  InitMImageUnit();
  EXPECT_EQ(Images, nullptr);  // the start-up creates no cache
  WritePng("work/a.png", 4, 4);
  CapturePrint print;
  EXPECT_EQ(MGetImage(u"a.png", -1), 0);
  ASSERT_NE(Images, nullptr);
  EXPECT_EQ(Images->MaxImages, 255);
  EXPECT_EQ(Images->nCount, 0);
  for (int32_t i = 1; i <= 255; ++i) {
    EXPECT_EQ(Images->nImageRef[i], -1);
    EXPECT_EQ(Images->strFile[i], u"");
    EXPECT_EQ(Images->Image[i], nullptr);
  }
  EXPECT_EQ(MGetImage(u"a.png", -1), 0);
  EXPECT_EQ(MGetImage(u"nowhere.png", -1), -1);
  EXPECT_EQ(print.lines, std::vector<std::string>{"initalize images"});
}

TEST_F(MImageTest, LooksUpTheFourPathsOfEachRoundInOrder) {
  // The same name in several places: the earliest path wins (told apart by width).
  WritePng("work/first.png", 1, 2);
  WritePng("work/Resources/first.png", 2, 2);
  WritePng("Resources/first.png", 3, 2);
  WritePng("first.png", 4, 2);
  WritePng("work/Resources/third.png", 2, 2);
  WritePng("Resources/third.png", 3, 2);
  WritePng("third.png", 4, 2);
  WritePng("Resources/fourth.png", 3, 2);
  WritePng("fourth.png", 4, 2);
  WritePng("fifth.png", 4, 2);
  // The bundle's resources (the executable's folder + "/../Resources/") hold the real strips.
  WritePng("work/Resources/pedal.png", 2, 2);
  const String exeDir = ExtractDir(AppPath());

  struct Case {
    const char16_t* name;
    int32_t width;
    String stored, path;
  } cases[] = {
      {u"first.png", 1, u"first.png", u"first.png"},
      {u"pedal.png", 2700, u"pedal.png", exeDir + u"/../Resources/pedal.png"},
      {u"third.png", 2, u"third.png", u"Resources/third.png"},
      {u"fourth.png", 3, u"fourth.png", u"../Resources/fourth.png"},
      {u"fifth.png", 4, u"../fifth.png", u"../fifth.png"},  // second round
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    const int32_t slot = MGetImage(c.name, -1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(ImageWidth(Images->Image[slot]), c.width);
    EXPECT_EQ(Images->strFile[slot], c.stored);
    EXPECT_EQ(Images->strTrueFile[slot], c.path);
    EXPECT_EQ(Images->nImageRef[slot], 1);
  }
  EXPECT_EQ(Images->nCount, 4);
}

// A Latin-1 name, in a Latin-1 folder as well, is found and loaded.
TEST_F(MImageTest, NamesThatAreNotUtf8AreLoaded) {
  WritePng("work/caf\xE9.png", 3, 3);
  WritePng("R\xE9s/pic.png", 5, 5);
  const int32_t file = MGetImage(u"caf\xDCE9.png", -1);
  const int32_t inFolder = MGetImage(u"../R\xDCE9s/pic.png", -1);
  ASSERT_GE(file, 0);
  ASSERT_GE(inFolder, 0);
  EXPECT_EQ(Images->nFWidth[file], 3);
  EXPECT_EQ(Images->nFWidth[inFolder], 5);
  EXPECT_EQ(MGetImage(u"caf\u00E9.png", -1), -1);  // U+00E9 names another file
}

TEST_F(MImageTest, NameFoundInTheSecondRoundIsKeptUnderItsUpName) {
  WritePng("outer.png", 5, 5);
  const int32_t slot = MGetImage(u"outer.png", -1);
  ASSERT_EQ(slot, 0);
  EXPECT_EQ(Images->strFile[0], u"../outer.png");
  // Found again by its "../" name, without a new slot.
  EXPECT_EQ(MGetImage(u"outer.png", -1), 0);
  EXPECT_EQ(Images->nCount, 0);
  // Each lookup tries the first round again: a file appearing there is loaded.
  WritePng("work/Resources/outer.png", 6, 6);
  EXPECT_EQ(MGetImage(u"outer.png", -1), 1);
  EXPECT_EQ(Images->strFile[1], u"outer.png");
  EXPECT_EQ(Images->strTrueFile[1], u"Resources/outer.png");
}

TEST_F(MImageTest, FirstFrameWidthSticks) {
  WritePng("work/a.png", 300, 30);
  WritePng("work/b.png", 300, 30);
  const int32_t a = MGetImage(u"a.png", 40);
  EXPECT_EQ(Images->nFWidth[a], 40);
  EXPECT_EQ(MGetImage(u"a.png", 60), a);
  EXPECT_EQ(Images->nFWidth[a], 40);
  const int32_t b = MGetImage(u"b.png", -1);  // square frames: the height
  EXPECT_EQ(Images->nFWidth[b], 30);
  MSetFrameWidth(b, 12);
  EXPECT_EQ(Images->nFWidth[b], 12);
}

TEST_F(MImageTest, MissingNameUsesNoSlotAndIsTriedAgain) {
  WritePng("work/a.png", 4, 4);
  EXPECT_EQ(MGetImage(u"a.png", -1), 0);
  EXPECT_EQ(MGetImage(u"late.png", -1), -1);
  EXPECT_EQ(Images->nCount, 0);
  EXPECT_EQ(Images->strFile[1], u"");
  WritePng("late.png", 4, 4);  // appears in the second round's folder
  EXPECT_EQ(MGetImage(u"late.png", -1), 1);
}

TEST_F(MImageTest, FileThatIsNotAPngIsNotLoaded) {
  dir_.Write(u"work/text.png", "not an image at all");
  // A readable BMP is still no PNG.
  std::string bmp = "BM";
  bmp.resize(58, '\0');
  dir_.Write(u"work/bitmap.png", bmp);
  CreateDir(dir_.Path(u"work/folder.png"));
  EXPECT_EQ(MGetImage(u"text.png", -1), -1);
  EXPECT_EQ(MGetImage(u"bitmap.png", -1), -1);
  EXPECT_EQ(MGetImage(u"folder.png", -1), -1);
  EXPECT_EQ(MGetImage(u"", -1), -1);
  EXPECT_EQ(Images->nCount, -1);
}

// Pipes named like a strip in the folders of both rounds are never opened:
// the lookup neither waits for a writer nor reads from one.
TEST_F(MImageTest, NamedPipeNamedLikeAStripIsNeverOpened) {
  ASSERT_TRUE(CreateDir(dir_.Path(u"work/Resources")));
  ASSERT_TRUE(CreateDir(dir_.Path(u"Resources")));
  PipeWatch pipes({dir_.Path(u"work/strip.png"), dir_.Path(u"work/Resources/strip.png"),
                   dir_.Path(u"Resources/strip.png"), dir_.Path(u"strip.png")});
  EXPECT_EQ(MGetImage(u"strip.png", -1), -1);
  EXPECT_EQ(MImage(0, 0, 10, 10, ImageUnknown, u"strip"), ImageMissing);
  EXPECT_EQ(Images->nCount, -1);
  EXPECT_EQ(pipes.Opens(), 0);
}

// A pipe as "pedal.png" in the current folder: the pedal still draws its
// frames from the bundle's strip, and the pipe is never opened.
TEST_F(MImageTest, PedalDrawsPastAPipeNamedPedalPng) {
  PipeWatch pipe({dir_.Path(u"work/pedal.png")});
  const auto ops = Record([] { MPedal(0, 0, 120, 100, 0, 0, 1, 3, 0, 0, -1, u""); });
  size_t frames = 0;
  for (const Draw2DOp& op : ops) frames += op.kind == Draw2DKind::SubImageRect;
  EXPECT_EQ(frames, 2u);  // body and overlay
  ASSERT_NE(Images, nullptr);
  EXPECT_EQ(Images->strTrueFile[0], ExtractDir(AppPath()) + u"/../Resources/pedal.png");
  EXPECT_EQ(pipe.Opens(), 0);
}

// A file that fails to decode is decoded once per path that reaches it and
// then not again until its size or modification time changes; a mended file
// is found by the next lookup.
TEST_F(MImageTest, FileThatFailedToDecodeIsNotDecodedAgainUntilItChanges) {
  // "Resources/../broken.png" of the second round reaches the same file.
  ASSERT_TRUE(CreateDir(dir_.Path(u"work/Resources")));
  const std::string good = GoodPng(60, 20);
  std::string flipped = good;
  flipped[good.size() - 20] ^= 0x55;  // inside the image data
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut by one byte", good.substr(0, good.size() - 1)},
      {"one data byte flipped", flipped},
      {"header claims 32768 by 2048", imagefiles::PatchPngSize(good, 32768, 2048)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Images.reset();
    WriteAt(u"work/broken.png", c.bytes, 1000);
    int64_t decodes = ImageDecodes();
    EXPECT_EQ(MGetImage(u"broken.png", -1), -1);
    EXPECT_EQ(ImageDecodes() - decodes, 2);
    decodes = ImageDecodes();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(MGetImage(u"broken.png", -1), -1);
      MDrawImageFrameWidth(0, 0, 10, 10, u"broken.png", 0, 20);
      EXPECT_EQ(MImage(0, 0, 10, 10, ImageUnknown, u"broken"), ImageMissing);
    }
    EXPECT_EQ(ImageDecodes() - decodes, 0) << "decoded again unchanged";
    EXPECT_EQ(Images->nCount, -1);

    // Touched, still broken: read again once.
    WriteAt(u"work/broken.png", c.bytes, 1001);
    decodes = ImageDecodes();
    EXPECT_EQ(MGetImage(u"broken.png", -1), -1);
    EXPECT_EQ(MGetImage(u"broken.png", -1), -1);
    EXPECT_EQ(ImageDecodes() - decodes, 2);

    // Mended: found.
    WriteAt(u"work/broken.png", good, 1002);
    EXPECT_EQ(MGetImage(u"broken.png", -1), 0);
    EXPECT_EQ(Images->strTrueFile[0], u"broken.png");
    EXPECT_EQ(ImageWidth(Images->Image[0]), 60);
  }
}

// The first lookup of a program that never set up its application paths
// finds an image in the caller's current folder and leaves that folder current.
TEST_F(MImageTest, FirstLookupSearchesTheCallersFolderAndKeepsItCurrent) {
  WritePng("work/here.png", 3, 3);
  const String work = CurrentDir();
  InAFreshProcess([&] {
    ASSERT_TRUE(ChangeDir(work));
    EXPECT_EQ(MGetImage(u"here.png", -1), 0);
    EXPECT_EQ(Images->strTrueFile[0], u"here.png");
    EXPECT_EQ(CurrentDir(), work);
  });
}

TEST_F(MImageTest, NamesDifferingByCaseTakeTwoSlots) {
  WritePng("work/pic.png", 4, 4);
  ASSERT_EQ(symlink("pic.png", Utf8(dir_.Path(u"work/Pic.png")).c_str()), 0);  // one file, two names
  const int32_t lower = MGetImage(u"pic.png", -1);
  const int32_t upper = MGetImage(u"Pic.png", -1);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(MGetImage(u"pic.png", -1), 0);
  EXPECT_EQ(MGetImage(u"Pic.png", -1), 1);
}

TEST_F(MImageTest, FullCacheRefusesFurtherLoadsAndFindsEverySlot) {
  for (int32_t i = 0; i <= 256; ++i) WritePng("work/n" + std::to_string(i) + ".png", 1, 1);
  for (int32_t i = 0; i <= 255; ++i) ASSERT_EQ(MGetImage(u"n" + IntToString(i) + u".png", -1), i);
  EXPECT_EQ(Images->nCount, 255);
  EXPECT_EQ(Images->SetImage(u"n256.png"), -1);
  EXPECT_EQ(MGetImage(u"n256.png", -1), -1);
  EXPECT_EQ(Images->nCount, 255);
  EXPECT_EQ(Images->strFile[255], u"n255.png");
  // Every loaded slot, the last one too, is found again by its name.
  for (int32_t i = 0; i <= 255; ++i) EXPECT_EQ(MGetImage(u"n" + IntToString(i) + u".png", -1), i) << i;
  EXPECT_EQ(MImage(0, 0, 10, 10, ImageUnknown, u"n255"), 255);
  EXPECT_EQ(MImage(0, 0, 10, 10, ImageUnknown, u"n256"), ImageMissing);
  EXPECT_EQ(Images->nCount, 255);
}

TEST_F(MImageTest, ImageHeightLooksUpOnlyForAnUnknownSlot) {
  WritePng("work/tall.png", 4, 9);
  EXPECT_EQ(MGetImageHeight(u"tall", ImageUnknown), 9);  // appends ".png"
  EXPECT_EQ(MGetImageHeight(u"ignored", 0), 9);
  EXPECT_EQ(MGetImageHeight(u"absent", ImageUnknown), 0);
  EXPECT_EQ(MGetImageHeight(u"tall", ImageMissing), 0);
  EXPECT_EQ(MGetImageHeight(u"tall", 7), 0);
  EXPECT_EQ(MGetImageHeight(u"tall", 256), 0);
  EXPECT_EQ(Images->nCount, 0);
}

// ---- draws -------------------------------------------------------------------

TEST_F(MImageTest, SlotOperationsBeforeTheFirstLookupDoNothing) {
  const auto ops = Record([] {
    MSetFrameWidth(0, 10);
    MDrawImageNum(0, 0, 10, 10, 0);
    MDrawImageNumFrame(0, 0, 10, 10, 0, 0);
    MDrawImageNumFramePart(0, 0, 10, 10, 0, 0, 0, 1);
    MDrawCustomImageNum(0, 0, 10, 10, 0);
    MDrawCustomImageNumFrame(0, 0, 10, 10, 1, 2, 0, 0);
    MDrawCustomImageNumFramePart(0, 0, 10, 10, 1, 2, 0, 0, 0, 1);
    MDrawCImageNumFrame(0, 0, 10, 10, 0, 0);
    EXPECT_EQ(MDrawImageControl(0, 0, 10, 10, 0, u"x", 1, 0), 0);
    EXPECT_EQ(MDrawImageControlFrame(0, 0, 10, 10, 0, u"x", 4, 0), 0);
    EXPECT_EQ(MImageFramePart(0, 0, 10, 10, 0, u"x", 4, 0, 0, 1), 0);
  });
  EXPECT_TRUE(ops.empty());
  EXPECT_EQ(Images, nullptr);
  EXPECT_EQ(MGetImageHeight(u"x", 0), 0);
}

TEST_F(MImageTest, SlotsOutsideTheCacheFreeSlotsAndFrameWidthZeroDrawNothing) {
  WritePng("work/a.png", 20, 10);
  ASSERT_EQ(MGetImage(u"a.png", 0), 0);  // frame width 0
  Images->SetFrameWidth(-1, 5);
  Images->SetFrameWidth(256, 5);
  const auto ops = Record([] {
    for (int32_t slot : {-1, 1, 255, 256}) {
      Images->draw(0, 0, 10, 10, slot);
      Images->drawCenter(0, 0, 10, 10, slot);
      Images->drawCustom(0, 0, 10, 10, slot);
      Images->drawFrame(0, 0, 10, 10, slot, 0);
      Images->drawCustomFrame(0, 0, 10, 10, 1, 2, slot, 0);
      Images->drawFrameCenter(0, 0, 10, 10, slot, 0);
      Images->drawFramePart(0, 0, 10, 10, slot, 0, 0, 1);
      Images->drawCustomFramePart(0, 0, 10, 10, 1, 2, slot, 0, 0, 1);
    }
    // Slot 0 holds an image with frame width 0: no frame has pixels.
    Images->drawFrame(0, 0, 10, 10, 0, 0);
    Images->drawCustomFrame(0, 0, 10, 10, 1, 2, 0, 1);
    Images->drawFrameCenter(0, 0, 10, 10, 0, 0);
    Images->drawFramePart(0, 0, 10, 10, 0, 0, 0, 1);
    Images->drawCustomFramePart(0, 0, 10, 10, 1, 2, 0, 0, 0, 1);
    Images->MDrawSubImageRect(Images->Image[0], 0, 0, 10, 10, 0, 0, 0, 10, 0, 0, 0);
    Images->MDrawSubImageRect(Images->Image[0], 0, 0, 10, 10, 0, 0, 10, 0, 0, 0, 0);
    Images->MDrawSubImageRect(nullptr, 0, 0, 10, 10, 0, 0, 10, 10, 0, 0, 0);
    Images->drawFramePart(0, 0, 10, 10, 0, 0, 0.5f, 0.5f);  // an empty band
  });
  EXPECT_TRUE(ops.empty());
  EXPECT_EQ(Images->time[0], 0);
}

// One draw operation and the single op it must record.
struct DrawCase {
  const char* what;
  std::function<void(int32_t slot)> call;
  Draw2DKind kind;
  Args args;
  bool addOrigin;
  bool recordsTime;
};

TEST_F(MImageTest, DrawOperationsRecordTheirSourceAndTargetRectangles) {
  WritePng("work/strip.png", 300, 30);
  const int32_t s = MGetImage(u"strip.png", 40);
  ASSERT_EQ(s, 0);
  SetOrigin(5, 7);  // the layer adds it where addOrigin says so
  FakeClock clock(1234);
  const DrawCase cases[] = {
      {"draw", [](int32_t slot) { Images->draw(10, 20, 30, 40, slot); }, Draw2DKind::SubImageRect,
       {10, 20, 30, 40, 0, 0, 300, 30, 0, 0}, true, true},
      {"drawCenter", [](int32_t slot) { Images->drawCenter(10, 20, 31, 41, slot); }, Draw2DKind::SubImageRect,
       {-5, 0, 31, 41, 0, 0, 300, 30, 0, 0}, true, true},
      {"drawCustom", [](int32_t slot) { Images->drawCustom(10, 20, 30, 40, slot); }, Draw2DKind::SubImageRect,
       {10, 20, 30, 40, 0, 0, 300, 30, 0, 0}, true, true},
      {"drawFrame", [](int32_t slot) { Images->drawFrame(10, 20, 30, 40, slot, 2); }, Draw2DKind::SubImageRect,
       {10, 20, 30, 40, 80, 0, 40, 30, 0, 0}, false, false},
      {"drawCustomFrame", [](int32_t slot) { Images->drawCustomFrame(10, 20, 30, 40, 7, 8, slot, 2); },
       Draw2DKind::SubImageRect, {10, 20, 30, 40, 80, 0, 40, 30, 0, 0}, true, true},
      {"drawFrameCenter", [](int32_t slot) { Images->drawFrameCenter(10, 20, 31, 41, slot, 2); },
       Draw2DKind::SubImageRect, {-5, 0, 31, 41, 80, 0, 40, 30, 0, 0}, true, true},
      {"drawFramePart", [](int32_t slot) { Images->drawFramePart(10, 20, 30, 40, slot, 2, 0.25f, 0.75f); },
       Draw2DKind::SubImageRect, {10, 30, 30, 20, 80, 7.5f, 40, 15, 0, 0}, true, true},
      {"drawCustomFramePart",
       [](int32_t slot) { Images->drawCustomFramePart(10, 20, 30, 40, 1, 2, slot, 2, 0.25f, 0.75f); },
       Draw2DKind::SubImageRect, {10, 20, 30, 40, 80, 7.5f, 40, 15, 0, 0}, true, true},
      {"MDrawSubImageRect",
       [](int32_t slot) { Images->MDrawSubImageRect(Images->Image[slot], 10, 20, -30, 40, 1, 2, 3, 4, 3, 0, 0); },
       Draw2DKind::SubImageRect, {10, 20, -30, 40, 1, 2, 3, 4, 3, 0}, false, false},
      // Module functions pass their arguments on.
      {"MDrawImageNum", [](int32_t slot) { MDrawImageNum(1, 2, 3, 4, slot); }, Draw2DKind::SubImageRect,
       {1, 2, 3, 4, 0, 0, 300, 30, 0, 0}, true, true},
      {"MDrawImageNumFrame", [](int32_t slot) { MDrawImageNumFrame(1, 2, 3, 4, slot, 1); },
       Draw2DKind::SubImageRect, {1, 2, 3, 4, 40, 0, 40, 30, 0, 0}, false, false},
      {"MDrawImageNumFramePart", [](int32_t slot) { MDrawImageNumFramePart(1, 2, 3, 4, slot, 1, 0, 0.5f); },
       Draw2DKind::SubImageRect, {1, 2, 3, 2, 40, 0, 40, 15, 0, 0}, true, true},
      {"MDrawCustomImageNum", [](int32_t slot) { MDrawCustomImageNum(1, 2, 3, 4, slot); },
       Draw2DKind::SubImageRect, {1, 2, 3, 4, 0, 0, 300, 30, 0, 0}, true, true},
      {"MDrawCustomImageNumFrame", [](int32_t slot) { MDrawCustomImageNumFrame(1, 2, 3, 4, 0, 0, slot, 3); },
       Draw2DKind::SubImageRect, {1, 2, 3, 4, 120, 0, 40, 30, 0, 0}, true, true},
      {"MDrawCustomImageNumFramePart",
       [](int32_t slot) { MDrawCustomImageNumFramePart(1, 2, 3, 4, 0, 0, slot, 3, 0.5f, 1); },
       Draw2DKind::SubImageRect, {1, 2, 3, 4, 120, 15, 40, 15, 0, 0}, true, true},
      {"MDrawCImageNumFrame", [](int32_t slot) { MDrawCImageNumFrame(10, 10, 4, 5, slot, 1); },
       Draw2DKind::SubImageRect, {8, 8, 4, 5, 40, 0, 40, 30, 0, 0}, true, true},
      {"MDrawImage", [](int32_t) { MDrawImage(1, 2, 3, 4, u"strip.png"); }, Draw2DKind::SubImageRect,
       {1, 2, 3, 4, 0, 0, 300, 30, 0, 0}, true, true},
      {"MDrawImageFrame", [](int32_t) { MDrawImageFrame(1, 2, 3, 4, u"strip.png", 1); }, Draw2DKind::SubImageRect,
       {1, 2, 3, 4, 40, 0, 40, 30, 0, 0}, false, false},
  };
  SetHandle(20, 6);  // no cache draw takes the layer's handle
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.what);
    Images->time[s] = 0;
    clock.Advance(1);
    const auto ops = Record([&] { c.call(s); });
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, c.kind);
    EXPECT_EQ(ops[0].args, c.args);
    EXPECT_EQ(ops[0].image, Images->Image[s]);
    EXPECT_EQ(ops[0].addOrigin, c.addOrigin);
    EXPECT_EQ(Images->time[s], c.recordsTime ? static_cast<int32_t>(clock.now) : 0);
  }
  EXPECT_EQ(Images->nCount, 0);
}

TEST_F(MImageTest, FrameWidthNamedOnEachDrawIsKept) {
  WritePng("work/strip.png", 300, 30);
  const auto ops = Record([] {
    MDrawImageFrameWidth(0, 0, 8, 8, u"strip.png", 2, 50);
    MDrawImageFrameWidth(0, 0, 8, 8, u"strip.png", 2, 60);
    MDrawImageFrameWidth(0, 0, 8, 8, u"none.png", 2, 70);  // no slot: nothing set, nothing drawn
  });
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].args, (Args{0, 0, 8, 8, 100, 0, 50, 30, 0, 0}));
  EXPECT_EQ(ops[1].args, (Args{0, 0, 8, 8, 120, 0, 60, 30, 0, 0}));
  EXPECT_EQ(Images->nFWidth[0], 60);
}

TEST_F(MImageTest, TwoHalfBandsCoverTheFrame) {
  WritePng("work/strip.png", 300, 30);
  MGetImage(u"strip.png", 40);
  const auto ops = Record([] {
    Images->drawFramePart(10, 20, 30, 40, 0, 1, 0, 0.5f);
    Images->drawFramePart(10, 20, 30, 40, 0, 1, 0.5f, 1);
    Images->drawFrame(10, 20, 30, 40, 0, 1);
  });
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].args, (Args{10, 20, 30, 20, 40, 0, 40, 15, 0, 0}));
  EXPECT_EQ(ops[1].args, (Args{10, 40, 30, 20, 40, 15, 40, 15, 0, 0}));
  EXPECT_EQ(ops[2].args, (Args{10, 20, 30, 40, 40, 0, 40, 30, 0, 0}));
}

// ---- image controls --------------------------------------------------------------

TEST_F(MImageTest, ImageControlDrawsTheWholeImageInWhite) {
  WritePng("work/icon.png", 16, 12);
  SetColor(10, 20, 30);
  int32_t cache = ImageUnknown;
  const auto ops = Record([&] { cache = MDrawImageControl(5, 6, 70, 80, cache, u"icon", 0, 0); });
  EXPECT_EQ(cache, 0);
  EXPECT_EQ(Images->nFWidth[0], 12);  // first load: square frames
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, Draw2DKind::SubImageRect);
  EXPECT_EQ(ops[0].args, (Args{5, 6, 70, 80, 0, 0, 16, 12, 0, 0}));
  EXPECT_EQ(ops[0].r, 255);
  EXPECT_EQ(ops[0].g, 255);
  EXPECT_EQ(ops[0].b, 255);
  int32_t r, g, b;
  GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 765);  // left white
}

TEST_F(MImageTest, IconPlacementAndItsBlackCopy) {
  WritePng("work/icon.png", 16, 16);
  struct Case {
    int32_t x, y, w, h, narrow;
    float ix, side;
  } cases[] = {
      {10, 20, 100, 40, 0, 55, 22},  // 10 + 18 + (80 - 26) / 2
      {10, 20, 100, 40, 1, 49, 22},  // inset 12 when narrow
      {10, 20, 21, 40, 0, 16, 22},   // (1 - 26) / 2 truncates toward zero: -12
      {0, 0, 30, 30, 0, 15, 12},     // 0 + 18 + (10 - 16) / 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w * 10 + c.narrow);
    int32_t cache = ImageUnknown;
    const auto ops = Record([&] { cache = MDrawImageControl(c.x, c.y, c.w, c.h, cache, u"icon", 1, c.narrow); });
    EXPECT_EQ(cache, 0);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, Draw2DKind::SubImageRect);
    EXPECT_EQ(ops[0].args, (Args{c.ix, static_cast<float>(c.y + 5), c.side, c.side, 0, 0, 16, 16, 0, 0}));
    EXPECT_EQ(ops[0].r + ops[0].g + ops[0].b, 0);
    EXPECT_EQ(ops[1].args, (Args{c.ix, static_cast<float>(c.y + 3), c.side, c.side, 0, 0, 16, 16, 0, 0}));
    EXPECT_EQ(ops[1].r + ops[1].g + ops[1].b, 765);
  }
}

TEST_F(MImageTest, MissingImageBecomesImageMissingAndIsNeverLookedUpAgain) {
  WritePng("work/other.png", 4, 4);
  MGetImage(u"other.png", -1);
  SetColor(1, 2, 3);
  int32_t cache = ImageUnknown;
  auto ops = Record([&] { cache = MDrawImageControl(0, 0, 10, 10, cache, u"gone", 0, 0); });
  EXPECT_EQ(cache, ImageMissing);
  EXPECT_TRUE(ops.empty());
  // The file appears: ImageMissing still opens nothing.
  WritePng("work/gone.png", 4, 4);
  ops = Record([&] {
    EXPECT_EQ(MDrawImageControl(0, 0, 10, 10, ImageMissing, u"gone", 0, 0), ImageMissing);
    EXPECT_EQ(MImage(0, 0, 10, 10, ImageMissing, u"gone"), ImageMissing);
    EXPECT_EQ(MDrawImageControlFrame(0, 0, 10, 10, ImageMissing, u"gone", 4, 0), ImageMissing);
    EXPECT_EQ(MDrawImageControlFrameCol(0, 0, 10, 10, ImageMissing, u"gone", 4, 0), ImageMissing);
    EXPECT_EQ(MImageFrame(0, 0, 10, 10, ImageMissing, u"gone", 4, 0), ImageMissing);
    EXPECT_EQ(MImageFrameCol(0, 0, 10, 10, ImageMissing, u"gone", 4, 0), ImageMissing);
    EXPECT_EQ(MImageFramePart(0, 0, 10, 10, ImageMissing, u"gone", 4, 0, 0, 1), ImageMissing);
  });
  EXPECT_TRUE(ops.empty());
  EXPECT_EQ(Images->nCount, 0);
  int32_t r, g, b;
  GetColor(r, g, b);
  EXPECT_EQ(r, 1);  // nothing drawn, colour untouched
  // Reset to ImageUnknown to retry.
  EXPECT_EQ(MImage(0, 0, 10, 10, ImageUnknown, u"gone"), 1);
}

TEST_F(MImageTest, ImageWithAnEmptyNameAndNoSlotDoesNothing) {
  const auto ops = Record([] {
    EXPECT_EQ(MImage(0, 0, 10, 10, ImageUnknown, u""), ImageUnknown);
    EXPECT_EQ(MImageFrame(0, 0, 10, 10, ImageUnknown, u"", 4, 0), ImageUnknown);
    EXPECT_EQ(MImageFrameCol(0, 0, 10, 10, ImageUnknown, u"", 4, 0), ImageUnknown);
    EXPECT_EQ(MImageFramePart(0, 0, 10, 10, ImageUnknown, u"", 4, 0, 0, 1), ImageUnknown);
  });
  EXPECT_TRUE(ops.empty());
  EXPECT_EQ(Images, nullptr);
}

TEST_F(MImageTest, KnownSlotIsUsedWithoutALookup) {
  WritePng("work/strip.png", 300, 30);
  ASSERT_EQ(MGetImage(u"strip.png", -1), 0);
  // The name no longer matters once the cache holds a slot.
  const auto ops = Record([] { EXPECT_EQ(MImage(1, 2, 3, 4, 0, u"something else"), 0); });
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].args, (Args{1, 2, 3, 4, 0, 0, 300, 30, 0, 0}));
  EXPECT_EQ(Images->nCount, 0);
}

TEST_F(MImageTest, FrameControlsSetTheFrameWidthOnEveryDraw) {
  WritePng("work/strip.png", 300, 30);
  SetColor(10, 20, 30);
  int32_t cache = ImageUnknown;
  auto ops = Record([&] { cache = MDrawImageControlFrameCol(1, 2, 3, 4, cache, u"strip", 50, 2); });
  EXPECT_EQ(cache, 0);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].args, (Args{1, 2, 3, 4, 100, 0, 50, 30, 0, 0}));
  EXPECT_TRUE(ops[0].addOrigin);
  EXPECT_EQ(ops[0].r, 10);  // the current colour
  EXPECT_EQ(Images->nFWidth[0], 50);

  ops = Record([&] {
    MDrawImageControlFrame(1, 2, 3, 4, cache, u"strip", 60, 1);
    MImageFrame(1, 2, 3, 4, cache, u"", 30, 0);
    MImageFrameCol(1, 2, 3, 4, cache, u"", 20, 1);
    MImageFramePart(1, 2, 3, 4, cache, u"", 10, 3, 0.5f, 1);
  });
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].args, (Args{1, 2, 3, 4, 60, 0, 60, 30, 0, 0}));
  EXPECT_EQ(ops[0].r, 255);
  EXPECT_EQ(ops[1].args, (Args{1, 2, 3, 4, 0, 0, 30, 30, 0, 0}));
  EXPECT_EQ(ops[2].args, (Args{1, 2, 3, 4, 20, 0, 20, 30, 0, 0}));
  EXPECT_EQ(ops[3].args, (Args{1, 2, 3, 4, 30, 15, 10, 15, 0, 0}));  // band stretched over the whole target
  EXPECT_EQ(ops[3].r + ops[3].g + ops[3].b, 765);
  EXPECT_EQ(Images->nFWidth[0], 10);
}

}  // namespace

// ---- the real strips on screen ------------------------------------------------------

#include "gltest.h"

namespace {

class MImageSheet : public GLTest {
 protected:
  static constexpr int32_t kW = 960, kH = 600;
  void SetUp() override {
    GLTest::SetUp();
    Reopen(kW, kH);
    Images.reset();
    Reset2DState();
  }
  void TearDown() override {
    Images.reset();
    GLTest::TearDown();
  }
  PixmapRef ReadBack() { return ReadPixmap(kW, kH); }
  // A pixel from the top-left corner.
  Pixel At(int32_t x, int32_t y) { return ReadPixel(x, kH - 1 - y); }
};

TEST_F(MImageSheet, ControlsDrawFramesOfTheRealStrips) {
  Begin2D(kW, kH);
  glClearColor(0.18f, 0.22f, 0.27f, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  // Pedals put together as the pedal control does: tinted body, decal in its
  // colour, overlay in white; boxes of 120 by 100 give frames of 56 by 92.
  struct Pedal {
    int32_t body, overlay, decal;
    int32_t r, g, b, dr, dg, db;
  } pedals[] = {{0, 2, 7, 230, 10, 0, 255, 230, 40}, {1, 3, 8, 40, 120, 230, 250, 250, 250},
                {0, 4, 9, 250, 200, 0, 200, 40, 40}, {1, 5, 10, 60, 190, 90, 20, 60, 20},
                {0, 6, 11, 150, 90, 220, 250, 250, 250}, {1, 2, 12, 140, 140, 140, 230, 10, 0},
                {0, 3, 13, 250, 130, 30, 60, 30, 10}, {1, 4, 14, 220, 60, 140, 255, 255, 255}};
  int32_t pedal = ImageUnknown;
  for (int32_t i = 0; i < 8; ++i) {
    const Pedal& p = pedals[i];
    const int32_t x = 10 + i * 70, y = 10;
    SetColor(p.r, p.g, p.b);
    pedal = MDrawImageControlFrameCol(x, y, 56, 92, pedal, u"pedal", 180, p.body);
    SetColor(p.dr, p.dg, p.db);
    MDrawImageControlFrameCol(x, y, 56, 92, pedal, u"pedal", 180, p.decal);
    pedal = MImageFrame(x, y, 56, 92, pedal, u"pedal", 180, p.overlay);
  }
  ASSERT_GE(pedal, 0);
  // Every frame of the pedal strip alone, smaller.
  for (int32_t f = 0; f < 15; ++f) MImageFrame(10 + f * 38, 112, 34, 56, pedal, u"pedal", 180, f);

  // The routing diagrams as the routing button shows them: inset 30 in a
  // 120-pixel button, at alpha 0.6 and 1.
  for (int32_t f = 0; f < 10; ++f) {
    const int32_t x = 10 + f * 64;
    SetAlpha(1);
    SetColor(118, 118, 118);
    DrawRect(static_cast<float>(x), 180, 60, 124);
    SetColor(255, 255, 255);
    for (int32_t row = 0; row < 2; ++row) {
      SetAlpha(row == 0 ? 0.6f : 1.0f);
      MDrawImageFrameWidth(x, 182 + row * 62, 60, 60, u"fxrouting.png", f, 117);
    }
  }
  SetAlpha(1);
  // One frame built from its two halves in one rectangle, and its top half
  // stretched over a whole rectangle.
  const int32_t routing = MGetImage(u"fxrouting.png", -1);
  MDrawImageNumFramePart(660, 182, 60, 60, routing, 3, 0, 0.5f);
  MDrawImageNumFramePart(660, 182, 60, 60, routing, 3, 0.5f, 1);
  MImageFramePart(660, 244, 60, 60, routing, u"", 117, 3, 0, 0.5f);

  // The reference figure as the editor's front and side views draw it: tinted,
  // alpha 0.75, the side part mirrored.
  const int32_t ergo = MGetImage(u"ergo.png", -1);
  ASSERT_GE(ergo, 0);
  SetAlpha(0.75f);
  SetColor(180, 205, 235);
  Images->MDrawSubImageRect(Images->Image[ergo], 10, 320, 180, 270, 0, 0, 1035, 1552, 0, 0, 0);
  Images->MDrawSubImageRect(Images->Image[ergo], 300, 320, -73, 270, 1036, 0, 421, 1552, 0, 0, 0);
  Images->MDrawSubImageRect(Images->Image[ergo], 320, 320, 73, 270, 1036, 0, 421, 1552, 0, 0, 0);
  SetAlpha(1);

  const PixmapRef sheet = ReadBack();
  CreateDir(FromUtf8(TEST_BUILD_DIR "/pictures"));
  ASSERT_TRUE(SavePixmapPNG(*sheet, FromUtf8(TEST_BUILD_DIR "/pictures/mimage-controls.png")));

  // The first pedal's body is in its tint; a decal-free margin shows the background.
  EXPECT_TRUE(Near(At(10 + 12, 10 + 60), 230, 10, 0, 40)) << "pedal body";
  EXPECT_TRUE(Near(At(10 + 1, 10 + 1), 46, 56, 69, 3)) << "frame margin";
  // Routing frame 0 at full alpha: block A (orange) left of the middle.
  const Pixel block = At(10 + 20, 244 + 30);
  EXPECT_GT(block.r, 200);
  EXPECT_LT(block.b, 90);
  // The front figure's chest is light blue: the tint on a light body.
  const Pixel chest = At(10 + 90, 320 + 70);
  EXPECT_TRUE(Near(chest, 180 * 240 / 255, 205 * 240 / 255, 235 * 240 / 255, 12));
  // Outside the figure the background stays.
  EXPECT_TRUE(Near(At(14, 324), 46, 56, 69, 3));
}

}  // namespace

namespace {

// A strip of four 10 by 10 frames, each with a top half and a bottom half of
// its own colour, in a temporary folder.
class MImagePixels : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    old_dir_ = CurrentDir();
    ASSERT_TRUE(ChangeDir(dir_.Root()));
    PixmapRef map = CreatePixmap(40, 10, PixelFormat::RGB888);
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 40; ++x) {
        const Colour c = FrameColour(x / 10, y >= 5);
        uint8_t* p = map->At(x, y);
        p[0] = static_cast<uint8_t>(c.r);
        p[1] = static_cast<uint8_t>(c.g);
        p[2] = static_cast<uint8_t>(c.b);
      }
    ASSERT_TRUE(SavePixmapPNG(*map, dir_.Path(u"quad.png")));
    Images.reset();
    Reset2DState();
    Begin2D(kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    slot_ = MGetImage(u"quad.png", 10);
    ASSERT_EQ(slot_, 0);
  }
  void TearDown() override {
    Images.reset();
    ChangeDir(old_dir_);
    GLTest::TearDown();
  }
  struct Colour {
    int r, g, b;
  };
  static Colour FrameColour(int32_t frame, bool bottom) {
    const Colour top[] = {{250, 40, 40}, {40, 250, 40}, {40, 40, 250}, {250, 250, 40}};
    const Colour c = top[frame];
    return bottom ? Colour{c.r / 2, c.g / 2, c.b / 2} : c;
  }
  Pixel At(int32_t x, int32_t y) { return ReadPixel(x, kHeight - 1 - y); }
  bool Is(int32_t x, int32_t y, Colour c) { return Near(At(x, y), c.r, c.g, c.b, 6); }

  TempDir dir_;
  String old_dir_;
  int32_t slot_ = -1;
};

TEST_F(MImagePixels, FrameIsDrawnStretchedAndTinted) {
  Images->drawFrame(20, 20, 40, 40, slot_, 2);
  EXPECT_TRUE(Is(40, 28, FrameColour(2, false)));
  EXPECT_TRUE(Is(40, 52, FrameColour(2, true)));
  EXPECT_TRUE(Is(19, 40, {0, 0, 0}));
  EXPECT_TRUE(Is(61, 40, {0, 0, 0}));
  SetColor(255, 0, 255);  // the colour tints
  Images->drawFrame(100, 20, 40, 40, slot_, 3);
  EXPECT_TRUE(Is(120, 28, {250, 0, 40}));
}

TEST_F(MImagePixels, TwoHalfBandsGiveTheSamePictureAsTheFrame) {
  Images->drawFrame(20, 20, 40, 40, slot_, 1);
  Images->drawFramePart(100, 20, 40, 40, slot_, 1, 0, 0.5f);
  Images->drawFramePart(100, 20, 40, 40, slot_, 1, 0.5f, 1);
  for (int32_t y = 18; y < 62; ++y)
    for (int32_t x = 18; x < 62; x += 3) {
      const Pixel a = At(x, y), b = At(x + 80, y);
      ASSERT_TRUE(Near(a, b.r, b.g, b.b, 8)) << x << "," << y;
    }
}

TEST_F(MImagePixels, HandleAtTheSourceWidthDrawsLeftOfTheTarget) {
  Images->MDrawSubImageRect(Images->Image[slot_], 100, 20, 30, 30, 0, 0, 10, 10, 10, 0, 0);
  EXPECT_TRUE(Is(85, 27, FrameColour(0, false)));
  EXPECT_TRUE(Is(72, 27, FrameColour(0, false)));
  EXPECT_TRUE(Is(102, 27, {0, 0, 0}));
  EXPECT_TRUE(Is(68, 27, {0, 0, 0}));
}

TEST_F(MImagePixels, CachedImageDrawsInAnotherContextAndBack) {
  Images->drawFrame(20, 20, 20, 20, slot_, 1);
  EXPECT_TRUE(Is(30, 25, FrameColour(1, false)));

  // A second context of its own: the cached image makes a texture there too.
  const TGraphics second = GLGraphics(64, 64, 0, 0, GRAPHICS_HIDDEN | GRAPHICS_BACKBUFFER | GRAPHICS_DEPTHBUFFER);
  ASSERT_NE(second, 0);
  glDrawBuffer(GL_BACK);
  glReadBuffer(GL_BACK);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  Begin2D(64, 64);
  Images->drawFrame(10, 10, 40, 40, slot_, 2);
  EXPECT_TRUE(Near(ReadPixel(30, 63 - 15), 40, 40, 250, 6));
  EXPECT_TRUE(Near(ReadPixel(30, 63 - 45), 20, 20, 125, 6));
  CloseGraphics(second);

  // The first context still draws from its own texture.
  SetGraphics(context_);
  Begin2D(kWidth, kHeight);
  Images->drawFrame(100, 20, 20, 20, slot_, 3);
  EXPECT_TRUE(Is(110, 25, FrameColour(3, false)));
  EXPECT_TRUE(Is(30, 25, FrameColour(1, false)));
}

// With the layer's handle set, every cache draw still puts the top-left
// corner of its source rectangle at the target's: here frame 0 (the image's
// left quarter) starts at x 20 in every row.
TEST_F(MImagePixels, NoCacheDrawIsMovedByTheLayersHandle) {
  SetHandle(20, 6);
  const std::pair<const char*, std::function<void(int32_t y)>> draws[] = {
      {"draw", [&](int32_t y) { Images->draw(20, y, 40, 10, slot_); }},
      {"drawCenter", [&](int32_t y) { Images->drawCenter(40, y + 5, 40, 10, slot_); }},
      {"drawCustom", [&](int32_t y) { Images->drawCustom(20, y, 40, 10, slot_); }},
      {"MDrawImageNum", [&](int32_t y) { MDrawImageNum(20, y, 40, 10, slot_); }},
      {"MDrawImage", [&](int32_t y) { MDrawImage(20, y, 40, 10, u"quad.png"); }},
      {"drawCustomFrame", [&](int32_t y) { Images->drawCustomFrame(20, y, 10, 10, 0, 0, slot_, 0); }},
      {"drawFrame", [&](int32_t y) { Images->drawFrame(20, y, 10, 10, slot_, 0); }},
  };
  int32_t y = 4;
  for (const auto& [what, call] : draws) {
    SCOPED_TRACE(what);
    call(y);
    EXPECT_TRUE(Is(21, y + 1, FrameColour(0, false)));
    EXPECT_TRUE(Is(28, y + 8, FrameColour(0, true)));
    EXPECT_TRUE(Is(18, y + 1, {0, 0, 0})) << "nothing left of the target";
    y += 14;
  }
  // An icon: its white copy's top-left corner at (ix, y + 3).
  MDrawImageControl(0, 110, 100, 40, 0, u"", 1, 0);  // ix 45, side 22
  EXPECT_TRUE(Is(46, 114, FrameColour(0, false)));
  EXPECT_TRUE(Is(43, 114, {0, 0, 0}));
}

// An image the context cannot make a texture of takes no slot; one of the
// largest side it can make is loaded. Neither is decoded again.
TEST_F(MImagePixels, ImageLargerThanTheContextsTexturesIsRefused) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  ASSERT_LT(maxSize, 20000);
  ASSERT_TRUE(SavePixmapPNG(*CreatePixmap(20000, 1, PixelFormat::RGB888), dir_.Path(u"wide.png")));
  ASSERT_TRUE(SavePixmapPNG(*CreatePixmap(maxSize, 1, PixelFormat::RGB888), dir_.Path(u"widest.png")));
  EXPECT_EQ(MGetImage(u"wide.png", -1), -1);
  EXPECT_EQ(MImage(0, 0, 10, 10, ImageUnknown, u"wide"), ImageMissing);
  EXPECT_EQ(Images->nCount, 0);
  EXPECT_EQ(Images->strFile[1], u"");
  EXPECT_EQ(Images->Image[1], nullptr);
  EXPECT_EQ(MGetImage(u"widest.png", -1), 1);
  const int64_t decodes = ImageDecodes();
  EXPECT_EQ(MGetImage(u"wide.png", -1), -1);
  EXPECT_EQ(MGetImage(u"widest.png", -1), 1);
  EXPECT_EQ(ImageDecodes(), decodes);
}

TEST_F(MImagePixels, OnlyTheFrameDrawBypassesTheOrigin) {
  SetOrigin(100, 0);
  Images->drawFrame(20, 20, 20, 20, slot_, 0);              // at x 20
  Images->drawCustomFrame(20, 60, 20, 20, 0, 0, slot_, 0);  // at x 120
  EXPECT_TRUE(Is(30, 25, FrameColour(0, false)));
  EXPECT_TRUE(Is(130, 25, {0, 0, 0}));
  EXPECT_TRUE(Is(130, 65, FrameColour(0, false)));
  EXPECT_TRUE(Is(30, 65, {0, 0, 0}));
}

}  // namespace
