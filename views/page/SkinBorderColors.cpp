/*
 * Builds the skin.ini path from SkinFolder and reads each border colour as an integer through the
 * profile API. Nothing is cached, so every call reads the file again.
 */
#include "views/page/SkinBorderColors.h"

#include <string>

#include "core/wnd/MenuBarSkin.h"
#include "platform/kernel/Profile.h"

namespace {

COLORREF ReadColor(const std::string &ini, const char *key) {
  return static_cast<COLORREF>(GetPrivateProfileIntA("Color", key, 0, ini.c_str()));
}

}  // namespace

PaneBorderColors ReadSkinBorderColors() {
  const std::string ini = SkinFolder() + "skin.ini";
  PaneBorderColors colors;
  colors.ActiveSubWndBorder = ReadColor(ini, "ActiveSubWndBorder");
  colors.SubWndBorder = ReadColor(ini, "SubWndBorder");
  colors.SubWndBorderInner = ReadColor(ini, "SubWndBorderInner");
  return colors;
}
