/*
 * Implements the three OLE objects of a quote-table drag: one process-wide drag source, a data
 * object offering its text only as CF_TEXT in a 64-byte global block, and a drop target per grid.
 * The target accepts a data object in DragEnter only if it answers for ReportDragFormat. In Drop
 * it reads that block, turns it into hand-over bytes, stores them for its window and posts
 * kMsgInstrumentDropped. All three objects count references from 1 and delete themselves in
 * Release.
 */
#include "quotetable/DragDrop/DragDrop.h"

#include <cstring>
#include <string>

#include "core/base/WindowMessages.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/user/Input.h"
#include "platform/user/Message.h"
#include "views/DropHandOver/DropHandOver.h"

namespace reportdragdrop {
namespace {

// Accepts exactly the fields ReportDragFormat fills, except that tymed is a mask and only needs
// the HGLOBAL bit.
bool IsAcceptedFormat(const FORMATETC &f) {
  return f.cfFormat == CF_TEXT && f.ptd == nullptr && f.dwAspect == DVASPECT_CONTENT && f.lindex == -1 &&
         (f.tymed & TYMED_HGLOBAL) != 0;
}

// The reference counting the three objects share.
ULONG Added(int32_t &count) { return static_cast<ULONG>(++count); }

// The count after one release; at 0 or below the caller deletes itself.
int32_t Released(int32_t &count) { return --count; }

// Stores `object` for the interfaces it answers to, with a reference.
template <typename Interface, typename T>
HRESULT Query(T *object, REFIID riid, const IID &own, void **ppvObject) {
  if (ppvObject == nullptr) return E_INVALIDARG;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
    // The reference taken here belongs to the caller, which must Release it.
    object->AddRef();
    *ppvObject = static_cast<Interface *>(object);
    return S_OK;
  }
  *ppvObject = nullptr;
  return E_NOINTERFACE;
}

// The drop point as two 16-bit halves: x low, y high.
LPARAM PackPoint(POINTL pt) {
  // Each coordinate keeps its low 16 bits: x = 100, y = 200 gives 0x00C80064, and x = -1 gives
  // 0xFFFF in the low half.
  return static_cast<LPARAM>(static_cast<uint32_t>(static_cast<uint16_t>(pt.y)) << 16 |
                             static_cast<uint16_t>(pt.x));
}

CReportViewDropSource *theSource = nullptr;

}  // namespace
}  // namespace reportdragdrop

