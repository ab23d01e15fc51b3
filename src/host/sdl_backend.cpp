#include "host/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "host/host_notice.h"
#include "host/key_tables.h"
#include "host/x11_clipboard.h"
#include "kernel/debug_trace.h"
#include "platform/thread.h"

namespace host {

struct tSdlBackend::tState {
  std::vector<std::string> accepted;
  bool videoTried = false;
  bool videoUp = false;
  std::string driver;
  std::string noWindow;
  uint32_t wakeEvent = 0;
  std::atomic<bool> wakeable{false};
  SDL_Window* window = nullptr;
  SDL_Surface* scaled = nullptr;  // the face at the client area's scale
  Display* display = nullptr;     // SDL's own X11 connection, when on X11
  Window xwindow = 0;
  bool shapeExtension = false;
  bool shown = false;
  // While the mouse is captured on X11, motion is read from the X events
  // themselves (SDL_SYSWMEVENT): SDL drops a motion whose place in the window
  // is the one it saw last, which is every motion of a window that follows
  // the pointer, and its desktop position of the pointer can be stale.
  bool rawMotion = false;
  std::unique_ptr<tX11Clipboard> clipboard;
};

namespace {

XErrorHandler gXlibErrorHandler = nullptr;

// A wake that a task sends travels on a connection of SDL's own and may reach
// the X server just after the window it was meant for has gone (the window
// thread ended meanwhile). The error that earns is harmless, but Xlib's own
// handler would end the program for it when SDL closes that connection. SDL
// keeps the handler it finds when video starts, so this one is installed
// first; every other error goes on to Xlib's.
int OnXError(Display* display, XErrorEvent* error) {
  if (error->request_code == X_SendEvent && error->error_code == BadWindow) return 0;
  return gXlibErrorHandler != nullptr ? gXlibErrorHandler(display, error) : 0;
}

void InstallXErrorHandler() {
  static const bool installed = [] {
    gXlibErrorHandler = XSetErrorHandler(&OnXError);
    return true;
  }();
  (void)installed;
}

// A pointer motion over our window, in the X event's own coordinates.
bool MotionOf(const SDL_Event& e, Window window, tHostEvent& out) {
  if (e.type != SDL_SYSWMEVENT || e.syswm.msg == nullptr ||
      e.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return false;
  }
  const XEvent& x = e.syswm.msg->msg.x11.event;
  if (x.type != MotionNotify || x.xmotion.window != window) return false;
  out = tHostEvent();
  out.kind = tHostEventKind::kMouseMove;
  out.x = x.xmotion.x;
  out.y = x.xmotion.y;
  out.onScreen = true;
  out.screenX = x.xmotion.x_root;
  out.screenY = x.xmotion.y_root;
  return true;
}

}  // namespace

std::vector<std::string> DisplayVideoDrivers() {
  return {"x11", "wayland"};
}

std::vector<std::string> VideoDriverCandidates(const char* requested, const char* display,
                                               const char* waylandDisplay,
                                               const std::vector<std::string>& accepted,
                                               std::string& why) {
  auto named = [](const char* v) { return v != nullptr && *v != 0; };
  auto isAccepted = [&](const std::string& d) {
    return std::find(accepted.begin(), accepted.end(), d) != accepted.end();
  };
  std::vector<std::string> out;
  if (named(requested)) {
    if (isAccepted(requested)) {
      out.push_back(requested);
    } else {
      why = std::string("SDL_VIDEODRIVER=") + requested + " shows no window";
    }
    return out;
  }
  for (const std::string& d : accepted) {
    if (d == "x11" && !named(display)) continue;
    if (d == "wayland" && !named(waylandDisplay)) continue;
    out.push_back(d);
  }
  if (out.empty()) why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return out;
}

int32_t PcKeyFromSdl(int32_t key) {
  if (key >= SDLK_a && key <= SDLK_z) return kPcKeyA + (key - SDLK_a);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kPcKeyEnter;
    case SDLK_ESCAPE:
      return kPcKeyEscape;
    case SDLK_SPACE:
      return kPcKeySpace;
    case SDLK_END:
      return kPcKeyEnd;
    case SDLK_LEFT:
      return kPcKeyLeft;
    case SDLK_UP:
      return kPcKeyUp;
    case SDLK_RIGHT:
      return kPcKeyRight;
    case SDLK_DOWN:
      return kPcKeyDown;
    case SDLK_KP_PLUS:
      return kPcKeyNumpadPlus;
    case SDLK_KP_MINUS:
      return kPcKeyNumpadMinus;
    case SDLK_F1:
      return kPcKeyF1;
    case SDLK_F2:
      return kPcKeyF2;
    case SDLK_F3:
      return kPcKeyF3;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return kPcKeyControl;
    default:
      return kPcKeyNone;
  }
}

