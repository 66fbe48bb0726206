// The settings the view records read: the display option bits, the first
// news address, and the lists the default attributes come from.
#pragma once

#include <cstdint>
#include <string>

// Configuration file kinds of the store (core/config).
inline constexpr uint8_t kDefUiIni = 3;    // defui.ini
inline constexpr uint8_t kSettingIni = 4;  // Setting.ini

// defui.ini [UI] Property, default 0.
int32_t ReadUiProperty();
void WriteUiProperty(int32_t value);
// defui.ini [News] WebURL1, default empty.
std::string ReadWebUrl1();
