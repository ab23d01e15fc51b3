// The kernel's stored records: sound settings (record, extra values and the
// window manager's form), units and date formats, dates, daylight-saving
// rules, mail addresses, blobs and PCM sounds.
//
// Input: mode and window bytes (fuzz_support.h), a record code, then the
// record's stream form.

#include "fuzz_support.h"
#include "kernel/audio.h"
#include "kernel/audio_settings.h"
#include "kernel/containers.h"
#include "kernel/date_time.h"
#include "kernel/mail_address.h"
#include "kernel/time_settings.h"

using namespace kernel;

namespace {

// Adapts a record that reads and writes itself through ReadFrom and WriteTo to the pair of
// callbacks fuzz::CheckRecord takes, so one case label per type is enough in Run.
template <class T>
void Member(tStream& in) {
  fuzz::CheckRecord<T>(
      in, [](tStream& s, T& v) { v.ReadFrom(s); }, [](tStream& s, const T& v) { v.WriteTo(s); });
}

// The same adapter for types whose methods are called Read and Write. A type that goes to the
// wrong adapter does not compile.
template <class T>
void Plain(tStream& in) {
  fuzz::CheckRecord<T>(
      in, [](tStream& s, T& v) { v.Read(s); }, [](tStream& s, const T& v) { v.Write(s); });
}

// Must equal the number of branches in Run, counting default as the last. If it were left at 10
// after adding a case 10, that case could not be reached.
constexpr int kRecords = 10;

// Takes the code modulo kRecords, so every non-negative code picks a reader: 13 gives 13 % 10 = 3,
// the units settings. FuzzSeeds passes these same numbers, so renumbering a case means changing
// its seed too.
void Run(int code, tStream& in) {
  switch (code % kRecords) {
    case 0:
      fuzz::CheckRecord<tSoundSettings>(in, ReadSoundSettings, WriteSoundSettings);
      break;
    case 1:
      fuzz::CheckRecord<tAudioExtraSettings>(in, ReadAudioExtraSettings, WriteAudioExtraSettings);
      break;
    case 2:
      // Fills the same struct as case 0, but through the other pair of functions, so the two
      // stream forms are exercised separately.
      fuzz::CheckRecord<tSoundSettings>(in, ReadSoundSettingsPayload, WriteSoundSettingsPayload);
      break;
    case 3:
      Member<tUnitsSettings>(in);
      break;
    case 4:
      Member<tDateTimeFormat>(in);
      break;
    case 5:
      Member<tDateTime>(in);
      break;
    case 6:
      Member<tDstRule>(in);
      break;
    case 7:
      Plain<tMailAddress>(in);
      break;
    case 8:
      Plain<tBlob>(in);
      break;
    default:
      fuzz::CheckRecord<tPcmSound>(
          in,
          [](tStream& s, tPcmSound& v) {
            ReadPcmSound(s, v);
            // Runs after each read without looking at the stream's state, so a failed read must
            // also leave a length that is not negative, and data whenever the length is above
            // zero.
            FUZZ_CHECK(v.length >= 0 && (v.length == 0 || v.data));
          },
          WritePcmSound);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RunRecord(data, size, Run);
  return 0;
}

void FuzzSeeds(fuzz::tSeeds& seeds) {
  {
    tMemoryStream w;
    tSoundSettings sound{false, true, 2, 700};
    WriteSoundSettings(w, sound);
    fuzz::AddRecordSeed(seeds, "sound_settings", 0, w);
    // The second form gets a stream of its own, so that each seed holds exactly one record.
    tMemoryStream p;
    WriteSoundSettingsPayload(p, sound);
    fuzz::AddRecordSeed(seeds, "sound_payload", 2, p);
  }
  {
    tMemoryStream w;
    WriteAudioExtraSettings(w, tAudioExtraSettings{});
    fuzz::AddRecordSeed(seeds, "audio_extra", 1, w);
  }
  {
    tMemoryStream w;
    tUnitsSettings units;
    units.altitude = 1;
    units.WriteTo(w);
    fuzz::AddRecordSeed(seeds, "units", 3, w);
    tMemoryStream f;
    tDateTimeFormat{}.WriteTo(f);
    fuzz::AddRecordSeed(seeds, "date_time_format", 4, f);
  }
  {
    tMemoryStream w;
    tDateTime t;
    // A set time, so the seed does not carry just the default value.
    t.SetSeconds(777777777);
    t.WriteTo(w);
    fuzz::AddRecordSeed(seeds, "date_time", 5, w);
  }
  {
    tMemoryStream w;
    tDstRule rule;
    rule.startKind = kRuleLast;
    rule.startMonth = 3;
    rule.endKind = kRuleSecond;
    rule.endMonth = 10;
    rule.hour = 2;
    rule.WriteTo(w);
    fuzz::AddRecordSeed(seeds, "dst_rule", 6, w);
  }
  {
    tMemoryStream w;
    tMailAddress{12, 345}.Write(w);
    fuzz::AddRecordSeed(seeds, "mail_address", 7, w);
  }
  {
    tMemoryStream w;
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    tBlob::FromBytes(bytes, sizeof bytes).Write(w);
    fuzz::AddRecordSeed(seeds, "blob", 8, w);
  }
  {
    tMemoryStream w;
    tPcmSound sound;
    sound.length = 8;
    sound.sampleRate = 8000;
    sound.channels = 1;
    sound.bitsPerSample = 8;
    WritePcmSound(w, sound);
    fuzz::AddRecordSeed(seeds, "pcm", 9, w);
  }
}
