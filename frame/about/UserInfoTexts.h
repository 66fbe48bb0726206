// The maker's and the user's information texts of usersetting.ini (section
// UserInfo, and Trade for the help page and the hedge selectors), with the
// program's own defaults.
#pragma once

#include <cstdint>
#include <string>

namespace userinfo {

inline constexpr uint8_t kUserSettingKind = 7;  // usersetting.ini
inline constexpr const char *kDefaultTitle = "青岚星图";
inline constexpr const char *kDefaultCompany = "";
inline constexpr const char *kDefaultCopyright = "版权所有";
inline constexpr const char *kDefaultTelephone = "";
inline constexpr const char *kDefaultWebSite = "https://www.example.com/";
inline constexpr const char *kDefaultHelpUrl = "https://www.example.com/trade/help.htm";

// What the trading panel's information box shows.
struct InfoBoxTexts {
  std::string company;
  std::string copyright;
  std::string telephone;
  std::string webSite;
  std::string helpUrl;
  // Trade/OnlySpeculation not 0: the order panel offers no hedge choice.
  bool onlySpeculation = false;
};

InfoBoxTexts LoadInfoBoxTexts();

}  // namespace userinfo
