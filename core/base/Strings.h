// Fixed-buffer string copies, in-place trims and the caption ampersand
// escaper. All text is code page 936 bytes.
#pragma once

#include <string_view>

#include "platform/vcl/AnsiString.h"

// Copies at most size - 1 bytes of text and a NUL into buffer, never half a
// double-byte character; returns the bytes copied. Writes nothing and
// returns 0 when size is 0 or negative.
int AnsiStringToBuffer(std::string_view text, char *buffer, int size);

// Copies at most 511 bytes of text (cut as above) and a NUL into a 512-byte buffer of the
// calling thread and returns it. The result stays valid until the same
// thread calls again.
char *AnsiStringToTempBuffer(std::string_view text);

// Remove blanks (bytes 1 to 32 and 127) in place from a NUL-terminated
// string: leading, trailing, or both. Bytes 128-255 are never blanks, so
// double-byte characters are kept whole.
void TrimLeft(char *s);
void TrimRight(char *s);
void TrimString(char *s);

// Doubles every "&" so that controls that treat "&" as an accelerator
// prefix show it literally.
void EscapeAmpersands(AnsiString &text);
