#include "userdata/user_data_file.h"

#include <algorithm>
#include <cstring>

#include "storage/file_handle.h"
#include "storage/file_types.h"
#include "storage/flash_client.h"
#include "storage/flash_manager.h"
#include "storage/storage_device.h"
#include "userdata/user_data_messages.h"

namespace userdata {

using storage::gFlash;
using storage::tFile;
using storage::tFlashClient;
using storage::tOutFile;

namespace {

// The stream form: a flag as 0 or 1, a text as the stream's string.
class tStreamSink : public tUserDataSink {
 public:
  explicit tStreamSink(tStream& out) : out_(out), file_(dynamic_cast<const tOutFile*>(&out)) {}

  void Short(int16_t value) override { out_.WriteShort(value); }
  void Int(int32_t value) override { out_.WriteInt(value); }
  void Flag(bool value) override { out_.WriteBool(value); }
  void Text(const tString& value) override { out_.WriteString(value); }
  // An output file whose medium filled up ends its stream without marking
  // a write failed: its status tells.
  bool Failed() const override {
    return out_.HasWriteFailed() || (file_ && file_->Status() != tOutFile::kOpen);
  }

 private:
  tStream& out_;
  const tOutFile* file_;
};

// Reads at most limit bytes, each value whole or not at all: it takes the
// bytes itself, so that it knows how many a stream gave whatever the stream
// does on a refill, and a file whose medium failed (the handle then reads
// zeros) stops the walk. A source that may not refill stops where its
// stream's buffer ends and says so (RanDry): a refill it cannot undo would
// leave the stream where nothing can go back to the start.
class tStreamSource : public tUserDataSource {
 public:
  tStreamSource(tStream& in, int64_t limit, bool mayRefill)
      : in_(in), file_(dynamic_cast<const tFile*>(&in)), left_(limit), mayRefill_(mayRefill) {}

  bool Short(int16_t& value) override {
    uint8_t b[2];
    if (!Take(b, 2)) return false;
    value = static_cast<int16_t>(b[0] | b[1] << 8);
    return true;
  }
  bool Int(int32_t& value) override {
    uint8_t b[4];
    if (!Take(b, 4)) return false;
    value = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
    return true;
  }
  bool Flag(bool& value) override {
    uint8_t b = 0;
    if (!Take(&b, 1)) return false;
    value = b != 0;
    return true;
  }
  // The stream's string form: a count outside 1..1024 is an empty text and
  // takes no more bytes; the text ends at its first NUL.
  bool Text(tString& value) override {
    int32_t count = 0;
    if (!Int(count)) return false;
    if (count <= 0 || count > tStream::kMaxStringBytes) {
      value = tString();
      return true;
    }
    char text[tStream::kMaxStringBytes] = {};
    if (!Take(reinterpret_cast<uint8_t*>(text), count)) return false;
    value = tString::FromText(text, static_cast<int32_t>(strnlen(text, static_cast<size_t>(count))));
    return true;
  }

  int64_t Left() const { return left_; }
  bool RanDry() const { return ranDry_; }

 private:
  bool MediumFailed() const { return file_ && file_->ReadFailed(); }

  bool Take(uint8_t* out, int32_t n) {
    if (left_ < n || MediumFailed()) return Stop();
    for (int32_t got = 0; got < n;) {
      if (in_.ReadPosition() >= in_.Size()) {
        if (!mayRefill_) {
          ranDry_ = true;
          return Stop();
        }
        if (!in_.Refill() || in_.ReadPosition() >= in_.Size()) return Stop();
      }
      const int32_t k = std::min(n - got, in_.Size() - in_.ReadPosition());
      std::memcpy(out + got, in_.Buffer() + in_.ReadPosition(), static_cast<size_t>(k));
      in_.SetReadPosition(in_.ReadPosition() + k);
      got += k;
    }
    if (MediumFailed()) return Stop();
    left_ -= n;
    return true;
  }
  bool Stop() {
    left_ = 0;
    return false;
  }

