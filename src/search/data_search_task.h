#pragma once
// Task "DataSearch" (priority 30, stack 40000 bytes, component 5): the
// unit's search server. It owns no search of its own: it takes the command
// messages of data_search_messages.h one at a time, in arrival order, and
// hands each to its command's body, which answers the request's reply
// address itself.
//
// The command table has a slot per code 0..88 and a request table a slot per
// code 10000..10027 (none filled: DataSearch serves no kernel requests). A
// message of another component, a code outside both tables or an empty slot
// is released without a reply. The slots filled so far are the map object
// at the cursor (0: map_item_at_point.h), the user-data
// searches (2, 4, 8, 10, 20, 22, 75: user_data_search.h, over the unit's
// store), the user data transfers (14, 15, 16, 19, 61, 62) and, once the
// tide predictions are bound, the tide and current queries (69, 72); the
// map searches fill theirs as their bodies are built (so far the street
// searches 35, 37 and 45: street_crossings.h, address_search.h, and the
// highway exits 54, 57: highway_exits.h, exit_lists.h, and the category
// searches 24, 88: map_item_searches.h, 64: category_names.h).
//
// The transfers' names and devices come from the requester: an export or
// import names a plain file with the extension ".usr" (the card's
// legal-name rule, checked case-insensitively for the extension) on a device
// the storage manager has, or it is answered with result 1 without any file
// being touched.
//
// Context: the task alone runs the handlers; the links are bound by the
// static set-up before the task starts.

#include <cstdint>

#include "kernel/mailbox.h"
#include "kernel/message.h"
#include "search/data_search_messages.h"
#include "search/layer.h"
#include "userdata/transfer_image.h"
#include "userdata/user_data_sections.h"

namespace search {

inline constexpr uint8_t kDataSearchPriority = 30;
inline constexpr int32_t kDataSearchStackBytes = 40000;
// The info record DataSearch registers with.
inline constexpr int16_t kDataSearchInfo = 3;

// The tide and current predictions, bound when they are built: the bodies
// of commands 69 and 72, each answering with reply 70 or 73 to the request's
// reply address. Called on the DataSearch task, after the skip test.
class tTideQueryPort {
 public:
  virtual ~tTideQueryPort() = default;
  virtual void FindTideStations(const tStationArgs& request) = 0;
  virtual void FindCurrentStations(const tStationArgs& request) = 0;
};

// What the handlers hand their bodies. Unbound, a transfer is answered with
// result 1 (no store) or sends nothing (no sender), the receipt leaves no
// transfer mode, and commands 69 and 72 are empty slots.
struct tDataSearchLinks {
  const userdata::tPointDataKeepers* keepers = nullptr;
  userdata::tUserDataBlockSender* sender = nullptr;
  userdata::tTransferModePort* transferMode = nullptr;
  tTideQueryPort* tides = nullptr;
};
void BindDataSearchLinks(const tDataSearchLinks& links);

// The task's mailbox, kept for the program's life.
extern tMailboxRef gDataSearchMailbox;
void ReleaseDataSearchMailbox();

// Entry of the task. Without a mailbox address or a registry it ends at once.
void DataSearchTask();

// One message through the tables, as the task loop passes it: component 5
// only, its code read as a signed 16-bit number.
void DispatchDataSearchMessage(const tMessage& message);

// A name commands 61 and 62 take: one the device's legal-name rule takes
// for a user data file, ending in ".usr".
bool IsTransferFileName(int16_t device, const tString& name);

}  // namespace search
