// The real program on a virtual X display: it opens a window the size of the
// face, takes keys and clicks into its KeyServer (watched through the key
// echo on a pseudo-terminal standing in for serial port 1), puts a screen
// copy on the clipboard, ends with exit code 0 when asked to close and keeps
// its position for the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/ini_file.h"
#include "support/pty_peer.h"

// Xlib's macros (None, Bool, Status, ...) come last, after every C++ header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

using namespace host;

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool OnPath(const char* program) {
  const char* path = getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Starts `argv` with the given extra environment; stderr goes to `errPath`
// when it is not empty.
pid_t Start(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
            const std::string& errPath = "") {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& x : extraEnv) {
      if (std::strncmp(*e, x.c_str(), x.find('=') + 1) == 0) replaced = true;
    }
    if (!replaced) env.push_back(*e);
  }
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    // The child goes with the test, even when the test dies before its
    // clean-up; and it never writes into the test's own output.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    if (!errPath.empty()) {
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (err >= 0) dup2(err, 2);
    }
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Exit status, or -1 when the process did not end in time (it is then killed).
int Wait(pid_t pid, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (Clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Generous: a loaded machine starts a sanitized program slowly.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return done();
}

// Windows come and go while we look (SDL may remake its window for a
// renderer); errors about vanished ones are expected.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

// A mapped window with this exact title.
Window FindWindow(Display* d, Window w, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    bool match = title == name;
    XFree(name);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindWindow(d, children[i], title);
  if (children) XFree(children);
  return found;
}

// Asks the clipboard's owner for `target`; the answer's bytes (format 8) or
// atoms (format 32).
bool ReadClipboard(Display* d, Window me, const char* target, std::vector<uint8_t>& bytes,
                   std::vector<Atom>& atoms) {
  const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
  const Atom property = XInternAtom(d, "SMOKE_PASTE", False);
  XConvertSelection(d, clipboard, XInternAtom(d, target, False), property, me, CurrentTime);
  XFlush(d);
  XEvent ev;
  bool answered =
      WaitFor([&] { return XCheckTypedWindowEvent(d, me, SelectionNotify, &ev); }, 3000);
  if (!answered || ev.xselection.property == None) return false;
  Atom type;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, me, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n,
                         &after, &data) != Success) {
    return false;
  }
  if (format == 8) bytes.assign(data, data + n);
  if (format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    atoms.assign(longs, longs + n);
  }
  XFree(data);
  return true;
}

// The key numbers of the echo sentences in what port 1 sent, in order; any
// other output on the port (the debug trace) lies between them. A sentence
// whose checksum is wrong shows as -1.
std::vector<int> EchoedKeys(const std::string& line) {
  std::vector<int> keys;
  const std::string head = "$PBVNKEY,";
  for (size_t at = line.find(head); at != std::string::npos; at = line.find(head, at + 1)) {
    const size_t star = line.find('*', at);
    if (star == std::string::npos || line.compare(star + 3, 2, "\r\n") != 0) break;
    unsigned sum = 0;
    for (size_t i = at + 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", sum);
    const bool good = line.compare(star + 1, 2, hex) == 0;
    keys.push_back(good ? std::atoi(line.c_str() + at + head.size()) : -1);
  }
  return keys;
}

uint32_t Big32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

class WindowSmokeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    program_ = std::string(UNIT_BINARY_DIR) + "/unitemu";
    if (access(program_.c_str(), X_OK) != 0) GTEST_SKIP() << "unitemu not built";
    dir_ = std::string(::testing::TempDir()) + "/smoke_" + std::to_string(getpid());
    mkdir(dir_.c_str(), 0700);
    // Xvfb picks a free display and tells us its number.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp"},
                  {}, dir_ + "/xvfb.log");
    close(fds[1]);
    ASSERT_GT(xvfb_, 0);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    char c;
    // Generous: on a loaded machine the server may take seconds to come up.
    while (poll(&pfd, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    d_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(d_, nullptr);
    XSetErrorHandler(IgnoreXErrors);
    me_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
  }
  void TearDown() override {
    // A unit left running by a failed check goes before its display does.
    for (pid_t unit : units_) {
      if (unit > 0 && waitpid(unit, nullptr, WNOHANG) == 0) {
        kill(unit, SIGKILL);
        waitpid(unit, nullptr, 0);
      }
    }
    if (d_) XCloseDisplay(d_);
    XSetErrorHandler(nullptr);
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      Wait(xvfb_, 5);
    }
    if (!dir_.empty()) {
      for (const char* f : {"Coast350", "Coast350.ini", "Coast350.err", "Aero640Stretch",
                            "Aero640Stretch.ini", "Aero640Stretch.err", "xvfb.log"}) {
        unlink((dir_ + "/" + f).c_str());
      }
      rmdir(dir_.c_str());
    }
  }
  pid_t Launch(const std::string& name) {
    const std::string link = dir_ + "/" + name;
    unlink(link.c_str());
    // A port the test did not name would be the machine's own serial line,
    // shared with every other test running beside this one.
    tIniFile ini;
    ini.Load(link + ".ini");
    for (const char* port : {"Port0", "Port1", "Port2", "Port3"}) {
      std::string path;
      if (!ini.Get("SERIAL PORTS", port, path) || path.empty()) {
        ini.Set("SERIAL PORTS", port, dir_ + "/no-serial-device-" + port);
      }
    }
    EXPECT_TRUE(ini.Save(link + ".ini"));
    EXPECT_EQ(symlink(program_.c_str(), link.c_str()), 0);
    // SDL opens the session bus and, by design, never shuts libdbus down;
    // the leak check of our own code is the unit tests' business.
    const char* asan = getenv("ASAN_OPTIONS");
    std::string asanOptions =
        std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0";
    // SDL's software renderer spares the virtual display a software OpenGL.
    units_.push_back(Start(
        {link},
        {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "SDL_RENDER_DRIVER=software", asanOptions},
        dir_ + "/" + name + ".err"));
    return units_.back();
  }
  int Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    pid_t pid = Start(args, {"DISPLAY=" + display_});
    return pid > 0 ? Wait(pid, 10) : -1;
  }
  void Origin(Window w, int& x, int& y) {
    Window child;
    XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
  }
  bool Shaped(Window w) {
    Bool bounding = False, clip = False;
    int bx, by, cx, cy;
    unsigned bw, bh, cw, ch;
    XShapeQueryExtents(d_, w, &bounding, &bx, &by, &bw, &bh, &clip, &cx, &cy, &cw, &ch);
    return bounding;
  }

  std::string program_, dir_, display_;
  pid_t xvfb_ = -1;
  std::vector<pid_t> units_;
  Display* d_ = nullptr;
  Window me_ = 0;
};

