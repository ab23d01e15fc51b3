#include "kernel/audio_task.h"

#include <new>

#include "kernel/audio.h"
#include "kernel/component_registry.h"

namespace kernel {

tMailboxRef gAudioMailbox;

void ReleaseAudioMailbox() {
  gAudioMailbox.Reset();
}

void AudioTask() {
  gAudioMailbox.Assign(new (std::nothrow) tMailbox());
  tMailbox* mailbox = gAudioMailbox.Get();
  TheAudio().Start();
  // Nothing can reach a mailbox without an address: the task ends.
  if (!mailbox || mailbox->Address().index < 0 || !gComponentRegistry.Built()) return;
  tComponentInfo info;
  info.value[0] = 2;
  gComponentRegistry->Register(kAudioId, kDefaultComponentOrder, mailbox->Address(), info);

  // Timer expiries and registry notices only: none of them asks for anything.
  tMessageRef message;
  for (;;) {
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    mailbox->Take(message);
    message.Reset();
  }
}

}  // namespace kernel
