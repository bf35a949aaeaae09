// The flight demo as a user runs it: build/bin/flightdemo under X, its
// console lines, flying with held keys, a screenshot, and closing the
// window. Copies of the program in temporary folders show the folder
// fallbacks and the shader errors.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "imagefiles.h"
#include "runtime.h"
#include "tempdir.h"
#include "xwindow.h"

// After gtest: Xlib's macros would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

const std::string kBuild = TEST_BUILD_DIR;
const std::string kDemo = kBuild + "/bin/flightdemo";
constexpr int kStartTimeoutMs = 180000;  // start-up under the sanitizers is slow

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// One run of the program with its console captured in files, on an X server
// of its own (xvfb-run), so that no other test's windows or keys come
// between it and this test; the test then talks to that server.
class Demo {
 public:
  Demo(const std::string& exe, const std::string& outDir)
      : exe_(exe), out_(outDir + "/stdout"), err_(outDir + "/stderr") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string display = outDir + "/display", pid = outDir + "/pid";
    const std::string script = "echo \"$DISPLAY $XAUTHORITY\" > " + Quote(display) + "; echo $$ > " + Quote(pid) +
                               "; exec \"$0\"";
    // Tests started together look for a free server number from different
    // places.
    const std::string first = std::to_string(100 + getpid() % 5000);
    std::vector<std::string> args = {"/usr/bin/xvfb-run", "-a", "-n", first, "-s", "-noreset -screen 0 1280x1024x24",
                                     "/bin/sh", "-c", script, exe_};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    demoPid_ = pid_;
    if (pid_ > 0) {
      // The program's own pid and display, once the server is up.
      for (int t = 0; t < kStartTimeoutMs && ReadFile(pid).empty(); t += 50) Sleep(50);
      std::istringstream d(ReadFile(display));
      std::string name, auth;
      d >> name >> auth;
      demoPid_ = std::atoi(ReadFile(pid).c_str());
      if (!name.empty()) setenv("DISPLAY", name.c_str(), 1);
      if (!auth.empty()) setenv("XAUTHORITY", auth.c_str(), 1);
    }
  }
  ~Demo() {
    if (pid_ > 0 && !exited_) {
      if (demoPid_ != pid_ && demoPid_ > 0) kill(demoPid_, SIGKILL);
      else kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The process started; -1 when it or its X server could not be started.
  pid_t pid() const { return demoPid_ > 0 ? pid_ : -1; }

  // Console lines so far, without their CR LF.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(out_));
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  std::string Errors() const { return ReadFile(err_); }

  // Waits for a line that starts with prefix; false when the program ended
  // or the time ran out first.
  bool WaitForLine(const std::string& prefix, int timeoutMs) {
    for (int t = 0; t < timeoutMs; t += 50) {
      for (const std::string& l : Lines())
        if (l.compare(0, prefix.size(), prefix) == 0) return true;
      if (Exited(0)) return false;
      Sleep(50);
    }
    return false;
  }

  // True when the program has ended within timeoutMs; its status in status().
  bool Exited(int timeoutMs) {
    for (int t = 0;; t += 20) {
      if (exited_) return true;
      int st = 0;
      if (waitpid(pid_, &st, WNOHANG) == pid_) {
        exited_ = true;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
      }
      if (t >= timeoutMs) return false;
      Sleep(20);
    }
  }
  int status() const { return status_; }

  // The program's top-level window.
  uint32_t Window() {
    for (int t = 0; t < 10000; t += 100) {
      const CommandResult r = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(demoPid_) + " 2>/dev/null");
      std::istringstream in(r.output);
      std::string id, last;
      while (in >> id) last = id;
      if (!last.empty()) return static_cast<uint32_t>(std::stoul(last));
      Sleep(100);
    }
    return 0;
  }

  // A float global of the running program, read from its memory.
  bool ReadGlobal(const std::string& name, float& value) {
    const CommandResult sym = RunCommand("nm -P " + Quote(exe_) + " | grep '^" + name + " '");
    std::istringstream s(sym.output);
    std::string symName, kind, hex;
    if (!(s >> symName >> kind >> hex)) return false;
    const unsigned long offset = std::stoul(hex, nullptr, 16);
    unsigned long base = 0;
    std::istringstream maps(ReadFile("/proc/" + std::to_string(demoPid_) + "/maps"));
    std::string line;
    while (std::getline(maps, line)) {
      if (line.find(" 00000000 ") != std::string::npos && line.size() > exe_.size() &&
          line.compare(line.size() - exe_.size(), exe_.size(), exe_) == 0) {
        base = std::stoul(line.substr(0, line.find('-')), nullptr, 16);
        break;
      }
    }
    const unsigned long address = offset >= base ? offset : base + offset;
    const int fd = open(("/proc/" + std::to_string(demoPid_) + "/mem").c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = pread(fd, &value, sizeof value, static_cast<off_t>(address)) == sizeof value;
    close(fd);
    return ok;
  }

 private:
  std::string exe_, out_, err_;
  pid_t pid_ = -1;      // the process started
  pid_t demoPid_ = -1;  // the program itself
  bool exited_ = false;
  int status_ = -1;
};

// libX11 at run time, for the screenshot.
struct Xlib {
  decltype(&XOpenDisplay) OpenDisplay = nullptr;
  decltype(&XCloseDisplay) CloseDisplay = nullptr;
  decltype(&XGetWindowAttributes) GetWindowAttributes = nullptr;
  decltype(&XGetImage) GetImage = nullptr;
  Xlib() {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    OpenDisplay = reinterpret_cast<decltype(OpenDisplay)>(dlsym(lib, "XOpenDisplay"));
    CloseDisplay = reinterpret_cast<decltype(CloseDisplay)>(dlsym(lib, "XCloseDisplay"));
    GetWindowAttributes = reinterpret_cast<decltype(GetWindowAttributes)>(dlsym(lib, "XGetWindowAttributes"));
    GetImage = reinterpret_cast<decltype(GetImage)>(dlsym(lib, "XGetImage"));
  }
  bool ok() const { return OpenDisplay && CloseDisplay && GetWindowAttributes && GetImage; }
};

struct Shot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows from the top
  const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The window's contents as the X server shows them.
bool Screenshot(uint32_t window, Shot& shot) {
  static Xlib x;
  if (!x.ok()) return false;
  Display* d = x.OpenDisplay(nullptr);
  if (!d) return false;
  XWindowAttributes a{};
  bool ok = false;
  if (x.GetWindowAttributes(d, window, &a)) {
    if (XImage* img = x.GetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap)) {
      shot.width = a.width;
      shot.height = a.height;
      shot.rgb.resize(static_cast<size_t>(a.width) * a.height * 3);
      auto channel = [](unsigned long p, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1)) {
          mask >>= 1;
          shift++;
        }
        return static_cast<uint8_t>((p >> shift) & 0xFF);
      };
      for (int yy = 0; yy < a.height; yy++)
        for (int xx = 0; xx < a.width; xx++) {
          const unsigned long p = img->f.get_pixel(img, xx, yy);
          uint8_t* o = &shot.rgb[(static_cast<size_t>(yy) * a.width + xx) * 3];
          o[0] = channel(p, img->red_mask);
          o[1] = channel(p, img->green_mask);
          o[2] = channel(p, img->blue_mask);
        }
      img->f.destroy_image(img);
      ok = true;
    }
  }
  x.CloseDisplay(d);
  return ok;
}

