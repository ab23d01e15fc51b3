/*
 * Checks the stored byte forms of the sound settings and of PCM sounds, and how settings are
 * loaded and saved. The form tests write into a memory stream and compare its bytes, or read given
 * bytes back. The fixture tests run the load and save functions against a store held in memory and
 * listeners that record what they are told. Loading starts from the defaults, reads the record
 * over them and stores a missing or short record back; saving also informs the listeners and sets
 * the player's volume.
 */
#include "kernel/audio_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "kernel/audio.h"
#include "kernel/settings_store.h"
#include "kernel/stream.h"

using namespace kernel;

namespace {

// Takes the bytes up to the write position only, since the buffer behind it may be larger.
std::vector<uint8_t> Bytes(const tMemoryStream& s) {
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.WritePosition());
}

class FakeSettingsStore : public tSettingsStore {
 public:
  std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> records;
  std::vector<int32_t> saved;
  int commits = 0;

  // Works only with a tMemoryStream: the cast to a reference throws std::bad_cast for any other
  // stream.
  int32_t LoadSettingsRecord(int32_t record, int32_t entry, tStream& stream) override {
    auto it = records.find({record, entry});
    if (it == records.end()) return kSettingsNoRecord;
    // As the store hands a payload over: readable exactly to its end.
    auto& m = dynamic_cast<tMemoryStream&>(stream);
    const int32_t n = static_cast<int32_t>(it->second.size());
    m.Grow(n);
    std::copy(it->second.begin(), it->second.end(), m.Buffer());
    m.SetWritePosition(n);
    m.SetReadPosition(0);
    return kSettingsOk;
  }
  int32_t SaveSettingsRecord(int32_t record, int32_t entry, tStream& stream) override {
    // Notes the record number but not the entry, so the length of this list is the number of
    // saves.
    saved.push_back(record);
    records[{record, entry}] =
        std::vector<uint8_t>(stream.Buffer(), stream.Buffer() + stream.WritePosition());
    return kSettingsOk;
  }
  // Creates an empty record when there is none, so looking at a missing record makes it exist for
  // later loads.
  std::vector<uint8_t>& Record(int32_t record) { return records[{record, 0}]; }
  int32_t CommitSettingsRecord(int32_t, int32_t) override {
    ++commits;
    return kSettingsOk;
  }
};

class RecordingListeners : public tSoundSettingsListeners {
 public:
  std::vector<tSoundSettings> windowManager, eventGenerator;
  void PostToWindowManager(const tSoundSettings& s) override { windowManager.push_back(s); }
  void SetEventGeneratorCopy(const tSoundSettings& s) override { eventGenerator.push_back(s); }
};

class SoundSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSettingsStore(&store);
    SetSoundSettingsListeners(&listeners);
  }
  // The store and the listeners end with the fixture, so the pointers to them must be taken back
  // first.
  void TearDown() override {
    SetSettingsStore(nullptr);
    SetSoundSettingsListeners(nullptr);
  }
  FakeSettingsStore store;
  RecordingListeners listeners;
};

TEST(SoundSettingsForm, RecordThreeIsFlagsVolumeAndSignExtendedStyle) {
  tSoundSettings s;
  s.keyPressSounds = true;
  s.alarmSounds = false;
  s.volume = 512;
  s.alarmStyle = 2;
  tMemoryStream out;
  WriteSoundSettings(out, s);
  // The two flags take a byte each, then volume and style two bytes each, low byte first: 512 is
  // 0x0200, stored as 00 02.
  EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{1, 0, 0x00, 0x02, 2, 0}));

  tMemoryStream in;
  // A flag byte of 7 reads as true like any nonzero value, and FF FF must come back as -1, not
  // 65535.
  const uint8_t stored[] = {0, 7, 0x00, 0x04, 0xFF, 0xFF};
  in.Write(stored, sizeof stored);
  in.Grow(in.WritePosition());
  tSoundSettings back;
  ReadSoundSettings(in, back);
  EXPECT_FALSE(back.keyPressSounds);
  EXPECT_TRUE(back.alarmSounds);
  EXPECT_EQ(back.volume, 1024);
  EXPECT_EQ(back.alarmStyle, -1);
}

