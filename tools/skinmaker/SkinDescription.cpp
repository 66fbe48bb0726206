// Reader of the skin description (the line format is documented at the top
// of skins.txt).
#include "tools/skinmaker/SkinDescription.h"

#include <charconv>
#include <map>

#include "tools/description/DescriptionLine.h"

namespace skinmaker {
namespace {

// Bounds the reader checks fields against: layout and skin numbers run 0..99, bitmap sides
// 1..2048, coordinates -4096..4096 (widths and heights 0..4096), sample rates 8000..48000, tones
// 20..20000 Hz and each tone or silence 1..10000 ms.
constexpr int kMaxBitmapSide = 2048;
constexpr int kMaxCoordinate = 4096;
constexpr int kMaxSkinNumber = 99;
constexpr int kMinSampleRate = 8000;
constexpr int kMaxSampleRate = 48000;
constexpr int kMinToneHertz = 20;
constexpr int kMaxToneHertz = 20000;
constexpr int kMaxStepMs = 10000;

using Record = DescriptionRecord;

// Reads description records one at a time, in file order, into the recipes behind `skins_`. Each
// record applies to the last entry pushed, and drawing and tone lines apply to the bitmap or sound
// that `bitmap_` or `sound_` points to in it. Every handler returns false after calling Fail, so
// the first bad line ends the read.
class Reader {
 public:
  Reader(std::vector<SkinRecipe> *skins, std::string *error) : skins_(skins), error_(error) {}

  bool Fail(int line, const std::string &message) {
    if (error_ != nullptr) {
      *error_ = "skin description, line " + std::to_string(line) + ": " + message;
    }
    return false;
  }

  // `field` counts the keyword as field 0, so a record too short for this value reports "missing
  // <what>" rather than reading past the end.
  bool Int(const Record &r, size_t field, const char *what, int lo, int hi, int &out) {
    if (field >= r.fields.size()) {
      return Fail(r.line, std::string("missing ") + what);
    }
    return IntText(r, r.fields[field], what, lo, hi, out);
  }

  // The whole text must parse. "12a" stops `res.ptr` at 'a' and fails, an out-of-range number sets
  // `res.ec` and fails, and so does any value outside [lo, hi]. A leading '-' is accepted, so "-5"
  // passes where lo allows it.
  bool IntText(const Record &r, const std::string &text, const char *what, int lo, int hi,
               int &out) {
    int v = 0;
    const char *end = text.data() + text.size();
    const auto res = std::from_chars(text.data(), end, v);
    if (text.empty() || res.ec != std::errc() || res.ptr != end || v < lo || v > hi) {
      return Fail(r.line, std::string(what) + " must be a whole number from " + std::to_string(lo) +
                              " to " + std::to_string(hi) + ", not \"" + text + "\"");
    }
    out = v;
    return true;
  }

  // Accepts exactly '#' followed by six hex digits, in either case.
  static bool IsColor(const std::string &text) {
    if (text.size() != 7 || text[0] != '#') return false;
    for (size_t i = 1; i < 7; ++i) {
      const char c = text[i];
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
        return false;
    }
    return true;
  }

  // Expects text that IsColor accepted. "#1A2B3C" gives 0x1A2B3C, and the shifts with narrowing
  // give r 0x1A, g 0x2B and b 0x3C.
  static Rgb ColorOf(const std::string &text) {
    const unsigned v = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
    return Rgb{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
               static_cast<uint8_t>(v)};
  }

  bool ColorText(const Record &r, const std::string &text, const char *what, Rgb &out) {
    if (!IsColor(text)) {
      return Fail(r.line, std::string(what) + " must be a colour #RRGGBB, not \"" + text + "\"");
    }
    out = ColorOf(text);
    return true;
  }

  bool Color(const Record &r, size_t field, const char *what, Rgb &out) {
    if (field >= r.fields.size()) {
      return Fail(r.line, std::string("missing ") + what);
    }
    return ColorText(r, r.fields[field], what, out);
  }

