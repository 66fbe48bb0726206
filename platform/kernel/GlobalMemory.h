// Global memory blocks: the storage that drag and drop hands text in.
//
// A handle is the address of its block for both kinds (fixed and moveable),
// so a locked block's address equals its handle; a moveable block keeps a
// lock count. Every call checks its handle against the live blocks: a
// handle that names none fails with ERROR_INVALID_HANDLE, never touching
// memory. Blocks are always zero-filled. Any thread.
#pragma once

#include "platform/kernel/WinTypes.h"

using HGLOBAL = HANDLE;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

constexpr DWORD ERROR_NOT_LOCKED = 158;

// A block of dwBytes bytes (0 is allowed). Null with ERROR_INVALID_PARAMETER
// for a flag other than those above, ERROR_NOT_ENOUGH_MEMORY above 2 GiB or
// when the memory is refused.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);

// Frees the block (locked or not): null on success, hMem itself (with
// ERROR_INVALID_HANDLE) when it names no block. Null is ignored.
HGLOBAL GlobalFree(HGLOBAL hMem);

// The block's first byte; a moveable block's lock count goes up by one.
// Null with ERROR_INVALID_HANDLE for a handle that names no block.
LPVOID GlobalLock(HGLOBAL hMem);

// A moveable block's lock count goes down by one: TRUE while it stays
// locked, FALSE with NO_ERROR when it reached 0, FALSE with
// ERROR_NOT_LOCKED when it was not locked. A fixed block is never locked:
// FALSE with NO_ERROR.
BOOL GlobalUnlock(HGLOBAL hMem);

// The size asked for at GlobalAlloc; 0 with ERROR_INVALID_HANDLE for a
// handle that names no block.
SIZE_T GlobalSize(HGLOBAL hMem);
