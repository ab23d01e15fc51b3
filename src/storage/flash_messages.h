#pragma once
// The mail of the storage service (component 8): what clients post to the
// Flash task, the replies it and the FlashProgrammer task send back, and the
// notices the storage manager sends to its listeners. Every message carries
// its payload as typed fields after the message header; a request's reply
// address is the header's replyTo.

#include <cstdint>
#include <utility>

#include "kernel/component_ids.h"
#include "kernel/containers.h"
#include "kernel/mail_address.h"
#include "kernel/message.h"
#include "kernel/shared_object.h"
#include "kernel/shared_ptr.h"
#include "kernel/string.h"

#include "storage/layer.h"

namespace storage {

// Codes the Flash task takes: local messages below kFirstRequestCode,
// requests from it on.
enum : int16_t {
  kPollTickCode = 0,
  kSyncStreamCode = 32,
  kReserved37Code = 37,  // accepted, nothing done
  kReserved38Code = 38,  // accepted, its object released
  kFormatRequest = 10004,
  kEraseRequest = 10009,
  kCreateStreamRequest = 10010,
  kWriteRequest = 10011,
  kCloseStreamRequest = 10012,
  kRenameRequest = 10015,
  kSetLabelRequest = 10016,
  kCopyJobCode = 10017,
  kFormatNativeRequest = 10019,
};
// Highest local code and request code the Flash task dispatches.
inline constexpr int16_t kLastLocalCode = 40;
inline constexpr int16_t kLastRequestCode = 10024;

// Replies and notices.
enum : int16_t {
  kFormatReply = 5,
  kEraseReply = 10,
  kStreamCreatedReply = 11,
  kWriteAdmittedReply = 12,
  kStreamClosedReply = 13,
  kMediaChangedNotice = 14,
  kDeviceMountedNotice = 19,
  kDeviceRemovedNotice = 22,
  kRenameReply = 25,
  kSetLabelReply = 26,
  kCopyProgressNotice = 29,
  kFormatNativeReply = 31,
};

// Replies and notices are posted with this time-out; a post that fails is
// dropped.
inline constexpr int32_t kFlashPostTimeoutMs = 12000;

// A counted block of bytes in a shared array. In a stream: the int32 length,
// then the bytes; a length outside 1..kMaxStreamLength leaves the block as
// it was.
struct tByteBlock {
  static constexpr int32_t kMaxStreamLength = 20479;

  int32_t length = 0;
  tSharedPtr bytes;

