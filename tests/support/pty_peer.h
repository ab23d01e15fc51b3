#pragma once
// The far end of a serial cable for tests: a pseudo-terminal pair. The code
// under test opens the terminal side by its path; the test talks through the
// controlling side.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class tPtyPeer {
 public:
  tPtyPeer();
  ~tPtyPeer();
  tPtyPeer(const tPtyPeer&) = delete;
  tPtyPeer& operator=(const tPtyPeer&) = delete;

  bool Ok() const { return master_ >= 0; }
  // The terminal side's device path.
  const std::string& Path() const { return path_; }
  // The controlling side's descriptor (non-blocking).
  int Master() const { return master_; }

  // Reads until n bytes have arrived or timeoutMs has passed; returns what came.
  std::vector<uint8_t> Read(size_t n, int timeoutMs);
  // Reads whatever arrives within ms.
  std::vector<uint8_t> ReadFor(int ms);
  // Writes all bytes, waiting while the line is full; false on an error.
  bool WriteAll(const void* data, size_t n);
  // The cable is pulled: the terminal side sees a hang-up.
  void CloseMaster();
  // Keeps a descriptor of the terminal side open (or drops it), so that the
  // pair stays up while the code under test closes and reopens its side.
  void HoldTerminal(bool hold);

 private:
  int master_ = -1;
  int terminal_ = -1;
  std::string path_;
};

std::vector<uint8_t> Bytes(const std::string& s);
