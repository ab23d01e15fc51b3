#pragma once
// The Alarms service (component 2): the unit's active alarms in one list
// ordered by priority. The top alarm is shown in the alarm window and its
// sound played; alarms leave the list when their time-out passes, when the
// user dismisses them, when their raiser clears them, or when a later kind
// that lists them in its clear list is raised.
//
// The service has no task: AlarmsTask runs once on the Initialization task,
// which also runs AlarmsHandler for fired timers. Everything else runs in
// the calling task, directly on the one tAlarms object under its mutex.
// Lock order: the Alarms mutex first, then whatever the sound and window
// seams take. The timer request is posted with the mutex released.

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/mutex.h"
#include "kernel/param_list.h"
#include "kernel/service_init.h"
#include "kernel/shared_object.h"
#include "kernel/static_object.h"
#include "kernel/string.h"

namespace kernel {

// Its row's place in the task table (the row has no task of its own).
inline constexpr int32_t kAlarmsServicePriority = 130;
inline constexpr int32_t kAlarmKindCount = 41;
inline constexpr int32_t kAlarmStyleCount = 3;
// Time-out of a kind that stays until cleared or dismissed.
inline constexpr uint16_t kAlarmNoTimeout = 0xFFFF;
// What alarms without a time-out get while the unit runs its demo mode.
inline constexpr int16_t kDemoAlarmTimeout = 20;
// The alarm window and the airspace status window, as window id pairs.
inline constexpr int32_t kAlarmWindowKind = 2;
inline constexpr int32_t kAlarmWindowId = 0;
inline constexpr int32_t kAirspaceStatusWindowKind = 1;
inline constexpr int32_t kAirspaceStatusWindowId = 3006;

// Kinds that the code of this subsystem and its tests name.
enum : int32_t {
  kAlarmGpsAutoSearch = 9,
  kAlarmPositionLost = 10,
  kAlarmPositionAcquired = 11,
  kAlarmArrival = 14,
  kAlarmAnchor = 17,
  kAlarmSimulatorMode = 18,
  kAlarmSoundUp = 27,
  kAlarmSoundDown = 28,
  kAlarmDemoMode = 31,
  kAlarmNearAirspace = 32,
  kAlarmInsideAirspace = 33,
  kAlarmApproachingAirspace = 34,
  kAlarmObstructionAhead = 35,
  kAlarmDisclaimer = 38,
  kAlarmMapLibrary = 39,
  kAlarmExternalPowerRemoved = 40,
};

// One row per kind.
struct tAlarmKind {
  const char* const* text;  // kLanguageCount texts, or null for none
  int32_t playMode;
  uint16_t timeout;  // seconds, or kAlarmNoTimeout
  uint16_t priority;
  const tParamRow* const* sounds;  // kAlarmStyleCount static sound tables
  int16_t clearCount;
  const int32_t* clears;
  int32_t settingsRecord;  // stored sound of the kind, or -1
};
extern const tAlarmKind kAlarmKinds[kAlarmKindCount];

// An active alarm; a shared heap record linked into the list.
class tAlarmEntry;
void ReleaseAlarmEntry(void* entry);
using tAlarmEntryRef = tShared<tAlarmEntry, &ReleaseAlarmEntry>;
class tAlarmEntry : public tSharedObject {
 public:
  int32_t kind = 0;
  int32_t playMode = 0;
  int16_t priority = 0;
  tParamListRef sound;  // null: no sound
  tString text;         // empty: a sound only
  int16_t serial = 0;
  tAlarmEntryRef next;
  tAlarmEntry* previous = nullptr;  // a back link: holding it would tie each pair
};

// The alarms by falling priority, equal priorities in order of arrival; the
// head is the alarm shown. Links change under the system lock.
class tAlarmList {
 public:
  tAlarmList() = default;
  ~tAlarmList() { Clear(); }
  tAlarmList(const tAlarmList&) = delete;
  tAlarmList& operator=(const tAlarmList&) = delete;

  // Inserts the entry (see the .cpp for how older entries of its kind are
  // replaced); true when the head is now another entry.
  bool Add(const tAlarmEntryRef& entry, bool replaceByText);
  // Unlink the first entry from the head that matches; true when the head changed.
  bool RemoveKind(int32_t kind);
  bool RemoveSerial(int16_t serial);
  void Clear();

  int16_t Count() const { return count_; }
  tAlarmEntry* Head() const { return head_.Get(); }

 private:
  void Unlink(tAlarmEntry* entry);
  template <class tPred>
  bool RemoveFirst(tPred pred);

  int16_t count_ = 0;
  tAlarmEntryRef head_;
  tAlarmEntry* tail_ = nullptr;
};

class tAlarms {
 public:
  tAlarms() = default;
  tAlarms(const tAlarms&) = delete;
  tAlarms& operator=(const tAlarms&) = delete;

  // timeout in seconds; negative: none.
  void Show(int32_t kind, int16_t priority, const tParamListRef& sound, int32_t playMode,
            const tString& text, int16_t timeout);
  void Clear(int32_t kind);
  void OnTimer(int16_t serial);
  void Refresh();
  void AcknowledgeTop();
  // Unlinks every entry; sound and window stay until the next refresh.
  void ClearAll();
  void SetEnabled(bool on);
  // Read under the mutex.
  bool Enabled();

  // The top entry's text and kind, read under the mutex; false when the
  // list is empty.
  bool GetTop(tString& text, int32_t& kind);

  void SetAddress(tMailAddress address) { address_ = address; }
  tMailAddress Address() const { return address_; }

  // Observers for tests (under the mutex).
  int16_t Count();
  bool HasKind(int32_t kind);
  bool WindowShown();
  int32_t SoundHandle();
  uint16_t SerialCounter();

 private:
  void RefreshLocked();

  tMailAddress address_;
  tAlarmList list_;
  uint16_t serial_ = 0;
  bool windowShown_ = false;
  bool enabled_ = true;
  tMutex mutex_;
  int32_t soundHandle_ = 0;
};

// The service's one object, built by the static set-up.
extern tStaticObject<tAlarms> gAlarms;

// The client; its methods call the object directly.
class tAlarmsClient : public tComponentClient {
 public:
  tAlarmsClient() : tComponentClient(kAlarmsId) {}
  void ShowAlarm(int32_t kind, int16_t priority, const tParamListRef& sound, int32_t playMode,
                 const tString& text, int16_t timeout) {
    gAlarms->Show(kind, priority, sound, playMode, text, timeout);
  }
  void ClearAlarm(int32_t kind) { gAlarms->Clear(kind); }
  void Refresh() { gAlarms->Refresh(); }
  void AcknowledgeTop() { gAlarms->AcknowledgeTop(); }
  void ClearAll() { gAlarms->ClearAll(); }
};

// Raising by kind: builds the kind's alarm from its row (sound, clears, text
// in the current language with the extra text appended, time-out) and
// shows it. A kind outside the table is ignored.
void RaiseAlarmWithText(int32_t kind, const tString& extra);
void RaiseAlarm(int32_t kind);
// A new list from the kind's static table for the style (a style outside
// 0..2 uses 0, a kind outside the table kind 0).
void MakeDefaultSoundList(int32_t kind, int32_t style, tParamListRef& out);

// Service plumbing.
void AlarmsTask(tServiceInit& init);
void AlarmsHandler(tMessageRef& message);
// The service's own mailbox, held for the program's life.
extern tMailboxRef gAlarmsMailbox;

}  // namespace kernel
