/*
 * Finds the path the program was started by and derives the names of its companion files from it.
 * ResolveProgramPath repeats the shell's search for argv[0] and falls back to the platform's
 * answer; the other two functions only cut and join strings and never touch the disk.
 */
#include "host/program_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/program_path.h"

namespace host {

namespace {

bool IsFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file passes while the caller keeps the
  // link's own path.
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string();
}

// Position where the extension of the last path component starts, or npos.
size_t ExtensionStart(const std::string& path) {
  // The dot must lie beyond the last slash: in "/opt/a.b/prog" the dot is at 6 and the name starts
  // at 9, so there is no extension.
  size_t slash = path.rfind('/');
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // A leading dot names a hidden file; it is not an extension.
  if (dot == std::string::npos || dot <= nameStart) return std::string::npos;
  return dot;
}

}  // namespace

std::string ResolveProgramPath(const char* argv0) {
  if (argv0 != nullptr && argv0[0] != 0) {
    std::string name(argv0);
    if (name.find('/') != std::string::npos) {
      std::string path = name[0] == '/' ? name : CurrentDirectory() + "/" + name;
      if (IsFile(path)) return path;
    } else if (const char* pathList = std::getenv("PATH")) {
      const char* p = pathList;
      while (true) {
        const char* end = std::strchr(p, ':');
        std::string dir = end ? std::string(p, end) : std::string(p);
        // An empty PATH entry, as in "/bin::/usr/bin", stands for the current directory.
        if (dir.empty()) dir = CurrentDirectory();
        std::string candidate = dir + "/" + name;
        if (IsFile(candidate) && access(candidate.c_str(), X_OK) == 0) return candidate;
        if (!end) break;
        p = end + 1;
      }
    }
  }
  return platform::ExecutablePath();
}

std::string UnitFileName(const std::string& programPath, const char* extension) {
  size_t dot = ExtensionStart(programPath);
  std::string base = dot == std::string::npos ? programPath : programPath.substr(0, dot);
  return base + extension;
}

std::string FileNameWithoutExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  // Only the last extension goes: "/a/unit.v2.ini" gives "unit.v2".
  size_t dot = ExtensionStart(path);
  size_t end = dot == std::string::npos ? path.size() : dot;
  return path.substr(start, end - start);
}

}  // namespace host
