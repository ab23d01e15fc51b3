// The emulator program itself: it starts without a window, creates its
// tasks, and ends cleanly (exit code 0, no sanitizer finding) when asked to
// by a termination signal.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_launch.h"

namespace {

std::string ProgramPath() {
  return std::string(UNIT_BINARY_DIR) + "/unitemu";
}

std::set<std::string> ThreadNames(pid_t pid) {
  std::set<std::string> names;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(dir + "/" + e->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name)) names.insert(name);
  }
  closedir(d);
  return names;
}

// The wait status, or -1 when the program has not ended in time.
int WaitForEnd(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The program runs from a link in a folder with a dot in its name where no
// window can be shown: once on SDL's display-less driver (which shows
// nothing, so it counts as no window) and once on a driver SDL lacks.
TEST(Program, StartsRunsItsTasksAndEndsCleanlyOnATerminationSignal) {
  ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
  const std::filesystem::path root =
      std::filesystem::path(::testing::TempDir()) / ("program_test_" + std::to_string(getpid()));
  const std::filesystem::path folder = root / "units.v2";
  std::filesystem::create_directories(folder);
  const std::filesystem::path link = folder / "Emu";
  std::filesystem::create_symlink(ProgramPath(), link);
  // The settings file beside the program, named after it (nothing is cut at
  // the folder's dot), switches the debug trace on, on a port whose device is
  // missing; a file named after the folder is not read.
  // The other ports are missing devices too: the machine's own serial line
  // is no test's to use.
  const std::string device = (folder / "missing-device").string();
  std::ofstream(folder / "Emu.ini") << "[SERIAL PORTS]\nDebugTrace=1\nPort1=" << device
                                    << "\nPort0=" << device << "-0\nPort2=" << device << "-2\nPort3="
                                    << device << "-3\n";
  std::ofstream(root / "units.ini") << "[SERIAL PORTS]\nDebugTrace=1\nPort1=/wrong\n";

  struct tCase {
    int signal;
    std::vector<std::string> arguments;
    const char* videoDriver;
  };
  const tCase cases[] = {{SIGTERM, {}, "dummy"}, {SIGINT, {"LCDTEST"}, "no-such-driver"}};
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.videoDriver);
    const std::string output = (root / "output.txt").string();
    const pid_t pid =
        Launch(link.string(), c.arguments,
               {std::string("SDL_VIDEODRIVER=") + c.videoDriver, "SDL_AUDIODRIVER=dummy"}, output);
    ASSERT_GT(pid, 0);

    // The kernel's tick thread, the Idle and Audio tasks and the audio
    // thread (started by the Audio task on the bound output) are up.
    const std::set<std::string> expected = {"Audio", "AudioThread", "Idle", "TickThread"};
    bool up = false;
    for (int i = 0; i < 2000 && !up; ++i) {
      const std::set<std::string> names = ThreadNames(pid);
      up = std::includes(names.begin(), names.end(), expected.begin(), expected.end());
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(up);
    bool headless = false;
    for (int i = 0; i < 2000 && !headless; ++i) {
      headless = ReadFile(output).find("running without one") != std::string::npos;
      if (!headless) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(headless) << ReadFile(output);
    // It says why.
    EXPECT_NE(ReadFile(output).find(std::string("no window: SDL_VIDEODRIVER=") + c.videoDriver +
                                    " shows no window"),
              std::string::npos)
        << ReadFile(output);
    // Let it run a few dozen kernel ticks.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    ASSERT_EQ(kill(pid, c.signal), 0);
    const int status = WaitForEnd(pid, std::chrono::seconds(20));
    if (status == -1) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      FAIL() << "the program did not end";
    }
    const std::string text = ReadFile(output);
    EXPECT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << text;
    EXPECT_EQ(text.find("runtime error"), std::string::npos) << text;
    EXPECT_NE(text.find("serial port 1: cannot open " + device +
                        " (No such file or directory); the port stays closed"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("/wrong"), std::string::npos) << text;
    // Nothing on a machine without sound but one line, and that only when
    // no output could be had (SDL's dummy driver here).
    EXPECT_EQ(text.find("ALSA"), std::string::npos) << text;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
