#pragma once
// Where the program lives and the names of its own files beside it.
//
// The program path is the path the program was started as (argv[0]), not the
// target of a symbolic link, so that a link named after a model selects that
// model and keeps its own settings beside the link. Only when argv[0] names no
// file (a bare name found through PATH that cannot be found again) the
// executable's real path from /proc/self/exe is used.

#include <string>

#include "host/layer.h"

namespace host {

std::string ResolveProgramPath(const char* argv0);

// The program path with the extension of its file-name part replaced by
// `extension` (".ini", ".dat", ...). Dots in folder names are left alone.
std::string UnitFileName(const std::string& programPath, const char* extension);

// The file-name part of `path` without folder and extension.
std::string FileNameWithoutExtension(const std::string& path);

}  // namespace host
