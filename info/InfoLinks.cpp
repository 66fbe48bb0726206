/*
 * Builds news addresses and hands links over. An address without an http or https scheme gets one,
 * and a message address is base, one slash, page and suffix, cut to kComposedAddressMax bytes.
 * Opening a link goes through LinkTarget, then the web-address check and the opener; if either
 * refuses, an error box is shown over the owner.
 */
#include "info/InfoLinks.h"

#include <strings.h>

#include "core/config/Configure.h"
#include "platform/kernel/SafeOpener.h"
#include "platform/user/MessageBox.h"

namespace info_links {

constexpr uint8_t kSettingKind = 4;  // Setting.ini

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // The length check comes first, so strncasecmp never reads past text; the comparison ignores
  // ASCII case.
  return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

}  // namespace info_links

std::string ReadWebNewsAddress() {
  std::string address = ConfigureMgr::Instance()->GetString(info_links::kSettingKind, "News", "URL", "");
  // Setting.ini is configuration kind 4; the address is cut to 255 bytes.
  if (address.size() > kComposedAddressMax) address.resize(kComposedAddressMax);
  return address;
}

std::string WithWebScheme(std::string_view address) {
  if (address.empty()) return {};
  using info_links::StartsWithNoCase;
  if (StartsWithNoCase(address, "http:") || StartsWithNoCase(address, "https:")) return std::string(address);
  return "http://" + std::string(address);
}

std::string ComposeMessageAddress(std::string_view base, std::string_view page, std::string_view suffix) {
  if (base.empty() || page.empty()) return {};
  std::string address = WithWebScheme(base);
  // One slash between them: page paths of the server may start with one.
  if (page.front() != '/') address += '/';
  address += page;
  address += suffix;
  // The cut comes after the suffix is added, so a long page path can push the suffix out.
  if (address.size() > kComposedAddressMax) address.resize(kComposedAddressMax);
  return address;
}

std::string LinkTarget(std::string_view link) {
  if (info_links::StartsWithNoCase(link, "www.")) return "http://" + std::string(link);
  return std::string(link);
}

bool OpenInfoLink(HWND owner, std::string_view link) {
  const std::string target = LinkTarget(link);
  // Both the address check and the start must succeed for true.
  if (IsSafeWebAddress(target) && StartSafeOpener(target)) return true;
  MessageBoxA(owner, "无法启动浏览器。  ", "错误", MB_OK | MB_ICONERROR | MB_TOPMOST);
  return false;
}
