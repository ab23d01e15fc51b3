#pragma once
// DataSearch command 0: the map object under the map page's cursor. The
// point queries' abort is cleared as the pick starts; a renderer of the
// request's slot and view (the window's address, the UI language of record
// 64, the map database's shown items under its mutex) picks, with the slot's
// drawing mutex held and counted in the map readers' gate, the one item
// nearest the request's position (moved by its screen offset) within the two
// radii (map::QueryItemAt). Reply 1 goes to the request's reply address:
// found, the item, its name, second label and text, and its kind and
// subtype (14 and 11 when nothing is found). A slot outside the map
// database's slots, or no map database, finds nothing.
//
// Context: the DataSearch task.

#include "kernel/message.h"
#include "search/data_search_messages.h"
#include "search/layer.h"

namespace search {

// The pick of a request, into the reply's answer.
void FindMapItemAtPoint(const tFindMapItemAtPointArgs& request, tFindMapItemAtPointAnswer& out);

// The handler of command 0's table slot.
void OnFindMapItemAtPoint(const tMessage& message);

}  // namespace search
