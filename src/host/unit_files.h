#pragma once
// The three files of the emulated unit, beside the program file and named
// after it: the unit's non-volatile memory (".dat"), the emulator settings
// (".ini") and the flash image (".fl0"). Only the program file's own
// extension is replaced (host/program_files.h), so a dotted folder or a
// program file without an extension keeps them where they belong.

#include <cstddef>
#include <string>

#include "host/layer.h"

namespace host {

// Longest path kept, with its terminating zero.
inline constexpr size_t kUnitFileNameBytes = 4096;

struct tUnitFileNames {
  std::string memory;    // ".dat"
  std::string settings;  // ".ini"
  std::string flash;     // ".fl0"
};

// The names for a program at programPath (absolute; see ResolveProgramPath).
// False for an empty path or one that ends in a folder, or when a name would
// not fit in kUnitFileNameBytes.
bool UnitFileNamesFor(const std::string& programPath, tUnitFileNames& names);

// Keeps the names for the program's life (host start-up, once); false as
// UnitFileNamesFor, and the names stay empty.
bool SetUnitFileNames(const std::string& programPath);

// Zero-terminated; empty until SetUnitFileNames.
const char* UnitMemoryFileName();
const char* EmulatorSettingsFileName();
const char* FlashImageFileName();

}  // namespace host
