/*
 * Makes a temporary client for each call; a handle outlives its client because the player issues
 * it and later recognises it.
 */
#include "kernel/audio_sound_port.h"

#include "kernel/audio_client.h"

namespace kernel {

int32_t tAudioSoundPort::PlaySound(const tParamListRef& list, int32_t playMode) {
  int32_t handle = -1;
  tAudioClient().PlaySound(list, playMode, handle);
  return handle;
}

void tAudioSoundPort::StopSound(int32_t handle) {
  tAudioClient().StopSound(handle);
}

void tAudioSoundPort::Sync() {
  tAudioClient().Sync();
}

}  // namespace kernel
