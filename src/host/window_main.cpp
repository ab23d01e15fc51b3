/*
 * Fills the window's configuration from the program path and the selected model, then runs the
 * window over the SDL backend.
 */
#include "host/window_main.h"

#include "host/emulator_window.h"
#include "host/model_table.h"
#include "host/program_files.h"
#include "host/sdl_backend.h"

namespace host {

int RunEmulatorWindow(const std::string& programPath, tKeySink* keys, tUnitControl* unit) {
  tEmulatorWindowConfig config;
  config.settingsPath = UnitFileName(programPath, ".ini");
  config.screenCopyPath = UnitFileName(programPath, "-screen.bmp");
  config.programFileName = GetProgramFileName();
  config.family = SelectModel();
  if (const tModelRecord* model = SelectedModel()) config.modelName = model->Name;
  // Declared before the window that uses it, so it is destroyed after the window.
  tSdlBackend backend;
  tEmulatorWindow window(backend, TheScreenImage(), keys, unit);
  return window.Run(config);
}

}  // namespace host
