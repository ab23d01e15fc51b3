#pragma once
// The sound seam of the Alarms and Tests services bound to the Audio
// service. Each operation makes an Audio client in the calling task, as every
// caller of a service does, and goes through it; the port itself holds
// nothing, so the static set-up can bind one before any mailbox exists.

#include "kernel/service_ports.h"

namespace kernel {

class tAudioSoundPort : public tSoundPort {
 public:
  // The play handle, or -1 when the player refused the sound.
  int32_t PlaySound(const tParamListRef& list, int32_t playMode) override;
  void StopSound(int32_t handle) override;
  void Sync() override;
};

}  // namespace kernel
