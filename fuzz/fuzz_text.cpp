// Reads arbitrary bytes as a text file (with or without a byte-order mark)
// and as a shader info log. The first byte chooses; the rest is the input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files.h"
#include "fuzzhelp.h"
#include "mglshader.h"

namespace {

void Text(const std::string& bytes) {
  const InputFile input("fuzz_text", ".txt", bytes);
  // The string starts non-empty, so a load that leaves it untouched fails the check even for empty
  // input, where FromLatin1 gives an empty string.
  String text = u"old";
  // LoadText must succeed for every byte sequence.
  FuzzCheck(LoadText(FromSystemName(input.path()), text));
  const auto u = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const size_t n = bytes.size();
  if (n >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
    // After the three-byte mark, the check allows at most one code unit per byte.
    FuzzCheck(text.size() <= n - 3);
  } else if (n >= 2 && ((u(0) == 0xFF && u(1) == 0xFE) || (u(0) == 0xFE && u(1) == 0xFF))) {
    // For example, 7 bytes give (7 - 2) / 2 = 2 units.
    FuzzCheck(text.size() == (n - 2) / 2);  // an odd last byte is dropped
  } else {
    // Without a mark, each byte must become exactly one code unit of the same value.
    FuzzCheck(text == FromLatin1(bytes));
  }
}

void InfoLog(const std::string& bytes) {
  const String log = FromLatin1(bytes);
  int32_t line = 0;
  String message;
  // Only the message length is checked. The line number is any result.
  TGLShader::ParseInfoLog(log, line, message);
  FuzzCheck(message.size() <= log.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("FUZZ_WRITE_SEEDS")) {
    const std::string source = "uniform sampler2D tex;\nvoid main() {\n  gl_FragData[0] = texture2D(tex, vec2(0.5));\n}\n";
    WriteSeed(dir, "plain", std::string(1, '\0') + source);
    WriteSeed(dir, "latin1", std::string(1, '\0') + "// caf\xE9 \xFF\r\nvoid main() {}\r\n");
    WriteSeed(dir, "utf8bom", std::string(1, '\0') + "\xEF\xBB\xBF// caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x98\x80\n");
    WriteSeed(dir, "utf16le", std::string(1, '\0') + std::string("\xFF\xFEv\0o\0i\0d\0\xE9\0\x3D\xD8\x00\xDE", 16));
    WriteSeed(dir, "utf16be", std::string(1, '\0') + std::string("\xFE\xFF\0v\0o\0i\0d\x20", 11));
    WriteSeed(dir, "bomonly", std::string(1, '\0') + "\xEF\xBB");
    WriteSeed(dir, "log", std::string(1, '\1') + "ERROR: 0:12: 'foo' : undeclared identifier\n");
    WriteSeed(dir, "logmesa", std::string(1, '\1') + "0:7(12): error: syntax error, unexpected IDENTIFIER\n");
    WriteSeed(dir, "loghuge", std::string(1, '\1') + "ERROR: 0:99999999999999999999: x\nERROR: 0:-3: y");
    WriteSeed(dir, "logshort", std::string(1, '\1') + "ERROR:");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  // An odd first byte, such as 0x03, goes to InfoLog; an even one goes to Text.
  if (data[0] & 1) InfoLog(body);
  else Text(body);
  return 0;
}
