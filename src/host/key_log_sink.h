#pragma once
// A key sink for the time before the KeyServer takes the keys: it writes one
// line per key event to standard error ("key press 6", "key release 6").
// Safe inside the interrupt bracket: no allocation, no stdio.

#include "host/layer.h"
#include "host/unit_link.h"

namespace host {

class tKeyLogSink : public tKeySink {
 public:
  explicit tKeyLogSink(int fd = 2) : fd_(fd) {}
  void KeyPressed(int32_t key) override { Write("key press ", key); }
  void KeyReleased(int32_t key) override { Write("key release ", key); }

 private:
  void Write(const char* what, int32_t key);
  int fd_;
};

}  // namespace host
