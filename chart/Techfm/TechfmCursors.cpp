/*
 * Turns five 16 x 16 character pictures into monochrome Windows cursors and hands the chart its
 * pointer shapes by index. Build maps each index either to a system cursor or, through Own, to a
 * cursor LoadCursorA finds under a name. When that lookup returns null, Make draws the picture
 * instead. LoadChartCursor fills its table once, on the first call, and afterwards only indexes
 * it, so all callers share the same handles and nothing here destroys them.
 */
#include "chart/Techfm/TechfmCursors.h"

#include <array>
#include <cstdint>

#include "chart/Techfm/Techfm.h"
#include "platform/user/Cursor.h"

namespace techfm_cursors {

// Pixels per side of every picture and cursor; each row string is read for exactly this many
// characters.
constexpr int kSide = 16;
// Bytes per mask row: 16 pixels at one bit each.
constexpr int kRowBytes = 2;

// 16 x 16 pictures: '#' black, 'o' white, anything else transparent.
struct Picture {
  // Hot spot, the pixel that marks the pointer's position, counted from the picture's top left;
  // kHand puts it at 5, 0, the top of the fingertip.
  int hotX;
  int hotY;
  const char *rows[kSide];
};

// A thin cross with an open centre.
constexpr Picture kCross = {7, 7, {
    ".......#........", ".......#........", ".......#........", ".......#........",
    ".......#........", ".......#........", "................", "######...######.",
    "................", ".......#........", ".......#........", ".......#........",
    ".......#........", ".......#........", ".......#........", "................",
}};

// A hand pointing up with its forefinger.
constexpr Picture kHand = {5, 0, {
    ".....##.........", "....#oo#........", "....#oo#........", "....#oo#........",
    "....#oo###......", "....#oo#oo###...", ".##.#oo#oo#oo##.", "#oo##oooooooo#o#",
    "#ooo#oooooooooo#", ".#oooooooooooo#.", "..#ooooooooooo#.", "..#oooooooooo#..",
    "...#ooooooooo#..", "....#ooooooo#...", "....#ooooooo#...", "....#########...",
}};

// A closed hand holding what it moves.
constexpr Picture kHand2 = {8, 8, {
    "................", "................", "................", "......##.##.....",
    "....##oo#oo##...", "...#oo#oo#oo#...", "...#oo#oo#oo#.#.", "....#oooooooo#o#",
    "...##ooooooooo#.", "..#oooooooooo#..", "..#ooooooooooo#.", "...#oooooooooo#.",
    "....#ooooooooo#.", ".....#ooooooo#..", ".....#ooooooo#..", ".....#########..",
}};

// An eraser held at a slant.
constexpr Picture kRubber = {2, 12, {
    ".........####...", "........#oooo#..", ".......#oooooo#.", "......#oooooooo#",
    ".....#oooooooo#.", "....#oooooooo#..", "...##ooooooo#...", "..#o##ooooo#....",
    ".#ooo##ooo#.....", "#ooooo##o#......", ".#ooooo##.......", "..#ooo#.........",
    "...#o#..........", "....#...........", "................", "................",
}};

// Arrows to the left and right: the time axis moves with the pointer.
constexpr Picture kDrag = {7, 7, {
    "................", "................", "................", "................",
    "...#.......#....", "..##.......##...", ".#o#########o#..", "#ooooooooooooo#.",
    ".#o#########o#..", "..##.......##...", "...#.......#....", "................",
    "................", "................", "................", "................",
}};

// Windows combines the two masks per pixel: AND 0 with XOR 0 draws black ('#'), AND 0 with XOR 1
// draws white ('o'), and AND 1 with XOR 0 leaves the screen as it is, which is how any other
// character becomes transparent.
HCURSOR Make(const Picture &picture) {
  // Both planes start at zero, so a '#' pixel needs no bit set at all.
  std::array<uint8_t, kSide * kRowBytes> andPlane{};
  std::array<uint8_t, kSide * kRowBytes> xorPlane{};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const char c = picture.rows[y][x];
      // The leftmost pixel of each byte is its high bit. For x = 9, y = 3: bit = 0x80 >> 1 = 0x40
      // and at = 3 * 2 + 1 = 7.
      const auto bit = static_cast<uint8_t>(0x80u >> (x % 8));
      const size_t at = static_cast<size_t>(y * kRowBytes + x / 8);
      if (c == '#' || c == 'o') {
        if (c == 'o') xorPlane[at] |= bit;
      } else {
        andPlane[at] |= bit;
      }
    }
  }
  return CreateCursor(nullptr, picture.hotX, picture.hotY, kSide, kSide, andPlane.data(), xorPlane.data());
}

// The program's cursor of that name from its program folder; the picture
// drawn here when the folder has none.
HCURSOR Own(const char *name, const Picture &picture) {
  // A null result from the lookup, whatever its cause, falls back to the drawn picture.
  HCURSOR cursor = LoadCursorA(nullptr, name);
  return cursor != nullptr ? cursor : Make(picture);
}

// One cursor per index constant; the arrow, the two size arrows and the icon come straight from
// the system, and any other index yields null.
HCURSOR Build(int index) {
  switch (index) {
    case kCursorArrow: return LoadCursorA(nullptr, IDC_ARROW);
    case kCursorCross: return Own("IDC_CROSS", kCross);
    case kCursorHand: return Own("IDC_HAND", kHand);
    case kCursorHand2: return Own("IDC_HAND2", kHand2);
    case kCursorSizeNS: return LoadCursorA(nullptr, IDC_SIZENS);
    case kCursorRubber: return Own("IDC_RUBBER", kRubber);
    case kCursorDrag: return Own("IDC_DRAG", kDrag);
    case kCursorSizeWE: return LoadCursorA(nullptr, IDC_SIZEWE);
    case kCursorIcon: return LoadCursorA(nullptr, IDC_ICON);
    default: return nullptr;
  }
}

}  // namespace techfm_cursors

HCURSOR LoadChartCursor(int index) {
  // A function-local static initialised by a lambda: the language runs the lambda once, on the
  // first call, even when calls come from several threads, so each cursor is created or loaded
  // once per process.
  static std::array<HCURSOR, kTechCursors> cursors = [] {
    std::array<HCURSOR, kTechCursors> made{};
    for (int i = 0; i < kTechCursors; ++i) made[static_cast<size_t>(i)] = techfm_cursors::Build(i);
    return made;
  }();
  // Out-of-range indexes, negative ones included, return null without touching the table; an index
  // inside the range whose Build returned null also yields null.
  return index >= 0 && index < kTechCursors ? cursors[static_cast<size_t>(index)] : nullptr;
}
