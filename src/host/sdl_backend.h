#pragma once
// The window on the desktop, through SDL2. Where SDL runs on X11 the window
// takes the outline of the face through the X shape extension and the screen
// copy goes to the X11 clipboard; elsewhere the window keeps a plain frame and
// screen copies go to a file. The face is plain pixels: it goes to the window
// through the window's own surface, with no GPU or OpenGL renderer. Only the
// window thread calls it, but for Wake.

#include <memory>
#include <string>
#include <vector>

#include "host/layer.h"
#include "host/window_backend.h"

namespace host {

// SDL's video drivers that show a window to a person.
std::vector<std::string> DisplayVideoDrivers();

// The video drivers to try, in order: the one SDL_VIDEODRIVER names (empty
// or null: none named) when it is accepted, else each accepted driver whose
// display is named in the environment (x11: DISPLAY, wayland:
// WAYLAND_DISPLAY; others need none). Empty when none is left; `why` then
// says why.
std::vector<std::string> VideoDriverCandidates(const char* requested, const char* display,
                                               const char* waylandDisplay,
                                               const std::vector<std::string>& accepted,
                                               std::string& why);

class tSdlBackend : public tWindowBackend {
 public:
  // Accepts the drivers that show a window (DisplayVideoDrivers): anything
  // else (an off-screen or dummy driver) counts as no window at all.
  tSdlBackend();
  explicit tSdlBackend(std::vector<std::string> acceptedDrivers);
  ~tSdlBackend() override;

  bool Open(const tWindowSetup& setup) override;
  void Close() override;
  bool NextEvent(tHostEvent& event, int timeoutMs) override;
  void Wake() override;
  void Present(const tRgbImage& face) override;
  bool CanShape() override;
  void SetShape(const std::vector<tFaceRun>* runs) override;
  void SetFrameMode(bool frame) override;
  void Move(int x, int y) override;
  void MoveResize(int x, int y, int width, int height) override;
  void Resize(int width, int height) override;
  void ClientSize(int& width, int& height) override;
  tRect WorkArea() override;
  tRect ScreenBounds() override;
  void CaptureMouse(bool on) override;
  tImageClipboard* Clipboard() override;

  // The video driver in use ("x11", ...), empty before video started or when
  // it could not; then NoWindowReason says why.
  const std::string& VideoDriver() const;
  const std::string& NoWindowReason() const;

 private:
  struct tState;
  bool StartVideo();
  std::unique_ptr<tState> s_;
};

// The PC key code (tPcKey) of an SDL key code; 0 for keys the unit has no use for.
int32_t PcKeyFromSdl(int32_t sdlKey);

}  // namespace host
