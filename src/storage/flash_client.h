#pragma once
// tFlashClient: how every other part of the unit uses storage (component 8).
// Device and file queries and the listener lists are direct calls into the
// storage manager on the caller's own task, under the manager's locks; they
// never wait for the Flash task. The operations that change what a device
// holds go to the Flash task as requests, and the caller waits for the reply
// (most of them for as long as the job takes).
//
// Failures put the values listed with each operation into its outputs. A
// request whose exchange fails gives the kernel's code (10000 and up; 10300
// for a reply of the wrong kind).
//
// Any task may make a client; a client is used by one task at a time.
// Requests are never made on the Flash task itself.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/mail_address.h"
#include "kernel/shared_object.h"
#include "kernel/string.h"
#include "storage/flash_manager.h"
#include "storage/flash_messages.h"

#include "storage/layer.h"

namespace storage {

class tFlashClient : public tComponentClient {
 public:
  tFlashClient() : tComponentClient(kFlashId) {}

  // ---- Direct queries --------------------------------------------------------

  int32_t GetDeviceCount(int16_t& count);
  // 1: kind -1, everything else 0.
  int32_t GetDeviceInfo(int16_t device, tDeviceInfo& info);
  // 1: the whole record cleared, kind -1.
  int32_t GetDeviceStatus(int16_t device, tDeviceStatus& status);
  // 1: -1.
  int32_t GetDeviceKind(int16_t device, int32_t& kind);
  // 1: empty.
  int32_t GetDeviceLabel(int16_t device, tString& label);
  // 0 legal; the device's code; 1 for a bad index.
  int32_t IsLegalFileName(int16_t device, const tString& name);
  // 1: 0.
  int32_t GetFormatKind(int16_t device, int32_t& kind);
  int32_t UnlockDeviceWrite(int16_t device, int32_t unlockWord);
  int32_t GetFileCount(int16_t& count);
  // 1: file id -1, size 0, device -1, attributes 0, type 0, time 0; the name
  // and the open flag keep what they held.
  int32_t GetFileInfo(int16_t n, tFileInfo& info);
  int32_t FindFile(int32_t fileId, tFileInfo& info);
  // 0, 1 (cannot open), 4 (nothing at the offset); the block is empty on failure.
  int32_t ReadFileBytes(int32_t fileId, int32_t offset, int32_t count, tByteBlock& out);
  // 0..5; newFileId -1 on failure.
  int32_t CopyFile(int32_t sourceId, int16_t targetDevice, tMailAddress progress,
                   int32_t& newFileId);
  void RescanCards();
  void SetPollPaused(bool paused);
  void AddMediaListener(int16_t tag, tMailAddress address);
  void RemoveMediaListener(int16_t tag, tMailAddress address);
  void AddMountListener(int16_t tag, tMailAddress address);
  void RemoveMountListener(int16_t tag, tMailAddress address);
  void AddRemovalListener(int16_t tag, tMailAddress address);
  void RemoveRemovalListener(int16_t tag, tMailAddress address);

  // ---- Messages to the Flash task (the result of the post) --------------------

  // Writes a stream's buffer out and continues the file.
  int32_t SyncFile(int32_t fileId);
  int32_t PostValues(int32_t first, int32_t second, int32_t third);
  int32_t PostObject(int32_t first, int32_t second, tSharedObjectRef object, int32_t third);

  // ---- Requests ------------------------------------------------------------------

  // These wait until the job is done.
  int32_t Format(int16_t device, const tString& label);
  // The same, waiting at most timeoutMs for the job (the kernel's time-out
  // code when it has not answered by then; the job itself runs on).
  int32_t Format(int16_t device, const tString& label, int32_t timeoutMs);
  int32_t FormatNative(int16_t device, const tString& label);
  int32_t EraseFile(int32_t fileId);
  int32_t RenameFile(int32_t fileId, const tString& name);
  int32_t SetVolumeLabel(int16_t device, const tString& label);
  // 3 when the reply names another file.
  int32_t WriteFile(int32_t fileId, const tByteBlock& block);
  int32_t CloseFile(int32_t fileId);
  // Makes the file and its write stream; waits at most 12 s. fileId -1 on
  // failure.
  int32_t CreateFile(int16_t device, int32_t size, const tString& name, int32_t time,
                     int16_t attributes, int32_t type, int32_t& fileId);

 private:
  // Sends the request and takes the result field of a result reply.
  int32_t AskResult(tMessage* request, int16_t replyCode, int32_t timeoutMs = kNoTimeout);
  // The same for replies that name a file: 3 when the reply's file differs.
  int32_t AskFile(int32_t fileId, tMessage* request, int16_t replyCode);
  int32_t PostToService(tMessage* message);
};

}  // namespace storage
