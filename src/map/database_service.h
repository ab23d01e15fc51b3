#pragma once
// The Database service (component 4): the task that owns the one map
// database and serves what changes it or what it answers slowly: map
// reloads (code 12, and the Flash service's media change), category
// rescans (14), runway-guidance set-up (15), the Plotter's draw-layer and
// cancel-layer messages (17/9, 17/10), registration notices (1/1) and the
// chart engine's three requests (10008 .. 10010, replies 9 .. 11).
//
// Other tasks use it through tDatabaseClient: the posted operations and the
// requests go to the task; the direct calls run in the caller's task on the
// map database (see each for its lock).

#include <cstdint>

#include "kernel/component_client.h"
#include "kernel/component_ids.h"
#include "kernel/handle.h"
#include "kernel/mail_address.h"
#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "kernel/position.h"
#include "map/layer.h"
#include "map/map_database.h"
#include "map/map_view.h"

namespace map {

inline constexpr uint8_t kDatabasePriority = 55;
inline constexpr int32_t kDatabaseStackBytes = 20240;
inline constexpr uint8_t kDatabaseComponentOrder = 128;
inline constexpr int32_t kDatabaseTimeoutMs = 12000;

// Codes of component 4 the task serves, and its replies.
enum : int16_t {
  kChartQueryReplyCode = 9,
  kChartDetailsReplyCode = 10,
  kChartListReplyCode = 11,
  kReloadMapsCode = 12,
  kRescanCategoriesCode = 14,
  kRunwayGuidanceCode = 15,
  kChartQueryRequest = 10008,
  kChartDetailsRequest = 10009,
  kChartListRequest = 10010,
};
// The Flash service's media-change notice.
inline constexpr int16_t kMediaChangeCode = 14;

// ---- messages ---------------------------------------------------------------------------

// Code 15.
class tRunwayGuidanceMessage : public tMessage {
 public:
  explicit tRunwayGuidanceMessage(uint8_t build)
      : tMessage(kDatabaseId, kRunwayGuidanceCode), build(build) {}
  uint8_t build = 0;
};

// Request 10008.
class tChartQueryMessage : public tMessage {
 public:
  tChartQueryMessage() : tMessage(kDatabaseId, kChartQueryRequest) {}
  tMercatorPos position;
  double a = 0;
  double b = 0;
  int32_t c = 0;
};

// Reply 9.
class tChartQueryReply : public tMessage {
 public:
  tChartQueryReply() : tMessage(kDatabaseId, kChartQueryReplyCode) {}
  uint8_t resultByte = 0;
  double resultValue = 0;
  int32_t status = 0;
};

// Requests 10009 and 10010.
class tChartItemMessage : public tMessage {
 public:
  tChartItemMessage(int16_t code, const tHandle& item) : tMessage(kDatabaseId, code), item(item) {}
  tHandle item;
};

// Replies 10 and 11.
class tChartItemReply : public tMessage {
 public:
  explicit tChartItemReply(int16_t code) : tMessage(kDatabaseId, code) {}
  tChartDetailsList record;
  int32_t extra = 0;
  int32_t status = 0;
};

// ---- the runway request's seam -----------------------------------------------------------

// Builds (or drops) the runway guidance route in the map database; code 15
// calls it inside the reload frame and then posts system event 36. The
// default is tMapDatabase::SetupRunwayGuidance; tests put in their own.
class tRunwayGuidanceHook {
 public:
  virtual ~tRunwayGuidanceHook() = default;
  virtual void SetupRunwayGuidance(tMapDatabase& database, uint8_t build) = 0;
};
// Null: the default.
void SetRunwayGuidanceHook(tRunwayGuidanceHook* hook);

// ---- the request observer ------------------------------------------------------------------

// Told of every reload (12), category rescan (14) and runway-guidance
// set-up (15, with its build byte) once the task has served it, and of every
// list of shown items as it is set. The static set-up leaves it empty; tests
// watch the screens' requests with it. Called on the Database task (the
// shown items: on the caller's), without a lock of the database.
class tDatabaseObserver {
 public:
  virtual ~tDatabaseObserver() = default;
  virtual void OnRequestServed(int16_t code, uint8_t byte) = 0;
  virtual void OnShownItems(int16_t count, const tHandleArray& items) = 0;
};
// Null: nobody is told.
void SetDatabaseObserver(tDatabaseObserver* observer);

// ---- the task -----------------------------------------------------------------------------

// Serves one message of the task's mailbox on the database: the message
// table. Anything not in it is left alone.
void DispatchDatabaseMessage(tMapDatabase& database, const tMessageRef& message);

// Task "Database": makes its mailbox, gives its address to the map
// database, watches the components the database needs, registers
// component 4 and serves its mailbox for ever.
void DatabaseTask();
extern tMailboxRef gDatabaseMailbox;

// ---- the client ----------------------------------------------------------------------------

// The Database service's client. Built in the task that uses it (its reply
// mailbox belongs to that task).
class tDatabaseClient : public tComponentClient {
 public:
  tDatabaseClient();
  // Direct calls on this database (tests); posts and requests still go to
  // the registered service.
  explicit tDatabaseClient(tMapDatabase& database);

  // Posted; the result of posting (0 posted).
  int32_t ReloadMaps();
  int32_t RescanCategories();
  int32_t SetupRunwayGuidance(uint8_t build);

  // Requests, each waiting up to kDatabaseTimeoutMs for its reply. A
  // transport failure or a non-zero status is returned with the outputs
  // cleared.
  int32_t QueryChartAt(const tMercatorPos& position, double a, double b, int32_t c,
                       uint8_t& outByte, double& outValue);
  // A chart port's services (10009) and the chart objects of a picked item
  // (10010); on failure the list is empty.
  int32_t GetChartObjectDetails(const tHandle& item, tChartDetailsList& out);
  int32_t GetChartObjectList(const tHandle& item, tChartDetailsList& out);

  // Direct calls, in the caller's task.
  // No lock of the database: the item drawing takes no slot mutex.
  int32_t DrawItemNow(tMailAddress client, int16_t pane, const tHandle& surface, tPoint offset,
                      const tMapView& view, const tHandle& item, bool flags);
  // 0 with the kind; non-zero with kind 0 for an empty handle.
  int32_t GetItemKind(const tHandle& item, int32_t& kind);
  // 0 with the information; on failure the name, position, symbol (source
  // 0, number kNoMapSymbol) and the four names are reset.
  int32_t GetItemInfo(const tHandle& item, tMapItemInfo& info);
  // Under the database mutex.
  void SetShownItems(int16_t count, const tHandleArray& items);
  // Counted in the busy count while it looks; 0, or non-zero with false
  // when there is no database.
  int32_t UsesSegmentControls(bool& uses);

 private:
  int32_t Post(tMessage* message);
  int32_t ChartItemRequest(int16_t code, const tHandle& item, tChartDetailsList& out);

  tMapDatabase* database_;
};

}  // namespace map
