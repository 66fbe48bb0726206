#include "platform/kernel/VersionInfo.h"

#include <cstring>
#include <vector>

#include "platform/kernel/ElfSection.h"
#include "platform/kernel/Handles.h"
#include "platform/kernel/PathMap.h"

namespace zk_version {

constexpr DWORD kErrorResourceTypeNotFound = 1813;

// The record of the file, checked: exactly one record with the signature.
bool ReadRecord(LPCSTR path, VS_FIXEDFILEINFO *record) {
  if (path == nullptr || *path == '\0') return false;
  std::vector<unsigned char> bytes;
  if (!ReadElfSection(MapPathToHost(path), ZK_VERSION_SECTION, sizeof *record, &bytes) ||
      bytes.size() != sizeof *record)
    return false;
  std::memcpy(record, bytes.data(), sizeof *record);
  return record->dwSignature == VS_FFI_SIGNATURE;
}

}  // namespace zk_version

DWORD GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle != nullptr) *lpdwHandle = 0;
  VS_FIXEDFILEINFO record;
  if (!zk_version::ReadRecord(lptstrFilename, &record)) {
    SetLastError(zk_version::kErrorResourceTypeNotFound);
    return 0;
  }
  return sizeof record;
}

BOOL GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  VS_FIXEDFILEINFO record;
  if (lpData == nullptr || dwLen < sizeof record) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (!zk_version::ReadRecord(lptstrFilename, &record)) {
    SetLastError(zk_version::kErrorResourceTypeNotFound);
    return FALSE;
  }
  std::memcpy(lpData, &record, sizeof record);
  return TRUE;
}

BOOL VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID *lplpBuffer, PUINT puLen) {
  if (pBlock == nullptr || lpSubBlock == nullptr || lplpBuffer == nullptr || std::strcmp(lpSubBlock, "\\") != 0)
    return FALSE;
  DWORD signature;
  std::memcpy(&signature, pBlock, sizeof signature);
  if (signature != VS_FFI_SIGNATURE) return FALSE;
  *lplpBuffer = const_cast<LPVOID>(pBlock);
  if (puLen != nullptr) *puLen = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}
