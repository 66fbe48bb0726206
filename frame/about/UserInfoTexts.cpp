/*
 * Reads the trading panel information box's texts and its speculation-only flag from
 * usersetting.ini, passing each key its default from UserInfoTexts.h.
 */
#include "frame/about/UserInfoTexts.h"

#include "core/config/Configure.h"

namespace userinfo {

InfoBoxTexts LoadInfoBoxTexts() {
  ConfigureMgr &cfg = *ConfigureMgr::Instance();
  InfoBoxTexts t;
  t.company = cfg.GetString(kUserSettingKind, "UserInfo", "company", kDefaultCompany);
  t.copyright = cfg.GetString(kUserSettingKind, "UserInfo", "Copyright", kDefaultCopyright);
  t.telephone = cfg.GetString(kUserSettingKind, "UserInfo", "telephone", kDefaultTelephone);
  t.webSite = cfg.GetString(kUserSettingKind, "UserInfo", "WebSite", kDefaultWebSite);
  t.helpUrl = cfg.GetString(kUserSettingKind, "Trade", "HelpURL", kDefaultHelpUrl);
  // Any value other than 0 counts as set; the default of 0 leaves the hedge choice offered.
  t.onlySpeculation = cfg.GetInt(kUserSettingKind, "Trade", "OnlySpeculation", 0) != 0;
  return t;
}

}  // namespace userinfo
