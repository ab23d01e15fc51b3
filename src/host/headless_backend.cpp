/*
 * Stands in for a real window by keeping position, size, shape and last picture in memory. Moves
 * and resizes take effect at once and also queue an event, which NextEvent hands out in order.
 */
#include "host/headless_backend.h"

namespace host {

tHeadlessBackend::tHeadlessBackend() = default;

bool tHeadlessBackend::Open(const tWindowSetup& setup) {
  // A refused open leaves the earlier state untouched.
  if (failOpen_) return false;
  setup_ = setup;
  open_ = true;
  frame_ = setup.frame;
  x_ = setup.x;
  y_ = setup.y;
  width_ = setup.width;
  height_ = setup.height;
  return true;
}

bool tHeadlessBackend::NextEvent(tHostEvent& event, int timeoutMs) {
  (void)timeoutMs;
  // Returns at once when the queue is empty, whatever the timeout.
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

void tHeadlessBackend::Present(const tRgbImage& face) {
  shown_ = face;
  ++presents_;
}

void tHeadlessBackend::SetShape(const std::vector<tFaceRun>* runs) {
  shaped_ = runs != nullptr;
  shape_ = runs ? *runs : std::vector<tFaceRun>();
}

void tHeadlessBackend::Move(int x, int y) {
  x_ = x;
  y_ = y;
  tHostEvent moved;
  moved.kind = tHostEventKind::kMoved;
  moved.x = x;
  moved.y = y;
  events_.push_back(moved);
}

void tHeadlessBackend::Resize(int width, int height) {
  width_ = width;
  height_ = height;
  tHostEvent resized;
  resized.kind = tHostEventKind::kResized;
  // A resize event carries the width in `x` and the height in `y`.
  resized.x = width;
  resized.y = height;
  events_.push_back(resized);
}

void tHeadlessBackend::MoveResize(int x, int y, int width, int height) {
  // The resize event is queued ahead of the move event.
  Resize(width, height);
  Move(x, y);
}

}  // namespace host
