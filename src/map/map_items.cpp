#include "map/map_items.h"

namespace map {

namespace {

// The colour bytes of a style no drawing has filled yet: none.
constexpr uint8_t kNoColour = 255;

}  // namespace

tLineItem::tLineItem() : tMapItem(kMapItemLine) {
  style.colour = kNoColour;
}

tAreaItem::tAreaItem() : tMapItem(kMapItemArea) {
  style.fill = kNoColour;
  style.border.colour = kNoColour;
  style.pattern = -1;
}

tAirportItem::tAirportItem() : tPlaceItem(kMapItemAirport) {
  areaStyle.fill = kNoColour;
  areaStyle.border.colour = kNoColour;
  areaStyle.pattern = -1;
}

const tMapItem* MapItemOf(const tHandle& handle) {
  return dynamic_cast<const tMapItem*>(handle.Get());
}

int32_t MapItemKind(const tHandle& handle) {
  const tMapItem* item = MapItemOf(handle);
  return item ? item->Kind() : kMapItemPlain;
}

}  // namespace map
