/*
 * Collects labels in one fixed table during a drawing. Recording reads the object's text
 * attribute, looks the text up in the open chart's texts and copies its start into the next entry;
 * resetting only sets the count back, so entries past the count hold old data.
 */
#include "charts/kernel/chart_labels.h"

#include <algorithm>
#include <cstring>

#include "charts/chart_context.h"
#include "charts/glue/kernel_calls.h"
#include "charts/kernel/chart_texts.h"
#include "charts/kernel/object_attributes.h"

namespace charts::kernel {

namespace {

ChartLabelList gLabels{};

}  // namespace

const ChartLabelList& GetChartLabelList() {
  return gLabels;
}

void ResetChartLabelList() {
  gLabels.count = 0;
}

ChartStatus RecordObjectLabel(ChartKernelContext* context, MapContext2* map,
                              FeatureContext* feature, int32_t x, int32_t y) {
  if (context == nullptr || map == nullptr || feature == nullptr) return kChart2MissingArgument;
  // Tested before any lookup, so a full table costs nothing more and is not an error.
  if (gLabels.count >= kChartLabelCapacity) return kChartOk;
  AttributeInfo info{};
  const ChartStatus read = GetObjectAttribute(map, feature, &info, kAbbreviatedTextAttribute);
  if (read != kChartOk) return read;
  TextContext* texts = nullptr;
  const ChartStatus open = glue::GetOpenChart(context, &texts);
  // A chart without a language table has no texts to label with; its
  // objects still draw.
  if (open == glue::kChart2NoMap) return kChartOk;
  if (open != kChartOk) return open;
  char text[kChartLabelTextBuffer];
  int32_t length = kChartLabelTextBuffer;
  const ChartStatus lookup = GetChartText(info.integer, texts, text, &length);
  if (lookup != kChartOk) return lookup;
  // Leaves room for the terminator: a reported length of 300 becomes 255.
  length = std::clamp<int32_t>(length, 0, kChartLabelTextBuffer - 1);
  text[length] = '\0';
  // The entry is claimed only after every lookup has succeeded, so a failure leaves no half-filled
  // label.
  ChartLabel& label = gLabels.labels[gLabels.count++];
  label.x = x;
  label.y = y;
  // Zero-filled past a shorter text; a text of 20 or more keeps no
  // terminator.
  const size_t kept = strnlen(text, kChartLabelChars);
  std::memcpy(label.text, text, kept);
  std::memset(label.text + kept, 0, kChartLabelChars - kept);
  return kChartOk;
}

}  // namespace charts::kernel
