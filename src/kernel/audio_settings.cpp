/*
 * Converts the two audio settings records to and from streams and moves them between the settings
 * store and their users. Loading lays the stored record over defaults; saving writes the record
 * first, then hands the values on. The listener pointer is the only state kept here.
 */
#include "kernel/audio_settings.h"

#include <atomic>

#include "kernel/audio.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"

namespace kernel {

namespace {

std::atomic<tSoundSettingsListeners*> gListeners{nullptr};

}  // namespace

// The style is cut to 16 bits here, so 40000 would read back as -25536; the payload form keeps all
// 32.
void WriteSoundSettings(tStream& stream, const tSoundSettings& s) {
  stream.WriteByte(s.keyPressSounds ? 1 : 0)
      .WriteByte(s.alarmSounds ? 1 : 0)
      .WriteWord(s.volume)
      .WriteShort(static_cast<int16_t>(s.alarmStyle));
}

void ReadSoundSettings(tStream& stream, tSoundSettings& s) {
  // Seeded with the held style, so a failed read puts that value back.
  int16_t style = static_cast<int16_t>(s.alarmStyle);
  stream.ReadBool(s.keyPressSounds).ReadBool(s.alarmSounds).ReadWord(s.volume).ReadShort(style);
  s.alarmStyle = style;
}

void WriteAudioExtraSettings(tStream& stream, const tAudioExtraSettings& s) {
  for (int16_t v : s.values) stream.WriteShort(v);
}

void ReadAudioExtraSettings(tStream& stream, tAudioExtraSettings& s) {
  for (int16_t& v : s.values) stream.ReadShort(v);
}

void WriteSoundSettingsPayload(tStream& stream, const tSoundSettings& s) {
  stream.WriteByte(s.keyPressSounds ? 1 : 0)
      .WriteByte(s.alarmSounds ? 1 : 0)
      .WriteWord(0)
      .WriteInt(s.alarmStyle)
      .WriteWord(s.volume)
      .WriteWord(0);
}

void ReadSoundSettingsPayload(tStream& stream, tSoundSettings& s) {
  uint16_t pad = 0;
  stream.ReadBool(s.keyPressSounds)
      .ReadBool(s.alarmSounds)
      .ReadWord(pad)
      .ReadInt(s.alarmStyle)
      .ReadWord(s.volume)
      .ReadWord(pad);
}

void SetSoundSettingsListeners(tSoundSettingsListeners* listeners) {
  gListeners.store(listeners);
}

void LoadSoundSettings(tSoundSettings& out) {
  // Defaults must come first: the reader leaves unread fields alone, so a record of two bytes
  // yields its two flags plus style 0 and volume 1024.
  out = tSoundSettings();
  LoadSettingsRecordOrStore(
      kSoundSettingsRecord, [&](tStream& s) { ReadSoundSettings(s, out); },
      [&](tStream& s) { WriteSoundSettings(s, out); });
}

void SaveSoundSettings(const tSoundSettings& s) {
  tMemoryStream stream;
  WriteSoundSettings(stream, s);
  SaveSettingsRecord(kSoundSettingsRecord, 0, stream);
  // Loaded once, so the null test and both calls use the same pointer even if another thread
  // rebinds it.
  if (tSoundSettingsListeners* l = gListeners.load()) {
    l->PostToWindowManager(s);
    l->SetEventGeneratorCopy(s);
  }
  TheAudio().SetSoundSettings(s);
}

void LoadAudioExtraSettings(tAudioExtraSettings& out) {
  out = tAudioExtraSettings();
  LoadSettingsRecordOrStore(
      kAudioExtraSettingsRecord, [&](tStream& s) { ReadAudioExtraSettings(s, out); },
      [&](tStream& s) { WriteAudioExtraSettings(s, out); });
}

void SaveAudioExtraSettings(const tAudioExtraSettings& s) {
  tMemoryStream stream;
  WriteAudioExtraSettings(stream, s);
  SaveSettingsRecord(kAudioExtraSettingsRecord, 0, stream);
  TheAudio().SetExtraSettings(s);
}

}  // namespace kernel
