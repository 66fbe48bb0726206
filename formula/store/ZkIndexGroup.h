// One named group of the formula store with its list of indicators.
#pragma once

#include <cstdint>

class CZkIndex;

class CZkIndexGroup {
 public:
  // Empty name, no indicators, count 0, no next group.
  CZkIndexGroup() = default;
  // Deletes the following groups first, then the indicator list.
  ~CZkIndexGroup();
  CZkIndexGroup(const CZkIndexGroup &) = delete;
  CZkIndexGroup &operator=(const CZkIndexGroup &) = delete;

  // Appends the indicator (ownership passes) and adds 1 to count.
  void AddIndex(CZkIndex *index);
  // Makes first the list head (ownership passes) and counts the list.
  void SetIndexList(CZkIndex *first);
  // Stores at most 31 bytes of text, cut at a character boundary.
  void SetName(const char *text);

  char name[32] = {};
  CZkIndex *indexes = nullptr;  // owned, linked through CZkIndex::next
  int32_t count = 0;
  CZkIndexGroup *next = nullptr;  // owned
};
