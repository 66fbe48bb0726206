// Small text and value helpers shared by the configuration store and the
// analytics: splitting a text into tokens with quotes, and the marker that
// quote and trading fields hold when they carry no number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The value of an int32 quote or trading field that carries no number.
inline constexpr int32_t kInvalidValue = static_cast<int32_t>(0x80000000u);

// The value unchanged, or 0 when it is the no-number marker.
inline int32_t ValidValue(int32_t value) { return value == kInvalidValue ? 0 : value; }

// Appends to tokens the non-empty items of text separated by any character of
// delimiters. Outside quotes, " or ' opens a quoted run up to the same quote
// character, in which delimiters are ordinary characters; the quotes are not
// part of the item. A backslash before a quote (outside a run) or before the
// run's own quote character (inside it) stands for that quote character.
// The trail byte of a double-byte character is never taken for a delimiter,
// quote or backslash. Returns false when the text ends inside a run (the
// unfinished item is still appended), true otherwise.
bool SplitString(const char *text, const char *delimiters, std::vector<std::string> &tokens);
