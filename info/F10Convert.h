// The converter of the F10 texts: UTF-8 from the documents into code page
// 936 in one buffer that lives as long as the process and only grows. The
// F10 view shows page texts straight from the buffer, so a text must be
// shown before the next conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class ConVertUtf8ToChar {
 public:
  static constexpr int32_t kInitialCapacity = 80000;

  ConVertUtf8ToChar();
  ~ConVertUtf8ToChar();
  ConVertUtf8ToChar(const ConVertUtf8ToChar &) = delete;
  ConVertUtf8ToChar &operator=(const ConVertUtf8ToChar &) = delete;

  // Converts text into the buffer, NUL-terminated. Text that is not valid
  // UTF-8 fails and leaves the buffer as it was; a character without a code
  // page 936 form becomes '?'. When the buffer cannot grow both buffers are
  // released and the conversion fails; the next one allocates afresh.
  bool Convert(std::string_view text);
  // Frees the buffer; lengths and capacities become 0.
  void Release();

  // The text of the last successful conversion ("" before any).
  const char *Text() const { return ansi_ != nullptr ? ansi_ : ""; }
  // Bytes of the last result including its NUL.
  int32_t Length() const { return length_; }
  int32_t Capacity() const { return ansiCapacity_; }

 private:
  bool Reserve(size_t bytes);

  char *ansi_ = nullptr;
  int32_t length_ = 0;
  int32_t ansiCapacity_ = 0;
};

// The process-wide converter of the F10 view and its sources.
ConVertUtf8ToChar &F10Converter();

// True when text is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF, no NUL).
bool IsWellFormedUtf8(std::string_view text);
