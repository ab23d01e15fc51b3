#include "host/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include "host/key_tables.h"
#include "host/x11_clipboard.h"
#include "kernel/debug_trace.h"

namespace host {

struct tSdlBackend::tState {
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureW = 0, textureH = 0;
  Display* display = nullptr;  // SDL's own X11 connection, when on X11
  Window xwindow = 0;
  bool shapeExtension = false;
  bool shown = false;
  std::unique_ptr<tX11Clipboard> clipboard;
};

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

tSdlBackend::tSdlBackend() : s_(new tState) {}

tSdlBackend::~tSdlBackend() {
  Close();
}

// The desktop's size is asked before the window is made, so video starts
// with the first question.
static bool StartVideo(bool& videoUp) {
  if (videoUp) return true;
  // A click on the unit while another window has the focus is a key press
  // all the same.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    DebugPrintf("Window: %s", SDL_GetError());
    return false;
  }
  videoUp = true;
  return true;
}

bool tSdlBackend::Open(const tWindowSetup& setup) {
  if (!StartVideo(s_->videoUp)) return false;
  // Hidden until the first picture: the renderer may remake the window for
  // its own visual, and the outline is applied before anyone sees it.
  Uint32 flags = SDL_WINDOW_HIDDEN | (setup.frame ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_BORDERLESS);
  s_->window =
      SDL_CreateWindow(setup.title.c_str(), setup.x, setup.y, setup.width, setup.height, flags);
  if (s_->window == nullptr) {
    DebugPrintf("Window: %s", SDL_GetError());
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(s_->window, setup.width / 4, setup.height / 4);
  s_->renderer = SDL_CreateRenderer(s_->window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (s_->renderer == nullptr) s_->renderer = SDL_CreateRenderer(s_->window, -1, 0);
  if (s_->renderer == nullptr) {
    s_->renderer = SDL_CreateRenderer(s_->window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (s_->renderer == nullptr) {
    DebugPrintf("Window: %s", SDL_GetError());
    Close();
    return false;
  }

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(s_->window, &info) && info.subsystem == SDL_SYSWM_X11) {
    s_->display = info.info.x11.display;
    s_->xwindow = info.info.x11.window;
    int eventBase = 0, errorBase = 0;
    s_->shapeExtension = XShapeQueryExtension(s_->display, &eventBase, &errorBase) != 0;
    s_->clipboard = tX11Clipboard::Open(XDisplayString(s_->display));
  }
  return true;
}

void tSdlBackend::Close() {
  s_->clipboard.reset();
  if (s_->texture) SDL_DestroyTexture(s_->texture);
  if (s_->renderer) SDL_DestroyRenderer(s_->renderer);
  if (s_->window) SDL_DestroyWindow(s_->window);
  s_->texture = nullptr;
  s_->renderer = nullptr;
  s_->window = nullptr;
  s_->display = nullptr;
  s_->shown = false;
  if (s_->videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s_->videoUp = false;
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
        if (out.pcKey != kPcKeyNone) return true;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) break;
        out.kind =
            e.type == SDL_MOUSEBUTTONDOWN ? tHostEventKind::kMouseDown : tHostEventKind::kMouseUp;
        out.x = e.button.x;
        out.y = e.button.y;
        out.clicks = e.button.clicks;
        return true;
      case SDL_MOUSEMOTION:
        out.kind = tHostEventKind::kMouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        return true;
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
  if (s_->renderer == nullptr) return;
  if (s_->texture == nullptr || s_->textureW != face.width || s_->textureH != face.height) {
    if (s_->texture) SDL_DestroyTexture(s_->texture);
    s_->texture = SDL_CreateTexture(s_->renderer, SDL_PIXELFORMAT_RGB888,
                                    SDL_TEXTUREACCESS_STREAMING, face.width, face.height);
    if (s_->texture == nullptr) return;
    SDL_SetTextureBlendMode(s_->texture, SDL_BLENDMODE_NONE);
    s_->textureW = face.width;
    s_->textureH = face.height;
  }
  SDL_UpdateTexture(s_->texture, nullptr, face.pixels.data(), face.width * 4);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s_->renderer, &w, &h);
  const tRect r = FitFace(face.width, face.height, w, h);
  SDL_SetRenderDrawColor(s_->renderer, (kWindowBackground >> 16) & 0xFF,
                         (kWindowBackground >> 8) & 0xFF, kWindowBackground & 0xFF, 255);
  SDL_RenderClear(s_->renderer);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(s_->renderer, s_->texture, nullptr, &dst);
  SDL_RenderPresent(s_->renderer);
  if (!s_->shown) {
    SDL_ShowWindow(s_->window);
    s_->shown = true;
  }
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
  if (!StartVideo(s_->videoUp)) return tRect{};
  if (SDL_GetDisplayUsableBounds(0, &r) != 0) SDL_GetDisplayBounds(0, &r);
  return tRect{r.x, r.y, r.w, r.h};
}

tRect tSdlBackend::ScreenBounds() {
  SDL_Rect r{0, 0, 0, 0};
  if (!StartVideo(s_->videoUp)) return tRect{};
  SDL_GetDisplayBounds(0, &r);
  return tRect{r.x, r.y, r.w, r.h};
}

void tSdlBackend::GlobalMouse(int& x, int& y) {
  SDL_GetGlobalMouseState(&x, &y);
}

void tSdlBackend::CaptureMouse(bool on) {
  SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void tSdlBackend::ShowKeyHelp(const char* title, const char* text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, s_->window);
}

tImageClipboard* tSdlBackend::Clipboard() {
  return s_->clipboard.get();
}

}  // namespace host
