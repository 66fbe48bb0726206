// Data objects: what a drag carries. A data object offers its data in one or
// more formats (a clipboard format, an aspect and a storage medium); the
// drop target asks whether a format is offered (QueryGetData) and takes the
// data (GetData) in a storage medium that it then owns and frees with
// ReleaseStgMedium. Only global memory (TYMED_HGLOBAL) serves as medium.
#pragma once

#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Clipboard.h"
#include "platform/user/ComBase.h"

using CLIPFORMAT = WORD;

// Aspects of the data.
constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;

// Storage media, as bits: a format may name several it accepts.
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

// Directions of EnumFormatEtc.
constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_LINDEX = static_cast<HRESULT>(0x80040068u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006Bu);
constexpr HRESULT DATA_S_SAMEFORMATETC = 0x00040130;
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003u);

inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// A target device, an enumerator of formats, an advise sink and an
// enumerator of advise connections: named by the interface only, none is
// implemented.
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
using LPFORMATETC = FORMATETC *;

// Data handed over: the medium kind and its handle. When pUnkForRelease is
// set, ReleaseStgMedium releases that object instead of freeing the memory.
struct STGMEDIUM {
  DWORD tymed;
  HGLOBAL hGlobal;
  IUnknown *pUnkForRelease;
};
using LPSTGMEDIUM = STGMEDIUM *;

// The operations in their interface order.
struct IDataObject : IUnknown {
  virtual HRESULT GetData(FORMATETC *pformatetcIn, STGMEDIUM *pmedium) = 0;
  virtual HRESULT GetDataHere(FORMATETC *pformatetc, STGMEDIUM *pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC *pformatetc) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC *pformatectIn, FORMATETC *pformatetcOut) = 0;
  virtual HRESULT SetData(FORMATETC *pformatetc, STGMEDIUM *pmedium, BOOL fRelease) = 0;
  virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC **ppenumFormatEtc) = 0;
  virtual HRESULT DAdvise(FORMATETC *pformatetc, DWORD advf, IAdviseSink *pAdvSink,
                          DWORD *pdwConnection) = 0;
  virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA **ppenumAdvise) = 0;
};
using LPDATAOBJECT = IDataObject *;

// Frees what a medium holds (global memory with GlobalFree, or releases
// pUnkForRelease when set) and leaves it empty (TYMED_NULL, no handle).
// Null is ignored.
void ReleaseStgMedium(STGMEDIUM *pmedium);
