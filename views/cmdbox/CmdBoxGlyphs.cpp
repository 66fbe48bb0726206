#include "views/cmdbox/CmdBoxGlyphs.h"

#include <vector>

#include "platform/gdi/Draw.h"

namespace {

using Stroke = std::vector<POINT>;
using Glyph = std::vector<Stroke>;

// Strokes in cell coordinates; each is a polyline.
const Glyph &GlyphOf(int32_t id) {
  static const Glyph kGlyphs[] = {
      // close: a thick diagonal cross
      {{{4, 3}, {12, 11}}, {{5, 3}, {13, 11}}, {{11, 3}, {3, 11}}, {{12, 3}, {4, 11}}},
      // zoom: one window with a double top edge
      {{{3, 3}, {12, 3}, {12, 10}, {3, 10}, {3, 3}}, {{3, 4}, {12, 4}}},
      // restore: two overlapping windows
      {{{6, 5}, {6, 2}, {13, 2}, {13, 8}, {10, 8}},
       {{6, 3}, {13, 3}},
       {{3, 5}, {10, 5}, {10, 11}, {3, 11}, {3, 5}},
       {{3, 6}, {10, 6}}},
      // horizontal cut: a double horizontal line
      {{{3, 6}, {13, 6}}, {{3, 8}, {13, 8}}},
      // vertical cut: a double vertical line
      {{{7, 3}, {7, 11}}, {{9, 3}, {9, 11}}},
      // previous: an outlined arrow pointing left
      {{{3, 7}, {7, 3}, {7, 5}, {12, 5}, {12, 9}, {7, 9}, {7, 11}, {3, 7}}},
      // next: an outlined arrow pointing right
      {{{12, 7}, {8, 3}, {8, 5}, {3, 5}, {3, 9}, {8, 9}, {8, 11}, {12, 7}}},
      // information window: a cross with four short ticks on the right
      {{{6, 3}, {6, 12}},
       {{3, 7}, {10, 7}},
       {{10, 3}, {13, 3}},
       {{10, 5}, {13, 5}},
       {{10, 9}, {13, 9}},
       {{10, 11}, {13, 11}}},
      // period menu: the characters 周期 in lines, underlined
      {// 周: the frame with its hooked left leg, 土 and 口 inside
       {{2, 12}, {3, 10}, {3, 1}, {12, 1}, {12, 12}, {10, 12}},
       {{5, 3}, {11, 3}},
       {{7, 2}, {7, 6}},
       {{4, 5}, {11, 5}},
       {{5, 7}, {10, 7}, {10, 10}, {5, 10}, {5, 7}},
       // 期: 其 on the left
       {{16, 1}, {16, 9}},
       {{20, 1}, {20, 9}},
       {{15, 2}, {22, 2}},
       {{16, 4}, {21, 4}},
       {{16, 6}, {21, 6}},
       {{15, 8}, {22, 8}},
       {{17, 10}, {15, 12}},
       {{19, 10}, {21, 12}},
       // 期: 月 on the right
       {{23, 12}, {24, 10}, {24, 1}, {28, 1}, {28, 12}, {27, 12}},
       {{24, 4}, {28, 4}},
       {{24, 7}, {28, 7}},
       // underline
       {{0, 13}, {30, 13}}},
  };
  static const Glyph kNone;
  if (id < kCmdClose || id > kCmdPeriodMenu) return kNone;
  return kGlyphs[id];
}

}  // namespace

void DrawCmdGlyph(HDC dc, int32_t id, int x) {
  for (const Stroke &stroke : GlyphOf(id)) {
    MoveToEx(dc, x + stroke.front().x, stroke.front().y, nullptr);
    for (size_t i = 1; i < stroke.size(); ++i) LineTo(dc, x + stroke[i].x, stroke[i].y);
  }
}
