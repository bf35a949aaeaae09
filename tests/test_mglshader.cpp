/*
 * Tests TGLShader against a live GL context, and against hand-set fields and made-up logs. The
 * GLTest fixture supplies the context, and ShaderTest adds a fresh TGLShader for each test, which
 * it destroys in TearDown. Compile, link and Load record a failure in Error, ErrorShader,
 * ErrorLine and ErrorMessage. ErrorReport prints those fields and exits with status 1; death tests
 * check its output through a print hook that brackets each line on stderr. CapturePrint collects
 * printed lines so tests can count what Load and link announce, and small helpers read uniforms
 * and attachment counts straight from GL.
 */
#include <cstdio>
#include <functional>
#include <memory>

#include "gltest.h"
#include "mglshader.h"
#include "tempdir.h"

namespace {

// The smallest vertex shader that compiles and links; kFragment below is its fragment partner.
const char* const kVertex =
    "#version 120\n"
    "void main() { gl_Position = ftransform(); }\n";

const char* const kFragment =
    "#version 120\n"
    "void main() { gl_FragColor = vec4(1.0); }\n";

// Every uniform kind the setters can reach, all read so none is removed.
const char* const kUniformFragment =
    "#version 120\n"
    "uniform float f1; uniform vec2 f2; uniform vec3 f3; uniform vec4 f4;\n"
    "uniform int i1; uniform ivec2 i2; uniform ivec3 i3; uniform ivec4 i4;\n"
    "uniform float arr[3]; uniform mat4 m;\n"
    "uniform float dropped;  // declared, never read: the compiler removes it\n"
    "void main() {\n"
    "  float s = f1 + f2.x + f3.y + f4.w + float(i1 + i2.y + i3.z + i4.x) + arr[0] + arr[1] + arr[2];\n"
    "  gl_FragColor = m * vec4(s);\n"
    "}\n";

// Fails to compile in either stage, so one text serves as a broken vertex or fragment shader.
const char* const kBrokenSource = "#version 120\nvoid main() { this is not glsl }\n";

class ShaderTest : public GLTest {
 protected:
  // Resetting first runs the shader's destructor, which deletes its GL program, before
  // GLTest::TearDown; ProgramIsDeletedOnlyInTheContextThatMadeIt shows that deletion goes to the
  // context that made the program.
  void TearDown() override {
    shader.reset();
    GLTest::TearDown();
  }
  // Each test gets its own shader, because Error and the other recorded fields keep their values
  // across later successful calls.
  std::unique_ptr<TGLShader> shader = std::make_unique<TGLShader>();
};

// The buffer holds 16 floats, enough for the mat4, and is filled with -99 so that entries GL did
// not write stand out; it is then cut to the n values the caller compares.
std::vector<float> UniformFloats(int32_t program, const char* name, int n) {
  std::vector<float> v(16, -99.0f);
  glGetUniformfv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name),
                 v.data());
  v.resize(n);
  return v;
}

// Same as UniformFloats with a 4-entry buffer, enough for the widest int uniform, ivec4.
std::vector<int> UniformInts(int32_t program, const char* name, int n) {
  std::vector<int> v(4, -99);
  glGetUniformiv(static_cast<GLuint>(program), glGetUniformLocation(static_cast<GLuint>(program), name),
                 v.data());
  v.resize(n);
  return v;
}

// Starting at -1 tells a failed query apart from a real count of 0.
GLint AttachedShaders(int32_t program) {
  GLint n = -1;
  glGetProgramiv(static_cast<GLuint>(program), GL_ATTACHED_SHADERS, &n);
  return n;
}

}  // namespace

