/*
 * Runs a Python process as the far end of the serial lines and talks to it over two pipes, with
 * one line of text per command and one per reply. The constructor starts the process and reads its
 * first line, "ports" and the paths, which decides whether Ok() holds. Write and Read go through
 * Command, which takes the next full line as the reply, so calls must follow one another. Bytes
 * travel as hex text. The destructor asks the process to quit and reaps it.
 */
#include "serial_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

extern char** environ;

namespace positioning::testing {

namespace {

int64_t NowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Time the peer itself may take beyond a read's own time-out.
constexpr int kPeerSlackMs = 10000;

}  // namespace

std::string Hex(const tBytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += kDigits[b >> 4];
    s += kDigits[b & 15];
  }
  return s;
}

tBytes FromHex(const std::string& hex) {
  tBytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

tSerialPeer::tSerialPeer(int lines) {
  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the copies, so the child keeps its ends as stdin and stdout and
  // no other pipe end.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const std::string script = std::string(UNIT_SOURCE_DIR) + "/tests/positioning/serial_peer.py";
  const std::string count = std::to_string(lines);
  char* argv[] = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                  const_cast<char*>(count.c_str()), nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the child's ends closed here, a peer that exits shows up as end of file in Command.
  close(in[0]);
  close(out[1]);
  toPeer_ = in[1];
  fromPeer_ = out[0];
  if (spawned != 0) return;
  pid_ = pid;
  // An empty command sends nothing and waits for the line the peer prints by itself.
  std::istringstream header(Command("", kPeerSlackMs));
  std::string word;
  header >> word;
  if (word != "ports") return;
  std::string path;
  while (header >> path) paths_.push_back(path);
  if (static_cast<int>(paths_.size()) != lines) paths_.clear();
}

tSerialPeer::~tSerialPeer() {
  if (toPeer_ >= 0) {
    const char quit[] = "q\n";
    ssize_t ignored = write(toPeer_, quit, sizeof quit - 1);
    (void)ignored;
    close(toPeer_);
  }
  if (fromPeer_ >= 0) close(fromPeer_);
  if (pid_ > 0) {
    int status = 0;
    // The peer ends on its closed input; a stuck one is stopped.
    for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(10000);
    // If the loop already reaped the child, waitpid gives -1 here and nothing is killed; after 200
    // waits of 10 ms a stuck one still gives 0.
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
}

std::string tSerialPeer::Command(const std::string& command, int timeoutMs) {
  if (!command.empty()) {
    const std::string line = command + "\n";
    size_t done = 0;
    while (done < line.size()) {
      ssize_t n = write(toPeer_, line.data() + done, line.size() - done);
      if (n <= 0) return std::string();
      done += static_cast<size_t>(n);
    }
  }
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    // One read may bring part of a line or several; the rest stays in pending_ for the next turn
    // or call.
    const size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      std::string reply = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return reply;
    }
    const int64_t left = deadline - NowMs();
    if (left <= 0) return std::string();
    pollfd p{fromPeer_, POLLIN, 0};
    // A time-out or an interrupted poll goes round again, where the deadline decides.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[8192];
    ssize_t n = read(fromPeer_, buffer, sizeof buffer);
    if (n <= 0) return std::string();
    pending_.append(buffer, static_cast<size_t>(n));
  }
}

bool tSerialPeer::Write(int line, const tBytes& bytes) {
  return Command("w " + std::to_string(line) + " " + Hex(bytes), kPeerSlackMs) == "ok";
}

tBytes tSerialPeer::Read(int line, size_t count, int timeoutMs) {
  // Command waits longer than the peer, so the peer's own time-out can answer first: 3000 ms gives
  // 13000.
  const std::string reply = Command(
      "r " + std::to_string(line) + " " + std::to_string(count) + " " + std::to_string(timeoutMs),
      timeoutMs + kPeerSlackMs);
  return reply == "-" ? tBytes() : FromHex(reply);
}

}  // namespace positioning::testing
