// Whole-page memory straight from the system, and the page geometry.
//
// Only what the program's block pools use: an allocation is reserved and
// committed in one call and released whole. Memory comes from anonymous
// mmap, zero-filled and aligned to the page size.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr DWORD MEM_COMMIT = 0x00001000;
constexpr DWORD MEM_RESERVE = 0x00002000;
constexpr DWORD MEM_DECOMMIT = 0x00004000;
constexpr DWORD MEM_RELEASE = 0x00008000;
constexpr DWORD MEM_TOP_DOWN = 0x00100000;

constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD ERROR_INVALID_ADDRESS = 487;

// Reserves and commits dwSize bytes (rounded up to whole pages), zero-filled
// and read-write, at an address of the system's choosing. flAllocationType
// must include MEM_COMMIT; MEM_RESERVE and MEM_TOP_DOWN (a placement hint,
// ignored) may be added. Returns the base address, or null with:
// - ERROR_INVALID_PARAMETER: dwSize 0, no MEM_COMMIT, or an unknown flag;
// - ERROR_NOT_SUPPORTED: a given lpAddress, a reservation without commit,
//   or a protection other than PAGE_READWRITE;
// - ERROR_NOT_ENOUGH_MEMORY: the system refused the memory.
LPVOID VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect);

// Releases a whole allocation: dwFreeType MEM_RELEASE, dwSize 0 and lpAddress
// the base address VirtualAlloc returned (this also decommits it). Fails with
// ERROR_INVALID_PARAMETER for a non-zero dwSize or another free type,
// ERROR_NOT_SUPPORTED for MEM_DECOMMIT alone, ERROR_INVALID_ADDRESS for an
// address that is not the base of a live allocation.
BOOL VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);

// The fields of the system information the program reads, in their Windows
// order. The allocation granularity is the alignment VirtualAlloc guarantees:
// here the page size.
struct SYSTEM_INFO {
  DWORD dwPageSize;
  DWORD dwAllocationGranularity;
};
using LPSYSTEM_INFO = SYSTEM_INFO *;

void GetSystemInfo(LPSYSTEM_INFO lpSystemInfo);