  // `lo` and `hi` include the keyword, so the message subtracts one. Count(r, 3, 3) on "skin 1"
  // reports "takes 2 fields".
  bool Count(const Record &r, size_t lo, size_t hi) {
    if (r.fields.size() < lo || r.fields.size() > hi) {
      return Fail(r.line,
                  "\"" + r.fields[0] + "\" takes " +
                      (lo == hi ? std::to_string(lo - 1)
                                : std::to_string(lo - 1) + " to " + std::to_string(hi - 1)) +
                      " fields");
    }
    return true;
  }

  // Every key=value pair on the line must be named in `allowed`; an empty list rejects a line
  // carrying any key.
  bool KnownKeys(const Record &r, std::initializer_list<const char *> allowed) {
    for (const auto &[key, value] : r.keys) {
      bool known = false;
      for (const char *a : allowed) known = known || key == a;
      if (!known) return Fail(r.line, "unknown field \"" + key + "=\"");
    }
    return true;
  }

  // x y w h from field `first`.
  bool Box(const Record &r, size_t first, DrawOp &op) {
    // Stops at the first bad field. x and y may be negative, but width and height may not.
    return Int(r, first, "x", -kMaxCoordinate, kMaxCoordinate, op.x) &&
           Int(r, first + 1, "y", -kMaxCoordinate, kMaxCoordinate, op.y) &&
           Int(r, first + 2, "width", 0, kMaxCoordinate, op.w) &&
           Int(r, first + 3, "height", 0, kMaxCoordinate, op.h);
  }

  // A plain file name ending in the extension (".bmp", ".wav").
  static bool SafeFileName(const std::string &name, const char *extension = ".bmp") {
    // The 5-character minimum leaves at least one character before a 4-character extension. The
    // extension is lowered before comparing, so "Top.BMP" passes, while a leading '.' is rejected.
    if (name.size() < 5 || name.size() > 64) return false;
    for (char c : name) {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '.';
      if (!ok) return false;
    }
    if (name[0] == '.') return false;
    std::string ext = name.substr(name.size() - 4);
    for (char &c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return ext == extension;
  }

  // Rejects the characters that would break a skin.ini line: brackets, '=', ';' and control
  // characters.
  static bool SafeIniName(const std::string &name) {
    if (name.empty()) return false;
    for (char c : name) {
      if (c == '[' || c == ']' || c == '=' || c == ';' || static_cast<unsigned char>(c) < 32)
        return false;
    }
    return true;
  }

  // ASCII case-insensitive equality, used for every duplicate check: folders, ini sections and
  // keys, bitmap and sound files.
  static bool SameAscii(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
      if (x != y) return false;
    }
    return true;
  }

  // "skin <layout> <number>". Only folder-less entries count as skins for the duplicate check.
  // Resetting both cursors means drawing or tone lines that follow fail until a new "bitmap" or
  // "sound" line.
  bool Skin(const Record &r) {
    if (!Count(r, 3, 3) || !KnownKeys(r, {})) return false;
    SkinRecipe s;
    if (!Int(r, 1, "layout", 0, kMaxSkinNumber, s.layout) ||
        !Int(r, 2, "skin number", 0, kMaxSkinNumber, s.index)) {
      return false;
    }
    for (const SkinRecipe &other : *skins_) {
      if (other.folder.empty() && other.layout == s.layout && other.index == s.index) {
        return Fail(r.line, "skin " + r.fields[1] + " " + r.fields[2] + " is described twice");
      }
    }
    skins_->push_back(s);
    bitmap_ = -1;
    sound_ = -1;
    return true;
  }

  // A folder under the program folder: "." or parts of letters, digits,
  // _ and - separated by single slashes.
  static bool SafeFolder(const std::string &folder) {
    // Only "." itself may hold a dot, so ".." fails. `previous` starts as '/', and a slash right
    // after a slash is rejected: "a/b_c" passes, "a//b" fails at the second slash.
    if (folder == ".") return true;
    if (folder.empty() || folder.size() > 64 || folder.front() == '/' || folder.back() == '/') return false;
    char previous = '/';
    for (char c : folder) {
      const bool part = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-';
      if (!part && !(c == '/' && previous != '/')) return false;
      previous = c;
    }
    return true;
  }

