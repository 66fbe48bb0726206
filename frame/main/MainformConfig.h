// The configuration files the main window reads and writes, by their kind
// in the configuration store.
#pragma once

#include <cstdint>

namespace mainform_config {

inline constexpr uint8_t kClrFontIni = 2;     // clrfont.ini
inline constexpr uint8_t kSettingIni = 4;     // Setting.ini
inline constexpr uint8_t kDefUiIni = 6;       // defui.ini
inline constexpr uint8_t kUserSettingIni = 7; // usersetting.ini

} // namespace mainform_config
