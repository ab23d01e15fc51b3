#include "host/emulator_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/bmp_writer.h"
#include "host/ini_file.h"
#include "host/png_writer.h"
#include "kernel/debug_trace.h"
#include "kernel/interrupt.h"

namespace host {

tRect FitFace(int faceWidth, int faceHeight, int clientWidth, int clientHeight) {
  tRect r;
  if (faceWidth <= 0 || faceHeight <= 0 || clientWidth <= 0 || clientHeight <= 0) return r;
  // Compare clientW / faceW with clientH / faceH without rounding.
  if (static_cast<long>(clientWidth) * faceHeight <= static_cast<long>(clientHeight) * faceWidth) {
    r.w = clientWidth;
    r.h = static_cast<int>(static_cast<long>(clientWidth) * faceHeight / faceWidth);
  } else {
    r.h = clientHeight;
    r.w = static_cast<int>(static_cast<long>(clientHeight) * faceWidth / faceHeight);
  }
  r.x = (clientWidth - r.w) / 2;
  r.y = (clientHeight - r.h) / 2;
  return r;
}

void KeepFaceAspect(int faceWidth, int faceHeight, int oldW, int oldH, int& newW, int& newH) {
  const double ratio = static_cast<double>(faceWidth) / faceHeight;
  auto height = [&] {
    if (newH != oldH) {
      newW = static_cast<int>(newH * ratio);
      return true;
    }
    return false;
  };
  auto width = [&] {
    if (newW != oldW) {
      newH = static_cast<int>(newW / ratio);
      return true;
    }
    return false;
  };
  if (ratio < 1.0) {
    if (!height()) width();
  } else {
    if (!width()) height();
  }
}

void PlaceWindow(bool haveSaved, int savedX, int savedY, int faceWidth, int faceHeight,
                 const tRect& workArea, const tRect& screen, int& x, int& y) {
  // Computed in 64 bits: a saved position may lie anywhere in 32 bits.
  const long long sx = savedX, sy = savedY;
  bool outside = !haveSaved || sx + faceWidth < workArea.x || sx > workArea.x + workArea.w ||
                 sy + faceHeight < workArea.y || sy > workArea.y + workArea.h;
  if (outside) {
    x = screen.x + (screen.w - faceWidth) / 2;
    y = screen.y + (screen.h - faceHeight) / 2;
  } else {
    x = savedX;
    y = savedY;
  }
}

std::string WindowTitle(const std::string& programFileName, bool frame) {
  return programFileName + (frame ? " Emulator" : " Emulator (Hold down power key to exit)");
}

std::string ExpandTabs(const char* text) {
  std::string out;
  size_t column = 0;
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '\t') {
      do {
        out.push_back(' ');
      } while (++column % 8 != 0);
    } else {
      out.push_back(*p);
      column = *p == '\n' ? 0 : column + 1;
    }
  }
  return out;
}

tEmulatorWindow::tEmulatorWindow(tWindowBackend& backend, tScreenImage& screen, tKeySink* keys,
                                 tUnitControl* unit)
    : backend_(backend), screen_(screen), keySink_(keys), unit_(unit) {}

bool tEmulatorWindow::Open(const tEmulatorWindowConfig& config) {
  config_ = config;
  geometry_ = FaceGeometryForFamily(config.family);
  keys_ = KeyButtonSet(geometry_.keySet);
  frame_ = config.programFileName.find("Stretch") != std::string::npos;

  face_ = DrawFace(config.family, config.modelName.c_str());
  region_ = MakeFaceRegion(face_, geometry_.screenLeft, geometry_.screenTop);
  for (int i = 0; i < kKeyButtonCount; ++i) {
    state_[i] = tKeyState();
    state_[i].up = DrawKeyBitmap(face_, keys_[i], false);
    state_[i].down = DrawKeyBitmap(face_, keys_[i], true);
  }

  int x = 0, y = 0;
  int sx = 0, sy = 0;
  bool haveSaved = ReadWindowPosition(config.settingsPath, sx, sy);
  PlaceWindow(haveSaved, sx, sy, geometry_.faceWidth, geometry_.faceHeight, backend_.WorkArea(),
              backend_.ScreenBounds(), x, y);
  savedX_ = x;
  savedY_ = y;

  screen_.Create();
  title_ = WindowTitle(config.programFileName, frame_);
  tWindowSetup setup;
  setup.title = title_;
  setup.x = x;
  setup.y = y;
  setup.width = geometry_.faceWidth;
  setup.height = geometry_.faceHeight;
  setup.frame = frame_;
  if (!backend_.Open(setup)) {
    screen_.Free();
    return false;
  }
  open_ = true;
  canShape_ = backend_.CanShape();
  if (!frame_) {
    if (canShape_) {
      backend_.SetShape(&region_);
    } else {
      // Where windows cannot take an outline the unit lives in a plain frame.
      frame_ = true;
      backend_.SetFrameMode(true);
    }
  }
  backend_.ClientSize(clientW_, clientH_);
  needsPaint_ = true;
  Repaint();
  return true;
}

