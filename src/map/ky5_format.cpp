/*
 * Parses a map library from its header down to the block directories and rejects offsets that
 * point outside the file. ReadKy5Header comes first because it puts the version on the stream, and
 * the description and block directory readers choose their form by that version. CheckKy5Header
 * then turns the header into absolute base positions, to which the description's offsets are added
 * to find the tables. Most table readers note the stream position after their last entry as the
 * base of their items, so item bounds can be tested only once the table is read. Failure is
 * carried by the stream, so a caller must test it before using what was filled in.
 */
#include <cstdint>
#include "map/ky5_format.h"

#include <algorithm>

namespace map {

namespace {

// The byte sum of a little-endian value's bytes.
uint32_t SumOf(uint32_t value) {
  // Adding bytes makes the result independent of byte order: 0xAA55 gives 0x55 + 0xAA = 255,
  // however it lies in memory.
  return (value & 0xFF) + (value >> 8 & 0xFF) + (value >> 16 & 0xFF) + (value >> 24 & 0xFF);
}

// A 16-bit count as the library holds it.
int16_t HeldShort(int32_t count) {
  // Keeps the low 16 bits as a signed number, so a stored 65537 becomes 1 and 40000 becomes
  // -25536. Callers narrow the count before the array is read, so the narrowed value decides how
  // many entries are taken.
  return static_cast<int16_t>(count);
}

// Items that lie from base + offset for length bytes must lie in the file.
bool Inside(const tStream& s, int64_t base, int32_t offset, int32_t length) {
  // The sum starts from the 64-bit base, so two large int32 values cannot wrap round. An item that
  // ends exactly at the end of the file is accepted.
  return offset >= 0 && length >= 0 && base + offset + length <= Ky5FileSize(s);
}

}  // namespace

// ---- header ------------------------------------------------------------------

bool tKy5Header::IsLibrary() const {
  return magic == kKy5Magic && kind == kKy5Kind && version >= kKy5FirstVersion &&
         version <= kKy5LastVersion;
}

// ReadKy5Header tests the same version limit; the two must agree, since CheckKy5Header counts the
// description and the record area from this size.
int32_t tKy5Header::Size() const {
  return version >= 6 ? kKy5LongHeaderBytes : kKy5ShortHeaderBytes;
}

bool tKy5Header::ChecksumMatches() const {
  if (version < 4) return true;
  // The sum of the bytes as they lie in the file, from the fields.
  const uint32_t first24 = SumOf(magic) + SumOf(kind) + SumOf(version) + SumOf(fourthWord) +
                           SumOf(static_cast<uint32_t>(recordAreaOffset)) +
                           SumOf(static_cast<uint32_t>(recordAreaSize)) +
                           SumOf(static_cast<uint32_t>(kept16)) +
                           SumOf(static_cast<uint32_t>(descriptionSize));
  // The checksum word itself is not summed. 24 bytes add up to at most 6120, so the mask only cuts
  // the upper half of the complement: a sum of 0x0300 asks for a checksum of 0xFCFF.
  if ((~first24 & 0xFFFF) == checksum) return true;
  if (version < 6) return false;
  // Continues the first sum over bytes 26 to 43, passing over the checksum at 24 and 25.
  uint32_t extended = first24 + SumOf(extensionWord);
  for (int32_t value : extension) extended += SumOf(static_cast<uint32_t>(value));
  return (~extended & 0xFFFF) == checksum;
}

tStream& ReadKy5Header(tStream& s, tKy5Header& header) {
  // The reads follow the file's byte order: four words, four int32 and the checksum make 8 + 16 +
  // 2 = 26 bytes.
  s.ReadWord(header.magic)
      .ReadWord(header.kind)
      .ReadWord(header.version)
      .ReadWord(header.fourthWord)
      .ReadInt(header.recordAreaOffset)
      .ReadInt(header.recordAreaSize)
      .ReadInt(header.kept16)
      .ReadInt(header.descriptionSize)
      .ReadWord(header.checksum);
  // The version is used as read, before IsLibrary has judged it, so a file of another kind may
  // have 18 more bytes read here.
  if (header.version >= 6) {
    s.ReadWord(header.extensionWord);
    for (int32_t& value : header.extension) s.ReadInt(value);
  }
  s.SetVersion(header.version);
  return s;
}

// ---- description ---------------------------------------------------------------

tStream& ReadKy5Description(tStream& s, tKy5Description& d) {
  const int32_t version = s.Version();
  ReadKy5String(s, d.name);
  ReadKy5String(s, d.second);
  ReadKy5String(s, d.third);
  ReadKy5Position(s, d.corner1);
  ReadKy5Position(s, d.corner2);
  // Takes both values of field 14. They have to be read, or every field after them would be taken
  // from the wrong place.
  int32_t dropped = 0;
  s.ReadInt(d.screenVariantOffset)
      .ReadInt(d.section7)
      .ReadInt(d.definitionTableOffset)
      .ReadInt(d.section9)
      .ReadInt(d.imageTableOffset)
      .ReadInt(d.section11)
      .ReadInt(d.mapIndexOffset)
      .ReadInt(d.section13)
      .ReadInt(dropped)
      .ReadInt(dropped)
      .ReadInt(d.sortedListOffset)
      .ReadInt(d.sortedListCount)
      .ReadInt(d.categoryTableOffset)
      .ReadInt(d.field18)
      .ReadInt(d.nameIndexOffset)
      .ReadInt(d.field20)
      .ReadInt(d.nameLinksOffset)
      .ReadInt(d.field22)
      .ReadInt(d.nameTextOffset)
      .ReadInt(d.field24)
      .ReadInt(d.textTableAOffset)
      .ReadInt(d.textTableAMarker)
      .ReadInt(d.textTableBOffset)
      .ReadInt(d.textTableBMarker);
  // The four values are still read above, so the stream moves on correctly. Zero markers then make
  // HasTextTableA and HasTextTableBOffsets answer false.
  if (version < 3) {
    // Present, but text tables came with version 3.
    d.textTableAOffset = d.textTableAMarker = d.textTableBOffset = d.textTableBMarker = 0;
  }
  // Cleared first so that a description object used again keeps no values from a newer file.
  d.libraryNumber = d.extraSectionOffset = d.extraSectionNumber = d.noticesOffset = 0;
  d.field33 = d.tideSectionOffset = d.field35 = 0;
  if (version >= 6) {
    s.ReadInt(d.libraryNumber)
        .ReadInt(d.extraSectionOffset)
        .ReadInt(d.extraSectionNumber)
        .ReadInt(d.noticesOffset)
        .ReadInt(d.field33);
  }
  if (version >= 7) s.ReadInt(d.tideSectionOffset).ReadInt(d.field35);
  return s;
}

int32_t Ky5DefaultLibraryNumber(bool onDevice0) {
  return onDevice0 ? 100 : 1000;
}

// ---- the parts of the file ---------------------------------------------------------

tKy5Fault CheckKy5Header(const tKy5Header& header, int64_t fileSize, tKy5Layout& layout,
                         bool sizeMismatchTolerated) {
  // The layout is complete only from the checksum test on: an earlier fault leaves the data base
  // and record area unset, while a bad checksum is reported with both filled in.
  if (!header.IsLibrary()) return tKy5Fault::kNotALibrary;
  const int64_t size = header.Size();
  layout.headerSize = static_cast<int32_t>(size);
  layout.fileSize = fileSize;
  if (header.recordAreaOffset < 0 || header.recordAreaSize < 0) return tKy5Fault::kSizeMismatch;
  // For example, a version 6 header (44 bytes) with record-area offset 1000 and size 5000 asks for
  // a file of 6044 bytes; its record area then starts at 1044.
  const bool sumMatches = size + header.recordAreaOffset + header.recordAreaSize == fileSize;
  // With tolerance the stated record-area size no longer matters, but the area's start must lie in
  // the file, and the file must be small enough for the layout's 32-bit positions.
  if (!sumMatches && (!sizeMismatchTolerated || size + header.recordAreaOffset > fileSize ||
                      fileSize > INT32_MAX)) {
    return tKy5Fault::kSizeMismatch;
  }
  if (header.descriptionSize < 0 || size + header.descriptionSize > fileSize) {
    return tKy5Fault::kDescriptionOutside;
  }
  // Both lie within a file whose size fits 32 bits (the size rule).
  layout.dataBase = static_cast<int32_t>(size + header.descriptionSize);
  layout.recordArea = static_cast<int32_t>(size + header.recordAreaOffset);
  if (!header.ChecksumMatches()) return tKy5Fault::kBadChecksum;
  return tKy5Fault::kNone;
}

// The number is judged only when there is an offset. 199 gives none, 200 is present for every
// unit, and 201 is present for family 4 and refused for the rest.
tKy5ExtraSection Ky5ExtraSectionUse(const tKy5Description& description, bool family4) {
  if (description.extraSectionOffset == 0 ||
      description.extraSectionNumber < kKy5ExtraSectionNumber) {
    return tKy5ExtraSection::kNone;
  }
  if (description.extraSectionNumber > kKy5ExtraSectionNumber && !family4) {
    return tKy5ExtraSection::kRefused;
  }
  return tKy5ExtraSection::kPresent;
}

// ---- screen variants -------------------------------------------------------------

tStream& ReadScreenVariants(tStream& s, tKy5Array<tScreenVariant>& variants) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  // 7 is the size of one variant: three words and a byte.
  ReadKy5ShortArray(s, HeldShort(n), 7, variants, [](tStream& in, tScreenVariant& v) {
    in.ReadWord(v.width).ReadWord(v.height).ReadByte(v.flag).ReadWord(v.kind);
  });
  return s;
}

