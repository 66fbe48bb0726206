/*
 * Runs the message command. Split cuts the arguments into class, title and page, and each part is
 * checked in turn. SimMessages::Add then stores the message, and a real-time message is announced
 * to the real-time clients.
 */
#include "tools/quotesim/SimMessageCommand.h"

#include <cstdint>

#include "platform/kernel/Gbk.h"
#include "tools/quotesim/SimMessages.h"
#include "tools/quotesim/Simulator.h"
#include "tools/simcore/SimMarket.h"

namespace quotesim {

namespace messagecmd {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

struct Parts {
  std::string_view messageClass;
  std::string_view title;  // may hold blanks
  std::string_view page;
};

// The class (first word), the page (last word) and the title between them;
// false when there are fewer than three words.
bool Split(std::string_view arguments, Parts *parts) {
  // Example: "2  Market closed early  notice.htm" gives class "2", page "notice.htm" and title
  // "Market closed early" with its inner blanks kept; with only two words, the second becomes the
  // page and the title is empty, so the result is false.
  std::string_view rest = Trimmed(arguments);
  size_t end = 0;
  while (end < rest.size() && !IsBlank(rest[end])) ++end;
  parts->messageClass = rest.substr(0, end);
  rest = Trimmed(rest.substr(end));
  size_t start = rest.size();
  while (start > 0 && !IsBlank(rest[start - 1])) --start;
  parts->page = rest.substr(start);
  parts->title = Trimmed(rest.substr(0, start));
  return !parts->messageClass.empty() && !parts->title.empty() && !parts->page.empty();
}

bool PrintableAscii(std::string_view text) {
  for (char c : text) {
    if (c <= ' ' || c > '~') return false;
  }
  return true;
}

std::string Error(const std::string &reason) { return "error " + reason; }

}  // namespace messagecmd

std::string RunMessageCommand(Simulator &simulator, std::string_view arguments) {
  namespace mc = messagecmd;
  mc::Parts parts;
  if (!mc::Split(arguments, &parts)) return mc::Error("wrong arguments for message");
  const std::string_view c = parts.messageClass;
  // Exactly one digit from 1 to 3; "02" or "10" is refused.
  if (c.size() != 1 || c[0] < '1' || c[0] > '3') return mc::Error("not a message class (1-3): " + std::string(c));
  const auto messageClass = static_cast<uint16_t>(c[0] - '0');
  const std::string title = Utf8ToGbk(parts.title);
  // Whatever does not come back unchanged was not UTF-8 or has no GBK form.
  if (GbkToUtf8(title) != parts.title) return mc::Error("the title is not UTF-8 or has characters without a GBK form");
  // The page cannot hold blanks, since Split ends it at the last one; this check refuses control
  // bytes, DEL and bytes above 127.
  if (!mc::PrintableAscii(parts.page)) return mc::Error("the page is not printable ASCII");
  // Length, NUL and per-class limits are checked by Add, whose reason is passed on; the id is not
  // needed here.
  std::string why = simulator.Messages().Add(messageClass, title, parts.page, nullptr);
  if (!why.empty()) return mc::Error(why);
  if (messageClass == kMessageRealTime) simulator.Realtime().SendNewMessages();
  return "ok";
}

}  // namespace quotesim
