/*
 * Gives other tasks two ways to storage. Queries, file copies and listener changes run on the
 * caller's task through Manager(), and while no manager is built they return a fixed result or do
 * nothing. Formatting, erasing, renaming, labelling and the write streams travel as messages to
 * the Flash task: the posting calls report only that the message was sent, while the requests wait
 * for a reply and return the result it carries.
 */
#include "storage/flash_client.h"

#include <new>

#include "kernel/mailbox.h"

namespace storage {

namespace {

// Asked anew on each call, so a client made before the manager is built works once it is there.
tFlashManager* Manager() {
  return gFlash.Built() ? gFlash.Get() : nullptr;
}

}  // namespace

// ===========================================================================
// Direct queries

int32_t tFlashClient::GetDeviceCount(int16_t& count) {
  // With no manager the answer is success with a count of 0, so a caller's loop over the devices
  // simply does not run.
  count = 0;
  if (tFlashManager* m = Manager()) return m->GetDeviceCount(count);
  return kFlashOk;
}

int32_t tFlashClient::GetDeviceInfo(int16_t device, tDeviceInfo& info) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->GetDeviceInfo(device, info) : kFlashBadDevice;
  // One test covers both a missing manager and a refusal by it. Whatever the call left in info is
  // replaced, so the caller never sees a half-filled record.
  if (result != kFlashOk) info = tDeviceInfo();
  return result;
}

int32_t tFlashClient::GetDeviceStatus(int16_t device, tDeviceStatus& status) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->GetDeviceStatus(device, status) : kFlashBadDevice;
  if (result != kFlashOk) status = tDeviceStatus();
  return result;
}

int32_t tFlashClient::GetDeviceKind(int16_t device, int32_t& kind) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->GetDeviceKind(device, kind) : kFlashBadDevice;
  if (result != kFlashOk) kind = -1;
  return result;
}

int32_t tFlashClient::GetDeviceLabel(int16_t device, tString& label) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->GetDeviceLabel(device, label) : kFlashBadDevice;
  if (result != kFlashOk) label = tString();
  return result;
}

int32_t tFlashClient::IsLegalFileName(int16_t device, const tString& name) {
  tFlashManager* m = Manager();
  return m ? m->IsLegalFileName(device, name) : kFlashBadDevice;
}

int32_t tFlashClient::GetFormatKind(int16_t device, int32_t& kind) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->GetFormatKind(device, kind) : kFlashBadDevice;
  if (result != kFlashOk) kind = 0;
  return result;
}

int32_t tFlashClient::UnlockDeviceWrite(int16_t device, int32_t unlockWord) {
  tFlashManager* m = Manager();
  return m ? m->UnlockDeviceWrite(device, unlockWord) : kFlashBadDevice;
}

int32_t tFlashClient::GetFileCount(int16_t& count) {
  count = 0;
  if (tFlashManager* m = Manager()) return m->GetFileCount(count);
  return kFlashOk;
}

namespace {

// The fields are set one by one because assigning a fresh tFileInfo would reset the name too.
void ClearFileInfo(tFileInfo& info) {
  info.fileId = -1;
  info.size = 0;
  info.device = -1;
  info.attributes = 0;
  info.type = 0;
  info.time = 0;
}

}  // namespace

int32_t tFlashClient::GetFileInfo(int16_t n, tFileInfo& info) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->GetFileInfo(n, info) : kFlashUnknownFile;
  if (result != kFlashOk) ClearFileInfo(info);
  return result;
}

int32_t tFlashClient::FindFile(int32_t fileId, tFileInfo& info) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->FindFile(fileId, info) : kFlashUnknownFile;
  if (result != kFlashOk) ClearFileInfo(info);
  return result;
}

int32_t tFlashClient::ReadFileBytes(int32_t fileId, int32_t offset, int32_t count,
                                    tByteBlock& out) {
  tFlashManager* m = Manager();
  const int32_t result = m ? m->ReadFileBytes(fileId, offset, count, out) : kFlashUnknownFile;
  // A read that failed part way leaves no bytes behind that the caller could take for data.
  if (result != kFlashOk) out.Clear();
  return result;
}

int32_t tFlashClient::CopyFile(int32_t sourceId, int16_t targetDevice, tMailAddress progress,
                               int32_t& newFileId) {
  // Set first, so that it also holds when there is no manager to call.
  newFileId = -1;
  tFlashManager* m = Manager();
  return m ? m->CopyFile(sourceId, targetDevice, progress, newFileId) : kCopyBadSource;
}

void tFlashClient::RescanCards() {
  if (tFlashManager* m = Manager()) m->RescanCards();
}

void tFlashClient::SetPollPaused(bool paused) {
  if (tFlashManager* m = Manager()) m->SetPollPaused(paused);
}

// Without a manager the address is dropped and the caller is not told, so listeners have to be
// added after the manager is built. The same holds for the mount and removal lists.
void tFlashClient::AddMediaListener(int16_t tag, tMailAddress address) {
  if (tFlashManager* m = Manager()) m->AddMediaListener(tag, address);
}

void tFlashClient::RemoveMediaListener(int16_t tag, tMailAddress address) {
  if (tFlashManager* m = Manager()) m->RemoveMediaListener(tag, address);
}

void tFlashClient::AddMountListener(int16_t tag, tMailAddress address) {
  if (tFlashManager* m = Manager()) m->AddMountListener(tag, address);
}

void tFlashClient::RemoveMountListener(int16_t tag, tMailAddress address) {
  if (tFlashManager* m = Manager()) m->RemoveMountListener(tag, address);
}

