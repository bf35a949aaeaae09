/*
 * Builds GLSL programs through the ARB shader-object calls and reports failures in the error
 * fields rather than by return codes alone. Load reads both files and passes their texts to
 * Compile. Compile compiles each shader, attaches both to a program made on first use, then drops
 * its own references to them. link then links that program. After a failed compile or link, the
 * info log is parsed into ErrorLine and ErrorMessage, which ErrorReport prints before ending the
 * process. All uniform setters share one lookup-and-record helper, and CheckCompability uses the
 * extension and version strings to judge whether these programs can run.
 */
#include "mglshader.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"
#include "graphics.h"

// Only the first call gets past the flag; later calls return at once.
void InitMGLShaderUnit() {
  static bool done = false;
  if (done) return;
  done = true;
}

namespace {

// Handles pass through uint32_t, so a handle above INT32_MAX keeps its bits: it is stored as a
// negative int32_t and comes back as the same unsigned value.
GLhandleARB Handle(int32_t h) { return static_cast<GLhandleARB>(static_cast<uint32_t>(h)); }
int32_t FromHandle(GLhandleARB h) { return static_cast<int32_t>(static_cast<uint32_t>(h)); }

// Chooses which of three message prefixes SetUniform puts before the uniform name; any kind other
// than kFloatArray or kFloat gets the int wording.
enum PrefixKind { kFloatArray, kFloat, kInt };

String Prefix(int32_t kind) {
  switch (kind) {
    case kFloatArray:
      return S("Problem Setting Uniform Float Array Var '");
    case kFloat:
      return S("Problem Setting Uniform Var '");
    default:
      return S("Problem Setting Uniform (int) Var '");
  }
}

}  // namespace

TGLShader::~TGLShader() {
  // If no program was made, or the delete entry point was never loaded, there is nothing to
  // delete; the handle is captured by value, so the lambda needs nothing from this object.
  if (ProgramObject == 0 || !glDeleteObjectARB) return;
  const GLhandleARB program = Handle(ProgramObject);
  WithGraphics(Context, [program] { glDeleteObjectARB(program); });
}

void TGLShader::MakeProgram() {
  // The first call creates the program and records the current context in Context, which the
  // destructor uses; later calls change neither.
  if (ProgramObject != 0) return;
  ProgramObject = FromHandle(glCreateProgramObjectARB());
  Context = CurrentGraphics();
}

TGLShader* TGLShader::Load(const String& vertexPath, const String& fragmentPath) {
  Print(S("Compiling ") + vertexPath + S(" & ") + fragmentPath);
  String sources[2];
  const String* paths[2] = {&vertexPath, &fragmentPath};
  for (int32_t i = 0; i < 2; i++) {
    // Both files are read before anything is compiled, so a missing fragment file leaves GL
    // untouched.
    if (!LoadText(*paths[i], sources[i])) {
      // Reported like a compile failure of that shader, so a caller that
      // tests Error stops here.
      Error = 1;
      ErrorShader = i;
      ErrorLine = 0;
      ErrorMessage = S("Cannot read shader source file ") + *paths[i];
      return nullptr;
    }
  }
  // Compile's null result is not passed on: Load returns this even after a compile failure, so
  // callers must test Error.
  Compile(sources[0], sources[1]);
  return this;
}

TGLShader* TGLShader::Compile(const String& vertexSource, const String& fragmentSource) {
  MakeProgram();
  // Both shader objects are created up front so that the failure path can delete both, whichever
  // index failed; index 0 is vertex and 1 is fragment, matching the ErrorShader codes.
  const int32_t shaders[2] = {FromHandle(glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB)),
                              FromHandle(glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB))};
  const String* texts[2] = {&vertexSource, &fragmentSource};
  for (int32_t i = 0; i < 2; i++) {
    _LoadShader(*texts[i], shaders[i]);
    glCompileShaderARB(Handle(shaders[i]));
    // On failure _CheckForErrors has already filled ErrorLine and ErrorMessage; the program object
    // stays, with nothing attached.
    if (_CheckForErrors(shaders[i], ErrorMessage, 1) != 0) {
      glDeleteObjectARB(Handle(shaders[0]));
      glDeleteObjectARB(Handle(shaders[1]));
      Error = 1;
      ErrorShader = i;
      return nullptr;
    }
  }
  for (int32_t s : shaders) glAttachObjectARB(Handle(ProgramObject), Handle(s));
  // Attached shaders live on until the program goes.
  for (int32_t s : shaders) glDeleteObjectARB(Handle(s));
  return this;
}

