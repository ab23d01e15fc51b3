// Writes font_sheet.bmp into the build folder: every font of the table in
// both character banks, samples of the text flags, outlines, shadows and
// rotated text, for a person to look at. The sheet is drawn with the text
// renderers on an ordinary surface.
#include <cstdio>
#include <string>
#include <vector>

#include "host/bmp_writer.h"
#include "text_fixture.h"

using namespace graphics;

namespace {

// The sheet as a 16-grey BMP through the project's bitmap writer, in canvas
// orientation.
bool WriteGreyBmp(const std::string& path, const tSurface& s) {
  const int w = s.Raster().height, h = s.Raster().width;
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[y * w + x] = s.GetPixel(s.Raster().width - 1 - y, x);
  std::vector<uint8_t> palette;
  for (int i = 0; i < 16; ++i) {
    const uint8_t g = static_cast<uint8_t>(i * 17);
    palette.insert(palette.end(), {g, g, g, 0});
  }
  return WriteBmpFile(path.c_str(), pixels.data(), h, w, 8, palette.data(), 16);
}

constexpr int kSheetWidth = 760;  // a multiple of 4: BMP rows need no padding
constexpr int kUpright = -90;     // canvas-upright text on the surface

// Draws on a surface, or (without one) only lays the sheet out.
class tSheet {
 public:
  explicit tSheet(tSurface* s) : s_(s) {}
  // Canvas (x, y) to the surface point DrawText takes.
  void Text(int x, int y, int font, const tString& t, int flags = 0, int canvasAngle = 0) {
    if (!s_) return;
    s_->SelectFont(font);
    s_->DrawText(s_->Raster().width - 1 - y, x, flags, canvasAngle - 90, t);
  }
  void Unit(int x, int y, int font, tUnit u) {
    tString t;
    t.AppendUnit(u);
    Text(x, y, font, t);
  }
  tSurface* s_;
};

int MaxAdvance(const tFont& f) {
  int m = 1;
  for (int bank = 0; bank < 2; ++bank)
    for (int c = 0; c < 256; ++c) m = std::max<int>(m, f.glyphs[bank][f.map[bank][c]].advance);
  return m;
}

using FontSheetTest = TextTest;

// Lays the sheet out and draws it when there is a surface; returns its
// height.
int DrawSheet(tSurface* s) {
  tSheet sheet(s);
  if (s) {
    s->FillBox(0, 0, s->Raster().width - 1, s->Raster().height - 1, 15);
    s->SetColorValue(kSlotText, 0);
    s->SetColorValue(kSlotTextBox, 15);
    s->SetColorValue(kSlotShadowText, 0);
    s->SetColorValue(kSlotShadow, 8);
    s->SetColorValue(kSlotFill11, 7);
  }
  const tString russian = tString::FromUtf8(
      "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB6\xD0\xB5 \xD0\xB5\xD1\x89\xD1\x91 "
      "\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 \xD0\xBC\xD1\x8F\xD0\xB3\xD0\xBA\xD0\xB8\xD1\x85 "
      "\xD1\x84\xD1\x80\xD0\xB0\xD0\xBD\xD1\x86\xD1\x83\xD0\xB7\xD1\x81\xD0\xBA\xD0\xB8\xD1\x85 "
      "\xD0\xB1\xD1\x83\xD0\xBB\xD0\xBE\xD0\xBA");
  const tString latin = tString::FromUtf8(
      "The quick brown fox jumps over the lazy dog. 0123456789 \xC3\x80\xC3\xA9\xC3\xB1\xC3\xBC "
      "12\xC2\xB0"
      "34'");
  int y = 4;
  for (int font = 0; font < kFontTableSize; ++font) {
    const tFont* f = FontEntry(font);
    if (!f) continue;
    char title[96];
    std::snprintf(title, sizeof title,
                  "Font %d: height %d, cap %d, lead %d, spacing %d, margin %d%s", font, f->height,
                  f->capHeight, f->lead, f->spacing, f->outlineMargin,
                  f->HasDiagonalSet() ? ", diagonal set" : "");
    sheet.Text(4, y, 8, Text(title));
    y += 16;
    const int cell = MaxAdvance(*f) + 5;
    const int perRow = std::min(32, (kSheetWidth - 8) / cell);
    for (int bank = 0; bank < 2; ++bank) {
      int column = 0;
      for (int code = 0; code < 256; ++code) {
        if (!f->map[bank][code]) continue;
        sheet.Unit(4 + column * cell, y, font,
                   MakeUnit(static_cast<uint8_t>(bank), static_cast<uint8_t>(code)));
        if (++column == perRow) {
          column = 0;
          y += f->LineAdvance() + 3;
        }
      }
      if (column) y += f->LineAdvance() + 3;
    }
    tString sample;
    WrapText(f, latin, kSheetWidth - 8, &sample);
    sheet.Text(4, y, font, sample);
    y += MeasureText(f, sample).height + 2;
    if (f->map[1][0xC0]) {
      sheet.Text(4, y, font, russian);
      y += f->LineAdvance() + 2;
    }
    y += 6;
  }
  // Flags: shadow, outline, emphasis, selection.
  sheet.Text(4, y, 11, Text("Shadow"), kTextShadow);
  if (s) s->SetColorValue(kSlotTextBox, 7);
  sheet.Text(120, y, 11, Text("Grey outline"), kTextOutline);
  if (s) {
    s->SetColorValue(kSlotTextBox, 0);
    s->SetColorValue(kSlotText, 15);
  }
  sheet.Text(260, y, 11, Text("White on black"), kTextOutline);
  sheet.Text(420, y, 13, Text("Big outline"), kTextOutline);
  if (s) {
    s->SetColorValue(kSlotText, 0);
    s->SetColorValue(kSlotTextBox, 15);
    s->SelectFont(11);
    s->DrawTextSelected(s->Raster().width - 1 - (y + 30), 4, 0, Text("Part of it selected"), 5, 9,
                        2, 2);
  }
  y += 60;
  // Rotated text: wheels in fonts with a diagonal set and without.
  const int fonts[] = {11, 12, 2, 9};
  for (int i = 0; i < 4; ++i) {
    const int cx = 95 + i * 190, cy = y + 95;
    for (int a = 0; a < 360; a += 45) sheet.Text(cx, cy, fonts[i], Text(" Angle"), 0, a);
    char label[32];
    std::snprintf(label, sizeof label, "font %d", fonts[i]);
    sheet.Text(cx - 20, cy + 100, 8, Text(label));
  }
  y += 220;
  for (int a = 0; a < 360; a += 15) sheet.Text(380, y + 130, 10, Text("  Rotated 10"), 0, a);
  for (int a = 0; a < 360; a += 30) sheet.Text(130, y + 130, 13, Text("  Big"), 0, a);
  return y + 270;
}

TEST_F(FontSheetTest, WritesTheSampleSheet) {
  const int height = DrawSheet(nullptr);
  tSurface* s = Make(kSheetWidth, height);
  ASSERT_NE(s, nullptr);
  DrawSheet(s);
  const std::string path = std::string(UNIT_BINARY_DIR) + "/font_sheet.bmp";
  ASSERT_TRUE(WriteGreyBmp(path, *s));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  EXPECT_EQ(size, 14 + 40 + 16 * 4 + kSheetWidth * height);
}

}  // namespace
