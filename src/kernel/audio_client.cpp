/*
 * Passes each call straight to the one player, so it runs, and may wait, in the calling task.
 */
#include "kernel/audio_client.h"

#include "kernel/audio.h"

namespace kernel {

void tAudioClient::PlaySound(const tParamListRef& list, const int32_t& playMode, int32_t& handle) {
  TheAudio().PlaySound(list, playMode, handle);
}

void tAudioClient::StopSound(int32_t handle) {
  TheAudio().StopSound(handle);
}

void tAudioClient::Sync() {
  TheAudio().Sync();
}

}  // namespace kernel