TGLShader* TGLShader::link() {
  MakeProgram();
  Print(S("Linking") + String(1, char16_t(0x2026)));
  glLinkProgramARB(Handle(ProgramObject));
  if (_CheckForErrors(ProgramObject, ErrorMessage, 0) != 0) {
    Error = 1;
    // Code 2 marks a link failure, which ErrorReport prints without a line number.
    ErrorShader = 2;
    return nullptr;
  }
  Print("Shader linked OK");
  return this;
}

void TGLShader::ErrorReport() {
  // Codes 3 (missing uniform) and -1 fall to the default, so only the message line is printed.
  switch (ErrorShader) {
    case 0:
      Print(S("Error in vertex shader. Line ") + IntToString(ErrorLine));
      break;
    case 1:
      Print(S("Error in fragment shader. Line ") + IntToString(ErrorLine));
      break;
    case 2:
      Print("Error in linking vertex and fragment shaders.");
      break;
    default:
      break;
  }
  Print(S("  ") + ErrorMessage);
  std::fflush(stdout);
  std::exit(1);
}

int32_t TGLShader::Enable() {
  glUseProgramObjectARB(Handle(ProgramObject));
  return 0;
}

int32_t TGLShader::Disable() {
  glUseProgramObjectARB(0);
  return 0;
}

int32_t TGLShader::GetUniformLocation(const String& name) {
  // GL takes a plain byte string, so the name is narrowed to one byte per character.
  const std::string bytes = Latin1(name);
  return glGetUniformLocationARB(Handle(ProgramObject), bytes.c_str());
}

template <typename Send>
int32_t TGLShader::SetUniform(const String& name, int32_t prefixKind, Send send) {
  // Shared body of every setter: the location comes from this program, but glUniform writes to
  // whichever program is current, so Enable must come first. A location of -1 (no such uniform, or
  // one the linker dropped as inactive) records code 3 and a message such as "Problem Setting
  // Uniform Var 'name'", and the send lambda is never called.
  const int32_t loc = GetUniformLocation(name);
  if (loc < 0) {
    Error = 1;
    ErrorShader = 3;
    ErrorMessage = Prefix(prefixKind) + name + S("'");
    return 0;
  }
  send(loc);
  return 1;
}

int32_t TGLShader::setUniformFloatArray1(const String& name, int32_t count, const float* values) {
  return SetUniform(name, kFloatArray, [&](int32_t at) { glUniform1fv(at, count, values); });
}

int32_t TGLShader::setUniformMatrix4(const String& name, int32_t count, int32_t transpose,
                                     const float* values) {
  return SetUniform(name, kFloatArray, [&](int32_t at) {
    // Only the low byte of transpose is kept, so 1 passes as true but 256 passes as false.
    glUniformMatrix4fv(at, count, static_cast<GLboolean>(transpose & 0xFF), values);
  });
}

int32_t TGLShader::setUniformFloat1(const String& name, float x) {
  return SetUniform(name, kFloat, [&](int32_t at) { glUniform1fARB(at, x); });
}

int32_t TGLShader::setUniformFloat2(const String& name, float x, float y) {
  return SetUniform(name, kFloat, [&](int32_t at) { glUniform2fARB(at, x, y); });
}

int32_t TGLShader::setUniformFloat3(const String& name, float x, float y, float z) {
  return SetUniform(name, kFloat, [&](int32_t at) { glUniform3fARB(at, x, y, z); });
}

int32_t TGLShader::setUniformFloat4(const String& name, float x, float y, float z, float w) {
  return SetUniform(name, kFloat, [&](int32_t at) { glUniform4fARB(at, x, y, z, w); });
}

int32_t TGLShader::setUniformInt1(const String& name, int32_t i) {
  return SetUniform(name, kInt, [&](int32_t at) { glUniform1iARB(at, i); });
}

int32_t TGLShader::setUniformInt2(const String& name, int32_t i, int32_t j) {
  return SetUniform(name, kInt, [&](int32_t at) { glUniform2iARB(at, i, j); });
}

int32_t TGLShader::setUniformInt3(const String& name, int32_t i, int32_t j, int32_t k) {
  return SetUniform(name, kInt, [&](int32_t at) { glUniform3iARB(at, i, j, k); });
}

int32_t TGLShader::setUniformInt4(const String& name, int32_t i, int32_t j, int32_t k, int32_t l) {
  return SetUniform(name, kInt, [&](int32_t at) { glUniform4iARB(at, i, j, k, l); });
}