tSdlBackend::tSdlBackend() : tSdlBackend(DisplayVideoDrivers()) {}

tSdlBackend::tSdlBackend(std::vector<std::string> acceptedDrivers) : s_(new tState) {
  s_->accepted = std::move(acceptedDrivers);
}

tSdlBackend::~tSdlBackend() {
  Close();
}

const std::string& tSdlBackend::VideoDriver() const {
  return s_->driver;
}

const std::string& tSdlBackend::NoWindowReason() const {
  return s_->noWindow;
}

// The desktop's size is asked before the window is made, so video starts
// with the first question. Only drivers that show a window are taken: SDL on
// its own falls back to drivers that draw where nobody sees it, which would
// run the whole window loop for nothing.
bool tSdlBackend::StartVideo() {
  if (s_->videoUp) return true;
  if (s_->videoTried) return false;
  s_->videoTried = true;
  // A click on the unit while another window has the focus is a key press
  // all the same.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  InstallXErrorHandler();
  std::string why;
  const std::vector<std::string> candidates =
      VideoDriverCandidates(std::getenv("SDL_VIDEODRIVER"), std::getenv("DISPLAY"),
                            std::getenv("WAYLAND_DISPLAY"), s_->accepted, why);
  for (const std::string& driver : candidates) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      s_->videoUp = true;
      s_->driver = SDL_GetCurrentVideoDriver();
      break;
    }
    why += (why.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
  }
  if (!s_->videoUp) {
    s_->noWindow = why;
    HostNotice("no window: %s", why.c_str());
    return false;
  }
  HostNotice("window through SDL's %s video driver", s_->driver.c_str());
  // On X11 the window's pixels go from memory we write straight to the
  // server: a texture path would mean, on a machine without a GPU, a software
  // OpenGL with a thread per core. (Wayland has only the texture path.)
  if (s_->driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  s_->wakeEvent = SDL_RegisterEvents(1);
  return true;
}

