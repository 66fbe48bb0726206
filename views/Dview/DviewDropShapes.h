// The drag-and-drop shapes the chart views' drop target is written
// against. They come from the platform's drag and drop when it is there;
// until then the few of them the target and its tests use are declared here
// with the same names and operations, and registering a target fails (so a
// view keeps no target, as after any failed registration).
#pragma once

#if __has_include("platform/user/DragDrop.h")

#include "platform/kernel/GlobalMemory.h"
#include "platform/user/DataObject.h"
#include "platform/user/DragDrop.h"

// Registering a drop target can succeed.
#define ZK_DVIEW_PLATFORM_DRAG_DROP 1

#else

#include <cstdlib>
#include <cstring>

#include "platform/kernel/WinTypes.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Ole.h"
#include "platform/user/UserTypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID &;

inline bool IsEqualIID(REFIID a, REFIID b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void **ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  virtual ~IUnknown() = default;
};

// Global memory: a handle is the address of its block, which a size word
// precedes.
using HGLOBAL = HANDLE;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr size_t kDropShapeBlockHeader = 16;

inline HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  auto *block = static_cast<unsigned char *>(std::calloc(1, kDropShapeBlockHeader + bytes));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &bytes, sizeof bytes);
  return block + kDropShapeBlockHeader;
}
inline HGLOBAL GlobalFree(HGLOBAL memory) {
  if (memory != nullptr) std::free(static_cast<unsigned char *>(memory) - kDropShapeBlockHeader);
  return nullptr;
}
inline SIZE_T GlobalSize(HGLOBAL memory) {
  if (memory == nullptr) return 0;
  SIZE_T bytes = 0;
  std::memcpy(&bytes, static_cast<unsigned char *>(memory) - kDropShapeBlockHeader, sizeof bytes);
  return bytes;
}
inline LPVOID GlobalLock(HGLOBAL memory) { return memory; }
inline BOOL GlobalUnlock(HGLOBAL) { return FALSE; }

using CLIPFORMAT = WORD;
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;

struct DVTARGETDEVICE;
struct IEnumFORMATETC;
struct IAdviseSink;
struct IEnumSTATDATA;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE *ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};

struct STGMEDIUM {
  DWORD tymed;
  HGLOBAL hGlobal;
  IUnknown *pUnkForRelease;
};

struct IDataObject : IUnknown {
  virtual HRESULT GetData(FORMATETC *pformatetcIn, STGMEDIUM *pmedium) = 0;
  virtual HRESULT GetDataHere(FORMATETC *pformatetc, STGMEDIUM *pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC *pformatetc) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC *pformatectIn, FORMATETC *pformatetcOut) = 0;
  virtual HRESULT SetData(FORMATETC *pformatetc, STGMEDIUM *pmedium, BOOL fRelease) = 0;
  virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC **ppenumFormatEtc) = 0;
  virtual HRESULT DAdvise(FORMATETC *pformatetc, DWORD advf, IAdviseSink *pAdvSink, DWORD *pdwConnection) = 0;
  virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA **ppenumAdvise) = 0;
};

inline void ReleaseStgMedium(STGMEDIUM *medium) {
  if (medium == nullptr) return;
  if (medium->pUnkForRelease != nullptr) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL) {
    GlobalFree(medium->hGlobal);
  }
  medium->tymed = TYMED_NULL;
  medium->hGlobal = nullptr;
  medium->pUnkForRelease = nullptr;
}

constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;

struct POINTL {
  LONG x;
  LONG y;
};

struct IDropTarget : IUnknown {
  virtual HRESULT DragEnter(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
  virtual HRESULT DragOver(DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject *pDataObj, DWORD grfKeyState, POINTL pt, DWORD *pdwEffect) = 0;
};

inline HRESULT RegisterDragDrop(HWND, IDropTarget *) { return E_NOTIMPL; }
inline HRESULT RevokeDragDrop(HWND) { return E_NOTIMPL; }

#endif
