// Reads arbitrary bytes through the stream layer's typed reads.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files.h"
#include "fuzzhelp.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) WriteSeed(dir, "seed1", std::string("\x05\0\0\0hello\x01\x02", 11));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The whole input becomes the file; there is no selector byte.
  const InputFile input("fuzz_stream", "", data, size);
  TStream s;
  if (!s.OpenRead(FromSystemName(input.path()))) return 0;
  // A StreamError from a read past the end stops the loop quietly. Any other exception escapes.
  try {
    while (!s.Eof()) {
      const int32_t n = s.ReadInt();
      // The count is clamped to 0..64. For example, -5 asks for 0 and 1000 asks for 64.
      s.ReadString(n < 0 ? 0 : (n > 64 ? 64 : n));
      s.ReadShort();
      s.ReadFloat();
    }
  } catch (const StreamError&) {
  }
  return 0;
}