// ---- named variant tables ----------------------------------------------------------

bool tNamedVariantEntry::PairFor(int32_t variant, tVariantPair& pair) const {
  // On false the caller's pair is left as it was.
  if (variant < 0 || variant >= pairs.Count()) return false;
  pair = pairs[variant];
  return true;
}

tStream& ReadNamedVariantTable(tStream& s, tNamedVariantTable& table) {
  int32_t n = 0;
  s.ReadByte(table.unused).ReadInt(n);
  // An entry is at least a one-byte name and its pair count.
  const bool read =
      ReadKy5ShortArray(s, HeldShort(n), 5, table.entries, [](tStream& in, tNamedVariantEntry& e) {
        int32_t pairs = 0;
        ReadKy5String(in, e.name).ReadInt(pairs);
        ReadKy5ShortArray(in, HeldShort(pairs), 8, e.pairs, [](tStream& in2, tVariantPair& p) {
          in2.ReadInt(p.offset).ReadInt(p.size);
        });
      });
  if (!read) return s;
  table.base = Ky5Position(s);
  // The offsets count from the end of the whole table, which is unknown while the entries are
  // being read, so the check needs this second pass. One item outside the file fails the whole
  // table.
  for (int32_t i = 0; i < table.entries.Count(); ++i) {
    const tKy5Array<tVariantPair>& pairs = table.entries[i].pairs;
    for (int32_t v = 0; v < pairs.Count(); ++v) {
      if (!Inside(s, table.base, pairs[v].offset, pairs[v].size)) {
        Ky5Fail(s);
        return s;
      }
    }
  }
  return s;
}