bool tSdlBackend::Open(const tWindowSetup& setup) {
  if (!StartVideo()) return false;
  // Hidden until the first picture, so that the outline is applied before
  // anyone sees it.
  Uint32 flags = SDL_WINDOW_HIDDEN | (setup.frame ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS);
  s_->window =
      SDL_CreateWindow(setup.title.c_str(), setup.x, setup.y, setup.width, setup.height, flags);
  if (s_->window == nullptr) {
    DebugPrintf("Window: %s", SDL_GetError());
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(s_->window, setup.width / 4, setup.height / 4);

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(s_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
    s_->display = info.info.x11.display;
    s_->xwindow = info.info.x11.window;
    int eventBase = 0, errorBase = 0;
    s_->shapeExtension = XShapeQueryExtension(s_->display, &eventBase, &errorBase) != 0;
    s_->clipboard = tX11Clipboard::Open(XDisplayString(s_->display));
  }
  s_->wakeable.store(s_->wakeEvent != static_cast<uint32_t>(-1));
  return true;
}

void tSdlBackend::Close() {
  s_->wakeable.store(false);
  if (s_->rawMotion) CaptureMouse(false);
  s_->clipboard.reset();
  if (s_->scaled) SDL_FreeSurface(s_->scaled);
  if (s_->window) SDL_DestroyWindow(s_->window);
  s_->scaled = nullptr;
  s_->window = nullptr;
  s_->display = nullptr;
  s_->shown = false;
  if (s_->videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s_->videoUp = false;
  s_->videoTried = false;
}

void tSdlBackend::Wake() {
  if (!s_->wakeable.load()) return;
  // Often called by a task: SDL takes locks of its own on the way.
  platform::NoParkRegion region;
  SDL_Event e;
  SDL_zero(e);
  e.type = s_->wakeEvent;
  SDL_PushEvent(&e);
}

bool tSdlBackend::NextEvent(tHostEvent& out, int timeoutMs) {
  SDL_Event e;
  int got = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) : SDL_PollEvent(&e);
  while (got) {
    out = tHostEvent();
    switch (e.type) {
      case SDL_QUIT:
        out.kind = tHostEventKind::kCloseRequest;
        return true;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.kind = e.type == SDL_KEYDOWN ? tHostEventKind::kKeyDown : tHostEventKind::kKeyUp;
        out.pcKey = PcKeyFromSdl(e.key.keysym.sym);
        out.repeat = e.key.repeat != 0;
        out.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        // Also keys the unit has no use for (kPcKeyNone): they close the key help.
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        out.kind =
            e.type == SDL_MOUSEBUTTONDOWN ? tHostEventKind::kMouseDown : tHostEventKind::kMouseUp;
        out.x = e.button.x;
        out.y = e.button.y;
        out.clicks = e.button.clicks;
        return true;
      case SDL_SYSWMEVENT:
        if (!MotionOf(e, s_->xwindow, out)) break;
        // Only the last of a run of motions counts, SDL's reports of them
        // included: a drag moves the window once for all of them.
        for (SDL_Event next;
             SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;) {
          tHostEvent later;
          if (next.type == SDL_SYSWMEVENT && MotionOf(next, s_->xwindow, later)) {
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_SYSWMEVENT, SDL_SYSWMEVENT);
            out = later;
          } else if (next.type == SDL_MOUSEMOTION) {
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
          } else {
            break;
          }
        }
        return true;
      case SDL_MOUSEMOTION: {
        if (s_->rawMotion) break;  // its X event came first
        // Only the last of a run of motions counts: a drag moves the window
        // once for all of them.
        SDL_Event next;
        while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
               next.type == SDL_MOUSEMOTION) {
          SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION);
        }
        out.kind = tHostEventKind::kMouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        return true;
      }
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out.kind = tHostEventKind::kCloseRequest;
            return true;
          case SDL_WINDOWEVENT_MOVED:
            out.kind = tHostEventKind::kMoved;
            out.x = e.window.data1;
            out.y = e.window.data2;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = tHostEventKind::kResized;
            out.x = e.window.data1;
            out.y = e.window.data2;
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_RESTORED:
            out.kind = tHostEventKind::kExposed;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = tHostEventKind::kFocusLost;
            return true;
          default:
            break;
        }
        break;
      default:
        break;
    }
    got = SDL_PollEvent(&e);
  }
  return false;
}

