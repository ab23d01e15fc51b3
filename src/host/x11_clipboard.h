#pragma once
// The screen copy on the X11 clipboard: the program owns the CLIPBOARD
// selection and hands the picture to whoever pastes, as image/png or
// image/bmp. It has its own connection to the display, served from the
// window thread.

#include <memory>
#include <vector>

#include "host/layer.h"
#include "host/window_backend.h"

namespace host {

class tX11Clipboard : public tImageClipboard {
 public:
  // Null when the display cannot be reached.
  static std::unique_ptr<tX11Clipboard> Open(const char* displayName);
  ~tX11Clipboard() override;

  bool OfferImage(std::vector<uint8_t> png, std::vector<uint8_t> bmp) override;
  void Serve() override;
  bool Owner() const { return owner_; }

 private:
  struct tX11;
  explicit tX11Clipboard(std::unique_ptr<tX11> x);
  void Answer(const void* request);

  std::unique_ptr<tX11> x_;
  std::vector<uint8_t> png_;
  std::vector<uint8_t> bmp_;
  bool owner_ = false;
};

}  // namespace host
