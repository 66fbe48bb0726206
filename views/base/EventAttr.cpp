/*
 * Keeps a process-wide list of lent attribute records keyed by token. A loan adds its pair when
 * constructed and removes it when destroyed, and EventAttr searches the list in order.
 */
#include "views/base/EventAttr.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int32_t, const VIEW_ATTR_15 *>> &Loans() {
  static std::vector<std::pair<int32_t, const VIEW_ATTR_15 *>> loans;
  return loans;
}

int32_t NextToken() {
  static int32_t last = 0;
  // Wrapping from INT32_MAX to 1 skips 0 and the negatives, so a token is never the no-attributes
  // value.
  last = last == INT32_MAX ? 1 : last + 1;
  return last;
}

}  // namespace

EventAttrLoan::EventAttrLoan(const VIEW_ATTR_15 &attr) : token_(NextToken()) {
  Loans().emplace_back(token_, &attr);
}

EventAttrLoan::~EventAttrLoan() {
  auto &loans = Loans();
  loans.erase(std::remove_if(loans.begin(), loans.end(), [this](const auto &l) { return l.first == token_; }),
              loans.end());
}

const VIEW_ATTR_15 *EventAttr(int32_t data) {
  if (data == 0) return nullptr;
  for (const auto &[token, attr] : Loans())
    if (token == data) return attr;
  return nullptr;
}