tStream& ReadIconImage(tStream& s, tIconImage& image) {
  s.ReadByte(image.kind)
      .ReadShort(image.width)
      .ReadShort(image.height)
      .ReadShort(image.hotX)
      .ReadShort(image.hotY)
      .ReadByte(image.last);
  // Drops the pixels of an earlier read, so HasPixels is right on each path that returns below.
  image.pixels.Reset();
  // Other kinds keep their width and height but have no pixels.
  if (image.kind != 0 && image.kind != 0x80) return s;
  const bool positive = image.width > 0 && image.height > 0;
  const int64_t bytes = positive ? int64_t{image.width} * image.height : 0;
  const bool present = bytes <= Ky5BytesLeft(s);
  // These limits keep the allocation to 60 x 80 = 4800 bytes at most.
  if (positive && present && image.width <= kKy5MostImageWidth &&
      image.height <= kKy5MostImageHeight) {
    if (!image.pixels.Allocate(static_cast<int32_t>(bytes))) {
      Ky5Fail(s);
      return s;
    }
    s.Read(image.pixels.At(0), static_cast<int32_t>(bytes));
    return s;
  }
  // An image the unit cannot show is empty; the pixels of one too large
  // are read over when the file holds them.
  if (positive && present) Ky5Seek(s, Ky5Position(s) + bytes);
  image.width = image.height = 0;
  return s;
}