int32_t TGLShader::_LoadShader(const String& source, int32_t shader) {
  const std::string bytes = Latin1(source);
  const GLcharARB* text = bytes.data();
  const GLint length = static_cast<GLint>(bytes.size());
  // The explicit length makes GL read exactly bytes.size() bytes; GL copies the text during this
  // call, so bytes may go out of scope afterwards.
  glShaderSourceARB(Handle(shader), 1, &text, &length);
  return 0;
}

int32_t TGLShader::_CheckForErrors(int32_t handle, String& message, int32_t isCompile) {
  GLint status = 0;
  if (isCompile != 0) {
    glGetShaderiv(static_cast<GLuint>(handle), GL_COMPILE_STATUS, &status);
  } else {
    glGetProgramiv(static_cast<GLuint>(handle), GL_LINK_STATUS, &status);
  }
  // A good status returns before any log is read, leaving ErrorLine and the message unchanged.
  if (status != 0) return 0;

  GLint length = 0;
  glGetObjectParameterivARB(Handle(handle), GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
  String log;
  if (length > 0) {
    // One zero byte beyond the reported length, forced to zero again after the read, so the string
    // built from the buffer always ends inside it.
    std::vector<GLcharARB> buffer(static_cast<size_t>(length) + 1, 0);
    GLsizei written = 0;
    glGetInfoLogARB(Handle(handle), length, &written, buffer.data());
    buffer.back() = 0;
    log = FromLatin1(std::string(buffer.data()));
  }
  ParseInfoLog(log, ErrorLine, message);
  return -1;
}

namespace {

// Mesa's layout: "0:12(5): error: message" (source string, line, column,
// severity), or "error: message" where the log names no place.
bool ParseMesaLog(const String& log, int32_t& line, String& message) {
  // The cursor i is shared by both lambdas, and each advances it only on a match. Trace: "0:12(5):
  // error: bad" gives at = 12 and message "bad"; "error: bad" has no leading digits, so at stays
  // 0. Any other shape returns false and leaves line and message untouched.
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < log.size() && log[i] >= u'0' && log[i] <= u'9') ++i;
    return i > from;
  };
  auto skip = [&](const char* text) {
    const String t = S(text);
    if (log.compare(i, t.size(), t) != 0) return false;
    i += t.size();
    return true;
  };
  int32_t at = 0;
  if (digits()) {
    if (!skip(":")) return false;
    const size_t from = i;
    if (!digits()) return false;
    at = StringToInt(log.substr(from, i - from));
    if (!skip("(") || !digits() || !skip("): ")) return false;
  }
  if (!skip("error: ") && !skip("warning: ")) return false;
  line = at;
  message = log.substr(i);
  return true;
}

}  // namespace

void TGLShader::ParseInfoLog(const String& log, int32_t& line, String& message) {
  if (!ParseMesaLog(log, line, message)) {
    // "ERROR: 0:12: message": the first nine characters name the severity
    // and source string; then the line number, a colon and a blank.
    const String rest = log.size() > 9 ? log.substr(9) : String();
    // A log of nine characters or fewer leaves rest empty.
    const int32_t colon = Instr(rest, S(":"));
    line = colon > 1 ? StringToInt(Left(rest, colon - 1)) : 0;
    const size_t drop = static_cast<size_t>(colon) + 1;
    message = rest.size() > drop ? rest.substr(drop) : String();
  }
  // The log's last line end would print as an empty console line.
  while (!message.empty() && (message.back() == u'\n' || message.back() == u'\r')) message.pop_back();
}

int32_t TGLShader::CheckCompability() {
  // glGetString can return null, for example with no current context; the overload treats null as
  // empty, which gives 0.
  return CheckCompability(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                          reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

int32_t TGLShader::CheckCompability(const char* extensions, const char* version) {
  const std::string ext = extensions ? extensions : "";
  const std::string ver = version ? version : "";
  std::string digits;
  // Trace: version "2.1 Mesa" keeps "2.1", then "21", so 21 passes even without the extensions;
  // "1.5.0" gives 15, so all three ARB extension names must appear.
  for (char c : ver.substr(0, 3)) {
    if (c != '.') digits += c;
  }
  const int32_t number = StringToInt(FromLatin1(digits));
  const bool hasAll = ext.find("GL_ARB_shader_objects") != std::string::npos &&
                      ext.find("GL_ARB_vertex_shader") != std::string::npos &&
                      ext.find("GL_ARB_fragment_shader") != std::string::npos;
  return (hasAll || number >= 20) ? 1 : 0;
}
