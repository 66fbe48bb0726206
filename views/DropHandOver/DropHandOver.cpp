/*
 * Keeps handed-over drop texts in one function-local static table keyed by number. PutDropText
 * copies a text in under a fresh number, TakeDropText moves it out once for the matching window,
 * and RevokeDropTexts drops a window's leftovers.
 */
#include "views/DropHandOver/DropHandOver.h"

#include <map>

namespace drophandover {
namespace {

struct PendingText {
  HWND target;
  std::string bytes;
};

struct HandOverTable {
  std::map<uint32_t, PendingText> texts;
  uint32_t next = 1;

  // The next number not in use and not 0.
  uint32_t NewNumber() {
    while (next == 0 || texts.count(next) != 0) ++next;
    // Skipping 0 and numbers in use means that when next wraps past the top of uint32_t, a pending
    // number is never reused and 0 is never returned.
    return next++;
  }
};

HandOverTable &Table() {
  static HandOverTable table;
  return table;
}

}  // namespace
}  // namespace drophandover

uint32_t PutDropText(HWND target, const char *bytes, size_t size) {
  if (target == nullptr || bytes == nullptr || size == 0 || size > kDropTextMaxBytes) return 0;
  drophandover::HandOverTable &table = drophandover::Table();
  const uint32_t number = table.NewNumber();
  table.texts[number] = drophandover::PendingText{target, std::string(bytes, size)};
  return number;
}

bool TakeDropText(HWND taker, uint32_t number, std::string &bytes) {
  bytes.clear();
  auto &texts = drophandover::Table().texts;
  const auto found = texts.find(number);
  // A number kept for another window fails without touching that window's text.
  if (found == texts.end() || found->second.target != taker) return false;
  bytes = std::move(found->second.bytes);
  texts.erase(found);
  return true;
}

void RevokeDropTexts(HWND target) {
  auto &texts = drophandover::Table().texts;
  for (auto it = texts.begin(); it != texts.end();) {
    it = it->second.target == target ? texts.erase(it) : std::next(it);
  }
}

size_t PendingDropTexts() { return drophandover::Table().texts.size(); }
