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

}  // namespace platform
