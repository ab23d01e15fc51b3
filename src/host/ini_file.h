#pragma once
// A settings file of sections and "key=value" lines, as the emulator keeps its
// window position in. Section and key names are matched without regard to
// letter case; lines that are not understood, comments and other sections are
// kept as they are when the file is written back.

#include <string>
#include <vector>

#include "host/layer.h"

namespace host {

class tIniFile {
 public:
  // Reads `path`; a missing or unreadable file gives an empty set of lines.
  bool Load(const std::string& path);
  // Writes the lines to `path` through a temporary file beside it, so that a
  // failed write leaves the old file whole.
  bool Save(const std::string& path) const;

  bool Get(const char* section, const char* key, std::string& value) const;
  void Set(const char* section, const char* key, const std::string& value);

  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  // Index of the header line of `section`, or -1.
  int FindSection(const char* section) const;
  // End (exclusive) of the section that starts at header line `header`.
  int SectionEnd(int header) const;
  // Index of the line holding `key` inside the section, or -1.
  int FindKey(int header, const char* key) const;

  std::vector<std::string> lines_;
};

// Reads "X" and "Y" of section "WINDOW POSITION". False when a value is
// missing or is not a whole number that fits 32 bits.
bool ReadWindowPosition(const std::string& path, int& x, int& y);
bool WriteWindowPosition(const std::string& path, int x, int y);

}  // namespace host
