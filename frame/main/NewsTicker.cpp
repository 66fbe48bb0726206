/*
 * Keeps the ticker's items as MemAlloc blocks sized to their own text, linked head to tail. Append
 * adds at the tail through last_, and PopFront frees from the head. Each successful change bumps
 * revision_.
 */
#include "frame/main/NewsTicker.h"

#include <cstddef>
#include <cstring>

#include "core/base/Memory.h"

NewsTickerList::~NewsTickerList() { Clear(); }

bool NewsTickerList::Append(const char *text, int32_t width) {
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  // The block is sized as the header up to text plus the text and its NUL. For example, "abc"
  // takes offsetof(text) + 4 bytes. Null text gives an empty string.
  auto *item = static_cast<NewsTickerItem *>(MemAlloc(offsetof(NewsTickerItem, text) + length + 1));
  if (item == nullptr) return false;
  item->next = nullptr;
  item->width = width;
  if (length > 0) std::memcpy(item->text, text, length);
  item->text[length] = '\0';
  // In an empty list the new item also becomes first_.
  if (last_ != nullptr) {
    last_->next = item;
  } else {
    first_ = item;
  }
  last_ = item;
  ++revision_;
  return true;
}

void NewsTickerList::PopFront() {
  NewsTickerItem *item = first_;
  if (item == nullptr) return;
  first_ = item->next;
  // Dropping the last item clears last_ too, so a later Append cannot link to freed memory.
  if (first_ == nullptr) last_ = nullptr;
  MemFree(item);
  ++revision_;
}

void NewsTickerList::Clear() {
  while (first_ != nullptr) PopFront();
}

// Count walks the whole list, so its cost grows with the number of items.
int NewsTickerList::Count() const {
  int n = 0;
  for (const NewsTickerItem *item = first_; item != nullptr; item = item->next) ++n;
  return n;
}
