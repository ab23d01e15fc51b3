#pragma once
// tFlashManager: the one object through which the unit sees its storage. It
// holds the device table (up to five devices, addressed by a device index
// 0..4 everywhere in the system), the file table that gives every file of
// every mounted device a file id unique for the run (ids are never reused),
// the block cache, the listeners of media notices, and the job queue of the
// FlashProgrammer task.
//
// The task "Flash" (FlashTask) serves the manager: it polls the devices
// about once a second (the tick thread posts it a poll tick) and takes the
// storage requests of component 8. Other tasks query devices and files by
// direct calls (tFlashClient) on their own task, under the manager's locks.
//
// Locks. The device lock (storage/device_lock.h, owned here) guards the device table,
// every device call and the open-write-stream list; the manager lock guards
// the file table, the file id counter, the listener lists, the job queue and
// the write waiters. The device lock always comes first: a task holding the
// manager lock never waits for the device lock (filling a tFileInfo drops
// the manager lock around its device calls). Both are recursive for their
// owner. Every operation here is for tasks only (both are kernel mutexes);
// PostPollTick alone is for the tick thread, inside the interrupt bracket.
//
// Device indices. The table is filled from the device factory, slot by
// slot, with the device index equal to the slot. A slot whose kind this
// build has no class for leaves its index empty: such an index names no
// device, exactly like one out of range, and the indices of the devices
// after it stay where the unit has them.

#include <atomic>
#include <cstdint>

#include "kernel/containers.h"
#include "kernel/event_flags.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/mutex.h"
#include "kernel/shared_ptr.h"
#include "kernel/static_object.h"
#include "kernel/string.h"
#include "storage/block_cache.h"
#include "storage/flash_messages.h"
#include "storage/storage_device.h"

#include "storage/layer.h"

namespace storage {

// Results of the manager's direct operations (the device's own codes pass
// through where an operation says so).
enum : int32_t {
  kFlashOk = 0,
  kFlashBadDevice = 1,     // index out of range, empty, or (where said) medium absent
  kFlashUnknownFile = 1,   // GetFileInfo, FindFile, ReadFileBytes: no such file
  kFlashNothingThere = 4,  // ReadFileBytes: no byte lies at the offset
  kFlashNotPresent = 4,    // RegisterNewFile: bad index or medium absent
};

// Results of CopyFile.
enum : int32_t {
  kCopyOk = 0,
  kCopyBadTarget = 1,     // bad target index or no medium
  kCopyNotMounted = 2,    // target medium unreadable
  kCopyBadSource = 3,     // unknown or unreadable source
  kCopyNoRoom = 4,        // target's free bytes below the source's size
  kCopyNotCreated = 5,    // the target file could not be made
  // Reported by the copy job's last notice: the target could not be written
  // (medium full or gone).
  kCopyTargetFailed = 6,
};

// The description of one file.
struct tFileInfo {
  int32_t fileId = -1;
  int32_t size = 0;
  int16_t device = -1;
  int16_t attributes = 0;  // FAT attribute bits; 0 where the device keeps none
  int32_t type = 0;        // file type code (storage/file_types.h)
  tString name;            // as the device gives it
  int32_t time = 0;        // tDateTime seconds; 0 where unknown
  bool openForWriting = false;
};

// What GetDeviceInfo reports.
struct tDeviceInfo {
  int32_t kind = -1;
  bool present = false;
  bool mounted = false;
  int64_t totalBytes = 0;
  int64_t usedBytes = 0;
  int16_t blockSize = 0;
  int16_t fileSlotCount = 0;
};

// What GetDeviceStatus reports: the info and the card's identification.
struct tDeviceStatus : tDeviceInfo {
  tCardInfo card;
};

// Where the card activity icon is drawn: bound by the window compositor,
// which owns the screen canvas. Unbound, the icon is not drawn.
using tCardIconDrawer = void (*)(int16_t image);

class tFlashManager {
 public:
  static constexpr int kMaxDevices = 5;
  static constexpr int16_t kListenerCapacity = 10;
  // Writers are held back while this many jobs wait.
  static constexpr int16_t kWriteQueueLimit = 5;
  // The FlashProgrammer task's wake-up bit.
  static constexpr int32_t kJobFlag = 1;
  // The card reader's activity icon and where it goes on the screen.
  static constexpr int16_t kCardActivityImage = 73;
  static constexpr int16_t kCardIconX = 155;
  static constexpr int16_t kCardIconY = 207;

