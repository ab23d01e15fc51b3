#pragma once
// The queue of tasks waiting on a mutex or an event-flag group, ordered by
// falling effective priority, first come first served among equals.
//
// A wait record lives in the waiting task's own frame for as long as the task
// waits: the task cannot leave the frame before it is woken, and whoever wakes
// it takes the record off the queue first, under the system lock. So waiting
// never needs memory and can never fail for want of it. Every operation here
// runs with the system lock held.

#include <cstdint>

namespace kernel {

class tTask;

struct tWaitRecord {
  explicit tWaitRecord(tTask* task) : task(task) {}
  tWaitRecord(const tWaitRecord&) = delete;
  tWaitRecord& operator=(const tWaitRecord&) = delete;

  tTask* task = nullptr;
  tWaitRecord* next = nullptr;
  tWaitRecord* previous = nullptr;
};

class tWaitQueue {
 public:
  tWaitQueue() = default;
  // A task still on the queue is forgotten, not woken, and its record is not
  // touched: a queue goes with waiters on it only once the kernel has been
  // taken down (the program's end, a test's), when the waiting tasks'
  // frames, and the records in them, are gone.
  ~tWaitQueue() = default;
  tWaitQueue(const tWaitQueue&) = delete;
  tWaitQueue& operator=(const tWaitQueue&) = delete;

  int16_t Count() const { return count_; }

  // Goes in behind every record whose task has an equal or higher priority.
  void Insert(tWaitRecord* record);
  // Takes a record that is on this queue off it.
  void Remove(tWaitRecord* record);
  // Takes every record off (count 0).
  void Clear();
  // Empties the queue without touching its records: they lived on the
  // frames of tasks the kernel's take-down has ended.
  void Forget() {
    count_ = 0;
    head_ = tail_ = nullptr;
  }

  // Walks from the head (highest priority first) ...
  tWaitRecord* First() const { return head_; }
  static tWaitRecord* Next(const tWaitRecord* record) { return record->next; }
  // ... or from the tail (lowest priority first).
  tWaitRecord* Last() const { return tail_; }
  static tWaitRecord* Previous(const tWaitRecord* record) { return record->previous; }

 private:
  int16_t count_ = 0;
  tWaitRecord* head_ = nullptr;
  tWaitRecord* tail_ = nullptr;
};

// Where the kernel's waiting operations may be called. Each is called with the
// system lock just taken by the operation itself (one level); a broken rule
// ends the program with the operation's name, since carrying on would park a
// thread holding what others need, or block a thread that is not a task.
enum class tWaitContext {
  // A task, or the static set-up before the kernel runs a task.
  kTaskOrSetUp,
  // As above, or a host thread inside the interrupt bracket.
  kTaskSetUpOrInterrupt,
};
void CheckWaitContext(tWaitContext allowed, const char* operation);

}  // namespace kernel
