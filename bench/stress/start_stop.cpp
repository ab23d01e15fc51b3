// Starts the emulator headless and ends it with SIGINT or SIGTERM at a random
// moment, over and over, on a machine loaded by CPU hogs of its own. Every
// run must end by itself within a bounded time with exit code 0; a run that
// hangs has the states and kernel stacks of its threads printed and is
// killed.
//
//   bench_start_stop [--cycles N] [--max-delay-ms MS] [--hogs N]
//                    [--exit-limit-s S] [--seed N] [--program PATH]
//
// The random moment is counted from when the program's handler of the two
// signals is in place (seen in /proc): before that the dynamic loader is
// still mapping the shared libraries, none of the program's code has run,
// and the signal's default action ends the process; the handler is the first
// thing the program sets up. The time from the start to that moment is
// reported.
//
// Defaults: 500 cycles, delays from 0 to 300 ms, one hog per core, 20 s for
// each exit, the unitemu beside this tool. The test suite runs a short
// variant (about 50 cycles). Ends with "N passed, M failed"; the exit code is
// 0 only when every cycle passed.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/program_launch.h"

namespace {

struct tOptions {
  int cycles = 500;
  int maxDelayMs = 300;
  int hogs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  int exitLimitS = 20;
  unsigned seed = 0;
  std::string program;
};

uint64_t NowUs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

void SleepUs(uint64_t us) {
  timespec ts{static_cast<time_t>(us / 1000000u), static_cast<long>(us % 1000000u) * 1000L};
  while (nanosleep(&ts, &ts) == -1 && errno == EINTR) {
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// What every thread of a hung process is doing, for the report.
void DescribeThreads(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    const std::string t = dir + "/" + e->d_name;
    std::fprintf(stderr, "  thread %s %s wchan=%s\n", e->d_name,
                 Trim(ReadFile(t + "/comm")).c_str(), Trim(ReadFile(t + "/wchan")).c_str());
    std::istringstream stack(ReadFile(t + "/stack"));
    for (std::string line; std::getline(stack, line);)
      std::fprintf(stderr, "      %s\n", line.c_str());
  }
  closedir(d);
}

// True once the process catches the signal (its handler is in place), as
// the kernel shows it; false when that does not happen within the limit.
bool WaitForHandler(pid_t pid, int signal, uint64_t limitUs) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  const uint64_t end = NowUs() + limitUs;
  do {
    std::istringstream status(ReadFile(path));
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("SigCgt:", 0) != 0) continue;
      const uint64_t caught = std::strtoull(line.c_str() + 7, nullptr, 16);
      if (caught & (uint64_t{1} << (signal - 1))) return true;
    }
    SleepUs(200);
  } while (NowUs() < end);
  return false;
}

// The wait status, or -1 when the process has not ended within the limit.
int WaitForExit(pid_t pid, uint64_t limitUs) {
  const uint64_t end = NowUs() + limitUs;
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    if (NowUs() >= end) return -1;
    SleepUs(2000);
  }
}

bool ParseOptions(int argc, char** argv, tOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--cycles") {
      o.cycles = std::atoi(v);
    } else if (a == "--max-delay-ms") {
      o.maxDelayMs = std::atoi(v);
    } else if (a == "--hogs") {
      o.hogs = std::atoi(v);
    } else if (a == "--exit-limit-s") {
      o.exitLimitS = std::atoi(v);
    } else if (a == "--seed") {
      o.seed = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    } else if (a == "--program") {
      o.program = v;
    } else {
      return false;
    }
  }
  return o.cycles > 0 && o.maxDelayMs >= 0 && o.hogs >= 0 && o.exitLimitS > 0;
}

}  // namespace

