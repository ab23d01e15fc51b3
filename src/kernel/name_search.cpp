#include "kernel/name_search.h"

#include <algorithm>

namespace kernel {

namespace {

tUnit StepCollatedUnit(tUnit unit, bool up) {
  uint16_t w = CollationWeight(unit);
  if (up && w == kUnorderedWeight) w = 1;
  if (!up && w == 0) w = kTopWeight;
  // Distances are taken modulo 2^16, so every unit on the wrong side of w
  // lies far away; a distance of 0 (same weight) does not count as a step.
  tUnit best = unit;
  uint16_t bestDistance = kTopWeight;
  for (int bank = 0; bank < kBankCount; ++bank) {
    for (int c = 0; c < 256; ++c) {
      uint16_t cw = kCollationTable[bank * 256 + c];
      uint16_t d = static_cast<uint16_t>(up ? cw - w : w - cw);
      if (d == 0) d = kTopWeight;
      if (d < bestDistance) {
        bestDistance = d;
        best = MakeUnit(static_cast<uint8_t>(bank), static_cast<uint8_t>(c));
        if (d == 1) return best;
      }
    }
  }
  return best;
}

}  // namespace

tUnit NextCollatedUnit(tUnit unit) {
  return StepCollatedUnit(unit, true);
}

tUnit PreviousCollatedUnit(tUnit unit) {
  return StepCollatedUnit(unit, false);
}

void SearchSortedNames(const tString& text, int32_t count, bool wrap, const void* list,
                       tNameFetch fetch, int32_t& lowIndex, tString& lowName, int32_t& highIndex,
                       tString& highName) {
  int32_t lo = -1, hi = count;
  tString name;
  while (hi - lo > 1) {
    int32_t mid = (lo + hi) / 2;
    fetch(list, mid, name);
    int n = std::min(name.Length(), text.Length());
    int r = CompareCollatedUnits(name.Units(), text.Units(), n);
    bool smaller = r < 0 || (r == 0 && name.Length() < text.Length());
    if (smaller) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  if (wrap) {
    if (lo == -1) lo = count - 1;
    if (hi == count) hi = 0;
  }
  tString low, high;
  if (lo >= 0) fetch(list, lo, low);
  if (hi >= 0 && hi < count) fetch(list, hi, high);
  if (lo >= 0 && low.CompareCollated(text) == 0) {
    lowIndex = highIndex = lo;
    lowName = low;
    highName = low;
    return;
  }
  if (hi >= 0 && hi < count && high.CompareCollated(text) == 0) {
    lowIndex = highIndex = hi;
    lowName = high;
    highName = high;
    return;
  }
  lowIndex = lo;
  lowName = low;
  highIndex = hi;
  highName = high;
}

int32_t AdvanceNameLetter(bool up, int32_t count, int32_t currentIndex, const tString& name,
                          int cursor, const void* list, tNameFetch fetch) {
  if (count <= 0 || cursor < 0 || cursor >= tString::kMaxUnits) return currentIndex;
  // P: the entered units up to and including the one under the cursor.
  tString p(name);
  while (p.Length() <= cursor) {
    int before = p.Length();
    p.AppendUnit(0);
    if (p.Length() == before) return currentIndex;  // no memory
  }
  p = p.Mid(0, cursor);

  int32_t lo = -1, hi = -1;
  tString low, high;
  auto search = [&](const tString& text) {
    SearchSortedNames(text, count, true, list, fetch, lo, low, hi, high);
  };
  // A name of the group: it continues the units entered before the cursor.
  auto inGroup = [&](const tString& n) {
    return n.Length() > cursor && CompareCollatedUnits(n.Units(), p.Units(), cursor) == 0;
  };
  auto beginsWithP = [&](const tString& n) {
    return n.Length() > cursor && CompareCollatedUnits(n.Units(), p.Units(), cursor + 1) == 0;
  };

  int32_t candidateIndex;
  tString candidate;
  if (up) {
    p.SetAt(cursor, NextCollatedUnit(p.At(cursor)));
    search(p);
    if (!inGroup(high)) {
      // Past the group's last letter: round to its first name.
      p.SetAt(cursor, 0);
      search(p);
    }
    candidateIndex = hi;
    candidate = high;
  } else {
    p.SetAt(cursor, PreviousCollatedUnit(p.At(cursor)));
    search(p);
    if (beginsWithP(high)) {
      candidateIndex = hi;
      candidate = high;
    } else {
      if (!inGroup(low)) {
        // Before the group's first letter: round to its last name.
        p.SetAt(cursor, MakeUnit(0, 0x01));
        search(p);
      }
      if (inGroup(low)) {
        // The low name has the nearest lower letter; its first name is wanted.
        search(low.Mid(0, cursor));
        candidateIndex = hi;
        candidate = high;
      } else {
        candidateIndex = lo;
        candidate = low;
      }
    }
  }
  return inGroup(candidate) ? candidateIndex : currentIndex;
}

}  // namespace kernel
