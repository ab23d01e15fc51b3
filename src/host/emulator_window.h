#pragma once
// The emulator window: the unit's face with its screen and twelve keys. It
// turns panel clicks and PC keys into unit key presses, keeps the window's
// outline and frame mode, shows the screen image, takes screen copies and
// remembers its position in the settings file. It runs on the window thread
// only, over a window backend.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "host/face_art.h"
#include "host/key_tables.h"
#include "host/layer.h"
#include "host/screen_image.h"
#include "host/unit_link.h"
#include "host/window_backend.h"

namespace host {

// Shortest time between two pictures of the unit's screen: changes that come
// faster are shown together.
constexpr int kFrameIntervalMs = 16;
// Longest sleep of the window loop without an event: a termination signal or
// the unit's power-off is seen at most this late, and so is a paste of the
// screen copy by another program.
constexpr int kIdleWaitMs = 250;

struct tEmulatorWindowConfig {
  std::string settingsPath;    // the ".ini" file with the window position
  std::string screenCopyPath;  // where a screen copy goes when there is no clipboard
  std::string programFileName;
  int32_t family = 4;
  std::string modelName;  // printed on the face; empty for none
  int frameIntervalMs = kFrameIntervalMs;
};

class tEmulatorWindow {
 public:
  // `keys` and `unit` may be null: keys then go nowhere, and closing the
  // window ends the loop at once.
  tEmulatorWindow(tWindowBackend& backend, tScreenImage& screen, tKeySink* keys,
                  tUnitControl* unit);
  ~tEmulatorWindow();
  tEmulatorWindow(const tEmulatorWindow&) = delete;
  tEmulatorWindow& operator=(const tEmulatorWindow&) = delete;

  bool Open(const tEmulatorWindowConfig& config);
  // Handles the events that arrive within `timeoutMs` (sooner when a new
  // picture of the screen is due), repaints what changed and serves the
  // clipboard. False once the loop is to end. Between two steps a change of
  // the screen image wakes the backend's wait.
  bool Step(int timeoutMs);
  // Frees the screen image and saves the window position.
  void Finish();
  // Open, Step until the end, Finish; the process exit code.
  int Run(const tEmulatorWindowConfig& config);

  bool FrameMode() const { return frame_; }
  int SavedX() const { return savedX_; }
  int SavedY() const { return savedY_; }
  const tFaceGeometry& Geometry() const { return geometry_; }
  const tKeyButton* Keys() const { return keys_; }
  bool ShownPressed(int row) const { return state_[row].shownPressed; }
  bool HeldByKeyboard(int row) const { return state_[row].heldByKeyboard; }
  const tRgbImage& Face() const { return face_; }
  const tRgbImage& KeyBitmap(int row, bool pressed) const {
    return pressed ? state_[row].down : state_[row].up;
  }
  const std::string& Title() const { return title_; }
  // The key help drawn over the face; any key or click closes it.
  bool KeyHelpShown() const { return keyHelp_; }

 private:
  struct tKeyState {
    tRgbImage up;
    tRgbImage down;
    bool shownPressed = false;
    bool heldByKeyboard = false;
  };

  void Handle(const tHostEvent& event);
  void OnKeyDown(const tHostEvent& event);
  void OnKeyUp(const tHostEvent& event);
  void OnMouseDown(const tHostEvent& event);
  void OnMouseMove(const tHostEvent& event);
  void OnMouseUp(const tHostEvent& event);
  void OnResized(int width, int height);
  void ToggleMode();
  void ScreenCopy();
  void PowerOff();
  void DeliverCopy();
  void Repaint();
  void DrawKeyHelp(tRgbImage& image) const;
  // Whether the screen image changed since it was last painted, and how long
  // until it may be painted again.
  bool ScreenChanged() const { return screen_.Generation() != paintedGeneration_; }
  int MsUntilFrame() const;
  static void OnScreenChanged(void* self);
  // Face pixel under a client pixel.
  void ClientToFace(int x, int y, int& fx, int& fy);
  // Row of the current set (or kKeyButtonCount for the product button) under
  // a face pixel; -1 for none.
  int ButtonAt(int fx, int fy) const;
  const tKeyButton& Button(int row) const;
  void SendPress(const tKeyButton& key, bool fromMouse);
  void SendRelease(const tKeyButton& key, bool fromMouse);

  tWindowBackend& backend_;
  tScreenImage& screen_;
  tKeySink* keySink_;
  tUnitControl* unit_;
  tEmulatorWindowConfig config_;
  tFaceGeometry geometry_{};
  const tKeyButton* keys_ = nullptr;
  tKeyState state_[kKeyButtonCount];
  tRgbImage face_;
  tRgbImage composed_;
  std::vector<tFaceRun> region_;
  std::string title_;
  bool open_ = false;
  bool frame_ = false;
  bool canShape_ = false;
  bool closing_ = false;
  int savedX_ = 0;
  int savedY_ = 0;
  int clientW_ = 0;
  int clientH_ = 0;
  // Mouse: the button that holds the capture (kKeyButtonCount: the product
  // button), or a window drag: the client pixel that was grabbed and where
  // the window was last put.
  int captured_ = -1;
  bool productPressed_ = false;
  bool dragging_ = false;
  int grabX_ = 0, grabY_ = 0, dragWindowX_ = 0, dragWindowY_ = 0;
  bool keyHelp_ = false;
  bool needsPaint_ = true;
  uint32_t paintedGeneration_ = 0;
  uint32_t lastFrameTick_ = 0;
  // Set by the window thread once it has looked at the screen image; the
  // first change after that wakes it (once).
  std::atomic<bool> wakeArmed_{false};
};

// Where the window goes: the saved position, or centred on the screen when
// there is none or the face would lie wholly outside the work area.
void PlaceWindow(bool haveSaved, int savedX, int savedY, int faceWidth, int faceHeight,
                 const tRect& workArea, const tRect& screen, int& x, int& y);

// The window title for a program file name and mode.
std::string WindowTitle(const std::string& programFileName, bool frame);

// The key help text in lines of at most `width` characters of a fixed-width
// font: a line with tabs is a row of two columns, the second column starting
// at the same character in every row; other lines are wrapped at blanks.
std::vector<std::string> LayOutKeyHelp(const char* text, int width);

}  // namespace host
