// Fuzz target: the command line the program is started with: its test
// switches, and the program's own name, which picks the emulated model and
// names the unit's files beside it.
//
// Input: the arguments, NUL-separated, the program path first.
//
// Checked: the test mode is the one of the last switch of "TEST", "LCDTEST",
// "TUNINGTEST" that the arguments hold, and alarms go off with any of them;
// the unit's files sit in the program's folder, named after it with only the
// extension of its file name replaced; the model chosen is one of the table.
#include <string>
#include <string_view>
#include <vector>

#include "app/test_switches.h"
#include "fuzz_support.h"
#include "host/model_table.h"
#include "host/program_files.h"
#include "host/unit_files.h"

namespace {

constexpr size_t kMaxInput = 4096;
constexpr size_t kMostArguments = 32;

// The unit's file for the program: the folder and the name as they are, but
// for the extension of the name.
void CheckBeside(const std::string& program, const std::string& file, std::string_view extension) {
  FUZZ_CHECK(file.size() > extension.size() && file.compare(file.size() - extension.size(), extension.size(),
                                                              extension) == 0);
  const std::string_view stem = std::string_view(file).substr(0, file.size() - extension.size());
  FUZZ_CHECK(program.compare(0, stem.size(), stem) == 0);
  // What follows the stem in the program path is its extension: a dot and
  // no further folder.
  const std::string_view rest = std::string_view(program).substr(stem.size());
  FUZZ_CHECK(rest.empty() || (rest[0] == '.' && rest.find('/') == std::string_view::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t nul; parts.size() < kMostArguments && (nul = input.find('\0', start)) != std::string::npos;
       start = nul + 1) {
    parts.push_back(input.substr(start, nul - start));
  }
  if (parts.size() < kMostArguments) parts.push_back(input.substr(start));
  std::vector<char*> argv;
  for (std::string& part : parts) argv.push_back(part.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(parts.size());

  // The switches.
  const std::string arguments = app::CommandLineArguments(argc, argv.data());
  app::tTestSwitchState state;
  app::ApplyTestSwitches(arguments, state);
  const int32_t expected = arguments.find("TUNINGTEST") != std::string::npos ? app::kTestModeTuning
                           : arguments.find("LCDTEST") != std::string::npos  ? app::kTestModeLcd
                           : arguments.find("TEST") != std::string::npos     ? app::kTestModeTest
                                                                              : app::kTestModeNormal;
  FUZZ_CHECK(state.TestMode() == expected);
  FUZZ_CHECK(state.AlarmsOff() == (expected != app::kTestModeNormal));

  // The program's own path and name: as found, and as given.
  for (const std::string& program : {host::ResolveProgramPath(argv[0]), "/units/" + parts[0]}) {
    host::tUnitFileNames names;
    if (host::UnitFileNamesFor(program, names)) {
      CheckBeside(program, names.memory, ".dat");
      CheckBeside(program, names.settings, ".ini");
      CheckBeside(program, names.flash, ".fl0");
    }
    host::SetProgramFileName(host::FileNameWithoutExtension(program).c_str());
    (void)host::SelectModel();
    if (const host::tModelRecord* model = host::SelectedModel()) {
      FUZZ_CHECK(model >= host::kModelTable && model < host::kModelTable + host::ModelCount());
    }
  }
  host::SetProgramFileName("");
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  auto seed = [&](const char* name, std::string_view text) {
    seeds.emplace_back(name, fuzz::tBytes(text.begin(), text.end()));
  };
  using namespace std::string_view_literals;
  seed("plain", "/opt/units/Trail230"sv);
  seed("lcd_test", "./Coast350\0LCDTEST"sv);
  seed("every_switch", "Aero640Stretch.exe\0TEST\0TUNINGTEST\0LCDTEST"sv);
  seed("switch_inside_a_word", "/a.b/unit\0xTESTy"sv);
  seed("dotted_folder", "/home/me/my.units/Trail200"sv);
  seed("no_name", "/home/me/"sv);
}
