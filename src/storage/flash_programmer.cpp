// The task "FlashProgrammer": carries out, one after the other, the jobs the
// Flash task and CopyFile put on the storage manager's job queue (format,
// native format, volume label, erase, rename, write, close, sync, copy) and
// answers each requester. After every job the writers held back by the flow
// control are let go once the queue is short again.
//
// Device calls hold the device lock for the whole device operation (a
// format can hold it long); writing a job's bytes to a stream, syncing a
// stream and copying run with it released, each device access of the stream
// taking it again.
#include <algorithm>
#include <new>

#include "storage/device_lock.h"
#include "storage/file_handle.h"
#include "storage/flash_manager.h"

namespace storage {

namespace {

// Progress of a copy is told at every multiple of this many bytes.
constexpr int32_t kCopyProgressBytes = 32768;
// Bytes moved from source to target per step of a copy.
constexpr int32_t kCopyChunkBytes = 4096;

// Results of the jobs that name a file.
enum : int32_t {
  kJobNoStream = 1,      // close: no such write stream
  kJobOpenForWrite = 1,  // erase: the file is being written
  kJobUnknownFile = 2,   // erase, rename
};

void Post(tMailAddress to, tMessage* message) {
  if (message) PostMail(to, tMessageRef(message), kFlashPostTimeoutMs);
}

void ReplyResult(const tMessage& request, int16_t code, int32_t result) {
  Post(request.replyTo, new (std::nothrow) tFlashResultReply(code, result));
}

void ReplyFile(const tMessage& request, int16_t code, int32_t fileId, int32_t result) {
  Post(request.replyTo, new (std::nothrow) tFlashFileReply(code, fileId, result));
}

// 10004, 10019: the device's files go with a successful format; the media
// notice follows whatever the result, once the device had a medium.
void RunFormat(tFlashManager& manager, const tFlashVolumeMessage& request, bool native) {
  int32_t result = kFormatNoMedium;
  bool present = false;
  {
    tDeviceLockGuard devices;
    tStorageDevice* device = manager.DevicePointer(request.device);
    if (device && device->IsPresent()) {
      present = true;
      result = native ? device->FormatNative(request.label) : device->Format(request.label);
      if (result == kFormatOk) manager.RemoveDeviceFiles(request.device, false);
    }
  }
  if (present) manager.NotifyMediaChanged();
  ReplyResult(request, native ? kFormatNativeReply : kFormatReply, result);
}

// 10016.
void RunSetLabel(tFlashManager& manager, const tFlashVolumeMessage& request) {
  int32_t result = kLabelNotMounted;
  {
    tDeviceLockGuard devices;
    tStorageDevice* device = manager.DevicePointer(request.device);
    if (device && device->IsPresent()) {
      result = device->SetLabel(request.label);
      if (result == kLabelOk) manager.NotifyMounted(request.device);
    }
  }
  ReplyResult(request, kSetLabelReply, result);
}

// 10009.
void RunErase(tFlashManager& manager, const tFlashFileMessage& request) {
  int32_t result = kJobUnknownFile;
  bool erased = false;
  {
    tDeviceLockGuard devices;
    tMutexGuard lock(manager.Lock());
    int32_t entry = -1;
    int16_t device = -1;
    int16_t slot = -1;
    tStorageDevice* d = manager.LookupFile(request.fileId, entry, device, slot)
                            ? manager.DevicePointer(device)
                            : nullptr;
    if (d && manager.IsOpenForWriting(request.fileId)) {
      result = kJobOpenForWrite;
    } else if (d) {
      result = d->DeleteFile(slot);
      erased = result == kDeleteOk;
      // A later file may take the slot: none of this one's blocks may be
      // found under it.
      if (erased && d->IsCacheable()) manager.Cache.Clear();
    }
  }
  if (erased) manager.RemoveFile(request.fileId);  // and the media notice
  ReplyResult(request, kEraseReply, result);
}

// 10015.
void RunRename(tFlashManager& manager, const tFlashRenameMessage& request) {
  int32_t entry = -1;
  int16_t device = -1;
  int16_t slot = -1;
  const bool known = manager.LookupFile(request.fileId, entry, device, slot);
  int32_t result = kJobUnknownFile;
  {
    tDeviceLockGuard devices;
    tStorageDevice* d = known ? manager.DevicePointer(device) : nullptr;
    if (d && d->IsPresent()) result = d->RenameFile(slot, request.name);
  }
  if (result == kRenameOk) manager.NotifyMediaChanged();
  ReplyResult(request, kRenameReply, result);
}

// The listed write stream of the file, or empty.
tOutFileRef StreamOf(tFlashManager& manager, int32_t fileId, int16_t& slot) {
  int32_t entry = -1;
  int16_t device = -1;
  if (!manager.LookupFile(fileId, entry, device, slot)) return tOutFileRef();
  tSharedObjectRef stream = manager.FindWriteStream(slot, fileId);
  return tOutFileRef(static_cast<tOutFile*>(stream.Get()));
}

// 10011: a stream that failed is dropped, so that its writer's next reply,
// and every later one for the file, is 1.
void RunWrite(tFlashManager& manager, const tFlashWriteMessage& request) {
  int16_t slot = -1;
  tOutFileRef stream = StreamOf(manager, request.fileId, slot);
  if (!stream) return;
  if (request.block.length > 0 && request.block.Data()) {
    stream->Write(request.block.Data(), request.block.length);
  }
  tDeviceLockGuard devices;
  if (stream->Status() != tOutFile::kOpen) manager.TakeWriteStream(slot, request.fileId);
}

// 10012.
void RunClose(tFlashManager& manager, const tFlashFileMessage& request) {
  int32_t entry = -1;
  int16_t device = -1;
  int16_t slot = -1;
  int32_t result = kJobNoStream;
  tSharedObjectRef taken;
  if (manager.LookupFile(request.fileId, entry, device, slot)) {
    taken = manager.TakeWriteStream(slot, request.fileId);
  }
  if (auto* stream = static_cast<tOutFile*>(taken.Get())) {
    stream->Close();
    result = stream->Status();
    manager.NotifyMediaChanged();
  }
  ReplyFile(request, kStreamClosedReply, request.fileId, result);
}

// 32: the stream's buffer goes to the device and the file is continued.
void RunSync(tFlashManager& manager, const tFlashFileMessage& request) {
  int16_t slot = -1;
  tOutFileRef stream = StreamOf(manager, request.fileId, slot);
  if (!stream) return;
  stream->Sync();
  tDeviceLockGuard devices;
  if (stream->Status() != tOutFile::kOpen) manager.TakeWriteStream(slot, request.fileId);
}

// 10017. Whatever happens, the progress address hears a last notice; a copy
// that could not read its source or write its target leaves no file behind.
void RunCopy(tFlashManager& manager, const tFlashCopyJob& job) {
  auto* source = static_cast<tFile*>(job.source.Get());
  auto* target = static_cast<tOutFile*>(job.target.Get());
  if (!source || !target) return;
  const int32_t total = source->FileSize();
  const int32_t fileId = target->FileId();
  int32_t copied = 0;
  int32_t result = kCopyOk;
  uint8_t chunk[kCopyChunkBytes];
  while (copied < total) {
    // A step never crosses a progress mark, so each mark is told exactly.
    const int32_t toMark = kCopyProgressBytes - copied % kCopyProgressBytes;
    const int32_t n = std::min({kCopyChunkBytes, total - copied, toMark});
    source->Read(chunk, n);
    if (source->ReadFailed()) {
      result = kCopyBadSource;
      break;
    }
    target->Write(chunk, n);
    if (target->Status() != tOutFile::kOpen) {
      result = kCopyTargetFailed;
      break;
    }
    copied += n;
    if (copied % kCopyProgressBytes == 0) {
      Post(job.progress, new (std::nothrow) tFlashProgressNotice(fileId, copied, total));
    }
  }
  if (result == kCopyOk) {
    Post(job.progress, new (std::nothrow) tFlashProgressNotice(fileId, total, total));
    target->Close();
    source->Close();
    manager.NotifyMediaChanged();
    return;
  }
  target->Close();
  source->Close();
  manager.DiscardNewFile(fileId);  // and the media notice
  Post(job.progress, new (std::nothrow) tFlashProgressNotice(fileId, copied, total, result));
}

void RunJob(tFlashManager& manager, const tMessageRef& job) {
  tMessage* m = job.Get();
  switch (m->code) {
    case kFormatRequest:
    case kFormatNativeRequest:
      if (auto* request = dynamic_cast<tFlashVolumeMessage*>(m)) {
        RunFormat(manager, *request, m->code == kFormatNativeRequest);
      }
      break;
    case kSetLabelRequest:
      if (auto* request = dynamic_cast<tFlashVolumeMessage*>(m)) RunSetLabel(manager, *request);
      break;
    case kEraseRequest:
      if (auto* request = dynamic_cast<tFlashFileMessage*>(m)) RunErase(manager, *request);
      break;
    case kRenameRequest:
      if (auto* request = dynamic_cast<tFlashRenameMessage*>(m)) RunRename(manager, *request);
      break;
    case kWriteRequest:
      if (auto* request = dynamic_cast<tFlashWriteMessage*>(m)) RunWrite(manager, *request);
      break;
    case kCloseStreamRequest:
      if (auto* request = dynamic_cast<tFlashFileMessage*>(m)) RunClose(manager, *request);
      break;
    case kSyncStreamCode:
      if (auto* request = dynamic_cast<tFlashFileMessage*>(m)) RunSync(manager, *request);
      break;
    case kCopyJobCode:
      if (auto* copy = dynamic_cast<tFlashCopyJob*>(m)) RunCopy(manager, *copy);
      break;
    default:
      break;  // not a job: dropped
  }
}

}  // namespace

void FlashProgrammerTask() {
  if (!gFlash.Built()) return;
  tFlashManager& manager = *gFlash;
  for (;;) {
    manager.JobFlags().Wait();
    tMessageRef job;
    manager.TakeJob(job);
    while (job) {
      RunJob(manager, job);
      job.Reset();
      manager.ReleaseWriteWaiters();
      manager.TakeJob(job);
    }
  }
}

}  // namespace storage