  // "files <folder>" starts a set of bitmaps, which a non-empty `folder` marks. Folders are
  // compared case-insensitively against every entry so far.
  bool Files(const Record &r) {
    if (!Count(r, 2, 2) || !KnownKeys(r, {})) return false;
    SkinRecipe s;
    s.folder = r.fields[1];
    if (!SafeFolder(s.folder)) {
      return Fail(r.line, "a folder is . or names of letters, digits, _ and - joined by /, not \"" +
                              s.folder + "\"");
    }
    for (const SkinRecipe &other : *skins_) {
      if (SameAscii(other.folder, s.folder)) {
        return Fail(r.line, "the folder " + s.folder + " is described twice");
      }
    }
    skins_->push_back(s);
    bitmap_ = -1;
    sound_ = -1;
    return true;
  }

  // The entry lines apply to is always the last one pushed. With none yet, it sets the error and
  // returns null, and each caller returns false on null.
  SkinRecipe *Current(const Record &r) {
    if (skins_->empty()) {
      Fail(r.line, "\"" + r.fields[0] + "\" before the first \"skin\"");
      return nullptr;
    }
    return &skins_->back();
  }

  // Copies the ini entries and bitmaps of an earlier skin into the current one. The search stops
  // before the last entry (the current one itself), and the first match wins. Sounds are not
  // copied, and the bitmap cursor is cleared, so drawing needs a new "bitmap" line.
  bool Like(const Record &r) {
    SkinRecipe *s = Current(r);
    if (s == nullptr) return false;
    if (!s->folder.empty()) return Fail(r.line, "a set of bitmaps starts from nothing");
    if (!Count(r, 3, 3) || !KnownKeys(r, {})) return false;
    int layout = 0, index = 0;
    if (!Int(r, 1, "layout", 0, kMaxSkinNumber, layout) ||
        !Int(r, 2, "skin number", 0, kMaxSkinNumber, index)) {
      return false;
    }
    for (size_t i = 0; i + 1 < skins_->size(); ++i) {
      const SkinRecipe &from = (*skins_)[i];
      if (from.folder.empty() && from.layout == layout && from.index == index) {
        s->ini = from.ini;
        s->bitmaps = from.bitmaps;
        bitmap_ = -1;
        return true;
      }
    }
    return Fail(r.line, "no skin " + r.fields[1] + " " + r.fields[2] + " above to start from");
  }

  // "ini <section> <key> <value>". A value starting with '#' must be a colour and is stored as its
  // ColorRef in decimal, e.g. "#FF0000" becomes "255". An existing section and key, in any case,
  // keeps its place and spelling and takes the new value, so lines after "like" override copied
  // entries.
  bool Ini(const Record &r) {
    SkinRecipe *s = Current(r);
    if (s == nullptr || !Count(r, 4, 4) || !KnownKeys(r, {})) return false;
    if (!s->folder.empty()) return Fail(r.line, "a set of bitmaps has no skin.ini entries");
    IniEntry e{r.fields[1], r.fields[2], r.fields[3]};
    if (!SafeIniName(e.section) || !SafeIniName(e.key)) {
      return Fail(r.line, "a section or key may not be empty or hold [ ] = ;");
    }
    if (e.value[0] == '#') {
      Rgb c;
      if (!ColorText(r, e.value, "a colour value", c)) return false;
      e.value = std::to_string(ColorRef(c));
    }
    for (IniEntry &old : s->ini) {
      if (SameAscii(old.section, e.section) && SameAscii(old.key, e.key)) {
        old.value = e.value;
        return true;
      }
    }
    s->ini.push_back(e);
    return true;
  }