void SavePng(const Shot& shot, const std::string& path) {
  const std::string png =
      imagefiles::EncodePng(imagefiles::MakePng(shot.width, shot.height, PNG_COLOR_TYPE_RGB, 8, shot.rgb));
  std::ofstream(path, std::ios::binary) << png;
}

// Share of pixels that differ clearly between two shots of one size.
double Changed(const Shot& a, const Shot& b) {
  size_t n = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3) {
    int d = 0;
    for (int c = 0; c < 3; c++) d += std::abs(a.rgb[i + c] - b.rgb[i + c]);
    if (d > 48) n++;
  }
  return static_cast<double>(n) / static_cast<double>(a.rgb.size() / 3);
}

// Index of the first line at or after from that starts with prefix; -1.
int Find(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); i++)
    if (lines[i].compare(0, prefix.size(), prefix) == 0) return i;
  return -1;
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

// A copy of the program in root/bin with the build's models beside it in
// root/resources/models; shaders are laid out by each test.
std::string InstallCopy(const std::string& root) {
  RunCommand("mkdir -p " + Quote(root + "/bin") + " " + Quote(root + "/resources") + " && cp " + Quote(kDemo) + " " +
             Quote(root + "/bin/") + " && ln -s " + Quote(kBuild + "/resources/models") + " " +
             Quote(root + "/resources/models"));
  return root + "/bin/flightdemo";
}

void CopyShaders(const std::string& to) {
  RunCommand("mkdir -p " + Quote(to) + " && cp " + Quote(kBuild + "/resources/shaders") + "/* " + Quote(to));
}

