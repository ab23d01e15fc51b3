#pragma once
// The window on the desktop, through SDL2. Where SDL runs on X11 the window
// takes the outline of the face through the X shape extension and the screen
// copy goes to the X11 clipboard; elsewhere the window keeps a plain frame and
// screen copies go to a file. Only the window thread calls it.

#include <memory>

#include "host/layer.h"
#include "host/window_backend.h"

namespace host {

class tSdlBackend : public tWindowBackend {
 public:
  tSdlBackend();
  ~tSdlBackend() override;

  bool Open(const tWindowSetup& setup) override;
  void Close() override;
  bool NextEvent(tHostEvent& event, int timeoutMs) override;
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
  void GlobalMouse(int& x, int& y) override;
  void CaptureMouse(bool on) override;
  void ShowKeyHelp(const char* title, const char* text) override;
  tImageClipboard* Clipboard() override;

 private:
  struct tState;
  std::unique_ptr<tState> s_;
};

// The PC key code (tPcKey) of an SDL key code; 0 for keys the unit has no use for.
int32_t PcKeyFromSdl(int32_t sdlKey);

}  // namespace host