int tEmulatorWindow::Run(const tEmulatorWindowConfig& config) {
  if (!Open(config)) return 1;
  while (Step(16)) {
  }
  Finish();
  return 0;
}

bool tEmulatorWindow::Step(int timeoutMs) {
  if (HostExitRequested()) return false;
  tHostEvent event;
  if (backend_.NextEvent(event, timeoutMs)) {
    Handle(event);
    while (!HostExitRequested() && backend_.NextEvent(event, 0)) Handle(event);
  }
  DeliverCopy();
  if (needsPaint_ || screen_.Generation() != paintedGeneration_) Repaint();
  if (tImageClipboard* clipboard = backend_.Clipboard()) clipboard->Serve();
  return !HostExitRequested();
}

void tEmulatorWindow::Finish() {
  if (!open_) return;
  screen_.Free();
  if (!WriteWindowPosition(config_.settingsPath, savedX_, savedY_)) {
    DebugPrintf("Cannot save the window position to %s", config_.settingsPath.c_str());
  }
  backend_.Close();
  open_ = false;
}

void tEmulatorWindow::Handle(const tHostEvent& event) {
  switch (event.kind) {
    case tHostEventKind::kKeyDown:
      OnKeyDown(event);
      break;
    case tHostEventKind::kKeyUp:
      OnKeyUp(event);
      break;
    case tHostEventKind::kMouseDown:
      OnMouseDown(event);
      break;
    case tHostEventKind::kMouseMove:
      OnMouseMove(event);
      break;
    case tHostEventKind::kMouseUp:
      OnMouseUp(event);
      break;
    case tHostEventKind::kCloseRequest:
      PowerOff();
      break;
    case tHostEventKind::kMoved:
      savedX_ = event.x;
      savedY_ = event.y;
      break;
    case tHostEventKind::kResized:
      OnResized(event.x, event.y);
      break;
    case tHostEventKind::kExposed:
      needsPaint_ = true;
      break;
    case tHostEventKind::kFocusLost:
      // A key held on the keyboard gets no key-up once the focus is gone;
      // release it now rather than leave the unit's key down.
      for (int i = 0; i < kKeyButtonCount; ++i) {
        if (state_[i].heldByKeyboard) {
          state_[i].heldByKeyboard = false;
          state_[i].shownPressed = false;
          SendRelease(keys_[i], false);
          needsPaint_ = true;
        }
      }
      break;
  }
}

void tEmulatorWindow::OnKeyDown(const tHostEvent& event) {
  if (event.repeat) return;
  if (event.ctrl) {
    switch (event.pcKey) {
      case kPcKeyC:
        ScreenCopy();
        return;
      case kPcKeyK:
        backend_.ShowKeyHelp(kKeyHelpTitle, ExpandTabs(kKeyHelpText).c_str());
        return;
      case kPcKeyQ:
        PowerOff();
        return;
      default:
        break;
    }
  }
  int rows[kKeyButtonCount];
  int n = FindKeyRowsForPcKey(keys_, event.pcKey & 0xFF, rows);
  for (int i = 0; i < n; ++i) {
    state_[rows[i]].shownPressed = true;
    state_[rows[i]].heldByKeyboard = true;
    SendPress(keys_[rows[i]], false);
    needsPaint_ = true;
  }
}

void tEmulatorWindow::OnKeyUp(const tHostEvent& event) {
  int rows[kKeyButtonCount];
  int n = FindKeyRowsForPcKey(keys_, event.pcKey & 0xFF, rows);
  for (int i = 0; i < n; ++i) {
    // Only a key whose press reached the unit is released: the press of a
    // key that was down before the window had the focus never arrived.
    if (!state_[rows[i]].heldByKeyboard) continue;
    state_[rows[i]].shownPressed = false;
    state_[rows[i]].heldByKeyboard = false;
    SendRelease(keys_[rows[i]], false);
    needsPaint_ = true;
  }
}