  // The device table from the build's slot table, or from the one given.
  tFlashManager();
  explicit tFlashManager(const int32_t (&slots)[tDeviceFactory::kSlotCount]);
  // The devices given, at indices 0..count-1 (empty ones leave their index
  // empty); for tests with devices of their own.
  tFlashManager(const tStorageDeviceRef* devices, int count);
  ~tFlashManager();
  tFlashManager(const tFlashManager&) = delete;
  tFlashManager& operator=(const tFlashManager&) = delete;

  // The block cache: 512-byte blocks of the files of cacheable devices.
  tBlockCache Cache;

  // ---- Devices (direct; 1 for an index that names no device) --------------

  // Always 0.
  int32_t GetDeviceCount(int16_t& count);
  int32_t GetDeviceInfo(int16_t device, tDeviceInfo& info);
  // The card part is filled only while a medium is present.
  int32_t GetDeviceStatus(int16_t device, tDeviceStatus& status);
  int32_t GetDeviceKind(int16_t device, int32_t& kind);
  // 1 with an empty label.
  int32_t GetDeviceLabel(int16_t device, tString& label);
  // The device's CheckFileName (0 legal); 1 for a bad index.
  int32_t IsLegalFileName(int16_t device, const tString& name);
  int32_t GetFormatKind(int16_t device, int32_t& kind);
  // The device's Unlock result; 1 for a bad index.
  int32_t UnlockDeviceWrite(int16_t device, int32_t unlockWord);

  // The device at index, or empty. The table never changes after
  // construction, so the reference may be taken without a lock; calling the
  // device needs the device lock.
  tStorageDeviceRef Device(int16_t device) const;
  tStorageDevice* DevicePointer(int16_t device) const;

  // ---- Files (direct) ------------------------------------------------------

  // Always 0: the files that have a device and a slot.
  int32_t GetFileCount(int16_t& count);
  // The n-th file (from 0): 0, or 1 when there is none (info untouched).
  int32_t GetFileInfo(int16_t n, tFileInfo& info);
  int32_t FindFile(int32_t fileId, tFileInfo& info);
  // Up to count bytes of the file from offset, cut at the file's end: 0; 1
  // when the file cannot be opened (or the block cannot be had); 4 when no
  // byte lies at the offset. The block is emptied on failure.
  int32_t ReadFileBytes(int32_t fileId, int32_t offset, int32_t count, tByteBlock& out);
  // Opens the source, creates the target and queues the copy for the
  // FlashProgrammer task (kCopy... results; newFileId -1 on failure).
  int32_t CopyFile(int32_t sourceId, int16_t targetDevice, tMailAddress progress,
                   int32_t& newFileId);
  // Lists the files of every card device again.
  void RescanCards();
  // While set, poll ticks change nothing.
  void SetPollPaused(bool paused);

  // ---- Listeners (notices 14, 19, 22; at most 10 each, more are ignored) --

  // Told at once when a media notice has already been sent.
  void AddMediaListener(int16_t tag, tMailAddress address);
  void RemoveMediaListener(int16_t tag, tMailAddress address);
  // Told at once of every device present now.
  void AddMountListener(int16_t tag, tMailAddress address);
  void RemoveMountListener(int16_t tag, tMailAddress address);
  void AddRemovalListener(int16_t tag, tMailAddress address);
  void RemoveRemovalListener(int16_t tag, tMailAddress address);

