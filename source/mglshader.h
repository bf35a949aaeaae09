// GLSL programs built from a vertex and a fragment source file.
//
// A TGLShader owns one program object. Failures are kept in the error fields
// (Error stays 1 once set); the uniform setters look the name up in this
// program and send the value to the program that is current in GL, so the
// caller enables this program first.
#pragma once

#include <cstdint>

#include "runtime.h"

void InitMGLShaderUnit();

class TGLShader {
 public:
  int32_t ProgramObject = 0;  // GL program handle, 0 until first made
  int32_t Error = 0;          // 1 after any failure, never reset
  int32_t ErrorShader = -1;   // -1 none, 0 vertex, 1 fragment, 2 link, 3 uniform
  int32_t ErrorLine = -1;     // line number from the last failing log
  String ErrorMessage;
  int32_t Context = 0;        // the context the program was made in

  TGLShader() = default;
  TGLShader(const TGLShader&) = delete;
  TGLShader& operator=(const TGLShader&) = delete;
  // Deletes the program in the context that made it (nothing when that
  // context is closed: the program went with it).
  virtual ~TGLShader();

  // Prints "Compiling ..." and compiles both files; null when a file cannot
  // be read (the error fields then name the file).
  virtual TGLShader* Load(const String& vertexPath, const String& fragmentPath);
  // Null on a compile failure; the program object is made on first use.
  virtual TGLShader* Compile(const String& vertexSource, const String& fragmentSource);
  // Null on a link failure.
  virtual TGLShader* link();
  // Prints the error lines and ends the program with status 1.
  [[noreturn]] virtual void ErrorReport();
  virtual int32_t Enable();
  virtual int32_t Disable();
  // -1 when the program has no such active uniform.
  virtual int32_t GetUniformLocation(const String& name);

  // Setters return 1 on success, 0 when the uniform is missing.
  virtual int32_t setUniformFloatArray1(const String& name, int32_t count, const float* values);
  virtual int32_t setUniformMatrix4(const String& name, int32_t count, int32_t transpose,
                                    const float* values);
  virtual int32_t setUniformFloat1(const String& name, float x);
  virtual int32_t setUniformFloat2(const String& name, float x, float y);
  virtual int32_t setUniformFloat3(const String& name, float x, float y, float z);
  virtual int32_t setUniformFloat4(const String& name, float x, float y, float z, float w);
  virtual int32_t setUniformInt1(const String& name, int32_t i);
  virtual int32_t setUniformInt2(const String& name, int32_t i, int32_t j);
  virtual int32_t setUniformInt3(const String& name, int32_t i, int32_t j, int32_t k);
  virtual int32_t setUniformInt4(const String& name, int32_t i, int32_t j, int32_t k, int32_t l);

  // Hands the whole text (one byte per character) to the shader object.
  static int32_t _LoadShader(const String& source, int32_t shader);
  // -1 when the compile (isCompile != 0) or link status is bad: message and
  // ErrorLine are then taken from the info log; 0 when good.
  int32_t _CheckForErrors(int32_t handle, String& message, int32_t isCompile);
  // The line number and message of an info log, as _CheckForErrors takes
  // them: "ERROR: 0:12: message", or Mesa's "0:12(5): error: message" and
  // "error: message"; without the log's final line end.
  static void ParseInfoLog(const String& log, int32_t& line, String& message);

  // 1 when the current GL can run these programs.
  static int32_t CheckCompability();
  // The same test on given strings; a null string counts as empty.
  static int32_t CheckCompability(const char* extensions, const char* version);

 private:
  // Creates the program object if none, in the current context.
  void MakeProgram();
  // Looks the uniform up and sends it; records the failure when missing.
  template <typename Send>
  int32_t SetUniform(const String& name, int32_t prefixKind, Send send);
};
