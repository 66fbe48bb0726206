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

// A temporary folder of this process that no other user may enter, for
// files that must not be exposed in the shared temporary folder: made with
// owner-only rights on the first call, inside $XDG_RUNTIME_DIR when that is
// an absolute folder of this user that no one else may enter, else inside
// the folder GetTempPathA names. Ends with a backslash; returns as
// GetTempPathA does, 0 when the folder cannot be made. It stays the same for
// the process and is removed with its files at exit.
DWORD GetPrivateTempPathA(DWORD nBufferLength, LPSTR lpBuffer);
// Removes that folder with its files; the next GetPrivateTempPathA makes a
// new one.
void DeletePrivateTempPath();

BOOL SetCurrentDirectoryA(LPCSTR lpPathName);
