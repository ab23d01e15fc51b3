#pragma once
// The Audio service's client. Unlike most clients it sends no mail: every
// operation is a direct call on the one player, under the audio mutex, from
// the calling task. It still is a component client (component 3), so that it
// is made and held like every other one.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/param_list.h"

namespace kernel {

class tAudioClient : public tComponentClient {
 public:
  tAudioClient() : tComponentClient(kAudioId) {}

  // Starts the sound (kPlayInterrupt or kPlayIfIdle); handle receives the
  // sound's handle, or -1 when the player refused it.
  void PlaySound(const tParamListRef& list, const int32_t& playMode, int32_t& handle);
  // Stops the sound when handle is the one playing; else nothing.
  void StopSound(int32_t handle);
  // Returns once no audio operation is running (before the unit powers off).
  void Sync();

  // Operations the unit's own sound hardware answered; this output has
  // nothing to do for them, and callers rely on nothing but their return.
  void IdleOperation() {}
  void IdleOperation(int32_t value) { (void)value; }
  void IdleOperation(int32_t first, int32_t second) {
    (void)first;
    (void)second;
  }
};

}  // namespace kernel
