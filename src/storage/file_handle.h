#pragma once
// File handles: every file of every storage device is read through a tFile
// and written through a tOutFile, both binary streams (kernel/stream.h), so
// that the readers and writers of the unit's file formats use the stream's
// typed readers and writers on them. A file is named by its file id from the
// storage manager's file table (storage/flash_manager.h).
//
// tFile reads block by block through the file's device, through the block
// cache where the device allows it. The stream is lenient: a read past the
// end of the file, or after the device lost the file, yields zero bytes.
//
// tOutFile collects written bytes in a buffer of one allocation unit (plus 8
// spare bytes, so that a multi-byte write completes before the flush) and
// hands the device whole units. A unit the device cannot extend the file by
// ends the stream: what was written so far stays, later writes are lost, and
// Status() tells.
//
// A handle belongs to one task at a time. Every device access takes the
// device lock; reading from the buffer takes none. A handle keeps its device
// alive by its reference, but notices that the device lost the file (the
// medium was removed) through the file's tag, on its next device access.

#include <cstdint>

#include "kernel/shared_ptr.h"
#include "kernel/stream.h"
#include "kernel/string.h"
#include "storage/storage_device.h"

#include "storage/layer.h"

namespace storage {

class tFile : public tStream {
 public:
  // What Refill hands a reader that has run past the data.
  static constexpr int32_t kZeroTailBytes = 50;

  tFile();
  ~tFile() override;

  // Opens the file; cached: read through the block cache when the device
  // allows it. False (and closed) for an unknown id or a refused open.
  bool Open(int32_t fileId, bool cached);
  // Opens the first file of the device whose name equals name unit for unit.
  bool OpenByName(int16_t device, const tString& name, bool cached);
  // The file id of that file; false when there is none.
  static bool FindFileId(int16_t device, const tString& name, int32_t& fileId);
  // Moves to a file offset. Inside the current block only the read position
  // moves; elsewhere the block there is read (an offset at or past the end
  // reads nothing, and the next read yields zeros).
  void Seek(int32_t offset);
  // Ends the read; block start and file size are kept.
  void Close();
  bool IsClosed() const { return !device_; }
  // The kind of the file's device, -1 when closed.
  int32_t GetDeviceKind() const;

  int32_t FileSize() const { return fileSize_; }
  int32_t FileId() const { return fileId_; }
  // The index of the storage device that holds the file, -1 when closed.
  int16_t DeviceIndex() const { return deviceIndex_; }
  // Since the open, bytes of the file could not be read (the device failed
  // or lost the file) and zeros stood in for them.
  bool ReadFailed() const { return readFailed_; }
  int32_t BlockStart() const { return blockStart_; }
  // The file offset of the next byte a reader gets.
  int64_t Position() const { return int64_t{blockStart_} + readPos_; }

  bool Refill() override;
  // A read handle cannot be written.
  bool Flush() override { return false; }

  // The data is the file: offsets are file offsets; it is lost once the
  // file is closed (also by its device losing it), and giving it up closes
  // the file.
  int64_t DataPosition() const override { return Position(); }
  int64_t DataSize() const override { return fileSize_; }
  void SeekData(int64_t position) override { Seek(static_cast<int32_t>(position)); }
  bool DataLost() const override { return IsClosed(); }
  void DropData() override { Close(); }

 private:
  bool DeviceHoldsFile() const;
  void AttachZeros();
  void Attach(tSharedPtr block, int32_t length);

  tSharedPtr block_;
  int32_t blockStart_ = 0;
  int32_t fileSize_ = 0;
  int32_t fileId_ = -1;
  int16_t slot_ = -1;
  int16_t deviceIndex_ = -1;
  bool cached_ = false;
  bool readFailed_ = false;
  tStorageDeviceRef device_;
};

class tOutFile : public tStream {
 public:
  static constexpr int32_t kSpareBytes = 8;
  // The scratch buffer a failed stream writes into.
  static constexpr int32_t kScratchBytes = 50;

  enum : int32_t { kOpen = 0, kClosed = 1 };

  tOutFile();
  ~tOutFile() override;

  // Makes a new file on the device (storage manager's RegisterNewFile):
  // 0, or the manager's or the device's result (4: no medium). outSlot is
  // the file's slot on the device, -1 on failure.
  int32_t Create(int16_t device, const tString& name, int32_t time, int16_t attributes,
                 int32_t type, int32_t size, int16_t& outSlot);
  // Continues an existing file at its end. False when the file is unknown,
  // already open for writing, refused by its device, or its last partial
  // unit cannot be read back.
  bool OpenAppend(int32_t fileId);
  // Appends to (append) or replaces the device's file of that name, or
  // creates it. Replacing erases the old file through the Flash task, so it
  // is never called on the Flash or FlashProgrammer task. False when the
  // erase or the creation failed.
  bool Open(int16_t device, const tString& name, int32_t time, int16_t attributes, int32_t type,
            bool append);
  // Writes what the buffer holds, sets the file's final size and ends the
  // stream.
  void Close();
  // Close, then continue the same file at its new end.
  void Sync();

  int32_t Status() const { return status_; }
  int32_t FileId() const { return fileId_; }
  int16_t Slot() const { return slot_; }
  int32_t AllocationUnit() const { return unit_; }
  // The file offset of the buffer's first byte.
  int32_t BufferOffset() const { return bufferOffset_; }

  // A read handle's operation: nothing to read.
  bool Refill() override { return false; }
  // Writes the full unit and moves the spare bytes to the front.
  bool Flush() override;

 private:
  bool DeviceHoldsFile() const;
  // A fresh unit buffer attached to the stream; false without memory.
  bool MakeUnitBuffer();
  void AttachScratch();
  // Drops buffer and device; status closed.
  void Detach();
  // Reads bytes of the file back into the buffer.
  bool ReadBack(int32_t offset, int32_t count);

  int32_t status_ = kClosed;
  tSharedPtr unitBuffer_;
  int32_t bufferOffset_ = 0;
  int32_t fileId_ = -1;
  int16_t slot_ = -1;
  tStorageDeviceRef device_;
  int32_t unit_ = 0;
};

using tFileRef = tShared<tFile>;
using tOutFileRef = tShared<tOutFile>;

}  // namespace storage