TEST_F(WindowSmokeTest, ShapedUnitTakesKeysCopiesTheScreenAndKeepsItsPlace) {
  ASSERT_TRUE(WriteWindowPosition(dir_ + "/Coast350.ini", 100, 50));
  // Every key press the KeyServer takes is echoed on port 1.
  tPtyPeer port1;
  ASSERT_TRUE(port1.Ok());
  tIniFile ini;
  ASSERT_TRUE(ini.Load(dir_ + "/Coast350.ini"));
  ini.Set("SERIAL PORTS", "Port1", port1.Path());
  ini.Set("SERIAL PORTS", "KeyEcho", "1");
  ASSERT_TRUE(ini.Save(dir_ + "/Coast350.ini"));
  pid_t unit = Launch("Coast350");
  ASSERT_GT(unit, 0);
  Window w = 0;
  ASSERT_TRUE(WaitFor([&] {
    return (w = FindWindow(d_, DefaultRootWindow(d_),
                           "Coast350 Emulator (Hold down power key to exit)")) != 0;
  })) << ReadText(dir_ + "/Coast350.err");
  const std::string id = std::to_string(w);

  XWindowAttributes a;
  ASSERT_TRUE(
      WaitFor([&] { return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable; }));
  EXPECT_EQ(a.width, 279);
  EXPECT_EQ(a.height, 618);
  int x = 0, y = 0;
  Origin(w, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  EXPECT_TRUE(WaitFor([&] { return Shaped(w); }));
  // The face is plain pixels: no OpenGL renderer with its thread per core.
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(unit) + "/task")) {
    EXPECT_EQ(ReadText((task.path() / "comm").string()).find("llvmpipe"), std::string::npos);
  }

  // Keys on the keyboard, then a click on ENTER of the second key layout.
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", id}), 0);
  ASSERT_EQ(Xdotool({"key", "Return", "a", "KP_Add", "End"}), 0);
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "40", "540", "click", "1"}), 0);
  // ENTER, ZOUT, ZIN, POWER, then ENTER again from the panel, each once.
  std::vector<int> expected = {6, 9, 10, 11, 6};
  std::string sent;
  auto echoed = [&] {
    EXPECT_TRUE(WaitFor([&] {
      const std::vector<uint8_t> more = port1.ReadFor(20);
      sent.append(more.begin(), more.end());
      return EchoedKeys(sent).size() >= expected.size();
    }));
    return EchoedKeys(sent);
  };
  EXPECT_EQ(echoed(), expected) << sent;
  EXPECT_NE(ReadText(dir_ + "/Coast350.err").find("unitemu: window through SDL's x11 video driver"),
            std::string::npos);

  // Dragged by the face, with no window manager to do it: the window
  // follows the pointer step by step.
  ASSERT_EQ(Xdotool({"mousemove", "--window", id, "140", "100", "mousedown", "1"}), 0);
  for (int step = 1; step <= 3; ++step) {
    ASSERT_EQ(Xdotool({"mousemove_relative", "--", "20", "10"}), 0);
    EXPECT_TRUE(WaitFor(
        [&] {
          Origin(w, x, y);
          return x == 100 + 20 * step && y == 50 + 10 * step;
        },
        5000))
        << step << ": " << x << "," << y;
  }
  ASSERT_EQ(Xdotool({"mouseup", "1"}), 0);

  // The key help is drawn in the window; the key that closes it reaches
  // nothing, the next one does.
  ASSERT_EQ(Xdotool({"key", "ctrl+k"}), 0);
  ASSERT_EQ(Xdotool({"key", "Return"}), 0);
  ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
  expected.push_back(5);
  EXPECT_EQ(echoed(), expected) << sent;

  // Screen copy: the clipboard offers the picture as PNG and BMP.
  ASSERT_EQ(Xdotool({"key", "ctrl+c"}), 0);
  const Atom clipboard = XInternAtom(d_, "CLIPBOARD", False);
  ASSERT_TRUE(WaitFor([&] { return XGetSelectionOwner(d_, clipboard) != None; }));
  std::vector<uint8_t> bytes;
  std::vector<Atom> targets;
  ASSERT_TRUE(ReadClipboard(d_, me_, "TARGETS", bytes, targets));
  std::vector<std::string> names;
  for (Atom t : targets) {
    char* n = XGetAtomName(d_, t);
    names.push_back(n);
    XFree(n);
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "image/png"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "image/bmp"), names.end());
  ASSERT_TRUE(ReadClipboard(d_, me_, "image/png", bytes, targets));
  ASSERT_GT(bytes.size(), 33u);
  EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  EXPECT_EQ(Big32(bytes, 16), 180u);
  EXPECT_EQ(Big32(bytes, 20), 240u);
  ASSERT_TRUE(ReadClipboard(d_, me_, "image/bmp", bytes, targets));
  ASSERT_EQ(bytes.size(), 54u + 1024 + 43200);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[18], 180);
  EXPECT_EQ(bytes[22], 240);

  // Moved, then closed by the window system: the unit powers off and the
  // program ends cleanly with the new place saved.
  ASSERT_EQ(Xdotool({"windowmove", id, "200", "120"}), 0);
  WaitFor([&] {
    Origin(w, x, y);
    return x == 200 && y == 120;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  XEvent close = {};
  close.xclient.type = ClientMessage;
  close.xclient.window = w;
  close.xclient.message_type = XInternAtom(d_, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(d_, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(d_, w, False, NoEventMask, &close);
  XFlush(d_);
  EXPECT_EQ(Wait(unit, 20), 0) << ReadText(dir_ + "/Coast350.err");
  int sx = 0, sy = 0;
  ASSERT_TRUE(ReadWindowPosition(dir_ + "/Coast350.ini", sx, sy));
  EXPECT_EQ(sx, 200);
  EXPECT_EQ(sy, 120);
}

TEST_F(WindowSmokeTest, StretchedAviationUnitOpensCentredInAFrame) {
  pid_t unit = Launch("Aero640Stretch");
  ASSERT_GT(unit, 0);
  Window w = 0;
  ASSERT_TRUE(WaitFor([&] {
    return (w = FindWindow(d_, DefaultRootWindow(d_), "Aero640Stretch Emulator")) != 0;
  })) << ReadText(dir_ + "/Aero640Stretch.err");
  XWindowAttributes a;
  ASSERT_TRUE(
      WaitFor([&] { return XGetWindowAttributes(d_, w, &a) && a.map_state == IsViewable; }));
  EXPECT_EQ(a.width, 277);
  EXPECT_EQ(a.height, 610);
  int x = 0, y = 0;
  Origin(w, x, y);
  EXPECT_EQ(x, (1024 - 277) / 2);
  EXPECT_EQ(y, (768 - 610) / 2);
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(w)}), 0);
  EXPECT_FALSE(Shaped(w));
  // The key help open does not hold up the end of the program.
  ASSERT_EQ(Xdotool({"key", "ctrl+k"}), 0);
  ASSERT_EQ(Xdotool({"key", "Escape"}), 0);
  ASSERT_EQ(Xdotool({"key", "ctrl+k"}), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_EQ(kill(unit, SIGTERM), 0);
  EXPECT_EQ(Wait(unit, 20), 0) << ReadText(dir_ + "/Aero640Stretch.err");
  int sx = 0, sy = 0;
  ASSERT_TRUE(ReadWindowPosition(dir_ + "/Aero640Stretch.ini", sx, sy));
  EXPECT_EQ(sx, (1024 - 277) / 2);
  EXPECT_EQ(sy, (768 - 610) / 2);

  // Started again, it ends on its exit key.
  unit = Launch("Aero640Stretch");
  ASSERT_GT(unit, 0);
  ASSERT_TRUE(WaitFor([&] {
    return (w = FindWindow(d_, DefaultRootWindow(d_), "Aero640Stretch Emulator")) != 0;
  })) << ReadText(dir_ + "/Aero640Stretch.err");
  ASSERT_EQ(Xdotool({"windowfocus", "--sync", std::to_string(w)}), 0);
  ASSERT_EQ(Xdotool({"key", "ctrl+q"}), 0);
  EXPECT_EQ(Wait(unit, 20), 0) << ReadText(dir_ + "/Aero640Stretch.err");
  ASSERT_TRUE(ReadWindowPosition(dir_ + "/Aero640Stretch.ini", sx, sy));
  EXPECT_EQ(sx, (1024 - 277) / 2);
  EXPECT_EQ(sy, (768 - 610) / 2);
}

}  // namespace