FORMATETC ReportDragFormat() { return FORMATETC{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// ---- The drag source ------------------------------------------------------------------------

HRESULT CReportViewDropSource::QueryInterface(REFIID riid, void **ppvObject) {
  return reportdragdrop::Query<IDropSource>(this, riid, IID_IDropSource, ppvObject);
}

ULONG CReportViewDropSource::AddRef() { return reportdragdrop::Added(refCount_); }

// The destructor is private, so deletion happens here, when the count reaches zero or below.
ULONG CReportViewDropSource::Release() {
  const int32_t left = reportdragdrop::Released(refCount_);
  if (left <= 0) {
    delete this;
    return 0;
  }
  return static_cast<ULONG>(left);
}

// Escape wins even while the button is held; otherwise releasing the left button drops.
HRESULT CReportViewDropSource::QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) {
  if (fEscapePressed) return DRAGDROP_S_CANCEL;
  return (grfKeyState & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
}

HRESULT CReportViewDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

CReportViewDropSource *ReportDropSource() { return reportdragdrop::theSource; }

void CreateReportDropSource() {
  if (reportdragdrop::theSource == nullptr) reportdragdrop::theSource = new CReportViewDropSource;
}

void ReleaseReportDropSource() {
  CReportViewDropSource *&source = reportdragdrop::theSource;
  if (source == nullptr) return;
  // Drops only the creation reference; OLE may still hold others, so the object can outlive the
  // cleared pointer.
  source->Release();
  source = nullptr;
}

// ---- The data object ------------------------------------------------------------------------

CDragDropStringObject::CDragDropStringObject(const char *text) {
  // With a null text, text_ stays all zeros, so GetData hands over an empty string.
  if (text == nullptr) return;
  const size_t length = strnlen(text, sizeof text_);
  // A text shorter than the buffer is copied with its NUL ("SH,600000" copies 10 bytes); one of 64
  // bytes or more fills the buffer without a NUL.
  std::memcpy(text_, text, length < sizeof text_ ? length + 1 : sizeof text_);
}

HRESULT CDragDropStringObject::QueryInterface(REFIID riid, void **ppvObject) {
  return reportdragdrop::Query<IDataObject>(this, riid, IID_IDataObject, ppvObject);
}

ULONG CDragDropStringObject::AddRef() { return reportdragdrop::Added(refCount_); }

ULONG CDragDropStringObject::Release() {
  const int32_t left = reportdragdrop::Released(refCount_);
  if (left <= 0) {
    delete this;
    return 0;
  }
  return static_cast<ULONG>(left);
}

HRESULT CDragDropStringObject::GetData(FORMATETC *pformatetcIn, STGMEDIUM *pmedium) {
  if (pformatetcIn == nullptr || pmedium == nullptr) return E_INVALIDARG;
  *pmedium = STGMEDIUM{TYMED_NULL, nullptr, nullptr};
  if (!reportdragdrop::IsAcceptedFormat(*pformatetcIn)) return DV_E_FORMATETC;
  // All 64 bytes are copied, zeros after the NUL included; with no release object the caller frees
  // the block.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof text_);
  void *bytes = memory != nullptr ? GlobalLock(memory) : nullptr;
  if (bytes == nullptr) {
    if (memory != nullptr) GlobalFree(memory);
    return E_OUTOFMEMORY;
  }
  std::memcpy(bytes, text_, sizeof text_);
  GlobalUnlock(memory);
  *pmedium = STGMEDIUM{TYMED_HGLOBAL, memory, nullptr};
  return S_OK;
}

HRESULT CDragDropStringObject::GetDataHere(FORMATETC *pformatetc, STGMEDIUM *pmedium) {
  return pformatetc != nullptr && pmedium != nullptr ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT CDragDropStringObject::QueryGetData(FORMATETC *pformatetc) {
  if (pformatetc == nullptr) return E_INVALIDARG;
  return reportdragdrop::IsAcceptedFormat(*pformatetc) ? S_OK : DV_E_FORMATETC;
}

HRESULT CDragDropStringObject::GetCanonicalFormatEtc(FORMATETC *pformatectIn, FORMATETC *pformatetcOut) {
  if (pformatectIn == nullptr || pformatetcOut == nullptr) return E_INVALIDARG;
  *pformatetcOut = *pformatectIn;
  pformatetcOut->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT CDragDropStringObject::SetData(FORMATETC *, STGMEDIUM *, BOOL) { return E_NOTIMPL; }

HRESULT CDragDropStringObject::EnumFormatEtc(DWORD, IEnumFORMATETC **ppenumFormatEtc) {
  return ppenumFormatEtc != nullptr ? E_NOTIMPL : E_INVALIDARG;
}

HRESULT CDragDropStringObject::DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) {
  return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT CDragDropStringObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }

HRESULT CDragDropStringObject::EnumDAdvise(IEnumSTATDATA **) { return OLE_E_ADVISENOTSUPPORTED; }

// ---- The drop target ------------------------------------------------------------------------

CReportViewDropTarget::CReportViewDropTarget(HWND notify) : notify_(notify) {}

HRESULT CReportViewDropTarget::QueryInterface(REFIID riid, void **ppvObject) {
  return reportdragdrop::Query<IDropTarget>(this, riid, IID_IDropTarget, ppvObject);
}

ULONG CReportViewDropTarget::AddRef() { return reportdragdrop::Added(refCount_); }

ULONG CReportViewDropTarget::Release() {
  const int32_t left = reportdragdrop::Released(refCount_);
  if (left <= 0) {
    delete this;
    return 0;
  }
  return static_cast<ULONG>(left);
}

HRESULT CReportViewDropTarget::DragEnter(IDataObject *pDataObj, DWORD, POINTL, DWORD *pdwEffect) {
  // The effect is cleared first so every failing path reports no drop.
  if (pdwEffect == nullptr) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  FORMATETC format = ReportDragFormat();
  if (pDataObj == nullptr || pDataObj->QueryGetData(&format) != S_OK) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_COPY;
  return S_OK;
}

HRESULT CReportViewDropTarget::DragOver(DWORD, POINTL, DWORD *pdwEffect) {
  // The effect passed in is left as it is; a zero effect is answered with E_INVALIDARG.
  return pdwEffect != nullptr && *pdwEffect != DROPEFFECT_NONE ? S_OK : E_INVALIDARG;
}

HRESULT CReportViewDropTarget::DragLeave() { return S_OK; }

HRESULT CReportViewDropTarget::Drop(IDataObject *pDataObj, DWORD, POINTL pt, DWORD *pdwEffect) {
  if (pdwEffect == nullptr) return E_INVALIDARG;
  *pdwEffect = DROPEFFECT_NONE;
  FORMATETC format = ReportDragFormat();
  STGMEDIUM medium{};
  if (pDataObj == nullptr || pDataObj->GetData(&format, &medium) != S_OK) return E_INVALIDARG;
  // Only an HGLOBAL medium is read; any other is released unread.
  const void *text = medium.tymed == TYMED_HGLOBAL ? GlobalLock(medium.hGlobal) : nullptr;
  if (text != nullptr) {
    // GlobalSize bounds how far MakeReportDropText may look for the NUL.
    if (HandOver(static_cast<const char *>(text), GlobalSize(medium.hGlobal), pt)) *pdwEffect = DROPEFFECT_COPY;
    GlobalUnlock(medium.hGlobal);
  }
  ReleaseStgMedium(&medium);
  return *pdwEffect == DROPEFFECT_COPY ? S_OK : E_INVALIDARG;
}

bool CReportViewDropTarget::HandOver(const char *text, size_t size, POINTL pt) const {
  char bytes[kDropTextMaxBytes];
  // 0 means refused: no NUL within the first 64 readable bytes, or no comma.
  const size_t length = MakeReportDropText(text, size, bytes);
  if (length == 0) return false;
  // The bytes are stored for the window under a number; 0 means they could not be stored.
  const uint32_t number = PutDropText(notify_, bytes, length);
  if (number == 0) return false;
  // Posting lets the table act after the drag has ended; wParam is the number, lParam the packed
  // point.
  if (PostMessageA(notify_, kMsgInstrumentDropped, number, reportdragdrop::PackPoint(pt))) return true;
  // When posting fails the stored text is taken back and discarded, so nothing waits under an
  // unannounced number.
  std::string unused;
  TakeDropText(notify_, number, unused);
  return false;
}