TEST(SoundSettingsForm, RecordOneHundredFourIsSevenShorts) {
  tMemoryStream out;
  WriteAudioExtraSettings(out, tAudioExtraSettings());
  // FD FF is -3 as a 16-bit value with the low byte first; it is the default of the first value,
  // and the other six are 0.
  EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{0xFD, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  tAudioExtraSettings e;
  e.values = {1, -2, 3, -4, 5, -6, 32767};
  tMemoryStream round;
  WriteAudioExtraSettings(round, e);
  tAudioExtraSettings back;
  ReadAudioExtraSettings(round, back);
  EXPECT_EQ(back, e);
}

TEST(SoundSettingsForm, WindowManagerPayloadIsTwelveBytes) {
  tSoundSettings s;
  s.alarmSounds = false;
  s.alarmStyle = 1;
  s.volume = 300;
  tMemoryStream out;
  WriteSoundSettingsPayload(out, s);
  // The order differs from the stored record: two flag bytes and two zero bytes, then the style
  // and the volume in four bytes each. The volume 300 is 0x012C, so it starts with 2C 01.
  EXPECT_EQ(Bytes(out), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 0x2C, 0x01, 0, 0}));
  tSoundSettings back;
  ReadSoundSettingsPayload(out, back);
  EXPECT_EQ(back, s);
}

TEST_F(SoundSettingsTest, MissingRecordGivesDefaultsAndIsStoredBackUncommitted) {
  tSoundSettings s;
  // Set to something other than the default, so the comparison below fails if loading leaves the
  // old value alone.
  s.volume = 1;
  LoadSoundSettings(s);
  EXPECT_EQ(s, tSoundSettings());
  EXPECT_EQ(store.saved, std::vector<int32_t>{kSoundSettingsRecord});
  EXPECT_EQ(store.Record(3), (std::vector<uint8_t>{1, 1, 0x00, 0x04, 0, 0}));
  EXPECT_EQ(store.commits, 0);
}

TEST_F(SoundSettingsTest, StoredRecordIsReadOverTheDefaults) {
  store.Record(3) = {0, 1, 0x00, 0x02, 1, 0};
  tSoundSettings s;
  LoadSoundSettings(s);
  EXPECT_FALSE(s.keyPressSounds);
  EXPECT_TRUE(s.alarmSounds);
  EXPECT_EQ(s.volume, 512);
  EXPECT_EQ(s.alarmStyle, 1);
  // A complete record is not written back.
  EXPECT_TRUE(store.saved.empty());
}

TEST_F(SoundSettingsTest, ShortRecordKeepsWhatWasReadAndIsStoredBackWhole) {
  // The record ends in the middle of the volume. Both flags are taken over, while the half-read
  // volume and the absent style keep their defaults, and all six bytes are then stored.
  store.Record(3) = {0, 0, 0x00};
  tSoundSettings s;
  LoadSoundSettings(s);
  EXPECT_FALSE(s.keyPressSounds);
  EXPECT_FALSE(s.alarmSounds);
  EXPECT_EQ(s.volume, 1024);
  EXPECT_EQ(store.Record(3), (std::vector<uint8_t>{0, 0, 0x00, 0x04, 0, 0}));
}

