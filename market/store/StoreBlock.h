// The per-instrument arrays of a market store in one block of whole pages.
//
// Fresh pages cost a page fault each on first touch, and a load of every
// market allocates a few megabytes of arrays of which it fills only part.
// A new block is zero-filled by the system and its pages are only faulted
// in where the store writes; a block given back is kept (up to a bound) for
// the stores of the next load, which get it zeroed again while its pages are
// still mapped. Each array starts on a 64-byte boundary and is followed by a
// gap that the address sanitizer reports when touched; a kept block is all
// such gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class StoreBlock {
 public:
  StoreBlock() = default;
  ~StoreBlock() { Release(); }
  StoreBlock(const StoreBlock &) = delete;
  StoreBlock &operator=(const StoreBlock &) = delete;

  // Lays out an array of count records of T before Acquire; returns its
  // offset in the block.
  template <typename T>
  size_t Add(uint32_t count) {
    return Add(static_cast<size_t>(count) * sizeof(T));
  }
  // Takes a zero-filled block for the arrays laid out; false when the
  // system refuses the memory.
  bool Acquire();
  // The array at an offset Add returned, once acquired.
  template <typename T>
  T *At(size_t offset) const {
    return reinterpret_cast<T *>(base_ + offset);
  }
  // Gives the block back; the arrays are gone.
  void Release();

 private:
  size_t Add(size_t bytes);

  char *base_ = nullptr;
  size_t size_ = 0;  // whole pages
  size_t used_ = 0;  // the arrays and their gaps
  std::vector<std::pair<size_t, size_t>> arrays_;  // offset, bytes
};
