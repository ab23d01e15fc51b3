#include "graphics/static_images.h"

#include <algorithm>
#include <array>

#include "graphics/static_images_internal.h"
#include "platform/thread.h"

namespace graphics {

namespace {

int ListOrder(int16_t list) {
  switch (list) {
    case kSystemImageList:
      return 0;
    case kMapIconList:
      return 1;
    default:
      return 2;
  }
}

struct tTable {
  std::array<const tStaticImage*, kStaticImageCount> images{};
  size_t count = 0;
};

// Built on first use, after the families' globals exist; holds addresses only.
tTable BuildTable() {
  tTable table;
  for (auto family : {static_images::Controls(), static_images::Icons(), static_images::Arrows(),
                      static_images::WaypointSymbols(), static_images::MapIcons()}) {
    for (const tStaticImage& image : family) {
      if (table.count < table.images.size()) table.images[table.count++] = &image;
    }
  }
  std::sort(table.images.begin(), table.images.begin() + table.count,
            [](const tStaticImage* a, const tStaticImage* b) {
              if (ListOrder(a->list) != ListOrder(b->list)) {
                return ListOrder(a->list) < ListOrder(b->list);
              }
              return a->index < b->index;
            });
  return table;
}

const tTable& Table() {
  // The first use registers the object's destructor under the C library's
  // exit lock: a task ended in there would leave the process unable to exit.
  platform::NoParkRegion region;
  static const tTable table = BuildTable();
  return table;
}

}  // namespace

std::span<const tStaticImage* const> StaticImages() {
  const tTable& table = Table();
  return {table.images.data(), table.count};
}

const tStaticImage* FindStaticImage(int16_t list, int16_t index) {
  if (list == kNoImageList) return nullptr;
  for (const tStaticImage* image : StaticImages()) {
    if (image->list == list && image->index == index) return image;
  }
  return nullptr;
}

}  // namespace graphics
