// Handle values for a table of live objects, shared by the socket and window
// tables. A value is a slot number (1..0xFFFF) in the low 16 bits and that
// slot's generation (1..0x7FFF) above it: positive as a 32-bit int, never 0,
// never INVALID_SOCKET nor HWND_BROADCAST (0xFFFF) or the small HWND_*
// constants.
//
// The system would hand a just-freed number out again at once, and a message
// still queued for the old object would then reach its successor. So a freed
// slot is used again only once kReuseAfter others wait (oldest first), and
// comes back with the next generation.
//
// Not thread-safe: the owning table guards it with its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "platform/kernel/WinTypes.h"

// Owner is what a slot keeps: std::unique_ptr<T> or std::shared_ptr<T>.
template <class Owner>
class SlotHandles {
 public:
  static constexpr size_t kMaxSlots = 0x10000;  // slot 0 is never used
  static constexpr size_t kReuseAfter = 1024;

  // Keeps the object and returns its value; 0 when every slot is taken (the
  // object is then dropped).
  uintptr_t Allocate(Owner item) {
    size_t index;
    if (free_.size() >= kReuseAfter || (slots_.size() >= kMaxSlots && !free_.empty())) {
      index = free_.front();
      free_.pop_front();
    } else if (slots_.size() < kMaxSlots) {
      index = slots_.size();
      slots_.emplace_back();
    } else {
      return 0;
    }
    Slot &slot = slots_[index];
    slot.generation = static_cast<WORD>(slot.generation % 0x7FFF + 1);
    slot.item = std::move(item);
    return static_cast<uintptr_t>(slot.generation) << 16 | index;
  }

  // The object a value names; null when the value names no live object.
  const Owner *Lookup(uintptr_t value) const {
    const size_t index = Index(value);
    return index != 0 ? &slots_[index].item : nullptr;
  }

  // Takes the object out and queues its slot for reuse; null when the value
  // names no live object.
  Owner Free(uintptr_t value) {
    const size_t index = Index(value);
    if (index == 0) return Owner();
    Owner item = std::move(slots_[index].item);
    slots_[index].item = Owner();
    free_.push_back(static_cast<WORD>(index));
    return item;
  }

 private:
  // The slot of a live value, 0 for anything else.
  size_t Index(uintptr_t value) const {
    if (value == 0 || value > 0x7FFFFFFFu) return 0;
    const size_t index = value & 0xFFFF;
    if (index == 0 || index >= slots_.size()) return 0;
    const Slot &slot = slots_[index];
    if (!slot.item || slot.generation != static_cast<WORD>(value >> 16)) return 0;
    return index;
  }

  struct Slot {
    Owner item;
    WORD generation = 0;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(1);
  std::deque<WORD> free_;  // reused oldest first
};
