// Reads arbitrary bytes as sampler files ("em1", "ebl") and as names for the
// path functions and the file-type table.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzzhelp.h"
#include "imdimport.h"
#include "mfolder.h"

namespace {
// The folder current when the run started: every input leaves it so.
std::string& StartFolder() {
  static std::string dir;
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPrintHook([](const std::string&) {});
  {
    KeepCurrentFolder keep;  // the start-up makes the application folder current
    InitMFolderUnit();
  }
  StartFolder() = CurrentFolder();
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) {
    std::string em1(700, '\x01');
    em1.replace(467, 12, "Grand Piano ");
    em1.replace(520, 60, std::string(60, '\0'));
    WriteSeed(dir, "em1", std::string(1, '\0') + em1);
    std::string ebl(100, '\0');
    for (int i = 0; i < 7; ++i) ebl[24 + 2 * i] = "Strings"[i];
    WriteSeed(dir, "ebl", std::string(1, '\x01') + ebl);
    WriteSeed(dir, "emu", std::string(1, '\x02') + em1 + std::string(200, '\0') + std::string(300, 'x'));
    WriteSeed(dir, "name", std::string(1, '\x03') + "/Users/me/Demo.app/Contents/MacOS/Demo.WAV");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Only the low two bits choose the branch. For example, 0x07 & 3 = 3 takes the name branch, and
  // 0x04 takes case 0 just as 0x00 does.
  switch (data[0] & 3) {
    case 0:
    case 1: {
      const InputFile input("fuzz_names", "", body);
      TMFolder folder;
      const String alias = folder.GetFileAlias(FromSystemName(input.path()), u"alias",
                                               (data[0] & 3) == 0 ? FileKindEm1 : FileKindEbl);
      // Whatever the file holds, the alias may not exceed 5 + 3 + 32 = 40 code units.
      FuzzCheck(alias.size() <= 5 + 3 + 32);
      break;
    }
    case 2: {
      const InputFile input("fuzz_names", "", body);
      // OpenEMU1 must return 1 for every input, and the data range it leaves must start at zero or
      // above and not end before it starts.
      FuzzCheck(OpenEMU1(FromSystemName(input.path())) == 1);
      FuzzCheck(CMIDataStart >= 0 && CMIDataStart <= CMIDataEnd);
      break;
    }
    default: {
      // The name as 16-bit code units.
      String name;
      // Bytes are paired little-endian, so 0x41 0x00 gives u'A'. An odd last byte is ignored.
      for (size_t i = 0; i + 1 < body.size(); i += 2)
        name += static_cast<char16_t>(static_cast<uint8_t>(body[i]) | (static_cast<uint8_t>(body[i + 1]) << 8));
      for (const String& r : {GetPreviousDir(name), GetFirstDir(name), GetLastDir(name)}) FuzzCheck(r.size() <= 255);
      // The type must stay within -1..57, and SoundHandled must stay a 0 or 1 flag.
      const int32_t type = GetFileType(name, 8);
      FuzzCheck(SoundHandled == 0 || SoundHandled == 1);
      FuzzCheck(type >= -1 && type <= 57);
      break;
    }
  }
  FuzzCheck(CurrentFolder() == StartFolder());
  return 0;
}