  bool Bitmap(const Record &r) {
    SkinRecipe *s = Current(r);
    if (s == nullptr || !Count(r, 4, 4) || !KnownKeys(r, {})) return false;
    BitmapRecipe b;
    b.file = r.fields[1];
    if (!SafeFileName(b.file)) {
      return Fail(r.line,
                  "a bitmap is a plain file name (letters, digits, _ - .) ending in .bmp, not \"" +
                      b.file + "\"");
    }
    if (!Int(r, 2, "width", 1, kMaxBitmapSide, b.width) ||
        !Int(r, 3, "height", 1, kMaxBitmapSide, b.height)) {
      return false;
    }
    for (size_t i = 0; i < s->bitmaps.size(); ++i) {
      if (SameAscii(s->bitmaps[i].file, b.file)) {
        s->bitmaps[i] = b;  // replaces what "like" brought
        bitmap_ = static_cast<int>(i);
        sound_ = -1;
        return true;
      }
    }
    s->bitmaps.push_back(b);
    bitmap_ = static_cast<int>(s->bitmaps.size()) - 1;
    sound_ = -1;
    return true;
  }

  // A sound of a set of bitmaps: its file and sample rate; the tone and
  // silence lines below belong to it.
  bool Sound(const Record &r) {
    // Allowed only in a set of bitmaps. Unlike bitmaps, a repeated file is an error. The new sound
    // becomes current and the bitmap cursor is cleared, so drawing lines after it fail.
    SkinRecipe *s = Current(r);
    if (s == nullptr || !Count(r, 3, 3) || !KnownKeys(r, {})) return false;
    if (s->folder.empty()) return Fail(r.line, "a skin has no sounds");
    SoundRecipe sound;
    sound.file = r.fields[1];
    if (!SafeFileName(sound.file, ".wav")) {
      return Fail(r.line,
                  "a sound is a plain file name (letters, digits, _ - .) ending in .wav, not \"" + sound.file + "\"");
    }
    if (!Int(r, 2, "sample rate", kMinSampleRate, kMaxSampleRate, sound.rate)) return false;
    for (const SoundRecipe &other : s->sounds) {
      if (SameAscii(other.file, sound.file)) return Fail(r.line, "the sound " + sound.file + " is described twice");
    }
    s->sounds.push_back(sound);
    sound_ = static_cast<int>(s->sounds.size()) - 1;
    bitmap_ = -1;
    return true;
  }

  // "tone <hertz> <milliseconds> [volume=<percent>]" or
  // "silence <milliseconds>" of the current sound.
  bool Step(const Record &r) {
    // A tone takes frequency and duration plus an optional volume of 1..100, and silence takes
    // only a duration. A volume key on a silence line fails in KnownKeys before it is read. When
    // no volume is given, the step keeps the value ToneStep starts with.
    SkinRecipe *s = Current(r);
    if (s == nullptr) return false;
    if (sound_ < 0) return Fail(r.line, "\"" + r.fields[0] + "\" outside a \"sound\"");
    ToneStep step;
    step.line = r.line;
    const bool tone = r.fields[0] == "tone";
    bool ok = tone ? Count(r, 3, 3) && KnownKeys(r, {"volume"}) &&
                         Int(r, 1, "frequency", kMinToneHertz, kMaxToneHertz, step.frequency) &&
                         Int(r, 2, "duration", 1, kMaxStepMs, step.milliseconds)
                   : Count(r, 2, 2) && KnownKeys(r, {}) && Int(r, 1, "duration", 1, kMaxStepMs, step.milliseconds);
    if (ok && r.keys.count("volume")) ok = IntText(r, r.keys.at("volume"), "volume", 1, 100, step.volume);
    if (!ok) return false;
    s->sounds[static_cast<size_t>(sound_)].steps.push_back(step);
    return true;
  }