  tStream& in_;
  const tFile* file_;
  int64_t left_;
  bool mayRefill_;
  bool ranDry_ = false;
};

void Rewind(tStream& in, int64_t start) {
  if (auto* file = dynamic_cast<tFile*>(&in)) {
    file->Seek(static_cast<int32_t>(start));
  } else {
    in.SetReadPosition(static_cast<int32_t>(start));
  }
}

// A file written from the start, of exactly written bytes, that reads back
// as whole sections and nothing after them: what a write that lost blocks
// on the way (a host disk that filled up) would not give.
bool HoldsUserData(int32_t fileId, int64_t written) {
  tFile file;
  if (!file.Open(fileId, true) || file.FileSize() != written) return false;
  tStreamSource source(file, written, true);
  return ReadUserDataSections(source, kSelectAllKinds, nullptr, nullptr) == kUserDataLoaded && source.Left() == 0 &&
         !file.ReadFailed();
}

// The device's file that a new file of the name would clash with: the one
// of exactly that name, else one that differs in case only (a FAT card
// shows its names capitalised and takes no second file of a name in
// another case).
bool FindFileOfName(int16_t device, const tString& name, int32_t& fileId) {
  if (tFile::FindFileId(device, name, fileId)) return true;
  if (!gFlash.Built()) return false;
  tString wanted = name;
  wanted.ToLower();
  int16_t count = 0;
  gFlash->GetFileCount(count);
  for (int16_t n = 0; n < count; ++n) {
    storage::tFileInfo info;
    if (gFlash->GetFileInfo(n, info) != storage::kFlashOk) break;
    if (info.device != device) continue;
    info.name.ToLower();
    if (info.name.IsEqual(wanted)) {
      fileId = info.fileId;
      return true;
    }
  }
  return false;
}

// Takes back a file the export made.
void Discard(int32_t fileId) {
  if (gFlash.Built()) gFlash->DiscardNewFile(fileId);
}

// Why the device would not make the file.
int32_t SaveResultOfCreate(int32_t created) {
  switch (created) {
    case storage::kCreateVolumeFull:
    case storage::kCreateNoFreeSlot:
      return kUserDataSaveNoRoom;
    case storage::kCreateNotWritable:
      return kUserDataSaveReadOnly;
    case storage::kCreateNameExists:
      return kUserDataSaveNameTaken;
    default:
      return kUserDataSaveFailed;
  }
}

// A write that stopped short: a medium left with less than the unit the
// writer grows a file by had no room for it.
int32_t SaveResultOfShortWrite(int16_t device, int32_t unit) {
  storage::tDeviceInfo info;
  if (!gFlash.Built() || gFlash->GetDeviceInfo(device, info) != storage::kFlashOk) return kUserDataSaveFailed;
  const int64_t free = info.totalBytes - info.usedBytes;
  return free < std::max<int64_t>(unit, 1) ? kUserDataSaveNoRoom : kUserDataSaveFailed;
}

// Writes a new file of the name: kUserDataSaved with its file id, or why it
// could not be made or written whole (it is then gone again).
int32_t WriteNewFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                     int32_t time, tTransferProgress* progress, int32_t& fileId) {
  fileId = -1;
  tOutFile out;
  int16_t slot = -1;
  const int32_t created = out.Create(device, name, time, 0, storage::kUserDataFileType, 0, slot);
  if (created != storage::kCreateOk) return SaveResultOfCreate(created);
  const int32_t id = out.FileId();
  const int32_t unit = out.AllocationUnit();
  const bool written = ExportUserDataBody(flags, out, keepers, progress) == kUserDataSaved &&
                       out.Status() == tOutFile::kOpen;
  const int64_t size = int64_t{out.BufferOffset()} + out.WritePosition();
  out.Close();
  if (written && HoldsUserData(id, size)) {
    fileId = id;
    return kUserDataSaved;
  }
  // Asked before the file goes again and gives its room back.
  const int32_t result = SaveResultOfShortWrite(device, unit);
  Discard(id);
  return result;
}

// A file the replacement could not take away: a device that keeps its
// files (a card folder) is read only, else the name stays taken.
int32_t SaveResultOfErase(int32_t erased) {
  return erased == storage::kDeleteRefused ? kUserDataSaveReadOnly : kUserDataSaveNameTaken;
}

}  // namespace

int32_t ExportUserDataBody(int32_t flags, tStream& out, const tPointDataKeepers& keepers,
                           tTransferProgress* progress) {
  tStreamSink sink(out);
  return WriteUserDataSections(sink, flags, keepers, progress, tProgressDivisor::kSelectedKinds)
             ? kUserDataSaved
             : kUserDataSaveFailed;
}

