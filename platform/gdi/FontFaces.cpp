// Face names to installed fonts. The program asks for Windows face names;
// the table below says which installed family draws each of them, and
// fontconfig finds the file.
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/gdi/TextRender.h"
#include "platform/kernel/Gbk.h"

namespace {

enum class Look { Song, Hei, Mono };

// The families of each look, best first: a character missing in one is
// taken from the next.
struct LookFamilies {
  const char *face;  // the name reported for a face not in the table (GBK)
  const char *families[3];
  bool fixedPitch;
  BYTE family;
};
const LookFamilies kLooks[] = {
    /* Song */ {"宋体", {"AR PL UMing CN", "WenQuanYi Micro Hei", nullptr}, true, FF_MODERN},
    /* Hei  */ {"黑体", {"WenQuanYi Micro Hei", "AR PL UMing CN", nullptr}, false, FF_SWISS},
    /* Mono */
    {"Courier New", {"WenQuanYi Micro Hei Mono", "AR PL UMing CN", nullptr}, true, FF_MODERN},
};

struct FaceEntry {
  const char *name;  // GBK; compared without regard to ASCII case
  Look look;
};
const FaceEntry kFaces[] = {
    {"宋体", Look::Song},
    {"新宋体", Look::Song},
    {"仿宋", Look::Song},
    {"仿宋_GB2312", Look::Song},
    {"楷体", Look::Song},
    {"楷体_GB2312", Look::Song},
    {"SimSun", Look::Song},
    {"NSimSun", Look::Song},
    {"FangSong", Look::Song},
    {"KaiTi", Look::Song},
    {"Times New Roman", Look::Song},
    {"黑体", Look::Hei},
    {"微软雅黑", Look::Hei},
    {"SimHei", Look::Hei},
    {"Microsoft YaHei", Look::Hei},
    {"Arial", Look::Hei},
    {"Tahoma", Look::Hei},
    {"Verdana", Look::Hei},
    {"MS Sans Serif", Look::Hei},
    {"MS Shell Dlg", Look::Hei},
    {"MS Shell Dlg 2", Look::Hei},
    {"System", Look::Hei},
    {"Courier New", Look::Mono},
    {"Courier", Look::Mono},
    {"Fixedsys", Look::Mono},
    {"Terminal", Look::Mono},
    {"Lucida Console", Look::Mono},
};

FaceChoice Choice(Look look, const std::string &face) {
  const LookFamilies &l = kLooks[static_cast<int>(look)];
  FaceChoice c;
  c.face = face.empty() ? l.face : face;
  for (const char *f : l.families)
    if (f) c.families.emplace_back(f);
  c.fixedPitch = l.fixedPitch;
  c.family = l.family;
  return c;
}

}  // namespace

FaceChoice ChooseFace(const LOGFONTA &lf) {
  const std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  for (const FaceEntry &e : kFaces)
    if (GbkEqualNoCase(name, e.name)) return Choice(e.look, e.name);
  // An unknown or empty name: the pitch and family decide, as a font mapper
  // would; the default is the system's Song face.
  const BYTE pitch = lf.lfPitchAndFamily & 0x03;
  const BYTE family = lf.lfPitchAndFamily & 0xF0;
  if (pitch == FIXED_PITCH || family == FF_MODERN) return Choice(Look::Mono, "");
  if (family == FF_SWISS) return Choice(Look::Hei, "");
  return Choice(Look::Song, "");
}

bool FindFontFile(const std::string &family, std::string *path, int *index) {
  struct Found {
    bool ok;
    std::string path;
    int index;
  };
  static std::mutex lock;
  static std::map<std::string, Found> *cache = new std::map<std::string, Found>;
  std::lock_guard<std::mutex> hold(lock);
  auto it = cache->find(family);
  if (it == cache->end()) {
    Found f{false, {}, 0};
    static FcConfig *config = [] {
      FcConfig *c = FcInitLoadConfigAndFonts();
      // Released at exit: fontconfig keeps matching state that a leak
      // checker would otherwise report.
      if (c) std::atexit([] { FcConfigDestroy(config); });
      return c;
    }();
    FcPattern *pattern = FcPatternCreate();
    if (family.empty())
      FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>("zh-cn"));
    else
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = config ? FcFontMatch(config, pattern, &result) : nullptr;
    if (match) {
      // fontconfig always answers with some font; only the family asked
      // for counts, so that the table's order of fallbacks holds.
      FcChar8 *file = nullptr;
      int idx = 0;
      bool same = family.empty();
      FcChar8 *name = nullptr;
      for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n)
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8 *>(family.c_str())) == 0)
          same = true;
      if (same && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) != FcResultMatch) idx = 0;
        f = Found{true, reinterpret_cast<const char *>(file), idx};
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    it = cache->emplace(family, f).first;
  }
  if (!it->second.ok) return false;
  *path = it->second.path;
  *index = it->second.index;
  return true;
}
