// Glyph ink written straight into 32- and 24-bit targets, for glyphs that
// lie wholly inside the clip: run by run, with no clipping.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/TextRender.h"

namespace {

bool gUnclippedWrites = true;

// From a row of the target to the next below.
ptrdiff_t RowStep(const PixelBuffer &t) { return t.bottomUp ? -ptrdiff_t{t.stride} : ptrdiff_t{t.stride}; }

// The run's ends are read once: the pixel stores could otherwise alias them
// and the run, and each store would wait for them to be read again.
void WriteRuns32(PixelBuffer &t, const Glyph &g, int left, int top, uint32_t pixel) {
  uint8_t *const first = reinterpret_cast<uint8_t *>(reinterpret_cast<uint32_t *>(t.Row(top)) + left);
  const ptrdiff_t step = RowStep(t);
  for (const GlyphRun &run : g.runs) {
    const int x0 = run.x0, x1 = run.x1;
    uint32_t *row = reinterpret_cast<uint32_t *>(first + run.y * step);
    for (int x = x0; x < x1; ++x) row[x] = pixel;
  }
}

// Three bytes a pixel, blue first.
void WriteRuns24(PixelBuffer &t, const Glyph &g, int left, int top, uint32_t pixel) {
  uint8_t *const first = t.Row(top) + 3 * static_cast<ptrdiff_t>(left);
  const ptrdiff_t step = RowStep(t);
  const uint8_t b = static_cast<uint8_t>(pixel), gr = static_cast<uint8_t>(pixel >> 8),
                r = static_cast<uint8_t>(pixel >> 16);
  for (const GlyphRun &run : g.runs) {
    const int x0 = run.x0, x1 = run.x1;
    uint8_t *row = first + run.y * step;
    for (int x = x0; x < x1; ++x) {
      row[3 * x] = b;
      row[3 * x + 1] = gr;
      row[3 * x + 2] = r;
    }
  }
}

}  // namespace

void UseUnclippedGlyphWrites(bool use) { gUnclippedWrites = use; }

bool WriteGlyphUnclipped(PixelBuffer &t, const Glyph &g, int left, int top, uint32_t pixel) {
  if (!gUnclippedWrites) return false;
  if (t.bitsPerPixel == 32) {
    WriteRuns32(t, g, left, top, pixel & 0xFFFFFF);
    return true;
  }
  if (t.bitsPerPixel == 24) {
    WriteRuns24(t, g, left, top, pixel);
    return true;
  }
  return false;
}