// ---- map index -----------------------------------------------------------------

tStream& ReadMapIndexTable(tStream& s, tMapIndexTable& table) {
  int32_t n = 0;
  s.ReadVarUInt(n);
  // Two varuints take at least one byte each, hence 2 as the smallest pair.
  if (!ReadKy5Array(s, n, 2, table.pairs, [](tStream& in, tMapIndexPair& p) {
        in.ReadVarUInt(p.offset).ReadVarUInt(p.second);
      })) {
    return s;
  }
  table.base = Ky5Position(s);
  for (int32_t i = 0; i < table.pairs.Count(); ++i) {
    // Only the start of an entry can be tested, as the table gives no length for it.
    if (!Inside(s, table.base, table.pairs[i].offset, 0)) {
      Ky5Fail(s);
      break;
    }
  }
  return s;
}

tStream& ReadMapIndexEntry(tStream& s, tMapIndexEntry& entry) {
  s.ReadByte(entry.flags).ReadByte(entry.overlay).ReadByte(entry.source);
  ReadKy5Position(s, entry.corner1);
  ReadKy5Position(s, entry.corner2);
  s.ReadWord(entry.unit);
  tString name;
  // The name has no place in the entry, but it must be read to reach the variant count after it.
  ReadKy5String(s, name);
  int32_t n = 0;
  s.ReadVarUInt(n);
  if (!ReadKy5ShortArray(s, HeldShort(n), 8, entry.variants, [](tStream& in, tVariantPair& p) {
        in.ReadInt(p.offset).ReadInt(p.size);
      })) {
    return s;
  }
  int32_t dropped = 0;
  s.ReadVarUInt(entry.blockGridOffset).ReadVarUInt(dropped).ReadVarUInt(n);
  if (!ReadKy5Array(s, n, 8, entry.outline, ReadKy5Position)) return s;
  // Both the scale records and the block grid offset count from here, so it is taken right after
  // the last outline point.
  entry.afterOutline = Ky5Position(s);
  return s;
}

bool Ky5ScaleRecordPosition(const tMapIndexEntry& entry, int32_t variant, int64_t& position) {
  int32_t offset = 0;
  // A variant without a pair keeps offset 0, which means the scale record directly after the
  // outline.
  if (variant >= 0 && variant < entry.variants.Count()) offset = entry.variants[variant].offset;
  if (offset < 0 || offset > kKy5MostScaleOffset) return false;
  position = entry.afterOutline + offset;
  return true;
}

// Reads from where the stream stands; the caller first moves it to the position given by
// Ky5ScaleRecordPosition.
tStream& ReadScaleRecord(tStream& s, tMapIndexEntry& entry) {
  ReadKy5Fixed248(s, entry.drawUpper);
  ReadKy5Fixed248(s, entry.preferUpper);
  ReadKy5Fixed248(s, entry.preferLower);
  ReadKy5Fixed248(s, entry.drawLower);
  int32_t n = 0;
  s.ReadVarUInt(n);
  ReadKy5Array(s, n, 3, entry.layers,
               [](tStream& in, tLayerEntry& l) { in.ReadWord(l.layer).ReadByte(l.passes); });
  return s;
}

// ---- block grids and block directories -------------------------------------------

