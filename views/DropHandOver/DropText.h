// The text a drop hands to the window it was dropped on: the market's
// folder name, a NUL, the instrument's code, a NUL. It depends on nothing
// but the standard library, so that any reader (and the fuzz target) can
// use it.
#pragma once

#include <cstddef>
#include <string>

// The most bytes a handed-over text may have.
inline constexpr size_t kDropTextMaxBytes = 84;

struct DroppedInstrumentText {
  std::string folder;
  std::string code;
};

// Makes the text to hand over out of dropped text ("folder,code"): its
// bytes with their NUL, the first comma made a NUL, into out. size is how
// many bytes of text may be read; the NUL must be among them. The length
// written, NUL included; 0 (out untouched) for a text without its NUL, of
// kDropTextMaxBytes characters or more, or without a comma.
size_t MakeDropText(const char *text, size_t size, char (&out)[kDropTextMaxBytes]);

// Reads the two fields of a handed-over text. A NUL is forced after the
// last byte; both fields must be there and not empty. False (out cleared)
// for a text longer than kDropTextMaxBytes, one without a NUL after its
// first field, or one with an empty field.
bool ParseDropText(const char *bytes, size_t size, DroppedInstrumentText &out);
