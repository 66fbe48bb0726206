// The time of the user's last keyboard or mouse input.
#pragma once

#include "platform/user/UserTypes.h"

struct LASTINPUTINFO {
  UINT cbSize;   // sizeof(LASTINPUTINFO)
  DWORD dwTime;  // GetTickCount at the input
};
using PLASTINPUTINFO = LASTINPUTINFO *;

// dwTime is the tick count of the last key or mouse input that entered the
// window layer (the Simulate functions of Input.h, or NoteUserInput); before
// any, the tick count of the first question, so idle time counts from
// there. FALSE with ERROR_INVALID_PARAMETER for a null record or a cbSize
// other than sizeof(LASTINPUTINFO).
BOOL GetLastInputInfo(PLASTINPUTINFO plii);

// Records input that a display layer hands to windows without the Simulate
// functions (the mouse wheel, typed characters).
void NoteUserInput();
