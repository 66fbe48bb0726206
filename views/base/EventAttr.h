// The attributes that go with a show-instrument event (code 1): the event's
// data argument is 32 bits wide, too narrow for a pointer, so the sender
// lends the record for the time of the call and passes the loan's token.
// GUI thread.
#pragma once

#include <cstdint>

#include "views/records/ViewAttr15.h"

class EventAttrLoan {
 public:
  explicit EventAttrLoan(const VIEW_ATTR_15 &attr);
  ~EventAttrLoan();
  EventAttrLoan(const EventAttrLoan &) = delete;
  EventAttrLoan &operator=(const EventAttrLoan &) = delete;

  // Never 0: 0 means an event without attributes.
  int32_t Token() const { return token_; }

 private:
  int32_t token_;
};

// The record lent under the token; null for 0 and for a loan that ended.
const VIEW_ATTR_15 *EventAttr(int32_t data);
