#pragma once
// What the emulator window needs of a window system. The SDL backend shows a
// real window; the headless backend keeps everything in memory, so that tests
// drive the same key, mouse and frame paths without a display.

#include <cstdint>
#include <string>
#include <vector>

#include "host/face_art.h"
#include "host/layer.h"

namespace host {

enum class tHostEventKind {
  kKeyDown,
  kKeyUp,
  kMouseDown,  // left button
  kMouseUp,
  kMouseMove,  // x, y: client pixels, also outside the window while captured
  kCloseRequest,
  kMoved,    // x, y: new window position
  kResized,  // x, y: new client width and height
  kExposed,
  kFocusLost,
};

struct tHostEvent {
  tHostEventKind kind = tHostEventKind::kExposed;
  int32_t pcKey = 0;  // tPcKey
  bool repeat = false;
  bool ctrl = false;
  int x = 0;  // mouse events: client pixels
  int y = 0;
  int clicks = 1;
  // Mouse motion: the pointer on the desktop at the time of the event, where
  // the window system reports it with the event.
  bool onScreen = false;
  int screenX = 0;
  int screenY = 0;
};

struct tRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

struct tWindowSetup {
  std::string title;
  int x = 0;
  int y = 0;
  int width = 0;  // client size
  int height = 0;
  bool frame = false;  // bordered and resizable; else borderless for the outline
};

// The largest rectangle of the face's proportions centred in the client area.
tRect FitFace(int faceWidth, int faceHeight, int clientWidth, int clientHeight);

// The new client size after the user resized a framed window from
// (oldW, oldH) to (newW, newH): the changed side wins and the other follows
// the face's proportions.
void KeepFaceAspect(int faceWidth, int faceHeight, int oldW, int oldH, int& newW, int& newH);

// An image on the system clipboard.
class tImageClipboard {
 public:
  virtual ~tImageClipboard() = default;
  // Puts the picture on the clipboard in both encodings; false when the
  // clipboard could not be taken.
  virtual bool OfferImage(std::vector<uint8_t> png, std::vector<uint8_t> bmp) = 0;
  // Answers other programs' requests; the window thread calls it every loop.
  virtual void Serve() = 0;
};

class tWindowBackend {
 public:
  virtual ~tWindowBackend() = default;
  virtual bool Open(const tWindowSetup& setup) = 0;
  virtual void Close() = 0;
  // The next event, waiting at most `timeoutMs` (0: only what is there);
  // false when none came or only a Wake.
  virtual bool NextEvent(tHostEvent& event, int timeoutMs) = 0;
  // Ends a NextEvent that waits on the window thread early. Any thread may
  // call it, task threads too, while the window is open.
  virtual void Wake() = 0;
  // Shows the composed face scaled into the client area (FitFace).
  virtual void Present(const tRgbImage& face) = 0;
  // Whether the window can take the outline of the face.
  virtual bool CanShape() = 0;
  // Applies the outline (runs in client pixels); null removes it.
  virtual void SetShape(const std::vector<tFaceRun>* runs) = 0;
  virtual void SetFrameMode(bool frame) = 0;
  virtual void Move(int x, int y) = 0;
  virtual void MoveResize(int x, int y, int width, int height) = 0;
  virtual void Resize(int width, int height) = 0;
  virtual void ClientSize(int& width, int& height) = 0;
  virtual tRect WorkArea() = 0;
  virtual tRect ScreenBounds() = 0;
  virtual void CaptureMouse(bool on) = 0;
  // Null where there is no clipboard.
  virtual tImageClipboard* Clipboard() = 0;
};

}  // namespace host
