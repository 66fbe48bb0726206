// The items of the status bar's news line: a singly linked list in arrival
// order, each item holding its text's width in pixels and a copy of the
// text. The 30 ms timer drops items from the front as they scroll away; the
// list frees what is left when it goes.
#pragma once

#include <cstdint>

struct NewsTickerItem {
  NewsTickerItem *next;
  int32_t width;
  char text[1];  // NUL-terminated; the item is allocated to fit it
};

class NewsTickerList {
 public:
  NewsTickerList() = default;
  ~NewsTickerList();
  NewsTickerList(const NewsTickerList &) = delete;
  NewsTickerList &operator=(const NewsTickerList &) = delete;

  // Appends a copy of the text; false when memory ran out (nothing added).
  bool Append(const char *text, int32_t width);
  // Frees the first item; nothing when the list is empty.
  void PopFront();
  void Clear();

  NewsTickerItem *First() const { return first_; }
  int Count() const;
  // Changes with every item appended or dropped.
  uint64_t Revision() const { return revision_; }

 private:
  NewsTickerItem *first_ = nullptr;
  NewsTickerItem *last_ = nullptr;
  uint64_t revision_ = 0;
};