  // Every keyword Line does not recognise ends up here. The bitmap check comes first, so an
  // unknown keyword outside a bitmap reports "outside a bitmap" rather than "unknown keyword".
  bool Draw(const Record &r) {
    SkinRecipe *s = Current(r);
    if (s == nullptr) return false;
    if (bitmap_ < 0) {
      return Fail(r.line, "\"" + r.fields[0] + "\" outside a \"bitmap\"");
    }
    const std::string &k = r.fields[0];
    DrawOp op;
    op.line = r.line;
    bool ok = false;
    if (k == "fill" || k == "frame") {
      op.kind = k == "fill" ? DrawOp::kFill : DrawOp::kFrame;
      ok = Count(r, 6, 6) && KnownKeys(r, {}) && Box(r, 1, op) && Color(r, 5, "colour", op.color);
    } else if (k == "gradient") {
      op.kind = DrawOp::kGradient;
      ok = Count(r, 8, 8) && KnownKeys(r, {});
      // The direction is checked only once the count and keys have passed.
      if (ok && r.fields[1] != "v" && r.fields[1] != "h") {
        return Fail(r.line, "a gradient runs v (top to bottom) or h (left to right), not \"" +
                                r.fields[1] + "\"");
      }
      op.vertical = ok && r.fields[1] == "v";
      ok = ok && Box(r, 2, op) && Color(r, 6, "start colour", op.color) &&
           Color(r, 7, "end colour", op.color2);
    } else if (k == "roundrect" || k == "ellipse") {
      const bool round = k == "roundrect";
      op.kind = round ? DrawOp::kRoundRect : DrawOp::kEllipse;
      // A roundrect carries a corner field (6 fields) and an ellipse does not (5). Pen and brush
      // colours are optional, and the `hasPen` and `hasBrush` flags record which were given.
      ok = Count(r, round ? 6 : 5, round ? 6 : 5) && KnownKeys(r, {"pen", "brush"}) &&
           Box(r, 1, op) && (!round || Int(r, 5, "corner", 0, kMaxCoordinate, op.corner));
      if (ok && r.keys.count("pen")) {
        op.hasPen = true;
        ok = ColorText(r, r.keys.at("pen"), "pen", op.pen);
      }
      if (ok && r.keys.count("brush")) {
        op.hasBrush = true;
        ok = ColorText(r, r.keys.at("brush"), "brush", op.brush);
      }
    } else if (k == "line") {
      op.kind = DrawOp::kLine;
      // The two end points are kept in x, y, w and h, and the optional pen width runs 1..16.
      ok = Count(r, 6, 6) && KnownKeys(r, {"width"}) &&
           Int(r, 1, "x1", -kMaxCoordinate, kMaxCoordinate, op.x) &&
           Int(r, 2, "y1", -kMaxCoordinate, kMaxCoordinate, op.y) &&
           Int(r, 3, "x2", -kMaxCoordinate, kMaxCoordinate, op.w) &&
           Int(r, 4, "y2", -kMaxCoordinate, kMaxCoordinate, op.h) &&
           Color(r, 5, "colour", op.color);
      if (ok && r.keys.count("width"))
        ok = IntText(r, r.keys.at("width"), "width", 1, 16, op.penWidth);
    } else if (k == "text") {
      op.kind = DrawOp::kText;
      // The font name is taken as written, and bold accepts only 0 or 1.
      ok = Count(r, 6, 6) && KnownKeys(r, {"font", "bold"}) &&
           Int(r, 1, "x", -kMaxCoordinate, kMaxCoordinate, op.x) &&
           Int(r, 2, "y", -kMaxCoordinate, kMaxCoordinate, op.y) &&
           Color(r, 3, "colour", op.color) && Int(r, 4, "size", 4, 128, op.size);
      op.text = ok ? r.fields[5] : "";
      op.font = r.keys.count("font") ? r.keys.at("font") : "";
      int bold = 0;
      if (ok && r.keys.count("bold")) ok = IntText(r, r.keys.at("bold"), "bold", 0, 1, bold);
      op.bold = bold != 0;
    } else if (k == "glyph") {
      op.kind = DrawOp::kGlyph;
      // Needs x, y, a colour and one row at least; the upper bound of 69 fields allows up to 65
      // rows, each at most 64 characters of X and '.'.
      ok = Count(r, 5, 5 + 64) && KnownKeys(r, {}) &&
           Int(r, 1, "x", -kMaxCoordinate, kMaxCoordinate, op.x) &&
           Int(r, 2, "y", -kMaxCoordinate, kMaxCoordinate, op.y) && Color(r, 3, "colour", op.color);
      for (size_t i = 4; ok && i < r.fields.size(); ++i) {
        const std::string &row = r.fields[i];
        if (row.size() > 64 || row.find_first_not_of("X.") != std::string::npos) {
          return Fail(
              r.line,
              "a glyph row holds only X (set) and . (left alone), at most 64, not \"" + row + "\"");
        }
        op.rows.push_back(row);
      }
    } else {
      return Fail(r.line, "unknown keyword \"" + k + "\"");
    }
    if (!ok) return false;
    // Appends to the bitmap the cursor names in the current entry.
    s->bitmaps[static_cast<size_t>(bitmap_)].ops.push_back(op);
    return true;
  }