// Closes the program's window as a window manager would; the program ends
// with status 0.
void CloseAndExpectSuccess(Demo& demo) {
  const uint32_t window = demo.Window();
  ASSERT_NE(window, 0u) << "no window";
  ASSERT_TRUE(SendCloseRequest(window));
  ASSERT_TRUE(demo.Exited(20000)) << "still running after its window was closed";
  EXPECT_EQ(demo.status(), 0) << demo.Errors();
}

TEST(DemoEndToEnd, StartsFliesShowsItsFrameAndEndsWhenItsWindowCloses) {
  ASSERT_EQ(access(kDemo.c_str(), X_OK), 0) << kDemo << " is not built";
  TempDir tmp;
  Demo demo(kDemo, Utf8(tmp.Root()));
  ASSERT_GT(demo.pid(), 0) << "no X server for the program: " << demo.Errors();
  ASSERT_TRUE(demo.WaitForLine("progmain", kStartTimeoutMs)) << Lines(demo.Lines()) << demo.Errors();

  // Start-up lines in order.
  const std::vector<std::string> lines = demo.Lines();
  const std::string shaders = kBuild + "/resources/shaders/";
  const std::string models = kBuild + "/resources/models/";
  EXPECT_EQ(lines.at(0), "shaderdir=" + shaders);
  EXPECT_EQ(lines.at(1), "modeldir=" + models);
  const int maxColor = Find(lines, "Maximum color buffers supported by your gfx card : ", 2);
  ASSERT_GE(maxColor, 2) << Lines(lines);
  int models_ok = 0;
  for (int i = 2; i < maxColor; i++) models_ok += lines[i] == "OK";
  EXPECT_EQ(models_ok, 9) << "one OK per model file\n" << Lines(lines);
  EXPECT_GE(std::stoi(lines[maxColor].substr(lines[maxColor].rfind(' ') + 1)), 5);
  int at = maxColor + 1;
  const std::pair<const char*, const char*> programs[] = {
      {"fboX1vert.c", "fboX1frag.c"}, {"lightXvert.c", "lightXfrag.c"}, {"deferredX1vert.c", "deferredX1frag.c"}};
  for (const auto& [v, f] : programs) {
    ASSERT_LT(at + 2, static_cast<int>(lines.size())) << Lines(lines);
    EXPECT_EQ(lines[at], "Compiling " + shaders + v + " & " + shaders + f);
    EXPECT_EQ(lines[at + 1], "Linking\xE2\x80\xA6");
    EXPECT_EQ(lines[at + 2], "Shader linked OK");
    at += 3;
  }
  ASSERT_LT(at, static_cast<int>(lines.size()));
  EXPECT_EQ(lines[at], "progmain") << Lines(lines);

  const uint32_t window = demo.Window();
  ASSERT_NE(window, 0u) << "no window";
  // The four help lines in white at the top left, 16 pixels apart, with the
  // slot at y 58 left empty.
  Shot rest;
  auto white = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; y++)
      for (int x = 8; x < 200; x++) {
        const uint8_t* p = rest.At(x, y);
        n += p[0] > 240 && p[1] > 240 && p[2] > 240;
      }
    return n;
  };
  auto helpShown = [&] {
    for (int line : {10, 26, 42, 74})
      if (white(line, line + 16) <= 40) return false;
    return true;
  };
  // The first frames wait for the renderer's shaders, however long that
  // takes; then the ship settles on the ground.
  for (int t = 0; t < kStartTimeoutMs; t += 250) {
    ASSERT_TRUE(Screenshot(window, rest));
    ASSERT_EQ(rest.width, 800);
    ASSERT_EQ(rest.height, 640);
    if (helpShown()) break;
    Sleep(250);
  }
  Sleep(3000);
  ASSERT_TRUE(Screenshot(window, rest));
  CreateDir(FromUtf8(kBuild + "/pictures"));
  SavePng(rest, kBuild + "/pictures/flightdemo-frame.png");
  for (int line : {10, 26, 42, 74}) EXPECT_GT(white(line, line + 16), 40) << "help line at " << line;
  EXPECT_EQ(white(58, 74), 0) << "the empty slot";

  float x0 = 0, y0 = 0;
  ASSERT_TRUE(demo.ReadGlobal("shipXPos", x0));
  ASSERT_TRUE(demo.ReadGlobal("shipYPos", y0));

  // Alt lifts; Down drives forward (toward -x at the start heading) with the
  // nose up. (Up would pitch the nose down and dive.)
  RunCommand("xdotool windowfocus --sync " + std::to_string(window) + " mousemove --window " +
             std::to_string(window) + " 400 320");
  // Held until the ship has climbed and gone forward by a few units: the
  // ticks come as fast as the frames allow, slower in a sanitizer build.
  RunCommand("xdotool keydown Alt_L keydown Down");
  float x1 = x0, y1 = y0;
  for (int t = 0; t < kStartTimeoutMs && !(y1 > y0 + 3 && x1 < x0 - 3); t += 250) {
    Sleep(250);
    ASSERT_TRUE(demo.ReadGlobal("shipXPos", x1));
    ASSERT_TRUE(demo.ReadGlobal("shipYPos", y1));
  }
  RunCommand("xdotool keyup Down keyup Alt_L");
  EXPECT_GT(y1, y0 + 3) << "Alt lifts the ship";
  EXPECT_LT(x1, x0 - 3) << "Down drives it forward";
  Sleep(300);

  Shot flying;
  ASSERT_TRUE(Screenshot(window, flying));
  SavePng(flying, kBuild + "/pictures/flightdemo-flying.png");
  EXPECT_GT(Changed(rest, flying), 0.2) << "the view follows the ship";

  CloseAndExpectSuccess(demo);
}

