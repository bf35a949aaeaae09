// Reads arbitrary bytes as sampler files ("em1", "ebl") and as names for the
// path functions and the file-type table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fuzzhelp.h"
#include "imdimport.h"
#include "mfolder.h"

namespace {
// The file each input is written to, removed at exit.
const std::string& InputPath() {
  static const std::string path = "/tmp/fuzz_names." + std::to_string(getpid());
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetPrintHook([](const std::string&) {});
  InputPath();  // made before the exit handler, so it outlives it
  std::atexit([] { std::remove(InputPath().c_str()); });
  InitMFolderUnit();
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
  const std::string& path = InputPath();
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const String p = FromUtf8(path);
  switch (data[0] & 3) {
    case 0:
    case 1: {
      std::ofstream(path, std::ios::binary) << body;
      TMFolder folder;
      const String alias = folder.GetFileAlias(p, u"alias", (data[0] & 3) == 0 ? FileKindEm1 : FileKindEbl);
      FuzzCheck(alias.size() <= 5 + 3 + 32);
      break;
    }
    case 2:
      std::ofstream(path, std::ios::binary) << body;
      FuzzCheck(OpenEMU1(p) == 1);
      FuzzCheck(CMIDataStart >= 0 && CMIDataStart <= CMIDataEnd);
      break;
    default: {
      // The name as 16-bit code units.
      String name;
      for (size_t i = 0; i + 1 < body.size(); i += 2)
        name += static_cast<char16_t>(static_cast<uint8_t>(body[i]) | (static_cast<uint8_t>(body[i + 1]) << 8));
      for (const String& r : {GetPreviousDir(name), GetFirstDir(name), GetLastDir(name)}) FuzzCheck(r.size() <= 255);
      const int32_t type = GetFileType(name, 8);
      FuzzCheck(SoundHandled == 0 || SoundHandled == 1);
      FuzzCheck(type >= -1 && type <= 57);
      break;
    }
  }
  return 0;
}
