// The check and encoding of configured addresses on arbitrary bytes: web
// addresses, the feedback mail address and the "caption:address" values of
// the web items.
//
// Besides memory errors the target checks: an accepted web address begins
// with http:// or https:// (any case), passes the opener's own address
// check and holds no byte below 0x21 or above 0x7E; an accepted mail
// address begins with "mailto:" and holds one '@' before any '?'; the
// address of a value is what follows its first colon.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/links/LinkTargets.h"
#include "platform/kernel/SafeOpener.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

bool Printable(const std::string &text) {
  for (unsigned char c : text) {
    if (c < 0x21 || c > 0x7E) return false;
  }
  return true;
}

bool StartsWithNoCase(const std::string &text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  if (const std::optional<std::string> web = links::WebTarget(text)) {
    Check(StartsWithNoCase(*web, "http://") || StartsWithNoCase(*web, "https://"));
    Check(IsSafeWebAddress(*web));
    Check(Printable(*web));
  }
  if (const std::optional<std::string> mail = links::MailTarget(text)) {
    Check(mail->rfind("mailto:", 0) == 0);
    Check(Printable(*mail));
    const std::string mailbox = mail->substr(7, mail->find('?') == std::string::npos ? std::string::npos
                                                                                      : mail->find('?') - 7);
    Check(mailbox.find('@') != std::string::npos && mailbox.find('@') == mailbox.rfind('@'));
  }
  const std::string address = links::WebItemAddress(text);
  const size_t colon = text.find(':');
  Check(colon == std::string_view::npos ? address.empty() : address == text.substr(colon + 1));
  return 0;
}
