#include "host/unit_files.h"

#include <cstring>
#include <filesystem>

namespace {

// Plain buffers: usable from any thread and from the first instruction on.
char gMemoryFile[kUnitFileNameBytes];
char gSettingsFile[kUnitFileNameBytes];
char gFlashFile[kUnitFileNameBytes];

bool Keep(const std::string& name, char (&buffer)[kUnitFileNameBytes]) {
  if (name.size() >= kUnitFileNameBytes) return false;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

bool UnitFileNamesFor(const std::string& programPath, tUnitFileNames& names) {
  const std::filesystem::path program(programPath);
  if (programPath.empty() || !program.has_filename()) return false;
  names.memory = std::filesystem::path(program).replace_extension(".dat").string();
  names.settings = std::filesystem::path(program).replace_extension(".ini").string();
  names.flash = std::filesystem::path(program).replace_extension(".fl0").string();
  return names.memory.size() < kUnitFileNameBytes && names.settings.size() < kUnitFileNameBytes &&
         names.flash.size() < kUnitFileNameBytes;
}

bool SetUnitFileNames(const std::string& programPath) {
  tUnitFileNames names;
  if (!UnitFileNamesFor(programPath, names)) return false;
  return Keep(names.memory, gMemoryFile) && Keep(names.settings, gSettingsFile) &&
         Keep(names.flash, gFlashFile);
}

const char* UnitMemoryFileName() {
  return gMemoryFile;
}
const char* EmulatorSettingsFileName() {
  return gSettingsFile;
}
const char* FlashImageFileName() {
  return gFlashFile;
}
