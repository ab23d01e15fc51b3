/*
 * Keeps the active alarms in a priority list and makes the sound and window follow its head.
 * RaiseAlarmWithText turns a kind's table row into sound, text and time-out, clears the kinds the
 * row lists, then calls Show, which links an entry and may start a timer. The timer comes back
 * through AlarmsHandler to OnTimer, which finds the entry by serial. List calls report whether the
 * head changed, and RefreshLocked usually runs only then, so a change further down does not
 * restart the sound.
 */
#include "kernel/alarms.h"

#include <new>

#include "kernel/component_registry.h"
#include "kernel/service_ports.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"
#include "kernel/system_lock.h"

namespace kernel {

tStaticObject<tAlarms> gAlarms;
tMailboxRef gAlarmsMailbox;

// Takes void* because tShared needs this function while tAlarmEntry is still incomplete; the cast
// back lets the destructor release sound, text and the next link.
void ReleaseAlarmEntry(void* entry) {
  delete static_cast<tAlarmEntry*>(entry);
}

// ---- tAlarmList -------------------------------------------------------------

void tAlarmList::Unlink(tAlarmEntry* entry) {
  // Add, RemoveFirst and Clear already hold this lock when they call here, so it has to nest.
  tSystemLockGuard lock;
  // Keep the entry alive while its neighbours' links to it are rewritten.
  tAlarmEntryRef keep(entry);
  tAlarmEntry* previous = entry->previous;
  // A counted copy: it keeps the rest of the list alive when entry->next is reset below.
  tAlarmEntryRef next = entry->next;
  if (next) next->previous = previous;
  if (tail_ == entry) tail_ = previous;
  if (previous) {
    previous->next = next;
  } else {
    head_ = next;
  }
  entry->next.Reset();
  entry->previous = nullptr;
  --count_;
}

bool tAlarmList::Add(const tAlarmEntryRef& entry, bool replaceByText) {
  if (!entry) return false;
  tSystemLockGuard lock;
  tAlarmEntry* oldHead = head_.Get();
  tAlarmEntry* e = head_.Get();
  while (e) {
    // Read before Unlink, which resets e->next and may free e.
    tAlarmEntry* next = e->next.Get();
    if (e->kind == entry->kind) {
      if (replaceByText) {
        // One alarm per text: airspaces of one kind stand side by side.
        if (e->text == entry->text) Unlink(e);
        break;
      }
      // An exact repeat is refused, so the older entry keeps its serial and its running timer
      // still ends it. The sound is not compared.
      if (e->priority == entry->priority && e->playMode == entry->playMode &&
          e->text == entry->text) {
        return false;
      }
      Unlink(e);
    }
    e = next;
  }
  // Equal priorities are passed over, so the newcomer goes behind them: adding 5 to 9, 5, 2 stops
  // at 2 and gives 9, 5, 5, 2.
  tAlarmEntry* before = head_.Get();
  while (before && before->priority >= entry->priority) before = before->next.Get();
  tAlarmEntry* n = entry.Get();
  if (before) {
    n->previous = before->previous;
    // Must come before the predecessor's link or head_ is overwritten, since that link may hold
    // the last reference to before.
    n->next.Assign(before);
    if (before->previous) {
      before->previous->next = entry;
    } else {
      head_ = entry;
    }
    before->previous = n;
  } else {
    n->previous = tail_;
    n->next.Reset();
    if (tail_) {
      tail_->next = entry;
    } else {
      head_ = entry;
    }
    tail_ = n;
  }
  ++count_;
  return head_.Get() != oldHead;
}

template <class tPred>
bool tAlarmList::RemoveFirst(tPred pred) {
  // False means either no match or a match below the head; in both cases what is shown stays
  // right. The loop must not go on after Unlink, as e may be gone.
  tSystemLockGuard lock;
  tAlarmEntry* oldHead = head_.Get();
  for (tAlarmEntry* e = head_.Get(); e; e = e->next.Get()) {
    if (!pred(*e)) continue;
    Unlink(e);
    return head_.Get() != oldHead;
  }
  return false;
}

bool tAlarmList::RemoveKind(int32_t kind) {
  return RemoveFirst([kind](const tAlarmEntry& e) { return e.kind == kind; });
}

bool tAlarmList::RemoveSerial(int16_t serial) {
  return RemoveFirst([serial](const tAlarmEntry& e) {
    return static_cast<uint16_t>(e.serial) == static_cast<uint16_t>(serial);
  });
}

void tAlarmList::Clear() {
  // Unlinking one by one avoids a chain of nested destructors through the next links.
  tSystemLockGuard lock;
  while (head_) Unlink(head_.Get());
}

// ---- tAlarms ----------------------------------------------------------------

void tAlarms::Show(int32_t kind, int16_t priority, const tParamListRef& sound, int32_t playMode,
                   const tString& text, int16_t timeout) {
  tMutexGuard guard(mutex_);
  if (!enabled_) return;
  const bool replaceByText = kind >= kAlarmNearAirspace && kind <= kAlarmObstructionAhead;
  // Wraps through the negative range: counter 65535 gives serial -1 and the counter returns to 0.
  const int16_t serial = static_cast<int16_t>(serial_);
  // The serial is spent even when the list refuses the alarm: its timer
  // still runs and then finds nothing to remove.
  serial_ = static_cast<uint16_t>(serial_ + 1);
  // If the allocation fails nothing is listed, but the steps below still run.
  tAlarmEntryRef entry(new (std::nothrow) tAlarmEntry());
  if (entry) {
    entry->kind = kind;
    entry->playMode = playMode;
    entry->priority = priority;
    entry->sound = sound;
    entry->text = text;
    entry->serial = serial;
    if (list_.Add(entry, replaceByText)) RefreshLocked();
  }
  // A sound-only alarm is not kept.
  if (timeout == 0 || text.IsEmpty()) list_.RemoveKind(kind);
  // A negative time-out starts no timer; 20 requests 20000 ms. The timer is not cancelled when the
  // alarm leaves early.
  if (timeout > 0) {
    const tMailAddress address = address_;
    mutex_.Unlock();
    if (tEventGeneratorPort* events = GetEventGeneratorPort()) {
      events->StartOneShotTimer(int32_t{timeout} * 1000, serial, address);
    }
    // Locked again because the guard unlocks on leaving. Other tasks may have changed the list
    // meanwhile, so no entry may be used from here on.
    mutex_.Lock();
  }
}

void tAlarms::Clear(int32_t kind) {
  tMutexGuard guard(mutex_);
  if (list_.RemoveKind(kind)) RefreshLocked();
}

void tAlarms::OnTimer(int16_t serial) {
  tMutexGuard guard(mutex_);
  if (list_.RemoveSerial(serial)) RefreshLocked();
}

void tAlarms::Refresh() {
  tMutexGuard guard(mutex_);
  RefreshLocked();
}

// The caller must hold mutex_. Running it again with the same head plays its sound again.
void tAlarms::RefreshLocked() {
  tWindowManagerPort* windows = GetWindowManagerPort();
  // Until the compositor is ready the alarms wait in the list.
  if (!windows || !windows->Ready()) return;
  tSoundPort* sounds = GetSoundPort();
  if (tAlarmEntry* top = list_.Head()) {
    if (top->sound && sounds) soundHandle_ = sounds->PlaySound(top->sound, top->playMode);
    if (top->text.IsEmpty()) {
      // A sound-only head leaves once its sound was started; top may be freed here.
      list_.RemoveKind(top->kind);
    } else {
      windowShown_ = true;
      windows->OpenWindow(kAlarmWindowKind, kAlarmWindowId);
    }
    return;
  }
  if (sounds) sounds->StopSound(soundHandle_);
  if (windowShown_) {
    windowShown_ = false;
    windows->CloseWindow(kAlarmWindowKind, kAlarmWindowId);
  }
}

void tAlarms::AcknowledgeTop() {
  tMutexGuard guard(mutex_);
  tAlarmEntry* top = list_.Head();
  // The search starts at the head, so this removes exactly the top entry even when others share
  // its kind.
  if (top && list_.RemoveKind(top->kind)) RefreshLocked();
}

void tAlarms::ClearAll() {
  tMutexGuard guard(mutex_);
  list_.Clear();
}

// Only Show checks the flag: alarms already listed stay and can still time out or be cleared.
void tAlarms::SetEnabled(bool on) {
  tMutexGuard guard(mutex_);
  enabled_ = on;
}

bool tAlarms::Enabled() {
  tMutexGuard guard(mutex_);
  return enabled_;
}

bool tAlarms::GetTop(tString& text, int32_t& kind) {
  tMutexGuard guard(mutex_);
  tAlarmEntry* top = list_.Head();
  if (!top) return false;
  text = top->text;
  kind = top->kind;
  return true;
}

int16_t tAlarms::Count() {
  tMutexGuard guard(mutex_);
  return list_.Count();
}

bool tAlarms::HasKind(int32_t kind) {
  tMutexGuard guard(mutex_);
  for (const tAlarmEntry* e = list_.Head(); e; e = e->next.Get()) {
    if (e->kind == kind) return true;
  }
  return false;
}

bool tAlarms::WindowShown() {
  tMutexGuard guard(mutex_);
  return windowShown_;
}

int32_t tAlarms::SoundHandle() {
  tMutexGuard guard(mutex_);
  return soundHandle_;
}

uint16_t tAlarms::SerialCounter() {
  tMutexGuard guard(mutex_);
  return serial_;
}

// ---- Raising by kind --------------------------------------------------------

void MakeDefaultSoundList(int32_t kind, int32_t style, tParamListRef& out) {
  if (style < 0 || style >= kAlarmStyleCount) style = 0;
  if (kind < 0 || kind >= kAlarmKindCount) kind = 0;
  MakeParamList(kAlarmKinds[kind].sounds[style], out);
}

void RaiseAlarmWithText(int32_t kind, const tString& extra) {
  if (kind < 0 || kind >= kAlarmKindCount) return;
  const tAlarmKind& row = kAlarmKinds[kind];
  tWindowManagerPort* windows = GetWindowManagerPort();
  int32_t language = windows ? windows->LanguageIndex() : 0;
  if (language < 0 || language >= kLanguageCount) language = 0;

  tMemoryStream stored;
  // A record of -1 skips the load, and a failed load falls back to the static sounds.
  const bool found =
      row.settingsRecord >= 0 && LoadSettingsRecord(row.settingsRecord, 0, stored) == kSettingsOk;

  tEventGeneratorPort* events = GetEventGeneratorPort();
  const bool soundsOn = events ? events->AlarmSoundsOn() : true;
  const int32_t style = events ? events->AlarmStyle() : 0;
  tParamListRef sound;
  if (soundsOn) {
    if (found) {
      ReadParamList(stored, sound);
    } else {
      MakeDefaultSoundList(kind, style, sound);
    }
  } else {
    // Shown silently.
    tParamList* silent = new (std::nothrow) tParamList();
    // A non-null list makes RefreshLocked still call PlaySound; with a null one it would skip the
    // call.
    sound.Assign(silent);
    if (silent) silent->AddRest(1);
  }
  if (kind == kAlarmDemoMode) sound.Reset();

  // Clearing comes before Show, or a row that lists its own kind would remove the new alarm.
  for (int16_t i = 0; i < row.clearCount; ++i) gAlarms->Clear(row.clears[i]);

  tString text;
  if (row.text) text = tString::FromText(row.text[language]);
  if (!extra.IsEmpty()) text.Append(extra);

  int16_t timeout = static_cast<int16_t>(row.timeout);
  // Tests the row's value, since the converted one is -1 and would not equal 65535.
  if (row.timeout == kAlarmNoTimeout && events && events->DemoMode()) timeout = kDemoAlarmTimeout;

  gAlarms->Show(kind, static_cast<int16_t>(row.priority), sound, row.playMode, text, timeout);
}

void RaiseAlarm(int32_t kind) {
  RaiseAlarmWithText(kind, tString());
}

// ---- Plumbing ---------------------------------------------------------------

void AlarmsTask(tServiceInit& init) {
  if (!AttachServiceMailbox(init, gAlarmsMailbox, &AlarmsHandler)) return;
  const tMailAddress address = gAlarmsMailbox->Address();
  // Set before registering, because Show hands this address to its timers.
  gAlarms->SetAddress(address);
  tComponentInfo info;
  info.value[0] = 1;
  gComponentRegistry->Register(kAlarmsId, kDefaultComponentOrder, address, info);
}

void AlarmsHandler(tMessageRef& message) {
  if (!message) return;
  if (message->componentId == kEventGeneratorId && message->code == kTimerFiredCode) {
    // The cast gives null for another message type, even when component and code match.
    if (auto* fired = dynamic_cast<tEventMessage*>(message.Get())) {
      gAlarms->OnTimer(static_cast<int16_t>(fired->event));
    }
  }
  // Messages of the service's own component carry no codes it knows.
}

}  // namespace kernel