TEST_F(SoundSettingsTest, SavingStoresTellsTheListenersAndSetsTheVolume) {
  tSoundSettings s;
  s.volume = 256;
  s.alarmStyle = 2;
  SaveSoundSettings(s);
  EXPECT_EQ(store.Record(3), (std::vector<uint8_t>{1, 1, 0x00, 0x01, 2, 0}));
  EXPECT_EQ(store.commits, 0);
  ASSERT_EQ(listeners.windowManager.size(), 1u);
  EXPECT_EQ(listeners.windowManager[0], s);
  ASSERT_EQ(listeners.eventGenerator.size(), 1u);
  EXPECT_EQ(TheAudio().Volume(), 256);
  EXPECT_EQ(TheAudio().AttackLevel(), 256);
  // Saving the defaults also returns the player, which outlives the fixture, to full volume for
  // later tests.
  SaveSoundSettings(tSoundSettings());
  EXPECT_EQ(TheAudio().Volume(), 1024);
}

TEST_F(SoundSettingsTest, ExtraSettingsLoadAndSaveTheirRecord) {
  tAudioExtraSettings e;
  LoadAudioExtraSettings(e);
  EXPECT_EQ(e, tAudioExtraSettings());
  EXPECT_EQ(store.Record(104).size(), 14u);
  e.values[3] = 9;
  SaveAudioExtraSettings(e);
  tAudioExtraSettings back;
  LoadAudioExtraSettings(back);
  EXPECT_EQ(back, e);
  // One save comes from the first load, which found no record, and one from the explicit save; the
  // second load finds all 14 bytes and stores nothing.
  EXPECT_EQ(store.saved.size(), 2u);
}

TEST_F(SoundSettingsTest, WithoutAStoreTheDefaultsStand) {
  // Takes away the store that the fixture installed; loading must still overwrite the 3 with the
  // default.
  SetSettingsStore(nullptr);
  tSoundSettings s;
  s.volume = 3;
  LoadSoundSettings(s);
  EXPECT_EQ(s, tSoundSettings());
  EXPECT_TRUE(store.saved.empty());
}

TEST(PcmSoundForm, HeaderFieldsThenTheBytes) {
  tPcmSound pcm;
  // Byte 1 is never set below, so the 0 expected for it relies on the new block being zeroed.
  pcm.data.Assign(AllocArrayBlock(3, 1));
  *pcm.data.AtByte(0) = 7;
  *pcm.data.AtByte(2) = 9;
  pcm.length = 3;
  pcm.sampleRate = 11025;
  pcm.channels = 1;
  pcm.bitsPerSample = 8;
  tMemoryStream s;
  WritePcmSound(s, pcm);
  // Four header values of four bytes each come first, low byte first (11025 is 0x2B11), then the
  // three data bytes, 19 in all.
  EXPECT_EQ(Bytes(s),
            (std::vector<uint8_t>{3, 0, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 7, 0, 9}));
  tPcmSound back;
  ReadPcmSound(s, back);
  EXPECT_EQ(back.length, 3);
  EXPECT_EQ(back.sampleRate, 11025);
  EXPECT_EQ(back.channels, 1);
  EXPECT_EQ(back.bitsPerSample, 8);
  EXPECT_EQ(*back.data.AtByte(2), 9);
}

TEST(PcmSoundForm, NegativeLengthReadsAsEmptyAndMissingBytesStayZero) {
  tMemoryStream s;
  // A length of -5 must be taken as 0 and leave no data block allocated.
  s.WriteInt(-5).WriteInt(8000).WriteInt(2).WriteInt(16);
  tPcmSound back;
  ReadPcmSound(s, back);
  EXPECT_EQ(back.length, 0);
  EXPECT_FALSE(back.data);

  tMemoryStream cut;
  // The header promises six bytes but one follows. The length stays 6, and the five missing bytes
  // read as 0.
  cut.WriteInt(6).WriteInt(8000).WriteInt(2).WriteInt(16).WriteByte(0x55);
  cut.Grow(cut.WritePosition());
  ReadPcmSound(cut, back);
  ASSERT_EQ(back.length, 6);
  EXPECT_EQ(*back.data.AtByte(0), 0x55);
  EXPECT_EQ(*back.data.AtByte(5), 0);
}

}  // namespace
