// The skin description: the skins of the menu bar that zk_skinmaker lays into
// a program folder, each as skin.ini entries and bitmaps drawn from shapes,
// gradients, texts and pixel glyphs, and sets of further bitmaps laid into a
// folder of their own (the login panel's pictures), which may also hold
// sounds made of tones (the default alarm sound). The line format is
// documented at the top of skins.txt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinmaker {

struct Rgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

// One drawing step of a bitmap.
struct DrawOp {
  enum Kind { kFill, kGradient, kFrame, kRoundRect, kEllipse, kLine, kText, kGlyph };
  Kind kind = kFill;
  int line = 0;                           // of the description, for messages
  int x = 0, y = 0;                       // left, top (line: first point)
  int w = 0, h = 0;                       // size (line: second point)
  int corner = 0;                         // roundrect
  bool vertical = true;                   // gradient: top to bottom, else left to right
  Rgb color;                              // fill, frame, line, text, glyph; gradient start
  Rgb color2;                             // gradient end
  bool hasPen = false, hasBrush = false;  // roundrect, ellipse
  Rgb pen, brush;
  int penWidth = 1;               // line
  int size = 12;                  // text: character height in pixels
  bool bold = false;              // text
  std::string font;               // text: face name (UTF-8); empty for 宋体
  std::string text;               // text (UTF-8)
  std::vector<std::string> rows;  // glyph: 'X' set, '.' left alone
};

struct BitmapRecipe {
  std::string file;  // a plain file name ending in .bmp
  int width = 0;
  int height = 0;
  std::vector<DrawOp> ops;
  // A cursor picture ("hotspot" in a set of bitmaps): the point of the
  // picture that is the pointer's position.
  bool hasHotSpot = false;
  int hotX = 0;
  int hotY = 0;
};

// One step of a sound: a sine tone of a frequency, or silence (frequency 0).
struct ToneStep {
  int line = 0;       // of the description, for messages
  int frequency = 0;  // hertz; 0 silence
  int milliseconds = 0;
  int volume = 50;  // percent of full scale
};

// A sound: a 16-bit mono PCM WAV file of its steps in order.
struct SoundRecipe {
  std::string file;  // a plain file name ending in .wav
  int rate = 44100;  // samples a second
  std::vector<ToneStep> steps;
};

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;  // as written into skin.ini (UTF-8 here)
};

struct SkinRecipe {
  // A set of bitmaps ("files"): the folder it goes to under the program
  // folder, "." for the program folder itself; empty for a skin.
  std::string folder;
  int layout = 0;
  int index = 0;
  std::vector<IniEntry> ini;
  std::vector<BitmapRecipe> bitmaps;
  std::vector<SoundRecipe> sounds;  // in a set of bitmaps only
};

// Parses a whole description; false with a message naming the line on the
// first error.
bool ParseDescription(std::string_view text, std::vector<SkinRecipe> *skins, std::string *error);

// COLORREF of a colour, as skin.ini stores colours (red in the low byte).
uint32_t ColorRef(const Rgb &c);

}  // namespace skinmaker