void tFlashClient::AddRemovalListener(int16_t tag, tMailAddress address) {
  if (tFlashManager* m = Manager()) m->AddRemovalListener(tag, address);
}

void tFlashClient::RemoveRemovalListener(int16_t tag, tMailAddress address) {
  if (tFlashManager* m = Manager()) m->RemoveRemovalListener(tag, address);
}

// ===========================================================================
// Messages and requests

int32_t tFlashClient::PostToService(tMessage* message) {
  // The senders pass on the result of new unchecked; a message that could not be allocated ends
  // here and shares the code of a bad address.
  if (!message) return kMailBadAddress;
  return PostMail(GetServerAddress(), tMessageRef(message), kFlashPostTimeoutMs);
}

// The result is that of the post alone: it does not tell whether the file was written out.
int32_t tFlashClient::SyncFile(int32_t fileId) {
  return PostToService(new (std::nothrow) tFlashFileMessage(kSyncStreamCode, fileId));
}

int32_t tFlashClient::PostValues(int32_t first, int32_t second, int32_t third) {
  return PostToService(new (std::nothrow) tFlashValuesMessage(first, second, third));
}

int32_t tFlashClient::PostObject(int32_t first, int32_t second, tSharedObjectRef object,
                                 int32_t third) {
  return PostToService(
      new (std::nothrow) tFlashObjectMessage(first, second, std::move(object), third));
}

// Three kinds of result share the return value: the kernel's code when the exchange failed,
// kWrongReply when the reply is of another type, and otherwise the job's own result. Callers
// should therefore test for 0 rather than for single failure codes.
int32_t tFlashClient::AskResult(tMessage* request, int16_t replyCode, int32_t timeoutMs) {
  if (!request) return kMailBadAddress;
  tMessageRef reply;
  const int32_t status = Request(tMessageRef(request), replyCode, reply, timeoutMs);
  if (status != kMailOk) return status;
  const auto* answer = dynamic_cast<const tFlashResultReply*>(reply.Get());
  return answer ? answer->result : kWrongReply;
}

// Adds to AskResult a check of the file named in the reply: a request for file 7 that is answered
// for file 9 gives 3, whatever result the reply carries. The id is passed beside the request, and
// the two must be the same.
int32_t tFlashClient::AskFile(int32_t fileId, tMessage* request, int16_t replyCode) {
  if (!request) return kMailBadAddress;
  tMessageRef reply;
  const int32_t status = Request(tMessageRef(request), replyCode, reply, kNoTimeout);
  if (status != kMailOk) return status;
  const auto* answer = dynamic_cast<const tFlashFileReply*>(reply.Get());
  if (!answer) return kWrongReply;
  return answer->fileId == fileId ? answer->result : 3;
}

int32_t tFlashClient::Format(int16_t device, const tString& label) {
  return AskResult(new (std::nothrow) tFlashVolumeMessage(kFormatRequest, device, label),
                   kFormatReply);
}

int32_t tFlashClient::Format(int16_t device, const tString& label, int32_t timeoutMs) {
  return AskResult(new (std::nothrow) tFlashVolumeMessage(kFormatRequest, device, label),
                   kFormatReply, timeoutMs);
}

int32_t tFlashClient::FormatNative(int16_t device, const tString& label) {
  return AskResult(new (std::nothrow) tFlashVolumeMessage(kFormatNativeRequest, device, label),
                   kFormatNativeReply);
}

// Waits without a limit. On the Flash task this would never return, as that task would be waiting
// for its own reply.
int32_t tFlashClient::EraseFile(int32_t fileId) {
  return AskResult(new (std::nothrow) tFlashFileMessage(kEraseRequest, fileId), kEraseReply);
}

int32_t tFlashClient::RenameFile(int32_t fileId, const tString& name) {
  return AskResult(new (std::nothrow) tFlashRenameMessage(fileId, name), kRenameReply);
}

int32_t tFlashClient::SetVolumeLabel(int16_t device, const tString& label) {
  return AskResult(new (std::nothrow) tFlashVolumeMessage(kSetLabelRequest, device, label),
                   kSetLabelReply);
}

int32_t tFlashClient::WriteFile(int32_t fileId, const tByteBlock& block) {
  return AskFile(fileId, new (std::nothrow) tFlashWriteMessage(fileId, block),
                 kWriteAdmittedReply);
}

int32_t tFlashClient::CloseFile(int32_t fileId) {
  return AskFile(fileId, new (std::nothrow) tFlashFileMessage(kCloseStreamRequest, fileId),
                 kStreamClosedReply);
}

// AskFile does not serve here, as the id is not known before the reply. fileId is -1 from the
// start and changes only when a reply with kCreateOk names the new file, so every failure leaves
// it at -1.
int32_t tFlashClient::CreateFile(int16_t device, int32_t size, const tString& name, int32_t time,
                                 int16_t attributes, int32_t type, int32_t& fileId) {
  fileId = -1;
  auto* request = new (std::nothrow) tFlashCreateMessage();
  if (!request) return kMailBadAddress;
  request->device = device;
  request->size = size;
  request->name = name;
  request->time = time;
  request->attributes = attributes;
  request->type = type;
  tMessageRef reply;
  const int32_t status =
      Request(tMessageRef(request), kStreamCreatedReply, reply, kFlashPostTimeoutMs);
  if (status != kMailOk) return status;
  const auto* answer = dynamic_cast<const tFlashFileReply*>(reply.Get());
  if (!answer) return kWrongReply;
  if (answer->result == kCreateOk) fileId = answer->fileId;
  return answer->result;
}

}  // namespace storage
