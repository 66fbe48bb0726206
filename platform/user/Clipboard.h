// The clipboard, text only (CF_TEXT: code page 936 bytes), as the program
// uses it: copy and paste in edit fields and the "paste" command's state.
// With a presenter that reaches a desktop the text is the desktop's
// clipboard, converted to and from UTF-8; without one (tests) the window
// layer keeps the text itself. Any thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/user/UserTypes.h"

constexpr UINT CF_TEXT = 1;

// Whether the clipboard holds a non-empty text (CF_TEXT only).
BOOL IsClipboardFormatAvailable(UINT format);
// In place of SetClipboardData and GetClipboardData with global memory:
// puts `length` bytes of text on the clipboard (a NUL ends it earlier), and
// reads it back (empty when there is none).
BOOL SetClipboardTextA(const char *text, size_t length);
std::string GetClipboardTextA();
