/*
 * Turns link texts from the settings, which are GBK, into targets for the platform's opener, and
 * builds the argument lists for helper programs. Web and mail texts are checked for control
 * characters, converted to UTF-8, percent-encoded and then passed through IsSafeWebAddress.
 * Folders must canonicalize to an existing directory. Each refusal returns nullopt, so a caller
 * gets a value only after every check has passed. The other functions split "caption:address" menu
 * values, number the menu items and check a login name before it becomes part of an argument.
 */
#include "frame/links/LinkTargets.h"

#include <limits.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/Gbk.h"
#include "platform/kernel/SafeOpener.h"

namespace links {
namespace {

bool HasControlChar(std::string_view text) {
  for (unsigned char c : text) {
    // Bytes below 0x20 and DEL count as control characters; bytes from 0x80 up, as in GBK and
    // UTF-8, do not.
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && GbkEqualNoCase(text.substr(0, prefix.size()), prefix);
}

// strchr also finds the terminating zero, so '\0' has to be excluded on its own, here and in
// KeptAsIs.
bool IsHex(char c) { return std::strchr("0123456789abcdefABCDEF", c) != nullptr && c != '\0'; }

// A character an address may hold as it stands.
bool KeptAsIs(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return c != '\0' && c != '%' && std::strchr("-._~:/?#[]@!$&'()*+,;=", c) != nullptr;
}

// UTF-8 text with every byte that may not stand in an address written as
// %XX; an escape that is already there stays.
std::string PercentEncode(std::string_view utf8) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // A '%' followed by two hex digits is an existing escape and is copied as it is. "100%"
    // becomes "100%25", and a byte 0xE4 becomes "%E4".
    const bool escape = c == '%' && i + 2 < utf8.size() && IsHex(utf8[i + 1]) && IsHex(utf8[i + 2]);
    if (KeptAsIs(c) || escape) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Checked GBK text made into an encoded UTF-8 address; empty on a control
// character or a text that is not GBK.
std::optional<std::string> Encode(std::string_view gbk) {
  // The text is checked both before and after the conversion; an empty UTF-8 result means the
  // conversion failed.
  if (gbk.empty() || HasControlChar(gbk)) return std::nullopt;
  const std::string utf8 = GbkToUtf8(gbk);
  if (utf8.empty() || HasControlChar(utf8)) return std::nullopt;
  return PercentEncode(utf8);
}

}  // namespace

std::optional<std::string> WebTarget(std::string_view gbk) {
  // Only http and https are accepted, in any letter case.
  if (!StartsWithNoCase(gbk, "http://") && !StartsWithNoCase(gbk, "https://")) return std::nullopt;
  std::optional<std::string> address = Encode(gbk);
  // The check runs on the encoded form, which is the form returned.
  if (!address || !IsSafeWebAddress(*address)) return std::nullopt;
  return address;
}

std::optional<std::string> MailTarget(std::string_view gbk) {
  constexpr std::string_view kScheme = "mailto:";
  if (!StartsWithNoCase(gbk, kScheme)) return std::nullopt;
  std::optional<std::string> encoded = Encode(gbk.substr(kScheme.size()));
  if (!encoded) return std::nullopt;
  const std::string &rest = *encoded;
  // The mailbox is everything before the first '?'.
  const std::string mailbox = rest.substr(0, rest.find('?'));
  const size_t at = mailbox.find('@');
  // Exactly one '@' with text on both sides: "a@b" passes, while "@b", "a@" and "a@b@c" do not.
  if (at == std::string::npos || at == 0 || at + 1 >= mailbox.size() || mailbox.find('@', at + 1) != std::string::npos)
    return std::nullopt;
  // The mailbox holds no separators of an address.
  if (mailbox.find_first_of("/:#[]") != std::string::npos) return std::nullopt;
  // The same character rules as a web address, checked on a stand-in host.
  if (!IsSafeWebAddress("http://x/" + rest)) return std::nullopt;
  // The scheme comes back in lower case whatever case was typed.
  return "mailto:" + rest;
}

std::optional<std::string> FolderTarget(const std::string &hostPath) {
  if (hostPath.empty() || HasControlChar(hostPath)) return std::nullopt;
  // Canonicalized so that the returned path contains no links and no "..", and names an entry that
  // exists.
  char *real = realpath(hostPath.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string canonical(real);
  std::free(real);
  struct stat st;
  // The canonical form is checked again, because resolving links can bring in characters that the
  // given path did not have.
  if (stat(canonical.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || HasControlChar(canonical)) return std::nullopt;
  return canonical;
}

std::string WebItemAddress(std::string_view value) {
  const size_t colon = value.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(value.substr(colon + 1));
}

std::string WebItemCaption(std::string_view value) { return std::string(value.substr(0, value.find(':'))); }

// Positions 0 to 5 become menu numbers 1 to 6, and any other position gives 0.
int WebMenuNumber(int position) { return position >= 0 && position < 6 ? position + 1 : 0; }

bool IsSafeLoginName(std::string_view name) {
  // At most 15 characters, each a letter, a digit, '_', '-', '.' or '@', so the name cannot carry
  // spaces or quotes into the argument built from it.
  if (name.empty() || name.size() > 15) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '@';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> SupportClientArgv(const std::string &path, const std::string &loginName) {
  // The login name is joined to its flag as a single argument.
  return {path, "-HIDE-" + loginName, "1"};
}

std::vector<std::string> ColorToolArgv(const std::string &path, long window, int message, int theme) {
  char hwnd[32], msg[32], themeText[32];
  // 32 bytes leave room for each prefix followed by any long or int value in decimal.
  std::snprintf(hwnd, sizeof hwnd, "HWND:%ld", window);
  std::snprintf(msg, sizeof msg, "MSG:%d", message);
  std::snprintf(themeText, sizeof themeText, "THEME:%d", theme);
  return {path, hwnd, msg, themeText};
}

std::vector<std::string> UpdaterArgv(const std::string &path) { return {path, "-runbyzenk"}; }

}  // namespace links
