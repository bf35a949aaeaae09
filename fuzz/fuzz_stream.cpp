// Reads arbitrary bytes through the stream layer's typed reads.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) {
    std::ofstream(std::string(dir) + "/seed1", std::ios::binary) << std::string("\x05\0\0\0hello\x01\x02", 11);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/fuzz_stream." + std::to_string(getpid());
  {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  TStream s;
  if (!s.OpenRead(FromUtf8(path))) return 0;
  try {
    while (!s.Eof()) {
      const int32_t n = s.ReadInt();
      s.ReadString(n < 0 ? 0 : (n > 64 ? 64 : n));
      s.ReadShort();
      s.ReadFloat();
    }
  } catch (const StreamError&) {
  }
  return 0;
}