  // ---- File table (file handles, jobs, devices) ----------------------------

  // The entry of the file id with a device: its index, device and slot;
  // false (and -1s) when the id is unknown.
  bool LookupFile(int32_t fileId, int32_t& entry, int16_t& device, int16_t& slot);
  bool IsOpenForWriting(int32_t fileId);
  void SetOpenForWriting(int32_t fileId, bool open);
  // Makes a new file on the device under the next file id (its tag), marked
  // open for writing: the device's CreateFile result, or 4 for a bad index
  // or a device without a medium. outSlot is -1 unless a file was made.
  int32_t RegisterNewFile(int16_t device, const tString& name, int32_t time, int16_t attributes,
                          int32_t type, int32_t size, int16_t& outSlot);
  // Gives every valid file slot of the device a new file id. Caller holds
  // the device lock.
  void RegisterDeviceFiles(int16_t device);
  // Drops every file of the device: their write streams go, the block cache
  // is emptied when any file went and, with notify, the media notices
  // follow. Caller holds the device lock, then the manager lock.
  void RemoveDeviceFiles(int16_t device, bool notify);
  // Drops one file and sends the media notices.
  void RemoveFile(int32_t fileId);
  // Removes a file made in this run that is of no use (a copy that failed, a
  // stream that could not be listed): off its device (DiscardFile) and off
  // the file table, with the media notices. Its stream is closed already.
  void DiscardNewFile(int32_t fileId);
  // Notice 14 to every media listener.
  void NotifyMediaChanged();
  // Notice 19 for the device to every mount listener.
  void NotifyMounted(int16_t device);

  // ---- Media poll ------------------------------------------------------------

  // Unmounts devices whose medium changed, mounts the new ones and lists
  // their files; notices 22, 19 and 14 as they happen.
  void PollMedia();
  // On the tick thread, once a second: asks the Flash task for a poll.
  // Nothing before the task has its mailbox, and nothing while an earlier
  // poll tick still waits in it.
  void PostPollTick();
  // The Flash task has taken a poll tick.
  void PollTickTaken() { pollQueued_.store(false, std::memory_order_relaxed); }

  // ---- The Flash task's mailbox ----------------------------------------------

  // Held for the manager's life; the address is what PostPollTick posts to.
  void SetTaskMailbox(tMailboxRef mailbox);
  tMailAddress TaskAddress() const;

  // ---- Jobs of the FlashProgrammer task --------------------------------------

  // Appends a job (manager lock) and wakes the FlashProgrammer task; the
  // number of jobs that were queued before it.
  int16_t QueueJob(const tMessageRef& job);
  // The next job (manager lock), or empty.
  void TakeJob(tMessageRef& job);
  int16_t JobCount();
  tEventFlags& JobFlags() { return jobFlags_; }
  // A held-back writer.
  void AddWriteWaiter(tMailAddress writer, int32_t fileId);
  // When at most 5 jobs are queued, answers every held-back writer, first
  // come first, with reply 12 {its file id, its own result}: 0 while its
  // file's write stream is listed, 1 once the stream has gone (a write to
  // it failed). Another file's failure is never passed on to a writer.
  void ReleaseWriteWaiters();
  int16_t WriteWaiterCount();

  // ---- Write streams (device lock) -------------------------------------------

  // Lists a created stream (tag = its file slot); false when 10 are listed.
  bool AddWriteStream(int16_t slot, tMailAddress creator, const tSharedObjectRef& stream);
  // The listed stream of the slot writing the file id, or empty.
  tSharedObjectRef FindWriteStream(int16_t slot, int32_t fileId);
  // Unlists it; the stream is handed back (empty when none was listed).
  tSharedObjectRef TakeWriteStream(int16_t slot, int32_t fileId);

  // ---- Card activity icon ------------------------------------------------------