const tKeyButton& tEmulatorWindow::Button(int row) const {
  return row == kKeyButtonCount ? kProductButton : keys_[row];
}

int tEmulatorWindow::ButtonAt(int fx, int fy) const {
  for (int i = 0; i <= kKeyButtonCount; ++i) {
    const tKeyButton& b = Button(i);
    if (fx >= b.X && fx < b.X + b.Width && fy >= b.Y && fy < b.Y + b.Height) return i;
  }
  return -1;
}

void tEmulatorWindow::ClientToFace(int x, int y, int& fx, int& fy) {
  tRect r = FitFace(geometry_.faceWidth, geometry_.faceHeight, clientW_, clientH_);
  if (r.w <= 0 || r.h <= 0) {
    fx = x;
    fy = y;
    return;
  }
  // Floor division, so that points left of or above the face stay negative.
  auto scale = [](int v, int num, int den) {
    long p = static_cast<long>(v) * num;
    return static_cast<int>(p >= 0 ? p / den : -((-p + den - 1) / den));
  };
  fx = scale(x - r.x, geometry_.faceWidth, r.w);
  fy = scale(y - r.y, geometry_.faceHeight, r.h);
}

void tEmulatorWindow::OnMouseDown(const tHostEvent& event) {
  if (captured_ >= 0 || dragging_) return;
  int fx = 0, fy = 0;
  ClientToFace(event.x, event.y, fx, fy);
  int row = ButtonAt(fx, fy);
  if (row >= 0) {
    captured_ = row;
    backend_.CaptureMouse(true);
    if (row == kKeyButtonCount) {
      productPressed_ = true;
      return;
    }
    state_[row].shownPressed = true;
    SendPress(keys_[row], true);
    needsPaint_ = true;
    return;
  }
  if (event.clicks >= 2 && event.clicks % 2 == 0) {
    ToggleMode();
    return;
  }
  // Anywhere else the face is a handle to drag the window by.
  dragging_ = true;
  backend_.CaptureMouse(true);
  backend_.GlobalMouse(dragMouseX_, dragMouseY_);
  dragWindowX_ = savedX_;
  dragWindowY_ = savedY_;
}

void tEmulatorWindow::OnMouseMove(const tHostEvent& event) {
  if (dragging_) {
    int mx = 0, my = 0;
    backend_.GlobalMouse(mx, my);
    backend_.Move(dragWindowX_ + mx - dragMouseX_, dragWindowY_ + my - dragMouseY_);
    return;
  }
  if (captured_ < 0) return;
  int fx = 0, fy = 0;
  ClientToFace(event.x, event.y, fx, fy);
  const tKeyButton& b = Button(captured_);
  const int rx = fx - b.X, ry = fy - b.Y;
  // The border pixels still count as on the key.
  if (rx >= 0 && rx <= b.Width && ry >= 0 && ry <= b.Height) return;
  OnMouseUp(event);
}

void tEmulatorWindow::OnMouseUp(const tHostEvent& event) {
  (void)event;
  if (dragging_) {
    dragging_ = false;
    backend_.CaptureMouse(false);
    return;
  }
  if (captured_ < 0) return;
  const int row = captured_;
  captured_ = -1;
  backend_.CaptureMouse(false);
  if (row == kKeyButtonCount) {
    productPressed_ = false;
    return;
  }
  state_[row].shownPressed = false;
  SendRelease(keys_[row], true);
  needsPaint_ = true;
}

void tEmulatorWindow::SendPress(const tKeyButton& key, bool fromMouse) {
  if (keySink_ == nullptr) return;
  if (fromMouse && key.UnitKey1 < 0 && key.UnitKey2 <= 0) return;
  tInterruptGuard bracket;
  if (key.UnitKey1 >= 0) keySink_->KeyPressed(key.UnitKey1);
  if (key.UnitKey2 > 0) keySink_->KeyPressed(key.UnitKey2);
}

