/*
 * Turns a navigation target into a stream of plain values and back, and keeps that stream in the
 * settings store. The values carry no tags, so the write and the read must list the same fields,
 * in the same order and width. Loading is a peek plus a write-back when the peek fails.
 */
#include "navigation/nav_target.h"

#include "userdata/data_storage_client.h"

namespace navigation {

// The kind is 32 bits wide in the structure but travels as a short, so a new kind must fit in 16
// bits.
void WriteNavTarget(tStream& s, const tNavTarget& t) {
  s.WriteBool(t.navigating != 0)
      .WriteBool(t.anchor != 0)
      .WriteBool(t.goToPoint != 0)
      .WriteBool(t.following != 0)
      .WriteDouble(t.from.latitude)
      .WriteDouble(t.from.longitude)
      .WriteDouble(t.to.latitude)
      .WriteDouble(t.to.longitude)
      .WriteString(t.name)
      .WriteInt(t.symbol)
      .WriteShort(t.route)
      .WriteShort(t.leg)
      .WriteBool(t.firstLeg != 0)
      .WriteShort(t.waypointSlot)
      .WriteShort(static_cast<int16_t>(t.kind))
      .WriteBool(t.noSteering != 0)
      .WriteBool(t.reserved1 != 0)
      .WriteShort(t.reserved2)
      .WriteDouble(t.finalPosition.latitude)
      .WriteDouble(t.finalPosition.longitude)
      .WriteString(t.finalName)
      .WriteInt(t.finalSymbol);
}

namespace {

// Starting from the present flag lets a read that delivers nothing leave it set or clear as it
// was.
void ReadFlag(tStream& s, uint8_t& flag) {
  bool value = flag != 0;
  s.ReadBool(value);
  flag = value ? 1 : 0;
}

}  // namespace

void ReadNavTarget(tStream& s, tNavTarget& t) {
  ReadFlag(s, t.navigating);
  ReadFlag(s, t.anchor);
  ReadFlag(s, t.goToPoint);
  ReadFlag(s, t.following);
  s.ReadDouble(t.from.latitude).ReadDouble(t.from.longitude);
  s.ReadDouble(t.to.latitude).ReadDouble(t.to.longitude);
  s.ReadString(t.name).ReadInt(t.symbol).ReadShort(t.route).ReadShort(t.leg);
  ReadFlag(s, t.firstLeg);
  s.ReadShort(t.waypointSlot);
  // Primed with the present kind, so that a stream ending before this field does not change it.
  int16_t kind = static_cast<int16_t>(t.kind);
  s.ReadShort(kind);
  t.kind = kind;
  ReadFlag(s, t.noSteering);
  ReadFlag(s, t.reserved1);
  s.ReadShort(t.reserved2);
  s.ReadDouble(t.finalPosition.latitude).ReadDouble(t.finalPosition.longitude);
  s.ReadString(t.finalName).ReadInt(t.finalSymbol);
}

bool PeekNavigationTarget(tNavTarget& t) {
  // The reset would wipe the final position, name and symbol, so they are carried across it.
  tNavTarget defaults;
  defaults.finalPosition = t.finalPosition;
  defaults.finalName = t.finalName;
  defaults.finalSymbol = t.finalSymbol;
  t = defaults;
  userdata::tDataStorageClient client;
  tMemoryStream stored;
  if (client.LoadSettingsRecord(kNavTargetRecord, 0, stored) != 0) return false;
  ReadNavTarget(stored, t);
  // On a short record t has already taken the fields that were there, although the answer is
  // false.
  return !stored.ReadPastEnd();
}

void LoadNavigationTarget(tNavTarget& t) {
  if (PeekNavigationTarget(t)) return;
  userdata::tDataStorageClient client;
  tMemoryStream payload;
  WriteNavTarget(payload, t);
  client.SaveSettingsRecord(kNavTargetRecord, 0, payload);
}

void SaveNavigationTarget(const tNavTarget& t) {
  userdata::tDataStorageClient client;
  tMemoryStream payload;
  WriteNavTarget(payload, t);
  client.SaveSettingsRecord(kNavTargetRecord, 0, payload);
  client.CommitSettingsRecord(kNavTargetRecord, 0);
}

}  // namespace navigation
