#pragma once
// Raw futex calls on 32-bit atomics (private to this process). They take no
// lock and are async-signal-safe.

#include <time.h>

#include <atomic>
#include <cstdint>

namespace platform {

// Sleeps while *word == expected, until woken or until the absolute
// CLOCK_MONOTONIC deadline (null: none). Returns 0 when woken or when the word
// already differed, else the error (ETIMEDOUT, EINTR). It may also return 0
// early (under ThreadSanitizer it does every few milliseconds): callers look
// at the word again.
int FutexWait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* deadline = nullptr);
void FutexWake(std::atomic<uint32_t>* word, int count);

// The process-wide barrier: when ProcessBarrier returns, every other thread
// of the process has passed a full memory barrier since it was called, so a
// store it made before its last such point is seen, and a load it makes
// after that point sees what the caller stored before the call. It lets a
// frequent path order a store before a load with a compiler barrier only,
// the rare path paying for both. EnableProcessBarrier registers the process
// once; false when the host has no such barrier (the frequent path must
// then fence itself).
bool EnableProcessBarrier();
void ProcessBarrier();

}  // namespace platform
