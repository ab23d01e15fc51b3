#include "host/emulator_window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/bmp_writer.h"
#include "host/ini_file.h"
#include "host/pixel_font.h"
#include "host/png_writer.h"
#include "kernel/debug_trace.h"
#include "kernel/interrupt.h"
#include "platform/clock.h"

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

namespace {

// Appends `text` broken at blanks into lines of at most `width` characters:
// the first line starts with `first`, later ones with `indent` blanks (both
// shorter than `width`). A word longer than a line is cut.
void Wrap(const std::string& text, size_t width, const std::string& first, size_t indent,
          std::vector<std::string>& out) {
  std::string line = first;
  bool hasWord = false;
  size_t i = 0;
  while ((i = text.find_first_not_of(' ', i)) != std::string::npos) {
    const size_t end = std::min(text.find(' ', i), text.size());
    std::string_view word(text.data() + i, end - i);
    i = end;
    while (!word.empty()) {
      const size_t gap = hasWord ? 1 : 0;
      if (line.size() + gap + word.size() <= width) {
        line.append(gap, ' ').append(word);
        hasWord = true;
      } else if (!hasWord) {
        const size_t room = width - line.size();
        line.append(word.substr(0, room));
        word.remove_prefix(room);
        hasWord = true;
        continue;
      } else {
        out.push_back(line);
        line.assign(indent, ' ');
        hasWord = false;
        continue;
      }
      break;
    }
  }
  out.push_back(line);
}

}  // namespace

std::vector<std::string> LayOutKeyHelp(const char* text, int width) {
  std::vector<std::string> lines;
  const std::string all = text;
  for (size_t from = 0; from <= all.size();) {
    const size_t end = std::min(all.find('\n', from), all.size());
    lines.push_back(all.substr(from, end - from));
    from = end + 1;
  }
  const size_t w = static_cast<size_t>(std::max(width, 2));
  // The second column starts two blanks after the longest first column.
  size_t column = 0;
  for (const std::string& line : lines) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) column = std::max(column, tab + 2);
  }
  column = std::min(column, w / 2);
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      Wrap(line, w, std::string(), 0, out);
      continue;
    }
    std::string left = line.substr(0, std::min(tab, column - 1));
    left.resize(column, ' ');
    const size_t right = std::min(line.find_first_not_of('\t', tab), line.size());
    Wrap(line.substr(right), w, left, column, out);
  }
  return out;
}

tEmulatorWindow::tEmulatorWindow(tWindowBackend& backend, tScreenImage& screen, tKeySink* keys,
                                 tUnitControl* unit)
    : backend_(backend), screen_(screen), keySink_(keys), unit_(unit) {}

tEmulatorWindow::~tEmulatorWindow() {
  if (open_) screen_.SetChangeListener(nullptr, nullptr);
}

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
  // The unit's first picture may follow at once.
  lastFrameTick_ = platform::TickCount() - static_cast<uint32_t>(config_.frameIntervalMs);
  screen_.SetChangeListener(&tEmulatorWindow::OnScreenChanged, this);
  wakeArmed_.store(true);
  return true;
}

void tEmulatorWindow::OnScreenChanged(void* self) {
  tEmulatorWindow* window = static_cast<tEmulatorWindow*>(self);
  if (window->wakeArmed_.exchange(false)) window->backend_.Wake();
}

int tEmulatorWindow::MsUntilFrame() const {
  const int32_t since = platform::TickDiff(platform::TickCount(), lastFrameTick_);
  return since >= config_.frameIntervalMs || since < 0 ? 0 : config_.frameIntervalMs - since;
}

int tEmulatorWindow::Run(const tEmulatorWindowConfig& config) {
  if (!Open(config)) return 1;
  while (Step(kIdleWaitMs)) {
  }
  Finish();
  return 0;
}

bool tEmulatorWindow::Step(int timeoutMs) {
  if (HostExitRequested()) return false;
  // A change of the screen that came too soon after the last picture is
  // shown when the next one is due.
  const int wait = ScreenChanged() ? std::min(timeoutMs, MsUntilFrame()) : timeoutMs;
  tHostEvent event;
  if (backend_.NextEvent(event, wait)) {
    Handle(event);
    while (!HostExitRequested() && backend_.NextEvent(event, 0)) Handle(event);
  }
  DeliverCopy();
  // What the user did shows at once; the unit's frames at most one per interval.
  if (needsPaint_ || (ScreenChanged() && MsUntilFrame() == 0)) Repaint();
  if (tImageClipboard* clipboard = backend_.Clipboard()) clipboard->Serve();
  // Armed after the screen was looked at: a change from now on wakes the
  // next wait, and one that came meanwhile is still unpainted (ScreenChanged).
  wakeArmed_.store(true);
  return !HostExitRequested();
}

