// The per-instrument arrays of a market store in one block of whole pages.
//
// Fresh pages cost a page fault each on first touch, and a load of every
// market allocates a few megabytes of arrays of which it fills only part.
// A new block is zero-filled by the system and its pages are only faulted
// in where the store writes; a block given back is kept (up to a bound) for
// the stores of the next load, which get it zeroed again while its pages are
// still mapped. An array its owner fills from the start can be left to the
// owner on a reused block: only what the owner does not fill is zeroed (see
// Filled and ZeroUnfilled). Each array starts on a 64-byte boundary and is followed by a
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
    return Add(static_cast<size_t>(count) * sizeof(T), false);
  }
  // The same for an array its owner may fill from the start (ownerFills).
  template <typename T>
  size_t AddFillable(uint32_t count) {
    return Add(static_cast<size_t>(count) * sizeof(T), true);
  }
  // Takes a zero-filled block for the arrays laid out; false when the
  // system refuses the memory. With ownerFills, the fillable arrays of a
  // reused block keep the bytes of its last owner until Filled or
  // ZeroUnfilled: the owner must call ZeroUnfilled before anything else
  // reads or writes them.
  bool Acquire(bool ownerFills = false);
  // The owner wrote the first bytes of the array at p: the rest of it is
  // zeroed if it was left to the owner and not zeroed yet.
  void Filled(const void *p, size_t bytes);
  // Zeroes every array still left to the owner.
  void ZeroUnfilled();
  // The array at an offset Add returned, once acquired.
  template <typename T>
  T *At(size_t offset) const {
    return reinterpret_cast<T *>(base_ + offset);
  }
  // Gives the block back; the arrays are gone.
  void Release();

 private:
  struct Array {
    size_t offset;
    size_t bytes;
    bool fillable;  // may be left to the owner
    bool owed;      // holds an earlier owner's bytes
  };

  size_t Add(size_t bytes, bool fillable);

  char *base_ = nullptr;
  size_t size_ = 0;  // whole pages
  size_t used_ = 0;  // the arrays and their gaps
  std::vector<Array> arrays_;
};
