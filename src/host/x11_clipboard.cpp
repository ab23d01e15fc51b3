/*
 * Owns the X11 CLIPBOARD selection through a hidden window and answers paste requests from memory.
 * Open connects and prepares the window and the atoms, OfferImage stores both encodings and takes
 * the selection, and Serve drains the event queue and passes requests to Answer. The server never
 * holds the picture: it stays in png_ and bmp_ until another program takes the selection or a new
 * offer replaces it. A paste therefore succeeds only while Serve keeps being called.
 */
#include "host/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>

namespace host {

struct tX11Clipboard::tX11 {
  Display* display = nullptr;
  Window window = 0;
  Atom clipboard = 0, targets = 0, timestamp = 0, png = 0, bmp = 0, integer = 0, stamp = 0;
  // Stays CurrentTime when the server gave no time; Answer then accepts a request of any time.
  Time ownedSince = CurrentTime;
};

namespace {

// Errors about requestors that went away while we answered them are not ours
// to end the program for.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// The server's current time, read from the notice of a property change.
Time ServerTime(Display* display, Window window, Atom property) {
  // Appends no data, so the property keeps its content, yet the server still sends the
  // PropertyNotify that carries its time.
  XChangeProperty(display, window, property, XA_INTEGER, 32, PropModeAppend, nullptr, 0);
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  XEvent event;
  while (std::chrono::steady_clock::now() < deadline) {
    // Takes only PropertyNotify off the queue; selection requests stay there for Serve.
    if (XCheckTypedWindowEvent(display, window, PropertyNotify, &event) &&
        event.xproperty.atom == property) {
      return event.xproperty.time;
    }
    pollfd pfd{ConnectionNumber(display), POLLIN, 0};
    poll(&pfd, 1, 20);
  }
  return CurrentTime;
}

}  // namespace

std::unique_ptr<tX11Clipboard> tX11Clipboard::Open(const char* displayName) {
  std::unique_ptr<tX11> x(new tX11);
  x->display = XOpenDisplay(displayName);
  if (x->display == nullptr) return nullptr;
  Display* d = x->display;
  XSetWindowAttributes attributes;
  // ServerTime waits for property notices on this window, and they come only with this mask.
  attributes.event_mask = PropertyChangeMask;
  x->window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
  x->clipboard = XInternAtom(d, "CLIPBOARD", False);
  x->targets = XInternAtom(d, "TARGETS", False);
  x->timestamp = XInternAtom(d, "TIMESTAMP", False);
  x->png = XInternAtom(d, "image/png", False);
  x->bmp = XInternAtom(d, "image/bmp", False);
  x->integer = XA_INTEGER;
  x->stamp = XInternAtom(d, "UNIT_EMULATOR_TIME", False);
  return std::unique_ptr<tX11Clipboard>(new tX11Clipboard(std::move(x)));
}

tX11Clipboard::tX11Clipboard(std::unique_ptr<tX11> x) : x_(std::move(x)) {}

tX11Clipboard::~tX11Clipboard() {
  if (x_ && x_->display != nullptr) {
    XDestroyWindow(x_->display, x_->window);
    XCloseDisplay(x_->display);
  }
}

bool tX11Clipboard::OfferImage(std::vector<uint8_t> png, std::vector<uint8_t> bmp) {
  Display* d = x_->display;
  png_ = std::move(png);
  bmp_ = std::move(bmp);
  x_->ownedSince = ServerTime(d, x_->window, x_->stamp);
  XSetSelectionOwner(d, x_->clipboard, x_->window, x_->ownedSince);
  // XSetSelectionOwner does not report a refusal, so the owner is read back from the server.
  owner_ = XGetSelectionOwner(d, x_->clipboard) == x_->window;
  if (!owner_) {
    png_.clear();
    bmp_.clear();
  }
  XFlush(d);
  return owner_;
}

void tX11Clipboard::Serve() {
  Display* d = x_->display;
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == SelectionClear && event.xselectionclear.selection == x_->clipboard) {
      owner_ = false;
      png_.clear();
      bmp_.clear();
    } else if (event.type == SelectionRequest) {
      Answer(&event.xselectionrequest);
    }
  }
}

void tX11Clipboard::Answer(const void* raw) {
  const XSelectionRequestEvent& request = *static_cast<const XSelectionRequestEvent*>(raw);
  Display* d = x_->display;
  XSelectionEvent reply = {};
  reply.type = SelectionNotify;
  reply.display = d;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // None tells the requestor that nothing was delivered; a branch that stores data replaces it.
  reply.property = None;
  // Old clients name no property; the target then serves as one.
  const Atom property = request.property != None ? request.property : request.target;
  // The largest property one request can carry, less the request's own header.
  long maxBytes = XExtendedMaxRequestSize(d);
  if (maxBytes == 0) maxBytes = XMaxRequestSize(d);
  // Xlib gives the limit in units of 4 bytes: 65535 units allow 65535 * 4 - 64 = 262076 bytes.
  maxBytes = maxBytes * 4 - 64;

  // Xlib has one error handler for the whole process, so this one is in place only during an
  // answer.
  XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  // A request dated before this program took the clipboard was meant for an earlier owner and is
  // refused.
  const bool current = request.time == CurrentTime || x_->ownedSince == CurrentTime ||
                       request.time >= x_->ownedSince;
  if (owner_ && request.selection == x_->clipboard && current) {
    if (request.target == x_->targets) {
      const Atom offered[4] = {x_->targets, x_->timestamp, x_->png, x_->bmp};
      XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 4);
      reply.property = property;
    } else if (request.target == x_->timestamp) {
      // Xlib reads items of format 32 as longs, even where a long has 64 bits.
      const long stamp = static_cast<long>(x_->ownedSince);
      XChangeProperty(d, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&stamp), 1);
      reply.property = property;
    } else if (request.target == x_->png || request.target == x_->bmp) {
      const std::vector<uint8_t>& data = request.target == x_->png ? png_ : bmp_;
      // A picture over the limit is not sent in pieces; the reply then keeps its None.
      if (!data.empty() && static_cast<long>(data.size()) <= maxBytes) {
        XChangeProperty(d, request.requestor, property, request.target, 8, PropModeReplace,
                        data.data(), static_cast<int>(data.size()));
        reply.property = property;
      }
    }
  }
  // Sent after a refusal too, so that the requestor does not wait in vain.
  XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  // Brings in the errors caused by this answer while IgnoreErrors is still installed; without it
  // they could reach the previous handler.
  XSync(d, False);
  XSetErrorHandler(previous);
}

}  // namespace host
