// The hand-over of dropped instruments, kept in memory: a drop target puts
// the dropped text under a number unique in the process and posts the
// number (message 2552) to its window; that window takes the text out when
// it handles the message. Texts never taken go when their window's drop
// target is revoked. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/kernel/WinTypes.h"
#include "views/DropHandOver/DropText.h"

// Keeps a copy of the text (folder NUL code NUL) for the window `target`;
// the number to post, never 0. 0 when there is no window, the text is
// empty or longer than kDropTextMaxBytes: nothing is kept then.
uint32_t PutDropText(HWND target, const char *bytes, size_t size);

// Takes out the text kept under number for the window `taker`: true and
// its bytes; false (bytes cleared) when there is none for that window. A
// text is taken once.
bool TakeDropText(HWND taker, uint32_t number, std::string &bytes);

// Forgets every text kept for target and not taken.
void RevokeDropTexts(HWND target);

// How many texts are kept (for all windows).
size_t PendingDropTexts();