void tSdlBackend::Present(const tRgbImage& face) {
  if (s_->window == nullptr || face.width <= 0 || face.height <= 0) return;
  if (!s_->shown) {
    SDL_ShowWindow(s_->window);
    s_->shown = true;
  }
  // Valid until the window's size changes; SDL remakes it then.
  SDL_Surface* target = SDL_GetWindowSurface(s_->window);
  if (target == nullptr) {
    DebugPrintf("Window: %s", SDL_GetError());
    return;
  }
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(face.pixels.data()), face.width, face.height, 32, face.width * 4,
      SDL_PIXELFORMAT_RGB888);
  if (source == nullptr) return;
  const tRect r = FitFace(face.width, face.height, target->w, target->h);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  if (r.w != target->w || r.h != target->h) {
    SDL_FillRect(target, nullptr,
                 SDL_MapRGB(target->format, (kWindowBackground >> 16) & 0xFF,
                            (kWindowBackground >> 8) & 0xFF, kWindowBackground & 0xFF));
  }
  if (r.w == face.width && r.h == face.height) {
    SDL_BlitSurface(source, nullptr, target, &dst);
  } else if (r.w > 0 && r.h > 0) {
    // A framed window of another size: the face scaled smoothly, then
    // copied in the window's own pixel format.
    if (s_->scaled == nullptr || s_->scaled->w != r.w || s_->scaled->h != r.h) {
      if (s_->scaled) SDL_FreeSurface(s_->scaled);
      s_->scaled = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_RGB888);
    }
    if (s_->scaled && SDL_SoftStretchLinear(source, nullptr, s_->scaled, nullptr) == 0) {
      SDL_BlitSurface(s_->scaled, nullptr, target, &dst);
    }
  }
  SDL_FreeSurface(source);
  SDL_UpdateWindowSurface(s_->window);
}

bool tSdlBackend::CanShape() {
  return s_->display != nullptr && s_->shapeExtension;
}

void tSdlBackend::SetShape(const std::vector<tFaceRun>* runs) {
  if (!CanShape()) return;
  if (runs == nullptr) {
    XShapeCombineMask(s_->display, s_->xwindow, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> rects;
    rects.reserve(runs->size());
    for (const tFaceRun& run : *runs) {
      rects.push_back(XRectangle{static_cast<short>(run.x0), static_cast<short>(run.y),
                                 static_cast<unsigned short>(run.x1 - run.x0), 1});
    }
    // Runs come row by row, left to right: already in bands.
    XShapeCombineRectangles(s_->display, s_->xwindow, ShapeBounding, 0, 0, rects.data(),
                            static_cast<int>(rects.size()), ShapeSet, YXBanded);
  }
  XFlush(s_->display);
}

void tSdlBackend::SetFrameMode(bool frame) {
  if (s_->window == nullptr) return;
  SDL_SetWindowBordered(s_->window, frame ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowResizable(s_->window, frame ? SDL_TRUE : SDL_FALSE);
}

void tSdlBackend::Move(int x, int y) {
  if (s_->window) SDL_SetWindowPosition(s_->window, x, y);
}

void tSdlBackend::MoveResize(int x, int y, int width, int height) {
  if (s_->window == nullptr) return;
  SDL_SetWindowSize(s_->window, width, height);
  SDL_SetWindowPosition(s_->window, x, y);
}

void tSdlBackend::Resize(int width, int height) {
  if (s_->window) SDL_SetWindowSize(s_->window, width, height);
}

void tSdlBackend::ClientSize(int& width, int& height) {
  width = height = 0;
  if (s_->window) SDL_GetWindowSize(s_->window, &width, &height);
}

tRect tSdlBackend::WorkArea() {
  SDL_Rect r{0, 0, 0, 0};
  if (!StartVideo()) return tRect{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
  return tRect{r.x, r.y, r.w, r.h};
}

tRect tSdlBackend::ScreenBounds() {
  SDL_Rect r{0, 0, 0, 0};
  if (!StartVideo()) return tRect{};
  SDL_GetDisplayBounds(0, &r);
  return tRect{r.x, r.y, r.w, r.h};
}

void tSdlBackend::CaptureMouse(bool on) {
  SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
  if (s_->display != nullptr && s_->rawMotion != on) {
    s_->rawMotion = on;
    SDL_EventState(SDL_SYSWMEVENT, on ? SDL_ENABLE : SDL_DISABLE);
  }
}

tImageClipboard* tSdlBackend::Clipboard() {
  return s_->clipboard.get();
}

}  // namespace host
