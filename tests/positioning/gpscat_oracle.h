#pragma once
// gpsd's packet lexer (gpscat -t) as the oracle of the receiver frames the
// unit writes.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "serial_peer.h"

namespace positioning::testing {

inline std::string RunTool(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

inline bool HaveGpscat() {
  return std::system("command -v gpscat >/dev/null 2>&1") == 0;
}

// gpscat -t: one line per packet, "<type> (<length>@<offset>): <bytes>"; the
// bytes are shown as text and may hold line ends, so only lines that start
// that way are packets. The offset is the lexer's count, which runs ahead
// after bytes it dropped: it is kept only where the test compares it.
inline std::vector<std::string> GpscatPackets(const tBytes& stream, bool withOffsets) {
  char path[] = "/tmp/receiver_frames_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(stream.data()),
             static_cast<std::streamsize>(stream.size()));
  std::istringstream lines(RunTool(std::string("gpscat -t ") + path + " 2>/dev/null"));
  std::remove(path);
  const std::regex packet(R"(^(\d+) \((\d+)@(\d+)\): )");
  std::vector<std::string> packets;
  std::string line;
  std::smatch m;
  while (std::getline(lines, line)) {
    if (!std::regex_search(line, m, packet)) continue;
    packets.push_back(m[1].str() + " (" + m[2].str() + (withOffsets ? "@" + m[3].str() : "") + ")");
  }
  return packets;
}

}  // namespace positioning::testing