TEST(ShaderLog, LineAndMessageFromMadeUpLogs) {
  struct Case {
    const char* log;
    int32_t line;
    const char* message;
  } cases[] = {
      {"ERROR: 0:12: 'foo' : undeclared identifier", 12, "'foo' : undeclared identifier"},
      {"ERROR: 0:", 0, ""},                        // nine characters
      {"short", 0, ""},                            // fewer
      {"WARN!: 0:abcdef", 0, "bcdef"},             // no colon after the prefix
      {"ERROR: 0::x message", 0, " message"},  // colon at once: no line, two characters go
      {"ERROR: 0: -7: negative", -7, "negative"},  // blanks and sign allowed
      {"ERROR: 0:12:", 12, ""},                    // nothing after the colon
      {"ERROR: 0:3(5): error: x", 3, "error: x"},  // leading integer of "3(5)"
      {"ERROR: 0:12: two\nlines\n", 12, "two\nlines"},  // no final line end
      // Mesa: source string, line, column, severity.
      {"0:12(5): error: `foo' undeclared\n", 12, "`foo' undeclared"},
      {"0:2(15): error: a\n0:3(1): error: b\n", 2, "a\n0:3(1): error: b"},
      {"1:40(7): warning: w", 40, "w"},
      {"error: vertex shader lacks `main'\n", 0, "vertex shader lacks `main'"},  // no place
      {"0:12(5) error: x", 0, "x"},  // not quite Mesa's: read the first way
  };
  // line starts at -1 and message at "unchanged", so each expectation, even 0 and the empty
  // string, proves ParseInfoLog wrote both outputs.
  for (const auto& c : cases) {
    int32_t line = -1;
    String message = S("unchanged");
    TGLShader::ParseInfoLog(S(c.log), line, message);
    SCOPED_TRACE(c.log);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(Utf8(message), c.message);
  }
}

// A real compile on this GL: the line reported is the line of the fault,
// and the report ends with the message, no empty line after it.
TEST_F(ShaderTest, MesaCompileErrorReportsItsRealLine) {
  const char* const source =
      "#version 120\n"
      "void main() {\n"
      "  float a = 1.0;\n"
      "  a = undeclaredThing;\n"
      "}\n";
  // Kind 0 puts the broken text in the vertex slot and kind 1 in the fragment slot; ErrorShader
  // must follow the slot.
  for (int32_t kind : {0, 1}) {
    SCOPED_TRACE(kind);
    TGLShader s;
    EXPECT_EQ(kind == 0 ? s.Compile(S(source), S(kFragment)) : s.Compile(S(kVertex), S(source)), nullptr);
    EXPECT_EQ(s.ErrorShader, kind);
    EXPECT_EQ(s.ErrorLine, 4);
    EXPECT_NE(Utf8(s.ErrorMessage).find("undeclaredThing"), std::string::npos) << Utf8(s.ErrorMessage);
    // rfind with position 0 only tests whether the message starts with "0:", the place prefix
    // ParseInfoLog is expected to strip.
    EXPECT_EQ(Utf8(s.ErrorMessage).rfind("0:", 0), std::string::npos) << "the place is not part of the message";
    ASSERT_FALSE(s.ErrorMessage.empty());
    EXPECT_NE(s.ErrorMessage.back(), u'\n');
  }
  // The console lines of the report, from a run of this test of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With the threadsafe style the death-test child re-runs the test from its start, so this
  // compile is redone in the child before ErrorReport reads its fields.
  TGLShader s;
  s.Compile(S(source), S(kFragment));
  EXPECT_EXIT(
      {
        SetPrintHook([](const std::string& l) { std::fprintf(stderr, "[%s]\n", l.c_str()); });
        s.ErrorReport();
      },
      ::testing::ExitedWithCode(1), "^\\[Error in vertex shader. Line 4\\]\n\\[  [^]\n]*undeclaredThing[^]\n]*\\]\n$");
}

// The cases show that the full ARB shader set passes even on version 1.4 and a partial set does
// not. Without it, a version of 2.0 or more is needed, read from its leading number so vendor text
// after it is ignored; a null version fails.
TEST(ShaderCompatibility, ExtensionsOrVersion) {
  const char* all = "GL_ARB_multitexture GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader";
  struct Case {
    const char* ext;
    const char* ver;
    int32_t result;
  } cases[] = {
      {nullptr, "2.0 Mesa", 1},  // no extension string: version alone decides
      {"", "2.1", 1},           {"", "1.5 Mesa", 0},
      {all, "1.4", 1},          {"GL_ARB_shader_objects GL_ARB_vertex_shader", "1.5", 0},
      {nullptr, nullptr, 0},    {"", "4.5 (Compatibility Profile) Mesa", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ver ? c.ver : "(null)");
    EXPECT_EQ(TGLShader::CheckCompability(c.ext, c.ver), c.result);
  }
}

