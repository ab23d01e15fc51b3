/*
 * Checks how the names of a unit's memory, settings and flash files are derived from the path of
 * the program file. The first two tests call the pure UnitFileNamesFor, whose false return means
 * no names could be made. The last one sets the names through SetUnitFileNames, then reads them
 * back through the three getters, which therefore have to be called after it.
 */
#include "host/unit_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/program_path.h"

using namespace host;

namespace {

TEST(UnitFiles, OnlyTheProgramFilesOwnExtensionIsReplaced) {
  struct tCase {
    const char* program;
    const char* stem;  // what the three extensions are appended to
  };
  // Only the last dot of the file name counts, and not when it comes first: a.b/unitemu and .emu
  // stay whole, while 76.v2.exe loses just .exe.
  const tCase cases[] = {
      {"/opt/units/Emu.exe", "/opt/units/Emu"},
      {"/opt/a.b/Emu.exe", "/opt/a.b/Emu"},
      {"/opt/a.b/unitemu", "/opt/a.b/unitemu"},
      {"/home/x/.units.d/GPSMAP 76.v2.exe", "/home/x/.units.d/GPSMAP 76.v2"},
      {"/opt/units/.emu", "/opt/units/.emu"},
      {"unitemu", "unitemu"},
  };
  for (const tCase& c : cases) {
    tUnitFileNames names;
    ASSERT_TRUE(UnitFileNamesFor(c.program, names)) << c.program;
    const std::string stem = c.stem;
    EXPECT_EQ(names.memory, stem + ".dat");
    EXPECT_EQ(names.settings, stem + ".ini");
    EXPECT_EQ(names.flash, stem + ".fl0");
  }
}

TEST(UnitFiles, NoNamesWithoutAProgramFileOrWhenTheyDoNotFit) {
  tUnitFileNames names;
  EXPECT_FALSE(UnitFileNamesFor("", names));
  EXPECT_FALSE(UnitFileNamesFor("/opt/units/", names));
  // The slash, the x's and ".dat" come to kUnitFileNameBytes - 1 characters, which leaves one byte
  // for a terminating zero; one more character uses it up.
  const std::string longest = "/" + std::string(kUnitFileNameBytes - 6, 'x');  // + ".dat" fits
  EXPECT_TRUE(UnitFileNamesFor(longest, names));
  EXPECT_FALSE(UnitFileNamesFor(longest + "y", names));
}

TEST(UnitFiles, TheNamesLieBesideTheRunningProgram) {
  const std::filesystem::path program = platform::ExecutablePath();
  ASSERT_FALSE(program.empty());
  ASSERT_TRUE(SetUnitFileNames(program.string()));
  for (const char* name :
       {UnitMemoryFileName(), EmulatorSettingsFileName(), FlashImageFileName()}) {
    const std::filesystem::path file(name);
    EXPECT_EQ(file.parent_path(), program.parent_path()) << name;
    EXPECT_EQ(file.stem(), program.stem()) << name;
  }
  EXPECT_EQ(std::filesystem::path(UnitMemoryFileName()).extension(), ".dat");
  EXPECT_EQ(std::filesystem::path(EmulatorSettingsFileName()).extension(), ".ini");
  EXPECT_EQ(std::filesystem::path(FlashImageFileName()).extension(), ".fl0");
}

}  // namespace
