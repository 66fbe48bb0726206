/*
 * Holds the process-wide skin selection and loads that skin folder's files into an EMenuBar.
 * SkinFolder and LoadMenuBarSkin build their path from SkinLayout and SkinIndex, so
 * ReadSkinSelection should run first. LoadMenuBarSkin reads the bitmaps and skin.ini keys, passes
 * them to the bar's setters, and returns the popup menu colours to the caller.
 */
#include "core/wnd/MenuBarSkin.h"

#include <cstdio>

#include "core/config/Configure.h"
#include "core/wnd/EMenuBar.h"
#include "platform/gdi/BmpFile.h"
#include "platform/kernel/FileApi.h"
#include "platform/kernel/Profile.h"

// These stay 1 until ReadSkinSelection runs. The EMenuBar constructor reads them.
int SkinLayout = 1;
int SkinIndex = 1;

namespace {

constexpr uint8_t kDefUi = 6;  // defui.ini, user file first

// Skin defaults of the bar's fields and of the popup menus' colours.
constexpr COLORREF kDefaultHotBackground = 13041111;  // RGB(215, 253, 198)
constexpr COLORREF kDefaultCaptionText = 255;         // red
constexpr COLORREF kDefaultMenuDark = 8937485;        // RGB(13, 96, 136)
constexpr COLORREF kDefaultMenuLight = 13680799;      // RGB(159, 192, 208)

// For example, layout 1 and index 2 give ".\skin\1\2\". snprintf truncates instead of writing past
// the 64 bytes.
std::string FolderOf(int layout, int index) {
  char path[64];
  std::snprintf(path, sizeof path, ".\\skin\\%i\\%i\\", layout, index);
  return path;
}

bool FileExists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// When the key or the file is missing, GetPrivateProfileIntA returns def unchanged.
COLORREF ReadColor(const char *key, COLORREF def, const std::string &ini) {
  return static_cast<COLORREF>(
      GetPrivateProfileIntA("Color", key, static_cast<INT>(def), ini.c_str()));
}

// The 32-byte buffer matches the bar's 31-character face limit. The API truncates longer names.
std::string ReadFace(const char *section, const char *def, const std::string &ini) {
  char face[32] = {};
  GetPrivateProfileStringA(section, "Name", def, face, sizeof face, ini.c_str());
  return face;
}

// LoadImageA gives null for a missing or unreadable file, and that null is passed to the bar as it
// stands.
HBITMAP LoadSkinBitmap(const std::string &folder, const char *name) {
  const std::string path = folder + name;
  return static_cast<HBITMAP>(
      LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

}  // namespace

void ReadSkinSelection() {
  ConfigureMgr *cfg = ConfigureMgr::Instance();
  SkinLayout = cfg->GetInt(kDefUi, "UI", "Layout", 1);
  SkinIndex = cfg->GetInt(kDefUi, "UI", "Skin", 1);
  // The fallback to 0 and 0 is taken without checking that that folder has a skin.ini.
  if (!FileExists(FolderOf(SkinLayout, SkinIndex) + "skin.ini")) {
    SkinLayout = 0;
    SkinIndex = 0;
  }
}

std::string SkinFolder() { return FolderOf(SkinLayout, SkinIndex); }

SkinMenuColors LoadMenuBarSkin(EMenuBar &bar) {
  const std::string folder = SkinFolder();
  const std::string ini = folder + "skin.ini";

  static constexpr struct {
    EMenuBarBitmap which;
    const char *file;
  } kBitmaps[] = {{mbbLeftTop, "lefttop.bmp"},       {mbbRightTop, "righttop.bmp"},
                  {mbbMinimize, "minnormal.bmp"},    {mbbMaximize, "maxnormal.bmp"},
                  {mbbRestore, "restorenormal.bmp"}, {mbbClose, "closenormal.bmp"}};
  for (const auto &b : kBitmaps) {
    // SetSkinBitmap deletes the bitmap it replaces, so loading a skin again does not keep the old
    // handles.
    bar.SetSkinBitmap(b.which, LoadSkinBitmap(folder, b.file));
  }

  EMenuBarColors colors{};
  // These three colours default to 0 when skin.ini does not name them.
  colors.menuText = ReadColor("MenuText", 0, ini);
  colors.highlightText = ReadColor("HighLightText", 0, ini);
  colors.ctrlBorder = ReadColor("CtrlBorder", 0, ini);
  colors.hotBackground = ReadColor("HotBackground", kDefaultHotBackground, ini);
  colors.captionText = ReadColor("CaptionText", kDefaultCaptionText, ini);
  bar.SetColors(colors);

  // Each size defaults when the key is missing. A caption style of 0 is neither bold nor italic.
  bar.SetMenuFont(ReadFace("Font", "宋体", ini).c_str(),
                  static_cast<int>(GetPrivateProfileIntA("Font", "Size", 12, ini.c_str())));
  bar.SetCaptionFont(
      ReadFace("CaptionFont", "隶书", ini).c_str(),
      static_cast<int>(GetPrivateProfileIntA("CaptionFont", "Size", 14, ini.c_str())),
      static_cast<int>(GetPrivateProfileIntA("CaptionFont", "Style", 0, ini.c_str())));

  SkinMenuColors menu{};
  menu.dark = ReadColor("MenuDark", kDefaultMenuDark, ini);
  menu.light = ReadColor("MenuLight", kDefaultMenuLight, ini);

  // A new skin may have bitmaps the same size as the old one. Forgetting the sizes forces the
  // background to be rebuilt anyway, and the invalidate only happens once the window exists.
  bar.ResetPaintSizes();
  if (bar.GetHandle() != nullptr) {
    InvalidateRect(bar.GetHandle(), nullptr, FALSE);
  }
  return menu;
}
