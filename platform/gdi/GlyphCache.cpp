// FreeType faces, strikes (a face choice at one size and style) and their
// glyphs, rendered once in one colour and kept.
//
// Glyphs are rendered without anti-aliasing: embedded bitmaps where the
// font has them at the size (crisp small Chinese text), else hinted
// outlines in monochrome mode. Bold and italic are made from the rendered
// glyph: bold ORs each row with itself one pixel to the right, italic
// shifts each row right by a quarter of its height above the baseline.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/gdi/TextRender.h"

namespace {

std::mutex &Mutex() {
  static std::mutex *m = new std::mutex;
  return *m;
}

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Faces stay open for the life of the process; strikes share them, each
// with its own size object.
FT_Face OpenFace(const std::string &path, int index) {
  static std::map<std::pair<std::string, int>, FT_Face> *faces =
      new std::map<std::pair<std::string, int>, FT_Face>;
  auto key = std::make_pair(path, index);
  auto it = faces->find(key);
  if (it != faces->end()) return it->second;
  FT_Face face = nullptr;
  if (!Library() || FT_New_Face(Library(), path.c_str(), index, &face) != 0) face = nullptr;
  if (face) FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  (*faces)[key] = face;
  return face;
}

int Round26_6(FT_Pos v) { return static_cast<int>(std::lround(static_cast<double>(v) / 64.0)); }

}  // namespace

class FontStrike {
 public:
  struct Sized {
    FT_Face face;
    FT_Size size;
  };
  std::vector<Sized> faces;
  int em = 12;
  bool bold = false;
  bool italic = false;
  int escapement = 0;
  FT_Matrix turn{0x10000, 0, 0, 0x10000};
  StrikeMetrics metrics;
  std::unordered_map<uint32_t, Glyph> glyphs;
  // The glyphs of the code points below 0x80 once looked up: digits and
  // letters, most of what is drawn, without a hash look-up.
  std::array<const Glyph *, 0x80> ascii{};

  void Activate(const Sized &s) const {
    FT_Activate_Size(s.size);
    FT_Set_Transform(s.face, escapement ? const_cast<FT_Matrix *>(&turn) : nullptr, nullptr);
  }
  Glyph Render(uint32_t cp);
};

namespace {

std::map<std::tuple<std::vector<std::string>, int, bool, bool, int>, std::shared_ptr<FontStrike>>
    &Strikes() {
  static auto *m = new std::map<std::tuple<std::vector<std::string>, int, bool, bool, int>,
                                std::shared_ptr<FontStrike>>;
  return *m;
}

// Copies a rendered FreeType bitmap into one byte per pixel.
void CopyBitmap(const FT_Bitmap &b, Glyph *g) {
  g->width = static_cast<int>(b.width);
  g->rows = static_cast<int>(b.rows);
  g->bits.assign(static_cast<size_t>(g->width) * g->rows, 0);
  const int pitch = b.pitch < 0 ? -b.pitch : b.pitch;
  for (int r = 0; r < g->rows; ++r) {
    const unsigned char *row = b.pitch >= 0
                                   ? b.buffer + static_cast<ptrdiff_t>(r) * pitch
                                   : b.buffer + static_cast<ptrdiff_t>(g->rows - 1 - r) * pitch;
    uint8_t *out = g->bits.data() + static_cast<size_t>(r) * g->width;
    for (int c = 0; c < g->width; ++c) {
      bool ink = false;
      switch (b.pixel_mode) {
        case FT_PIXEL_MODE_MONO: ink = (row[c >> 3] >> (7 - (c & 7))) & 1; break;
        case FT_PIXEL_MODE_GRAY: ink = row[c] >= 128; break;
        case FT_PIXEL_MODE_BGRA: ink = row[c * 4 + 3] >= 128; break;
        default: break;
      }
      out[c] = ink ? 1 : 0;
    }
  }
}

void Embolden(Glyph *g) {
  if (g->width == 0 || g->rows == 0) return;
  const int w = g->width + 1;
  std::vector<uint8_t> bits(static_cast<size_t>(w) * g->rows, 0);
  for (int r = 0; r < g->rows; ++r)
    for (int c = 0; c < w; ++c) {
      const uint8_t *in = g->bits.data() + static_cast<size_t>(r) * g->width;
      bits[static_cast<size_t>(r) * w + c] = (c < g->width && in[c]) || (c > 0 && in[c - 1]);
    }
  g->width = w;
  g->bits.swap(bits);
}

// Floor division, for rows below the baseline.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void Slant(Glyph *g) {
  if (g->width == 0 || g->rows == 0) return;
  // Row r lies (top - 1 - r) rows above the baseline.
  auto shift = [&](int r) { return FloorDiv(g->top - 1 - r, 4); };
  const int lo = std::min(shift(0), shift(g->rows - 1));
  const int hi = std::max(shift(0), shift(g->rows - 1));
  const int w = g->width + hi - lo;
  std::vector<uint8_t> bits(static_cast<size_t>(w) * g->rows, 0);
  for (int r = 0; r < g->rows; ++r) {
    const int s = shift(r) - lo;
    for (int c = 0; c < g->width; ++c)
      bits[static_cast<size_t>(r) * w + c + s] = g->bits[static_cast<size_t>(r) * g->width + c];
  }
  g->left += lo;
  g->width = w;
  g->bits.swap(bits);
}

}  // namespace