  // The hot spot of a cursor picture: a point inside the bitmap, in a set
  // of bitmaps only.
  bool HotSpot(const Record &r) {
    // Allowed only after a bitmap of a set of bitmaps. The point must lie inside the bitmap: a
    // 32x32 picture takes 0..31 on each axis.
    SkinRecipe *s = Current(r);
    if (s == nullptr) return false;
    if (bitmap_ < 0) return Fail(r.line, "\"hotspot\" outside a \"bitmap\"");
    if (s->folder.empty()) return Fail(r.line, "a skin's bitmaps have no hot spot");
    BitmapRecipe &b = s->bitmaps[static_cast<size_t>(bitmap_)];
    if (!Count(r, 3, 3) || !KnownKeys(r, {}) || !Int(r, 1, "x", 0, b.width - 1, b.hotX) ||
        !Int(r, 2, "y", 0, b.height - 1, b.hotY)) {
      return false;
    }
    b.hasHotSpot = true;
    return true;
  }

  // Dispatches on the keyword; anything else is treated as a drawing step.
  bool Line(const Record &r) {
    const std::string &k = r.fields[0];
    if (k == "skin") return Skin(r);
    if (k == "files") return Files(r);
    if (k == "like") return Like(r);
    if (k == "ini") return Ini(r);
    if (k == "bitmap") return Bitmap(r);
    if (k == "hotspot") return HotSpot(r);
    if (k == "sound") return Sound(r);
    if (k == "tone" || k == "silence") return Step(r);
    return Draw(r);
  }

 private:
  // The output is owned by the caller; `error_` may be null, in which case failures only return
  // false.
  std::vector<SkinRecipe> *skins_;
  std::string *error_;
  // `bitmap_` and `sound_` are never both set after a Bitmap or Sound line, since each of those
  // clears the other, so drawing and tone lines follow whichever came last.
  int bitmap_ = -1;  // index of the bitmap being drawn in the current skin
  int sound_ = -1;   // index of the sound being described in the current set
};

}  // namespace

// Red goes in the low byte, green in bits 8-15 and blue in bits 16-23: #102030 gives 0x302010,
// which is 3153936.
uint32_t ColorRef(const Rgb &c) {
  return static_cast<uint32_t>(c.r) | (static_cast<uint32_t>(c.g) << 8) |
         (static_cast<uint32_t>(c.b) << 16);
}

// Clears the output first, so after a failure it holds the entries read up to the failing line.
// Lines are split on '\n' and numbered from 1, and a text ending in '\n' yields one more, empty
// line. A line for which SplitDescriptionLine returns false is passed over.
bool ParseDescription(std::string_view text, std::vector<SkinRecipe> *skins, std::string *error) {
  skins->clear();
  Reader reader(skins, error);
  int line = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t nl = text.find('\n', pos);
    const std::string_view one =
        text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
    ++line;
    Record r;
    if (SplitDescriptionLine(one, line, r) && !reader.Line(r)) {
      return false;
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  // An empty description is reported at the last line number, which is 1 for empty text.
  if (skins->empty()) {
    return reader.Fail(line, "no skin or set of bitmaps described");
  }
  return true;
}

}  // namespace skinmaker
