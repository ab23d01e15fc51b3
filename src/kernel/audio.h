#pragma once
// The Audio service's player: synthesises the steps of a sound list (sine
// tones and sweeps with an attack-decay-sustain-release envelope, 8000
// samples per second, 16-bit stereo) into five fixed sample buffers and plays
// them through the bound output, one buffer per tone, refilling a buffer each
// time the output hands one back.
//
// Task side: PlaySound, StopSound, PlayPcm and SetSoundSettings, each under
// the audio mutex and then the system lock, so they are for tasks only (or
// for code that runs before the kernel has a task). Callers that hold a
// mutex of their own take it first. Output side: OnOutputEvent, run by the
// audio thread inside the interrupt bracket under the system lock alone.

#include <array>
#include <cstdint>
#include <thread>

#include "kernel/audio_device.h"
#include "kernel/audio_settings.h"
#include "kernel/mutex.h"
#include "kernel/param_list.h"
#include "kernel/shared_ptr.h"
#include "platform/mutex.h"

namespace kernel {

class tStream;

inline constexpr int kAudioSlotCount = 5;
// 16-bit values per sample buffer (1250 ms of stereo tone).
inline constexpr int32_t kAudioBufferValues = 20000;
// Sine phase unit: 1/1024 degree; a full turn.
inline constexpr int32_t kPhaseFullTurn = 360 * 1024;

// Play modes.
inline constexpr int32_t kPlayInterrupt = 0;
inline constexpr int32_t kPlayIfIdle = 1;

// A buffer of sound samples in its own format.
struct tPcmSound {
  tSharedPtr data;
  int32_t length = 0;  // bytes
  int32_t sampleRate = 0;
  int32_t channels = 0;
  int32_t bitsPerSample = 0;
};

// Stream form: int32 length, rate, channels and bits, then the length bytes.
// Reading gives the sound a new zero-filled block of that length (a length
// below 0 reads as 0; bytes the stream lacks stay zero); when the block
// cannot be had the sound is left empty.
void WritePcmSound(tStream& stream, const tPcmSound& sound);
void ReadPcmSound(tStream& stream, tPcmSound& sound);

// Envelope states.
enum : int32_t {
  kEnvIdle = 0,
  kEnvStart = 1,
  kEnvAttack = 2,
  kEnvDecay = 3,
  kEnvSustain = 4,
  kEnvRelease = 5,
  kEnvLastTone = 6,  // the list is used up; the last tone still sounds
};

inline constexpr int32_t kWavHeaderBytes = 44;
// Writes the canonical RIFF WAVE header of 8- or 16-bit PCM data.
void WriteWavHeader(uint8_t header[kWavHeaderBytes], int32_t sampleRate, int32_t channels,
                    int32_t bitsPerSample, int32_t sampleCount);

class tAudio {
 public:
  tAudio();
  ~tAudio();
  tAudio(const tAudio&) = delete;
  tAudio& operator=(const tAudio&) = delete;

  // Binds the output (before Start); a Start after it may start the thread
  // again.
  void SetDevice(tAudioDevice* device);
  // Marks the slots done and starts the audio thread when an output is bound
  // and no Stop came since the binding.
  void Start();
  // Ends the audio thread (program exit, tests) and refuses a Start that
  // comes later (the Audio task may be just starting it when the program
  // ends: a thread started then would run on into the program's exit).
  void Stop();

  // Starts the sound; handle is -1 when refused (play mode kPlayIfIdle while
  // a sound plays, or while a sample buffer plays). An empty list plays
  // nothing but still gets a handle.
  void PlaySound(const tParamListRef& list, int32_t playMode, int32_t& handle);
  // Stops the sound of that handle when it is the one playing.
  void StopSound(int32_t handle);
  // Plays a sample buffer in its own format.
  void PlayPcm(const tPcmSound& sound, int32_t playMode);
  void SetSoundSettings(const tSoundSettings& settings);
  // The extra settings (record 104) mean nothing to this output.
  void SetExtraSettings(const tAudioExtraSettings& settings) { (void)settings; }

  // Returns once no task-side operation is running (takes and leaves the
  // audio mutex).
  void Sync();

  // The output handed slots back (audio thread, inside the interrupt bracket).
  void OnOutputEvent();

  // Observers (take the system lock).
  bool IsPlaying() const;
  int32_t CurrentHandle() const;
  int32_t EnvelopeState() const;
  uint16_t Volume() const;
  int16_t AttackLevel() const;
  int16_t SustainLevel() const;

 private:
  void CloseOutput();
  bool QueueBuffer(int32_t values);
  void Step();
  bool StartTone(const tToneItem& item);
  bool StartRest(const tToneItem& item);
  bool StartSweep(const tSweepItem& item);
  int32_t FillTone(int16_t* buffer, int32_t room);
  int32_t FillSweep(int16_t* buffer, int32_t room);
  int32_t FillSilence(int16_t* buffer, int32_t room, int32_t milliseconds);
  bool StepEnvelope();
  void DrainRelease();
  void EndSoundState();
  void ThreadMain();

  uint16_t volume_ = 1024;
  tParamListRef list_;
  tParamItemRef step_;  // next item to execute; null when the list is used up
  tParamItemRef loopStart_;
  int16_t repeat_ = 0;  // 0: no repeat under way; -1: for ever

  int16_t attackTime_ = 50;
  int16_t attackLevel_ = 1024;
  int16_t baseAttackLevel_ = 1024;
  int16_t decayEnd_ = 50;
  int16_t sustainLevel_ = 1024;
  int16_t baseSustainLevel_ = 1024;
  int16_t releaseTime_ = 50;

  int32_t state_ = kEnvIdle;
  int16_t amplitude_ = 0;
  int16_t duration_ = 0;
  int16_t frequency_ = 0;
  int16_t sweepStart_ = 0;
  int16_t sweepEnd_ = 0;
  int16_t envelopeStep_ = 0;
  int16_t elapsed_ = 0;
  bool playing_ = false;
  int32_t currentHandle_ = -1;
  int32_t nextHandle_ = 0;
  tMutex mutex_;
  int32_t phase_ = 0;

  tAudioDevice* device_ = nullptr;
  bool deviceOpen_ = false;
  std::array<tAudioSlot, kAudioSlotCount> slots_;
  int32_t fill_ = 0;
  int16_t buffers_[kAudioSlotCount][kAudioBufferValues] = {};
  bool samplePlaying_ = false;

  platform::Mutex threadLock_;  // Start against Stop
  bool threadRefused_ = false;
  std::thread thread_;
};

// The Audio service's one player, for the program's life (never destroyed:
// its thread runs to the end).
tAudio& TheAudio();

}  // namespace kernel