// 10,000 key events as fast as the X server takes them, with the window's
// close request in the middle: the close still ends the program.
TEST(DemoEndToEnd, ACloseDuringABurstOfKeysEndsTheProgram) {
  TempDir tmp;
  Demo demo(kDemo, Utf8(tmp.Root()));
  ASSERT_GT(demo.pid(), 0) << "no X server for the program: " << demo.Errors();
  ASSERT_TRUE(demo.WaitForLine("progmain", kStartTimeoutMs)) << Lines(demo.Lines()) << demo.Errors();
  const uint32_t window = demo.Window();
  ASSERT_NE(window, 0u) << "no window";
  ASSERT_TRUE(SendKeyBurst(window, "Down", 5000, 5001));
  ASSERT_TRUE(demo.Exited(60000)) << "the close request was lost in the burst";
  EXPECT_EQ(demo.status(), 0) << demo.Errors();
}

TEST(DemoEndToEnd, ShadersBesideTheProgramAreTheFirstFallback) {
  TempDir tmp;
  const std::string root = Utf8(tmp.Root());
  const std::string exe = InstallCopy(root);
  CopyShaders(root + "/bin/resources/shaders");
  Demo demo(exe, root);
  ASSERT_GT(demo.pid(), 0) << "no X server for the program: " << demo.Errors();
  ASSERT_TRUE(demo.WaitForLine("progmain", kStartTimeoutMs)) << Lines(demo.Lines()) << demo.Errors();
  const std::vector<std::string> lines = demo.Lines();
  EXPECT_EQ(lines.at(0), "shaderdir=" + root + "/bin/resources/shaders/");
  EXPECT_EQ(lines.at(1), "modeldir=" + root + "/resources/models/");
  CloseAndExpectSuccess(demo);
}

TEST(DemoEndToEnd, AnOverlongProgramPathTakesBothFoldersFromBesideIt) {
  // Beyond 255 characters the resources folder becomes "/resources/".
  TempDir tmp;
  std::string root = Utf8(tmp.Root());
  for (int i = 0; i < 3; i++) root += "/" + std::string(90, static_cast<char>('a' + i));
  const std::string exe = InstallCopy(root);
  ASSERT_GT(exe.size(), 255u);
  RunCommand("mv " + Quote(root + "/resources/models") + " " + Quote(root + "/bin/resources-models") + " && mkdir -p " +
             Quote(root + "/bin/resources") + " && mv " + Quote(root + "/bin/resources-models") + " " +
             Quote(root + "/bin/resources/models"));
  CopyShaders(root + "/bin/resources/shaders");
  Demo demo(exe, Utf8(tmp.Root()));
  ASSERT_GT(demo.pid(), 0) << "no X server for the program: " << demo.Errors();
  ASSERT_TRUE(demo.WaitForLine("progmain", kStartTimeoutMs)) << Lines(demo.Lines()) << demo.Errors();
  const std::vector<std::string> lines = demo.Lines();
  EXPECT_EQ(lines.at(0), "shaderdir=" + root + "/bin/resources/shaders/");
  EXPECT_EQ(lines.at(1), "modeldir=" + root + "/bin/resources/models/");
  EXPECT_GE(Find(lines, "OK"), 0) << "the models were read";
  CloseAndExpectSuccess(demo);
}

