#pragma once
// Component ids: how services find each other in the component registry.
// Valid ids are 0 .. kComponentIdLimit - 1.

#include <cstdint>

namespace kernel {

inline constexpr int32_t kComponentIdLimit = 40;

enum : int32_t {
  kComponentServerId = 1,
  kAlarmsId = 2,
  kAudioId = 3,
  kDatabaseId = 4,
  kDataSearchId = 5,
  kDataStorageId = 6,
  kE6BId = 7,
  kFlashId = 8,
  kGpsId = 9,
  kGraphicsId = 10,
  kGroupManagerId = 11,
  kKeyServerId = 12,
  kModeServerId = 13,
  kMenuServerId = 14,
  kNavigationId = 16,
  kPlotterId = 17,
  kPlotterSideId = 18,  // registered by a routine of the Plotter's code
  kSerialServerId = 19,
  kSunMoonId = 21,
  kTestsId = 22,
  kPageManagerWatchedId = 23,  // watched by the page manager; nothing registers it
  kPageManagerId = 24,         // the page manager's client; nothing registers it
  kEventGeneratorId = 25,
};

// The order byte every service registers with.
inline constexpr uint8_t kDefaultComponentOrder = 128;

}  // namespace kernel
