/*
 * Manages the storage and ownership of compiled expressions: the items block, and the lists of
 * calls and cross-instrument references that each expression owns through next links. Adding to
 * either list clears the cached operand resolution and series check, so both are rebuilt on the
 * next pass. Series requests and instrument lookups go through the references and then through
 * every argument of every call.
 */
#include "formula/eval/ZkIndexExpression.h"

#include <cstring>

#include "core/base/Memory.h"
#include "formula/eval/ZkIndexCallHistory.h"

// Lists are destroyed one element after another, not by recursion through
// the owning links, so that long lists cannot exhaust the stack.
template <typename T>
static void DeleteChain(T *&head) {
  T *p = head;
  head = nullptr;
  while (p != nullptr) {
    T *n = p->next;
    // Next is cleared before delete, so an element's destructor, which destroys its own next,
    // finds nothing left and no recursion happens.
    p->next = nullptr;
    delete p;
    p = n;
  }
}

template <typename T>
static void AppendChain(T *&head, T *item) {
  if (item == nullptr) {
    return;
  }
  // Walks the link slots to the tail, so appending costs the length of the list and keeps the
  // order in which items were added.
  T **slot = &head;
  while (*slot != nullptr) {
    slot = &(*slot)->next;
  }
  *slot = item;
}

template <typename T>
static T *ChainAt(T *head, int32_t n) {
  // A negative index gives null; n = 2 follows two links from the head.
  if (n < 0) {
    return nullptr;
  }
  while (head != nullptr && n > 0) {
    head = head->next;
    --n;
  }
  return head;
}

CZkIndexExpression::~CZkIndexExpression() {
  DeleteChain(functions);
  DeleteChain(refothers);
  MemFree(items);
  MemFree(resolvedBlock);
}

bool CZkIndexExpression::Reserve(uint32_t n) {
  // Reserve(0) skips this early return and allocates a block of one item per half, even when a
  // larger block already exists.
  if (items != nullptr && capacity >= n && n > 0) {
    return true;
  }
  const uint32_t want = n > 0 ? n : 1;
  // Two halves of want items each: the compiled half and the work half.
  RpnItem *block = static_cast<RpnItem *>(MemAlloc(sizeof(RpnItem) * 2 * static_cast<size_t>(want)));
  if (block == nullptr) {
    return false;
  }
  // The old block is freed only after the new one is had, so a failure keeps it, but its items are
  // not copied into the new block.
  MemFree(items);
  items = block;
  capacity = want;
  return true;
}

void CZkIndexExpression::Reset() {
  count = 0;
  ForgetResolved();
  DeleteChain(functions);
  DeleteChain(refothers);
}

void CZkIndexExpression::AddFunction(CZkIndexExpressionFunction *function) {
  AppendChain(functions, function);
  ForgetResolved();
}
void CZkIndexExpression::AddRefother(CZkIndexRefother *refother) {
  AppendChain(refothers, refother);
  ForgetResolved();
}
CZkIndexExpressionFunction *CZkIndexExpression::GetFunction(int32_t n) const { return ChainAt(functions, n); }
CZkIndexRefother *CZkIndexExpression::GetRefother(int32_t n) const { return ChainAt(refothers, n); }

void CZkIndexExpression::RequestSeries(HWND window, uint8_t seriesType, int32_t period) {
  // Later references first.
  int32_t n = 0;
  for (CZkIndexRefother *r = refothers; r != nullptr; r = r->next) {
    ++n;
  }
  while (n > 0) {
    // Each lookup walks from the head, so references are requested from the last added to the
    // first.
    GetRefother(--n)->RequestSeries(window, seriesType, period);
  }
  for (CZkIndexExpressionFunction *f = functions; f != nullptr; f = f->next) {
    for (CZkIndexFunctionParam *a = f->arguments; a != nullptr; a = a->next) {
      a->RequestSeries(window, seriesType, period);
    }
  }
}

bool CZkIndexExpression::RefersToInstrument(const STKPTR &instrument) const {
  for (const CZkIndexRefother *r = refothers; r != nullptr; r = r->next) {
    if (r->instrument.market == instrument.market && r->instrument.index == instrument.index) {
      return true;
    }
  }
  for (const CZkIndexExpressionFunction *f = functions; f != nullptr; f = f->next) {
    for (const CZkIndexFunctionParam *a = f->arguments; a != nullptr; a = a->next) {
      if (a->RefersToInstrument(instrument)) {
        return true;
      }
    }
  }
  return false;
}

const char *CZkIndexExpression::SingleString() const {
  if (count != 1 || items == nullptr || items[0].kind != kRpnString) {
    return nullptr;
  }
  return items[0].u.text;
}

CZkIndexFunctionParam::~CZkIndexFunctionParam() {
  delete history;
  DeleteChain(next);
}

CZkIndexFunction::~CZkIndexFunction() { DeleteChain(arguments); }

void CZkIndexFunction::SetName(const char *text, int len) {
  std::memset(name, 0, sizeof name);
  if (len < 0) {
    len = 0;
  }
  // 31 bytes at most keeps the last of the 32 zero, so a length of 40 copies 31.
  if (len > 31) {
    len = 31;
  }
  std::memcpy(name, text, static_cast<size_t>(len));
  // A new name drops any bound built-in.
  Bind(nullptr, nullptr);
}

void CZkIndexFunction::AddArgument(CZkIndexFunctionParam *argument) { AppendChain(arguments, argument); }

void CZkIndexFunction::ClearArguments() {
  std::memset(name, 0, sizeof name);
  Bind(nullptr, nullptr);
  DeleteChain(arguments);
}

CZkIndexExpressionFunction::~CZkIndexExpressionFunction() { DeleteChain(next); }