  // Draws the image once per composed frame.
  void ShowCardIcon(int16_t image);
  // The compositor has shown a new frame.
  void ClearCardIconShown() { cardIconShown_.store(false, std::memory_order_relaxed); }
  bool CardIconShown() const { return cardIconShown_.load(std::memory_order_relaxed); }
  void SetCardIconDrawer(tCardIconDrawer drawer) { cardIconDrawer_ = drawer; }

  // ---- Locks ---------------------------------------------------------------------

  static void LockDevices();
  static void UnlockDevices();
  // The device lock (storage/device_lock.h).
  tMutex& DeviceMutex() { return deviceLock_; }
  // The manager lock.
  tMutex& Lock() { return lock_; }

  // ---- Diagnostics ----------------------------------------------------------------

  int32_t MediaStamp(int16_t device) const;
  int32_t NextFileId() const { return nextFileId_; }
  bool NoticesStarted() const { return noticesStarted_; }

 private:
  struct tFileEntry {
    int32_t fileId = -1;
    int16_t device = -1;  // -1: a free entry
    int16_t slot = -1;
    uint8_t openForWriting = 0;
  };

  void FillDeviceTable(tDeviceFactory& factory);
  static void FillDeviceInfo(tStorageDevice& device, tDeviceInfo& info);
  bool ValidDevice(int16_t device) const;
  // The entry at index, the table grown to hold it; null without memory.
  tFileEntry* EntryAt(int32_t index);
  // A free entry or a new one at the end; -1 without memory.
  int32_t FreeEntry();
  // Manager lock held.
  int32_t FindEntry(int32_t fileId) const;
  void RemoveEntryAt(int32_t index);
  // Fills info from the entry at index: the manager lock is held on entry
  // and on return, but dropped around the device calls.
  void FillFileInfo(int32_t index, tFileInfo& info);
  // Unmounts a device whose medium went (device lock, manager lock).
  void DropMedium(int16_t device);
  void PostToAll(tSubscriberList& list, int16_t code, int16_t device);

  tMutex deviceLock_;
  tStorageDeviceRef devices_[kMaxDevices];
  int32_t stamps_[kMaxDevices] = {};
  int32_t deviceCount_ = 0;
  std::atomic<bool> cardIconShown_{false};
  tCardIconDrawer cardIconDrawer_ = nullptr;

  tShared<tFileEntry> entries_;
  int32_t entryCount_ = 0;
  int32_t entryCapacity_ = 0;
  int32_t nextFileId_ = 0;

  tMailboxRef taskMailbox_;
  tMailAddress taskAddress_;
  std::atomic<bool> pollQueued_{false};

  tEventFlags jobFlags_{kJobFlag};
  tMessageQueue jobs_;
  tMessageQueue writeWaiters_;
  tMutex lock_;
  tSubscriberList mediaListeners_{kListenerCapacity};
  tSubscriberList mountListeners_{kListenerCapacity};
  tSubscriberList removalListeners_{kListenerCapacity};
  tSubscriberList writeStreams_{kListenerCapacity};
  bool pollPaused_ = false;
  bool noticesStarted_ = false;
};

// The program's storage manager, built by the static set-up.
extern tStaticObject<tFlashManager> gFlash;

// The program's block cache (the manager's), or null while there is no manager.
tBlockCache* FlashCache();
// The heap's free-memory hook: the manager's block cache gives a block back.
bool FlashCacheFreeSomeMemory();
// The tick thread's once-a-second duty: the Flash task's poll tick.
void FlashSecondTick();

// Entry of the task "Flash" (component 8).
void FlashTask();
inline constexpr uint8_t kFlashPriority = 145;
inline constexpr int32_t kFlashStackBytes = 4096;

// Entry of the task "FlashProgrammer": runs the job queue, one job at a
// time (storage/flash_programmer.cpp).
void FlashProgrammerTask();
inline constexpr uint8_t kFlashProgrammerPriority = 90;
inline constexpr int32_t kFlashProgrammerStackBytes = 2048;

}  // namespace storage
