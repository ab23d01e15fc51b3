#pragma once
// The far ends of the unit's serial lines, played by a Python process of
// their own (serial_peer.py) over pseudo-terminal pairs: it writes the
// chunks a test gives it and reads back exactly what the unit wrote. The
// unit opens the terminal sides by their paths.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace positioning::testing {

using tBytes = std::vector<uint8_t>;

class tSerialPeer {
 public:
  explicit tSerialPeer(int lines);
  ~tSerialPeer();
  tSerialPeer(const tSerialPeer&) = delete;
  tSerialPeer& operator=(const tSerialPeer&) = delete;

  bool Ok() const { return !paths_.empty(); }
  const std::string& Path(int line) const { return paths_[line]; }

  // Writes the bytes to the line as one chunk.
  bool Write(int line, const tBytes& bytes);
  bool Write(int line, const std::string& text) { return Write(line, tBytes(text.begin(), text.end())); }
  // Reads until count bytes came or timeoutMs passed; what came.
  tBytes Read(int line, size_t count, int timeoutMs);
  // Whatever comes within ms.
  tBytes ReadFor(int line, int ms) { return Read(line, 1 << 20, ms); }

 private:
  std::string Command(const std::string& command, int timeoutMs);

  int pid_ = -1;
  int toPeer_ = -1;
  int fromPeer_ = -1;
  std::string pending_;
  std::vector<std::string> paths_;
};

std::string Hex(const tBytes& bytes);
tBytes FromHex(const std::string& hex);

}  // namespace positioning::testing