void tEmulatorWindow::Finish() {
  if (!open_) return;
  // No task wakes the backend after this, so it can go.
  screen_.SetChangeListener(nullptr, nullptr);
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
      // Where the window system put it: later motion is relative to there.
      dragWindowX_ = event.x;
      dragWindowY_ = event.y;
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
  if (keyHelp_) {
    // The key that closes the help does nothing else. Control alone is on
    // its way to Ctrl+K, which closes it too.
    if (event.pcKey == kPcKeyControl) return;
    keyHelp_ = false;
    needsPaint_ = true;
    return;
  }
  if (event.ctrl) {
    switch (event.pcKey) {
      case kPcKeyC:
        ScreenCopy();
        return;
      case kPcKeyK:
        keyHelp_ = true;
        needsPaint_ = true;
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
  if (keyHelp_) {
    keyHelp_ = false;
    needsPaint_ = true;
    return;
  }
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
  // Anywhere else the face is a handle to drag the window by. The move is
  // worked out from the motion events alone: the pointer's position on the
  // desktop is not known everywhere (a window system without a window
  // manager, or one that reports it late).
  dragging_ = true;
  backend_.CaptureMouse(true);
  grabX_ = event.x;
  grabY_ = event.y;
  dragWindowX_ = savedX_;
  dragWindowY_ = savedY_;
}

void tEmulatorWindow::OnMouseMove(const tHostEvent& event) {
  if (dragging_) {
    // The window goes where the grabbed pixel is under the pointer again.
    // Where the event tells the pointer's place on the desktop that is
    // exact; else the event's place in the window counts from where the
    // window was last put.
    const int x = event.onScreen ? event.screenX - grabX_ : dragWindowX_ + event.x - grabX_;
    const int y = event.onScreen ? event.screenY - grabY_ : dragWindowY_ + event.y - grabY_;
    if (x == dragWindowX_ && y == dragWindowY_) return;
    dragWindowX_ = x;
    dragWindowY_ = y;
    backend_.Move(x, y);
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
  if (ScreenChanged()) lastFrameTick_ = platform::TickCount();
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
  if (keyHelp_) DrawKeyHelp(composed_);
  if (frame_) {
    // In a frame there is no outline: the background takes the key colour's place.
    for (uint32_t& p : composed_.pixels) {
      if (IsFaceKeyColour(p)) p = kWindowBackground;
    }
  }
  backend_.Present(composed_);
}

namespace {

constexpr int kHelpMargin = 8;    // between the face's edges and the panel
constexpr int kHelpPadding = 8;   // inside the panel's border
constexpr int kHelpLineHeight = kGlyphHeight + 3;
constexpr int kHelpTitleScale = 2;
constexpr uint32_t kHelpBackground = 0x1C2430;
constexpr uint32_t kHelpBorder = 0xC8D0DC;
constexpr uint32_t kHelpText = 0xF0F0F0;
constexpr uint32_t kHelpTitle = 0xFFD060;
constexpr char kHelpFooter[] = "Any key or click closes this help.";

void FillRect(tRgbImage& image, int x, int y, int w, int h, uint32_t colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) image.Set(i, j, colour);
  }
}

}  // namespace

// A panel over the middle of the face, in the panel font, so that the help
// needs no window of its own and the loop runs on while it is shown.
void tEmulatorWindow::DrawKeyHelp(tRgbImage& image) const {
  const int width = geometry_.faceWidth - 2 * kHelpMargin;
  const int columns = (width - 2 * kHelpPadding + 1) / kGlyphAdvance;
  const std::vector<std::string> lines = LayOutKeyHelp(kKeyHelpText, columns);
  const std::vector<std::string> footer = LayOutKeyHelp(kHelpFooter, columns);
  const int titleHeight = kGlyphHeight * kHelpTitleScale + kHelpLineHeight;
  const int height = 2 * kHelpPadding + titleHeight +
                     static_cast<int>(lines.size() + 1 + footer.size()) * kHelpLineHeight;
  const int x = kHelpMargin;
  const int y = std::max(0, (geometry_.faceHeight - height) / 2);
  FillRect(image, x, y, width, height, kHelpBorder);
  FillRect(image, x + 2, y + 2, width - 4, height - 4, kHelpBackground);
  int line = y + kHelpPadding;
  const int titleWidth = TextWidth(kKeyHelpTitle, kHelpTitleScale);
  DrawPanelText(image, x + (width - titleWidth) / 2, line, kKeyHelpTitle, kHelpTitleScale,
                kHelpTitle);
  line += titleHeight;
  for (const std::string& text : lines) {
    DrawPanelText(image, x + kHelpPadding, line, text.c_str(), 1, kHelpText);
    line += kHelpLineHeight;
  }
  line += kHelpLineHeight;
  for (const std::string& text : footer) {
    DrawPanelText(image, x + kHelpPadding, line, text.c_str(), 1, kHelpTitle);
    line += kHelpLineHeight;
  }
}

}  // namespace host