Glyph FontStrike::Render(uint32_t cp) {
  Glyph g;
  const bool control = cp < 0x20 || cp == 0x7F;
  // The first face that has the character; else the first face's
  // missing-glyph box. Control characters draw nothing and advance as a
  // space does.
  const Sized *use = nullptr;
  FT_UInt index = 0;
  for (const Sized &s : faces) {
    FT_UInt i = FT_Get_Char_Index(s.face, control ? 0x20 : cp);
    if (i != 0) {
      use = &s;
      index = i;
      break;
    }
  }
  if (!use && !faces.empty()) use = &faces.front();
  if (!use) {
    // No font at all: blank cells of a plain size, so that layouts still work.
    g.advance = control || cp < 0x80 ? (em + 1) / 2 : em;
    return g;
  }
  Activate(*use);
  FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
  if (escapement) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(use->face, index, flags) != 0) {
    g.advance = (em + 1) / 2;
    return g;
  }
  FT_GlyphSlot slot = use->face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
  // The hinted advance before any turn: turned text steps along its own
  // baseline by it.
  g.advance = Round26_6(slot->metrics.horiAdvance);
  if (!control) {
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    CopyBitmap(slot->bitmap, &g);
  }
  if (bold) {
    if (!control) Embolden(&g);
    ++g.advance;
  }
  if (italic && !control) Slant(&g);
  return g;
}

