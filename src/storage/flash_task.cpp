// The task "Flash": serves the storage manager's mailbox. It polls the media
// on every poll tick, makes write streams and admits writes itself, and
// hands every other request to the FlashProgrammer task's job queue, so
// that nothing slow ever runs here.
#include <new>

#include "kernel/component_registry.h"
#include "storage/device_lock.h"
#include "storage/fat_volume.h"
#include "storage/file_handle.h"
#include "storage/flash_manager.h"

namespace storage {

namespace {

void Reply(tMailAddress to, int16_t code, int32_t fileId, int32_t result) {
  auto* reply = new (std::nothrow) tFlashFileReply(code, fileId, result);
  if (reply) PostMail(to, tMessageRef(reply), kFlashPostTimeoutMs);
}

// Request 10010: a new file and its write stream.
void CreateWriteStream(tFlashManager& manager, const tFlashCreateMessage& request) {
  int32_t result = kCreateOk;
  {
    tDeviceLockGuard devices;
    tStorageDevice* device = manager.DevicePointer(request.device);
    if (!device || !device->IsPresent()) {
      result = kFlashNotPresent;
    } else if (request.size > 0 && static_cast<uint64_t>(request.size) > device->FreeBytes()) {
      result = 1;  // no room
    }
  }
  int32_t fileId = -1;
  if (result == kCreateOk) {
    tOutFileRef stream(new (std::nothrow) tOutFile());
    int16_t slot = -1;
    result = stream ? stream->Create(request.device, request.name, request.time,
                                     request.attributes, request.type, request.size, slot)
                    : kCreateNotWritable;
    if (result == kCreateOk) {
      fileId = stream->FileId();
      // A stream that cannot be listed could never be written: rather than
      // hand out a file that stays empty, the creation is undone.
      if (!manager.AddWriteStream(slot, request.replyTo, tSharedObjectRef(stream.Get()))) {
        stream->Close();
        manager.DiscardNewFile(fileId);
        fileId = -1;
        result = kCreateTooManyOpen;
      }
    }
  }
  Reply(request.replyTo, kStreamCreatedReply, fileId, result);
}

// Request 10011: a write goes to the job queue; the writer hears at once
// unless five or more jobs were already waiting.
void AdmitWrite(tFlashManager& manager, const tMessageRef& message) {
  const auto& request = static_cast<const tFlashWriteMessage&>(*message);
  int32_t entry = -1;
  int16_t device = -1;
  int16_t slot = -1;
  if (!manager.LookupFile(request.fileId, entry, device, slot)) {
    Reply(request.replyTo, kWriteAdmittedReply, request.fileId, 1);
    return;
  }
  tDeviceLockGuard devices;
  tMutexGuard lock(manager.Lock());
  if (!manager.FindWriteStream(slot, request.fileId)) {
    Reply(request.replyTo, kWriteAdmittedReply, request.fileId, 1);
    return;
  }
  if (manager.QueueJob(message) < tFlashManager::kWriteQueueLimit) {
    Reply(request.replyTo, kWriteAdmittedReply, request.fileId, 0);
  } else {
    manager.AddWriteWaiter(request.replyTo, request.fileId);
  }
}

void Dispatch(tFlashManager& manager, const tMessageRef& message) {
  tMessage* m = message.Get();
  switch (m->code) {
    case kPollTickCode:
      manager.PollTickTaken();
      manager.PollMedia();
      break;
    case kReserved37Code:
    case kReserved38Code:
      break;  // the object of 38 goes with the message
    case kSyncStreamCode:
    case kEraseRequest:
    case kCloseStreamRequest:
      if (dynamic_cast<tFlashFileMessage*>(m)) manager.QueueJob(message);
      break;
    case kFormatRequest:
    case kSetLabelRequest:
    case kFormatNativeRequest:
      if (dynamic_cast<tFlashVolumeMessage*>(m)) manager.QueueJob(message);
      break;
    case kRenameRequest:
      if (dynamic_cast<tFlashRenameMessage*>(m)) manager.QueueJob(message);
      break;
    case kCreateStreamRequest:
      if (auto* create = dynamic_cast<tFlashCreateMessage*>(m)) CreateWriteStream(manager, *create);
      break;
    case kWriteRequest:
      if (dynamic_cast<tFlashWriteMessage*>(m)) AdmitWrite(manager, message);
      break;
    default:
      break;  // no handler: dropped
  }
}

}  // namespace

void FlashTask() {
  if (!gFlash.Built()) return;
  tFlashManager& manager = *gFlash;
  tMailboxRef mailbox(new (std::nothrow) tMailbox());
  // Nothing can reach a mailbox without an address: the task ends.
  if (!mailbox || mailbox->Address().index < 0) return;
  manager.SetTaskMailbox(mailbox);

  // Media present at start are mounted and listed before anyone asks.
  FatInit();
  manager.PollMedia();
  if (gComponentRegistry.Built()) {
    gComponentRegistry->Register(kFlashId, kDefaultComponentOrder, mailbox->Address(),
                                 tComponentInfo());
  }

  tMessageRef message;
  for (;;) {
    if (mailbox->Wait(kNoTimeout) != kMailOk) continue;
    if (mailbox->Take(message) != kMailOk) continue;
    if (message->componentId == kFlashId) Dispatch(manager, message);
    message.Reset();
  }
}

}  // namespace storage
