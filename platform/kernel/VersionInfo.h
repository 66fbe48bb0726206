// The version record of a program file. The build stamps each program with
// one fixed record (VS_FIXEDFILEINFO) in an ELF section of its own; these
// functions read it back from the file, as the program reads its own
// version at start-up.
//
// The version-information block of a file is that record itself; its root
// block "\" is the record.
#pragma once

#include <bit>

#include "platform/kernel/WinTypes.h"

constexpr DWORD VS_FFI_SIGNATURE = 0xFEEF04BD;
constexpr DWORD VS_FFI_STRUCVERSION = 0x00010000;
constexpr DWORD VOS_UNKNOWN = 0x00000000;
constexpr DWORD VFT_APP = 0x00000001;

// The ELF section that holds the record.
#define ZK_VERSION_SECTION ".zkversion"

// Little-endian 32-bit fields, 52 bytes, as stored in the file.
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;         // VS_FFI_SIGNATURE
  DWORD dwStrucVersion;      // VS_FFI_STRUCVERSION
  DWORD dwFileVersionMS;     // major << 16 | minor
  DWORD dwFileVersionLS;     // build << 16 | fourth part
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52, "the version record is 52 bytes");
static_assert(std::endian::native == std::endian::little, "the record is read in place");

using PUINT = UINT *;

// Size of the version-information block of the file (Windows-form path), 0
// when it has none (not an ELF64 program, truncated, no record, or a record
// without the signature). *lpdwHandle (when given) is set to 0.
DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
// Copies the block into lpData, which holds dwLen bytes; FALSE when the file
// has no block or dwLen is smaller than the block.
BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// The root block "\" of a block copied by GetFileVersionInfoA: the record and
// its size. Any other sub-block, or a block without the signature: FALSE.
BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID *lplpBuffer, PUINT puLen);