int main(int argc, char** argv) {
  tOptions o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: %s [--cycles N] [--max-delay-ms MS] [--hogs N] [--exit-limit-s S] "
                 "[--seed N] [--program PATH]\n",
                 argv[0]);
    return 2;
  }
  const std::filesystem::path self = std::filesystem::absolute(argv[0]);
  if (o.program.empty()) o.program = (self.parent_path() / "unitemu").string();
  if (access(o.program.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "no program at %s\n", o.program.c_str());
    return 2;
  }
  if (o.seed == 0) o.seed = static_cast<unsigned>(NowUs());

  // The program keeps its files beside itself: a link in a folder of our own
  // keeps them out of the build tree.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("start_stop_" + std::to_string(getpid()));
  std::filesystem::create_directories(root);
  const std::filesystem::path link = root / "Emu";
  std::filesystem::create_symlink(std::filesystem::absolute(o.program), link);
  const std::string output = (root / "output.txt").string();
  // Its serial ports are devices that do not exist: the machine's own line
  // is no test's to write on.
  {
    std::ofstream ini(root / "Emu.ini");
    ini << "[SERIAL PORTS]\n";
    for (int port = 0; port < 4; ++port) {
      ini << "Port" << port << "=" << (root / "no-serial-device-").string() << port << "\n";
    }
  }

  std::atomic<bool> stopHogs{false};
  std::vector<std::thread> hogs;
  for (int i = 0; i < o.hogs; ++i) {
    hogs.emplace_back([&stopHogs] {
      volatile uint64_t spin = 0;
      while (!stopHogs.load(std::memory_order_relaxed)) spin = spin + 1;
    });
  }

  std::mt19937 rng(o.seed);
  std::uniform_int_distribution<int> delayMs(0, o.maxDelayMs);
  int passed = 0, failed = 0, hung = 0;
  std::vector<uint64_t> exitUs;
  std::vector<uint64_t> handlerUs;
  for (int cycle = 0; cycle < o.cycles; ++cycle) {
    const int delay = delayMs(rng);
    const int signal = cycle % 2 == 0 ? SIGINT : SIGTERM;
    const pid_t pid =
        Launch(link.string(), {}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, output);
    if (pid <= 0) {
      std::fprintf(stderr, "cycle %d: the program cannot be started\n", cycle);
      ++failed;
      continue;
    }
    const uint64_t started = NowUs();
    if (WaitForHandler(pid, signal, 10000000u)) handlerUs.push_back(NowUs() - started);
    SleepUs(static_cast<uint64_t>(delay) * 1000u);
    kill(pid, signal);
    const uint64_t sent = NowUs();
    const int status = WaitForExit(pid, static_cast<uint64_t>(o.exitLimitS) * 1000000u);
    if (status == -1) {
      ++hung;
      ++failed;
      std::fprintf(stderr, "cycle %d: %s after %d ms: no exit within %d s\n", cycle,
                   strsignal(signal), delay, o.exitLimitS);
      DescribeThreads(pid);
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      std::fprintf(stderr, "%s\n", ReadFile(output).c_str());
      continue;
    }
    exitUs.push_back(NowUs() - sent);
    const std::string text = ReadFile(output);
    const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                       text.find("Sanitizer") == std::string::npos &&
                       text.find("runtime error") == std::string::npos;
    if (clean) {
      ++passed;
      continue;
    }
    ++failed;
    if (WIFEXITED(status)) {
      std::fprintf(stderr, "cycle %d: %s after %d ms: exit code %d\n%s\n", cycle, strsignal(signal),
                   delay, WEXITSTATUS(status), text.c_str());
    } else {
      std::fprintf(stderr, "cycle %d: %s after %d ms: ended by %s\n%s\n", cycle, strsignal(signal),
                   delay, strsignal(WTERMSIG(status)), text.c_str());
    }
  }
  stopHogs = true;
  for (std::thread& t : hogs) t.join();
  std::filesystem::remove_all(root);

  const auto report = [](const char* what, std::vector<uint64_t>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    std::printf("%s: median %.1f ms, max %.1f ms\n", what,
                static_cast<double>(us[us.size() / 2]) / 1000.0,
                static_cast<double>(us.back()) / 1000.0);
  };
  report("signal handler in place after the start", handlerUs);
  report("exit after the signal", exitUs);
  std::printf("seed %u, %d hogs, %d hung\n", o.seed, o.hogs, hung);
  std::printf("stress: %d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
