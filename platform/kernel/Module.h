// The executable's path, the current folder and the temporary folder, all
// in the Windows form (GBK, backslashes).
#pragma once

#include "platform/kernel/WinTypes.h"

// Only the executable itself (hModule null) is known; another module fails
// with ERROR_MOD_NOT_FOUND. Copies at most nSize - 1 characters and a NUL;
// when the path is cut, returns nSize with ERROR_INSUFFICIENT_BUFFER,
// otherwise the length copied.
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

// Both return the length without the NUL, or, when the buffer is too small,
// the size needed including the NUL (the buffer is left alone); 0 on failure.
DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer);  // ends with a backslash

BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
