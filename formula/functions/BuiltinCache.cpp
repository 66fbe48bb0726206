#include "formula/functions/BuiltinCache.h"

#include "core/pool/EBufferPool.h"
#include "formula/functions/BuiltinTable.h"
#include "platform/user/MessageBox.h"

namespace {

EBufferPool *g_pools[3] = {nullptr, nullptr, nullptr};

BuiltinCacheList *&ListRegistry() {
  static BuiltinCacheList *head = nullptr;
  return head;
}

EBufferPool *PoolOf(BuiltinPool pool) { return g_pools[static_cast<int>(pool)]; }

}  // namespace

void CreateBuiltinPools() {
  if (g_pools[0] != nullptr) {
    return;
  }
  constexpr DWORD kHeader = sizeof(BuiltinCacheBlock);
  g_pools[0] = new EBufferPool(kHeader + sizeof(WindowPayload), 32, 1, false);
  g_pools[1] = new EBufferPool(kHeader + sizeof(StatisticsPayload), 2, 1, false);
  g_pools[2] = new EBufferPool(kHeader + sizeof(StatePayload), 128, 1, false);
}

void DestroyBuiltinPools() {
  // The lists give their blocks (and what they own) back first.
  for (BuiltinCacheList *list = ListRegistry(); list != nullptr; list = list->nextList) {
    list->ReleaseAll();
  }
  for (int i = 2; i >= 0; --i) {
    delete g_pools[i];
    g_pools[i] = nullptr;
  }
}

bool BuiltinPoolsCreated() { return g_pools[0] != nullptr; }

BuiltinCacheList::BuiltinCacheList(BuiltinPool p, void (*release)(BuiltinCacheBlock *))
    : pool(p), onRelease(release) {
  nextList = ListRegistry();
  ListRegistry() = this;
}

BuiltinCacheBlock *BuiltinCacheList::Find(const void *callSite) const {
  for (BuiltinCacheBlock *b = head; b != nullptr; b = b->next) {
    if (b->callSite == callSite) {
      return b;
    }
  }
  return nullptr;
}

BuiltinCacheBlock *BuiltinCacheList::FindContinuing(const CZkIndexCalcContext *context, const void *callSite) {
  BuiltinCacheBlock *b = Find(callSite);
  if (b == nullptr) {
    return nullptr;
  }
  if (b->lastBar + 1 == context->bar) {
    return b;
  }
  Release(b);
  return nullptr;
}

BuiltinCacheBlock *BuiltinCacheList::Take(const CZkIndexCalcContext *context, const void *callSite) {
  EBufferPool *p = PoolOf(pool);
  if (p == nullptr) {
    return nullptr;
  }
  BuiltinCacheBlock *b = static_cast<BuiltinCacheBlock *>(p->Alloc());
  if (b == nullptr) {
    return nullptr;
  }
  b->serial = context->serial;
  b->next = nullptr;
  b->callSite = callSite;
  b->lastBar = context->bar;
  b->ringHead = 0;
  if (pool == BuiltinPool::State) {
    *b->Payload<StatePayload>() = StatePayload{};
  }
  BuiltinCacheBlock **slot = &head;
  while (*slot != nullptr) {
    slot = &(*slot)->next;
  }
  *slot = b;
  return b;
}

void BuiltinCacheList::Release(BuiltinCacheBlock *block) {
  for (BuiltinCacheBlock **slot = &head; *slot != nullptr; slot = &(*slot)->next) {
    if (*slot == block) {
      *slot = block->next;
      if (onRelease != nullptr) {
        onRelease(block);
      }
      if (EBufferPool *p = PoolOf(pool); p != nullptr) {
        p->Free(block);
      }
      return;
    }
  }
}

void BuiltinCacheList::ReleaseAll() {
  while (head != nullptr) {
    Release(head);
  }
}

void ShowBuiltinMemoryError() {
  MessageBoxA(nullptr, "内存不足，无法计算指标。  ", "错误", MB_ICONWARNING | MB_TOPMOST);
}