// The fields are set by hand, so no GL context is needed; ErrorShader 0 selects the vertex-shader
// header.
TEST(ShaderReport, VertexErrorEndsWithStatusOne) {
  TGLShader s;
  s.Error = 1;
  s.ErrorShader = 0;
  s.ErrorLine = 12;
  s.ErrorMessage = S("the message");
  EXPECT_EXIT(
      {
        SetPrintHook([](const std::string& l) { std::fprintf(stderr, "[%s]\n", l.c_str()); });
        s.ErrorReport();
      },
      ::testing::ExitedWithCode(1), "\\[Error in vertex shader. Line 12\\]\n\\[  the message\\]");
}

// ErrorShader 1 and 2 each add a header line. Kind 3, the code a failed uniform setter records,
// and kind -1 print only the indented message, and every kind exits with 1.
TEST(ShaderReport, EachKindPrintsItsLines) {
  struct Case {
    int32_t kind;
    const char* regex;
  } cases[] = {
      {1, "^\\[Error in fragment shader. Line 4\\]\n\\[  m\\]\n$"},
      {2, "^\\[Error in linking vertex and fragment shaders.\\]\n\\[  m\\]\n$"},
      {3, "^\\[  m\\]\n$"},
      {-1, "^\\[  m\\]\n$"},
  };
  for (const auto& c : cases) {
    TGLShader s;
    s.ErrorShader = c.kind;
    s.ErrorLine = 4;
    s.ErrorMessage = S("m");
    EXPECT_EXIT(
        {
          SetPrintHook([](const std::string& l) { std::fprintf(stderr, "[%s]\n", l.c_str()); });
          s.ErrorReport();
        },
        ::testing::ExitedWithCode(1), c.regex);
  }
}

