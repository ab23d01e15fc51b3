/*
 * Keeps the one misfit watcher in an atomic pointer, so tasks can set, test and call it without a
 * lock.
 */
#include "graphics/text_watch.h"

#include <atomic>

namespace graphics {

namespace {
std::atomic<tTextMisfitWatch> gWatch{nullptr};
}  // namespace

void SetTextMisfitWatch(tTextMisfitWatch watch) {
  gWatch.store(watch);
}

bool TextMisfitWatched() {
  return gWatch.load() != nullptr;
}

void ReportTextMisfit(const tTextMisfit& misfit) {
  // Loaded once, so clearing the watcher between test and call cannot lead to a null call.
  if (const tTextMisfitWatch watch = gWatch.load()) watch(misfit);
}

}  // namespace graphics