int32_t ImportUserDataBody(int32_t flags, tStream& in, int64_t limit, const tPointDataKeepers& keepers,
                           tTransferProgress* progress) {
  // A file handle seeks back to the start and a memory stream holds all its
  // bytes; any other stream is checked only as far as its buffer reaches.
  const auto* file = dynamic_cast<const tFile*>(&in);
  const bool mayRefill = file || dynamic_cast<const tMemoryStream*>(&in);
  const int64_t start = file ? file->Position() : in.ReadPosition();
  tStreamSource check(in, limit, mayRefill);
  const int32_t checked = ReadUserDataSections(check, flags, nullptr, nullptr);
  if (checked != kUserDataLoaded && !check.RanDry()) return checked;
  Rewind(in, start);
  tStreamSource source(in, limit, true);
  return ReadUserDataSections(source, flags, &keepers, progress);
}

bool IsUserDataFileName(int16_t device, const tString& name) {
  if (name.IsEmpty() || storage::CheckLegalFileName(name) != storage::kNameLegal) return false;
  bool dotsOnly = true;
  for (int i = 0; i < name.Length() && dotsOnly; ++i) dotsOnly = name.At(i) == CharUnit('.');
  if (dotsOnly) return false;
  return gFlash.Built() && gFlash->IsLegalFileName(device, name) == storage::kNameLegal;
}

tString TemporaryUserDataFileName(const tString& name) { return name + tString::FromText("~"); }

int32_t WriteUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                          int32_t time, tTransferProgress* progress) {
  if (!IsUserDataFileName(device, name)) return kUserDataSaveFailed;
  int32_t oldId = -1;
  int32_t fileId = -1;
  if (!FindFileOfName(device, name, oldId)) {
    return WriteNewFile(keepers, flags, device, name, time, progress, fileId);
  }
  // The old file stays until its replacement is complete.
  const tString temporary = TemporaryUserDataFileName(name);
  if (!IsUserDataFileName(device, temporary)) return kUserDataSaveFailed;
  tFlashClient client;
  int32_t leftover = -1;
  if (FindFileOfName(device, temporary, leftover)) {
    const int32_t erased = client.EraseFile(leftover);
    if (erased != 0) return SaveResultOfErase(erased);
  }
  const int32_t written = WriteNewFile(keepers, flags, device, temporary, time, progress, fileId);
  if (written != kUserDataSaved) return written;
  const int32_t erased = client.EraseFile(oldId);
  if (erased != 0) {
    // A device that cannot erase cannot replace: the old file is kept.
    Discard(fileId);
    return SaveResultOfErase(erased);
  }
  // Should the rename fail, the new data is still there under the
  // temporary name.
  return client.RenameFile(fileId, name) == 0 ? kUserDataSaved : kUserDataSaveFailed;
}

int32_t ReadUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                         tTransferProgress* progress) {
  // The name as the device would take it for a new file: one differing in
  // case only is the same file.
  int32_t fileId = -1;
  if (!FindFileOfName(device, name, fileId)) return kUserDataNotOpened;
  tFile file;
  if (!file.Open(fileId, true)) return kUserDataReadFailed;
  int32_t result = ImportUserDataBody(flags, file, file.FileSize(), keepers, progress);
  if (result == kUserDataInvalid && file.ReadFailed()) result = kUserDataReadFailed;
  file.Close();
  return result;
}

int32_t ExportUserData(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                       int32_t time, tMailAddress requester) {
  tProgressMail progress(requester, tProgressMail::tKind::kSave);
  const int32_t result = WriteUserDataFile(keepers, flags, device, name, time, &progress);
  PostSaveResult(requester, result);
  return result;
}

int32_t ExportDefaultUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device, int32_t time,
                                  tMailAddress requester) {
  return ExportUserData(keepers, flags, device, tString::FromText(kDefaultUserDataFileName), time, requester);
}

int32_t ImportUserData(const tPointDataKeepers& keepers, int32_t flags, int16_t device, const tString& name,
                       tMailAddress requester) {
  tProgressMail progress(requester, tProgressMail::tKind::kLoad);
  const int32_t result = ReadUserDataFile(keepers, flags, device, name, &progress);
  PostLoadResult(requester, result);
  return result;
}

int32_t ImportDefaultUserDataFile(const tPointDataKeepers& keepers, int32_t flags, int16_t device,
                                  tMailAddress requester) {
  return ImportUserData(keepers, flags, device, tString::FromText(kDefaultUserDataFileName), requester);
}

}  // namespace userdata
