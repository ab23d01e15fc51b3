#pragma once
// A window backend without a display: events come from a queue that the
// caller fills, and the presented face, the outline and the window's place
// are kept in memory to be looked at. The window system it plays moves and
// resizes at once and reports it with the usual events.

#include <atomic>
#include <deque>
#include <string>
#include <vector>

#include "host/layer.h"
#include "host/window_backend.h"

namespace host {

class tHeadlessBackend : public tWindowBackend {
 public:
  // Defaults: a 1280 x 1024 screen whose work area leaves 32 pixels for a
  // panel at the top; windows can take an outline; no clipboard.
  tHeadlessBackend();

  void Push(const tHostEvent& event) { events_.push_back(event); }
  void SetCanShape(bool can) { canShape_ = can; }
  void SetClipboard(tImageClipboard* clipboard) { clipboard_ = clipboard; }
  void SetScreen(const tRect& screen, const tRect& workArea) {
    screen_ = screen;
    workArea_ = workArea;
  }
  // Opening fails, as where no window can be made.
  void SetFailOpen(bool fail) { failOpen_ = fail; }

  bool IsOpen() const { return open_; }
  const tWindowSetup& Setup() const { return setup_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Framed() const { return frame_; }
  bool Shaped() const { return shaped_; }
  const std::vector<tFaceRun>& Shape() const { return shape_; }
  bool MouseCaptured() const { return captured_; }
  const tRgbImage& Shown() const { return shown_; }
  int PresentCount() const { return presents_; }
  int Wakes() const { return wakes_.load(); }

  bool Open(const tWindowSetup& setup) override;
  void Close() override { open_ = false; }
  bool NextEvent(tHostEvent& event, int timeoutMs) override;
  void Wake() override { wakes_.fetch_add(1); }
  void Present(const tRgbImage& face) override;
  bool CanShape() override { return canShape_; }
  void SetShape(const std::vector<tFaceRun>* runs) override;
  void SetFrameMode(bool frame) override { frame_ = frame; }
  void Move(int x, int y) override;
  void MoveResize(int x, int y, int width, int height) override;
  void Resize(int width, int height) override;
  void ClientSize(int& width, int& height) override {
    width = width_;
    height = height_;
  }
  tRect WorkArea() override { return workArea_; }
  tRect ScreenBounds() override { return screen_; }
  void CaptureMouse(bool on) override { captured_ = on; }
  tImageClipboard* Clipboard() override { return clipboard_; }

 private:
  std::deque<tHostEvent> events_;
  tWindowSetup setup_;
  tRect screen_{0, 0, 1280, 1024};
  tRect workArea_{0, 32, 1280, 992};
  bool failOpen_ = false;
  bool open_ = false;
  bool canShape_ = true;
  bool frame_ = false;
  bool shaped_ = false;
  bool captured_ = false;
  std::vector<tFaceRun> shape_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  tRgbImage shown_;
  int presents_ = 0;
  std::atomic<int> wakes_{0};
  tImageClipboard* clipboard_ = nullptr;
};

}  // namespace host
