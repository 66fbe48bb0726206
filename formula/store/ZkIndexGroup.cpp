#include "formula/store/ZkIndexGroup.h"

#include <cstring>

#include "formula/compiler/ZkIndex.h"
#include "formula/store/ZkIndexManagerFormat.h"

CZkIndexGroup::~CZkIndexGroup() {
  // The rest of the store iteratively, so a long store cannot exhaust the stack.
  CZkIndexGroup *g = next;
  next = nullptr;
  while (g != nullptr) {
    CZkIndexGroup *after = g->next;
    g->next = nullptr;
    delete g;
    g = after;
  }
  delete indexes;  // the indicator destroys its own chain
}

void CZkIndexGroup::AddIndex(CZkIndex *index) {
  if (index == nullptr) return;
  CZkIndex **link = &indexes;
  while (*link != nullptr) link = &(*link)->next;
  *link = index;
  ++count;
}

void CZkIndexGroup::SetIndexList(CZkIndex *first) {
  indexes = first;
  count = 0;
  for (CZkIndex *i = first; i != nullptr; i = i->next) ++count;
}

void CZkIndexGroup::SetName(const char *text) {
  CopyStoredText(name, sizeof name, text, text != nullptr ? strnlen(text, sizeof name) : 0);
}
