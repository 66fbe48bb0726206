// Growable array of plain records. Elements are never constructed or
// destroyed by the array: they are copied whole on Add/SetAt/GetAt and moved
// as raw bytes on growth and removal, so an element type must be trivially
// copyable and own nothing.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "core/base/Memory.h"

template <typename T>
class EArray {
  static_assert(std::is_trivially_copyable_v<T>, "EArray elements are moved as raw bytes");

 public:
  // capacity = step (128 when step <= 0); capacity 0 when the buffer cannot
  // be allocated, the first Add then grows from 0 by the step.
  explicit EArray(int step) {
    if (step <= 0) {
      step = 128;
    }
    m_step = step;
    m_data = Allocate(step);
    m_capacity = m_data != nullptr ? step : 0;
  }

  virtual ~EArray() { MemFree(m_data); }

  EArray(const EArray &) = delete;
  EArray &operator=(const EArray &) = delete;

  // Appends a copy of item and returns its index; -1 when the buffer had to
  // grow and could not (the array is unchanged then). The first growth adds
  // the constructor's step, every later one doubles the capacity.
  int Add(const T &item) {
    if (m_count == m_capacity) {
      if (m_capacity > kMaxCount - m_step) {
        return -1;
      }
      const int capacity = m_capacity + m_step;
      T *data = Allocate(capacity);
      if (data == nullptr) {
        return -1;
      }
      if (m_count > 0) {
        std::memcpy(static_cast<void *>(data), m_data, static_cast<size_t>(m_count) * sizeof(T));
      }
      MemFree(m_data);
      m_data = data;
      m_capacity = capacity;
      m_step = capacity;
    }
    m_data[m_count] = item;
    return m_count++;
  }

  // Overwrites element index; ignored when index is outside the count.
  void SetAt(int index, const T &item) {
    if (index >= 0 && index < m_count) {
      m_data[index] = item;
    }
  }

  T GetAt(int index) const {
    assert(index >= 0 && index < m_count);
    return m_data[index];
  }

  T GetLast() const {
    assert(m_count > 0);
    return m_data[m_count - 1];
  }

  // Makes the count n, growing the buffer to n + step when n exceeds the
  // capacity (the step stays). When that allocation fails the count becomes
  // the capacity. Slots between the old and new count are not cleared: they
  // are zero after a reallocation and hold their old bytes otherwise.
  int SetCount(int n) {
    if (n < 0) {
      n = 0;
    }
    if (n > m_capacity) {
      T *data = n <= kMaxCount - m_step ? Allocate(n + m_step) : nullptr;
      if (data == nullptr) {
        n = m_capacity;
      } else {
        if (m_count > 0) {
          std::memcpy(static_cast<void *>(data), m_data, static_cast<size_t>(m_count) * sizeof(T));
        }
        MemFree(m_data);
        m_data = data;
        m_capacity = n + m_step;
      }
    }
    m_count = n;
    return n;
  }

  // Removes n elements starting at index; a range running past the end
  // removes everything from index on.
  void RemoveAt(int index, int n) {
    if (n <= 0 || index < 0 || index >= m_count) {
      return;
    }
    if (n < m_count - index) {
      std::memmove(static_cast<void *>(m_data + index), m_data + index + n,
                   static_cast<size_t>(m_count - index - n) * sizeof(T));
      m_count -= n;
    } else {
      m_count = index;
    }
  }

  // Removes n elements from the end (all of them when n >= count).
  void RemoveLast(int n) {
    if (n <= 0) {
      return;
    }
    m_count = n < m_count ? m_count - n : 0;
  }

  // Count 0; the buffer and its capacity stay.
  void Clear() { m_count = 0; }

  int GetCount() const { return m_count; }

  T *GetData() { return m_data; }
  const T *GetData() const { return m_data; }

 protected:
  static constexpr int kMaxCount = static_cast<int>(0x7FFFFFFF / sizeof(T));

  static T *Allocate(int count) {
    return static_cast<T *>(MemAlloc(static_cast<size_t>(count) * sizeof(T)));
  }

  T *m_data = nullptr;
  int m_capacity = 0;
  int m_count = 0;
  int m_step = 0;
};
