// Reads arbitrary bytes as an IMD disk image.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../tests/support/imdimage.h"
#include "files.h"
#include "fuzzhelp.h"
#include "imdimport.h"

namespace {

// Four entries and the end marker; the third has its leading byte replaced, and the SQ entry must
// not appear among the opened files, which the check below allows to be VC only.
std::string Directory() {
  return imd::Entries({imd::Entry("PIANO", "VC", 0, 2), imd::Entry("DRUMS", "SQ", 0, 3),
                       "\xE5" + imd::Entry("GONE", "VC").substr(1), imd::Entry("BASS", "VC", 0, 9),
                       imd::EndOfDirectory()});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPrintHook([](const std::string&) {});
  KeepCurrentFolder keep;
  InitIMDImportUnit();
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) {
    imd::CmiDisk disk(24, Directory());
    disk.Put(256 + 5042, 3);
    disk.Put(256 + 5050, 1);
    WriteSeed(dir, "disk117", disk.Image("1.17"));
    WriteSeed(dir, "disk111maps", disk.Image("1.11", 12, true));
    const std::string ff(2, '\xFF');
    WriteSeed(dir, "markerFC",
              imd::CmiDisk(24, Directory(), "\x7F" + ff + std::string("\xFC\0\x05", 3)).Image("1.17", 8));
    // A stream built by hand, not a disk of the directory: three sectors, one normal, one
    // compressed, then a 128-byte normal one.
    std::string tracks = imd::Header() + imd::TrackHeader({1, 3, 2}, 0xC0) + imd::Normal("abc") +
                         imd::Compressed('c') + imd::Normal(std::string(128, 'x'));
    WriteSeed(dir, "tracks", tracks);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The importer reads from a path, so the bytes go into a file first.
  const InputFile input("fuzz_imd", ".imd", data, size);
  const String p = FromSystemName(input.path());
  ConvertIMDToBinary(p);
  const int32_t opened = OpenIMD(p);
  // These hold whether or not the open succeeded.
  FuzzCheck(CMIRamDisk.size() == static_cast<size_t>(CMIRamDiskSize));
  FuzzCheck(CMIFileCount >= 0 && CMIFileCount <= CMIMaxFiles);
  if (opened) {
    // An open disk records its path and size, and each listed file is VC, starts past 0 and keeps
    // its loop within 255·128 = 32640.
    FuzzCheck(CMIDisk == p && CMIDiskSize == CMIRamDiskSize);
    for (int32_t i = 0; i < CMIFileCount; ++i) {
      const TCMISample& v = *CMIFileStructure[i];
      FuzzCheck(v.Extension == u"VC" && v.vcStart > 0 && v.LoopStart <= 255 * 128 && v.LoopEnd <= 255 * 128);
    }
  } else {
    // A failed open leaves no files and no disk.
    FuzzCheck(CMIFileCount == 0 && CMIDisk.empty() && CMIDiskSize == 0);
  }
  return 0;
}