TEST(DemoEndToEnd, WithoutShadersTheProgramEndsWithItsErrorLines) {
  TempDir tmp;
  const std::string root = Utf8(tmp.Root());
  const std::string exe = InstallCopy(root);
  Demo demo(exe, root);
  ASSERT_GT(demo.pid(), 0) << "no X server for the program: " << demo.Errors();
  ASSERT_TRUE(demo.Exited(kStartTimeoutMs));
  EXPECT_NE(demo.status(), 0);
  const std::vector<std::string> lines = demo.Lines();
  const std::string shaders = root + "/bin/shaders/";
  EXPECT_EQ(lines.at(0), "shaderdir=" + shaders) << "the last fallback, taken untested";
  const int compiling = Find(lines, "Compiling " + shaders + "fboX1vert.c & " + shaders + "fboX1frag.c");
  ASSERT_GE(compiling, 0) << Lines(lines);
  ASSERT_LT(compiling + 2, static_cast<int>(lines.size())) << Lines(lines);
  EXPECT_EQ(lines[compiling + 1].rfind("Error in vertex shader. Line ", 0), 0u) << Lines(lines);
  EXPECT_EQ(lines[compiling + 2].rfind("  ", 0), 0u);
  EXPECT_NE(lines[compiling + 2].find("fboX1vert.c"), std::string::npos) << "the message names the file";
  EXPECT_EQ(Find(lines, "progmain"), -1);
}

TEST(DemoEndToEnd, ABrokenShaderEndsTheProgramWithItsErrorLines) {
  TempDir tmp;
  const std::string root = Utf8(tmp.Root());
  const std::string exe = InstallCopy(root);
  const std::string shaders = root + "/resources/shaders/";
  CopyShaders(shaders);
  // Line 4 of the light pass's fragment source is no GLSL.
  std::string source = ReadFile(shaders + "lightXfrag.c");
  size_t pos = 0;
  for (int i = 0; i < 3; i++) pos = source.find('\n', pos) + 1;
  source.insert(pos, "this is not glsl\n");
  std::ofstream(shaders + "lightXfrag.c", std::ios::binary) << source;

  Demo demo(exe, root);
  ASSERT_GT(demo.pid(), 0) << "no X server for the program: " << demo.Errors();
  ASSERT_TRUE(demo.Exited(kStartTimeoutMs));
  EXPECT_NE(demo.status(), 0) << "a failure is not reported as success";
  const std::vector<std::string> lines = demo.Lines();
  const int compiling = Find(lines, "Compiling " + shaders + "lightXvert.c");
  ASSERT_GE(compiling, 0) << Lines(lines);
  EXPECT_EQ(Find(lines, "Shader linked OK", compiling), -1) << Lines(lines);
  ASSERT_LT(compiling + 2, static_cast<int>(lines.size())) << Lines(lines);
  EXPECT_EQ(lines[compiling + 1], "Error in fragment shader. Line 4") << Lines(lines);
  EXPECT_EQ(lines[compiling + 2].rfind("  ", 0), 0u);
  EXPECT_GT(lines[compiling + 2].size(), 2u);
  EXPECT_EQ(lines[compiling + 2].rfind("  0:", 0), std::string::npos) << "the place is not part of the message";
  for (const std::string& l : lines) EXPECT_FALSE(l.empty()) << "an empty console line\n" << Lines(lines);
  EXPECT_EQ(Find(lines, "Compiling " + shaders + "deferredX1vert.c"), -1) << "later programs are not loaded";
  EXPECT_EQ(Find(lines, "progmain"), -1);
}

}  // namespace

// Without a display the program has nowhere to show its window: it says so
// in one line and ends with status 1 instead of running unseen. Started
// without xvfb-run and without any display in its environment.
TEST(DemoEndToEnd, WithoutADisplayTheProgramSaysSoAndEndsWithStatusOne) {
  ASSERT_EQ(access(kDemo.c_str(), X_OK), 0) << kDemo << " is not built";
  TempDir tmp;
  const std::string out = Utf8(tmp.Root()) + "/stdout", err = Utf8(tmp.Root()) + "/stderr";
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    const std::string var = *e;
    const std::string name = var.substr(0, var.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "XDG_RUNTIME_DIR") env.push_back(var);
  }
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string exe = kDemo;
  char* argv[] = {exe.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  // Generous: the test must never hang, even when the fault is back.
  int status = 0;
  bool ended = false;
  for (int t = 0; t < 60000 && !ended; t += 10) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) Sleep(10);
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(ended) << "still running without a display";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // Nothing but the one line: no start-up lines before it.
  EXPECT_EQ(ReadFile(out), "Unable to open a window: there is no display\r\n");
}
