/*
 * Keeps a settings file as a plain list of text lines and scans that list afresh on each lookup,
 * so no index has to be kept in step with edits. Load fills the list, Get and Set work on it in
 * memory, and Save writes all of it back. Set replaces or adds one entry, with a new header if
 * needed, and leaves the other lines alone. The window-position functions run these steps on a
 * local object.
 */
#include "host/ini_file.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace host {

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  // A blank string has no first character to keep; without this return, substr would be given npos
  // and throw.
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool IsHeader(const std::string& line, std::string* name) {
  std::string t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string::npos) return false;
  if (name) *name = Trim(t.substr(1, close - 1));
  return true;
}

bool SplitKey(const std::string& line, std::string& key, std::string& value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';' || t[0] == '#') return false;
  // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
  size_t eq = t.find('=');
  if (eq == std::string::npos) return false;
  key = Trim(t.substr(0, eq));
  value = Trim(t.substr(eq + 1));
  return true;
}

}  // namespace

bool tIniFile::Load(const std::string& path) {
  lines_.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Takes the carriage return off the lines of a CRLF file; Save then ends them with a bare
    // newline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(line);
  }
  return true;
}

bool tIniFile::Save(const std::string& path) const {
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = true;
  for (const std::string& line : lines_) {
    ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    ok = ok && std::fputc('\n', f) != EOF;
  }
  // fclose stands first so that the file is closed even after a failed write. Its result counts
  // because buffered bytes may only be written out here.
  ok = (std::fclose(f) == 0) && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

int tIniFile::FindSection(const char* section) const {
  std::string name;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (IsHeader(lines_[i], &name) && strcasecmp(name.c_str(), section) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

int tIniFile::SectionEnd(int header) const {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < lines_.size() && !IsHeader(lines_[i], nullptr)) ++i;
  return static_cast<int>(i);
}

// When a key occurs twice the first line wins, so Get reads the same line that Set replaces.
int tIniFile::FindKey(int header, const char* key) const {
  int end = SectionEnd(header);
  std::string k, v;
  for (int i = header + 1; i < end; ++i) {
    if (SplitKey(lines_[i], k, v) && strcasecmp(k.c_str(), key) == 0) return i;
  }
  return -1;
}

bool tIniFile::Get(const char* section, const char* key, std::string& value) const {
  int header = FindSection(section);
  if (header < 0) return false;
  int line = FindKey(header, key);
  if (line < 0) return false;
  std::string k;
  return SplitKey(lines_[line], k, value);
}

void tIniFile::Set(const char* section, const char* key, const std::string& value) {
  std::string entry = std::string(key) + "=" + value;
  int header = FindSection(section);
  if (header < 0) {
    if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.push_back(std::string());
    std::string header_line(1, '[');
    header_line.append(section).push_back(']');
    lines_.push_back(std::move(header_line));
    lines_.push_back(entry);
    return;
  }
  int line = FindKey(header, key);
  if (line >= 0) {
    lines_[line] = entry;
    return;
  }
  // After the section's last non-empty line, so blank separators stay last.
  int end = SectionEnd(header);
  while (end > header + 1 && Trim(lines_[end - 1]).empty()) --end;
  // With "[A]", "X=1", "" and "[B]", the end of section A moves back from 3 to 2, and the entry
  // goes in before the blank line.
  lines_.insert(lines_.begin() + end, entry);
}

namespace {

bool ParseInt32(const std::string& text, int& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != 0) return false;
  // The 64-bit result lets 2147483648 be refused here instead of being changed by the cast.
  if (v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

const char kPositionSection[] = "WINDOW POSITION";

}  // namespace

bool ReadWindowPosition(const std::string& path, int& x, int& y) {
  tIniFile ini;
  if (!ini.Load(path)) return false;
  std::string xs, ys;
  int xv = 0, yv = 0;
  if (!ini.Get(kPositionSection, "X", xs) || !ini.Get(kPositionSection, "Y", ys)) return false;
  if (!ParseInt32(xs, xv) || !ParseInt32(ys, yv)) return false;
  // Both numbers have been parsed by now, so a failure leaves the caller's x and y as they were.
  x = xv;
  y = yv;
  return true;
}

bool WriteWindowPosition(const std::string& path, int x, int y) {
  tIniFile ini;
  ini.Load(path);
  ini.Set(kPositionSection, "X", std::to_string(x));
  ini.Set(kPositionSection, "Y", std::to_string(y));
  return ini.Save(path);
}

}  // namespace host