std::shared_ptr<FontStrike> GetStrike(const std::vector<std::string> &families, int em, bool bold,
                                      bool italic, int escapement) {
  auto key = std::make_tuple(families, em, bold, italic, escapement);
  auto &strikes = Strikes();
  auto it = strikes.find(key);
  if (it != strikes.end()) return it->second;

  auto s = std::make_shared<FontStrike>();
  s->em = em;
  s->bold = bold;
  s->italic = italic;
  s->escapement = escapement;
  if (escapement) {
    const double a = escapement / 10.0 * 3.14159265358979323846 / 180.0;
    s->turn.xx = static_cast<FT_Fixed>(std::lround(std::cos(a) * 0x10000));
    s->turn.xy = static_cast<FT_Fixed>(std::lround(-std::sin(a) * 0x10000));
    s->turn.yx = static_cast<FT_Fixed>(std::lround(std::sin(a) * 0x10000));
    s->turn.yy = static_cast<FT_Fixed>(std::lround(std::cos(a) * 0x10000));
  }
  std::vector<std::string> wanted = families;
  wanted.emplace_back();  // last: whatever font suits Chinese text
  for (const std::string &family : wanted) {
    if (family.empty() && !s->faces.empty()) break;  // the table's families suffice
    std::string path;
    int index = 0;
    if (!FindFontFile(family, &path, &index)) continue;
    FT_Face face = OpenFace(path, index);
    if (!face) continue;
    bool dup = false;
    for (const auto &have : s->faces) dup = dup || have.face == face;
    if (dup) continue;
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) continue;
    FT_Activate_Size(size);
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
      FT_Done_Size(size);
      continue;
    }
    s->faces.push_back({face, size});
  }

  StrikeMetrics &m = s->metrics;
  if (s->faces.empty()) {
    m.ascent = (em * 7 + 4) / 8;
    m.descent = em - m.ascent;
    m.maxAdvance = em;
  } else {
    const FontStrike::Sized &p = s->faces.front();
    FT_Activate_Size(p.size);
    const FT_Size_Metrics &sm = p.face->size->metrics;
    m.ascent = std::max(1, Round26_6(sm.ascender));
    m.descent = std::max(0, Round26_6(-sm.descender));
    m.lineGap = std::max(0, Round26_6(sm.height) - m.ascent - m.descent);
    m.maxAdvance = std::max(Round26_6(sm.max_advance), em);
    if (FT_IS_SCALABLE(p.face)) {
      const int pos = Round26_6(FT_MulFix(-p.face->underline_position, sm.y_scale));
      const int thick = Round26_6(FT_MulFix(p.face->underline_thickness, sm.y_scale));
      m.underlineOffset = std::max(1, pos);
      m.underlineThickness = std::max(1, thick);
    } else {
      m.underlineOffset = 1;
      m.underlineThickness = std::max(1, em / 12);
    }
  }
  m.strikeOffset = std::max(1, (m.ascent * 3 + 5) / 10);
  strikes.emplace(key, s);
  return s;
}

const StrikeMetrics &MetricsOf(const FontStrike &s) { return s.metrics; }

namespace {

size_t gGlyphBytes = 0;  // bytes kept in every strike's glyphs

// The ink of a glyph's bits as runs, row by row, left to right.
std::vector<GlyphRun> InkRuns(const Glyph &g) {
  std::vector<GlyphRun> runs;
  for (int r = 0; r < g.rows; ++r) {
    const uint8_t *row = g.bits.data() + static_cast<size_t>(r) * g.width;
    for (int c = 0; c < g.width;) {
      if (!row[c]) {
        ++c;
        continue;
      }
      int e = c;
      while (e < g.width && row[e]) ++e;
      runs.push_back(GlyphRun{r, c, e});
      c = e;
    }
  }
  return runs;
}

// The glyph of a code point from the strike's glyphs, rendered and kept at
// first use.
const Glyph &CachedGlyph(FontStrike &s, uint32_t cp) {
  auto it = s.glyphs.find(cp);
  if (it != s.glyphs.end()) return it->second;
  Glyph &g = s.glyphs.emplace(cp, s.Render(cp)).first->second;
  g.runs = InkRuns(g);
  gGlyphBytes += g.bits.size() + g.runs.size() * sizeof(GlyphRun) + sizeof(Glyph);
  return g;
}

}  // namespace

const Glyph &GlyphOf(FontStrike &s, uint32_t cp) {
  if (cp >= s.ascii.size()) return CachedGlyph(s, cp);
  if (s.ascii[cp] == nullptr) s.ascii[cp] = &CachedGlyph(s, cp);
  return *s.ascii[cp];
}

void TrimGlyphCaches() {
  if (gGlyphBytes <= kGlyphCacheBytes) return;
  for (auto &e : Strikes()) {
    e.second->glyphs.clear();
    e.second->ascii.fill(nullptr);
  }
  gGlyphBytes = 0;
}

TextLock::TextLock() : hold_(Mutex()) { TrimGlyphCaches(); }
TextLock::~TextLock() = default;

TextScratch &LockedScratch(const TextLock &) {
  static TextScratch *scratch = new TextScratch;
  return *scratch;
}
