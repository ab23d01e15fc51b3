#pragma once
// The sound settings (settings record 3) and the audio extra settings
// (record 104), their stream forms, and loading and saving them.

#include <array>
#include <cstdint>

namespace kernel {

class tStream;

inline constexpr int32_t kSoundSettingsRecord = 3;
inline constexpr int32_t kAudioExtraSettingsRecord = 104;

struct tSoundSettings {
  bool keyPressSounds = true;
  bool alarmSounds = true;
  int32_t alarmStyle = 0;  // column of the alarms' default sounds: 0, 1 or 2
  uint16_t volume = 1024;  // 0..1024, 1024 full scale
  bool operator==(const tSoundSettings&) const = default;
};

// Seven values that mean nothing to this host's output; kept for the record.
struct tAudioExtraSettings {
  std::array<int16_t, 7> values{-3, 0, 0, 0, 0, 0, 0};
  bool operator==(const tAudioExtraSettings&) const = default;
};

// Record 3: uint8 key press sounds, uint8 alarm sounds, uint16 volume, int16
// alarm style (read back sign-extended). A value that cannot be read keeps
// what the target held.
void WriteSoundSettings(tStream& stream, const tSoundSettings& s);
void ReadSoundSettings(tStream& stream, tSoundSettings& s);
// Record 104: the seven values as 16-bit integers.
void WriteAudioExtraSettings(tStream& stream, const tAudioExtraSettings& s);
void ReadAudioExtraSettings(tStream& stream, tAudioExtraSettings& s);

// The 12-byte form in which the window manager is sent the settings: uint8
// key press sounds, uint8 alarm sounds, two zero bytes, int32 alarm style,
// uint16 volume, two zero bytes.
inline constexpr int32_t kSoundSettingsPayloadBytes = 12;
void WriteSoundSettingsPayload(tStream& stream, const tSoundSettings& s);
void ReadSoundSettingsPayload(tStream& stream, tSoundSettings& s);

// Where saved sound settings go besides the store and the audio output: the
// window manager keeps a copy for its own beeps (a message with code 12),
// the event generator the copy the alarms read (a direct call under its
// mutex). Bound by the composition root; unbound, nobody is told.
class tSoundSettingsListeners {
 public:
  virtual ~tSoundSettingsListeners() = default;
  virtual void PostToWindowManager(const tSoundSettings& s) = 0;
  virtual void SetEventGeneratorCopy(const tSoundSettings& s) = 0;
};
void SetSoundSettingsListeners(tSoundSettingsListeners* listeners);

// Defaults, then the stored record over them; a record that is missing or
// too short is stored back with the values in hand (not committed).
void LoadSoundSettings(tSoundSettings& out);
// Stores record 3 (not committed: the caller commits), tells the listeners
// and applies the settings to the audio output.
void SaveSoundSettings(const tSoundSettings& s);
void LoadAudioExtraSettings(tAudioExtraSettings& out);
void SaveAudioExtraSettings(const tAudioExtraSettings& s);

}  // namespace kernel