// Load prints the Compiling line, and link prints its progress line and then the success line. The
// program ends with both shaders attached and nothing recorded, ErrorShader -1 meaning no failing
// stage.
TEST_F(ShaderTest, GoodProgramLoadsLinksAndPrints) {
  TempDir dir;
  const String vs = dir.Write(S("a.vert"), kVertex);
  const String fs = dir.Write(S("a.frag"), kFragment);
  CapturePrint out;
  EXPECT_EQ(shader->Load(vs, fs), shader.get());
  EXPECT_EQ(shader->link(), shader.get());
  ASSERT_EQ(out.lines.size(), 3u);
  EXPECT_EQ(out.lines[0], "Compiling " + Utf8(vs) + " & " + Utf8(fs));
  EXPECT_EQ(out.lines[1], "Linking\xE2\x80\xA6");
  EXPECT_EQ(out.lines[2], "Shader linked OK");
  EXPECT_EQ(shader->Error, 0);
  EXPECT_EQ(shader->ErrorShader, -1);
  EXPECT_NE(shader->ProgramObject, 0);
  EXPECT_EQ(AttachedShaders(shader->ProgramObject), 2);

  // Enable and Disable are checked through GL_CURRENT_PROGRAM: first the program's name, then 0.
  shader->Enable();
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, shader->ProgramObject);
  shader->Disable();
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, SettersReachTheProgram) {
  ASSERT_EQ(shader->Compile(S(kVertex), S(kUniformFragment)), shader.get());
  ASSERT_EQ(shader->link(), shader.get());
  shader->Enable();
  const int32_t p = shader->ProgramObject;

  // Each setter returns 1 when the uniform exists, and the value is then read back from the
  // program through GL, not through the shader.
  EXPECT_EQ(shader->setUniformFloat1(S("f1"), 1.5f), 1);
  EXPECT_EQ(UniformFloats(p, "f1", 1), (std::vector<float>{1.5f}));
  EXPECT_EQ(shader->setUniformFloat2(S("f2"), 1, 2), 1);
  EXPECT_EQ(UniformFloats(p, "f2", 2), (std::vector<float>{1, 2}));
  EXPECT_EQ(shader->setUniformFloat3(S("f3"), 1, 2, 3), 1);
  EXPECT_EQ(UniformFloats(p, "f3", 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(shader->setUniformFloat4(S("f4"), 1, 2, 3, 4), 1);
  EXPECT_EQ(UniformFloats(p, "f4", 4), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(shader->setUniformInt1(S("i1"), 7), 1);
  EXPECT_EQ(UniformInts(p, "i1", 1), (std::vector<int>{7}));
  EXPECT_EQ(shader->setUniformInt2(S("i2"), 7, 8), 1);
  EXPECT_EQ(UniformInts(p, "i2", 2), (std::vector<int>{7, 8}));
  EXPECT_EQ(shader->setUniformInt3(S("i3"), 7, 8, 9), 1);
  EXPECT_EQ(UniformInts(p, "i3", 3), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(shader->setUniformInt4(S("i4"), 7, 8, 9, -10), 1);
  EXPECT_EQ(UniformInts(p, "i4", 4), (std::vector<int>{7, 8, 9, -10}));

  const float arr[3] = {0.25f, 0.5f, 0.75f};
  // Array elements are read back one at a time through the locations of arr[1] and arr[2].
  EXPECT_EQ(shader->setUniformFloatArray1(S("arr"), 3, arr), 1);
  EXPECT_EQ(UniformFloats(p, "arr[1]", 1), (std::vector<float>{0.5f}));
  EXPECT_EQ(UniformFloats(p, "arr[2]", 1), (std::vector<float>{0.75f}));

  float m[16];
  for (int i = 0; i < 16; i++) m[i] = static_cast<float>(i);
  // Transpose 0 keeps the column order, so all 16 values come back as given.
  EXPECT_EQ(shader->setUniformMatrix4(S("m"), 1, 0, m), 1);
  EXPECT_EQ(UniformFloats(p, "m", 16), std::vector<float>(m, m + 16));
  // Only the low 8 bits of the flag count: 256 is "no transpose".
  EXPECT_EQ(shader->setUniformMatrix4(S("m"), 1, 256, m), 1);
  EXPECT_EQ(UniformFloats(p, "m", 16), std::vector<float>(m, m + 16));
  // With transpose 1, rows and columns swap, so element 1 of the stored matrix is the input's
  // element 4, whose value is 4.
  EXPECT_EQ(shader->setUniformMatrix4(S("m"), 1, 1, m), 1);
  EXPECT_FLOAT_EQ(UniformFloats(p, "m", 16)[1], 4.0f);

  // GetUniformLocation must give the same location GL gives for the same name.
  EXPECT_EQ(shader->GetUniformLocation(S("f4")), glGetUniformLocation(static_cast<GLuint>(p), "f4"));
  EXPECT_EQ(shader->Error, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  shader->Disable();
}

TEST_F(ShaderTest, MissingUniformRecordsItsMessage) {
  ASSERT_NE(shader->Compile(S(kVertex), S(kUniformFragment)), nullptr);
  ASSERT_NE(shader->link(), nullptr);
  shader->Enable();
  struct Case {
    std::function<int32_t()> set;
    const char* message;
  } cases[] = {
      {[&] { return shader->setUniformFloat3(S("shipPos"), 1, 2, 3); },
       "Problem Setting Uniform Var 'shipPos'"},
      {[&] { return shader->setUniformFloat1(S("dropped"), 1); }, "Problem Setting Uniform Var 'dropped'"},
      {[&] { return shader->setUniformInt1(S("Time"), 1); }, "Problem Setting Uniform (int) Var 'Time'"},
      {[&] { return shader->setUniformInt4(S("q"), 1, 2, 3, 4); }, "Problem Setting Uniform (int) Var 'q'"},
      {[&] {
         const float v[2] = {1, 2};
         return shader->setUniformFloatArray1(S("nope"), 2, v);
       },
       "Problem Setting Uniform Float Array Var 'nope'"},
      {[&] {
         const float v[16] = {};
         return shader->setUniformMatrix4(S("mat"), 1, 0, v);
       },
       "Problem Setting Uniform Float Array Var 'mat'"},
  };
  // Failed setters only record the error and print nothing, unlike Load and link.
  CapturePrint out;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each failure returns 0, sets Error to 1 and ErrorShader to 3, and names the uniform. The int
    // setters add "(int)", and the matrix setter shares the float-array text. 'dropped' fails like
    // an undeclared name because the compiler removed it.
    EXPECT_EQ(c.set(), 0);
    EXPECT_EQ(shader->Error, 1);
    EXPECT_EQ(shader->ErrorShader, 3);
    EXPECT_EQ(Utf8(shader->ErrorMessage), c.message);
  }
  EXPECT_TRUE(out.lines.empty());
  // A missing name gives location -1, the GL value for an unknown uniform.
  EXPECT_EQ(shader->GetUniformLocation(S("shipPos")), -1);
  // A good setter afterwards works but leaves the error recorded.
  EXPECT_EQ(shader->setUniformFloat1(S("f1"), 2), 1);
  // Success does not clear Error: the setter call above still returned 1.
  EXPECT_EQ(shader->Error, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  shader->Disable();
}

// Compile makes the program object before compiling. After the vertex failure the object exists
// with no shaders attached, and Compile itself prints nothing.
TEST_F(ShaderTest, VertexCompileFailureStopsBeforeTheFragment) {
  CapturePrint out;
  // Both texts are broken: only the vertex one is compiled.
  EXPECT_EQ(shader->Compile(S(kBrokenSource), S(kBrokenSource)), nullptr);
  EXPECT_EQ(shader->Error, 1);
  EXPECT_EQ(shader->ErrorShader, 0);
  EXPECT_GE(shader->ErrorLine, 0);
  EXPECT_FALSE(shader->ErrorMessage.empty());
  EXPECT_NE(shader->ProgramObject, 0);
  EXPECT_EQ(AttachedShaders(shader->ProgramObject), 0);
  EXPECT_TRUE(out.lines.empty());
}

TEST_F(ShaderTest, FragmentCompileFailure) {
  EXPECT_EQ(shader->Compile(S(kVertex), S(kBrokenSource)), nullptr);
  EXPECT_EQ(shader->Error, 1);
  EXPECT_EQ(shader->ErrorShader, 1);
  EXPECT_FALSE(shader->ErrorMessage.empty());
  // No shader is attached, although the vertex text compiled.
  EXPECT_EQ(AttachedShaders(shader->ProgramObject), 0);
}

// Load returns the object even when compilation fails, so callers must look at Error or
// ErrorShader; an unreadable file, in contrast, gives nullptr.
TEST_F(ShaderTest, CompileFailureThroughLoadReturnsTheObject) {
  TempDir dir;
  const String vs = dir.Write(S("bad.vert"), kBrokenSource);
  const String fs = dir.Write(S("a.frag"), kFragment);
  CapturePrint out;
  EXPECT_EQ(shader->Load(vs, fs), shader.get());
  EXPECT_EQ(shader->ErrorShader, 0);
  // Only the Compiling line is printed, because Load does not link.
  EXPECT_EQ(out.lines.size(), 1u);
}

TEST_F(ShaderTest, LinkFailure) {
  // Compiles, but a vertex shader without main cannot be linked.
  ASSERT_EQ(shader->Compile(S("#version 120\nvoid helper() {}\n"), S(kFragment)), shader.get());
  CapturePrint out;
  // link prints its progress line before trying, then returns nullptr without the success line;
  // ErrorShader 2 marks a link failure.
  EXPECT_EQ(shader->link(), nullptr);
  EXPECT_EQ(shader->Error, 1);
  EXPECT_EQ(shader->ErrorShader, 2);
  EXPECT_FALSE(shader->ErrorMessage.empty());
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0], "Linking\xE2\x80\xA6");
}

TEST_F(ShaderTest, ErrorStaysAfterLaterSuccess) {
  EXPECT_EQ(shader->Compile(S(kBrokenSource), S(kFragment)), nullptr);
  EXPECT_EQ(shader->Compile(S(kVertex), S(kFragment)), shader.get());
  EXPECT_EQ(shader->link(), shader.get());
  // The later successful Compile and link leave both fields at the first failure.
  EXPECT_EQ(shader->Error, 1);
  EXPECT_EQ(shader->ErrorShader, 0);
}

// Both files are read before any GL object exists. A missing file gives nullptr, ErrorLine 0, the
// stage of the missing file, a message holding its path, and ProgramObject 0, even when the vertex
// file was good.
TEST_F(ShaderTest, UnreadableFileIsReportedWithItsName) {
  TempDir dir;
  const String good = dir.Write(S("a.frag"), kFragment);
  struct Case {
    String vertex, fragment, missing;
    int32_t kind;
  } cases[] = {
      {dir.Path(S("missing.vert")), good, dir.Path(S("missing.vert")), 0},
      {dir.Write(S("a.vert"), kVertex), dir.Path(S("missing.frag")), dir.Path(S("missing.frag")), 1},
  };
  for (const auto& c : cases) {
    TGLShader s;
    CapturePrint out;
    EXPECT_EQ(s.Load(c.vertex, c.fragment), nullptr);
    ASSERT_EQ(out.lines.size(), 1u);
    // The Compiling line comes before either file is read, so it names both paths even when one is
    // missing.
    EXPECT_EQ(out.lines[0], "Compiling " + Utf8(c.vertex) + " & " + Utf8(c.fragment));
    EXPECT_EQ(s.Error, 1);
    EXPECT_EQ(s.ErrorShader, c.kind);
    EXPECT_EQ(s.ErrorLine, 0);
    EXPECT_NE(Utf8(s.ErrorMessage).find(Utf8(c.missing)), std::string::npos) << Utf8(s.ErrorMessage);
    EXPECT_EQ(s.ProgramObject, 0);  // nothing compiled
  }
}

// The fixture's own context must pass the compatibility check with no arguments.
TEST_F(ShaderTest, CompatibilityOfThisContext) { EXPECT_EQ(TGLShader::CheckCompability(), 1); }

TEST_F(ShaderTest, SourceIsSentOneBytePerCharacter) {
  // A Latin-1 byte in a comment must reach the compiler as one byte.
  String source = S("#version 120\n// caf") + String(1, char16_t(0xE9)) + S("\n") + S(kFragment + 13);
  // kFragment + 13 skips its 13-character "#version 120\n" line, so the version appears only once;
  // é is a single char16_t of the String.
  EXPECT_EQ(shader->Compile(S(kVertex), source), shader.get());
  GLint length = 0;
  GLuint shaders[2] = {};
  GLsizei count = 0;
  glGetAttachedShaders(static_cast<GLuint>(shader->ProgramObject), 2, &count, shaders);
  ASSERT_EQ(count, 2);
  glGetShaderiv(shaders[1], GL_SHADER_SOURCE_LENGTH, &length);
  // GL_SHADER_SOURCE_LENGTH counts the terminating null, so one byte per char16_t gives size() +
  // 1; a text that widened é to two bytes would give size() + 2.
  EXPECT_EQ(length, static_cast<GLint>(source.size()) + 1);
}

// Programs belong to the context that made them; names of different
// contexts may be equal, so a program deleted elsewhere would take another
// context's program with it.
TEST_F(ShaderTest, ProgramIsDeletedOnlyInTheContextThatMadeIt) {
  CapturePrint quiet;
  // a is the fixture's context, current at this point; first and second both make their programs
  // in it.
  const TGraphics a = context_;
  auto first = std::make_unique<TGLShader>();
  auto second = std::make_unique<TGLShader>();
  for (TGLShader* s : {first.get(), second.get()}) {
    ASSERT_NE(s->Compile(S(kVertex), S(kFragment)), nullptr);
    ASSERT_NE(s->link(), nullptr);
  }
  const GLuint inA = static_cast<GLuint>(first->ProgramObject);

  // b becomes current, so own compiles in b, and its program name may equal one of a's.
  const TGraphics b = GLGraphics(32, 32, 0, 0, GRAPHICS_BACKBUFFER | GRAPHICS_HIDDEN);
  ASSERT_NE(b, 0);
  TGLShader own;
  ASSERT_NE(own.Compile(S(kVertex), S(kFragment)), nullptr);
  const GLuint inB = static_cast<GLuint>(own.ProgramObject);

  // Made in a context still open, destroyed while another is current: the
  // program goes in its own context, and the other stays current.
  first.reset();
  // Destroying first must leave b current and b's program intact, while the deletion shows up in
  // a.
  EXPECT_EQ(CurrentGraphics(), b);
  EXPECT_TRUE(glIsProgram(inB));
  SetGraphics(a);
  EXPECT_FALSE(glIsProgram(inA));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // Made in a context that has closed: nothing is deleted anywhere.
  CloseGraphics(a);
  // Cleared so the fixture does not close a a second time.
  context_ = 0;
  SetGraphics(b);
  // second's context is already closed, so destroying it deletes nothing; inB surviving shows that
  // no delete went to b.
  second.reset();
  EXPECT_TRUE(glIsProgram(inB));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  context_ = b;  // closed with the fixture
}