tStream& ReadBlockArray(tStream& s, tBlockArray& grid, bool keepPairs) {
  ReadKy5Position(s, grid.origin);
  s.ReadInt(grid.width).ReadInt(grid.height).ReadShort(grid.columns).ReadShort(grid.rows);
  int32_t n = 0;
  s.ReadVarUInt(n);
  // The drawing finds block k by its row and column: a grid whose blocks do
  // not fit its columns and rows names blocks outside itself.
  if (n < 0 ||
      (n > 0 && (grid.columns <= 0 || grid.rows <= 0 || n > int32_t{grid.columns} * grid.rows))) {
    Ky5Fail(s);
    return s;
  }
  // Bounds the count for the read-over loop too, which does not go through the array reader.
  if (!Ky5Fits(s, n, 2)) return s;
  int64_t farthest = 0;
  bool negative = false;
  // Runs for kept and dropped pairs alike, so both get the same bounds check. Negative values are
  // noted separately because the maximum would hide them.
  auto readPair = [&](tStream& in, tBlockPair& p) {
    in.ReadVarUInt(p.offset).ReadVarUInt(p.length);
    negative = negative || p.offset < 0 || p.length < 0;
    farthest = std::max(farthest, int64_t{p.offset} + p.length);
  };
  if (keepPairs) {
    if (!ReadKy5Array(s, n, 2, grid.blocks, readPair)) return s;
  } else {
    for (int32_t k = 0; k < n && !Ky5Failed(s); ++k) {
      tBlockPair pair;
      readPair(s, pair);
    }
  }
  grid.count = n;
  grid.dataStart = Ky5Position(s);
  // One test covers every block: pairs (0, 100) and (100, 50) give a farthest end of 150, so with
  // data starting at 2000 the file needs at least 2150 bytes.
  if (negative || grid.dataStart + farthest > Ky5FileSize(s)) Ky5Fail(s);
  return s;
}

tStream& ReadBlockDirectory(tStream& s, tBlockDirectory& directory, int64_t blockEnd) {
  int64_t farthest = 0;
  bool negative = false;
  auto track = [&](const tBlockDirectoryEntry& e) {
    negative = negative || e.offset < 0 || e.length < 0;
    farthest = std::max(farthest, int64_t{e.offset} + e.length);
  };
  int32_t n = 0;
  if (s.Version() >= 2) {
    // The block end comes from the caller and later becomes the data start, so it must lie between
    // the stream's position and the end of the file.
    if (blockEnd < Ky5Position(s) || blockEnd > Ky5FileSize(s)) {
      Ky5Fail(s);
      return s;
    }
    s.ReadVarUInt(n);
    // The headers end within the block.
    if (n < 0 || int64_t{n} * 3 > blockEnd - Ky5Position(s)) {
      Ky5Fail(s);
      return s;
    }
    if (!ReadKy5Array(s, n, 3, directory.entries, [&](tStream& in, tBlockDirectoryEntry& e) {
          in.ReadVarUInt(e.definition).ReadVarUInt(e.offset).ReadVarUInt(e.length);
          track(e);
        })) {
      return s;
    }
    // Varuints may be longer than one byte, so entries that passed the smallest-size test can
    // still run past the block end.
    if (Ky5Position(s) > blockEnd) {
      Ky5Fail(s);
      return s;
    }
    directory.dataStart = blockEnd;
  } else {
    s.ReadVarUInt(n);
    if (!ReadKy5ShortArray(
            s, HeldShort(n), 3, directory.entries, [&](tStream& in, tBlockDirectoryEntry& e) {
              in.ReadVarUInt(e.definition).ReadVarUInt(e.offset).ReadVarUInt(e.length);
              // Narrowed like the count, before the entry is tracked; offset and length keep their
              // full width.
              e.definition = HeldShort(e.definition);
              track(e);
            })) {
      return s;
    }
    directory.dataStart = Ky5Position(s);
  }
  // Data may end exactly at the end of the file. An empty directory leaves the farthest end at 0,
  // so just the data start is tested.
  if (negative || directory.dataStart + farthest > Ky5FileSize(s)) Ky5Fail(s);
  return s;
}

}  // namespace map
