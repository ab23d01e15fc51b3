/*
 * Passes the seam's calls on to the settings records, each first waiting for the store's start,
 * before the records take the store mutex.
 */
#include "userdata/settings_store_adapter.h"

namespace userdata {

int32_t tSettingsStoreAdapter::LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream) {
  records_.Store().AwaitStart();
  if (auto* memory = dynamic_cast<tMemoryStream*>(&stream)) return records_.LoadSettingsRecord(record, entry, *memory);
  // Another kind of stream takes the bytes at its start.
  tMemoryStream payload;
  const int32_t result = records_.LoadSettingsRecord(record, entry, payload);
  // Both positions go back to 0 even after an error, so the stream then reads as empty rather than
  // showing its earlier content.
  stream.SetReadPosition(0);
  stream.SetWritePosition(0);
  if (result == kStoreDone && payload.WritePosition() > 0) stream.Write(payload.Buffer(), payload.WritePosition());
  return result;
}

int32_t tSettingsStoreAdapter::SaveSettingsRecord(int32_t record, int32_t entry, tStream& stream) {
  records_.Store().AwaitStart();
  return records_.SaveSettingsRecord(record, entry, stream);
}

int32_t tSettingsStoreAdapter::CommitSettingsRecord(int32_t record, int32_t entry) {
  records_.Store().AwaitStart();
  return records_.CommitSettingsRecord(record, entry);
}

}  // namespace userdata