void tEmulatorWindow::SendRelease(const tKeyButton& key, bool fromMouse) {
  if (keySink_ == nullptr) return;
  if (fromMouse && key.UnitKey1 < 0 && key.UnitKey2 <= 0) return;
  tInterruptGuard bracket;
  if (key.UnitKey1 >= 0) keySink_->KeyReleased(key.UnitKey1);
  if (key.UnitKey2 > 0) keySink_->KeyReleased(key.UnitKey2);
}

void tEmulatorWindow::OnResized(int width, int height) {
  int w = width, h = height;
  if (frame_) KeepFaceAspect(geometry_.faceWidth, geometry_.faceHeight, clientW_, clientH_, w, h);
  clientW_ = width;
  clientH_ = height;
  if (frame_ && (std::abs(w - width) > 1 || std::abs(h - height) > 1) && w > 0 && h > 0) {
    backend_.Resize(w, h);
  }
  needsPaint_ = true;
}

void tEmulatorWindow::ToggleMode() {
  if (!canShape_) return;
  frame_ = !frame_;
  if (frame_) {
    backend_.SetShape(nullptr);
    backend_.SetFrameMode(true);
  } else {
    backend_.SetFrameMode(false);
    backend_.MoveResize(savedX_, savedY_, geometry_.faceWidth, geometry_.faceHeight);
    backend_.SetShape(&region_);
  }
  backend_.ClientSize(clientW_, clientH_);
  needsPaint_ = true;
}

void tEmulatorWindow::ScreenCopy() {
  screen_.RequestCopy();
  if (unit_ != nullptr) {
    tInterruptGuard bracket;
    unit_->RequestRedraw(2);
  } else {
    // No firmware will present another frame: copy the picture as it stands.
    screen_.TakeCopyNow();
  }
}

void tEmulatorWindow::PowerOff() {
  closing_ = true;
  if (unit_ != nullptr) {
    tInterruptGuard bracket;
    unit_->RequestPowerOff();
  } else {
    RequestHostExit();
  }
}

void tEmulatorWindow::DeliverCopy() {
  tScreenSnapshot copy;
  if (!screen_.TakeCopy(copy)) return;
  std::vector<uint8_t> png, bmp;
  EncodePng(copy.pixels, kScreenWidth, kScreenHeight, copy.palette, 256, png);
  EncodeBmp(copy.pixels, kScreenHeight, kScreenWidth, 8, copy.palette, 256, bmp);
  if (tImageClipboard* clipboard = backend_.Clipboard()) {
    if (!clipboard->OfferImage(std::move(png), std::move(bmp))) {
      DebugPrintf("Screen copy: the clipboard is not available");
    }
    return;
  }
  if (WriteBmpFile(config_.screenCopyPath.c_str(), copy.pixels, kScreenHeight, kScreenWidth, 8,
                   copy.palette, 256)) {
    DebugPrintf("Screen copy written to %s", config_.screenCopyPath.c_str());
  } else {
    DebugPrintf("Screen copy: cannot write %s", config_.screenCopyPath.c_str());
  }
}

void tEmulatorWindow::Repaint() {
  if (!open_) return;
  needsPaint_ = false;
  paintedGeneration_ = screen_.Generation();
  composed_ = face_;
  for (int i = 0; i < kKeyButtonCount; ++i) {
    const tKeyButton& b = keys_[i];
    const tRgbImage& cap = state_[i].shownPressed ? state_[i].down : state_[i].up;
    for (int y = 0; y < b.Height; ++y) {
      for (int x = 0; x < b.Width; ++x) composed_.Set(b.X + x, b.Y + y, cap.At(x, y));
    }
  }
  tScreenSnapshot snapshot;
  if (screen_.Snapshot(snapshot)) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
      const uint8_t* p = snapshot.palette + 4 * i;
      colours[i] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    }
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        composed_.Set(geometry_.screenLeft + x, geometry_.screenTop + y,
                      colours[snapshot.pixels[y * kScreenWidth + x]]);
      }
    }
    char lines[kStatusLines][kStatusLineBytes];
    int n = screen_.StatusLines(lines);
    for (int i = 0; i < n; ++i) {
      DrawPanelText(composed_, geometry_.screenLeft, geometry_.screenTop + 16 * i, lines[i], 1,
                    0xFFFFFF);
    }
  }
  if (frame_) {
    // In a frame there is no outline: the background takes the key colour's place.
    for (uint32_t& p : composed_.pixels) {
      if (IsFaceKeyColour(p)) p = kWindowBackground;
    }
  }
  backend_.Present(composed_);
}

}  // namespace host
