#pragma once
// The task "Audio": starts the player (and with it the audio thread),
// registers component 3 and then only drains its mailbox. Everything the
// service does is a direct call through tAudioClient; the mailbox receives
// nothing but timer expiries and registry notices, none of which concern it.

#include <cstdint>

#include "kernel/mailbox.h"

namespace kernel {

inline constexpr uint8_t kAudioPriority = 210;
inline constexpr int32_t kAudioStackBytes = 8192;

// The Audio task's mailbox, made by the task itself; released by the
// program's tear-down (ReleaseAudioMailbox) once no task runs.
extern tMailboxRef gAudioMailbox;
void ReleaseAudioMailbox();

// Entry of the task "Audio". Without the component registry the player still
// starts; nothing then finds the mailbox, and the task ends.
void AudioTask();

}  // namespace kernel