  const uint8_t* Data() const { return static_cast<const uint8_t*>(bytes.Get()); }
  // length 0, no bytes.
  void Clear() {
    length = 0;
    bytes.Reset();
  }
  // A zero-filled block of n bytes; false (and an empty block) without memory.
  bool Allocate(int32_t n);
  void Write(tStream& stream) const;
  void Read(tStream& stream);
};

// 32 (sync), 10009 (erase), 10012 (close).
class tFlashFileMessage : public tMessage {
 public:
  tFlashFileMessage(int16_t code, int32_t fileId) : tMessage(kFlashId, code), fileId(fileId) {}
  int32_t fileId = -1;
};

// 10004 (format), 10016 (volume label), 10019 (native format).
class tFlashVolumeMessage : public tMessage {
 public:
  tFlashVolumeMessage(int16_t code, int16_t device, const tString& label)
      : tMessage(kFlashId, code), device(device), label(label) {}
  int16_t device = -1;
  tString label;
};

// 10010: make a write stream for a new file.
class tFlashCreateMessage : public tMessage {
 public:
  tFlashCreateMessage() : tMessage(kFlashId, kCreateStreamRequest) {}
  int16_t device = -1;
  int32_t size = 0;
  tString name;
  int32_t time = 0;
  int16_t attributes = 0;
  int32_t type = 0;
};

// 10011: bytes for a write stream.
class tFlashWriteMessage : public tMessage {
 public:
  tFlashWriteMessage(int32_t fileId, const tByteBlock& block)
      : tMessage(kFlashId, kWriteRequest), fileId(fileId), block(block) {}
  int32_t fileId = -1;
  tByteBlock block;
};

// 10015.
class tFlashRenameMessage : public tMessage {
 public:
  tFlashRenameMessage(int32_t fileId, const tString& name)
      : tMessage(kFlashId, kRenameRequest), fileId(fileId), name(name) {}
  int32_t fileId = -1;
  tString name;
};

// 10017: a copy prepared by CopyFile, queued straight for the FlashProgrammer
// task: the open source (a tFile), the created target (a tOutFile) and where
// progress goes.
class tFlashCopyJob : public tMessage {
 public:
  tFlashCopyJob(tSharedObjectRef source, tSharedObjectRef target, tMailAddress progress)
      : tMessage(kFlashId, kCopyJobCode),
        source(std::move(source)),
        target(std::move(target)),
        progress(progress) {}
  tSharedObjectRef source;
  tSharedObjectRef target;
  tMailAddress progress;
};

// 37: three values the service takes and ignores.
class tFlashValuesMessage : public tMessage {
 public:
  tFlashValuesMessage(int32_t first, int32_t second, int32_t third)
      : tMessage(kFlashId, kReserved37Code), values{first, second, third} {}
  int32_t values[3];
};

// 38: values and an object the service releases.
class tFlashObjectMessage : public tMessage {
 public:
  tFlashObjectMessage(int32_t first, int32_t second, tSharedObjectRef object, int32_t third)
      : tMessage(kFlashId, kReserved38Code),
        first(first),
        second(second),
        object(std::move(object)),
        third(third) {}
  int32_t first = 0;
  int32_t second = 0;
  tSharedObjectRef object;
  int32_t third = 0;
};

// 5, 10, 25, 26, 31: a job's result.
class tFlashResultReply : public tMessage {
 public:
  tFlashResultReply(int16_t code, int32_t result) : tMessage(kFlashId, code), result(result) {}
  int32_t result = 0;
};

// 11, 12, 13: a file id and a result.
class tFlashFileReply : public tMessage {
 public:
  tFlashFileReply(int16_t code, int32_t fileId, int32_t result)
      : tMessage(kFlashId, code), fileId(fileId), result(result) {}
  int32_t fileId = -1;
  int32_t result = 0;
};

// 14: the media changed; the tag is the listener's own.
class tFlashNotice : public tMessage {
 public:
  explicit tFlashNotice(int16_t tag) : tMessage(kFlashId, kMediaChangedNotice), tag(tag) {}
  int16_t tag = 0;
};

// 19 (mounted), 22 (removed).
class tFlashDeviceNotice : public tMessage {
 public:
  tFlashDeviceNotice(int16_t code, int16_t tag, int16_t device)
      : tMessage(kFlashId, code), tag(tag), device(device) {}
  int16_t tag = 0;
  int16_t device = -1;
};

// 29: a copy's progress. Every 32768 bytes, and once more at the end; the
// last notice's result tells how the copy ended (0 done, else a kCopy...
// code, the target then removed and copied the bytes that had been copied).
class tFlashProgressNotice : public tMessage {
 public:
  tFlashProgressNotice(int32_t fileId, int32_t copied, int32_t total, int32_t result = 0)
      : tMessage(kFlashId, kCopyProgressNotice),
        fileId(fileId),
        copied(copied),
        total(total),
        result(result) {}
  int32_t fileId = -1;
  int32_t copied = 0;
  int32_t total = 0;
  int32_t result = 0;
};

// A write request held back by the flow control until the job queue is
// short again: the writer's reply address and the file it wrote to. Kept on
// a message queue, like the jobs.
class tWriteWaiter : public tMessage {
 public:
  tWriteWaiter(tMailAddress writer, int32_t fileId)
      : tMessage(kFlashId, kWriteAdmittedReply), writer(writer), fileId(fileId) {}
  tMailAddress writer;
  int32_t fileId = -1;
};

}  // namespace storage
