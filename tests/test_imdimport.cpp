/*
 * Drives the IMD importer through gtest by writing disk images into a temporary directory and
 * checking the global state it fills: the open disk path and size, the file count, the per-file
 * structures and the RAM disk bytes. Images are built with the imd helpers (header, track headers,
 * normal and compressed records, CMI directory entries), so each test states its input byte by
 * byte. OpenIMD is checked for version lines, the directory scan and voice loop data, and
 * ConvertIMDToBinary for where tracks land in the RAM disk and which broken images it refuses. The
 * last tests cover GetFileChrCount and OpenEMU1. The importer keeps its results in globals, so
 * every test starts from the fixture's reset state.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "files.h"
#include "imdimage.h"
#include "imdimport.h"
#include "tempdir.h"

namespace {

using imd::CmiDisk;
using imd::Entries;
using imd::Entry;

// Each test gets its own temporary directory and an importer with no image open.
class ImdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitIMDImportUnit();
    // Resetting after initialising means no path, file list or disk size from an earlier test is
    // still set.
    ResetIMDDisk();
  }
  // Writes the bytes under the given name in the temporary directory and returns the path that
  // OpenIMD and ConvertIMDToBinary take.
  String Write(const std::string& bytes, const String& name = u"disk.imd") { return dir.Write(name, bytes); }
  // Names of the voice files of the open image.
  std::vector<String> Voices() const {
    // Reads the first CMIFileCount entries of the global CMIFileStructure in order, so the result
    // shows both which files were kept and in what order.
    std::vector<String> names;
    for (int32_t i = 0; i < CMIFileCount; ++i) names.push_back(CMIFileStructure[i]->Name);
    return names;
  }
  TempDir dir;
};

// Every directory here ends with the end-of-directory record, so a test lists only the entries it
// cares about.
std::string Dir(const std::vector<std::string>& entries) { return Entries(entries) + imd::EndOfDirectory(); }

TEST_F(ImdTest, VersionLines) {
  const std::string directory = Dir({Entry("PIANO", "VC", 0, 2)});
  struct Case {
    std::string version;
    int32_t result;
    const char* line;
  } cases[] = {{"1.17", 1, "imd ver 1.17"}, {"1.11", 1, "imd ver 1.11"}, {"1.18", 0, "imd ver not supported"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const String path = Write(CmiDisk(48, directory).Image(c.version));
    CapturePrint out;
    EXPECT_EQ(OpenIMD(path), c.result);
    EXPECT_EQ(out.lines, std::vector<std::string>{c.line});
    EXPECT_EQ(CMIFileCount, c.result);
    EXPECT_EQ(CMIDisk, c.result ? path : String());
    // An accepted image reports 512512 bytes, the RAM disk size of 4004 sectors of 128 bytes.
    EXPECT_EQ(CMIDiskSize, c.result ? 512512 : 0);
  }
  std::string notImd = CmiDisk(48, directory).Image();
  // Overwriting the first four bytes means the file is not an IMD image at all; unlike an
  // unsupported version, it is refused without printing anything.
  notImd.replace(0, 4, "IMG ");
  CapturePrint out;
  EXPECT_EQ(OpenIMD(Write(notImd)), 0);
  EXPECT_TRUE(out.lines.empty());
}

TEST_F(ImdTest, KeepsOnlyUpperCaseVoiceFiles) {
  // DRUMS.SQ and lower.vc are dropped, the name with spaces, a high byte and a control byte keeps
  // PIA, and the remaining entries keep their directory order.
  const String path = Write(CmiDisk(48, Dir({Entry("PIANO", "VC", 0, 2), Entry("DRUMS", "SQ", 0, 9),
                                             Entry("lower", "vc", 0, 3), Entry("P I\x80" "A\x01", "VC", 1, 4),
                                             Entry("", "VC", 0, 5), Entry("", "", 0, 0), Entry("BASS", "VC", 0, 7)}))
                                .Image());
  CapturePrint out;
  ASSERT_EQ(OpenIMD(path), 1);
  // Spaces, control bytes and bytes from 0x80 drop out of the name; an
  // empty name with an empty extension is an ordinary entry.
  EXPECT_EQ(Voices(), (std::vector<String>{u"PIANO.VC", u"PIA.VC", u".VC", u"BASS.VC"}));
  EXPECT_EQ(CMIFileStructure[0]->Extension, u"VC");
  // The high and low start sector bytes are stored separately, exactly as given in the entry.
  EXPECT_EQ(CMIFileStructure[1]->StartSectorHi, 1);
  EXPECT_EQ(CMIFileStructure[1]->StartSectorLo, 4);
  EXPECT_EQ(CMIFileStructure[3]->StartSectorLo, 7);
  // Opening does not fill in SampleRate or PCMLength; they stay zero.
  EXPECT_EQ(CMIFileStructure[0]->SampleRate, 0);
  EXPECT_EQ(CMIFileStructure[0]->PCMLength, 0);
}

// Each case puts an end marker between ONE and TWO, so the scan stops there and TWO is never
// listed.
TEST_F(ImdTest, EndMarkersOfTheDirectory) {
  struct Case {
    const char* what;
    std::string entry;
  } cases[] = {
      {"name |", Entry("|", "VC", 0, 3)},
      {"blank extension", Entry("ABC", "", 0, 3)},
      {"one-letter extension", Entry("ABC", "V", 0, 3)},
      {"empty name with !", Entry("", "!", 0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const String path = Write(CmiDisk(48, Dir({Entry("ONE", "VC", 0, 2), c.entry, Entry("TWO", "VC", 0, 3)})).Image());
    ASSERT_EQ(OpenIMD(path), 1);
    EXPECT_EQ(Voices(), std::vector<String>{u"ONE.VC"});
  }
}

// The marker passed to CmiDisk comes before the directory; in every variant the scan still reaches
// PIANO, including when an unrecognised byte makes it scan on to a later marker.
TEST_F(ImdTest, DirectoryMarkerVariants) {
  const std::string ff(2, '\xFF');
  struct Case {
    const char* what;
    std::string marker;
  } cases[] = {
      {"7F then two bytes", std::string("\x7F\x12\x34", 3)},
      {"7F FF FF 01", "\x7F" + ff + "\x01"},
      {"7F FF FF FC, zeros, a byte", "\x7F" + ff + std::string("\xFC\0\0\x09", 4)},
      {"other byte scans on", "\x7F" + ff + std::string("\x55\0\0", 3) + imd::Marker()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const String path = Write(CmiDisk(48, Dir({Entry("PIANO", "VC", 0, 2)}), c.marker).Image());
    ASSERT_EQ(OpenIMD(path), 1);
    EXPECT_EQ(Voices(), std::vector<String>{u"PIANO.VC"});
  }
}

TEST_F(ImdTest, SkipBytesAndSkippedEntries) {
  // First directory sector: 3 skip bytes, seven entries, then runs of 7 and
  // 6 bytes; the second sector is all blank (a compressed record, whose two
  // bytes skip themselves); the third begins with entries whose first byte
  // marks them skipped.
  std::string first = std::string("\x03\xAA\xBB", 3);
  for (int i = 0; i < 7; ++i) first += Entry(i == 2 ? "KEEP" : "SEQ" + std::to_string(i), i == 2 ? "VC" : "SQ", 0, 2);
  first += std::string("\x07" "abcdef", 7) + std::string("\x06" "ghijk", 6);
  // Three skip bytes plus runs of 7 and 6 leave 112 bytes, so the seven entries fill exactly one
  // 128-byte sector.
  ASSERT_EQ(first.size(), 128u);
  // substr(1) drops each entry's first byte and puts a marker byte in its place, so DELETED and
  // SKIPPED are passed over while LAST, after them, is kept.
  std::string third = "\xE5" + Entry("DELETED", "VC").substr(1) + "\x08" + Entry("SKIPPED", "VC").substr(1) +
                      Entry("LAST", "VC", 0, 3) + imd::EndOfDirectory();
  const String path = Write(CmiDisk(48, first + std::string(128, ' ') + third).Image());
  ASSERT_EQ(OpenIMD(path), 1);
  EXPECT_EQ(Voices(), (std::vector<String>{u"KEEP.VC", u"LAST.VC"}));
}

TEST_F(ImdTest, CountsAtMost160Entries) {
  // A skipped entry does not count; the 160th counted entry is the last read.
  std::vector<std::string> entries{"\xE5" + Entry("GONE", "VC").substr(1)};
  // GONE is skipped and does not count, so the 159 SQ entries plus LAST make 160 counted entries;
  // OVER would be the 161st and is never read, although it is a VC file.
  for (int i = 0; i < 159; ++i) entries.push_back(Entry("F" + std::to_string(i), "SQ"));
  entries.push_back(Entry("LAST", "VC", 0, 2));
  entries.push_back(Entry("OVER", "VC", 0, 2));
  const String path = Write(CmiDisk(24, Dir(entries)).Image("1.17", 24));
  ASSERT_EQ(OpenIMD(path), 1);
  EXPECT_EQ(Voices(), std::vector<String>{u"LAST.VC"});
}

TEST_F(ImdTest, LoopDataOfVoiceFiles) {
  // PIANO starts at sector 2 (byte 256) and DRUMS at sector 10 (byte 1280); Put writes single
  // bytes at each file's offset plus 5042, 5043 and 5050.
  CmiDisk disk(64, Dir({Entry("PIANO", "VC", 0, 2), Entry("DRUMS", "VC", 0, 10)}));
  disk.Put(256 + 5042, 3);
  disk.Put(256 + 5043, 7);
  disk.Put(256 + 5050, 0x80);
  disk.Put(1280 + 5042, 1);
  disk.Put(1280 + 5043, 2);
  const String path = Write(disk.Image());
  ASSERT_EQ(OpenIMD(path), 1);
  const TCMISample& piano = *CMIFileStructure[0];
  // Loop start and end bytes count in units of 128: 3 gives 384 and 7 gives 896.
  EXPECT_EQ(piano.LoopStart, 3 * 128);
  EXPECT_EQ(piano.LoopEnd, 7 * 128);
  // PIANO's byte at 5050 is 0x80 and enables the loop; DRUMS, with that byte left at zero, gets 0.
  EXPECT_EQ(piano.LoopEnable, 1);
  // vcStart is the start sector times 128 plus 5505: 2 * 128 + 5505 = 5761.
  EXPECT_EQ(piano.vcStart, 5761);
  const TCMISample& drums = *CMIFileStructure[1];
  EXPECT_EQ(drums.LoopStart, 128);
  EXPECT_EQ(drums.LoopEnd, 256);
  EXPECT_EQ(drums.LoopEnable, 0);
  EXPECT_EQ(drums.vcStart, 1280 + 5505);
}

TEST_F(ImdTest, VoiceStartSectorsMustLieInsideTheRamDisk) {
  // 3964 is the last start sector accepted; 3965 and 65535 are refused.
  for (int sector : {3964, 3965, 65535}) {
    SCOPED_TRACE(sector);
    const String path =
        Write(CmiDisk(48, Dir({Entry("PIANO", "VC", static_cast<uint8_t>(sector >> 8), static_cast<uint8_t>(sector))}))
                  .Image());
    // A refused image must leave the RAM disk exactly as it was, besides clearing the file count
    // and the disk path.
    const std::vector<uint8_t> before = CMIRamDisk;
    EXPECT_EQ(OpenIMD(path), sector <= 3964 ? 1 : 0);
    if (sector > 3964) {
      EXPECT_EQ(CMIFileCount, 0);
      EXPECT_TRUE(CMIDisk.empty());
      EXPECT_EQ(CMIRamDisk, before);
    } else {
      EXPECT_EQ(CMIFileStructure[0]->vcStart, 3964 * 128 + 5505);
    }
  }
}

TEST_F(ImdTest, UnpacksTracksIntoTheRamDisk) {
  // Track 0: numbering 1, 3, 2 with cylinder and head maps; track 1: two
  // compressed records, numbered 2, 1.
  std::string image = imd::Header("1.11");
  // With numbering 1, 3, 2 the second record (b) belongs to sector 3 and the compressed third (c)
  // to sector 2, so the RAM disk reads a, c, b.
  image += imd::TrackHeader({1, 3, 2}, 0xC0);
  image += imd::Normal(std::string(128, 'a')) + imd::Normal(std::string(128, 'b')) + imd::Compressed('c');
  // Track 1 starts after track 0's three sectors, at byte 384; its records e and d go to sectors 2
  // and 1, which puts d at 384 and e at 512.
  image += imd::TrackHeader({2, 1}, 0x01);
  image += imd::Compressed('e') + imd::Compressed('d');
  // Byte 640 lies just past the five sectors written, so the conversion must not touch it.
  CMIRamDisk[5 * 128] = 0x77;  // not covered: kept
  ASSERT_EQ(ConvertIMDToBinary(Write(image)), 1);
  const std::string want = std::string(128, 'a') + std::string(128, 'c') + std::string(128, 'b') +
                           std::string(128, 'd') + std::string(128, 'e');
  EXPECT_EQ(std::string(CMIRamDisk.begin(), CMIRamDisk.begin() + 640), want);
  EXPECT_EQ(CMIRamDisk[5 * 128], 0x77);
}

TEST_F(ImdTest, WholeDiskFitsExactly) {
  // 4004 sectors of 128 bytes are 512512 bytes; marking the last byte of sector 4003 checks that
  // the final sector lands at index 512511.
  imd::Disk disk(4004);
  disk.Put(4003 * 128 + 127, 0x42);
  const String path = Write(disk.Image("1.17", 26 - 1));
  ASSERT_EQ(ConvertIMDToBinary(path), 1);
  EXPECT_EQ(CMIRamDisk[512511], 0x42);
}

// Images that must be refused: the sectors before the fault are written,
// nothing after it and nothing outside the RAM disk.
TEST_F(ImdTest, RefusesBrokenImagesAfterTheSectorsBefore) {
  const std::string header = imd::Header();
  const std::string good = imd::TrackHeader({1, 2}) + imd::Normal(std::string(128, 'x')) + imd::Compressed('y');
  // 4004 sectors in tracks of 25 fill the RAM disk; a further track lies
  // outside it.
  const std::string full = imd::Disk(4004).Image("1.17", 25);
  // full ends exactly at the RAM disk's end, so the one-sector track after it has nowhere to go.
  const std::string overflow = full + imd::TrackHeader({1}) + imd::Compressed(1);
  std::string bigTrack = imd::TrackHeader(std::vector<uint8_t>(101, 1));
  for (int i = 0; i < 101; ++i) bigTrack += imd::Compressed(1);
  // 38 tracks of 100 sectors, then a track whose sector 255 ends past the
  // RAM disk although the track itself would fit.
  std::string hundredTracks = header;
  std::vector<uint8_t> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(static_cast<uint8_t>(i));
  // 38 tracks of 100 sectors fill 3800 sectors; a track whose sector is numbered 255 would end at
  // sector 4055, past the RAM disk's 4004.
  for (int t = 0; t < 38; ++t) {
    hundredTracks += imd::TrackHeader(hundred);
    for (int i = 0; i < 100; ++i) hundredTracks += imd::Compressed(static_cast<uint8_t>(t + 1));
  }
  const std::string farSector = hundredTracks + imd::TrackHeader({255}) + imd::Compressed(1);
  // The first record of a track is written although its second is broken.
  const std::string firstOfTrack = header + good + imd::TrackHeader({2}) + imd::Normal(std::string(128, 'q'));
  const std::string brokenSecond =
      header + good + imd::TrackHeader({2, 1}) + imd::Normal(std::string(128, 'q')) + std::string("\x03", 1);
  struct Case {
    const char* what;
    std::string bytes;
    std::string written;  // an image that writes what the refused one writes before its fault
  } cases[] = {
      {"empty file", "", ""},
      {"no 0x1A after the header", "IMD 1.17: no end", ""},
      {"256-byte sectors", header + good + imd::TrackHeader({1}, 0, 1, 1) + imd::Normal("z"), header + good},
      {"record type 3", header + good + imd::TrackHeader({1}) + std::string("\x03", 1) + std::string(128, 'z'),
       header + good},
      {"record type 0", header + good + imd::TrackHeader({1}) + std::string(1, '\0'), header + good},
      {"broken second record of a track", brokenSecond, firstOfTrack},
      {"more than 100 sectors", header + good + bigTrack, header + good},
      {"sector number 0", header + good + imd::TrackHeader({0}) + imd::Compressed(1), header + good},
      {"sector past the RAM disk", farSector, hundredTracks},
      {"track past the RAM disk", overflow, full},
      {"cut inside a track header", header + good + imd::TrackHeader({1}).substr(0, 3), header + good},
      {"cut inside the numbering map", header + good + imd::TrackHeader({1, 2, 3}).substr(0, 6), header + good},
      {"cut inside the maps", header + good + imd::TrackHeader({1, 2}, 0xC0).substr(0, 8), header + good},
      {"cut before a record", header + good + imd::TrackHeader({3, 2}) + imd::Compressed(1),
       header + good + imd::TrackHeader({3}) + imd::Compressed(1)},
      {"cut inside a normal record", header + good + imd::TrackHeader({1}) + imd::Normal("z").substr(0, 60),
       header + good},
      {"cut before a fill byte", header + good + imd::TrackHeader({1}) + std::string("\x02", 1), header + good},
  };
  std::vector<uint8_t> before(512512);
  // Every thousandth byte gets a nonzero mark, so a stray write, or a missing one, changes the
  // compared contents.
  for (size_t i = 0; i < before.size(); i += 1000) before[i] = static_cast<uint8_t>(i / 1000 + 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMIRamDisk = before;
    // The expected RAM disk comes from converting the valid prefix image from the same starting
    // contents; an empty prefix means nothing may change.
    if (!c.written.empty()) {
      ASSERT_EQ(ConvertIMDToBinary(Write(c.written)), 1);
    }
    const std::vector<uint8_t> want = CMIRamDisk;
    CMIRamDisk = before;
    // The refused image is then converted from the same start; it must return 0 yet leave exactly
    // the prefix's sectors written.
    EXPECT_EQ(ConvertIMDToBinary(Write(c.bytes)), 0);
    ASSERT_EQ(CMIRamDisk.size(), 512512u);
    EXPECT_TRUE(CMIRamDisk == want);
    if (!c.written.empty()) {
      // Checks that the prefix really wrote something, so the equality check above does not pass
      // only because nothing changed.
      EXPECT_FALSE(CMIRamDisk == before);
    }
  }
}

TEST_F(ImdTest, OpenRefusesWhatTheConversionRefuses) {
  std::string image = CmiDisk(48, Dir({Entry("PIANO", "VC", 0, 2)})).Image();
  // Appends a track the conversion refuses after a valid directory, so OpenIMD fails as a whole
  // and clears the count, path and size.
  image += imd::TrackHeader({1}, 0, 9, 1) + imd::Normal("z");
  CapturePrint out;
  EXPECT_EQ(OpenIMD(Write(image)), 0);
  EXPECT_EQ(CMIFileCount, 0);
  EXPECT_TRUE(CMIDisk.empty());
  EXPECT_EQ(CMIDiskSize, 0);
}

TEST_F(ImdTest, OpenRefusesFilesCutShort) {
  const std::string image = CmiDisk(48, Dir({Entry("PIANO", "VC", 0, 2)})).Image();
  // Where the cuts fall: in the version, after the header runs, inside the
  // 108 skipped bytes, during the marker scan, inside the first entry.
  const size_t header = imd::Header().size();
  // sector0 counts the header, a 16-sector track header and one further byte; the later cuts are
  // measured from there.
  const size_t sector0 = header + imd::TrackHeader(std::vector<uint8_t>(16, 1)).size() + 1;
  for (size_t cut : {size_t{6}, sector0 + 2, sector0 + 50, sector0 + 200, sector0 + 129 + 128 + 6}) {
    SCOPED_TRACE(cut);
    EXPECT_EQ(OpenIMD(Write(image.substr(0, cut))), 0);
    EXPECT_EQ(CMIFileCount, 0);
  }
}

TEST_F(ImdTest, OnlyRegularFilesAreRead) {
  const String folder = dir.Path(u"x.imd");
  ASSERT_EQ(mkdir(Utf8(folder).c_str(), 0755), 0);
  const String pipe = dir.Path(u"pipe.imd");
  ASSERT_EQ(mkfifo(Utf8(pipe).c_str(), 0644), 0);
  CapturePrint out;
  // A directory, a FIFO and a missing path are each refused by both entry points, and nothing is
  // printed.
  for (const String& path : {folder, pipe, dir.Path(u"missing.imd")}) {
    EXPECT_EQ(OpenIMD(path), 0);
    EXPECT_EQ(ConvertIMDToBinary(path), 0);
  }
  EXPECT_TRUE(out.lines.empty());
  EXPECT_EQ(OpenEMU1(pipe), 0);  // would block if it were opened
}

TEST_F(ImdTest, ResetClosesTheImage) {
  ASSERT_EQ(OpenIMD(Write(CmiDisk(48, Dir({Entry("PIANO", "VC", 0, 2)})).Image())), 1);
  // Reset returns 0 and clears the file count, disk path and size that OpenIMD set.
  EXPECT_EQ(ResetIMDDisk(), 0);
  EXPECT_EQ(CMIFileCount, 0);
  EXPECT_TRUE(CMIDisk.empty());
  EXPECT_EQ(CMIDiskSize, 0);
}

TEST_F(ImdTest, FileChrCountFindsRuns) {
  struct Case {
    std::string bytes;
    int32_t lo, hi, count;
    int64_t pos;
  } cases[] = {
      {std::string("\x05\0\0\x07\0\0\0\0\x09", 9), 0, 0, 4, 9},
      {std::string("\x01\0\0\0", 4), 0, 0, 2, 4},  // the last byte is not counted
      {"", 0, 0, 0, 0},
      {"abcXYZZYq", 'X', 'Z', 5, 9},
      {"ab", 'X', 'Z', 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    TStream s;
    ASSERT_TRUE(s.OpenRead(Write(c.bytes, u"run.bin")));
    // For example, "abcXYZZYq" with lo 'X' and hi 'Z' counts the five bytes XYZZY.
    EXPECT_EQ(GetFileChrCount(s, static_cast<uint8_t>(c.lo), static_cast<uint8_t>(c.hi)), c.count);
    // Every case reads to the end, so the position equals the input's length.
    EXPECT_EQ(s.Pos(), c.pos);
  }
}

TEST_F(ImdTest, Em1DataBounds) {
  // head is 479 bytes; the first case is shorter than that and gives start 0 and end 479.
  const std::string head(479, 'h');
  const auto run = [](size_t n, char c) { return std::string(n, c); };
  struct Case {
    const char* what;
    std::string bytes;
    int32_t start, end;
  } cases[] = {
      {"shorter than the name", run(100, 'h'), 0, 479},
      {"a long stretch after a short one",
       head + run(100, 'U') + run(64, '\0') + run(40000, 'U') + run(64, '\0') + run(1000, 'U'), 644, 41707},
      // Within the first 500,000 bytes a long gap never ends the search;
      // beyond them it does, before the end of the file.
      {"ends at a long gap", head + run(200000, 'U') + run(64, '\0') + run(400000, 'U') + run(64, '\0') +
                                 run(1000, 'U') + run(64, '\0') + run(100, 'U'),
       0, 600608},
  };
  // In the second case the head, the short run and the first gap come to 643 bytes and the data
  // starts at 644, while the end, 41707, is the file's length; in the third the second gap ends
  // after 600607 bytes, past 500,000, so the end is 600608.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const String path = Write(c.bytes, u"voice.em1");
    // OpenEMU1 must clear an open IMD path and size, so they are set first.
    CMIDisk = u"open";
    CMIDiskSize = 512512;
    CapturePrint out;
    EXPECT_EQ(OpenEMU1(path), 1);
    EXPECT_EQ(out.lines, std::vector<std::string>{"Open Em1=" + Utf8(path)});
    EXPECT_EQ(CMIDataStart, c.start);
    EXPECT_EQ(CMIDataEnd, c.end);
    EXPECT_TRUE(CMIDisk.empty());
    EXPECT_EQ(CMIDiskSize, 0);
  }
  CapturePrint out;
  // A missing EM1 file is refused with one printed line, unlike the silent refusals of OpenIMD.
  EXPECT_EQ(OpenEMU1(dir.Path(u"none.em1")), 0);
  EXPECT_EQ(out.lines.size(), 1u);
}

}  // namespace
