/*
 * Builds the paths of the unit's files from the program path and keeps them in static buffers.
 * SetUnitFileNames fills the buffers after UnitFileNamesFor has checked the lengths, and the
 * getters hand out pointers to them. Nothing locks the buffers, so they have to be filled before
 * other threads read them.
 */
#include "host/unit_files.h"

#include <cstring>

#include "host/program_files.h"

namespace host {

namespace {

// Plain buffers: usable from any thread and from the first instruction on.
char gMemoryFile[kUnitFileNameBytes];
char gSettingsFile[kUnitFileNameBytes];
char gFlashFile[kUnitFileNameBytes];

bool Keep(const std::string& name, char (&buffer)[kUnitFileNameBytes]) {
  // 4095 characters is the most that fits, as the zero takes the last byte.
  if (name.size() >= kUnitFileNameBytes) return false;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  return true;
}

}  // namespace

bool UnitFileNamesFor(const std::string& programPath, tUnitFileNames& names) {
  if (programPath.empty() || programPath.back() == '/') return false;
  names.memory = UnitFileName(programPath, ".dat");
  names.settings = UnitFileName(programPath, ".ini");
  names.flash = UnitFileName(programPath, ".fl0");
  return names.memory.size() < kUnitFileNameBytes && names.settings.size() < kUnitFileNameBytes &&
         names.flash.size() < kUnitFileNameBytes;
}

bool SetUnitFileNames(const std::string& programPath) {
  tUnitFileNames names;
  // The three lengths are checked before the first copy, so a refusal leaves the buffers as they
  // were.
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

}  // namespace host
